// "明細表の支払のタイプ３" and "明細表の支払のタイプ４": the owner's copy of this month's
// collection, room by room: what was billed, what was collected, what is still unpaid and
// how it was paid. Type 4 adds late fees, tax, sanitation, transfer fees and the money the
// owner collected or the agency advanced.
#include <algorithm>
#include <memory>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/DebitLabels.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Money.h"

namespace {

// Each list joins the item names of one column with '|', the form handed to GetTotalOfNamesText. A
// bill line under a name that is in none of them gets no item column through these lists, yet it
// can still count in the billed figure, which DrawRow adds up from the lines themselves.
const char kRentNames[] = "賃料|賃貸料|家賃|日割賃料|日割賃貸料|日割家賃|日割り家賃";
const char kCommonNames[] = "共益費|日割共益費|日割り共益費";
const char kParkingNames[] = "駐車場|駐車代|駐車場代|駐車料|駐車料金|駐車場料金|日割駐車場|"
                             "日割駐車代|日割駐車場代|日割駐車料|日割駐車料金|日割駐車場料金|"
                             "日割り駐車料";
const char kWaterNames[] = "水道代|水道料|水道料金|日割水道料|日割水道代|日割水道料金|日割り水道料";
const char kDepositNames[] = "敷金|保証金";
const char kKeyMoneyNames[] = "礼金";
const char kTaxNames[] = "消費税";
const char kSanitationNames[] = "衛生費|日割衛生費|日割り衛生費";
// 事務手数料 is not in this list: type 4 puts it in the late fee column, where DrawRow matches it by
// its full name.
const char kTransferFeeNames[] = "自振|振替手数料|手数料|引落手数料";
// PlanRows knows a move-in bill by this title on its owner slip, so it has to equal the stored
// title exactly.
const char kMoveInTitle[] = "入居契約金";

const BYTE kKeep = 15;

// Where each figure goes; -1 where the type has no such column.
struct Layout {
    bool bType4;
    int nCols;
    short nFontSize, nGap, nIndent;
    // Right edge of each column from left to right. Drawer reads one per column, so there must be
    // nCols of them.
    std::vector<UINT> edges;
    // Type3() and Type4() fill these by position: a field added or moved here must be added or
    // moved in both lists, or figures land under the wrong captions. water is the first of six
    // neighbouring columns: previous reading, present reading, usage, charge, adjustment and
    // total.
    int prior, lateCarried, rent, tax, common, parking, sanitation, transferFee, lateFee, water,
        deposit, keyMoney, billed, collected, lateCollected, ownerCollected, unpaid, advanced, kind;
};

// The water block takes columns 6 to 11, so the deposit follows at 12. An entry of -1 is a figure
// this type does not show; DrawRow asks for those under bType4, and Drawer::Amount ignores a
// negative column besides.
const Layout& Type3() {
    static const Layout l = {false,
                             18,
                             20,
                             57,
                             -57,
                             {591, 2920, 4140, 5220, 6300, 7380, 8280, 9180, 10080, 10980, 12060,
                              13140, 14040, 15120, 16360, 17460, 18540, 19392},
                             2,
                             -1,
                             3,
                             -1,
                             4,
                             5,
                             -1,
                             -1,
                             -1,
                             6,
                             12,
                             13,
                             14,
                             15,
                             -1,
                             -1,
                             16,
                             -1,
                             17};
    return l;
}

// The water block takes columns 11 to 16, so the deposit follows at 17. A new column shifts the
// indexes after it and needs its edge here and its caption in kType4 at the same place.
const Layout& Type4() {
    static const Layout l = {true,
                             26,
                             16,
                             10,
                             -28,
                             {401,   2052,  2982,  3550,  4254,  4911,  5568,  6390,  6958,
                              7526,  8094,  8804,  9514,  10082, 10792, 11360, 11928, 12496,
                              13064, 13916, 14659, 15478, 16330, 17182, 17892, 18744},
                             2,
                             3,
                             4,
                             5,
                             6,
                             7,
                             8,
                             9,
                             10,
                             11,
                             17,
                             18,
                             19,
                             20,
                             21,
                             22,
                             23,
                             24,
                             25};
    return l;
}

// A null slip counts as not open, so the result of a lookup can be passed straight in.
bool IsOpen(const CBillMonth* pSlip) {
    return pSlip && !(pSlip->m_nState & CBillMonth::statePaid);
}

// The remainder of bill "102" is numbered "102A"; PlanRows folds it into the row of the bill it
// directly follows.
bool IsRemainder(const CBillMonth& bill) {
    return bill.m_strNumber.Right(1) == "A";
}

bool IsMonth(const CBillMonth& bill, const CDate& month) {
    return bill.m_dateMonth.m_nYear == month.m_nYear && bill.m_dateMonth.m_nMonth == month.m_nMonth;
}

bool HasProRataLine(const CBillMonth& bill) {
    // Left counts bytes, and the two characters take four of them in the double-byte encoding of
    // these strings. Looking at the start of the name catches 日割賃料, 日割共益費 and the other pro-rated
    // items alike.
    for (INT_PTR i = 0; i < bill.m_arrLines.GetSize(); ++i)
        if (bill.m_arrLines[i]->m_strName.Left(4) == "日割")
            return true;
    return false;
}

// Adds to what the target already holds, so PlanRows can call it once for each bill that a row
// absorbs. The lines are new objects, which keeps the row's bill from sharing a line with the
// tenancy's record.
void CopyLines(const CBillMonth& from, CBillMonth& to) {
    for (INT_PTR i = 0; i < from.m_arrLines.GetSize(); ++i) {
        CBill* pCopy = new CBill;
        *pCopy = *from.m_arrLines[i];
        to.m_arrLines.Add(pCopy);
    }
}

// The refunds of a move-out folded into the items they pay back, on copies of the owner
// slips that are put back when the table is done: the building stays as it was loaded.
class FoldedRefunds {
public:
    explicit FoldedRefunds(CBuilding& building) : m_building(building) {
        // Without this option nothing is copied or merged, m_bCopied stays false and the
        // destructor leaves the slips alone.
        if (!(GetAppEnv().m_dwOptions & ENV_PRORATA_COLLECTED))
            return;
        CBillMonthArray& slips = m_building.m_arrOwnerSlips;
        for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
            // The unique_ptr frees the copy if the assignment throws; release() hands it to the
            // array once the original is noted in m_saved.
            std::unique_ptr<CBillMonth> pCopy(new CBillMonth);
            *pCopy = *slips[i];
            m_saved.Add(slips[i]);
            slips[i] = pCopy.release();
        }
        m_bCopied = true;
        // The merge has to come after the loop: it changes the slips in place, and by now the
        // array holds nothing but copies.
        MergeStatementRefunds(m_building);
    }
    ~FoldedRefunds() {
        if (!m_bCopied)
            return;
        // The array is emptied and refilled instead of being put back slot by slot, so the
        // originals return in their old number and order even if the merge changed the length. The
        // copies are deleted first, as nothing else here refers to them.
        CBillMonthArray& slips = m_building.m_arrOwnerSlips;
        for (INT_PTR i = 0; i < slips.GetSize(); ++i)
            delete slips[i];
        slips.RemoveAll();
        for (INT_PTR i = 0; i < m_saved.GetSize(); ++i)
            slips.Add(m_saved[i]);
    }
    // A second object of this kind would delete the same slips again, so copying is ruled out.
    FoldedRefunds(const FoldedRefunds&) = delete;
    FoldedRefunds& operator=(const FoldedRefunds&) = delete;

private:
    CBuilding& m_building;
    CBillMonthArray m_saved;
    bool m_bCopied = false;
};

