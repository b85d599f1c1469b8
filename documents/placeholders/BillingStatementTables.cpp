// What each room of a building is billed: the lists of the report date (types 1 and 3) and
// the ledger of the coming month with its payments (type 4).
#include <memory>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/BillingCaptions.h"
#include "documents/placeholders/BillingMonthWalk.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Agency.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/Money.h"
#include "model/Obvention.h"
#include "model/TenancyWalk.h"

namespace {

// These numbers go unchanged to SetAlign and SetVAlign, so they are the table item's own codes and
// cannot be renumbered here.
enum { kLeft = 0, kRight = 1, kCentre = 3 };
enum : BYTE { kVTop = 1 };

// The table item works on a current cell: the setters that follow act on the cell chosen here
// until the next Select. Row and column are narrowed to short, so both must fit that range.
void Select(CTableItem& t, int nCol, int nRow) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
}

CString Money(LONGLONG nValue) {
    return CString(FormatMoney(nValue));
}

// A negative font number means none was chosen, and the table then keeps the default it already
// has.
void UseFont(CTableItem& t, int nFont) {
    if (nFont >= 0)
        t.m_nDefFont = static_cast<short>(nFont);
}

// Last step of a table: renders what was filled in, hands the text over through strValue and
// closes the book that the caller opened with SetNewBook. Nothing may be written to cells after
// it.
void Finish(CReplaceDoc& doc, CString& strValue) {
    doc.m_strTableText.Empty();
    doc.m_tableItem.Render(doc.m_strTableText, doc.m_nOutputKind);
    strValue = doc.m_strTableText;
    doc.m_tableItem.CloseXlsxBook();
}

// --- 請求のタイプ１ and ３ --------------------------------------------------------------

// The layout that tells the two lists apart.
struct ListLayout {
    // Captions fill columns 4 to 3 + nCaptions, which equals nLastColumn in both layouts: 4 + 12 -
    // 1 = 15 for the wide list, 4 + 11 - 1 = 14 for the narrow one. The row total goes in the
    // column after that, so these two numbers must change together.
    int nCaptions;   // caption columns from column 4
    int nLastColumn; // the last column remaining lines may take
    short nFontSize; // the table's default
    const UINT* pRight;
    bool bNarrow; // type 3: arrears and office fee apart, a bank mark, 200-twip rows
};

// "NO" fits its column on one line at the list's 10.5 points (309 twips broke it in two).
const UINT kWideRight[17] = {450,   1275,  4252,  6237,  7232,  8227,  9223,  10218, 11213,
                             12209, 13204, 14200, 15195, 16190, 17186, 18181, 19177};
// Right edges are measured from the table's left side, not as widths, so they must rise from
// column to column; changing one edge resizes the columns on both sides of it.
const UINT kNarrowRight[17] = {309,  900,   2340,  3780,  4693,  5607,  6521,  7435, 8349,
                               9263, 10176, 11090, 12004, 12918, 13832, 14746, 15560};
const ListLayout kWide = {12, 15, 21, kWideRight, false};
const ListLayout kNarrow = {11, 14, 16, kNarrowRight, true};

// Every cell of the lists is written through here: neither list draws side borders.
void ListCell(CTableItem& t, int nCol, int nRow, LPCSTR lpszText, BYTE nAlign, bool bTop = false) {
    // The vertical alignment is touched only when bTop is given; otherwise the cell keeps what the
    // table item had set for it.
    Select(t, nCol, nRow);
    t.SetText(lpszText);
    t.SetAlign(nAlign);
    if (bTop)
        t.SetVAlign(kVTop);
    t.SetLeftBorder(0);
    t.SetRightBorder(0);
}

void ListNumber(CTableItem& t, int nCol, int nRow, LONGLONG nValue) {
    Select(t, nCol, nRow);
    t.SetNumber(nValue);
    t.SetAlign(kRight);
    t.SetVAlign(kVTop);
    t.SetLeftBorder(0);
    t.SetRightBorder(0);
}

