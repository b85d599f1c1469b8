#include "documents/placeholders/PropertyContractMoney.h"

#include <climits>

#include "documents/ReplaceDoc.h"
#include "documents/TableItem.h"
#include "documents/placeholders/TenantText.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Item.h"
#include "model/Money.h"
#include "model/Res.h"

namespace {

// What an amount field holds when its item carries no tax.
const char kNoTax[] = "    ---    ";

// The parking items the prepaid line is made for, in the names the editors suggest.
const char kParkingNames[] = "駐車料|駐車代|駐車料金|駐車場|駐車場代|駐車場料金";

// Twelve months cover every cycle; a count that has not met its month by then never will.
const int kMaxPrepaidMonths = 12;

bool IsFixedAmount(const CItem& item) {
    return (item.m_nKind & 0x0F) == CItem::kindPlain;
}

// The tax of a computed amount; amounts past the 32-bit range do not occur in a rent, and
// are held at its edge rather than wrapped.
LONGLONG TaxOf(LONGLONG nAmount) {
    if (nAmount > INT_MAX)
        nAmount = INT_MAX;
    if (nAmount < INT_MIN)
        nAmount = INT_MIN;
    return CalcConsumptionTax(static_cast<int>(nAmount));
}

LONGLONG TaxOfItem(const CItem& item) {
    return item.m_bAddTax ? TaxOf(item.m_nAmount) : 0;
}

// The month's part of a monthly charge for a tenancy moving in on the date: pro rata by the
// settings' method, or the whole amount when the date names no month to divide (no move-in
// date yet: some methods would otherwise count a lone day of a 30-day month).
LONGLONG ProRataAmount(int nAmount, const CDate& moveIn) {
    if (!IsRealDate(moveIn))
        return nAmount;
    int nDays = 0, nDivisor = 0;
    GetProRataDays(moveIn, &nDays, &nDivisor);
    if (nDivisor <= 0)
        return nAmount;
    return RoundAmount(static_cast<double>(nAmount) * nDays / nDivisor);
}

BOOL CountMonths(int nMoveInMonth, int nKind, int nStored, std::vector<int>& months) {
    months.clear();
    if (nMoveInMonth < 1 || nMoveInMonth > 12)
        return FALSE;
    if (nKind == 0 ? (nStored < 0 || nStored > 5) : (nStored < 1 || nStored > 12))
        return FALSE;
    int nMonth = nMoveInMonth;
    for (int nStep = 0; nStep < kMaxPrepaidMonths; ++nStep) {
        nMonth = nMonth % 12 + 1;
        months.push_back(nMonth);
        if (nKind == 0 ? (nMonth - 1) % 6 == nStored : nMonth == nStored)
            return TRUE;
    }
    months.clear();
    return FALSE;
}

CString MonthList(const std::vector<int>& months) {
    CString strList;
    for (size_t i = 0; i < months.size(); ++i) {
        CString strMonth;
        strMonth.Format("%d月分", months[i]);
        if (i)
            strList += ",";
        strList += strMonth;
    }
    return strList;
}

// One line of the contract money; a missing tax counts as none.
class CMoneyLines {
public:
    explicit CMoneyLines(CString* pLines) : m_pLines(pLines) {}

    void Add(LPCSTR lpszName, LONGLONG nAmount, const LONGLONG* pTax, LPCSTR lpszMemo) {
        m_nAmounts += nAmount;
        if (pTax)
            m_nTaxes += *pTax;
        if (!m_pLines)
            return;
        CString strLine;
        strLine.Format("%s\t%s\t", lpszName, Field(nAmount).GetString());
        strLine += pTax ? Field(*pTax) : CString(kNoTax);
        strLine += "\t";
        strLine += lpszMemo;
        strLine += "\r";
        *m_pLines += strLine;
    }

    static CString Field(LONGLONG nAmount) {
        CString strField;
        strField.Format("%11s", FormatMoney(nAmount));
        return strField;
    }

    LONGLONG m_nAmounts = 0;
    LONGLONG m_nTaxes = 0;

private:
    CString* m_pLines;
};

} // namespace

BOOL GetParkingPrepaidMonths(int nMoveInMonth, int nOffset, std::vector<int>& months) {
    return CountMonths(nMoveInMonth, 0, nOffset, months);
}

BOOL GetYearlyPrepaidMonths(int nMoveInMonth, int nMonth, std::vector<int>& months) {
    return CountMonths(nMoveInMonth, 1, nMonth, months);
}