// One row of a room: its bill (with the bills it absorbed) and what was carried into it.
struct RowPlan {
    std::unique_ptr<CBillMonth> pLines; // copies of the lines of every bill of the row
    // DrawRow looks up the owner slips of the first and the last number, and MatchingReceipt tries
    // them all, so the order in which PlanRows appends them matters.
    std::vector<CString> numbers;       // the row bill's number first
    // Sums of the bills passed over before this row: what was unpaid, what of it was collected,
    // and the part that type 4 shows as late fees.
    int nPrior = 0, nCollected = 0, nLate = 0;
};

// pCust is null for a room without a tenancy. Otherwise it points into the building or, for type
// 4, to a copy held by CollectionTable, which must outlive the plan.
struct RoomPlan {
    const CCust* pCust = nullptr;
    CString strRoom, strName;
    std::vector<RowPlan> rows;
};

// Adds a bill that gets no row of its own to the sums for the next row. The cases exclude one
// another and are tried in order: an open owner slip, then for type 4 an open fee slip, then a
// bill that is unpaid and has no owner slip at all.
void CarryBill(const Layout& l, CBuilding& building, const CCust& cust, const CBillMonth& bill,
               int& nPrior, int& nCollected, int& nLate) {
    const CBillMonth* pOwner = FindMonthItemByName(&building, bill.m_strNumber);
    if (IsOpen(pOwner)) {
        // Counted as owed and as collected, so it cancels out in the unpaid column of a room's
        // first row: an open slip of 80,000 adds 80,000 to both the billed and the collected
        // figure.
        const int n = pOwner->GetTotal(CBillMonth::totalPositive);
        nPrior += n;
        nCollected += n;
        return;
    }
    if (l.bType4) {
        const CBillMonth* pFee = FindFeeSlipByNumber(&building, bill.m_strNumber);
        if (IsOpen(pFee)) {
            const int n = pFee->GetTotal(CBillMonth::totalWithoutManagementFee);
            nCollected += n;
            nLate += n;
            return;
        }
    }
    // An owner slip that got this far is a paid one, and a paid bill owes nothing, so neither
    // carries anything on.
    if (pOwner || (bill.m_nState & CBillMonth::statePaid))
        return;
    for (INT_PTR i = 0; i < bill.m_arrLines.GetSize(); ++i) {
        const CBill& line = *bill.m_arrLines[i];
        // Arrears lines repeat what earlier bills already hold, so adding them would count that
        // money twice. Type 3 has no column for office fees and drops them as well.
        if (line.m_nKind == CBill::kindArrears ||
            (!l.bType4 && line.m_nKind == CBill::kindOfficeFee))
            continue;
        // The owner's items go to the unpaid column. What is left goes to the carried late fees in
        // type 4 and is left out in type 3.
        if (cust.IsOwnerItemLine(line.m_strName))
            nPrior += line.GetValue();
        else if (l.bType4)
            nLate += line.GetValue();
    }
}

