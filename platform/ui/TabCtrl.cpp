/*
 * Implements a tab control whose captions, images, data and current tab live in the window's
 * CTabState. Inserting and deleting tabs shifts nCurSel so that it keeps pointing at the same tab.
 * Programs change the tab with SetCurSel, which tells the parent nothing, while SelectByUser asks
 * the parent first and reports afterwards. Tab rectangles are computed from caption lengths.
 */
#include "platform/ui/TabCtrl.h"

#include "platform/ui/WindowObserver.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {

CTabState& State(HWND h) { return h->Extra<CTabState>(); }
const int kTabHeight = 34; // the strip of captions as the screen draws it at the dialog font, with its frame

} // namespace

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}

LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem) { return InsertItem(nItem, lpszItem, -1); }

LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage)
{
    // The cast is harmless because the insertion below reads the text and does not write through
    // the pointer.
    TCITEM item{TCIF_TEXT | TCIF_IMAGE, 0, 0, const_cast<LPSTR>(lpszItem), 0, nImage, 0};
    return InsertItem(nItem, &item);
}

LONG CTabCtrl::InsertItem(int nItem, TCITEM* p)
{
    // This comes before the checks, so the change is noted even when the call is then refused.
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd || nItem < 0)
        return -1;
    CTabState& st = State(m_hWnd);
    CTabState::Item item;
    if ((p->mask & TCIF_TEXT) && p->pszText)
        item.text = p->pszText;
    if (p->mask & TCIF_IMAGE)
        item.image = p->iImage;
    if (p->mask & TCIF_PARAM)
        item.data = p->lParam;
    // An index past the end appends: inserting at 10 into three tabs puts the new one at 3, which
    // is also the result.
    size_t pos = std::min(static_cast<size_t>(nItem), st.items.size());
    st.items.insert(st.items.begin() + static_cast<long>(pos), item);
    // A tab inserted at or before the current one pushes it up: with tab 1 current, inserting at 0
    // makes it 2.
    if (st.nCurSel >= static_cast<int>(pos))
        ++st.nCurSel;
    // With nothing selected, tab 0 becomes current, whichever position was inserted. That covers
    // the first tab and the first insertion after the current tab was deleted.
    if (st.nCurSel < 0)
        st.nCurSel = 0;
    return static_cast<LONG>(pos);
}

BOOL CTabCtrl::DeleteItem(int nItem)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    CTabState& st = State(m_hWnd);
    st.items.erase(st.items.begin() + nItem);
    // Deleting the current tab leaves none selected, and no neighbour takes over. The caller has
    // to pick the next one with SetCurSel.
    if (st.nCurSel == nItem)
        st.nCurSel = -1;
    else if (st.nCurSel > nItem)
        --st.nCurSel;
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems()
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd)
        return FALSE;
    State(m_hWnd).items.clear();
    State(m_hWnd).nCurSel = -1;
    return TRUE;
}

int CTabCtrl::GetItemCount() const { return m_hWnd ? static_cast<int>(State(m_hWnd).items.size()) : 0; }

int CTabCtrl::GetCurSel() const { return m_hWnd ? State(m_hWnd).nCurSel : -1; }

// Returns the previous tab. A result of -1 can mean a refused index or that no tab was current
// before.
int CTabCtrl::SetCurSel(int nItem)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd || nItem < 0 || nItem >= GetItemCount())
        return -1;
    int old = State(m_hWnd).nCurSel;
    State(m_hWnd).nCurSel = nItem;
    return old;
}

// The mask chooses which fields are filled. For text the caller supplies both the buffer in
// pszText and its size in cchTextMax.
BOOL CTabCtrl::GetItem(int nItem, TCITEM* p) const
{
    if (!m_hWnd || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    const CTabState::Item& item = State(m_hWnd).items[static_cast<size_t>(nItem)];
    if ((p->mask & TCIF_TEXT) && p->pszText && p->cchTextMax > 0) {
        strncpy(p->pszText, item.text, static_cast<size_t>(p->cchTextMax) - 1);
        // strncpy adds no terminator when the caption fills the space, so the last byte is set by
        // hand: a size of 4 turns "Page" into "Pag".
        p->pszText[p->cchTextMax - 1] = '\0';
    }
    if (p->mask & TCIF_IMAGE)
        p->iImage = item.image;
    if (p->mask & TCIF_PARAM)
        p->lParam = item.data;
    return TRUE;
}

// Fields outside the mask keep their values, and a null pszText leaves the caption alone even with
// TCIF_TEXT set.
BOOL CTabCtrl::SetItem(int nItem, TCITEM* p)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    CTabState::Item& item = State(m_hWnd).items[static_cast<size_t>(nItem)];
    if ((p->mask & TCIF_TEXT) && p->pszText)
        item.text = p->pszText;
    if (p->mask & TCIF_IMAGE)
        item.image = p->iImage;
    if (p->mask & TCIF_PARAM)
        item.data = p->lParam;
    return TRUE;
}

CString CTabCtrl::GetItemText(int nItem) const
{
    if (!m_hWnd || nItem < 0 || nItem >= GetItemCount())
        return CString();
    return State(m_hWnd).items[static_cast<size_t>(nItem)].text;
}

// Captions "General" and "Page" are 7 and 4 bytes long, so the tabs are 68 and 44 wide and cover 0
// to 68 and 68 to 112.
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const
{
    if (!m_hWnd || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    // Tabs side by side, each as wide as its caption at 8 pixels a byte plus a margin.
    int x = 0;
    for (int i = 0; i <= nItem; ++i) {
        int w = State(m_hWnd).items[static_cast<size_t>(i)].text.GetLength() * 8 + 12;
        if (i == nItem)
            *lpRect = CRect(x, 0, x + w, kTabHeight);
        x += w;
    }
    return TRUE;
}

// Converts between the control's rectangle and its display area; the two directions undo each
// other. With bLarger FALSE, (0, 0, 200, 100) becomes (2, 34, 198, 98).
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect)
{
    // The display area lies below the strip of tabs, inside a border of 2 pixels.
    if (bLarger) {
        lpRect->left -= 2;
        lpRect->right += 2;
        lpRect->top -= kTabHeight;
        lpRect->bottom += 2;
    } else {
        lpRect->left += 2;
        lpRect->right -= 2;
        lpRect->top += kTabHeight;
        lpRect->bottom -= 2;
    }
}

// The control keeps the bare pointer and deletes neither list, so the caller must keep the new one
// alive while it is set.
CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd)
        return nullptr;
    CImageList* old = State(m_hWnd).pImages;
    State(m_hWnd).pImages = pImageList;
    return old;
}

CImageList* CTabCtrl::GetImageList() const { return m_hWnd ? State(m_hWnd).pImages : nullptr; }

// A click on the tab that is already current returns FALSE and sends nothing.
BOOL CTabCtrl::SelectByUser(int nItem)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd || !IsWindowEnabled() || nItem < 0 || nItem >= GetItemCount() ||
        nItem == GetCurSel())
        return FALSE;
    HWND h = m_hWnd;
    NMHDR nm{};
    // The old tab is still current during this notification, so a handler can use GetCurSel to
    // check the page being left.
    if (NotifyParent(TCN_SELCHANGING, &nm))
        return FALSE; // the parent refused to leave the current tab
    // The handler may have closed the window; the saved handle shows that without relying on
    // m_hWnd.
    if (!IsWindow(h))
        return FALSE;
    State(h).nCurSel = nItem;
    NMHDR changed{};
    NotifyParent(TCN_SELCHANGE, &changed);
    return TRUE;
}
