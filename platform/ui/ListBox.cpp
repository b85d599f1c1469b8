/*
 * Models a list box as plain data kept with its window: the items, the current index, the top
 * index and the tab stops. Calls from the program change that data and notify the window observer
 * in most cases, but send the parent no selection message; ClickItem and DoubleClickItem play the
 * user and do. The current index is the selection of a single-selection list and the caret of a
 * multiple-selection one, where each item carries its own selected flag. Adding and deleting items
 * shift that index so that it stays on the same item.
 */
#include "platform/ui/ListBox.h"

#include "platform/ui/WindowObserver.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

// Goes through the handle, so callers must test it for null first.
CListBoxState& State(HWND h) { return h->Extra<CListBoxState>(); }

} // namespace

// Handles the two focus messages and returns FALSE for the others. Without LBS_NOTIFY the parent
// hears nothing, but the message still counts as handled.
BOOL AfxListBoxDefProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_SETFOCUS && message != WM_KILLFOCUS)
        return FALSE;
    if (h->dwStyle & LBS_NOTIFY)
        CWnd::FromHandle(h)->NotifyParent(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
    return TRUE;
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const { return m_hWnd ? State(m_hWnd).items.Count() : 0; }

int CListBox::GetCurSel() const
{
    if (!m_hWnd)
        return LB_ERR;
    const CListBoxState& st = State(m_hWnd);
    if (IsMulti())
        return st.nCurSel; // the caret, as the control reports it
    return st.nCurSel;
}

int CListBox::SetCurSel(int nSelect)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd || IsMulti())
        return LB_ERR;
    CListBoxState& st = State(m_hWnd);
    // A rejected index clears the selection too; only -1 reports that as success.
    if (!st.items.Valid(nSelect)) {
        st.nCurSel = -1;
        return nSelect == -1 ? LB_OKAY : LB_ERR;
    }
    st.nCurSel = nSelect;
    return nSelect;
}

int CListBox::GetSel(int nIndex) const
{
    if (!m_hWnd || !State(m_hWnd).items.Valid(nIndex))
        return LB_ERR;
    // With multiple selection the item's own flag decides; nCurSel is just the caret there.
    if (IsMulti())
        return State(m_hWnd).items.At(nIndex).bSelected ? 1 : 0;
    return State(m_hWnd).nCurSel == nIndex ? 1 : 0;
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd || !IsMulti())
        return LB_ERR;
    CListBoxState& st = State(m_hWnd);
    // -1 sets or clears every item at once. The caret stays where it is in either case.
    if (nIndex == -1) {
        for (int i = 0; i < st.items.Count(); ++i)
            st.items.At(i).bSelected = bSelect;
        return LB_OKAY;
    }
    if (!st.items.Valid(nIndex))
        return LB_ERR;
    st.items.At(nIndex).bSelected = bSelect;
    return LB_OKAY;
}

int CListBox::GetSelCount() const
{
    if (!m_hWnd || !IsMulti())
        return LB_ERR;
    int n = 0;
    const CListBoxState& st = State(m_hWnd);
    for (int i = 0; i < st.items.Count(); ++i)
        n += st.items.At(i).bSelected ? 1 : 0;
    return n;
}

int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    if (!m_hWnd || !IsMulti())
        return LB_ERR;
    int n = 0;
    const CListBoxState& st = State(m_hWnd);
    // Indexes come in ascending order and stop at nMaxItems: with items 1, 3 and 4 selected and
    // room for 2, the array gets 1 and 3 and the result is 2.
    for (int i = 0; i < st.items.Count() && n < nMaxItems; ++i)
        if (st.items.At(i).bSelected)
            rgIndex[n++] = i;
    return n;
}

int CListBox::GetCaretIndex() const { return m_hWnd ? State(m_hWnd).nCurSel : LB_ERR; }

int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    if (!m_hWnd || !State(m_hWnd).items.Valid(nIndex))
        return LB_ERR;
    // In a single-selection list a valid index is accepted but changes nothing, since moving
    // nCurSel would change the selection.
    if (IsMulti())
        State(m_hWnd).nCurSel = nIndex;
    return LB_OKAY;
}

int CListBox::AddString(LPCSTR lpszItem)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd)
        return LB_ERR;
    CListBoxState& st = State(m_hWnd);
    int i = st.items.Add(lpszItem, (GetStyle() & LBS_SORT) != 0);
    // A sorted item can land at or before the current one: with nCurSel 2 and the new item at 1,
    // the same item is now at 3. An index of -1 stays -1.
    if (st.nCurSel >= i)
        ++st.nCurSel;
    return i;
}

int CListBox::InsertString(int nIndex, LPCSTR lpszItem)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd)
        return LB_ERR;
    CListBoxState& st = State(m_hWnd);
    int i = st.items.Insert(nIndex, lpszItem);
    // The test for a failed insert matters: with i and nCurSel both -1, the comparison alone would
    // turn no selection into item 0.
    if (i >= 0 && st.nCurSel >= i)
        ++st.nCurSel;
    return i < 0 ? LB_ERR : i;
}

