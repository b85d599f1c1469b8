#pragma once
// What the pages of the bulk window share: the list's look, and following the page's size
// (the list grows to 8 pixels from the right and bottom edges, the buttons on the right keep
// their distance from the right edge).
#include "platform/gdi/Rect.h"
#include "platform/core/Types.h"

class CWnd;
class CFlxGrid;
struct CFlxColumn;

class CBulkTabLayout {
public:
    // Remembers where the template put the list and the buttons.
    void Remember(CWnd* pPage, UINT nGrid, const UINT (&buttons)[3]);
    // The same for a page with fewer buttons on the right (at most three).
    void Remember(CWnd* pPage, UINT nGrid, const UINT* pButtons, int nButtons);
    // Moves the list and the buttons for a page of cx by cy; the list's new width, or 0 when
    // nothing was remembered yet.
    int Follow(CWnd* pPage, int cx, int cy) const;

private:
    UINT m_nGrid = 0;
    int m_nButtonCount = 0;
    UINT m_nButtons[3] = {};
    CRect m_rcGrid;
    int m_nButtonRight[3] = {};
    BOOL m_bPlaced = FALSE;
};

// Grey ground, one header row of the columns, a whole row chosen at a time.
void SetUpBulkGrid(CFlxGrid& grid, int nRowHeight, const CFlxColumn* pColumns, int nCols);
