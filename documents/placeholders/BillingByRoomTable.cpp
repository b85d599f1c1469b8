// "明細表の請求のタイプ２": the bill of the report month of every room with the tenant's
// telephones, by subject, in pages of ten rooms and a total row at the end.
#include <algorithm>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/OwnerStatementFrame.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/Money.h"

namespace {

// Columns 0 to 3 identify the room, 4 to 10 hold the seven subjects, 11 to 13 take left-over
// lines, 14 and 15 show the billed sum and the row total, and 16 stays blank.
const int kColumns = 17;
const int kRoomsPerPage = 10;
const int kFirstSlot = 4;
const int kFirstSpare = 11, kLastSpare = 13;
const int kBilledCol = 14, kRowTotalCol = 15;
const BYTE kTop = 1;

// One entry per subject column, in column order. One more entry would run into spare column 11 and
// would need another caption in StartPage as well.
const char* const kSlotNames[] = {
    "滞納分",
    "家賃|賃貸料|賃料|賃借料|日割家賃|日割賃貸料|日割賃料|日割賃借料|日割り家賃",
    "共益費|日割共益費|日割り共益費",
    "駐車場|駐車代|駐車場代|駐車料|駐車料金|駐車場料金|日割駐車場|日割駐車代|日割駐車場代|"
    "日割駐車料|日割駐車料金|日割駐車場料金|日割り駐車料",
    "水道代|日割水道代|水道料|日割水道料|水道料金|日割水道料金|日割り水道料",
    "区費班費|日割区費班費",
    "振替手数料|自振|自振り|自振手数料",
};
const int kSlots = static_cast<int>(sizeof kSlotNames / sizeof kSlotNames[0]);

struct Totals {
    // Indexed by table column. The row totals go into grand instead, so entry 15 stays 0.
    LONGLONG columns[kColumns] = {};
    LONGLONG grand = 0;
};

void Put(CTableItem& t, int nRow, int nCol, LPCSTR lpszText, BYTE nAlign, BYTE nVAlign = 0) {
    // PutText leaves its cell selected, and the alignment and border calls act on that cell, so
    // they must come after it.
    PutText(t, nRow, nCol, lpszText, nAlign);
    t.SetVAlign(nVAlign);
    t.SetLeftBorder(0);
    t.SetRightBorder(0);
}

void PutMoney(CTableItem& t, int nRow, int nCol, LONGLONG nAmount, BYTE nVAlign = 0) {
    PutAmount(t, nRow, nCol, nAmount);
    t.SetVAlign(nVAlign);
    t.SetLeftBorder(0);
    t.SetRightBorder(0);
}

// nRows includes the caption row. Each page is a table of its own, so the layout is set up and the
// captions are printed again every time.
void StartPage(CReplaceDoc& doc, int nRows) {
    static const UINT kEdges[kColumns] = {825,   1434,  4111,  6096,  7091,  8086,
                                          9082,  10077, 11072, 12068, 13063, 14059,
                                          15054, 16049, 17045, 18040, 19036};
    CTableItem& t = doc.m_tableItem;
    t.SetDefaultFontSize(21);
    t.Reset(doc.m_nOutputKind);
    t.Create(kColumns, nRows);
    t.SetCellGap(0);
    t.SetRowIndent(0);
    for (int c = 0; c < kColumns; ++c)
        t.SetColumnRight(c, kEdges[c]);
    t.SetFont(static_cast<short>(doc.m_nDefaultFont));

    Put(t, 0, 0, "ｺｰﾄﾞ", kAlignCentre);
    Put(t, 0, 1, "NO", kAlignCentre);
    Put(t, 0, 2, "入居者名", kAlignLeft);
    Put(t, 0, 3, "電話番号", kAlignLeft);
    static const char* const kCaptions[] = {"滞納分", "家賃",     "共益費",    "駐車料",
                                            "水道料", "区費班費", "振替手数料"};
    for (int k = 0; k < kSlots; ++k)
        Put(t, 0, kFirstSlot + k, kCaptions[k], kAlignRight);
    t.SetCharScale(80);
    for (int c = kFirstSpare; c <= kLastSpare; ++c)
        Put(t, 0, c, "", kAlignRight);
    Put(t, 0, kBilledCol, "当月請求", kAlignRight);
    Put(t, 0, kRowTotalCol, "＊合計＊", kAlignRight, kTop);
    Put(t, 0, 16, "", kAlignRight);
}

CString SpareText(LONGLONG nAmount, const CString& strName) {
    return CString(FormatMoney(nAmount)) + "\r\n" + strName;
}

void PutRoom(CTableItem& t, int nRow, const CCust& cust, const CDate& month, Totals& totals) {
    Put(t, nRow, 0, cust.m_strMgmtNo, kAlignCentre);
    t.SetFontSize(18);
    Put(t, nRow, 1, cust.m_res.m_strRoomNo, kAlignCentre);
    Put(t, nRow, 2, cust.m_strName, kAlignLeft);
    // A value of 0 picks the first guarantor, any other value the second.
    const CComaker& guarantor = cust.m_nContactComaker == 0 ? cust.m_comaker1 : cust.m_comaker2;
    Put(t, nRow, 3,
        "(自)" + cust.m_strTel + "\r\n(勤)" + cust.m_corp.m_strTel + "\r\n(保)" +
            guarantor.m_strTel,
        kAlignLeft);

    // A bill of the month that was not issued yet is made here only to be shown.
    CBillMonth* pBill = cust.BuildBillForDocument(month);
    // One flag per bill line; without a bill there are none, so the left-over pass below finds
    // nothing to do.
    std::vector<bool> used(pBill ? static_cast<size_t>(pBill->m_arrLines.GetSize()) : 0, false);
    LONGLONG nRowTotal = 0;
    for (int k = 0; k < kSlots; ++k) {
        int nValue = 0;
        const int nLine = pBill ? pBill->FindBillByNames(kSlotNames[k], nValue) : -1;
        if (nLine < 0) {
            // The two line breaks make the cell three lines high, like the telephone cell, which
            // keeps the 0 on the top line.
            Put(t, nRow, kFirstSlot + k, "0\r\n\r\n", kAlignRight);
            continue;
        }
        // Only the line found is marked. A second line of the same subject stays unmarked and goes
        // to the spare columns.
        used[static_cast<size_t>(nLine)] = true;
        PutMoney(t, nRow, kFirstSlot + k, nValue, kTop);
        totals.columns[kFirstSlot + k] += nValue;
        nRowTotal += nValue;
    }

    // Three spare columns; when more lines are left, the last spare one sums them as "他n件"
    // so that no line is lost and the billed and total columns stay where they are.
    std::vector<int> rest;
    for (size_t i = 0; i < used.size(); ++i)
        if (!used[i])
            rest.push_back(static_cast<int>(i));
    const int nSpares = kLastSpare - kFirstSpare + 1;
    for (size_t i = 0; i < rest.size() && static_cast<int>(i) < nSpares; ++i) {
        const int nCol = kFirstSpare + static_cast<int>(i);
        LONGLONG nAmount = 0;
        CString strName;
        // With five lines left, the first two get a column each and the third spare column sums
        // the other three as "他3件". With exactly three, each has its own column.
        if (nCol == kLastSpare && static_cast<int>(rest.size()) > nSpares) {
            for (size_t k = i; k < rest.size(); ++k) {
                const CBill& line = *pBill->m_arrLines[rest[k]];
                nAmount += line.m_nAmount + line.m_nTax;
            }
            strName.Format("他%d件", static_cast<int>(rest.size() - i));
        } else {
            const CBill& line = *pBill->m_arrLines[rest[i]];
            nAmount = line.m_nAmount + line.m_nTax;
            strName = line.m_strName;
        }
        Put(t, nRow, nCol, SpareText(nAmount, strName), kAlignRight, kTop);
        // A spare column can hold different subjects from room to room, so its total is simply the
        // sum of what stood in it.
        totals.columns[nCol] += nAmount;
        nRowTotal += nAmount;
    }
    // Blanks run from the first unused spare to column 16: with one line left, from column 12.
    // Columns 14 and 15 are overwritten just below, so this must come first.
    for (int c = kFirstSpare + std::min<int>(static_cast<int>(rest.size()), nSpares); c < kColumns;
         ++c)
        Put(t, nRow, c, "", kAlignRight);

    // GetTotal works out this figure in a mode of its own, whereas the row total adds every line
    // shown, arrears among them, so the two columns can differ.
    const int nBilled = pBill ? pBill->GetTotal(CBillMonth::totalWithoutArrearsAndFees) : 0;
    PutMoney(t, nRow, kBilledCol, nBilled, kTop);
    totals.columns[kBilledCol] += nBilled;
    PutMoney(t, nRow, kRowTotalCol, nRowTotal, kTop);
    totals.grand += nRowTotal;
    // The bill BuildBillForDocument returned belongs to this function, so an early return added
    // above would leak it.
    delete pBill;
}

void PutTotals(CTableItem& t, int nRow, const Totals& totals) {
    for (int c : {0, 1, 3})
        Put(t, nRow, c, "", kAlignCentre);
    Put(t, nRow, 2, "＊　合計　＊", kAlignCentre);
    for (int c = kFirstSlot; c <= kBilledCol; ++c)
        PutMoney(t, nRow, c, totals.columns[c]);
    PutMoney(t, nRow, kRowTotalCol, totals.grand);
    Put(t, nRow, 16, "", kAlignRight);
}

} // namespace

