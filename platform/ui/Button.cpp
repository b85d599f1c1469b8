/*
 * Keeps a button's check, pushed flag and picture handles in the CButtonState attached to its
 * window, so the CButton object holds none of them. GetCheck, SetCheck, SetBitmap and SetIcon go
 * as messages, which AfxButtonDefProc answers; GetState, GetBitmap and GetIcon read the state
 * directly. Click plays the user: it moves the focus, changes the check and then tells the parent.
 */
#include "platform/ui/Button.h"

#include "platform/ui/WindowObserver.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

namespace {

DWORD Kind(HWND h) { return h->dwStyle & BS_TYPEMASK; }

// The automatic radio buttons of h's group: from the WS_GROUP control at or before it up to
// the next WS_GROUP control.
std::vector<HWND> RadioGroup(HWND h)
{
    std::vector<HWND> group;
    // Without a parent there are no siblings to search, so the button is a group of its own.
    if (!h->pParent)
        return {h};
    const auto& ch = h->pParent->children;
    size_t i = 0;
    while (i < ch.size() && ch[i] != h)
        ++i;
    size_t first = i;
    // With children A (WS_GROUP), B, C, D (WS_GROUP) and h = C, this steps back from 2 to 0 and
    // the loop below stops at D, giving A, B, C. With no WS_GROUP before h the group starts at the
    // first child.
    while (first > 0 && !(ch[first]->dwStyle & WS_GROUP))
        --first;
    for (size_t k = first; k < ch.size(); ++k) {
        // The k > first test keeps the group's own WS_GROUP opener from ending it at once.
        if (k > first && (ch[k]->dwStyle & WS_GROUP))
            break;
        if (ch[k]->IsClass("Button") && (Kind(ch[k]) == BS_AUTORADIOBUTTON ||
                                         Kind(ch[k]) == BS_RADIOBUTTON))
            group.push_back(ch[k]);
    }
    return group;
}

} // namespace

// TRUE means the message was dealt with here; FALSE leaves it to the caller.
BOOL AfxButtonDefProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CButtonState& st = h->Extra<CButtonState>();
    switch (message) {
    case BM_GETCHECK:
        *pResult = st.nCheck;
        return TRUE;
    case BM_SETCHECK:
        st.nCheck = static_cast<int>(wParam);
        AfxNoteWindowChange(h, WNDCHG_STATE);
        return TRUE;
    case BM_GETIMAGE:
    case BM_SETIMAGE:
        // One picture of each kind; a new one replaces the old, which is returned.
        *pResult = 0;
        if (wParam == IMAGE_BITMAP) {
            *pResult = reinterpret_cast<LRESULT>(st.hBitmap);
            HBITMAP hNew = reinterpret_cast<HBITMAP>(lParam);
            // Setting the picture already shown reports no change.
            if (message == BM_SETIMAGE && st.hBitmap != hNew) {
                st.hBitmap = hNew;
                AfxNoteWindowChange(h, WNDCHG_STATE);
            }
        } else if (wParam == IMAGE_ICON) {
            *pResult = reinterpret_cast<LRESULT>(st.hIcon);
            HICON hNew = reinterpret_cast<HICON>(lParam);
            if (message == BM_SETIMAGE && st.hIcon != hNew) {
                st.hIcon = hNew;
                AfxNoteWindowChange(h, WNDCHG_STATE);
            }
        }
        return TRUE;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Focus notifications are sent only when the style asks for them; the message counts as
        // handled either way.
        if (h->dwStyle & BS_NOTIFY)
            CWnd::FromHandle(h)->NotifyParent(message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID)
{
    return CWnd::Create("Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const { return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }

void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }

UINT CButton::GetState() const
{
    if (!m_hWnd)
        return 0;
    const CButtonState& st = m_hWnd->Extra<CButtonState>();
    // The check value fills the low bits and 0x0004 marks pushed: checked (1) and pushed gives 5.
    return static_cast<UINT>(st.nCheck) | (st.bPushed ? 0x0004u : 0u);
}

void CButton::SetState(BOOL bHighlight)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE);
    if (m_hWnd)
        m_hWnd->Extra<CButtonState>().bPushed = bHighlight;
}

UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFFu; }

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    if (m_hWnd) {
        // Only the low word, the button's own styles, is replaced; the WS_ bits in the high word
        // stay. 0x50010003 with nStyle 0x0002 becomes 0x50010002.
        m_hWnd->dwStyle = (m_hWnd->dwStyle & 0xFFFF0000u) | (nStyle & 0xFFFFu);
        AfxNoteWindowChange(m_hWnd, WNDCHG_WINDOW);
    }
}

HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    if (!m_hWnd)
        return nullptr;
    return reinterpret_cast<HBITMAP>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CButton::GetBitmap() const { return m_hWnd ? m_hWnd->Extra<CButtonState>().hBitmap : nullptr; }

HICON CButton::SetIcon(HICON hIcon)
{
    if (!m_hWnd)
        return nullptr;
    return reinterpret_cast<HICON>(
        SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CButton::GetIcon() const { return m_hWnd ? m_hWnd->Extra<CButtonState>().hIcon : nullptr; }

BOOL CButton::Click()
{
    if (!m_hWnd || !IsWindowEnabled() || !IsWindowVisible())
        return FALSE;
    // The handle is kept in a local because handlers run by SetFocus may destroy the window.
    HWND h = m_hWnd;
    DWORD kind = Kind(h);
    if (kind == BS_GROUPBOX)
        return FALSE;
    // The click takes the focus first, so the field that had it sees its kill-focus first.
    SetFocus();
    // If a focus handler destroyed the button, the click ends here without BN_CLICKED, before the
    // state is touched.
    if (!IsWindow(h))
        return TRUE;
    CButtonState& st = h->Extra<CButtonState>();
    if (kind == BS_AUTOCHECKBOX) {
        // Whatever is not checked, an indeterminate box included, becomes checked.
        st.nCheck = st.nCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        AfxNoteWindowChange(h, WNDCHG_STATE);
    } else if (kind == BS_AUTO3STATE) {
        // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
        st.nCheck = (st.nCheck + 1) % 3;
        AfxNoteWindowChange(h, WNDCHG_STATE);
    } else if (kind == BS_AUTORADIOBUTTON) {
        // The buttons released by the click change too: a screen that draws them as push
        // buttons must release them.
        for (HWND r : RadioGroup(h)) {
            int nCheck = r == h ? BST_CHECKED : BST_UNCHECKED;
            // The clicked button is reported even when it was already checked; the others only
            // when they really change.
            if (r->Extra<CButtonState>().nCheck != nCheck || r == h) {
                r->Extra<CButtonState>().nCheck = nCheck;
                AfxNoteWindowChange(r, WNDCHG_STATE);
            }
        }
    }
    // Sent last, so a handler that calls GetCheck reads the new check.
    NotifyParent(BN_CLICKED);
    return TRUE;
}
