/*
 * Keeps a tree of nodes as window state and answers queries and edits on it. Callers hold handles,
 * which are node addresses; NodeOf looks a handle up in the tree before it is used as a node.
 * Visible flattens the open part of the tree into rows, on which scrolling, hit tests and
 * rectangles work. Selection goes through SelectWith, which asks the parent, changes the state and
 * then reports the change. Parent handlers run inside these notifications and may destroy the
 * window or delete items, so both are checked again before the work goes on.
 */
#include "platform/ui/TreeCtrl.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/ControlText.h"
#include "platform/ui/WindowObserver.h"

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

typedef CTreeState::Node TreeNode;

// The window handle is dereferenced here, so callers rule out null first, directly or through a
// NodeOf that found an item.
CTreeState& State(HWND h) { return h->Extra<CTreeState>(); }
// Handles carry no const, so the const queries can hand out the same handles that the editing
// methods take.
HTREEITEM Handle(const TreeNode* n) { return reinterpret_cast<HTREEITEM>(const_cast<TreeNode*>(n)); }

// Searches depth first and compares addresses without reading n, so a handle whose node is gone
// can be tested. The scope counts as containing itself, which DeleteItem needs when the selected
// item is the one being deleted.
bool Contains(const TreeNode* scope, const TreeNode* n)
{
    if (scope == n)
        return true;
    for (const auto& c : scope->children)
        if (Contains(c.get(), n))
            return true;
    return false;
}

// The node of a handle, or NULL when it is not an item of this tree.
TreeNode* NodeOf(HWND h, HTREEITEM hItem)
{
    // The TVI_ values are markers, not addresses. Callers that accept TVI_ROOT or null as the root
    // test for them before coming here.
    if (!h || !hItem || hItem == TVI_ROOT || hItem == TVI_FIRST || hItem == TVI_LAST ||
        hItem == TVI_SORT)
        return nullptr;
    TreeNode* n = reinterpret_cast<TreeNode*>(hItem);
    // The cast pointer is used as a node only once the search has found it. The root is turned
    // down because it is the hidden anchor of the top-level items. A lookup can walk the whole
    // tree, so its cost grows with the item count.
    return Contains(&State(h).root, n) && n != &State(h).root ? n : nullptr;
}

// Position among the siblings, found by a linear scan. n must have a parent, so the root may not
// be passed.
size_t IndexIn(const TreeNode* n)
{
    const auto& sib = n->parent->children;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == n)
            return i;
    return sib.size();
}

// An item is shown when all its ancestors below the root are expanded. The loop ends at the root,
// whose own state is not consulted, so top-level items are shown in any case.
BOOL IsShown(const TreeNode* n)
{
    for (const TreeNode* p = n->parent; p && p->parent; p = p->parent)
        if (!(p->state & TVIS_EXPANDED))
            return FALSE;
    return TRUE;
}

// Appends the rows in display order, parent before children; an index in the result is a row
// number, the unit nTop counts in. With A holding B, followed by C, an expanded A gives A, B, C
// and a collapsed one gives A, C. Expanded items under a collapsed parent stay out with it.
void Visible(const TreeNode* scope, std::vector<const TreeNode*>& out)
{
    for (const auto& c : scope->children) {
        out.push_back(c.get());
        if (c->state & TVIS_EXPANDED)
            Visible(c.get(), out);
    }
}