int GetBillingByRoomTable(CReplaceDoc& doc, const CString& strName, CString& strValue,
                          CBuilding* pBuilding) {
    strValue.Empty();
    if (strName != "明細表の請求のタイプ２" || !pBuilding)
        return 0;
    CDate month = doc.m_script.m_dateReport;
    // A report date without a year falls back to the current month.
    if (month.m_nYear <= 0)
        month.SetToday();

    // The cached records are read as they stand: a list takes no edit lock and leaves no
    // copy in BACKUP.
    const int nRooms = static_cast<int>(pBuilding->m_arrTenants.GetSize());
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    doc.m_strTableText.Empty();
    Totals totals;
    // A building without rooms still gets its captions and a total of nothing.
    int nFirst = 0;
    do {
        const int nLast = std::min(nFirst + kRoomsPerPage, nRooms);
        const bool bLastPage = nLast == nRooms;
        // The last page adds a caption row and a total row to its rooms: 23 rooms end with a page
        // of 3 + 2 = 5 rows, and exactly 20 end with one of 12 rows, not with a third page for the
        // total alone.
        StartPage(doc, bLastPage ? nLast - nFirst + 2 : kRoomsPerPage + 1);
        int nRow = 1;
        for (int i = nFirst; i < nLast; ++i, ++nRow) {
            if (const CCust* pCust = pBuilding->m_arrTenants[i]) {
                PutRoom(t, nRow, *pCust, month, totals);
            } else {
                // A room whose record could not be read keeps its row, empty.
                CCust empty;
                PutRoom(t, nRow, empty, month, totals);
            }
        }
        if (bLastPage)
            PutTotals(t, nRow, totals);
        t.Render(doc.m_strTableText, doc.m_nOutputKind);
        // Each page is moved to strValue and the buffer emptied before the next one, so that no
        // page can appear twice.
        strValue += doc.m_strTableText;
        doc.m_strTableText.Empty();
        if (!bLastPage)
            t.AppendPageBreak(strValue);
        nFirst = nLast;
    } while (nFirst < nRooms);
    t.CloseXlsxBook();
    return 0;
}
