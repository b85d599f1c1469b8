// The 明細表 tables of a tenancy document: the bill of the month, the money due at contract,
// the renewal, the move-out settlement, the arrears and the rent change at renewal. Each
// table is worked out first as a grid of cells and only then drawn into the generator's
// table model, so that its size is always the size of what it shows and no cell is ever
// asked for outside it.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/Money.h"

namespace {

enum : BYTE { kLeft = 0, kRight = 1, kCentre = 3 };

// A cell is worked out before the table exists and keeps its value unformatted, so that Draw can
// hand numbers and dates to the table as such. A default cell is drawn as empty text.
struct Cell {
    enum Kind { kNone, kText, kMoney, kDate } kind = kNone;
    CString strText; // the text, or the unit of an amount
    LONGLONG nValue = 0;
    // Read for kDate cells alone, together with bEraDate.
    CDate date;
    BYTE bEraDate = 0;
    BYTE nAlign = kLeft;
};

Cell Text(LPCSTR lpszText, BYTE nAlign = kLeft) {
    Cell c;
    c.kind = Cell::kText;
    c.strText = lpszText;
    c.nAlign = nAlign;
    return c;
}

// An empty unit reaches the table as a null pointer, that is, as a bare number. The settlement
// tables pass one where the caption already says 円 or the form has no room for it.
Cell Money(LONGLONG nValue, LPCSTR lpszUnit = "円") {
    Cell c;
    c.kind = Cell::kMoney;
    c.nValue = nValue;
    c.strText = lpszUnit;
    c.nAlign = kRight;
    return c;
}

using Row = std::vector<Cell>;

// The number of edges is the number of columns. A table can give its edges alone, as in
// layout{{...}} with the inner braces for edges, and keep the defaults for the rest.
struct Layout {
    std::vector<UINT> edges;
    short nGap = 99;
    short nIndent = 284;
    short nSize = 20;
    int nRowHeight = 0;
};

// Draws the grid in the document's output kind and hands the markup over.
void Draw(CReplaceDoc& doc, CString& strValue, const Layout& layout, const std::vector<Row>& rows) {
    // Steps are in a fixed order: reset the shared table model, set font and gaps, create the
    // grid, then set the edges and fill the cells. Create needs the final row count, which is why
    // the tables collect their rows first.
    CTableItem& t = doc.m_tableItem;
    const int nCols = static_cast<int>(layout.edges.size());
    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    t.SetFont(static_cast<short>(doc.m_nDefaultFont));
    t.SetCellGap(layout.nGap);
    t.SetRowIndent(layout.nIndent);
    t.Create(nCols, static_cast<int>(rows.size()));
    for (int c = 0; c < nCols; ++c)
        t.SetColumnRight(c, layout.edges[static_cast<size_t>(c)]);
    for (size_t r = 0; r < rows.size(); ++r) {
        t.SetCurRow(static_cast<short>(r));
        if (layout.nRowHeight)
            t.SetRowHeight(layout.nRowHeight);
        for (int c = 0; c < nCols; ++c) {
            t.SetCurCol(static_cast<short>(c));
            const Cell empty;
            // A row may hold fewer cells than there are columns, and the missing ones are drawn
            // empty. Several tables rely on this for rows that carry just a label and an amount.
            const Cell& cell =
                static_cast<size_t>(c) < rows[r].size() ? rows[r][static_cast<size_t>(c)] : empty;
            switch (cell.kind) {
            case Cell::kMoney:
                t.SetNumber(cell.nValue,
                            cell.strText.IsEmpty() ? nullptr : cell.strText.GetString(), 0);
                break;
            case Cell::kDate:
                t.SetDate(cell.date, cell.bEraDate, 0, 0);
                break;
            default:
                t.SetText(cell.strText);
                break;
            }
            t.SetAlign(cell.nAlign);
            t.SetFontSize(layout.nSize);
        }
    }
    // Cleared so that nothing of an earlier table stays in the text. The result is copied to
    // strValue before the workbook is closed.
    doc.m_strTableText.Empty();
    t.Render(doc.m_strTableText, doc.m_nOutputKind);
    strValue = doc.m_strTableText;
    t.CloseXlsxBook();
}

// --- money of the items ---------------------------------------------------------------

LONGLONG TaxOf(const CItem& item, LONGLONG nAmount) {
    // The tax function takes an int, so the amount must fit in one, even where several months have
    // been multiplied together.
    return item.m_bAddTax ? CalcConsumptionTax(static_cast<int>(nAmount)) : 0;
}

// The tax cell of an item: empty when the item is not taxed.
Cell TaxCell(const CItem& item, LONGLONG nTax) {
    // An untaxed item stays blank, while a taxed item whose tax comes to nothing shows 0.
    return item.m_bAddTax ? Money(nTax) : Cell();
}

// Monthly items that count at contract: a charge, and not one whose first month is free.
bool IsCountable(const CItem& item) {
    return item.m_nAmount != 0 && !item.IsNotBilledOnContract();
}

// The share of the move-in month: 10 days of a 30-day divisor on 60,000 give 10 * 60,000 / 30 =
// 20,000, then rounded by RoundAmount. Without the pro rata setting the full amount is due.
LONGLONG ProRated(const CCust& cust, int nAmount) {
    if (!cust.m_bProRata)
        return nAmount;
    int nDays = 0, nDivisor = 0;
    GetProRataDays(cust.m_dateMoveIn, &nDays, &nDivisor);
    // A move-in date without a month has nothing to share the month by.
    if (nDivisor <= 0)
        return nAmount;
    return RoundAmount(static_cast<double>(nDays) * nAmount / nDivisor);
}

// The months collected in advance from the month after the move-in on, up to and including
// the first that answers yes; at most a year of them, so that a stored month the question
// never meets still ends. None without a move-in month. The move-in month itself is charged
// pro rata on a line of its own, and the contract money's total counts the same months.
std::vector<CDate> MonthsUntil(const CCust& cust, const std::function<bool(int)>& bLast) {
    std::vector<CDate> months;
    // Example: a move-in in November with March as the last month gives December, January,
    // February and March. A move-in in March itself gives twelve months, April to March, because
    // the move-in month is not tested.
    CDate m = cust.m_dateMoveIn;
    if (m.m_nMonth < 1 || m.m_nMonth > 12)
        return months;
    m.NextMonth();
    for (int n = 0; n < 12; ++n) {
        months.push_back(m);
        if (bLast(m.m_nMonth))
            break;
        m.NextMonth();
    }
    return months;
}

// The two ways of collecting ahead that the billing page offers; a stored value outside
// its choices counts as not chosen.
bool CollectsParking(const CCust& cust) {
    // The value is the remainder that ParkingMonths compares with, hence 0 to 5. One outside that
    // range would never match there and would collect a full twelve months.
    return cust.m_bParkingHalfYear && cust.m_nParkingMonth >= 0 && cust.m_nParkingMonth <= 5;
}

bool CollectsUntilMonth(const CCust& cust) {
    return cust.m_nYearlyMonth >= 1 && cust.m_nYearlyMonth <= 12;
}

std::vector<CDate> ParkingMonths(const CCust& cust) {
    const int nOffset = cust.m_nParkingMonth;
    // Offset 2 stands for March and September, as (3 - 1) % 6 and (9 - 1) % 6 are both 2. A
    // move-in in April then pays ahead for May to September, five months.
    return MonthsUntil(cust, [nOffset](int nMonth) { return (nMonth - 1) % 6 == nOffset; });
}

std::vector<CDate> PrepaidMonths(const CCust& cust) {
    const int nLast = cust.m_nYearlyMonth;
    // The caller must have checked the month with CollectsUntilMonth; a value outside 1 to 12
    // would run to the limit of twelve months.
    return MonthsUntil(cust, [nLast](int nMonth) { return nMonth == nLast; });
}

// Gives "5月分,6月分" for May and June, and an empty text for no months.
CString MonthList(const std::vector<CDate>& months) {
    CString str;
    for (const CDate& m : months) {
        CString one;
        one.Format("%d月分", m.m_nMonth);
        if (!str.IsEmpty())
            str += ",";
        str += one;
    }
    return str;
}

// In the date style of the settings, as every other date of the document.
CString MonthNote(const CDate& date) {
    // A date without year or month gives an empty note instead of a date made of zeros.
    if (date.m_nYear == 0 || date.m_nMonth == 0)
        return "";
    // The day is set to 1 because the note speaks of a month and the day of the move-in has no
    // part in it.
    return CString(FormatDateText(CDate(date.m_nYear, date.m_nMonth, 1), TRUE)) + "分として";
}

CString WithoutToShite(const CString& strTitle) {
    static const char kSuffix[] = "として";
    // The place where the suffix would start; sizeof counts the closing zero, so it is taken off.
    // A title shorter than the suffix gives a negative place and is returned as it is, while
    // "5月分として" becomes "5月分".
    const int nAt = strTitle.GetLength() - static_cast<int>(sizeof kSuffix - 1);
    if (nAt >= 0 && strTitle.Find(kSuffix, nAt) == nAt)
        return strTitle.Left(nAt);
    return strTitle;
}

bool BeginsWith(const CString& str, LPCSTR lpszPrefix) {
    return strncmp(str, lpszPrefix, strlen(lpszPrefix)) == 0;
}

Row Captions(std::initializer_list<LPCSTR> captions) {
    Row row;
    for (LPCSTR c : captions)
        row.push_back(Text(c, kCentre));
    return row;
}

// --- the four-column family -----------------------------------------------------------

const Layout& FourColumns() {
    // Shared by the bill of the month, the renewal fee and the settlement with deductions, so a
    // change of width shows in all of them.
    static const Layout layout{{2076, 3828, 5670, 8603}};
    return layout;
}

// The total must already include the tax, as the label beside it says.
Row TotalRow(LONGLONG nTotal) {
    return {Text("合　　計", kCentre), Money(nTotal), Text("←消費税込み", kCentre), Cell()};
}

void BillOfMonth(CReplaceDoc& doc, CString& strValue, CCust& cust) {
    // Without a bill for that month nothing is drawn and strValue is left as it came.
    const CBillMonth* pBill = cust.FindBillOfMonth(cust.m_dateBillMonth);
    if (!pBill)
        return;
    std::vector<Row> rows{Captions({"賃料内訳", "請求金額", "消費税", "備考"})};
    LONGLONG nTotal = 0;
    for (INT_PTR i = 0; i < pBill->m_arrLines.GetSize(); ++i) {
        const CBill& line = *pBill->m_arrLines[i];
        // A bill line carries its own tax, which is shown as stored. The contract, renewal and
        // settlement tables work theirs out from the item.
        rows.push_back({Text(line.m_strName), Money(line.m_nAmount), Money(line.m_nTax),
                        Text(line.m_strMemo)});
        nTotal += static_cast<LONGLONG>(line.m_nAmount) + line.m_nTax;
    }
    rows.push_back(TotalRow(nTotal));
    Draw(doc, strValue, FourColumns(), rows);
}

void RenewalFee(CReplaceDoc& doc, CString& strValue, CCust& cust) {
    std::vector<Row> rows{Captions({"更新料内訳", "請求金額", "消費税", "備考"})};
    LONGLONG nTotal = 0;
    const CItemArray& items = cust.m_res.m_arrRenewalItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        const LONGLONG nTax = TaxOf(item, item.m_nAmount);
        rows.push_back({Text(item.m_strName), Money(item.m_nAmount), TaxCell(item, nTax),
                        Text(item.m_strMemo)});
        nTotal += item.m_nAmount + nTax;
    }
    rows.push_back(TotalRow(nTotal));
    Draw(doc, strValue, FourColumns(), rows);
}

