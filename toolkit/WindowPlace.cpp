/*
 * Saves and restores a window's rectangle through the application profile, and lays out a list
 * window after a resize. StoreWindowPlace writes the four keys that PlaceWindowOnDesktop reads
 * back and checks before moving the window. FollowSizeWithList keeps no state: it works from the
 * opening rectangles its caller passes each time.
 */
#include "toolkit/WindowPlace.h"

#include <algorithm>

#include "platform/gdi/Rect.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "toolkit/FlxGrid.h"

void StoreWindowPlace(CWnd* pWnd, LPCSTR lpszSection) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    CRect rc;
    pWnd->GetWindowRect(&rc);
    pApp->WriteProfileInt(lpszSection, "LEFT", rc.left);
    pApp->WriteProfileInt(lpszSection, "TOP", rc.top);
    pApp->WriteProfileInt(lpszSection, "RIGHT", rc.right);
    pApp->WriteProfileInt(lpszSection, "BOTTOM", rc.bottom);
}

void PlaceWindowOnDesktop(CWnd* pWnd, LPCSTR lpszSection) {
    RECT work;
    const BOOL bDesktop = AfxGetWorkArea(&work);
    CWinApp* pApp = AfxGetApp();
    // A missing key, or no application object, reads as -1, which the test below refuses; a
    // section not yet written therefore counts as no kept place.
    auto read = [&](LPCSTR lpszKey) {
        return pApp ? static_cast<int>(pApp->GetProfileInt(lpszSection, lpszKey, -1)) : -1;
    };
    const int nLeft = read("LEFT"), nTop = read("TOP"), nRight = read("RIGHT"),
              nBottom = read("BOTTOM");
    BOOL bKept = nLeft >= 0 && nTop >= 0 && nRight >= 0 && nBottom >= 0 && nRight - nLeft >= 100 &&
                 nBottom - nTop >= 100;
    if (bKept && bDesktop)
        bKept = nRight <= work.right && nBottom <= work.bottom;
    if (bKept)
        pWnd->MoveWindow(nLeft, nTop, nRight - nLeft, nBottom - nTop);
    else if (bDesktop)
        AfxPlaceOnDesktop(pWnd, {work.left + 16, work.top + 16, work.right - 16, work.bottom - 48});
}

void FollowSizeWithList(CWnd* pWnd, const CRect& rcWindowAtStart, UINT nButton,
                        const CRect& rcButtonAtStart, CFlxGrid& grid, const CRect& rcListAtStart,
                        int nColumns, int nMinLastTwips) {
    CRect rcNow;
    pWnd->GetWindowRect(&rcNow);
    // The change is measured from the opening size, not from the last resize, so repeated calls do
    // not add up rounding or clamping.
    const int dx = rcNow.Width() - rcWindowAtStart.Width();
    const int dy = rcNow.Height() - rcWindowAtStart.Height();
    CRect rcButton = rcButtonAtStart;
    rcButton.OffsetRect(dx, 0);
    pWnd->GetDlgItem(nButton)->MoveWindow(&rcButton);
    CRect rcList = rcListAtStart;
    rcList.right = std::max(rcList.left + 50, rcList.right + dx);
    rcList.bottom = std::max(rcList.top + 50, rcList.bottom + dy);
    grid.MoveWindow(&rcList);
    CRect rcClient;
    grid.GetClientRect(&rcClient);
    // Needs at least one column. With widths 1500, 1500 and 3000 twips and a client width of 500
    // pixels, the last column gets 3000 + 7500 - 6000 = 4500.
    long nSum = 0;
    for (int c = 0; c < nColumns; ++c)
        nSum += static_cast<long>(grid.m_arrColWidth[c]);
    // Twips are pixels × 15 on the list.
    const long nLast =
        static_cast<long>(grid.m_arrColWidth[nColumns - 1]) + rcClient.Width() * 15L - nSum;
    grid.SetColWidth(nColumns - 1, static_cast<UINT>(std::max<long>(nMinLastTwips, nLast)));
}
