/*
 * Paints charge items into a four-column grid and translates grid rows back into items. Painting
 * goes through the grid's current cell: each row method moves it across the columns and sets text,
 * alignment and colours on the way, so the current cell ends on the last column of that row. SetUp
 * comes first, as it creates the columns and leaves a single header row. MapItemRow and
 * ItemGridRows know nothing of the grid and depend only on the sizes of the three lists, so both
 * must agree with the layout the filling code makes.
 */
#include "editors/ItemGrid.h"

#include "model/Agency.h"
#include "model/Money.h"

IMPLEMENT_DYNAMIC(CItemGrid, CFlxGrid)

namespace {

// Alignment codes of the grid: left, centre, right.
const BYTE kLeft = 1, kCentre = 4, kRight = 7;

// Without a running agency the grid still gets a usable size, 12.
int GridPoint() {
    const CAgency* pAgency = GetAgency();
    return pAgency ? pAgency->m_nGridPoint : 12;
}

} // namespace

void CItemGrid::SetUp(const UINT* pTwips, LPCSTR lpszFirstCaption) {
    const CFlxColumn columns[] = {{pTwips[0], lpszFirstCaption},
                                  {pTwips[1], "金額（円）"},
                                  {pTwips[2], "消費税"},
                                  {pTwips[3], "備考"}};
    // Drawing is off until the columns, colours and header are complete, so that no half-built
    // grid is painted.
    SetRedraw(FALSE);
    SetCols(4);
    SetRows(1);
    ValidateCells();
    SetRowHeight(GridPoint());
    m_nSelMode = 1;
    SetBkColor(ITEMGRID_GREY);
    SetHeaderColumns(columns, 4);
    SetSectionRow(0, lpszFirstCaption);
    SetRedraw(TRUE);
}

void CItemGrid::SetSectionRow(int nRow, LPCSTR lpszCaption) {
    LPCSTR texts[] = {lpszCaption, "金額（円）", "消費税", "備考"};
    for (int c = 0; c < 4; ++c) {
        // SetText, SetColAlignment and GetCell take no position and work on the current cell, so
        // it must be moved first. The selection end moves along with it, keeping the selection to
        // one cell.
        m_nRow = m_nRowSel = nRow;
        m_nCol = m_nColSel = c;
        SetText(texts[c]);
        SetColAlignment(kCentre);
        CFlxCellItem* pCell = GetCell();
        pCell->m_crBack = ITEMGRID_HEADER;
        pCell->m_crText = ITEMGRID_BLACK;
    }
}

void CItemGrid::SetItemRow(int nRow, const CItem& item) {
    // Kept in a named variable because the array below holds bare pointers; the text of a
    // temporary would be gone before the loop uses it.
    const CString strAmount = FormatMoney(item.m_nAmount);
    LPCSTR texts[] = {item.m_strName, strAmount, item.m_bAddTax ? "◎" : "×", item.m_strMemo};
    const BYTE aligns[] = {kLeft, kRight, kCentre, kLeft};
    // Only the low four bits of the kind decide the colour, whatever the upper bits hold.
    const COLORREF crText = (item.m_nKind & 0xF) != 0 ? ITEMGRID_GREY : ITEMGRID_BLACK;
    for (int c = 0; c < 4; ++c) {
        m_nRow = m_nRowSel = nRow;
        m_nCol = m_nColSel = c;
        SetText(texts[c]);
        SetColAlignment(aligns[c]);
        CFlxCellItem* pCell = GetCell();
        pCell->m_crBack = ITEMGRID_ITEM;
        pCell->m_crText = crText;
    }
}

void CItemGrid::SetBlankRow(int nRow) {
    for (int c = 0; c < 4; ++c) {
        m_nRow = m_nRowSel = nRow;
        m_nCol = m_nColSel = c;
        SetText("");
        SetColAlignment(kCentre);
        CFlxCellItem* pCell = GetCell();
        pCell->m_crBack = ITEMGRID_BLANK;
        pCell->m_crText = ITEMGRID_BLACK;
    }
}

// Reading moves the grid's current cell to the one asked for, but not the selection end. A
// position outside the grid gives null and moves nothing.
const CFlxCellItem* CItemGrid::PeekItemCell(int nRow, int nCol) {
    if (nRow < 0 || nRow >= m_nRows || nCol < 0 || nCol >= m_nCols)
        return nullptr;
    m_nRow = nRow;
    m_nCol = nCol;
    return GetCell();
}

// With sizes {2, 1, 0}, rows 1 and 2 are the monthly items, 3 their blank row, 4 a section row, 5
// the move-in item, 6 blank, 7 a section row and 8 the blank row of the empty renewal list. A
// blank row's index equals the list's size, the place where an appended item would go.
ITEM_ROW MapItemRow(int nRow, const int nSizes[3]) {
    if (nRow <= 0)
        return {ITEM_ROW::none, -1, -1};
    int i = nRow - 1;
    for (int nList = 0; nList < 3; ++nList) {
        if (i < nSizes[nList])
            return {ITEM_ROW::item, nList, i};
        if (i == nSizes[nList])
            return {ITEM_ROW::blank, nList, nSizes[nList]};
        if (i == nSizes[nList] + 1)
            return {ITEM_ROW::none, -1, -1}; // the next section's row (or past the end)
        // Steps over the list's items, its blank row and the next section row, so that i counts
        // from the first item of the next list.
        i -= nSizes[nList] + 2;
    }
    return {ITEM_ROW::none, -1, -1};
}

int ItemGridRows(const int nSizes[3]) {
    // The six are three header or section rows and three blank rows; sizes {2, 1, 0} give 9 rows,
    // 0 to 8.
    return nSizes[0] + nSizes[1] + nSizes[2] + 6;
}
