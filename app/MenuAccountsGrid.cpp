/*
 * Prepares a grid with one coloured header row, fills its cells, maps the mouse row to a data row
 * and checks the operator's billing right. SetUp sizes the grid to the header alone, so data rows
 * must be added before SetCell writes to them.
 */
#include "app/MenuAccountsGrid.h"

#include "app/TavelinApp.h"
#include "platform/core/MessageBox.h"

namespace AccountsGrid {

namespace {

const COLORREF kHeaderCell = RGB(255, 192, 255);
const int kRightBilling = 0x20;

} // namespace

void SetUp(CFlxGrid& grid, const CFlxColumn* pColumns, int nCount) {
    const CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    grid.SetRedraw(FALSE);
    grid.SetRowHeight(pApp ? pApp->m_nGridPoint : 12);
    grid.SetCols(nCount);
    grid.SetRows(1);
    grid.ValidateCells();
    grid.m_nSelMode = 1;
    grid.SetBkColor(RGB(128, 128, 128));
    grid.SetHeaderColumns(pColumns, nCount);
    for (int c = 0; c < nCount; ++c) {
        grid.m_nRow = 0;
        grid.m_nCol = c;
        grid.GetCell()->m_crBack = kHeaderCell;
    }
    grid.SetRedraw(TRUE);
}

// Moves the grid's current cell and selection to the target and leaves them there.
void SetCell(CFlxGrid& grid, int nRow, int nCol, LPCSTR lpszText, BYTE nAlign, COLORREF crBack) {
    grid.m_nRow = grid.m_nRowSel = nRow;
    grid.m_nCol = grid.m_nColSel = nCol;
    grid.SetColAlignment(nAlign);
    grid.GetCell()->m_crBack = crBack;
    grid.SetText(lpszText);
}

// Row 0 is the header, so 0 can mean no data row: with 5 data rows, mouse row 5 gives 5 and 6
// gives 0.
int ChosenRow(const CFlxGrid& grid, int nDataRows) {
    const int nRow = grid.m_nMouseRow;
    return nRow >= 1 && nRow <= nDataRows ? nRow : 0;
}

// Without the application object the right counts as missing.
BOOL CanBill() {
    const CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    return pApp && (pApp->m_nRights & kRightBilling);
}

BOOL MayBill() {
    if (CanBill())
        return TRUE;
    AfxMessageBox("操作許可がありません", MB_OK);
    return FALSE;
}

} // namespace AccountsGrid