// The first character of the bank's name marks a direct-debit tenancy in the narrow list.
CString BankMark(const CCust& cust) {
    // The tests run from the general to the particular: no direct debit gives a blank, and an
    // incomplete account gives "ERR" before its bank name is looked at.
    if (!cust.m_res.m_bAutoDebit)
        return CString();
    if (cust.m_account.IsIncomplete())
        return "ERR";
    const CString& strBank = cust.m_account.m_strBankName;
    // Left counts bytes, and these four characters take two bytes apiece in the Japanese code
    // page, hence 8. This bank is marked by its third character instead of its first.
    if (strBank.Left(8) == "沖縄海邦")
        return "海";
    if (strBank.IsEmpty())
        return CString();
    // A double-byte first character needs both of its bytes; cutting at one would leave half a
    // character. The empty name has been dealt with above, so index 0 exists here.
    return strBank.Left(IsDBCSLeadByte(static_cast<BYTE>(strBank[0])) ? 2 : 1);
}

// Three labelled lines: the tenant's own number, the workplace's and a guarantor's. A non-zero
// m_nContactComaker picks the second guarantor, zero the first. A missing number still leaves its
// label, which is why the list does not call this for an empty slot.
CString Phones(const CCust& cust) {
    const CComaker& guarantor = cust.m_nContactComaker ? cust.m_comaker2 : cust.m_comaker1;
    return "(自)" + cust.m_strTel + "\r\n(勤)" + cust.m_corp.m_strTel + "\r\n(保)" +
           guarantor.m_strTel + "\r\n";
}

const char kOfficeFee[] = "事務手数料";