// Two passes over the same items: the first lists the amounts from zero up and adds up everything,
// the second lists the negative ones under 差引費用 without their minus sign. Untaxed, a deposit of
// 100,000 and cleaning of -30,000 are shown as 100,000 and 30,000 with a total of 70,000.
void SettlementWithDeductions(CReplaceDoc& doc, CString& strValue, CCust& cust) {
    std::vector<Row> rows{Captions({"内訳", "金額", "消費税", "備考"})};
    const CItemArray& items = cust.m_settlement.m_arrItems;
    LONGLONG nTotal = 0;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        const LONGLONG nTax = TaxOf(item, item.m_nAmount);
        // Added before the sign is tested, so the deductions listed further down are already in
        // the total with their minus sign.
        nTotal += item.m_nAmount + nTax;
        if (item.m_nAmount >= 0)
            rows.push_back({Text(item.m_strName), Money(item.m_nAmount), TaxCell(item, nTax),
                            Text(item.m_strMemo)});
    }
    rows.push_back({Text("差引費用")});
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        if (item.m_nAmount >= 0)
            continue;
        const LONGLONG nTax = TaxOf(item, item.m_nAmount);
        // Amount and tax are both turned positive here for display, which leaves nTotal untouched.
        rows.push_back({Text("　" + item.m_strName), Money(-static_cast<LONGLONG>(item.m_nAmount)),
                        TaxCell(item, -nTax), Text(item.m_strMemo)});
    }
    rows.push_back(TotalRow(nTotal));
    Draw(doc, strValue, FourColumns(), rows);
}

