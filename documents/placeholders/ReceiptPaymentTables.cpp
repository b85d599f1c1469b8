// "明細表の入金のタイプ３" and "明細表の入金のタイプ４", the receipts of the period over every
// building (a list by date with subtotals by method, and a ledger that breaks each receipt
// down into the subjects of the bills it paid), and "明細表の支払のタイプ１", the payment
// statement of the building in context.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "documents/placeholders/OwnerStatementSlips.h"
#include "documents/placeholders/StatementTables.h"
#include "documents/placeholders/StoreReceipts.h"
#include "documents/placeholders/TenantText.h"
#include "model/Building.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"

namespace {

// Packs a date into one number that sorts by calendar order: 5 March 2024 becomes 20240305. The
// time of day does not enter, so receipts of one day compare equal.
long DayKey(const CDate& date) {
    return date.GetYear() * 10000L + date.GetMonth() * 100L + date.GetDay();
}

// The receipt list by date.

const char* MethodWord(BYTE nMethod, bool bLedger) {
    // Both tables are indexed by the method code of the receipt and must keep the same order and
    // length. The ledger has its own words for codes 1, 3 and 4.
    static const char* const kList[] = {"自動", "持参", "振替", "代弁", "家主徴収", "振込"};
    static const char* const kLedger[] = {"自動", "現金", "振替", "保証", "家主", "振込"};
    // A code past the tables gives an empty word instead of a read beyond their end.
    if (nMethod > 5)
        return "";
    return bLedger ? kLedger[nMethod] : kList[nMethod];
}

// Collects the receipts first, sorts them by day, and only then begins the table, whose size
// depends on their number. One pass over the sorted rows fills the cells, the total and the
// subtotals by method.
int ReceiptsByDate(CReplaceDoc& doc, CString& strValue) {
    struct Row {
        long nDay;
        CDate date;
        CString strTenantNo, strRoom, strTenant;
        BYTE nMethod;
        int nAmount;
    };
    std::vector<Row> rows;
    ForEachReceiptInPeriod(doc, [&](CBuilding&, CCust& cust, const CObvention& r) {
        // Zero amounts and direct debits are dropped, but a negative amount stays and lowers the
        // sums. The ledger below filters differently.
        if (r.m_nAmount == 0 || NameContains(r.m_strMemo, "口座引落"))
            return;
        rows.push_back({DayKey(r.m_dateReceived), r.m_dateReceived, cust.m_strMgmtNo,
                        cust.m_res.m_strBuildingName + cust.m_res.m_strRoomNo, cust.m_strName,
                        r.m_nMethod, r.m_nAmount});
    });
    // Receipts of one day keep the order the walk found them in.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.nDay < b.nDay; });

    const int n = static_cast<int>(rows.size());
    // Seven rows are reserved: the heading and the six entries of kSummary. Adding an entry there
    // means raising this number and the row count of the table with it.
    const int nShown = ShownListRows(n, 7);
    const int nMore = n - nShown;
    const int nBody = nShown + (nMore > 0 ? 1 : 0);
    CTableItem& t =
        BeginOwnerTable(doc, {5, nBody + 7, 99, -99, {1119, 4111, 6636, 8080, 10773}, 21});
    static const char* const kHeads[] = {"入居者№", "アパート部屋№", "入居者名", "入金額",
                                         "入金区分"};
    for (int c = 0; c < 5; ++c)
        PutText(t, 0, c, kHeads[c], kAlignCentre);
    LONGLONG nTotal = 0, nMoreAmount = 0;
    std::array<LONGLONG, 6> byMethod{};
    for (int i = 0; i < n; ++i) {
        const Row& row = rows[static_cast<size_t>(i)];
        const int nRow = i + 1;
        nTotal += row.nAmount;
        // The check keeps the index inside the array. Method 0 and codes above 5 have no summary
        // row of their own and count in the total only, so the subtotals can add up to less than
        // the total.
        if (row.nMethod >= 1 && row.nMethod <= 5)
            byMethod[row.nMethod] += row.nAmount;
        // The amount has already gone into the total and its method by now; a receipt that is not
        // shown only adds to the row for the rest.
        if (i >= nShown) {
            nMoreAmount += row.nAmount;
            continue;
        }
        PutText(t, nRow, 0, row.strTenantNo, kAlignCentre);
        PutText(t, nRow, 1, row.strRoom, kAlignLeft);
        PutText(t, nRow, 2, row.strTenant, kAlignCentre);
        PutAmount(t, nRow, 3, row.nAmount);
        // Two digits of the year, also for a receipt entered before 2000.
        CString strMethod;
        // A receipt of 5 March 2024 with method 1 reads "持参(24/03/05)".
        strMethod.Format("%s(%02d/%02d/%02d)", MethodWord(row.nMethod, false),
                         row.date.GetYear() % 100, row.date.GetMonth(), row.date.GetDay());
        PutText(t, nRow, 4, strMethod, kAlignLeft);
    }
    // The order here is the order of the rows on the page, which is not that of the method codes.
    // The negative code selects nTotal in the loop below and must never be used as an index.
    static const struct {
        const char* pszCaption;
        int nMethod; // -1 every method
    } kSummary[] = {{"振替", 2}, {"持参", 1},     {"振込", 5},
                    {"代弁", 3}, {"家主徴収", 4}, {"＊＊ 合計 ＊＊", -1}};
    if (nMore > 0) {
        const int nMoreRow = nBody;
        PutText(t, nMoreRow, 0, "", kAlignLeft);
        PutText(t, nMoreRow, 1, MoreRowsCaption(nMore), kAlignCentre);
        PutText(t, nMoreRow, 2, "", kAlignRight);
        PutAmount(t, nMoreRow, 3, nMoreAmount);
        PutText(t, nMoreRow, 4, "", kAlignLeft);
    }
    // The summaries start right below the body, whether or not its last row is the one for the
    // rest.
    int nRow = nBody + 1;
    for (const auto& s : kSummary) {
        PutText(t, nRow, 0, "", kAlignLeft);
        PutText(t, nRow, 1, s.pszCaption, kAlignCentre);
        PutText(t, nRow, 2, "", kAlignRight);
        PutAmount(t, nRow, 3, s.nMethod < 0 ? nTotal : byMethod[static_cast<size_t>(s.nMethod)]);
        PutText(t, nRow, 4, "", kAlignLeft);
        ++nRow;
    }
    return EndOwnerTable(doc, strValue);
}

// The receipt ledger.

// The bills of one tenancy by number, so that a receipt naming many bills finds each at once.
class CBillsByNumber {
public:
    // Null entries are skipped, and bills sharing a number are kept together in list order. The
    // map holds plain pointers into the tenancy, so it must not outlive cust or a change of its
    // bills.
    explicit CBillsByNumber(CCust& cust) {
        for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i)
            if (CBillMonth* pBill = cust.m_arrBills[i])
                m_map[std::string(pBill->m_strNumber)].push_back(pBill);
    }
    // Gives null for an unknown number. The result points into the map and is valid as long as
    // this object lives.
    const std::vector<CBillMonth*>* Find(const CString& strNumber) const {
        auto it = m_map.find(std::string(strNumber));
        return it == m_map.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<std::string, std::vector<CBillMonth*>> m_map;
};

const int kLedgerSlots = 20; // slot 20 (deposits and arrears) is neither shown nor counted
// Columns 3 to 12: the slots on the first and the second line.
const int kSlotPairs[10][2] = {{0, 6},  {1, 7},   {2, 8},   {3, 9},   {4, 10},
                               {5, 11}, {12, 16}, {13, 17}, {14, 18}, {15, 19}};

// One ledger row with its texts already broken into two lines by "\r\n". bTied tells whether the
// receipt names bills: if not, the slots stay 0 and their columns are printed blank. nSum and
// nDeposit share column 13.
struct LedgerRow {
    CString strCode, strDate, strNames, strMethod;
    bool bTied = false;
    bool bWaterToOwner = false;
    std::array<LONGLONG, kLedgerSlots> slots{};
    LONGLONG nSum = 0;
    LONGLONG nDeposit = 0;
};

// Finds the bills named by the receipt and lets ClassifySubject spread them over the slots, then
// reads the month and the water flag back from doc. Those fields of doc are therefore overwritten
// with each receipt that names bills.
LedgerRow MakeLedgerRow(CReplaceDoc& doc, CBuilding& building, CCust& cust, const CObvention& r,
                        const CBillsByNumber& bills) {
    LedgerRow row;
    row.strCode = cust.m_strMgmtNo + "\r\n" + cust.m_res.m_strRoomNo;
    row.strNames = cust.m_strName + "\r\n" + building.m_res.m_strBuildingName;
    row.strMethod = CString(MethodWord(r.m_nMethod, true)) + "\r\n" + r.m_strExtra;
    row.nDeposit = r.m_nToDeposit;
    CString strDay;
    strDay.Format("%02d/%02d", r.m_dateReceived.GetMonth(), r.m_dateReceived.GetDay());
    // Without bill numbers there is nothing to break down: the whole amount becomes the sum and
    // the second date line reads "預り金". bTied remains false.
    if (r.m_strBillNumbers.IsEmpty()) {
        row.strDate = strDay + "\r\n預り金";
        row.nSum = r.m_nAmount;
        return row;
    }
    row.bTied = true;
    // One element more than the ledger keeps, since the classification also uses slot 20. The copy
    // at the end stops before it.
    int slots[21] = {};
    // These must be cleared for each receipt, or one whose bills leave them untouched would show
    // the month or the water flag of the receipt before.
    doc.m_nClassifiedYear = 0;
    doc.m_nClassifiedMonth = 0;
    doc.m_bWaterToOwner = 0;
    CString strRest = r.m_strBillNumbers;
    // Splits the list at its commas: "12,15" looks up "12", leaves "15", and ends after that
    // because no comma remains. The parts are not trimmed, so a number must match exactly. One
    // that is not found adds nothing to the slots.
    for (;;) {
        const int nComma = strRest.Find(',');
        const CString strNumber = nComma < 0 ? strRest : strRest.Left(nComma);
        if (const std::vector<CBillMonth*>* pBills = bills.Find(strNumber))
            for (CBillMonth* pBill : *pBills)
                ClassifySubject(doc, &cust, pBill, slots);
        if (nComma < 0)
            break;
        strRest = strRest.Mid(nComma + 1);
    }
    // Stands when the year is still 0 after the loop, that is, when no classified bill set a
    // month.
    CString strMonth = "[契約金]";
    if (doc.m_nClassifiedYear != 0)
        strMonth.Format("[%02d/%02d]", doc.m_nClassifiedYear, doc.m_nClassifiedMonth);
    row.strDate = strDay + "\r\n" + strMonth;
    row.bWaterToOwner = doc.m_bWaterToOwner != 0;
    // The sum of a tied receipt is built from its slots and not from m_nAmount, so columns 3 to 12
    // of the row add up to column 13.
    for (int k = 0; k < kLedgerSlots; ++k) {
        row.slots[static_cast<size_t>(k)] = slots[k];
        row.nSum += slots[k];
    }
    return row;
}

// Turns the receipts into finished rows, folds those that do not fit into one, and prints rows and
// totals in a single loop. The rows keep the order of the walk, as there is no sort here.
int ReceiptLedger(CReplaceDoc& doc, CString& strValue) {
    std::vector<LedgerRow> rows;
    ForEachStoredTenancy(StatementStore(doc), [&](CBuilding& building, CCust& cust) {
        // The index of bills is built at the first receipt that qualifies and shared by the others
        // of the tenancy, so tenancies without receipts in the period cost no indexing.
        std::unique_ptr<CBillsByNumber> pBills;
        for (INT_PTR i = 0; i < cust.m_arrReceipts.GetSize(); ++i) {
            const CObvention* pReceipt = cust.m_arrReceipts[i];
            // Unlike the list by date, the ledger leaves out negative amounts as well as zero and
            // keeps direct debits.
            if (!pReceipt || pReceipt->m_nAmount <= 0 || !InPeriod(doc, pReceipt->m_dateReceived))
                continue;
            if (!pBills)
                pBills.reset(new CBillsByNumber(cust));
            rows.push_back(MakeLedgerRow(doc, building, cust, *pReceipt, *pBills));
        }
    });

    // Past the table's rows the rest of the receipts add up into one row "他n件".
    const int nShown = ShownListRows(static_cast<int>(rows.size()), 2);
    // The 2 passed above covers the heading and the total row.
    const int nMore = static_cast<int>(rows.size()) - nShown;
    if (nMore > 0) {
        LedgerRow more;
        // The row for the rest must count as tied, or its columns 3 to 12 would be printed blank
        // although it carries the added slots. Untied receipts folded into it contribute to nSum
        // and nDeposit only.
        more.bTied = true;
        more.strDate = "\r\n";
        more.strNames = MoreRowsCaption(nMore) + "\r\n";
        more.strCode = more.strMethod = "\r\n";
        for (size_t i = static_cast<size_t>(nShown); i < rows.size(); ++i) {
            for (int k = 0; k < kLedgerSlots; ++k)
                more.slots[static_cast<size_t>(k)] += rows[i].slots[static_cast<size_t>(k)];
            more.nSum += rows[i].nSum;
            more.nDeposit += rows[i].nDeposit;
        }
        // Cutting the list has to wait until the rest has been added up. The new row then goes
        // through the loop below like any other, which is how the totals still cover the receipts
        // not shown.
        rows.resize(static_cast<size_t>(nShown));
        rows.push_back(more);
    }
    // Counted again, because the row for the rest may have replaced several. The table adds the
    // heading and the total row to it.
    const int n = static_cast<int>(rows.size());
    CTableItem& t = BeginOwnerTable(doc, {15,
                                          n + 2,
                                          20,
                                          -20,
                                          {1020, 2006, 4592, 5839, 7257, 8390, 9524, 10715, 11849,
                                           12983, 14117, 15250, 16384, 17801, 19049},
                                          21});
    static const char* const kHeads[15] = {
        "ｺｰﾄﾞ\r\nﾙｰﾑNo",      "入金日\r\n処理月",     "入居者名\r\nビル名称", "家 賃\r\n地代",
        "共益費\r\nその他１", "駐車料\r\nその他２",   "水道料\r\n保険料",     "衛生費\r\n自振料",
        "消費税\r\n延滞料",   "敷　金\r\n家賃",       "保証金\r\n共益費",     "\r\n駐車料",
        "衛生費\r\nその他３", "合計金額\r\n預かり金", "入金方法\r\n担当"};
    for (int c = 0; c < 15; ++c)
        PutText(t, 0, c, kHeads[c], kAlignCentre);
    std::array<LONGLONG, kLedgerSlots> totals{};
    LONGLONG nSumTotal = 0, nDepositTotal = 0;
    for (int i = 0; i < n; ++i) {
        const LedgerRow& row = rows[static_cast<size_t>(i)];
        const int nRow = i + 1;
        PutText(t, nRow, 0, row.strCode, kAlignRight);
        PutText(t, nRow, 1, row.strDate, kAlignCentre);
        PutText(t, nRow, 2, row.strNames, kAlignLeft);
        for (int c = 3; c <= 12; ++c) {
            // Two empty lines keep the height of the row and tell an untied receipt apart from one
            // whose subjects are zero.
            if (!row.bTied) {
                PutText(t, nRow, c, "\r\n", kAlignRight);
                continue;
            }
            // Column 3 takes pair 0, slots 0 and 6; column 9 takes pair 6, slots 12 and 16. The
            // headings in kHeads follow the same pairs and must change with them.
            const int* pair = kSlotPairs[c - 3];
            SelectCell(t, nRow, c);
            // The water flag matters only in column 6, which holds slot 3 on its first line; the
            // other columns pass false.
            t.SetTwoNumbers(row.slots[static_cast<size_t>(pair[0])],
                            row.slots[static_cast<size_t>(pair[1])], c == 6 && row.bWaterToOwner);
            t.SetAlign(kAlignRight);
        }
        SelectCell(t, nRow, 13);
        t.SetTwoNumbers(row.nSum, row.nDeposit, 0);
        t.SetAlign(kAlignRight);
        PutText(t, nRow, 14, row.strMethod, kAlignCentre);
        // An untied receipt adds zeros here but its full amount to nSumTotal. With one tied
        // receipt of 80000 and one untied of 5000, the total columns add up to 80000 while the
        // grand total reads 85000.
        for (int k = 0; k < kLedgerSlots; ++k)
            totals[static_cast<size_t>(k)] += row.slots[static_cast<size_t>(k)];
        nSumTotal += row.nSum;
        nDepositTotal += row.nDeposit;
    }
    const int nLast = n + 1;
    PutText(t, nLast, 0, "\r\n", kAlignCentre);
    PutText(t, nLast, 1, "\r\n", kAlignCentre);
    PutText(t, nLast, 2, "合　　計\r\n", kAlignCentre);
    for (int c = 3; c <= 12; ++c) {
        const int* pair = kSlotPairs[c - 3];
        SelectCell(t, nLast, c);
        t.SetTwoNumbers(totals[static_cast<size_t>(pair[0])], totals[static_cast<size_t>(pair[1])],
                        0);
        t.SetAlign(kAlignRight);
    }
    SelectCell(t, nLast, 13);
    t.SetTwoNumbers(nSumTotal, nDepositTotal, 0);
    t.SetAlign(kAlignRight);
    PutText(t, nLast, 14, "\r\n", kAlignCentre);
    return EndOwnerTable(doc, strValue);
}

// The payment statement of one building.

const int kItemCols = 8;
// Columns 0 and 1 hold the room and the name, 2 to 9 the eight items, and 10 the note. Item k is
// thus always written to column 2 + k.
const int kNoteCol = 10;

// nSum serves twice: in ItemColumns it ranks the columns, and after being cleared it gathers what
// the body puts into each.
struct ItemColumn {
    CString strName;
    LONGLONG nSum = 0;
};

// The eight item columns: the names of the open owner slips' lines, the largest sums first,
// the negative ones moved to the right end, and "その他" just left of them.
std::vector<ItemColumn> ItemColumns(const CBuilding& building, int& nOtherCol) {
    // Only the first eight different names found are collected. Later names get no column, and
    // their amounts reach the page through the remainder of their slip.
    std::vector<ItemColumn> cols;
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrOwnerSlips[i];
        if (!IsOpenSlip(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill& line = *pSlip->m_arrLines[k];
            // Move-out lines do not claim a column here. In the body such a line still goes into a
            // column if another line gave it that name, and otherwise into the remainder.
            if (line.m_nKind == CBill::kindMoveOut)
                continue;
            auto it = std::find_if(cols.begin(), cols.end(), [&](const ItemColumn& c) {
                return c.strName == line.m_strName;
            });
            if (it != cols.end())
                it->nSum += line.GetValue();
            else if (cols.size() < kItemCols)
                cols.push_back({line.m_strName, line.GetValue()});
        }
    }
    // The statement's own exchange order, so that equal sums stand as they always did.
    for (size_t i = 0; i < cols.size(); ++i)
        for (size_t j = i + 1; j < cols.size(); ++j)
            if (std::llabs(cols[j].nSum) > std::llabs(cols[i].nSum))
                std::swap(cols[i], cols[j]);
    // Fills up to eight with unnamed columns of sum 0. They are not negative, so they stand
    // between the positive columns and the negative ones.
    cols.resize(kItemCols);
    std::vector<ItemColumn> left, right;
    // With sums 90, -50, 30, -10 and four unnamed columns, the left part becomes 90, 30, 0, 0, 0,
    // 0 and the right part -10, -50. nOtherCol is then 7 - 2 = 5, the last column of the left
    // part.
    for (const ItemColumn& c : cols) {
        if (c.nSum < 0)
            right.insert(right.begin(), c); // the first moved stands rightmost
        else
            left.push_back(c);
    }
    left.insert(left.end(), right.begin(), right.end());
    // With every column negative the first keeps the remainders.
    nOtherCol = std::max(0, kItemCols - 1 - static_cast<int>(right.size()));
    // This replaces the name the column had. With eight positive names the smallest loses its own
    // column, its lines no longer match in the body, and their amounts fall into the remainder,
    // which is put in this same column.
    left[static_cast<size_t>(nOtherCol)].strName = "その他";
    for (ItemColumn& c : left)
        c.nSum = 0; // the body adds up its own cells
    return left;
}

// Counts the rows first and fills them afterwards, so both passes must agree on how many rows a
// room or a deduction takes. The order down the page is heading, rooms, padding, deductions,
// total.
int BuildingPaymentStatement(CReplaceDoc& doc, CString& strValue, const CBuilding& building) {
    int nOtherCol = 0;
    std::vector<ItemColumn> cols = ItemColumns(building, nOtherCol);

    // The open slips of each tenancy record, in list order.
    std::unordered_map<int, std::vector<const CBillMonth*>> slipsOf;
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrOwnerSlips[i];
        if (IsOpenSlip(pSlip))
            slipsOf[pSlip->m_nCustNo].push_back(pSlip);
    }
    std::vector<const CBillMonth*> deductions;
    int nDeductionRows = 0;
    for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i) {
        const CBillMonth* pSlip = building.m_arrSettlements[i];
        if (!IsOpenSlip(pSlip))
            continue;
        deductions.push_back(pSlip);
        // A settlement without lines still takes one row, matching the step after the inner loop
        // of the deductions.
        nDeductionRows += std::max<int>(1, static_cast<int>(pSlip->m_arrLines.GetSize()));
    }
    static const std::vector<const CBillMonth*> kNone;
    const INT_PTR nRooms = building.m_arrRooms.GetSize();
    int nRoomRows = 0;
    for (INT_PTR r = 0; r < nRooms; ++r) {
        // A room without open slips takes one row, and a room with several takes one for each
        // slip.
        auto it = slipsOf.find(static_cast<int>(building.m_arrRooms[r]->m_nCustId));
        nRoomRows +=
            it == slipsOf.end() ? 1 : std::max<int>(1, static_cast<int>(it->second.size()));
    }
    // A short statement is padded to a page of twenty rows; a long one grows with its rows.
    const int nRoomPart = std::max(nRoomRows, 20 - nDeductionRows);
    // With 12 room rows and 3 deduction rows the room part grows to 17, and the table has 1 + 17 +
    // 3 + 1 = 22 rows: rooms and padding in 1 to 17, deductions in 18 to 20, the total in 21.
    const int nRows = 1 + nRoomPart + nDeductionRows + 1;

    CTableItem& t = BeginOwnerTable(
        doc, {11,
              nRows,
              99,
              -99,
              {709, 2552, 3880, 5209, 6538, 7867, 9196, 10525, 11854, 13183, 15735}});
    PutText(t, 0, 0, "部屋№", kAlignCentre);
    PutText(t, 0, 1, "入居者名", kAlignCentre);
    for (int k = 0; k < kItemCols; ++k)
        PutText(t, 0, 2 + k, cols[static_cast<size_t>(k)].strName, kAlignCentre);
    PutText(t, 0, kNoteCol, "備　考", kAlignCentre);

    // Keeps the cells of the row and the sum of the column in step, so that the total row agrees
    // with what stands above it.
    auto addAmount = [&](int nCol, LONGLONG nAmount, LONGLONG* pCells) {
        pCells[nCol] += nAmount;
        cols[static_cast<size_t>(nCol)].nSum += nAmount;
    };
    int nRow = 1;
    for (INT_PTR r = 0; r < nRooms; ++r) {
        const CRoom& room = *building.m_arrRooms[r];
        PutText(t, nRow, 0, room.m_strRoomNo, kAlignRight);
        PutText(t, nRow, 1, room.m_strName, kAlignLeft);
        auto it = slipsOf.find(static_cast<int>(room.m_nCustId));
        // kNone is static so that the reference can bind to it directly. A room without slips then
        // skips the loop and shows just its number and name.
        const std::vector<const CBillMonth*>& slips = it == slipsOf.end() ? kNone : it->second;
        for (size_t s = 0; s < slips.size(); ++s) {
            const CBillMonth& slip = *slips[s];
            LONGLONG cells[kItemCols] = {};
            bool bSet[kItemCols] = {};
            // Starts at the total of the slip and loses each amount that finds a column; what is
            // left goes to "その他". A slip of 100000 with 80000 in matching columns puts 20000
            // there, so the row always adds up to the slip's total.
            LONGLONG nRest = slip.m_nTotal;
            for (INT_PTR k = 0; k < slip.m_arrLines.GetSize(); ++k) {
                const CBill& line = *slip.m_arrLines[k];
                for (int c = 0; c < kItemCols; ++c) {
                    if (cols[static_cast<size_t>(c)].strName == line.m_strName) {
                        addAmount(c, line.GetValue(), cells);
                        bSet[c] = true;
                        nRest -= line.GetValue();
                        // A line goes into the first column with its name only, or it would be
                        // subtracted twice.
                        break;
                    }
                }
            }
            if (nRest != 0) {
                addAmount(nOtherCol, nRest, cells);
                bSet[nOtherCol] = true;
            }
            // bSet and not the amount decides what is written: lines that cancel out to 0 still
            // fill their cell, while a column without lines is left alone.
            for (int c = 0; c < kItemCols; ++c)
                if (bSet[c])
                    PutAmount(t, nRow, 2 + c, cells[c]);
            PutText(t, nRow, kNoteCol, slip.m_strTitle, kAlignLeft);
            // Moves down between the slips only. The step after the loop leaves the last one, so a
            // room without slips also advances by exactly one row.
            if (s + 1 < slips.size())
                ++nRow;
        }
        ++nRow;
    }
    // Fills the room part up to its counted size, so that the deductions start at row nRoomPart +
    // 1. When the rooms already fill it, the loop does not run.
    for (; nRow <= nRoomPart; ++nRow) {
        PutText(t, nRow, 0, "", kAlignCentre);
        PutText(t, nRow, 1, "", kAlignCentre);
        for (int c = 0; c < kItemCols; ++c)
            PutText(t, nRow, 2 + c, "", kAlignRight);
        PutText(t, nRow, kNoteCol, "", kAlignCentre);
    }
    for (const CBillMonth* pSlip : deductions) {
        PutText(t, nRow, 1, "差引", kAlignCentre);
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill& line = *pSlip->m_arrLines[k];
            // Each line of a settlement is shown with its sign turned, in the "その他" column, and
            // taken off that column's sum. This is how the deductions reach the amount to pay.
            PutAmount(t, nRow, 2 + nOtherCol, -static_cast<LONGLONG>(line.GetValue()));
            cols[static_cast<size_t>(nOtherCol)].nSum -= line.GetValue();
            PutText(t, nRow, kNoteCol, line.m_strName, kAlignLeft);
            if (k + 1 < pSlip->m_arrLines.GetSize())
                ++nRow;
        }
        ++nRow;
    }
    // nRow has reached the last row, nRows - 1, provided that the loops above used as many rows as
    // were counted.
    PutText(t, nRow, 1, "合　　計", kAlignCentre);
    LONGLONG nPay = 0;
    for (int c = 0; c < kItemCols; ++c) {
        const ItemColumn& col = cols[static_cast<size_t>(c)];
        // The column sums already contain the deductions, so their sum is the net payment: 100000
        // from the slips less a deduction of 15000 gives 85000.
        nPay += col.nSum;
        if (!col.strName.IsEmpty())
            PutAmount(t, nRow, 2 + c, col.nSum);
    }
    PutText(t, nRow, kNoteCol, "お支払金額 " + CString(FormatMoney(nPay)), kAlignCentre);
    // The size is set in a pass of its own at the end, over the whole grid, and so reaches the
    // cells that were not written above.
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < 11; ++c) {
            SelectCell(t, r, c);
            t.SetFontSize(20);
        }
    return EndOwnerTable(doc, strValue);
}

} // namespace

// The payment statement needs a building and gives 0 without one. It requires no period, because
// it picks its slips by IsOpenSlip and not by date. The two receipt lists ignore pBuilding and
// require the period before they start.
int GetReceiptPaymentTables(CReplaceDoc& doc, const CString& strName, CString& strValue,
                            CBuilding* pBuilding) {
    strValue.Empty();
    if (strName == "明細表の支払のタイプ１")
        return pBuilding ? BuildingPaymentStatement(doc, strValue, *pBuilding) : 0;
    if (strName == "明細表の入金のタイプ３") {
        RequirePeriod(doc);
        CWaitCursor wait;
        return ReceiptsByDate(doc, strValue);
    }
    if (strName == "明細表の入金のタイプ４") {
        RequirePeriod(doc);
        CWaitCursor wait;
        return ReceiptLedger(doc, strValue);
    }
    return 0;
}