// The rows of one tenancy: a row per bill of this month (its unpaid remainder "A" folded in)
// and per move-in bill of another month (its pro-rated bill folded in).
std::vector<RowPlan> PlanRows(const Layout& l, CBuilding& building, const CCust& cust,
                              const CDate& month) {
    // One pass over the bills in stored order. For an unpaid 101 of last month followed by 102 and
    // 102A of this month, 101 is carried, 102 opens the row and 102A is folded into it, which
    // gives one row with the numbers 102 and 102A.
    std::vector<RowPlan> rows;
    int nPrior = 0, nCollected = 0, nLate = 0;
    const CBillMonthArray& bills = cust.m_arrBills;
    for (INT_PTR j = 0; j < bills.GetSize();) {
        const CBillMonth& bill = *bills[j];
        const CBillMonth* pOwner = FindMonthItemByName(&building, bill.m_strNumber);
        const bool bMoveIn = pOwner && pOwner->m_strTitle == kMoveInTitle;
        // A bill of this month opens a row unless it is a remainder; a bill of another month does
        // so when it is a move-in bill.
        const bool bRow = IsMonth(bill, month) ? !IsRemainder(bill) : bMoveIn;
        if (!bRow) {
            CarryBill(l, building, cust, bill, nPrior, nCollected, nLate);
            ++j;
            continue;
        }
        RowPlan row;
        row.pLines.reset(new CBillMonth);
        CopyLines(bill, *row.pLines);
        row.numbers.push_back(bill.m_strNumber);
        // k runs ahead over the bills this row absorbs. They must directly follow the row's bill,
        // first the pro-rated one of a move-in and then a remainder, and j = k below keeps them
        // from being visited again.
        INT_PTR k = j + 1;
        if (bMoveIn && k < bills.GetSize() && HasProRataLine(*bills[k])) {
            CopyLines(*bills[k], *row.pLines);
            row.numbers.push_back(bills[k]->m_strNumber);
            ++k;
        }
        if (k < bills.GetSize() && IsRemainder(*bills[k])) {
            CopyLines(*bills[k], *row.pLines);
            row.numbers.push_back(bills[k]->m_strNumber);
            ++k;
        }
        row.nPrior = nPrior;
        row.nCollected = nCollected;
        row.nLate = nLate;
        // Reset once handed over, so that a second row of the tenancy does not receive the same
        // carried sums again.
        nPrior = nCollected = nLate = 0;
        rows.push_back(std::move(row));
        j = k;
    }
    return rows;
}

