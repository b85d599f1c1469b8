/*
 * Lays out one tenancy's bills as a grid of thirteen columns and leaves the rendered text in the
 * document object. The table item is shared state: a cell is selected first, and the setters that
 * follow act on it. The rows run from the captions through an opening balance to one row per bill,
 * and a single running balance is carried down them, so the bills must be walked in array order.
 * The book is opened before the first cell and closed after rendering.
 */
#include "documents/placeholders/BillHistoryTable.h"

#include "documents/ReplaceDoc.h"
#include "model/Cust.h"

namespace {

enum { kColumns = 13, kMinRows = 14, kFontSize = 20 };
enum { kLeft = 0, kRight = 1, kCentre = 3 };

// Right edges, not widths: column 1 spans 600 to 1800, so widening one column means moving every
// edge after it.
const UINT kColumnRight[kColumns] = {600,  1800, 3060,  3870,  4680,  5490, 6300,
                                     7560, 8820, 10080, 11340, 12420, 15300};
const char* const kCaptions[kColumns] = {"年",     "敷　　金", "家　　賃", "共益費",   "駐車料",
                                         "水道料", "その他",   "月合計",   "入金合計", "月残高",
                                         "累計残", "支払方法", "備　　考"};
// The line names each part column adds up, by CBillMonth::GetTotalOfNamesText. A name
// listed twice would count its lines twice, so each stands once.
const char* const kPartNames[5] = {
    "敷金|保証金",
    "賃料|賃貸料|家賃|日割賃料|日割賃貸料|日割家賃|日割り家賃",
    "共益費|日割共益費|日割り共益費",
    "駐車場|駐車代|駐車場代|駐車料|駐車場料金|日割駐車場|日割駐車代|日割駐車場代|日割駐車料|"
    "日割駐車場料金|日割り駐車料",
    "水道代|水道料|日割水道料|日割水道代|日割り水道料",
};

void Select(CTableItem& t, int nCol, int nRow) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
}

// Column comes before row here, the reverse of the Put helpers in BillingByRoomTable.cpp.
void PutText(CTableItem& t, int nCol, int nRow, LPCSTR lpszText, BYTE nAlign) {
    Select(t, nCol, nRow);
    t.SetText(lpszText);
    t.SetAlign(nAlign);
    t.SetFontSize(kFontSize);
}

void PutNumber(CTableItem& t, int nCol, int nRow, LONGLONG nValue) {
    Select(t, nCol, nRow);
    t.SetNumber(nValue, nullptr, 0);
    t.SetAlign(kRight);
    t.SetFontSize(kFontSize);
}

// What the tenant owed before the first bill: the arrears it carried in, less the money held.
LONGLONG OpeningBalance(const CCust& cust) {
    LONGLONG nBalance = 0;
    if (cust.m_arrBills.GetSize() == 0)
        return 0;
    // Only the first bill is read, as later arrears would repeat months the rows already balance.
    // Arrears of 50,000 with 20,000 held open the table at 30,000.
    const CBillMonth& first = *cust.m_arrBills[0];
    for (INT_PTR i = 0; i < first.m_arrLines.GetSize(); ++i) {
        const CBill& line = *first.m_arrLines[i];
        if (line.m_strName == "滞納分")
            nBalance += line.GetValue();
        else if (line.m_strName == "預り金")
            nBalance -= line.GetValue();
    }
    return nBalance;
}

} // namespace

void RenderBillHistory(CReplaceDoc& doc, const CCust& cust) {
    CTableItem& t = doc.m_tableItem;
    const int nBills = static_cast<int>(cust.m_arrBills.GetSize());
    // Row 0 holds the captions, row 1 the opening balance and bill b row b + 2, so the last index
    // is nBills + 1. Three bills still give 14, that is 15 rows; twenty give 21.
    const int nLastRow = nBills + 1 > kMinRows ? nBills + 1 : kMinRows;

    t.SetNewBook();
    t.Reset(doc.m_nOutputKind);
    t.SetCellGap(99);
    t.SetRowIndent(-57);
    t.m_nPadLeft = 57;
    t.m_nPadRight = 57;
    t.m_bNoWrap = 1;
    t.SetDefaultFontSize(kFontSize);
    t.Create(kColumns, nLastRow + 1);
    if (doc.m_nDefaultFont >= 0)
        t.m_nDefFont = static_cast<short>(doc.m_nDefaultFont);
    for (int c = 0; c < kColumns; ++c)
        t.SetColumnRight(c, kColumnRight[c]);

    for (int c = 0; c < kColumns; ++c)
        PutText(t, c, 0, kCaptions[c], c == 0 ? kRight : kCentre);

    LONGLONG nBalance = OpeningBalance(cust);
    for (int c = 0; c < kColumns; ++c) {
        if (c == 10)
            PutNumber(t, c, 1, nBalance);
        else
            PutText(t, c, 1, "", c < 10 ? kRight : kLeft);
    }

    for (int b = 0; b < nBills; ++b) {
        const CBillMonth& bill = *cust.m_arrBills[b];
        const int nRow = b + 2;
        CString strMonth;
        strMonth.Format("%2d月", bill.m_dateMonth.m_nMonth);
        PutText(t, 0, nRow, strMonth, kRight);
        LONGLONG nParts = 0;
        for (int p = 0; p < 5; ++p) {
            const int nPart = bill.GetTotalOfNamesText(kPartNames[p]);
            PutNumber(t, p + 1, nRow, nPart);
            nParts += nPart;
        }
        const int nBilled = bill.GetTotal(CBillMonth::totalWithoutArrears);
        CString strMethods, strDates;
        const int nPaid = cust.GetPaymentMethodText(bill.m_strNumber, strMethods, strDates);
        // After an opening 30,000, a bill of 80,000 with 70,000 received leaves 10,000 for the
        // month and 40,000 running.
        nBalance += static_cast<LONGLONG>(nBilled) - nPaid;
        // The remainder, so columns 1 to 6 add up to the month's total whatever the lines are
        // called.
        PutNumber(t, 6, nRow, nBilled - nParts);
        PutNumber(t, 7, nRow, nBilled);
        PutNumber(t, 8, nRow, nPaid);
        PutNumber(t, 9, nRow, static_cast<LONGLONG>(nBilled) - nPaid);
        PutNumber(t, 10, nRow, nBalance);
        PutText(t, 11, nRow, strMethods, kLeft);
        PutText(t, 12, nRow, strDates, kLeft);
    }
    // With three bills rows 5 to 14 are blanked; with thirteen or more the loop does not run.
    for (int nRow = nBills + 2; nRow <= nLastRow; ++nRow)
        for (int c = 0; c < kColumns; ++c)
            PutText(t, c, nRow, "", c == kColumns - 1 ? kLeft : kRight);

    doc.m_strTableText.Empty();
    t.Render(doc.m_strTableText, doc.m_nOutputKind);
    t.CloseXlsxBook();
}
