/*
 * Keeps a page's list and right-hand buttons in step with its size. Remember measures them once in
 * the page's client coordinates, and Follow then places them from those measures; SetUpBulkGrid
 * separately prepares an empty list.
 */
#include "app/BulkTabLayout.h"

#include "platform/ui/Wnd.h"
#include "toolkit/FlxGrid.h"

void CBulkTabLayout::Remember(CWnd* pPage, UINT nGrid, const UINT (&buttons)[3]) {
    Remember(pPage, nGrid, buttons, 3);
}

void CBulkTabLayout::Remember(CWnd* pPage, UINT nGrid, const UINT* pButtons, int nButtons) {
    CRect rcClient;
    pPage->GetClientRect(&rcClient);
    m_nGrid = nGrid;
    pPage->GetDlgItem(nGrid)->GetWindowRect(&m_rcGrid);
    pPage->ScreenToClient(&m_rcGrid);
    m_nButtonCount = nButtons < 3 ? nButtons : 3;
    for (int i = 0; i < m_nButtonCount; ++i) {
        m_nButtons[i] = pButtons[i];
        CRect rc;
        pPage->GetDlgItem(pButtons[i])->GetWindowRect(&rc);
        pPage->ScreenToClient(&rc);
        // Measured from the button's left side to the page's right edge: 600 less 500 is 100, so
        // Follow puts it at 800 on a page 900 wide.
        m_nButtonRight[i] = rcClient.right - rc.left;
    }
    m_bPlaced = TRUE;
}

int CBulkTabLayout::Follow(CWnd* pPage, int cx, int cy) const {
    if (!m_bPlaced || cx <= 0 || cy <= 0)
        return 0;
    const int nWidth = cx - m_rcGrid.left - 8;
    pPage->GetDlgItem(m_nGrid)->MoveWindow(m_rcGrid.left, m_rcGrid.top, nWidth,
                                           cy - m_rcGrid.top - 8, TRUE);
    for (int i = 0; i < m_nButtonCount; ++i) {
        CWnd* pButton = pPage->GetDlgItem(m_nButtons[i]);
        CRect rc;
        pButton->GetWindowRect(&rc);
        pPage->ScreenToClient(&rc);
        // Only the horizontal position changes; row and size are taken from the button as it
        // stands.
        pButton->MoveWindow(cx - m_nButtonRight[i], rc.top, rc.Width(), rc.Height(), TRUE);
    }
    return nWidth;
}

void SetUpBulkGrid(CFlxGrid& grid, int nRowHeight, const CFlxColumn* pColumns, int nCols) {
    grid.SetRedraw(FALSE);
    grid.SetRowHeight(nRowHeight);
    grid.SetCols(nCols);
    // Only the header row remains; the caller adds the data rows.
    grid.SetRows(1);
    grid.ValidateCells();
    grid.m_nSelMode = 1;
    grid.SetBkColor(RGB(128, 128, 128));
    grid.SetHeaderColumns(pColumns, nCols);
    grid.SetRedraw(TRUE);
}