// Commas are put round both the list and the number so that whole numbers are compared: in
// "101,102A" the number 102 is not found, because ",102," does not occur in ",101,102A,".
bool ListsNumber(const CObvention& receipt, const CString& strNumber) {
    const CString strList = "," + receipt.m_strBillNumbers + ",";
    return strList.Find("," + strNumber + ",") >= 0;
}

// The first receipt that names one of the row's bills; NULL when none does.
const CObvention* MatchingReceipt(const CCust& cust, const std::vector<CString>& numbers) {
    // Receipts are the outer loop, so the order of the receipts decides and not that of the
    // numbers. Empty numbers are skipped because they would match a receipt with an empty list:
    // both turn into ",,".
    for (INT_PTR i = 0; i < cust.m_arrReceipts.GetSize(); ++i)
        for (const CString& strNumber : numbers)
            if (!strNumber.IsEmpty() && ListsNumber(*cust.m_arrReceipts[i], strNumber))
                return cust.m_arrReceipts[i];
    return nullptr;
}

class Drawer {
public:
    Drawer(const Layout& l, CReplaceDoc& doc, int nRows) : m_l(l), m_t(doc.m_tableItem) {
        m_totals.assign(static_cast<size_t>(l.nCols), 0);
        // The table is made at its full size here, so the caller has to know the number of rows
        // before it draws anything. The column edges are set afterwards, on the table that now
        // exists.
        BeginOwnerTable(doc, {l.nCols, nRows, l.nGap, l.nIndent, {}, l.nFontSize});
        for (int c = 0; c < l.nCols; ++c)
            m_t.SetColumnRight(c, l.edges[static_cast<size_t>(c)]);
    }

    void Caption(int nRow, int nCol, LPCSTR lpszText, BYTE nAlign = kAlignCentre) {
        PutText(m_t, nRow, nCol, lpszText, nAlign);
        if (!m_l.bType4)
            m_t.SetFontSize(18);
    }
    void Text(int nRow, int nCol, LPCSTR lpszText, BYTE nAlign) {
        PutText(m_t, nRow, nCol, lpszText, nAlign);
    }
    // Draws a figure and adds it to its column's total in one step, so the totals row agrees with
    // what was drawn. A figure written through Text() is missing from the totals.
    void Amount(int nRow, int nCol, LONGLONG n) {
        if (nCol < 0)
            return;
        PutAmount(m_t, nRow, nCol, n);
        m_totals[static_cast<size_t>(nCol)] += n;
    }
    // Leaves the cell untouched at zero, where Amount() would draw the zero.
    void AmountIfAny(int nRow, int nCol, LONGLONG n) {
        if (n != 0)
            Amount(nRow, nCol, n);
    }
    void Borders(int nRow, int nCol, BYTE nTop, BYTE nLeft, BYTE nBottom, BYTE nRight) {
        SelectCell(m_t, nRow, nCol);
        m_t.SetBorders(nTop, nLeft, nBottom, nRight);
    }
    CTableItem& Table() { return m_t; }
    LONGLONG Total(int nCol) const { return m_totals[static_cast<size_t>(nCol)]; }
    // Kept apart from m_totals because the usage is drawn as text and does not pass through
    // Amount().
    LONGLONG m_nUsageTotal = 0;

private:
    const Layout& m_l;
    CTableItem& m_t;
    std::vector<LONGLONG> m_totals;
};