// --- contract money -------------------------------------------------------------------

void ContractMoney(CReplaceDoc& doc, CString& strValue, CCust& cust) {
    std::vector<Row> rows{Captions({"内訳", "請求金額", "消費税", "備考"})};
    LONGLONG nSum = 0, nTaxSum = 0;
    // Adds a row and keeps both sums in step with it. The tax comes twice, as a cell and as a
    // number, because the cell is blank for an untaxed item while the sum needs a value.
    auto add = [&](LPCSTR lpszName, LONGLONG nAmount, Cell tax, LPCSTR lpszNote, LONGLONG nTax) {
        rows.push_back({Text(lpszName), Money(nAmount), tax, Text(lpszNote)});
        nSum += nAmount;
        nTaxSum += nTax;
    };
    const CItemArray& moveIn = cust.m_res.m_arrMoveInItems;
    for (INT_PTR i = 0; i < moveIn.GetSize(); ++i) {
        const CItem& item = *moveIn[i];
        const LONGLONG nTax = TaxOf(item, item.m_nAmount);
        add(item.m_strName, item.m_nAmount, TaxCell(item, nTax), item.m_strMemo, nTax);
    }
    const CItemArray& monthly = cust.m_res.m_arrMonthlyItems;
    const CString strMoveInMonth = MonthNote(cust.m_dateMoveIn);
    for (INT_PTR i = 0; i < monthly.GetSize(); ++i) {
        const CItem& item = *monthly[i];
        if (!IsCountable(item))
            continue;
        const LONGLONG nAmount = ProRated(cust, item.m_nAmount);
        const LONGLONG nTax = TaxOf(item, nAmount);
        add(item.m_strName, nAmount, TaxCell(item, nTax), strMoveInMonth, nTax);
    }
    // Three ways to charge the months after the move-in, and the first that applies wins: parking
    // fees until the half-year month, everything until a chosen month, or the monthly items for
    // the next month alone. ContractMoneyInPairs chooses in the same order, so a change here
    // belongs there too.
    if (cust.m_bNextMonthRent) {
        if (CollectsParking(cust)) {
            const CItem* pParking =
                cust.m_res.FindItemByNames("駐車料|駐車代|駐車料金|駐車場|駐車場代|駐車場料金");
            // If the tenancy has no parking item, the advance adds no row.
            if (pParking) {
                const std::vector<CDate> months = ParkingMonths(cust);
                const LONGLONG n = static_cast<LONGLONG>(months.size());
                // Here the tax is taken once on the sum of the months, whereas the branch below
                // takes it per item and month and then multiplies. Rounding can make the two ways
                // differ.
                const LONGLONG nTax = TaxOf(*pParking, pParking->m_nAmount * n);
                add("先払駐車料金", pParking->m_nAmount * n, TaxCell(*pParking, nTax),
                    MonthList(months), nTax);
            }
        } else if (CollectsUntilMonth(cust)) {
            LONGLONG nAmount = 0, nTax = 0;
            for (INT_PTR i = 0; i < monthly.GetSize(); ++i) {
                const CItem& item = *monthly[i];
                if (!IsCountable(item))
                    continue;
                nAmount += item.m_nAmount;
                nTax += TaxOf(item, item.m_nAmount);
            }
            const std::vector<CDate> months = PrepaidMonths(cust);
            const LONGLONG n = static_cast<LONGLONG>(months.size());
            // The monthly sums are multiplied by the number of months: 70,000 for four months
            // gives one row of 280,000 with the four months as its note.
            add("先払料金", nAmount * n, Money(nTax * n), MonthList(months), nTax * n);
        } else {
            CDate next = cust.m_dateMoveIn;
            next.NextMonth();
            const CString strNextMonth = MonthNote(next);
            for (INT_PTR i = 0; i < monthly.GetSize(); ++i) {
                const CItem& item = *monthly[i];
                if (!IsCountable(item))
                    continue;
                const LONGLONG nTax = TaxOf(item, item.m_nAmount);
                add(item.m_strName, item.m_nAmount, TaxCell(item, nTax), strNextMonth, nTax);
            }
        }
    }
    // This row stays even without earnest money, with a blank amount. The discount below has a row
    // just when there is one.
    rows.push_back({Text("手付金"),
                    cust.m_nEarnest ? Money(-static_cast<LONGLONG>(cust.m_nEarnest)) : Cell()});
    nSum -= cust.m_nEarnest;
    if (cust.m_nDiscount != 0) {
        rows.push_back({Text("値引き"), Money(-static_cast<LONGLONG>(cust.m_nDiscount))});
        nSum -= cust.m_nDiscount;
    }
    // Amounts and tax are summed in separate columns here, unlike the four-column tables, whose
    // total includes the tax.
    rows.push_back({Text("合計"), Money(nSum), Money(nTaxSum), Cell()});
    static const Layout layout{{3060, 4860, 6120, 8640}};
    Draw(doc, strValue, layout, rows);
}