// The lists read the tenancy cache as it stands: a list of what is billed takes no lock and
// writes nothing, not even a copy into BACKUP.
int BillingList(CReplaceDoc& doc, CString& strValue, CBuilding& building, const ListLayout& lay) {
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    // Caption 0 is fixed, so monthly item i - 1 becomes caption i and items beyond the layout's
    // room are not given a caption. Unused captions stay empty, and the row loop below stops at
    // the first empty one.
    std::vector<CString> captions(static_cast<size_t>(lay.nCaptions));
    captions[0] = "滞納分";
    const CItemArray& items = building.m_res.m_arrMonthlyItems;
    for (int i = 1; i < lay.nCaptions && i - 1 < items.GetSize(); ++i)
        captions[static_cast<size_t>(i)] = items[i - 1]->m_strName;

    // Only the slots not read yet: a reading load, no lock and no copy into BACKUP; what was
    // read for the list goes back once it is made.
    CTenancyWalk reads(building, CTenancyWalk::readEmpty);
    reads.Load(0);
    const int nSlots = static_cast<int>(building.m_arrTenants.GetSize());
    t.Reset(doc.m_nOutputKind);
    t.SetDefaultFontSize(lay.nFontSize);
    UseFont(t, doc.m_nDefaultFont);
    // One heading row, one row per slot and one totals row.
    t.Create(17, nSlots + 2);
    t.SetCellGap(0);
    t.SetRowIndent(0);
    for (int c = 0; c < 17; ++c)
        t.SetColumnRight(c, lay.pRight[c]);
    if (lay.bNarrow)
        for (int r = 0; r < nSlots + 2; ++r) {
            Select(t, 0, r);
            t.SetRowHeight(-200);
        }

    ListCell(t, 0, 0, "NO", kCentre);
    ListCell(t, 1, 0, "ｺｰﾄﾞ", kCentre);
    ListCell(t, 2, 0, "入居者名", kLeft);
    ListCell(t, 3, 0, "電話番号", kLeft);
    for (int i = 0; i < lay.nCaptions; ++i)
        ListCell(t, 4 + i, 0, captions[static_cast<size_t>(i)], kRight);
    if (lay.bNarrow) {
        ListCell(t, 15, 0, "＊合計＊", kCentre, true);
        ListCell(t, 16, 0, "備考", kCentre, true);
    } else {
        ListCell(t, 16, 0, "＊合計＊", kLeft, true);
    }

    // Indexed by table column, not by caption, so entries 0 to 3 stay unused and the size has to
    // match the table's 17 columns.
    std::vector<LONGLONG> totals(17, 0);
    LONGLONG grand = 0;
    const int nTotalColumn = lay.nLastColumn + 1;
    for (int i = 0; i < nSlots; ++i) {
        const int nRow = i + 1;
        const CCust* pCached = building.m_arrTenants[i];
        // An empty slot still gets its row, numbered by position: a blank record stands in for it
        // so that the cells can be written without a null test each time. It must be declared
        // before the reference that may bind to it.
        const CCust empty;
        const CCust& cust = pCached ? *pCached : empty;
        ListCell(t, 0, nRow, cust.m_res.m_strRoomNo, kCentre);
        t.SetFontSize(18);
        ListCell(t, 1, nRow, cust.m_strMgmtNo, kCentre);
        ListCell(t, 2, nRow, cust.m_strName, kLeft);
        ListCell(t, 3, nRow, pCached ? Phones(cust) : CString(), kLeft);

        // The bill is built for the report date and belongs to this row; it is deleted at the end
        // of the pass, so the cells have to take their texts and figures from it before then.
        std::unique_ptr<CBillMonth> pBill(
            pCached ? cust.BuildBillForDocument(doc.m_script.m_dateReport) : nullptr);
        const INT_PTR nLines = pBill ? pBill->m_arrLines.GetSize() : 0;
        // One flag per bill line, set once the line has been put in a caption column. The loop
        // over the remaining lines uses it to avoid printing or adding the same line twice.
        std::vector<BYTE> shown(static_cast<size_t>(nLines), 0);
        LONGLONG rowTotal = 0, arrears = 0;
        int nCol = 4;
        // nCol advances with k even when the body continues early, so after the loop it is the
        // first column without a caption. With three monthly items the captions fill columns 4 to
        // 7, and the remaining lines start at column 8.
        for (int k = 0; k < lay.nCaptions && !captions[static_cast<size_t>(k)].IsEmpty();
             ++k, ++nCol) {
            int nValue = 0;
            const int nLine =
                pBill ? pBill->FindBillByNames(captions[static_cast<size_t>(k)], nValue) : -1;
            const bool bArrearsCell = lay.bNarrow && k == 0;
            // The office fee goes with the arrears in the narrow list, whether or not a
            // "滞納分" line came with it: it is money owed apart from this month's rent.
            CString strFee;
            if (bArrearsCell && pBill) {
                LONGLONG fee = 0;
                bool bFee = false;
                // Several fee lines may stand in one bill: they are summed into a single figure
                // and flagged, so that they do not come up again among the remaining lines.
                for (INT_PTR l = 0; l < nLines; ++l)
                    if (pBill->m_arrLines[l]->m_strName == kOfficeFee) {
                        fee += pBill->m_arrLines[l]->GetValue();
                        shown[static_cast<size_t>(l)] = 1;
                        bFee = true;
                    }
                if (bFee) {
                    strFee = Money(fee) + "\r\n" + kOfficeFee;
                    arrears += fee;
                    totals[static_cast<size_t>(nCol)] += fee;
                }
            }
            if (nLine < 0 && strFee.IsEmpty()) {
                ListCell(t, nCol, nRow, "", kRight);
                continue;
            }
            // In the narrow list the first caption's value goes to arrears and stays out of
            // rowTotal; in the wide list it counts in rowTotal like the others. The column total
            // takes it in both.
            if (nLine >= 0) {
                shown[static_cast<size_t>(nLine)] = 1;
                totals[static_cast<size_t>(nCol)] += nValue;
                if (bArrearsCell)
                    arrears += nValue;
                else
                    rowTotal += nValue;
            }
            if (lay.bNarrow) {
                // With a fee but no arrears line the text starts with a line break, which keeps
                // the fee on the second line, where it also stands when both are present.
                CString strText = nLine >= 0 ? Money(nValue) : CString();
                if (!strFee.IsEmpty())
                    strText += "\r\n" + strFee;
                ListCell(t, nCol, nRow, strText, kRight, true);
            } else {
                ListNumber(t, nCol, nRow, nValue);
            }
        }
        // Lines that matched no caption take the free columns in bill order, their name under the
        // amount. When the columns run out, a line is still added to rowTotal although it is not
        // shown, so a row's total can exceed the sum of its visible cells.
        for (INT_PTR l = 0; l < nLines; ++l) {
            if (shown[static_cast<size_t>(l)])
                continue;
            const CBill& line = *pBill->m_arrLines[l];
            const int nValue = line.GetValue();
            rowTotal += nValue;
            if (nCol > lay.nLastColumn)
                continue;
            ListCell(t, nCol, nRow, Money(nValue) + "\r\n" + line.m_strName, kRight, true);
            totals[static_cast<size_t>(nCol)] += nValue;
            ++nCol;
        }
        // The columns left over are written as blanks so that they too lose their side borders.
        for (; nCol <= lay.nLastColumn; ++nCol)
            ListCell(t, nCol, nRow, "", kRight);
        // With 50000 billed and 10000 of arrears and fee, the cell shows 50000 and beneath it
        // 60000 in brackets. The grand total takes the 50000, so in the narrow list it leaves out
        // what column 4 adds up.
        if (lay.bNarrow) {
            CString strTotal = Money(rowTotal);
            if (arrears != 0)
                strTotal += "\r\n(" + Money(rowTotal + arrears) + ")";
            ListCell(t, nTotalColumn, nRow, strTotal, kRight, true);
            ListCell(t, 16, nRow, BankMark(cust), kCentre, true);
        } else {
            ListNumber(t, nTotalColumn, nRow, rowTotal);
        }
        grand += rowTotal;
    }

    const int nLast = nSlots + 1;
    ListCell(t, 0, nLast, "", kCentre);
    ListCell(t, 1, nLast, "", kCentre);
    ListCell(t, 2, nLast, "＊　合計　＊", kCentre);
    ListCell(t, 3, nLast, "", kCentre);
    for (int c = 4; c <= lay.nLastColumn; ++c)
        ListNumber(t, c, nLast, totals[static_cast<size_t>(c)]);
    ListNumber(t, nTotalColumn, nLast, grand);
    Finish(doc, strValue);
    return 0;
}