void BuildContractMoney(const CCust& cust, CString* pLines, LONGLONG& nAmounts, LONGLONG& nTaxes) {
    const CRes& res = cust.m_res;
    CMoneyLines lines(pLines);

    for (INT_PTR i = 0; i < res.m_arrMoveInItems.GetSize(); ++i) {
        const CItem& item = *res.m_arrMoveInItems[i];
        const LONGLONG nTax = TaxOfItem(item);
        lines.Add(item.m_strName, item.m_nAmount, item.m_bAddTax ? &nTax : nullptr, item.m_strMemo);
    }

    const CDate& moveIn = cust.m_dateMoveIn;
    // In the date style of the settings, as every other date of the document.
    auto monthNote = [](const CDate& month) {
        return month.GetYear() == 0 ? CString()
                                    : CString(FormatDateText(CDate(static_cast<short>(month.GetYear()),
                                                                   static_cast<short>(month.GetMonth()), 1),
                                                             TRUE)) +
                                          "分として";
    };
    const CString strMonth = monthNote(moveIn);
    for (INT_PTR i = 0; i < res.m_arrMonthlyItems.GetSize(); ++i) {
        const CItem& item = *res.m_arrMonthlyItems[i];
        if (item.m_nAmount == 0 || item.IsNotBilledOnContract())
            continue;
        const LONGLONG nAmount =
            cust.m_bProRata ? ProRataAmount(item.m_nAmount, moveIn) : item.m_nAmount;
        const LONGLONG nTax = TaxOf(nAmount);
        lines.Add(item.m_strName, nAmount, item.m_bAddTax ? &nTax : nullptr, strMonth);
    }

    if (cust.m_bNextMonthRent) {
        std::vector<int> months;
        const CItem* pParking =
            cust.m_bParkingHalfYear ? res.FindItemByNames(kParkingNames) : nullptr;
        if (pParking && GetParkingPrepaidMonths(moveIn.GetMonth(), cust.m_nParkingMonth, months)) {
            const LONGLONG nAmount =
                static_cast<LONGLONG>(pParking->m_nAmount) * static_cast<LONGLONG>(months.size());
            const LONGLONG nTax = TaxOf(nAmount);
            lines.Add("先払駐車料金", nAmount, pParking->m_bAddTax ? &nTax : nullptr,
                      MonthList(months));
        } else if (GetYearlyPrepaidMonths(moveIn.GetMonth(), cust.m_nYearlyMonth, months)) {
            LONGLONG nSum = 0;
            for (INT_PTR i = 0; i < res.m_arrMonthlyItems.GetSize(); ++i) {
                const CItem& item = *res.m_arrMonthlyItems[i];
                if (item.m_nAmount != 0 && !item.IsNotBilledOnContract())
                    nSum += item.m_nAmount + TaxOfItem(item);
            }
            lines.Add("先払料金", nSum * static_cast<LONGLONG>(months.size()), nullptr,
                      MonthList(months));
        } else {
            CDate next = moveIn;
            next.NextMonth();
            const CString strNext = monthNote(next);
            for (INT_PTR i = 0; i < res.m_arrMonthlyItems.GetSize(); ++i) {
                const CItem& item = *res.m_arrMonthlyItems[i];
                if (item.m_nAmount == 0 || item.IsNotBilledOnContract())
                    continue;
                const LONGLONG nTax = TaxOfItem(item);
                lines.Add(item.m_strName, item.m_nAmount, item.m_bAddTax ? &nTax : nullptr,
                          strNext);
            }
        }
    }

    nAmounts = lines.m_nAmounts;
    nTaxes = lines.m_nTaxes;
    if (pLines) {
        CString strEarnest = "▲";
        strEarnest += FormatMoney(cust.m_nEarnest);
        CString strLine;
        strLine.Format("手付金\t%11s\t%s\t\r", strEarnest.GetString(), kNoTax);
        *pLines += strLine;
        strLine.Format("合計\t%s\t%s\t\r",
                       CMoneyLines::Field(nAmounts - cust.m_nEarnest).GetString(),
                       CMoneyLines::Field(nTaxes).GetString());
        *pLines += strLine;
    }
}

namespace {

enum { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 3 };

// The amount cell of a month whose charge is not collected at contract (a month given as a
// service, a charge billed by use or with the monthly bill): a dash, not a 円 without a figure.
const char kNothingCollected[] = "―";

class CStatementTable {
public:
    explicit CStatementTable(CTableItem& table) : m_table(table) {}

