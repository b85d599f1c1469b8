/*
 * Runs a combo box whose items, selection, text limit and drop state live in the CComboState of
 * its window, while the text shown is the window's strText. The methods must keep nCurSel pointing
 * at the same item as the list grows and shrinks, and the text in step with it. AfxComboDefProc
 * handles text set by message and passes focus changes to the parent. SelectByUser and TypeText
 * play the user and send the notifications; SetCurSel and the list methods send none.
 */
#include "platform/ui/ComboBox.h"

#include "platform/ui/ControlText.h"
#include "platform/ui/WindowObserver.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

CComboState& State(HWND h) { return h->Extra<CComboState>(); }

// The text shown: a drop-down list shows the selected item; a combo with an edit field
// shows the item once selected and whatever was typed after.
void ShowSelection(HWND h)
{
    CComboState& st = State(h);
    // With no valid selection the text becomes empty.
    h->strText = st.items.Valid(st.nCurSel) ? st.items.At(st.nCurSel).text : CString();
}

} // namespace

BOOL AfxComboDefProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_SETTEXT: {
        CComboState& st = State(h);
        CString text(reinterpret_cast<LPCSTR>(lParam));
        // The low two style bits hold the kind of combo. A drop-down list can show only its own
        // items, so an unknown text is refused and both the old text and selection stay.
        if ((h->dwStyle & 0x3u) == CBS_DROPDOWNLIST) {
            int i = st.items.FindExact(-1, text);
            if (i < 0) {
                *pResult = CB_ERR;
                return TRUE;
            }
            st.nCurSel = i;
        } else {
            // An edit field takes any text; a matching item becomes selected, and otherwise the
            // negative result stands for no selection.
            st.nCurSel = st.items.FindExact(-1, text);
        }
        h->strText = text;
        AfxNoteWindowChange(h, WNDCHG_WINDOW | WNDCHG_STATE);
        *pResult = TRUE;
        return TRUE;
    }
    case WM_SETFOCUS:
        CWnd::FromHandle(h)->NotifyParent(CBN_SETFOCUS);
        return TRUE;
    case WM_KILLFOCUS:
        CWnd::FromHandle(h)->NotifyParent(CBN_KILLFOCUS);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const { return m_hWnd ? State(m_hWnd).items.Count() : 0; }

int CComboBox::GetCurSel() const { return m_hWnd ? State(m_hWnd).nCurSel : CB_ERR; }

int CComboBox::SetCurSel(int nSelect)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS | WNDCHG_WINDOW);
    if (!m_hWnd)
        return CB_ERR;
    CComboState& st = State(m_hWnd);
    // An index outside the list, such as -1, is the way to clear the selection and the text; the
    // result is then CB_ERR although the clearing was done.
    if (!st.items.Valid(nSelect)) {
        st.nCurSel = -1;
        m_hWnd->strText.Empty();
        return CB_ERR;
    }
    st.nCurSel = nSelect;
    ShowSelection(m_hWnd);
    return nSelect;
}

int CComboBox::AddString(LPCSTR lpszString)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS | WNDCHG_WINDOW);
    if (!m_hWnd)
        return CB_ERR;
    CComboState& st = State(m_hWnd);
    int i = st.items.Add(lpszString, (GetStyle() & CBS_SORT) != 0);
    // An item placed at or before the selected one pushes it down: with 2 selected and the new
    // item at 1, the selection becomes 3 and still means the same item.
    if (st.nCurSel >= i)
        ++st.nCurSel;
    return i;
}

int CComboBox::InsertString(int nIndex, LPCSTR lpszString)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS | WNDCHG_WINDOW);
    if (!m_hWnd)
        return CB_ERR;
    CComboState& st = State(m_hWnd);
    int i = st.items.Insert(nIndex, lpszString);
    // The i >= 0 test matters: a failed insert giving -1 with nothing selected (-1) would
    // otherwise move the selection to 0.
    if (i >= 0 && st.nCurSel >= i)
        ++st.nCurSel;
    return i < 0 ? CB_ERR : i;
}

int CComboBox::DeleteString(UINT nIndex)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS | WNDCHG_WINDOW);
    if (!m_hWnd)
        return CB_ERR;
    CComboState& st = State(m_hWnd);
    int i = static_cast<int>(nIndex);
    int left = st.items.Delete(i);
    if (left < 0)
        return CB_ERR;
    if (st.nCurSel == i) {
        st.nCurSel = -1;
        // A combo with an edit field keeps its text when the selected item goes, as the text may
        // stand without an item.
        if (!HasEdit())
            m_hWnd->strText.Empty();
    } else if (st.nCurSel > i) {
        // Deleting item 1 while 3 is selected makes the selection 2, the same item as before.
        --st.nCurSel;
    }
    return left;
}

void CComboBox::ResetContent()
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS | WNDCHG_WINDOW);
    if (!m_hWnd)
        return;
    CComboState& st = State(m_hWnd);
    st.items.Reset();
    st.nCurSel = -1;
    // Unlike DeleteString, this also empties the edit field.
    m_hWnd->strText.Empty();
}