// --- 請求のタイプ４ ----------------------------------------------------------------------

const int kLedgerColumns = 19;
const UINT kLedgerRight[kLedgerColumns] = {510,   1303,  3514,  4308,  5329,  6292,  7313,
                                           8277,  9240,  10204, 11225, 12302, 13209, 14173,
                                           15137, 16100, 16894, 18085, 19105};
// The slots of ClassifySubject on the two lines of columns 4 to 13.
const int kPairs[10][2] = {{0, 6},  {1, 7},   {2, 8},   {3, 9},   {4, 10},
                           {5, 11}, {12, 16}, {13, 17}, {14, 18}, {15, 19}};

// Selects and formats the cell but leaves its content to the caller, which relies on the selection
// still standing when this returns.
void LedgerCell(CTableItem& t, int nCol, int nRow, BYTE nAlign, bool bHeading) {
    Select(t, nCol, nRow);
    t.SetFontSize(18);
    t.SetAlign(nAlign);
    if (bHeading)
        t.SetBorders(0, 0, 1, 0);
    else
        t.SetBorders(1, 0, 1, 0);
}

void LedgerText(CTableItem& t, int nCol, int nRow, LPCSTR lpszText, BYTE nAlign,
                bool bHeading = false) {
    LedgerCell(t, nCol, nRow, nAlign, bHeading);
    t.SetText(lpszText);
}

// Sums are kept as LONGLONG by the callers but narrowed to int for the table item, so a figure
// shown here must fit an int.
void LedgerLine(CTableItem& t, int nCol, int nRow, LONGLONG nValue) {
    LedgerCell(t, nCol, nRow, kRight, false);
    t.SetNumberLine(static_cast<int>(nValue));
}

void LedgerTwo(CTableItem& t, int nCol, int nRow, LONGLONG a, LONGLONG b) {
    LedgerCell(t, nCol, nRow, kRight, false);
    t.SetTwoNumbers(static_cast<int>(a), static_cast<int>(b), 0);
}

// Values copied out of a tenancy during the walk, so that the table can be drawn after it without
// going back to the records. Slots 0 to 19 add up to the month's charges; slot 20 is the amount
// carried over and is kept out of that sum.
struct Type4Row {
    CString strCode, strRoom, strName, strPaidOn;
    int slots[21] = {};
    bool bPaid = false;
    LONGLONG paid = 0, billTotal = 0;
};