// Fills the item part of a notification. A null node gives an all-zero item with an empty mask,
// which is how SelectWith reports that there was no old or no new selection.
TVITEM ItemOf(const TreeNode* n)
{
    TVITEM t{};
    if (!n)
        return t;
    t.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    t.hItem = Handle(n);
    t.lParam = n->data;
    t.state = n->state;
    return t;
}

} // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(lpszItem, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd)
        return nullptr;
    // A null parent means the root, the same as TVI_ROOT; another handle that is not in the tree
    // makes the insertion fail.
    TreeNode* parent = hParent == TVI_ROOT || !hParent ? &State(m_hWnd).root : NodeOf(m_hWnd, hParent);
    if (!parent)
        return nullptr;
    auto node = std::make_unique<TreeNode>();
    node->text = lpszItem ? lpszItem : "";
    node->image = nImage;
    node->selImage = nSelectedImage;
    node->parent = parent;
    auto& sib = parent->children;
    // Appending is the default, and it also holds when hInsertAfter is null, unknown or an item
    // under a different parent.
    size_t pos = sib.size();
    if (hInsertAfter == TVI_FIRST) {
        pos = 0;
    } else if (hInsertAfter == TVI_SORT) {
        pos = 0;
        // Stops at the first sibling that compares greater, so a new item lands behind those with
        // equal text. Into "a", "C" the text "b" goes to position 1. The result is sorted only if
        // the siblings already were.
        while (pos < sib.size() && ControlText::CompareNoCase(sib[pos]->text, node->text) <= 0)
            ++pos;
    } else if (hInsertAfter != TVI_LAST) {
        TreeNode* after = NodeOf(m_hWnd, hInsertAfter);
        if (after && after->parent == parent)
            pos = IndexIn(after) + 1;
    }
    // The raw address is taken before the move empties the unique_ptr. Nodes live on the heap, so
    // growing the vector moves the pointers but not the nodes, and existing handles stay valid.
    TreeNode* raw = node.get();
    sib.insert(sib.begin() + static_cast<long>(pos), std::move(node));
    return Handle(raw);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd)
        return FALSE;
    // A null handle empties the whole tree here, so a caller with a failed lookup in hand must
    // test it before calling.
    if (hItem == TVI_ROOT || !hItem)
        return DeleteAllItems();
    TreeNode* n = NodeOf(m_hWnd, hItem);
    if (!n)
        return FALSE;
    HWND h = m_hWnd;
    NMTREEVIEW nm{};
    nm.itemOld = ItemOf(n);
    NotifyParent(TVN_DELETEITEM, &nm.hdr);
    // The handler of TVN_DELETEITEM may have closed the window or removed this very item; n is
    // looked up again because the old pointer could be gone.
    if (!IsWindow(h) || !(n = NodeOf(h, hItem)))
        return FALSE;
    // The selection may lie anywhere in the subtree about to be freed, so it is cleared before the
    // erase would leave it dangling.
    CTreeState& st = State(h);
    if (st.selected && Contains(n, st.selected))
        st.selected = nullptr;
    auto& sib = n->parent->children;
    // Erasing the owning pointer frees the item with all its descendants; their handles are no
    // longer valid.
    sib.erase(sib.begin() + static_cast<long>(IndexIn(n)));
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd)
        return FALSE;
    // The selection is dropped before its node is freed, and the scroll position returns to the
    // first row since no rows are left.
    State(m_hWnd).selected = nullptr;
    State(m_hWnd).root.children.clear();
    State(m_hWnd).nTop = 0;
    return TRUE;
}