// Two pairs of name and amount, filled down the left pair and on in the right one.
void ContractMoneyInPairs(CReplaceDoc& doc, CString& strValue, CCust& cust) {
    std::vector<std::pair<CString, LONGLONG>> lines;
    const CItemArray& moveIn = cust.m_res.m_arrMoveInItems;
    for (INT_PTR i = 0; i < moveIn.GetSize(); ++i)
        lines.emplace_back(moveIn[i]->m_strName, moveIn[i]->GetAmountWithTax());
    const CItemArray& monthly = cust.m_res.m_arrMonthlyItems;
    const bool bParking = CollectsParking(cust);
    const bool bUntil = !bParking && CollectsUntilMonth(cust);
    // The counts are 64-bit so that the products with the item amounts below are too.
    const LONGLONG nParkingMonths = bParking ? ParkingMonths(cust).size() : 0;
    const LONGLONG nPrepaidMonths = bUntil ? PrepaidMonths(cust).size() : 0;
    for (INT_PTR i = 0; i < monthly.GetSize(); ++i) {
        const CItem& item = *monthly[i];
        if (!IsCountable(item))
            continue;
        LONGLONG nAmount = ProRated(cust, item.m_nAmount);
        if (cust.m_bNextMonthRent) {
            if (bParking) {
                // When parking is collected ahead, other items stay at their share of the move-in
                // month. The advance is added to the item's own amount, where ContractMoney gives
                // it a separate row.
                if (item.m_strName.Find("駐車") >= 0)
                    nAmount += item.m_nAmount * nParkingMonths;
            } else if (bUntil) {
                nAmount += item.m_nAmount * nPrepaidMonths;
            } else {
                nAmount += item.m_nAmount;
            }
        }
        lines.emplace_back(item.m_strName, nAmount);
    }
    const int nItems = static_cast<int>(lines.size());
    lines.emplace_back("手付金", -static_cast<LONGLONG>(cust.m_nEarnest));
    // Room for the items, the earnest money and the total in two columns, rounded up. Five items
    // give (5 + 3) / 2 = 4 rows: four items on the left, the fifth and the earnest money on the
    // right, and the total in the last row on the right.
    int nRows = (nItems + 3) / 2;
    // With one item or none the earnest money would land on the total's row.
    const int nEarnestAt = static_cast<int>(lines.size()) - 1;
    // One item gives two rows, and the earnest money at index 1 would take the last of them. With
    // a third row it keeps its place and the total goes below it.
    if (nEarnestAt < nRows && nEarnestAt == nRows - 1)
        ++nRows;
    std::vector<Row> rows(static_cast<size_t>(nRows), Row(4));
    LONGLONG nSum = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        // The left pair is filled from top to bottom before the right one is begun.
        const size_t nCol = i < nRows ? 0 : 2;
        Row& row = rows[static_cast<size_t>(i < nRows ? i : i - nRows)];
        row[nCol] = Text(lines[static_cast<size_t>(i)].first);
        row[nCol + 1] = Money(lines[static_cast<size_t>(i)].second);
        nSum += lines[static_cast<size_t>(i)].second;
    }
    // The total goes under the pair that ends with the earnest money, which by the count above
    // leaves its last row free.
    const size_t nTotalCol = nEarnestAt < nRows ? 0 : 2;
    rows.back()[nTotalCol] = Text("合計");
    rows.back()[nTotalCol + 1] = Money(nSum);
    static const Layout layout{{1560, 4309, 5954, 8717}};
    Draw(doc, strValue, layout, rows);
}