int CListBox::DeleteString(UINT nIndex)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd)
        return LB_ERR;
    CListBoxState& st = State(m_hWnd);
    int i = static_cast<int>(nIndex);
    int left = st.items.Delete(i);
    if (left < 0)
        return LB_ERR;
    // Deleting item 2 clears a selection on 2 and moves one on 5 to 4; one on 1 stays.
    if (st.nCurSel == i)
        st.nCurSel = -1;
    else if (st.nCurSel > i)
        --st.nCurSel;
    // Keeps the top index inside the shortened list: with 3 items left, a top of 3 becomes 2, and
    // an empty list goes back to 0.
    if (st.nTop >= left)
        st.nTop = left > 0 ? left - 1 : 0;
    return left;
}

void CListBox::ResetContent()
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd)
        return;
    CListBoxState& st = State(m_hWnd);
    st.items.Reset();
    st.nCurSel = -1;
    st.nTop = 0;
}

int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const
{
    if (!m_hWnd || !State(m_hWnd).items.Valid(nIndex))
        return LB_ERR;
    const CString& t = State(m_hWnd).items.At(nIndex).text;
    // The terminating zero is copied too, so the buffer needs GetTextLen + 1 bytes; the returned
    // length leaves it out.
    memcpy(lpszBuffer, static_cast<LPCSTR>(t), static_cast<size_t>(t.GetLength()) + 1);
    return t.GetLength();
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    // Emptied first, so a bad index or a missing window gives an empty string and not the caller's
    // old text.
    rString.Empty();
    if (m_hWnd && State(m_hWnd).items.Valid(nIndex))
        rString = State(m_hWnd).items.At(nIndex).text;
}

int CListBox::GetTextLen(int nIndex) const
{
    if (!m_hWnd || !State(m_hWnd).items.Valid(nIndex))
        return LB_ERR;
    return State(m_hWnd).items.At(nIndex).text.GetLength();
}

int CListBox::FindString(int nStartAfter, LPCSTR lpszItem) const
{
    return m_hWnd ? State(m_hWnd).items.FindPrefix(nStartAfter, lpszItem) : LB_ERR;
}

int CListBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    return m_hWnd ? State(m_hWnd).items.FindExact(nIndexStart, lpszFind) : LB_ERR;
}

int CListBox::SelectString(int nStartAfter, LPCSTR lpszItem)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    int i = FindString(nStartAfter, lpszItem);
    if (i < 0 || IsMulti())
        return LB_ERR;
    return SetCurSel(i);
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    if (!m_hWnd || !State(m_hWnd).items.Valid(nIndex))
        return static_cast<DWORD_PTR>(LB_ERR);
    return State(m_hWnd).items.At(nIndex).data;
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    if (!m_hWnd || !State(m_hWnd).items.Valid(nIndex))
        return LB_ERR;
    State(m_hWnd).items.At(nIndex).data = dwItemData;
    return LB_OKAY;
}

int CListBox::GetTopIndex() const { return m_hWnd ? State(m_hWnd).nTop : 0; }

int CListBox::SetTopIndex(int nIndex)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd || !State(m_hWnd).items.Valid(nIndex))
        return LB_ERR;
    State(m_hWnd).nTop = nIndex;
    return LB_OKAY;
}

BOOL CListBox::SetTabStops(int nTabStops, LPINT rgTabStops)
{
    if (!m_hWnd)
        return FALSE;
    // The stops are copied, so the caller's array need not outlive the call.
    State(m_hWnd).tabStops.assign(rgTabStops, rgTabStops + nTabStops);
    return TRUE;
}

// Passes the one value as an array of length 1; the cast is sound because the array is only read.
BOOL CListBox::SetTabStops(const int& cxEachStop) { return SetTabStops(1, const_cast<int*>(&cxEachStop)); }

BOOL CListBox::SetTabStops()
{
    if (!m_hWnd)
        return FALSE;
    State(m_hWnd).tabStops.clear();
    return TRUE;
}

const std::vector<int>& CListBox::GetTabStops() const
{
    // Gives the returned reference something lasting to refer to when there is no window.
    static const std::vector<int> none;
    return m_hWnd ? State(m_hWnd).tabStops : none;
}

BOOL CListBox::ClickItem(int nIndex)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd || !IsWindowEnabled() || !State(m_hWnd).items.Valid(nIndex))
        return FALSE;
    // Kept because taking the focus can notify the parent, whose handler may destroy this window;
    // the state is fetched only after that is ruled out.
    HWND h = m_hWnd;
    SetFocus();
    if (!IsWindow(h))
        return FALSE;
    CListBoxState& st = State(h);
    if (IsMulti()) {
        // Each click flips the item, leaves the others alone and moves the caret to it.
        st.items.At(nIndex).bSelected = !st.items.At(nIndex).bSelected;
        st.nCurSel = nIndex;
    } else {
        // Clicking the item already selected succeeds without LBN_SELCHANGE, as nothing changed.
        if (st.nCurSel == nIndex)
            return TRUE;
        st.nCurSel = nIndex;
    }
    if (GetStyle() & LBS_NOTIFY)
        NotifyParent(LBN_SELCHANGE);
    return TRUE;
}

BOOL CListBox::DoubleClickItem(int nIndex)
{
    // The click comes first, so a changed selection is reported before LBN_DBLCLK.
    if (!ClickItem(nIndex))
        return FALSE;
    // The handler of that first notification may have closed the window, so the handle is tested
    // again before the style is read.
    if (m_hWnd && (GetStyle() & LBS_NOTIFY))
        NotifyParent(LBN_DBLCLK);
    return TRUE;
}
