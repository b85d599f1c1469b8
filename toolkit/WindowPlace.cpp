#include "toolkit/WindowPlace.h"

#include "platform/gdi/Rect.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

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
        pWnd->MoveWindow(work.left + 16, work.top + 16, work.right - work.left - 32,
                         work.bottom - work.top - 16 - 48);
}