    void Text(int nRow, int nCol, LPCSTR lpszText, BYTE nAlign) {
        Go(nRow, nCol);
        m_table.SetText(lpszText);
        m_table.SetAlign(nAlign);
    }
    void Yen(int nRow, int nCol, LONGLONG nAmount) {
        Go(nRow, nCol);
        m_table.SetNumber(nAmount, "円");
        m_table.SetAlign(kAlignRight);
    }
    // A heading over the first two columns.
    void Heading(int nRow, LPCSTR lpszText) {
        Text(nRow, 0, lpszText, kAlignCentre);
        m_table.SetMerged();
        Text(nRow, 1, "", kAlignCentre);
    }
    // A row of the lower part: heading, amount, note.
    void Row(int nRow, LPCSTR lpszHeading, LONGLONG nAmount, LPCSTR lpszNote) {
        Heading(nRow, lpszHeading);
        Yen(nRow, 2, nAmount);
        Text(nRow, 3, lpszNote, kAlignLeft);
    }
    CTableItem& Table() { return m_table; }

private:
    void Go(int nRow, int nCol) {
        m_table.SetCurRow(static_cast<short>(nRow));
        m_table.SetCurCol(static_cast<short>(nCol));
        m_table.SetFontSize(21);
    }

    CTableItem& m_table;
};

} // namespace

