/*
 * Stacks other bars as bands, one under the other, inside a single control bar. AddBar adopts a
 * window, records it as a band and places it below the earlier ones; CalcFixedLayout later
 * measures the bands again, moves those that changed and reports the total height. The band list
 * belongs to the window's extra data, reached through State, so it needs a created window.
 */
#include "platform/ui/ReBar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CReBar, CControlBar)

namespace {

// Dereferences h, so callers need a window first. The band getters get this from GetCount, which
// answers 0 without one and makes their range checks fail.
CReBarState& State(HWND h) { return h->Extra<CReBarState>(); }

} // namespace

BOOL CReBar::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    if (!CreateBar("ReBarWindow32", dwStyle, dwCtrlStyle, pParentWnd, nID))
        return FALSE;
    State(m_hWnd);
    return TRUE;
}

BOOL CReBar::AddBar(CWnd* pBar, LPCSTR pszText, CBitmap* pbmp, DWORD dwStyle)
{
    if (!m_hWnd || !pBar || !pBar->GetSafeHwnd() || pBar == this)
        return FALSE;
    // The owner is the rebar's own command target, so the adopted bar's commands bypass the rebar
    // although it is now the parent.
    CWnd* pOwner = GetCommandTarget();
    pBar->SetParent(this);
    pBar->SetOwner(pOwner);
    CReBarState::Band band;
    band.hChild = pBar->GetSafeHwnd();
    band.strText = pszText ? pszText : "";
    band.pBitmap = pbmp;
    band.dwStyle = dwStyle;
    State(m_hWnd).bands.push_back(band);
    // The band's bar lies along the rebar; its height sets the rebar's.
    CSize size(0, 0);
    if (CControlBar* bar = DYNAMIC_DOWNCAST(CControlBar, pBar))
        size = bar->CalcFixedLayout(TRUE, TRUE);
    else {
        CRect r;
        pBar->GetWindowRect(&r);
        size = CSize(r.Width(), r.Height());
    }
    int top = 0;
    // The new band is already in the list, so i + 1 stops before it. With earlier bands 26 and 30
    // high, top ends at 56.
    for (size_t i = 0; i + 1 < State(m_hWnd).bands.size(); ++i) {
        CRect r;
        CWnd::FromHandle(State(m_hWnd).bands[i].hChild)->GetWindowRect(&r);
        top += r.Height();
    }
    pBar->MoveWindow(0, top, size.cx, size.cy);
    return TRUE;
}

// Both colours are ignored, and the band gets no bitmap.
BOOL CReBar::AddBar(CWnd* pBar, COLORREF, COLORREF, LPCSTR pszText, DWORD dwStyle)
{
    return AddBar(pBar, pszText, nullptr, dwStyle);
}

int CReBar::GetCount() const
{
    return m_hWnd ? static_cast<int>(State(m_hWnd).bands.size()) : 0;
}

CWnd* CReBar::GetBandChild(int nBand) const
{
    if (nBand < 0 || nBand >= GetCount())
        return nullptr;
    return CWnd::FromHandle(State(m_hWnd).bands[static_cast<size_t>(nBand)].hChild);
}

CString CReBar::GetBandText(int nBand) const
{
    if (nBand < 0 || nBand >= GetCount())
        return CString();
    return State(m_hWnd).bands[static_cast<size_t>(nBand)].strText;
}

DWORD CReBar::GetBandStyle(int nBand) const
{
    if (nBand < 0 || nBand >= GetCount())
        return 0;
    return State(m_hWnd).bands[static_cast<size_t>(nBand)].dwStyle;
}

CSize CReBar::CalcFixedLayout(BOOL, BOOL)
{
    // Bands follow their bars' sizes (a tool bar whose buttons grew), one under the other,
    // no wider than the frame: a bar longer than that shows what does not fit in its
    // overflow menu.
    int height = 0;
    // Zero means no limit, which is the case without a parent.
    int cxMax = 0;
    if (CWnd* pParent = GetParent()) {
        CRect client;
        pParent->GetClientRect(&client);
        cxMax = client.Width();
    }
    for (int i = 0; i < GetCount(); ++i) {
        CWnd* child = GetBandChild(i);
        if (!child)
            continue;
        CRect r;
        child->GetWindowRect(&r);
        CSize size(r.Width(), r.Height());
        if (CControlBar* bar = DYNAMIC_DOWNCAST(CControlBar, child))
            size = bar->CalcFixedLayout(TRUE, TRUE);
        if (cxMax > 0 && size.cx > cxMax)
            size.cx = cxMax;
        // The position is compared in the rebar's coordinates, and a child already in place is not
        // moved again.
        ScreenToClient(&r);
        if (r.left != 0 || r.top != height || r.Width() != size.cx || r.Height() != size.cy)
            child->MoveWindow(0, height, size.cx, size.cy);
        height += size.cy;
    }
    // Two bands of 26 and 30 give 60; a rebar without bands gives 4.
    return CSize(0, height + 4);
}
