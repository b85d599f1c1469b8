/*
 * Keeps the steps shared by the owner tables in one place, all working on the document's single
 * m_tableItem. A table is begun, filled through the cell writers and then ended, which renders it.
 * The writers leave their cell selected, so borders or colours set right after a write apply to
 * that cell.
 */
#include "documents/placeholders/OwnerStatementFrame.h"

#include "documents/ReplaceDoc.h"

CTableItem& BeginOwnerTable(CReplaceDoc& doc, const COwnerTableLayout& layout) {
    CTableItem& t = doc.m_tableItem;
    t.SetNewBook();
    t.SetDefaultFontSize(layout.nDefaultSize);
    t.Reset(doc.m_nOutputKind);
    // The font first, so that the cells left empty carry it too.
    t.SetFont(static_cast<short>(doc.m_nDefaultFont));
    t.Create(layout.nCols, layout.nRows);
    // A grid without rows has no row to select for the height.
    if (layout.nRows > 0) {
        t.SetCurRow(0);
        t.SetRowHeight(-240);
    }
    t.SetCellGap(layout.nGap);
    t.SetRowIndent(layout.nIndent);
    // Edges are taken from column 0 on, so the layout lists them left to right.
    int nCol = 0;
    for (UINT nEdge : layout.edges)
        t.SetColumnRight(nCol++, nEdge);
    return t;
}

int EndOwnerTable(CReplaceDoc& doc, CString& strValue) {
    doc.m_strTableText.Empty();
    doc.m_tableItem.Render(doc.m_strTableText, doc.m_nOutputKind);
    strValue = doc.m_strTableText;
    // The book is let go only after Render has produced the text.
    doc.m_tableItem.CloseXlsxBook();
    return 0;
}

void SelectCell(CTableItem& t, int nRow, int nCol) {
    t.SetCurRow(static_cast<short>(nRow));
    t.SetCurCol(static_cast<short>(nCol));
}

void PutText(CTableItem& t, int nRow, int nCol, LPCSTR lpszText, BYTE nAlign) {
    SelectCell(t, nRow, nCol);
    t.SetText(lpszText);
    t.SetAlign(nAlign);
}

void PutAmount(CTableItem& t, int nRow, int nCol, LONGLONG nAmount) {
    SelectCell(t, nRow, nCol);
    t.SetNumber(nAmount, nullptr, 0);
    t.SetAlign(kAlignRight);
}