void RenderContractStatement(CReplaceDoc& doc, const CCust& cust, CString& strValue) {
    const CRes& res = cust.m_res;
    const INT_PTR nMonthly = res.m_arrMonthlyItems.GetSize();
    const INT_PTR nMoveIn = res.m_arrMoveInItems.GetSize();

    CTableItem& table = doc.m_tableItem;
    table.SetNewBook();
    table.Reset(doc.m_nOutputKind);
    table.SetCellGap(108);
    table.SetRowIndent(-108);
    // The table's font before its cells exist, so that every cell starts in it.
    table.SetFont(static_cast<short>(doc.m_nDefaultFont));
    // A discount has a row of its own between the total and the earnest money.
    table.Create(4, static_cast<int>(2 * nMonthly + nMoveIn + 7 + (cust.m_nDiscount ? 1 : 0)));
    table.SetColumnRight(0, 2324);
    table.SetColumnRight(1, 3288);
    table.SetColumnRight(2, 5102);
    table.SetColumnRight(3, 9240);

    CStatementTable t(table);
    t.Heading(0, "項　目");
    t.Text(0, 2, "金　額", kAlignCentre);
    t.Text(0, 3, "備　考", kAlignCentre);

    const CDate& moveIn = cust.m_dateMoveIn;
    CDate next = moveIn;
    next.NextMonth();
    CString strThisMonth, strNextMonth;
    strThisMonth.Format("%d月分", moveIn.GetMonth());
    strNextMonth.Format("%d月分", next.GetMonth());

    // Money collected ahead replaces next month's: the parking item over its months, or
    // every item up to the prepaid-until month, as the contract money's lines and total
    // count them.
    std::vector<int> aheadMonths;
    const CItem* pAheadParking = nullptr;
    bool bAheadAll = false;
    if (cust.m_bNextMonthRent) {
        pAheadParking = cust.m_bParkingHalfYear ? res.FindItemByNames(kParkingNames) : nullptr;
        if (!pAheadParking ||
            !GetParkingPrepaidMonths(moveIn.GetMonth(), cust.m_nParkingMonth, aheadMonths)) {
            pAheadParking = nullptr;
            bAheadAll = GetYearlyPrepaidMonths(moveIn.GetMonth(), cust.m_nYearlyMonth,
                                               aheadMonths) != FALSE;
        }
    }
    const bool bAhead = pAheadParking || bAheadAll;
    CString strAheadNote;
    if (bAhead) {
        strAheadNote.Format("%d月分", aheadMonths.front());
        if (aheadMonths.size() > 1) {
            CString strRest;
            strRest.Format("～%d月分（%dヶ月分）", aheadMonths.back(),
                           static_cast<int>(aheadMonths.size()));
            strAheadNote += strRest;
        }
    }

    LONGLONG nA = 0;
    int nRow = 1;
    for (INT_PTR i = 0; i < nMonthly; ++i, nRow += 2) {
        const CItem& item = *res.m_arrMonthlyItems[i];
        const bool bService = item.IsNotBilledOnContract() != FALSE;

        t.Text(nRow, 0, item.m_strName, kAlignCentre);
        table.SetVMergeFirst();
        t.Text(nRow, 1, strThisMonth, kAlignCentre);
        if (bService) {
            t.Text(nRow, 2, kNothingCollected, kAlignRight);
            t.Text(nRow, 3, item.m_nAmount >= 1000 ? "１ヵ月分サービス" : "", kAlignLeft);
        } else if (cust.m_bProRata) {
            LONGLONG v = ProRataAmount(item.m_nAmount, moveIn);
            if (item.m_bAddTax)
                v += TaxOf(v);
            t.Yen(nRow, 2, v);
            CString strNote;
            if (v != 0 && IsRealDate(moveIn))
                strNote.Format("日割分〔%d日～%d日〕", moveIn.GetDay(), moveIn.GetDaysInMonth());
            t.Text(nRow, 3, strNote, kAlignLeft);
            nA += v;
        } else {
            const LONGLONG v = item.GetAmountWithTax();
            t.Yen(nRow, 2, v);
            t.Text(nRow, 3, "", kAlignLeft);
            nA += v;
        }

        t.Text(nRow + 1, 0, "", kAlignCentre);
        table.SetVMergeNext();
        t.Text(nRow + 1, 1, strNextMonth, kAlignCentre);
        if (bAhead && IsFixedAmount(item)) {
            const bool bCollected =
                pAheadParking ? &item == pAheadParking : item.m_nAmount != 0 && !bService;
            if (bCollected) {
                // The parking line's tax is on its months together, the others' month by
                // month, as the contract money's lines take them.
                const LONGLONG nMonths = static_cast<LONGLONG>(aheadMonths.size());
                const LONGLONG nBase = item.m_nAmount * nMonths;
                const LONGLONG v = pAheadParking ? nBase + (item.m_bAddTax ? TaxOf(nBase) : 0)
                                                 : (item.m_nAmount + TaxOfItem(item)) * nMonths;
                t.Yen(nRow + 1, 2, v);
                t.Text(nRow + 1, 3, strAheadNote, kAlignLeft);
                nA += v;
            } else {
                t.Text(nRow + 1, 2, kNothingCollected, kAlignRight);
                t.Text(nRow + 1, 3, "", kAlignLeft);
            }
        } else if (cust.m_bNextMonthRent && IsFixedAmount(item) && !bService) {
            const LONGLONG v = item.GetAmountWithTax();
            t.Yen(nRow + 1, 2, v);
            t.Text(nRow + 1, 3, "", kAlignLeft);
            nA += v;
        } else if (!IsFixedAmount(item)) {
            t.Text(nRow + 1, 2, kNothingCollected, kAlignRight);
            t.Text(nRow + 1, 3, "使用量に応じて請求します。", kAlignLeft);
        } else {
            // A charge billed with each monthly bill is never paid at contract, next month's
            // no more than this month's.
            t.Text(nRow + 1, 2, kNothingCollected, kAlignRight);
            CString strNote;
            if (bService) {
                strNote = "毎月　";
                strNote += FormatYen(item.GetAmountWithTax());
            }
            t.Text(nRow + 1, 3, strNote, kAlignLeft);
        }
    }
    t.Row(nRow++, "小　計（Ａ）", nA,
          bAhead                  ? "※当月分の家賃等と先払分"
          : cust.m_bNextMonthRent ? "※当月及び翌月分の家賃等"
                                  : "※当月分の家賃等（来月分は口座引落）");

    // Deposits held (B), then the money that is the owner's or the agency's (C); items of
    // any other nature are not part of the statement.
    auto part = [&](BYTE nFirst, BYTE nSecond, LPCSTR lpszHeading, LPCSTR lpszNote) {
        LONGLONG nSum = 0;
        for (INT_PTR i = 0; i < nMoveIn; ++i) {
            const CItem& item = *res.m_arrMoveInItems[i];
            if (item.m_nNature != nFirst && item.m_nNature != nSecond)
                continue;
            const LONGLONG v = item.GetAmountWithTax();
            t.Row(nRow++, item.m_strName, v, item.m_strMemo);
            nSum += v;
        }
        t.Row(nRow++, lpszHeading, nSum, lpszNote);
        return nSum;
    };
    const LONGLONG nB = part(CItem::natureOwnerHeld, CItem::natureAgencyHeld, "小　計（Ｂ）",
                             "※契約終了時に実費精算して返還");
    const LONGLONG nC = part(CItem::natureToOwner, CItem::natureAgencySales, "小　計（Ｃ）",
                             "※契約金・手数料等合計");

    t.Row(nRow++, "合　計（Ａ＋Ｂ＋Ｃ）", nA + nB + nC, "");
    // The balance is what the contract money's total asks for: the discount comes off too.
    if (cust.m_nDiscount)
        t.Row(nRow++, "値引き", cust.m_nDiscount, "");
    t.Row(nRow++, "手付金・申込金", cust.m_nEarnest, "");
    t.Row(nRow++, "残　金", nA + nB + nC - cust.m_nDiscount - cust.m_nEarnest, "");

    doc.m_strTableText.Empty();
    table.Render(doc.m_strTableText, doc.m_nOutputKind);
    strValue = doc.m_strTableText;
    table.CloseXlsxBook();
}