// Counts every item, also those under collapsed parents, with an explicit stack instead of
// recursion. The root is pushed to start the walk but is not counted.
UINT CTreeCtrl::GetCount() const
{
    if (!m_hWnd)
        return 0;
    UINT n = 0;
    std::vector<const TreeNode*> stack{&State(m_hWnd).root};
    while (!stack.empty()) {
        const TreeNode* p = stack.back();
        stack.pop_back();
        for (const auto& c : p->children) {
            ++n;
            stack.push_back(c.get());
        }
    }
    return n;
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    if (!m_hWnd || State(m_hWnd).root.children.empty())
        return nullptr;
    return Handle(State(m_hWnd).root.children.front().get());
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const
{
    if (!m_hWnd)
        return nullptr;
    // Null and TVI_ROOT both ask for the first top-level item, so a walk over the tree can start
    // with either.
    const TreeNode* n = hItem == TVI_ROOT || !hItem ? &State(m_hWnd).root : NodeOf(m_hWnd, hItem);
    return n && !n->children.empty() ? Handle(n->children.front().get()) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const
{
    TreeNode* n = NodeOf(m_hWnd, hItem);
    if (!n)
        return nullptr;
    size_t i = IndexIn(n) + 1;
    return i < n->parent->children.size() ? Handle(n->parent->children[i].get()) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const
{
    TreeNode* n = NodeOf(m_hWnd, hItem);
    if (!n)
        return nullptr;
    size_t i = IndexIn(n);
    return i > 0 ? Handle(n->parent->children[i - 1].get()) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const
{
    TreeNode* n = NodeOf(m_hWnd, hItem);
    // The root has no parent, so a node whose parent has none is a top-level item; null is
    // returned rather than a handle to the root.
    return n && n->parent && n->parent->parent ? Handle(n->parent) : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    return m_hWnd && State(m_hWnd).selected ? Handle(State(m_hWnd).selected) : nullptr;
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const
{
    if (!m_hWnd)
        return nullptr;
    std::vector<const TreeNode*> rows;
    Visible(&State(m_hWnd).root, rows);
    // nTop can lie past the last row, for example after items were collapsed; then there is no
    // first visible item.
    size_t top = static_cast<size_t>(State(m_hWnd).nTop);
    return top < rows.size() ? Handle(rows[top]) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const
{
    if (!m_hWnd)
        return nullptr;
    std::vector<const TreeNode*> rows;
    Visible(&State(m_hWnd).root, rows);
    // Writing the bound as i + 1 avoids an unsigned underflow on an empty list and leaves out the
    // last row, which has no successor. A hidden or unknown item matches nothing and gives null.
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        if (Handle(rows[i]) == hItem)
            return Handle(rows[i + 1]);
    return nullptr;
}

// Dispatches to the single queries. hItem has no effect for the root, caret and first-visible
// codes; codes without a case, such as TVGN_PREVIOUSVISIBLE, give null.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    switch (nCode) {
    case TVGN_ROOT:
        return GetRootItem();
    case TVGN_NEXT:
        return GetNextSiblingItem(hItem);
    case TVGN_PREVIOUS:
        return GetPrevSiblingItem(hItem);
    case TVGN_PARENT:
        return GetParentItem(hItem);
    case TVGN_CHILD:
        return GetChildItem(hItem);
    case TVGN_CARET:
        return GetSelectedItem();
    case TVGN_FIRSTVISIBLE:
        return GetFirstVisibleItem();
    case TVGN_NEXTVISIBLE:
        return GetNextVisibleItem(hItem);
    default:
        return nullptr;
    }
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TreeNode* n = NodeOf(m_hWnd, hItem);
    return n && !n->children.empty();
}

// The common path of selection by code, mouse and keyboard; action tells the parent which it was.
// A null hItem clears the selection, while a handle not in the tree fails. Selecting the current
// item again succeeds without notifying.
BOOL CTreeCtrl::SelectWith(HTREEITEM hItem, UINT action)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd)
        return FALSE;
    TreeNode* n = hItem ? NodeOf(m_hWnd, hItem) : nullptr;
    if (hItem && !n)
        return FALSE;
    HWND h = m_hWnd;
    TreeNode* old = State(h).selected;
    if (old == n)
        return TRUE;
    NMTREEVIEW nm{};
    nm.action = action;
    nm.itemOld = ItemOf(old);
    nm.itemNew = ItemOf(n);
    if (NotifyParent(TVN_SELCHANGING, &nm.hdr))
        return FALSE; // the parent refused the change
    // The handler may have destroyed the window or deleted the new item, so neither is touched
    // before this test.
    if (!IsWindow(h) || (n && !NodeOf(h, hItem)))
        return FALSE;
    // The old item may have been deleted by the handler too. Its address is looked up before its
    // state is written, and a missing one is reported as no old item.
    if (old && NodeOf(h, Handle(old)))
        old->state &= ~TVIS_SELECTED;
    else
        old = nullptr;
    State(h).selected = n;
    if (n) {
        n->state |= TVIS_SELECTED;
        // The selected item is shown: its parents open.
        for (TreeNode* p = n->parent; p && p->parent; p = p->parent)
            p->state |= TVIS_EXPANDED;
    }
    // Built afresh, so the items carry their states after the change: the old one without
    // TVIS_SELECTED, the new one with it.
    NMTREEVIEW done{};
    done.action = action;
    done.itemOld = ItemOf(old);
    done.itemNew = ItemOf(n);
    NotifyParent(TVN_SELCHANGED, &done.hdr);
    return TRUE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return SelectWith(hItem, TVC_UNKNOWN); }

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    if (nCode == TVGN_CARET)
        return SelectItem(hItem);
    if (nCode == TVGN_FIRSTVISIBLE)
        return EnsureVisible(hItem);
    // Other codes change nothing and just tell whether the handle is an item.
    return NodeOf(m_hWnd, hItem) != nullptr;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    TreeNode* n = NodeOf(m_hWnd, hItem);
    if (!n)
        return FALSE;
    // The operation sits in the low two bits, so higher flags are ignored: 0x8002 still expands. A
    // code with both bits clear fails.
    switch (nCode & 0x3u) {
    case TVE_EXPAND:
        n->state |= TVIS_EXPANDED;
        break;
    case TVE_COLLAPSE:
        n->state &= ~TVIS_EXPANDED;
        break;
    case TVE_TOGGLE:
        n->state ^= TVIS_EXPANDED;
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    TreeNode* n = NodeOf(m_hWnd, hItem);
    return n ? n->text : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCSTR lpszItem)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    TreeNode* n = NodeOf(m_hWnd, hItem);
    if (!n)
        return FALSE;
    n->text = lpszItem ? lpszItem : "";
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TreeNode* n = NodeOf(m_hWnd, hItem);
    return n ? static_cast<DWORD_PTR>(n->data) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TreeNode* n = NodeOf(m_hWnd, hItem);
    if (!n)
        return FALSE;
    n->data = static_cast<LPARAM>(dwData);
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TreeNode* n = NodeOf(m_hWnd, hItem);
    if (!n)
        return FALSE;
    nImage = n->image;
    nSelectedImage = n->selImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    TreeNode* n = NodeOf(m_hWnd, hItem);
    if (!n)
        return FALSE;
    n->image = nImage;
    n->selImage = nSelectedImage;
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TreeNode* n = NodeOf(m_hWnd, hItem);
    return n ? n->state & nStateMask : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    TreeNode* n = NodeOf(m_hWnd, hItem);
    if (!n)
        return FALSE;
    // Bits outside the mask survive. With state 0x22, nState 0x10 and mask 0x30, 0x02 is kept and
    // 0x10 added, giving 0x12: still selected, now bold, no longer expanded.
    n->state = (n->state & ~nStateMask) | (nState & nStateMask);
    return TRUE;
}

// Gives the item's row in client coordinates, or FALSE if a collapsed ancestor hides it. A row
// scrolled off the top gets a negative top. lpRect must not be null.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    TreeNode* n = NodeOf(m_hWnd, hItem);
    if (!n || !IsShown(n))
        return FALSE;
    std::vector<const TreeNode*> rows;
    Visible(&State(m_hWnd).root, rows);
    int row = static_cast<int>(std::find(rows.begin(), rows.end(), n) - rows.begin());
    int depth = 0;
    for (const TreeNode* p = n->parent; p && p->parent; p = p->parent)
        ++depth;
    CRect client;
    GetClientRect(&client);
    // With nTop 2, row 5 starts at (5 - 2) * 18 = 54.
    int top = (row - State(m_hWnd).nTop) * kRowHeight;
    *lpRect = CRect(0, top, client.Width(), top + kRowHeight);
    if (bTextOnly) {
        // Each level indents by 19 pixels and the width is estimated at 8 per character plus 4. A
        // five-letter child of a top-level item has depth 1, so it spans 38 to 82.
        lpRect->left = (depth + 1) * 19;
        lpRect->right = lpRect->left + n->text.GetLength() * 8 + 4;
    }
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    if (pFlags)
        *pFlags = TVHT_NOWHERE;
    // A negative y is refused first, since integer division would round -5 / 18 to 0 and hit the
    // top row.
    if (!m_hWnd || pt.y < 0)
        return nullptr;
    std::vector<const TreeNode*> rows;
    Visible(&State(m_hWnd).root, rows);
    // Only y decides the row: with nTop 2, a y of 40 gives 2 + 40 / 18 = 4.
    size_t row = static_cast<size_t>(State(m_hWnd).nTop + pt.y / kRowHeight);
    if (row >= rows.size())
        return nullptr;
    if (pFlags)
        *pFlags = TVHT_ONITEMLABEL;
    return Handle(rows[row]);
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    TreeNode* n = NodeOf(m_hWnd, hItem);
    if (!n)
        return FALSE;
    // Ancestors must be open before the rows are listed, or the item would not be among them.
    for (TreeNode* p = n->parent; p && p->parent; p = p->parent)
        p->state |= TVIS_EXPANDED;
    std::vector<const TreeNode*> rows;
    Visible(&State(m_hWnd).root, rows);
    int row = static_cast<int>(std::find(rows.begin(), rows.end(), n) - rows.begin());
    // At least one row counts as a page, so a window lower than a row still scrolls the item to
    // the top.
    int page = std::max(1, static_cast<int>(GetVisibleCount()));
    int& top = State(m_hWnd).nTop;
    if (row < top)
        top = row;
    else if (row >= top + page)
        top = row - page + 1;
    return TRUE;
}

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd)
        return FALSE;
    TreeNode* n = hItem == TVI_ROOT || !hItem ? &State(m_hWnd).root : NodeOf(m_hWnd, hItem);
    if (!n)
        return FALSE;
    // Sorts the direct children, not deeper levels. Equal texts keep their order, and handles stay
    // valid because the owning pointers move, not the nodes.
    std::stable_sort(n->children.begin(), n->children.end(),
                     [](const std::unique_ptr<TreeNode>& a, const std::unique_ptr<TreeNode>& b) {
                         return ControlText::CompareNoCase(a->text, b->text) < 0;
                     });
    return TRUE;
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_ITEMS);
    if (!m_hWnd || nImageListType < 0 || nImageListType > 2)
        return nullptr;
    CImageList* old = State(m_hWnd).images[nImageListType];
    State(m_hWnd).images[nImageListType] = pImageList;
    return old;
}

