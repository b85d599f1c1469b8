/*
 * Keeps position and range in the state attached to the bar's window, so without a window reads
 * give 0 and writes do nothing.
 */
#include "platform/ui/ScrollBar.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CScrollBar::GetScrollPos() const
{
    return m_hWnd ? m_hWnd->Extra<CScrollBarState>().nPos : 0;
}

int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    if (!m_hWnd)
        return 0;
    CScrollBarState& st = m_hWnd->Extra<CScrollBarState>();
    int old = st.nPos;
    // Clamped to the range: with 0 to 10, 15 is stored as 10 and -3 as 0.
    st.nPos = nPos < st.nMin ? st.nMin : (nPos > st.nMax ? st.nMax : nPos);
    if (bRedraw)
        Invalidate();
    return old;
}

void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const
{
    if (!m_hWnd) {
        *lpMinPos = *lpMaxPos = 0;
        return;
    }
    *lpMinPos = m_hWnd->Extra<CScrollBarState>().nMin;
    *lpMaxPos = m_hWnd->Extra<CScrollBarState>().nMax;
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    if (!m_hWnd)
        return;
    CScrollBarState& st = m_hWnd->Extra<CScrollBarState>();
    st.nMin = nMinPos;
    // A reversed range collapses onto its minimum, 5 to 2 becoming 5 to 5, which keeps nMin <=
    // nMax for the clamp.
    st.nMax = nMaxPos < nMinPos ? nMinPos : nMaxPos;
    // Setting the position again pulls it into the new range.
    SetScrollPos(st.nPos, bRedraw);
}