void DrawCaptions(const Layout& l, Drawer& d) {
    // The sixth water column, the total, is at water + 5.
    const int nWaterFirst = l.water, nWaterLast = l.water + 5;
    for (int c = 0; c < l.nCols; ++c) {
        if (c == nWaterFirst) {
            d.Caption(0, c,
                      // As wide as the five water columns it spans, at 9 points.
                      l.bType4 ? "＜－－－－－－　水　道　料　金　－－－－－－＞"
                               : "＜－－－　水　道　料　金　－－－＞");
            for (int m = nWaterFirst; m < nWaterLast; ++m) {
                SelectCell(d.Table(), 0, m);
                d.Table().SetMerged();
            }
            // The loop's own step then moves past this column. With water at 6 the merge marks
            // columns 6 to 10, and the walk goes on at column 12.
            c = nWaterLast;
            continue;
        }
        const char* pszOver = c == 0 ? "部屋" : "";
        if (l.bType4 && c == l.lateCarried)
            pszOver = "先月";
        else if (l.bType4 && c == l.lateFee)
            pszOver = "今月";
        d.Caption(0, c, pszOver);
        // A caption over two rows reads on without a line between; the others underline the
        // first row only.
        if (*pszOver)
            d.Borders(0, c, kKeep, kKeep, 0, kKeep);
        else if (l.bType4)
            d.Borders(0, c, 0, 0, 1, 0);
        else
            d.Borders(0, c, 0, c == 1 || c == nWaterLast + 1 ? 1 : 0, 1, c == 5 ? 1 : 0);
    }
    // Indexed by column, so the order and number of captions must match Type3().
    static const char* const kType3[] = {
        "番号",     "契約者名", "先月未納額", "家賃",     "共益費",     "駐車料金",
        "前回指針", "今回指針", "使用量",     "水道料金", "調整額",     "[合計]",
        "敷金",     "礼金",     "今月請求額", "徴収額",   "今月未納額", "入金区分"};
    // 遅延料 stands here twice, at column 3 for the carried fee and at column 10 for this month's.
    // The words 先月 and 今月 in the row above tell them apart.
    static const char* const kType4[] = {
        "番号",       "契約者名",   "先月未納額", "遅延料", "家賃",     "消費税",     "共益費",
        "駐車料金",   "衛生費",     "手数料",     "遅延料", "前回指針", "今回指針",   "使用量",
        "水道料金",   "調整額",     "[合計]",     "敷金",   "礼金",     "今月請求額", "徴収額",
        "徴収額遅延", "家主徴収分", "今月未納額", "立替金", "入金区分"};
    const char* const* captions = l.bType4 ? kType4 : kType3;
    for (int c = 0; c < l.nCols; ++c) {
        d.Caption(1, c, captions[c], c == 1 ? kAlignLeft : kAlignCentre);
        // The columns that have a word in the upper row get no top line here, which completes the
        // open edge left below that word.
        if (c == 0 || (l.bType4 && (c == l.lateCarried || c == l.lateFee)))
            d.Borders(1, c, 0, kKeep, kKeep, kKeep);
    }
}

