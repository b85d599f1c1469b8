/*
 * Keeps an up-down control's bounds, position, number base and buddy handle in the window's
 * CSpinState. SetPos clamps the position and ShowInBuddy writes it to the buddy, while GetPos32
 * goes the other way and reads an edited number out of the buddy's text. Click joins the two: it
 * asks the parent, moves the position and then sends a scroll message.
 */
#include "platform/ui/SpinButtonCtrl.h"

#include "platform/ui/WindowObserver.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace {

CSpinState& State(HWND h) { return h->Extra<CSpinState>(); }

// The bounds may run downwards, so they are sorted first: with lower 100 and upper 0, a value of
// 150 gives 100. The wide parameter lets callers pass a sum that would overflow an int.
int Clamp(const CSpinState& st, long long v)
{
    long long lo = std::min(st.nLower, st.nUpper);
    long long hi = std::max(st.nLower, st.nUpper);
    return static_cast<int>(std::max(lo, std::min(hi, v)));
}

} // namespace

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create("msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The buddy is the window just before this one in sibling order, so it has to exist before the
    // control is created.
    if (dwStyle & UDS_AUTOBUDDY)
        if (CWnd* prev = GetWindow(GW_HWNDPREV))
            SetBuddy(prev);
    return TRUE;
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE);
    if (!m_hWnd)
        return;
    State(m_hWnd).nLower = nLower;
    State(m_hWnd).nUpper = nUpper;
}

// Packs the upper bound in the low word and the lower bound in the high word. Each keeps 16 bits,
// so 70000 comes back as 4464; use GetRange32 for wide ranges.
DWORD CSpinButtonCtrl::GetRange() const
{
    int lo, hi;
    GetRange32(lo, hi);
    return static_cast<DWORD>(MAKELONG(hi, lo));
}

void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const
{
    nLower = m_hWnd ? State(m_hWnd).nLower : 0;
    nUpper = m_hWnd ? State(m_hWnd).nUpper : 0;
}

int CSpinButtonCtrl::SetPos(int nPos)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE);
    if (!m_hWnd)
        return 0;
    CSpinState& st = State(m_hWnd);
    int old = st.nPos;
    st.nPos = Clamp(st, nPos);
    ShowInBuddy();
    return old;
}

int CSpinButtonCtrl::GetPos() const { return GetPos32(); }

// Although const, this stores the number found in the buddy, clamped to the range. Text that does
// not parse leaves the last position in place and sets the error flag; a number out of range is
// clamped without an error.
int CSpinButtonCtrl::GetPos32(BOOL* lpbError) const
{
    if (lpbError)
        *lpbError = m_hWnd == nullptr;
    if (!m_hWnd)
        return 0;
    CSpinState& st = State(m_hWnd);
    // With a buddy that shows numbers the buddy's text is the position.
    if (IsWindow(st.hBuddy) && (GetStyle() & UDS_SETBUDDYINT)) {
        CString text = st.hBuddy->strText;
        // Group separators would stop strtol early: "1,234" must read as 1234.
        text.Remove(',');
        char* end = nullptr;
        long v = strtol(text, &end, st.nBase == 16 ? 16 : 10);
        if (end && *end == '\0' && !text.IsEmpty())
            st.nPos = Clamp(st, v);
        else if (lpbError)
            *lpbError = TRUE;
    }
    return st.nPos;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    if (!m_hWnd)
        return nullptr;
    CWnd* old = GetBuddy();
    State(m_hWnd).hBuddy = pWndBuddy ? pWndBuddy->GetSafeHwnd() : nullptr;
    return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return m_hWnd && IsWindow(State(m_hWnd).hBuddy) ? CWnd::FromHandle(State(m_hWnd).hBuddy)
                                                    : nullptr;
}

int CSpinButtonCtrl::SetBase(int nBase)
{
    if (!m_hWnd || (nBase != 10 && nBase != 16))
        return 0;
    int old = State(m_hWnd).nBase;
    State(m_hWnd).nBase = nBase;
    return old;
}

void CSpinButtonCtrl::ShowInBuddy()
{
    CSpinState& st = State(m_hWnd);
    if (!IsWindow(st.hBuddy) || !(GetStyle() & UDS_SETBUDDYINT))
        return;
    CString text;
    text.Format(st.nBase == 16 ? "0x%04X" : "%d", st.nPos);
    CWnd::FromHandle(st.hBuddy)->SetWindowText(text);
}

BOOL CSpinButtonCtrl::Click(int nDelta)
{
    if (!m_hWnd || !IsWindowEnabled())
        return FALSE;
    HWND h = m_hWnd;
    CSpinState& st = State(h);
    // Up moves towards the upper bound, whichever way the range runs.
    int step = st.nUpper >= st.nLower ? nDelta : -nDelta;
    NMUPDOWN nm{};
    // GetPos32 also stores a number typed into the buddy, so the step below starts from what the
    // user sees.
    nm.iPos = GetPos32();
    nm.iDelta = step;
    if (NotifyParent(UDN_DELTAPOS, &nm.hdr))
        return FALSE;
    // The parent's handler may have destroyed the window, so the saved handle is tested and the
    // state is fetched again instead of using st.
    if (!IsWindow(h))
        return FALSE;
    long long next = static_cast<long long>(State(h).nPos) + step;
    // A clamped value that differs has left the range. With 0 to 100, stepping from 100 to 101
    // wraps to 0, and from 0 to -1 wraps to 100.
    if ((GetStyle() & UDS_WRAP) && Clamp(State(h), next) != next)
        next = step > 0 ? std::min(State(h).nLower, State(h).nUpper)
                        : std::max(State(h).nLower, State(h).nUpper);
    SetPos(Clamp(State(h), next));
    if (IsWindow(h) && GetParent())
        GetParent()->SendMessage((GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                                 MAKEWPARAM(4 /* SB_THUMBPOSITION */, State(h).nPos),
                                 reinterpret_cast<LPARAM>(h));
    return TRUE;
}