CImageList* CTreeCtrl::GetImageList(int nImageListType) const
{
    return m_hWnd && nImageListType >= 0 && nImageListType <= 2 ? State(m_hWnd).images[nImageListType]
                                                               : nullptr;
}

UINT CTreeCtrl::GetVisibleCount() const
{
    if (!m_hWnd)
        return 0;
    CRect client;
    GetClientRect(&client);
    // Counts whole rows that fit, not items present: a height of 100 gives 5.
    return static_cast<UINT>(std::max(0, client.Height() / kRowHeight));
}

// TRUE means the click was delivered, even if the parent then refused the selection. A null hItem
// stands for a click beside the items: it is reported but leaves the selection alone.
BOOL CTreeCtrl::ClickItem(HTREEITEM hItem)
{
    if (!m_hWnd || !IsWindowEnabled())
        return FALSE;
    // The handle is kept in a local because focus and click handlers may destroy the window; it is
    // tested after each of them.
    HWND h = m_hWnd;
    SetFocus();
    if (!IsWindow(h))
        return FALSE;
    // The click is reported first; the selection follows it, as the control does.
    NMHDR nm{};
    NotifyParent(NM_CLICK, &nm);
    if (!IsWindow(h))
        return FALSE;
    if (hItem)
        SelectWith(hItem, TVC_BYMOUSE);
    return TRUE;
}