// Cuts off the fraction: a reading of 123.7 is shown as 123.
CString ReadingText(double d) {
    return FormatIntOrEmpty(static_cast<int>(d), FALSE);
}

// Fills one table row from the plan. The item columns come from the copied lines, the collected
// figure from the owner slips of the row's numbers, and the way of payment from the first receipt
// that names one of them.
void DrawRow(const Layout& l, Drawer& d, CBuilding& building, const CCust& cust, const RowPlan& row,
             bool bFirst, int nRow) {
    const CBillMonth& lines = *row.pLines;
    d.Amount(nRow, l.prior, row.nPrior);
    if (l.bType4)
        d.Amount(nRow, l.lateCarried, row.nLate);
    d.AmountIfAny(nRow, l.rent, lines.GetTotalOfNamesText(kRentNames));
    d.AmountIfAny(nRow, l.common, lines.GetTotalOfNamesText(kCommonNames));
    d.AmountIfAny(nRow, l.parking, lines.GetTotalOfNamesText(kParkingNames));
    if (l.bType4) {
        d.AmountIfAny(nRow, l.tax, lines.GetTotalOfNamesText(kTaxNames));
        d.AmountIfAny(nRow, l.sanitation, lines.GetTotalOfNamesText(kSanitationNames));
        d.AmountIfAny(nRow, l.transferFee, lines.GetTotalOfNamesText(kTransferFeeNames));
        int nOfficeFee = 0;
        // Added up over the lines by exact name. The same sum is drawn as this month's late fee
        // and, being of the office fee kind, such lines stay out of the billed figure below.
        for (INT_PTR i = 0; i < lines.m_arrLines.GetSize(); ++i)
            if (lines.m_arrLines[i]->m_strName == "事務手数料")
                nOfficeFee += lines.m_arrLines[i]->GetValue();
        d.AmountIfAny(nRow, l.lateFee, nOfficeFee);
    }

    int nWater = lines.GetTotalOfNamesText(kWaterNames);
    // The readings and the usage appear with a water charge and not without one, so a metered room
    // that is billed nothing for water adds nothing to the usage total either.
    if (nWater != 0) {
        d.Text(nRow, l.water, ReadingText(cust.m_dWaterPrev), kAlignRight);
        d.Text(nRow, l.water + 1, ReadingText(cust.m_dWaterNow), kAlignRight);
        const int nUsage = static_cast<int>(CalcMeterUsage(cust.m_dWaterNow, cust.m_dWaterPrev));
        d.Text(nRow, l.water + 2, FormatIntOrEmpty(nUsage, FALSE), kAlignRight);
        d.m_nUsageTotal += nUsage;
        d.Amount(nRow, l.water + 3, nWater);
        if (cust.m_nWaterAdjust != 0) {
            d.Amount(nRow, l.water + 4, cust.m_nWaterAdjust);
            // From here on nWater is the block's total: a charge of 3,000 with an adjustment of
            // -500 is drawn as 3,000, -500 and 2,500.
            nWater += cust.m_nWaterAdjust;
        }
        d.AmountIfAny(nRow, l.water + 5, nWater);
    }
    d.AmountIfAny(nRow, l.deposit, lines.GetTotalOfNamesText(kDepositNames));
    d.AmountIfAny(nRow, l.keyMoney, lines.GetTotalOfNamesText(kKeyMoneyNames));

    LONGLONG nBilled = 0;
    for (INT_PTR i = 0; i < lines.m_arrLines.GetSize(); ++i) {
        const CBill& line = *lines.m_arrLines[i];
        // Arrears are already in the carried sums, and office fees have the late fee column, so
        // counting either here would show the money twice.
        if (line.m_nKind == CBill::kindArrears || line.m_nKind == CBill::kindOfficeFee)
            continue;
        // Type 3 is the owner's account: only what goes to the owner is billed for him.
        if (l.bType4 || cust.IsOwnerItemLine(line.m_strName))
            nBilled += line.GetValue();
    }
    // Carried sums enter the billed figure on the room's first row. Lines of 80,000 with 10,000
    // carried unpaid give 90,000 in type 3; type 4 adds the carried late fees as well.
    if (bFirst)
        nBilled += row.nPrior + (l.bType4 ? row.nLate : 0);
    d.Amount(nRow, l.billed, nBilled);

    LONGLONG nCollected = row.nCollected;
    const CBillMonth* pOwner = FindMonthItemByName(&building, row.numbers.front());
    if (IsOpen(pOwner))
        nCollected += pOwner->GetTotal(CBillMonth::totalPositive);
    // With a single number front() and back() are the same slip, and without this test it would be
    // counted twice.
    if (row.numbers.size() > 1) {
        const CBillMonth* pLast = FindMonthItemByName(&building, row.numbers.back());
        if (IsOpen(pLast))
            nCollected += pLast->GetTotal(CBillMonth::totalPositive);
    }
    d.Amount(nRow, l.collected, nCollected);
    if (l.bType4)
        d.Amount(nRow, l.lateCollected, row.nLate);
    d.Amount(nRow, l.unpaid, nBilled - nCollected);

    // The wording used when no receipt decides it. Equality with the carried sum is tested first,
    // so a row with nothing carried and nothing collected reads 未清算分 too.
    CString strKind = nCollected == row.nPrior ? "未清算分" : nCollected != 0 ? "当社立替" : "";
    int nByOwner = 0, nAdvanced = 0;
    if (const CObvention* pReceipt = MatchingReceipt(cust, row.numbers)) {
        switch (pReceipt->m_nMethod) {
        case CObvention::methodAuto:
            strKind = "自動";
            break;
        case CObvention::methodInPerson:
            strKind = "振込持参";
            break;
        case CObvention::methodDebit: {
            const CString strLabel = GetDebitLabel(cust.m_account.m_strBankCode);
            // The bank's word comes from the settings list; a bank that has none there is shown by
            // the receipt's own memo.
            strKind = strLabel.IsEmpty() ? pReceipt->m_strMemo : strLabel;
            break;
        }
        case CObvention::methodOnBehalf:
            // Type 3 has no column for the amount here or in the next case, so it keeps the
            // wording chosen above.
            if (l.bType4) {
                strKind = "代弁";
                nAdvanced = pReceipt->m_nAmount;
            }
            break;
        case CObvention::methodByOwner:
            if (l.bType4) {
                strKind = "家主徴収";
                nByOwner = pReceipt->m_nAmount;
            }
            break;
        default:
            break;
        }
    }
    if (l.bType4) {
        // Drawn as zero when the receipt is of another kind or there is none.
        d.Amount(nRow, l.ownerCollected, nByOwner);
        d.Amount(nRow, l.advanced, nAdvanced);
    }
    d.Text(nRow, l.kind, strKind, kAlignCentre);
    if (!l.bType4)
        d.Table().SetFontSize(18);
}