// "1,234", whatever the output kind.
CString GroupedYen(LONGLONG n) {
    // The sign is taken off first and put back at the end, so it is not counted as a digit. A
    // comma goes where the digits still to come are a multiple of three: 1234567 gets one before
    // the 2 and one before the 5.
    CString strDigits;
    strDigits.Format("%I64d", n < 0 ? -n : n);
    CString str;
    const int nLen = strDigits.GetLength();
    for (int i = 0; i < nLen; ++i) {
        if (i > 0 && (nLen - i) % 3 == 0)
            str += ",";
        str += strDigits.GetAt(i);
    }
    return n < 0 ? "-" + str : str;
}

// --- renewal --------------------------------------------------------------------------

void RentBeforeAndAfterRenewal(CReplaceDoc& doc, CString& strValue, CCust& cust) {
    // Pairs old and new rent by position and not by name, so both lists must be in the same order;
    // RenewalNotice is the table that matches names.
    std::vector<Row> rows{Captions({"更新料の内訳", "更新前賃料", "更新後賃料"})};
    const CItemArray& after = cust.m_updating.m_arrItems;
    const CItemArray& before = cust.m_res.m_arrMonthlyItems;
    LONGLONG nBefore = 0, nAfter = 0;
    for (INT_PTR i = 0; i < after.GetSize(); ++i) {
        Row row{Text(after[i]->m_strName), Cell(), Money(after[i]->m_nAmount)};
        // A renewal that added an item has no rent before it at that place.
        if (i < before.GetSize()) {
            row[1] = Money(before[i]->m_nAmount);
            nBefore += before[i]->m_nAmount;
        }
        nAfter += after[i]->m_nAmount;
        rows.push_back(row);
    }
    rows.push_back({Text("合　　計", kCentre), Money(nBefore), Money(nAfter)});
    // Not static like most other layouts, because the font size is changed after it is made.
    Layout layout{{3069, 5854, 8640}};
    layout.nSize = 21;
    Draw(doc, strValue, layout, rows);
}

