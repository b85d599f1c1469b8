/*
 * Keeps the range, position, step and colours of a progress bar in the extra data of its window.
 * Without a window the getters return zero and the setters store nothing. Each new position goes
 * through Clamp, so it stays inside the range, and the methods that change it, except SetRange32,
 * return the previous position.
 */
#include "platform/ui/ProgressCtrl.h"

#include "platform/ui/WindowObserver.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {

CProgressState& State(HWND h) { return h->Extra<CProgressState>(); }

// Accepts a reversed range: with nLower 100 and nUpper 0 the position is still held between 0 and
// 100.
int Clamp(const CProgressState& st, long long v)
{
    long long lo = std::min(st.nLower, st.nUpper);
    long long hi = std::max(st.nLower, st.nUpper);
    return static_cast<int>(std::max(lo, std::min(hi, v)));
}

} // namespace

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE);
    if (!m_hWnd)
        return;
    CProgressState& st = State(m_hWnd);
    st.nLower = nLower;
    st.nUpper = nUpper;
    // A narrower range pulls the position along: 80 becomes 50 when the range turns into 0 to 50.
    st.nPos = Clamp(st, st.nPos);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    nLower = m_hWnd ? State(m_hWnd).nLower : 0;
    nUpper = m_hWnd ? State(m_hWnd).nUpper : 0;
}

int CProgressCtrl::GetPos() const { return m_hWnd ? State(m_hWnd).nPos : 0; }

int CProgressCtrl::SetPos(int nPos)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE);
    if (!m_hWnd)
        return 0;
    CProgressState& st = State(m_hWnd);
    int old = st.nPos;
    st.nPos = Clamp(st, nPos);
    return old;
}

int CProgressCtrl::OffsetPos(int nPos)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE);
    if (!m_hWnd)
        return 0;
    CProgressState& st = State(m_hWnd);
    int old = st.nPos;
    // Added in 64 bits, as the sum of two ints may not fit an int before it is clamped.
    st.nPos = Clamp(st, static_cast<long long>(st.nPos) + nPos);
    return old;
}

int CProgressCtrl::SetStep(int nStep)
{
    if (!m_hWnd)
        return 0;
    int old = State(m_hWnd).nStep;
    State(m_hWnd).nStep = nStep;
    return old;
}

int CProgressCtrl::StepIt()
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE);
    if (!m_hWnd)
        return 0;
    CProgressState& st = State(m_hWnd);
    int old = st.nPos;
    long long next = static_cast<long long>(st.nPos) + st.nStep;
    // Past the end the bar starts again from the beginning, as the control wraps.
    if (next > std::max(st.nLower, st.nUpper))
        next = std::min(st.nLower, st.nUpper) + (next - std::max(st.nLower, st.nUpper));
    // In a range of 0 to 100, 95 with a step of 10 gives 105 and wraps to 5, while landing exactly
    // on 100 stays there. The clamp catches the rest: a negative step stops at the low end, and a
    // step longer than the range ends at the high end.
    st.nPos = Clamp(st, next);
    return old;
}

COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar)
{
    if (!m_hWnd)
        return 0;
    COLORREF old = State(m_hWnd).crBar;
    State(m_hWnd).crBar = clrBar;
    return old;
}

COLORREF CProgressCtrl::SetBkColor(COLORREF clrNew)
{
    if (!m_hWnd)
        return 0;
    COLORREF old = State(m_hWnd).crBk;
    State(m_hWnd).crBk = clrNew;
    return old;
}

COLORREF CProgressCtrl::GetBarColor() const { return m_hWnd ? State(m_hWnd).crBar : 0; }
COLORREF CProgressCtrl::GetBkColor() const { return m_hWnd ? State(m_hWnd).crBk : 0; }
