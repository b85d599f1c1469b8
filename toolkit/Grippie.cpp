/*
 * Creates a size-grip scroll bar in its owner's corner and moves it back there on request.
 */
#include "toolkit/Grippie.h"

IMPLEMENT_DYNAMIC(CGrippie, CWnd)

BOOL CGrippie::Create(CWnd* pOwner)
{
    m_pOwner = pOwner;
    if (!pOwner)
        return FALSE;
    CRect rc;
    pOwner->GetClientRect(&rc);
    // In a client area of 300 by 200 the grip covers 289,189 to 300,200.
    CRect grip(rc.right - kSize, rc.bottom - kSize, rc.right, rc.bottom);
    return CWnd::Create("ScrollBar", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_SIZEGRIP,
                        grip, pOwner, 0);
}

void CGrippie::Reposition()
{
    // Harmless before Create has succeeded.
    if (!m_pOwner || !m_hWnd)
        return;
    CRect rc;
    m_pOwner->GetClientRect(&rc);
    SetWindowPos(nullptr, rc.right - kSize, rc.bottom - kSize, kSize, kSize,
                 SWP_NOZORDER | SWP_SHOWWINDOW);
}