void RenewalItems(CReplaceDoc& doc, CString& strValue, CCust& cust) {
    std::vector<Row> rows;
    const CItemArray& after = cust.m_updating.m_arrItems;
    for (INT_PTR i = 0; i < after.GetSize(); ++i)
        rows.push_back({Text(after[i]->m_strName), Money(after[i]->m_nAmount)});
    Layout layout{{3069, 5854}};
    layout.nSize = 21;
    Draw(doc, strValue, layout, rows);
}

// Lists the present items first, each beside the renewal item of the same name, and then the
// renewal items that found no partner.
void RenewalNotice(CReplaceDoc& doc, CString& strValue, CCust& cust) {
    std::vector<Row> rows{Captions({"賃料内訳", "更新前賃料", "更新後賃料"})};
    const CItemArray& before = cust.m_res.m_arrMonthlyItems;
    const CItemArray& after = cust.m_updating.m_arrItems;
    // Marks renewal items already paired. Two items of the same name are thus matched one to one
    // in list order, and neither appears again among the additions.
    std::vector<bool> used(static_cast<size_t>(after.GetSize()), false);
    LONGLONG nBefore = 0, nAfter = 0;
    const bool bWorkbook = doc.m_nOutputKind == CReplaceDoc::kXlsx;
    // A metered charge has no amount to compare: it is billed by use.
    auto amount = [bWorkbook](const CItem& item, LONGLONG& nSum) {
        // Returns before the sum is touched, so metered charges are missing from both totals.
        if (item.m_nKind != 0)
            return Text("別途請求", kRight);
        nSum += item.m_nAmount;
        if (!item.m_bAddTax)
            return Money(item.m_nAmount);
        // A workbook cell keeps only the figure of an amount whose unit is not plain yen;
        // the reader must still see that this one is before tax.
        if (bWorkbook)
            return Text(GroupedYen(item.m_nAmount) + "円（税別）", kRight);
        return Money(item.m_nAmount, "円（税別）");
    };
    for (INT_PTR i = 0; i < before.GetSize(); ++i) {
        const CItem& item = *before[i];
        Row row{Text(item.m_strName), amount(item, nBefore), Cell()};
        for (INT_PTR j = 0; j < after.GetSize(); ++j) {
            if (!used[static_cast<size_t>(j)] && after[j]->m_strName == item.m_strName) {
                used[static_cast<size_t>(j)] = true;
                row[2] = amount(*after[j], nAfter);
                break;
            }
        }
        rows.push_back(row);
    }
    for (INT_PTR j = 0; j < after.GetSize(); ++j)
        if (!used[static_cast<size_t>(j)])
            rows.push_back({Text(after[j]->m_strName), Cell(), amount(*after[j], nAfter)});
    rows.push_back({Text("合計", kCentre), Money(nBefore), Money(nAfter)});
    static const Layout layout{{2880, 5763, 8647}};
    Draw(doc, strValue, layout, rows);
}

// --- move-out settlement --------------------------------------------------------------

LONGLONG WithTax(const CItem& item) {
    // Keeps the sign of the item, so a charge stored as a negative amount comes out negative.
    return item.m_nAmount + TaxOf(item, item.m_nAmount);
}

