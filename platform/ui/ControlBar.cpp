/*
 * Creates a frame's bar window and refreshes its elements in idle time. The idle message finds the
 * command target by walking up the parents, then calls the virtual OnUpdateCmdUI, where a derived
 * bar does its own updating.
 */
#include "platform/ui/ControlBar.h"

#include "platform/ui/FrameWnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BOOL CControlBar::CreateBar(LPCSTR lpszClass, DWORD dwStyle, DWORD dwCtrlStyle, CWnd* pParentWnd,
                            UINT nID)
{
    if (!pParentWnd || !pParentWnd->GetSafeHwnd())
        return FALSE;
    // The CBRS_ bits overlap window and control style bits, so they are kept here and masked out
    // of the window style; control styles come in through dwCtrlStyle.
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD style = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | WS_CHILD;
    return CreateEx(0, lpszClass, nullptr, style, CRect(0, 0, 0, 0), pParentWnd, nID);
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CRect r;
    GetWindowRect(&r);
    return CSize(r.Width(), r.Height());
}

CWnd* CControlBar::GetCommandTarget() const
{
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return p;
    return GetTopLevelParent();
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    CWnd* pTarget = GetCommandTarget();
    if (pTarget) {
        BOOL bDisable = static_cast<BOOL>(wParam);
        // A frame with m_bAutoMenuEnable off keeps elements without a handler enabled.
        if (CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, pTarget))
            bDisable = bDisable && frame->m_bAutoMenuEnable;
        OnUpdateCmdUI(pTarget, bDisable);
    }
    return 0;
}