int ComingMonthLedger(CReplaceDoc& doc, CString& strValue, CBuilding& building) {
    if (GetAppEnv().m_dwOptions & 0x40000)
        MergeStatementRefunds(building);
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    // This ledger goes by the day it is made, not by the report date the lists use: made on 15
    // March it bills March, made on 16 March it bills April.
    CDate today;
    today.SetToday();
    const CDate month = ComingBillingMonth(today);

    std::vector<Type4Row> rows;
    CBillingWalk walk(building, today, month, doc.RunReaper());
    const int nSlots = static_cast<int>(building.m_arrTenants.GetSize());
    for (int i = 0; i < nSlots; ++i) {
        // Taking a tenancy may issue and save its missing bill, or stop at the busy prompt. Rooms
        // that give NULL get no row here, unlike the lists, where an empty slot keeps one.
        CCust* pCust = walk.Take(i);
        if (!pCust)
            continue;
        CBillMonth merged;
        // A month can hold more than one bill; they are put together first so that the
        // classification, the total and the payment below all work on the same lines.
        MergeBillsOfMonth(*pCust, month, merged);
        Type4Row row;
        ClassifySubject(doc, pCust, &merged, row.slots);
        row.strCode = pCust->m_strMgmtNo;
        // Keeps what follows the first dash: "12-034" becomes "034", and a code without a dash
        // stays whole.
        const int nDash = row.strCode.Find('-');
        if (nDash >= 0)
            row.strCode = row.strCode.Mid(nDash + 1);
        row.strRoom = pCust->m_res.m_strRoomNo;
        if (pCust->m_res.m_bAutoDebit)
            row.strRoom += "\r\n" + pCust->m_account.m_strBankName;
        // The name falls back from the tenant to the settlement record, and to the vacant-room
        // label when both are empty.
        CString strName = pCust->m_strName;
        if (strName.IsEmpty())
            strName = pCust->m_settlement.m_strName;
        if (strName.IsEmpty())
            strName = "** 空家空室 **";
        row.strName = strName + "\r\n" + pCust->m_corp.m_strName;
        row.billTotal = merged.GetTotal(0);
        // The returned payment is owned here. Without one, bPaid stays false and paid stays 0, so
        // the whole bill counts as open.
        std::unique_ptr<CObvention> pPayment(CollectBillPayment(pCust, &merged));
        if (pPayment) {
            row.bPaid = true;
            row.paid = pPayment->m_nAmount;
            // Month and day in two digits without a separator: 5 April gives "0405" on the first
            // of two lines.
            row.strPaidOn.Format("%02d%02d\r\n", pPayment->m_dateReceived.m_nMonth,
                                 pPayment->m_dateReceived.m_nDay);
        }
        rows.push_back(row);
    }
    // Has to come before the table is created: it saves the issued bills and tells the user about
    // the rooms left out, and the note made from that list decides whether the table needs one
    // more row.
    walk.Finish();
    const CString strNote = IncompleteTableNote(walk.LeftOut());

    t.Reset(doc.m_nOutputKind);
    UseFont(t, doc.m_nGothicFont);
    t.Create(kLedgerColumns, nSlots + 2 + (strNote.IsEmpty() ? 0 : 1));
    t.SetCellGap(20);
    t.SetRowIndent(-20);
    for (int c = 0; c < kLedgerColumns; ++c)
        t.SetColumnRight(c, kLedgerRight[c]);

    LedgerText(t, 0, 0, "ｺｰﾄﾞ\r\n", kLeft, true);
    LedgerText(t, 1, 0, "ﾙｰﾑNO\r\n銀行", kLeft, true);
    LedgerText(t, 2, 0, "入居者名\r\n勤務先名", kLeft, true);
    LedgerText(t, 3, 0, "繰越額", kCentre, true);
    for (int c = kFirstCaptionColumn; c <= kLastCaptionColumn; ++c)
        LedgerText(t, c, 0, BillingLedgerCaption(c), kCentre, true);
    const char* const kTail[] = {"当月請求\r\n", "当月合計\r\n", "入金日\r\n", "入金額\r\n",
                                 "請求額\r\n入区"};
    // The five tail captions belong to columns 14 to 18; adding a column means adding a caption,
    // or the index runs past the array.
    for (int c = 14; c < kLedgerColumns; ++c)
        LedgerText(t, c, 0, kTail[c - 14], kCentre, true);

    LONGLONG carried = 0, billed = 0, total = 0, paid = 0, open = 0;
    LONGLONG pairTotals[10][2] = {};
    int nRow = 0;
    for (const Type4Row& row : rows) {
        ++nRow;
        const int* s = row.slots;
        LedgerText(t, 0, nRow, row.strCode, kLeft);
        LedgerText(t, 1, nRow, row.strRoom, kLeft);
        LedgerText(t, 2, nRow, row.strName, kLeft);
        LedgerLine(t, 3, nRow, s[20]);
        carried += s[20];
        // Pair k goes to column 4 + k, first slot on the upper line: k = 6 puts slots 12 and 16 in
        // column 10. The pairs use slots 0 to 19 once each, so the ten columns together equal the
        // month's sum below.
        for (int k = 0; k < 10; ++k) {
            LedgerTwo(t, 4 + k, nRow, s[kPairs[k][0]], s[kPairs[k][1]]);
            pairTotals[k][0] += s[kPairs[k][0]];
            pairTotals[k][1] += s[kPairs[k][1]];
        }
        // Hides the billing date of the same name inside this loop. With 60000 for the month and
        // 10000 carried over, column 14 shows 60000 and column 15 shows 70000.
        LONGLONG month = 0;
        for (int k = 0; k < 20; ++k)
            month += s[k];
        LedgerLine(t, 14, nRow, month);
        LedgerLine(t, 15, nRow, month + s[20]);
        billed += month;
        total += month + s[20];
        LedgerText(t, 16, nRow, row.bPaid ? row.strPaidOn : CString("\r\n"), kCentre);
        LedgerLine(t, 17, nRow, row.paid);
        // What is open comes from the bill's own total, not from the slots summed above: 60000
        // billed and 50000 paid leaves 10000, and a payment above the bill gives a negative
        // figure.
        LedgerLine(t, 18, nRow, row.billTotal - row.paid);
        paid += row.paid;
        open += row.billTotal - row.paid;
    }

    // Follows the last row actually written, not the number of slots; with no rows at all it is
    // row 1, directly under the heading.
    const int nTotalRow = nRow + 1;
    LedgerText(t, 0, nTotalRow, "", kLeft);
    LedgerText(t, 1, nTotalRow, "", kLeft);
    LedgerText(t, 2, nTotalRow, "合計金額", kLeft);
    LedgerLine(t, 3, nTotalRow, carried);
    for (int k = 0; k < 10; ++k)
        LedgerTwo(t, 4 + k, nTotalRow, pairTotals[k][0], pairTotals[k][1]);
    LedgerLine(t, 14, nTotalRow, billed);
    LedgerLine(t, 15, nTotalRow, total);
    LedgerText(t, 16, nTotalRow, "\r\n", kCentre);
    LedgerLine(t, 17, nTotalRow, paid);
    LedgerLine(t, 18, nTotalRow, open);
    if (!strNote.IsEmpty()) {
        // The ledger says itself that it is not whole, wherever it is read.
        LedgerText(t, 0, nTotalRow + 1, strNote, kLeft);
        // Column 0 of the note row is still selected, so this takes away the borders LedgerText
        // has just given it.
        t.SetBorders(0, 0, 0, 0);
        for (int c = 0; c < kLedgerColumns - 1; ++c) {
            Select(t, c, nTotalRow + 1);
            t.SetMerged();
        }
    }
    Finish(doc, strValue);
    return 0;
}

} // namespace

// Picks the table by its exact placeholder name. The result travels through strValue, which is
// cleared first: without a building, or with a name not listed here, it stays empty. The return
// value is 0 on every path and tells the caller nothing about which table was made.
int GetBillingStatementTables(CReplaceDoc& doc, const CString& strName, CString& strValue,
                              CBuilding* pBuilding) {
    strValue.Empty();
    if (!pBuilding)
        return 0;
    if (strName == "明細表の請求のタイプ１")
        return BillingList(doc, strValue, *pBuilding, kWide);
    if (strName == "明細表の請求のタイプ３")
        return BillingList(doc, strValue, *pBuilding, kNarrow);
    if (strName == "明細表の請求のタイプ４")
        return ComingMonthLedger(doc, strValue, *pBuilding);
    return 0;
}