// Splits the items by sign into two lists, laid side by side. With 200,000 held and charges of
// 50,000, tax included, A is 200,000, B is 50,000 and the last row shows a refund of 150,000.
void DepositsAgainstCharges(CReplaceDoc& doc, CString& strValue, CCust& cust) {
    std::vector<Row> refunds, charges;
    LONGLONG nA = 0, nB = 0;
    const CItemArray& items = cust.m_settlement.m_arrItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        if (item.m_nAmount > 0) {
            refunds.push_back({Text(item.m_strName + item.m_strMemo), Money(WithTax(item), "")});
            nA += WithTax(item);
        } else {
            charges.push_back({Text(item.m_strName + item.m_strMemo), Money(-WithTax(item), "")});
            nB -= WithTax(item);
        }
    }
    // The longer list sets the number of rows; beside its extra entries the other half stays
    // empty.
    const size_t nLines = std::max(refunds.size(), charges.size());
    std::vector<Row> rows{Captions({"預り金", "金額（円）", "徴収金", "金額（円）"})};
    for (size_t i = 0; i < nLines; ++i) {
        Row row(4);
        if (i < refunds.size()) {
            row[0] = refunds[i][0];
            row[1] = refunds[i][1];
        }
        if (i < charges.size()) {
            row[2] = charges[i][0];
            row[3] = charges[i][1];
        }
        rows.push_back(row);
    }
    rows.push_back({Text("小計(A)"), Money(nA, ""), Text("小計(B)"), Money(nB, "")});
    // Equal sums take the other branch and show a claim of 0.
    if (nA > nB)
        rows.push_back({Cell(), Cell(), Text("払戻額(A-B)"), Money(nA - nB, "")});
    else
        rows.push_back({Cell(), Cell(), Text("請求額(B-A)"), Money(nB - nA, "")});
    static const Layout layout{{2197, 4111, 6663, 8603}};
    Draw(doc, strValue, layout, rows);
}

// A form with room for eight charges. More are not left out unseen: the last place names
// how many more there are and carries their sum.
void ChargesInFixedGrid(CReplaceDoc& doc, CString& strValue, CCust& cust) {
    enum { kRows = 4, kPlaces = 2 * kRows };
    std::vector<std::pair<CString, LONGLONG>> charges;
    const CItemArray& items = cust.m_settlement.m_arrItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        // Pro-rated items and deposits are recognised by how their names begin and are left out,
        // as are items without an amount.
        if (item.m_nAmount == 0 || BeginsWith(item.m_strName, "日割") ||
            BeginsWith(item.m_strName, "敷金"))
            continue;
        // Charges are stored as negative amounts, so the sign is turned and the form shows them as
        // positive figures.
        charges.emplace_back(item.m_strName, -WithTax(item));
    }
    // Ten charges keep the first seven, and the eighth place reads 他3件 with the sum of the last
    // three. The rest must be added up before resize cuts it off.
    if (charges.size() > kPlaces) {
        LONGLONG nRest = 0;
        for (size_t i = kPlaces - 1; i < charges.size(); ++i)
            nRest += charges[i].second;
        CString strRest;
        strRest.Format("他%d件", static_cast<int>(charges.size() - (kPlaces - 1)));
        charges.resize(kPlaces - 1);
        charges.emplace_back(strRest, nRest);
    }
    std::vector<Row> rows(kRows, Row(4, Text("")));
    for (size_t i = 0; i < charges.size(); ++i) {
        // Fills the left half from top to bottom and then the right: the sixth charge, index 5,
        // goes to row 5 % 4 = 1 on the right.
        Row& row = rows[i % kRows];
        const size_t nCol = i < kRows ? 0 : 2;
        row[nCol] = Text(charges[i].first);
        row[nCol + 1] = Money(charges[i].second, "");
    }
    Layout layout{{1077, 2948, 4025, 5952}};
    layout.nIndent = 99;
    layout.nRowHeight = 311;
    Draw(doc, strValue, layout, rows);
}

// --- arrears --------------------------------------------------------------------------