int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const
{
    return m_hWnd ? State(m_hWnd).items.FindPrefix(nStartAfter, lpszString) : CB_ERR;
}

int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    return m_hWnd ? State(m_hWnd).items.FindExact(nIndexStart, lpszFind) : CB_ERR;
}

int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS | WNDCHG_WINDOW);
    int i = FindString(nStartAfter, lpszString);
    // A failed search leaves the selection and text as they were; passing the negative index on to
    // SetCurSel would clear them.
    if (i < 0)
        return CB_ERR;
    return SetCurSel(i);
}

int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const
{
    if (!m_hWnd || !State(m_hWnd).items.Valid(nIndex))
        return CB_ERR;
    const CString& t = State(m_hWnd).items.At(nIndex).text;
    // The terminating zero is copied too, so the caller's buffer must hold GetLBTextLen plus 1
    // bytes.
    memcpy(lpszText, static_cast<LPCSTR>(t), static_cast<size_t>(t.GetLength()) + 1);
    return t.GetLength();
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    rString.Empty();
    if (m_hWnd && State(m_hWnd).items.Valid(nIndex))
        rString = State(m_hWnd).items.At(nIndex).text;
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    if (!m_hWnd || !State(m_hWnd).items.Valid(nIndex))
        return CB_ERR;
    return State(m_hWnd).items.At(nIndex).text.GetLength();
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    // The failure value is an ordinary DWORD_PTR, so an item whose data is -1 looks the same as a
    // bad index.
    if (!m_hWnd || !State(m_hWnd).items.Valid(nIndex))
        return static_cast<DWORD_PTR>(CB_ERR);
    return State(m_hWnd).items.At(nIndex).data;
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    if (!m_hWnd || !State(m_hWnd).items.Valid(nIndex))
        return CB_ERR;
    State(m_hWnd).items.At(nIndex).data = dwItemData;
    return 0;
}

BOOL CComboBox::LimitText(int nMaxChars)
{
    if (!m_hWnd || !HasEdit())
        return FALSE;
    // TypeText applies the limit, with 0 or less meaning none; text set through WM_SETTEXT is not
    // cut.
    State(m_hWnd).nLimit = nMaxChars;
    return TRUE;
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    // Asking for the state it already has sends no notification.
    if (!m_hWnd || State(m_hWnd).bDropped == bShowIt)
        return;
    State(m_hWnd).bDropped = bShowIt;
    NotifyParent(bShowIt ? CBN_DROPDOWN : CBN_CLOSEUP);
}

BOOL CComboBox::GetDroppedState() const { return m_hWnd && State(m_hWnd).bDropped; }

BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) { return m_hWnd && HasEdit(); }

// Follows the user's pick step by step: focus, CBN_DROPDOWN, the new selection, CBN_SELCHANGE,
// CBN_SELENDOK, CBN_CLOSEUP. Handlers run in between and may destroy the window, so the handle is
// kept in h and tested again before later steps.
BOOL CComboBox::SelectByUser(int nIndex)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS | WNDCHG_WINDOW);
    if (!m_hWnd || !IsWindowEnabled() || !State(m_hWnd).items.Valid(nIndex))
        return FALSE;
    HWND h = m_hWnd;
    SetFocus();
    if (!IsWindow(h))
        return FALSE;
    ShowDropDown(TRUE);
    // Must be compared before SetCurSel overwrites it. Picking the selected item again sends
    // CBN_SELENDOK but no CBN_SELCHANGE.
    BOOL changed = State(h).nCurSel != nIndex;
    SetCurSel(nIndex);
    if (changed)
        NotifyParent(CBN_SELCHANGE);
    if (IsWindow(h))
        NotifyParent(CBN_SELENDOK);
    if (IsWindow(h))
        ShowDropDown(FALSE);
    return TRUE;
}

// The text replaces the whole edit field. FALSE means either that nothing was typed or that the
// limit cut the text.
BOOL CComboBox::TypeText(LPCSTR lpszText)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS | WNDCHG_WINDOW);
    if (!m_hWnd || !IsWindowEnabled() || !HasEdit())
        return FALSE;
    CComboState& st = State(m_hWnd);
    CString text(lpszText);
    BOOL whole = TRUE;
    if (st.nLimit > 0 && text.GetLength() > st.nLimit) {
        // Six bytes against a limit of 4 are cut to the length FitBytes gives, and the result
        // turns FALSE.
        text = text.Left(ControlText::FitBytes(text, st.nLimit));
        whole = FALSE;
    }
    m_hWnd->strText = text;
    // Typing selects no item, even when the text equals one. Text and selection are both set
    // before the notifications, so handlers read the new state.
    st.nCurSel = -1;
    NotifyParent(CBN_EDITUPDATE);
    NotifyParent(CBN_EDITCHANGE);
    return whole;
}