void DrawTotals(const Layout& l, Drawer& d, int nRow) {
    d.Text(nRow, 0, "", kAlignLeft);
    d.Borders(nRow, 0, 1, 0, 0, 1);
    d.Text(nRow, 1, "[合計]", kAlignRight);
    // Columns 0 and 1 hold the label, so the sums start at 2. Adding up meter readings or ways of
    // payment means nothing, so those cells stay blank.
    for (int c = 2; c < l.nCols; ++c) {
        if (c == l.water || c == l.water + 1 || c == l.kind) {
            d.Text(nRow, c, "", kAlignRight);
            if (c == l.water + 1)
                d.Borders(nRow, c, 1, 0, 0, 1);
            else
                d.Borders(nRow, c, 1, 1, 0, 0);
        } else if (c == l.water + 2) {
            // The usage of the rooms billed for water, beside the empty reading cells.
            d.Text(nRow, c, FormatIntOrEmpty(static_cast<int>(d.m_nUsageTotal), TRUE), kAlignRight);
        } else {
            PutAmount(d.Table(), nRow, c, d.Total(c));
        }
    }
}

int CollectionTable(const Layout& l, CReplaceDoc& doc, CString& strValue, CBuilding& building) {
    // Must come before any planning or drawing, since both read the owner slips. Its destructor
    // restores them on every way out of this function.
    FoldedRefunds folded(building);
    CDate today;
    today.SetToday();

    // The cached records are read as they stand: a list takes no edit lock and leaves no
    // copy in BACKUP. Type 4 brings each tenancy's late fee up to today on a copy, which is
    // dropped with the table.
    std::vector<std::unique_ptr<CCust>> copies;
    // The rooms are planned in full before anything is drawn, because the table needs its number
    // of rows when it is created.
    std::vector<RoomPlan> rooms;
    int nRows = 0;
    for (INT_PTR i = 0; i < building.m_arrRooms.GetSize(); ++i) {
        RoomPlan room;
        // Rooms and tenancies go together by index; a tenant list shorter than the room list
        // leaves the remaining rooms without a tenancy.
        const CCust* pCust =
            i < building.m_arrTenants.GetSize() ? building.m_arrTenants[i] : nullptr;
        if (pCust && l.bType4) {
            copies.emplace_back(new CCust);
            *copies.back() = *pCust;
            // Has to run before PlanRows, which copies the bill lines as they are at that moment.
            // The pointer stays good while copies grows, as the vector moves its unique_ptrs and
            // not the tenancies.
            copies.back()->ApplyArrearsFee(today);
            pCust = copies.back().get();
        }
        room.pCust = pCust;
        if (l.bType4) {
            const CRoom& index = *building.m_arrRooms[i];
            room.strRoom = index.m_strRoomNo;
            room.strName = index.m_strName;
        } else if (pCust) {
            room.strRoom = pCust->m_res.m_strRoomNo;
            room.strName = pCust->m_strName;
        }
        if (room.strName.IsEmpty())
            room.strName = "空室";
        if (pCust)
            room.rows = PlanRows(l, building, *pCust, today);
        // A room without rows still takes one line for its number and name.
        nRows += std::max<int>(1, static_cast<int>(room.rows.size()));
        rooms.push_back(std::move(room));
    }

    // Two caption rows and the totals row are added. Three rooms, one of them with two rows, give
    // 4 + 3 = 7 rows: captions in 0 and 1, rooms in 2 to 5 and totals in 6.
    Drawer d(l, doc, nRows + 3);
    DrawCaptions(l, d);
    int nRow = 2;
    for (const RoomPlan& room : rooms) {
        d.Text(nRow, 0, room.strRoom, kAlignCentre);
        if (!l.bType4)
            d.Table().SetFontSize(16);
        d.Text(nRow, 1, room.strName, kAlignLeft);
        d.Borders(nRow, 1, 1, 1, 1, 1);
        for (size_t r = 0; r < room.rows.size(); ++r) {
            // The first row shares the line with the room's name, so the step down comes before
            // the later ones. The step after the loop leaves the room's last line, which is also
            // the only one of a room without rows.
            if (r > 0)
                ++nRow;
            DrawRow(l, d, building, *room.pCust, room.rows[r], r == 0, nRow);
        }
        ++nRow;
    }
    DrawTotals(l, d, nRow);
    return EndOwnerTable(doc, strValue);
}

} // namespace

// strValue is emptied first, so an unknown name or a missing building gives an empty text and 0.
// The type digits in the names are full width and must match as such.
int GetCollectionTables(CReplaceDoc& doc, const CString& strName, CString& strValue,
                        CBuilding* pBuilding) {
    strValue.Empty();
    if (!pBuilding)
        return 0;
    if (strName == "明細表の支払のタイプ３")
        return CollectionTable(Type3(), doc, strValue, *pBuilding);
    if (strName == "明細表の支払のタイプ４")
        return CollectionTable(Type4(), doc, strValue, *pBuilding);
    return 0;
}