void UnpaidBills(CReplaceDoc& doc, CString& strValue, CCust& cust) {
    std::vector<Row> rows{Captions({"項目", "支払期日", "金額", "備考"})};
    // Worked out once for the table, so that the due dates share one style.
    const BYTE bEra = (GetAppEnv().m_dwOptions & ENV_DATE_STYLE_MASK) == ENV_DATE_ERA;
    LONGLONG nSum = 0;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *cust.m_arrBills[i];
        if (bill.m_nState & CBillMonth::statePaid)
            continue;
        Cell due;
        due.kind = Cell::kDate;
        due.date = bill.m_dateDue;
        due.bEraDate = bEra;
        // Arrears lines are left out because the earlier unpaid bills have rows of their own here,
        // and their money would otherwise be counted twice.
        const LONGLONG nTotal = bill.GetTotal(CBillMonth::totalWithoutArrears);
        rows.push_back(
            {Text(WithoutToShite(bill.m_strTitle)), due, Money(nTotal), Text(bill.m_strNote)});
        nSum += nTotal;
    }
    // A positive balance lowers the claim, a negative one raises it. Bills of 150,000 with 20,000
    // held show -20,000 and a total of 130,000; a balance of -5,000 shows 5,000 and a total of
    // 155,000.
    const LONGLONG nHeld = cust.m_nDepositBalance;
    if (nHeld != 0)
        rows.push_back({Text(nHeld > 0 ? "預かり金" : "他滞納分"), Cell(), Money(-nHeld)});
    rows.push_back({Text("合　　計", kCentre), Cell(), Money(nSum - nHeld), Cell()});
    static const Layout layout{{2694, 4536, 5954, 8603}};
    Draw(doc, strValue, layout, rows);
}

void UnpaidBillsWithLines(CReplaceDoc& doc, CString& strValue, CCust& cust) {
    std::vector<Row> rows{Captions({"項目", "明細", "金額"})};
    LONGLONG nSum = 0;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *cust.m_arrBills[i];
        if (bill.m_nState & CBillMonth::statePaid)
            continue;
        const LONGLONG nTotal = bill.GetTotal(CBillMonth::totalWithoutArrears);
        rows.push_back({Text(WithoutToShite(bill.m_strTitle)), Cell(), Money(nTotal)});
        // The total is made of the bills' sums. The line rows that follow merely break a bill down
        // and must not be added again.
        nSum += nTotal;
        for (INT_PTR j = 0; j < bill.m_arrLines.GetSize(); ++j) {
            const CBill& line = *bill.m_arrLines[j];
            // What was carried from earlier bills is shown with those bills.
            if (line.m_nKind == CBill::kindArrears)
                continue;
            rows.push_back({Cell(), Text(line.m_strName, kCentre),
                            Money(static_cast<LONGLONG>(line.m_nAmount) + line.m_nTax)});
        }
    }
    rows.push_back({Text("合　　計", kCentre), Cell(), Money(nSum)});
    static const Layout layout{{2880, 5220, 6840}};
    Draw(doc, strValue, layout, rows);
}

using TableFn = void (*)(CReplaceDoc&, CString&, CCust&);

// Ties a placeholder name to the function that draws it. A function must have the signature of
// TableFn and may count on a tenancy being there, since GetDetailTable has checked it.
struct NamedTable {
    const char* pszName;
    TableFn pfn;
};

// The names are compared whole, with full-width digits. Where a name without a type number is
// listed, it draws the same table as type 1. A new table needs its function above and an entry
// here.
const NamedTable kTables[] = {
    {"明細表の賃料", BillOfMonth},
    {"明細表の賃料のタイプ１", BillOfMonth},
    {"明細表の契約金", ContractMoney},
    {"明細表の契約金のタイプ１", ContractMoney},
    {"明細表の契約金のタイプ２", ContractMoneyInPairs},
    {"明細表の更新料", RenewalFee},
    {"明細表の更新料のタイプ１", RenewalFee},
    {"明細表の更新料のタイプ２", RentBeforeAndAfterRenewal},
    {"明細表の更新料のタイプ３", RenewalItems},
    {"明細表の解約清算", SettlementWithDeductions},
    {"明細表の解約清算のタイプ１", SettlementWithDeductions},
    {"明細表の解約清算のタイプ２", DepositsAgainstCharges},
    {"明細表の解約清算のタイプ３", ChargesInFixedGrid},
    {"明細表の滞納のタイプ１", UnpaidBills},
    {"明細表の滞納のタイプ２", UnpaidBillsWithLines},
    {"明細表の更新通知", RenewalNotice},
    {"明細表の更新通知のタイプ１", RenewalNotice},
};

} // namespace

// Returns 0 whether or not a table was drawn. Without a tenancy, or for a name that is not in the
// list, strValue stays as the caller passed it.
int CPlaceholderValues::GetDetailTable(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                       CCust* pCust) {
    if (!pCust)
        return 0;
    for (const NamedTable& table : kTables) {
        if (strName == table.pszName) {
            table.pfn(doc, strValue, *pCust);
            break;
        }
    }
    return 0;
}