BOOL CTreeCtrl::DoubleClickItem(HTREEITEM hItem)
{
    HWND h = m_hWnd;
    // A double click starts with a full single click, selection included. Its last notification
    // can still close the window, hence the second test.
    if (!ClickItem(hItem) || !IsWindow(h))
        return FALSE;
    NMHDR nm{};
    NotifyParent(NM_DBLCLK, &nm);
    return TRUE;
}

BOOL CTreeCtrl::RightClickItem(HTREEITEM hItem)
{
    if (!m_hWnd || !IsWindowEnabled())
        return FALSE;
    NMHDR nm{};
    NotifyParent(NM_RCLICK, &nm);
    return TRUE;
}

BOOL CTreeCtrl::ExpandByUser(HTREEITEM hItem, UINT nCode)
{
    TreeNode* n = NodeOf(m_hWnd, hItem);
    if (!n)
        return FALSE;
    HWND h = m_hWnd;
    NMTREEVIEW nm{};
    nm.action = nCode;
    nm.itemNew = ItemOf(n);
    // A nonzero answer from the parent refuses the change and leaves the state as it was.
    if (NotifyParent(TVN_ITEMEXPANDING, &nm.hdr))
        return FALSE;
    if (!IsWindow(h) || !NodeOf(h, hItem))
        return FALSE;
    Expand(hItem, nCode);
    NMTREEVIEW done{};
    done.action = nCode;
    // Taken after Expand, so the parent sees the new TVIS_EXPANDED bit. n is still good here, as
    // it was found again after the first notification and Expand frees nothing.
    done.itemNew = ItemOf(n);
    NotifyParent(TVN_ITEMEXPANDED, &done.hdr);
    return TRUE;
}

BOOL CTreeCtrl::SelectByKeyboard(HTREEITEM hItem)
{
    // Unlike a click, a null handle is refused here, so the keyboard path cannot clear the
    // selection.
    if (!m_hWnd || !IsWindowEnabled() || !NodeOf(m_hWnd, hItem))
        return FALSE;
    return SelectWith(hItem, TVC_BYKEYBOARD);
}

BOOL CTreeCtrl::IsItem(HTREEITEM hItem) const { return NodeOf(m_hWnd, hItem) != nullptr; }
