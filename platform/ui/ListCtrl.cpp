/*
 * Implements a report-view list whose columns, items, scroll position, image lists and colours sit
 * in a CListCtrlState attached to the window handle, so the members and the free Afx functions
 * work on the same data. Edits are announced through AfxNoteWindowChange; deletions, state changes
 * and clicks are also sent to the parent by NotifyParent. A parent's handler can change the list
 * while a method is still running, so an index checked before a notification has to be checked
 * again after it. Row and header heights come from one pair of functions, which keeps hit testing,
 * cell rectangles, paging and owner drawing in step.
 */
#include "platform/ui/ListCtrl.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WindowObserver.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// The handle is dereferenced without a test, so callers must have ruled out a null window first.
CListCtrlState& State(HWND h) { return h->Extra<CListCtrlState>(); }

// A null window counts as having no items, so this check also stands in for the window test. The
// answer holds only until the next notification, as a handler may delete rows.
BOOL ValidItem(HWND h, int nItem)
{
    return h && nItem >= 0 && nItem < static_cast<int>(State(h).items.size());
}

// The height of a line of the list's font in the list's pixels, as the screen shows it
// (0 for a list with no font of its own).
int FontLineHeight(HWND h)
{
    if (!h || !h->pFont)
        return 0;
    int nHeight = h->pFont->LogFont().lfHeight;
    // A LOGFONT height may be negative (character height) or positive (cell height); only its size
    // matters here.
    nHeight = nHeight < 0 ? -nHeight : nHeight;
    // Adding 0.999 before the cast rounds a fraction up and leaves a whole number alone: height 12
    // at scale 1.1 is 13.2 and gives 14, while at scale 1.25 it is exactly 15 and stays 15.
    return static_cast<int>(nHeight * State(h).dTextScale + 0.999);
}

} // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- columns ---------------------------------------------------------------------------

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth,
                            int nSubItem)
{
    // A width or sub-item of -1 means "not given": its mask bit stays clear, so the other overload
    // keeps the default width of 60 or takes the column's position as the sub-item. That overload
    // only reads the heading, which is why the const_cast does no harm.
    LVCOLUMN c{LVCF_TEXT | LVCF_FMT, nFormat, nWidth, const_cast<LPSTR>(lpszColumnHeading), 0,
               nSubItem};
    if (nWidth != -1)
        c.mask |= LVCF_WIDTH;
    if (nSubItem != -1)
        c.mask |= LVCF_SUBITEM;
    return InsertColumn(nCol, &c);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* p)
{
    // The change is noted before the arguments are checked, so a refused call notes one too. The
    // other editing methods that begin with this call do the same.
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS);
    if (!m_hWnd || nCol < 0)
        return -1;
    CListCtrlState& st = State(m_hWnd);
    CListCtrlState::Column c;
    if ((p->mask & LVCF_TEXT) && p->pszText)
        c.text = p->pszText;
    if (p->mask & LVCF_FMT)
        c.fmt = p->fmt;
    if (p->mask & LVCF_WIDTH)
        c.cx = p->cx;
    // A position past the end appends: with 3 columns, nCol 10 becomes 3, and 3 is returned.
    // Callers should use the returned index rather than the one they passed.
    size_t pos = std::min(static_cast<size_t>(nCol), st.columns.size());
    c.subItem = (p->mask & LVCF_SUBITEM) ? p->iSubItem : static_cast<int>(pos);
    st.columns.insert(st.columns.begin() + static_cast<long>(pos), c);
    return static_cast<int>(pos);
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS);
    if (!m_hWnd || nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    State(m_hWnd).columns.erase(State(m_hWnd).columns.begin() + nCol);
    return TRUE;
}

int CListCtrl::GetColumnCount() const
{
    return m_hWnd ? static_cast<int>(State(m_hWnd).columns.size()) : 0;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    if (!m_hWnd || nCol < 0 || nCol >= GetColumnCount())
        return 0;
    return State(m_hWnd).columns[static_cast<size_t>(nCol)].cx;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS);
    if (!m_hWnd || nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    State(m_hWnd).columns[static_cast<size_t>(nCol)].cx = cx;
    return TRUE;
}

// The caller's mask chooses which fields are filled; the rest of the structure is left as it was.
// The heading is copied only when the caller supplies a buffer and its size.
BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* p) const
{
    if (!m_hWnd || nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    const CListCtrlState::Column& c = State(m_hWnd).columns[static_cast<size_t>(nCol)];
    if ((p->mask & LVCF_TEXT) && p->pszText && p->cchTextMax > 0) {
        // strncpy writes no terminator when the text fills the space, so the last byte is set by
        // hand. With cchTextMax 4, the heading "Name" comes back as "Nam".
        strncpy(p->pszText, c.text, static_cast<size_t>(p->cchTextMax) - 1);
        p->pszText[p->cchTextMax - 1] = '\0';
    }
    if (p->mask & LVCF_FMT)
        p->fmt = c.fmt;
    if (p->mask & LVCF_WIDTH)
        p->cx = c.cx;
    if (p->mask & LVCF_SUBITEM)
        p->iSubItem = c.subItem;
    return TRUE;
}

// Only text, format and width can be changed here; the sub-item number stays as it was set at
// insertion.
BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* p)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS);
    if (!m_hWnd || nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    CListCtrlState::Column& c = State(m_hWnd).columns[static_cast<size_t>(nCol)];
    if ((p->mask & LVCF_TEXT) && p->pszText)
        c.text = p->pszText;
    if (p->mask & LVCF_FMT)
        c.fmt = p->fmt;
    if (p->mask & LVCF_WIDTH)
        c.cx = p->cx;
    return TRUE;
}

// ---- items ----------------------------------------------------------------------------

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem) { return InsertItem(nItem, lpszItem, -1); }

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage)
{
    LVITEM item{LVIF_TEXT | LVIF_IMAGE, nItem, 0, 0, 0, const_cast<LPSTR>(lpszItem), 0, nImage, 0, 0};
    return InsertItem(&item);
}

// Inserts whole rows only, so an LVITEM with a non-zero iSubItem is refused; the other cells are
// filled afterwards through SetItemText. The row index is clamped like a column's, and the index
// really used is returned.
int CListCtrl::InsertItem(const LVITEM* p)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS);
    if (!m_hWnd || p->iItem < 0 || p->iSubItem != 0)
        return -1;
    CListCtrlState& st = State(m_hWnd);
    CListCtrlState::Item item;
    item.texts.resize(1);
    if ((p->mask & LVIF_TEXT) && p->pszText)
        item.texts[0] = p->pszText;
    if (p->mask & LVIF_IMAGE)
        item.image = p->iImage;
    if (p->mask & LVIF_PARAM)
        item.data = p->lParam;
    if (p->mask & LVIF_INDENT)
        item.indent = p->iIndent;
    // The starting state is stored directly, without the LVN_ITEMCHANGED that SetItemState sends.
    if (p->mask & LVIF_STATE)
        item.state = p->state & p->stateMask;
    size_t pos = std::min(static_cast<size_t>(p->iItem), st.items.size());
    st.items.insert(st.items.begin() + static_cast<long>(pos), item);
    // The selection mark is an index and must follow its row: with the mark at 2, an insertion at
    // 1 or 2 moves it to 3. A mark of -1 (none) is below every position and stays.
    if (st.nSelectionMark >= static_cast<int>(pos))
        ++st.nSelectionMark;
    return static_cast<int>(pos);
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS);
    if (!ValidItem(m_hWnd, nItem))
        return FALSE;
    HWND h = m_hWnd;
    NMLISTVIEW nm{};
    nm.iItem = nItem;
    nm.lParam = State(h).items[static_cast<size_t>(nItem)].data;
    // The parent is told while the row still exists, so it can read the row and release whatever
    // lParam refers to. Its handler may delete rows itself, hence the second index check before
    // the erase.
    NotifyParent(LVN_DELETEITEM, &nm.hdr);
    if (!ValidItem(h, nItem))
        return FALSE;
    CListCtrlState& st = State(h);
    st.items.erase(st.items.begin() + nItem);
    // Deleting the marked row clears the mark; deleting an earlier one shifts it, so mark 5
    // becomes 4 when row 2 goes.
    if (st.nSelectionMark == nItem)
        st.nSelectionMark = -1;
    else if (st.nSelectionMark > nItem)
        --st.nSelectionMark;
    // Keeps the top row inside the list: with 5 rows and nTop 4, one deletion leaves 4 rows and
    // nTop 3. An emptied list gets 0.
    if (st.nTop >= static_cast<int>(st.items.size()))
        st.nTop = std::max(0, static_cast<int>(st.items.size()) - 1);
    return TRUE;
}

// Sends a single LVN_DELETEALLITEMS, with iItem -1, and no LVN_DELETEITEM for the rows. A parent
// that owns data behind the items' lParam has to release it on this message, while the rows can
// still be read.
BOOL CListCtrl::DeleteAllItems()
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS);
    if (!m_hWnd)
        return FALSE;
    NMLISTVIEW nm{};
    nm.iItem = -1;
    NotifyParent(LVN_DELETEALLITEMS, &nm.hdr);
    if (!m_hWnd)
        return FALSE;
    CListCtrlState& st = State(m_hWnd);
    st.items.clear();
    st.nTop = 0;
    st.nSelectionMark = -1;
    return TRUE;
}

int CListCtrl::GetItemCount() const { return m_hWnd ? static_cast<int>(State(m_hWnd).items.size()) : 0; }

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS, nItem);
    if (!ValidItem(m_hWnd, nItem) || nSubItem < 0)
        return FALSE;
    auto& texts = State(m_hWnd).items[static_cast<size_t>(nItem)].texts;
    // A new row holds one text, and the vector grows on demand: setting sub-item 3 first makes
    // four entries, with 1 and 2 empty.
    if (static_cast<size_t>(nSubItem) >= texts.size())
        texts.resize(static_cast<size_t>(nSubItem) + 1);
    texts[static_cast<size_t>(nSubItem)] = lpszText ? lpszText : "";
    return TRUE;
}

// A cell never written may lie beyond the end of the row's texts and reads as an empty string, the
// same as an invalid row or a negative sub-item.
CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    if (!ValidItem(m_hWnd, nItem) || nSubItem < 0)
        return CString();
    const auto& texts = State(m_hWnd).items[static_cast<size_t>(nItem)].texts;
    return static_cast<size_t>(nSubItem) < texts.size() ? texts[static_cast<size_t>(nSubItem)]
                                                        : CString();
}

// Returns the number of characters copied, without the terminator, and cuts what does not fit:
// "Total" with nLen 4 gives "Tot" and 3. A usable buffer is terminated even when the item does not
// exist.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const
{
    if (!lpszText || nLen <= 0)
        return 0;
    CString s = GetItemText(nItem, nSubItem);
    int n = std::min(s.GetLength(), nLen - 1);
    memcpy(lpszText, static_cast<LPCSTR>(s), static_cast<size_t>(n));
    lpszText[n] = '\0';
    return n;
}

// Unlike the setters for text and columns, this notes no window change.
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    if (!ValidItem(m_hWnd, nItem))
        return FALSE;
    State(m_hWnd).items[static_cast<size_t>(nItem)].data = static_cast<LPARAM>(dwData);
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    if (!ValidItem(m_hWnd, nItem))
        return 0;
    return static_cast<DWORD_PTR>(State(m_hWnd).items[static_cast<size_t>(nItem)].data);
}

BOOL CListCtrl::SetItem(const LVITEM* p)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS, p->iItem);
    if (!ValidItem(m_hWnd, p->iItem))
        return FALSE;
    if ((p->mask & LVIF_TEXT) && p->pszText)
        SetItemText(p->iItem, p->iSubItem, p->pszText);
    // Image, data, indent and state belong to the row as a whole, so for any other sub-item only
    // the text is taken.
    if (p->iSubItem != 0)
        return TRUE;
    CListCtrlState::Item& item = State(m_hWnd).items[static_cast<size_t>(p->iItem)];
    if (p->mask & LVIF_IMAGE)
        item.image = p->iImage;
    if (p->mask & LVIF_PARAM)
        item.data = p->lParam;
    if (p->mask & LVIF_INDENT)
        item.indent = p->iIndent;
    // The state goes last because SetItemState notifies the parent, whose handler may alter the
    // items and leave the reference held here dangling.
    if (p->mask & LVIF_STATE)
        return SetItemState(p->iItem, p->state, p->stateMask);
    return TRUE;
}

// The row's image, data, indent and state are returned whatever iSubItem says; it selects only the
// text. The state is cut down to the bits in stateMask.
BOOL CListCtrl::GetItem(LVITEM* p) const
{
    if (!ValidItem(m_hWnd, p->iItem))
        return FALSE;
    const CListCtrlState::Item& item = State(m_hWnd).items[static_cast<size_t>(p->iItem)];
    if ((p->mask & LVIF_TEXT) && p->pszText)
        GetItemText(p->iItem, p->iSubItem, p->pszText, p->cchTextMax);
    if (p->mask & LVIF_IMAGE)
        p->iImage = item.image;
    if (p->mask & LVIF_PARAM)
        p->lParam = item.data;
    if (p->mask & LVIF_INDENT)
        p->iIndent = item.indent;
    if (p->mask & LVIF_STATE)
        p->state = item.state & p->stateMask;
    return TRUE;
}

// Changes only the bits in nMask. The selection and focus rules for other rows are enforced by
// calling this method again for each of them, so every row that changes sends its own
// LVN_ITEMCHANGED.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    if (!m_hWnd)
        return FALSE;
    if (nItem == -1) {
        // Every item, each with its own notification.
        for (int i = 0; i < GetItemCount(); ++i)
            SetItemState(i, nState, nMask);
        return TRUE;
    }
    if (!ValidItem(m_hWnd, nItem))
        return FALSE;
    HWND h = m_hWnd;
    UINT old = State(h).items[static_cast<size_t>(nItem)].state;
    // Bits outside the mask survive: a focused and selected row (3), given state 0 with mask
    // LVIS_SELECTED (2), becomes 1 and keeps the focus.
    UINT now = (old & ~nMask) | (nState & nMask);
    // No change, no notification. A handler that sets the same state again therefore does not
    // start an endless exchange.
    if (now == old)
        return TRUE;
    // One focused item at a time; one selected item in a single-selection list.
    if (now & ~old & LVIS_FOCUSED)
        for (int i = 0; i < GetItemCount(); ++i)
            if (i != nItem && (State(h).items[static_cast<size_t>(i)].state & LVIS_FOCUSED))
                SetItemState(i, 0, LVIS_FOCUSED);
    // Only a newly gained bit starts this clean-up, and the nested calls only clear bits, so they
    // go no deeper than one level. The other rows are cleared first, so the parent hears of the
    // lost selection before the new one.
    if ((now & ~old & LVIS_SELECTED) && (GetStyle() & LVS_SINGLESEL))
        for (int i = 0; i < GetItemCount(); ++i)
            if (i != nItem && (State(h).items[static_cast<size_t>(i)].state & LVIS_SELECTED))
                SetItemState(i, 0, LVIS_SELECTED);
    // The nested calls notified the parent, which may have removed rows, so the index is checked
    // anew.
    if (!ValidItem(h, nItem))
        return FALSE;
    // Stored before the notification, so a handler that asks for the item's state gets the new
    // one.
    State(h).items[static_cast<size_t>(nItem)].state = now;
    AfxNoteWindowChange(h, WNDCHG_STATE, nItem);
    NMLISTVIEW nm{};
    nm.iItem = nItem;
    nm.uNewState = now;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = State(h).items[static_cast<size_t>(nItem)].data;
    NotifyParent(LVN_ITEMCHANGED, &nm.hdr);
    return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    if (!ValidItem(m_hWnd, nItem))
        return 0;
    return State(m_hWnd).items[static_cast<size_t>(nItem)].state & nMask;
}

// The search starts after nItem, so -1 begins with row 0. A row must have all the requested states
// at once; with neither the selected nor the focused flag, the next row matches whatever its
// state.
int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    UINT want = 0;
    if (nFlags & LVNI_SELECTED)
        want |= LVIS_SELECTED;
    if (nFlags & LVNI_FOCUSED)
        want |= LVIS_FOCUSED;
    for (int i = nItem + 1; i < GetItemCount(); ++i)
        if ((GetItemState(i, want) & want) == want)
            return i;
    return -1;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    int i = GetNextItem(-1, LVNI_SELECTED);
    // A POSITION holds the row index plus one, since row 0 would otherwise look like the null that
    // means "no more".
    return i < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(i + 1));
}

// Returns the row held in pos and moves pos to the next selected one. With rows 0 and 4 selected,
// pos goes 1, 5, null while 0 and 4 are returned. The next row is found before returning, so the
// caller may deselect the returned row; deleting it would shift the index already stored in pos.
// Pass only a non-null pos.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    int i = static_cast<int>(reinterpret_cast<UINT_PTR>(pos)) - 1;
    int next = GetNextItem(i, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(next + 1));
    return i;
}

UINT CListCtrl::GetSelectedCount() const
{
    UINT n = 0;
    for (int i = 0; i < GetItemCount(); ++i)
        n += GetItemState(i, LVIS_SELECTED) ? 1 : 0;
    return n;
}

int CListCtrl::GetSelectionMark() const { return m_hWnd ? State(m_hWnd).nSelectionMark : -1; }

int CListCtrl::SetSelectionMark(int iIndex)
{
    if (!m_hWnd)
        return -1;
    int old = State(m_hWnd).nSelectionMark;
    State(m_hWnd).nSelectionMark = iIndex;
    return old;
}

BOOL CListCtrl::GetCheck(int nItem) const
{
    // The check box is kept as a state image number in bits 12 to 15: 1 is unchecked, 2 is
    // checked. 0x2000 shifted by 12 gives 2; a row with no state image gives 0 and counts as
    // unchecked.
    return (GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) == 2;
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    // Goes through SetItemState, so a real change of the check sends LVN_ITEMCHANGED.
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// ---- view -----------------------------------------------------------------------------

int CListCtrl::GetCountPerPage() const
{
    if (!m_hWnd)
        return 0;
    CRect client;
    GetClientRect(&client);
    // Counts whole rows only: a client height of 200 with a 20-pixel header and 18-pixel rows
    // gives 10. A client area lower than the header would give a negative count, hence the lower
    // bound of 0. The row height is at least kRowHeight, so the division is never by zero.
    return std::max(0, (client.Height() - GetHeaderHeight()) / GetRowHeight());
}

int CListCtrl::GetTopIndex() const { return m_hWnd ? State(m_hWnd).nTop : 0; }

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    if (!ValidItem(m_hWnd, nItem))
        return FALSE;
    CListCtrlState& st = State(m_hWnd);
    // At least one row per page; with 0, the sum below would put the top row one past the
    // requested item.
    int page = std::max(1, GetCountPerPage());
    int nTop = st.nTop;
    // Scrolls no further than needed: a row above the view becomes the top one, a row below
    // becomes the last full one. With 10 rows per page and nTop 0, item 12 gives nTop 3, showing
    // rows 3 to 12.
    if (nItem < st.nTop)
        st.nTop = nItem;
    else if (nItem >= st.nTop + page)
        st.nTop = nItem - page + 1;
    if (st.nTop != nTop)
        AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_PAINT);
    return TRUE;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (!ValidItem(m_hWnd, nItem))
        return FALSE;
    int width = 0;
    for (const auto& c : State(m_hWnd).columns)
        width += c.cx;
    // Rows are placed relative to the top row: item 5 with nTop 2, header 20 and row height 18
    // starts at 20 + 3 * 18 = 74. A row scrolled off above gets a position above the header's
    // lower edge, and the call still succeeds.
    int top = GetHeaderHeight() + (nItem - State(m_hWnd).nTop) * GetRowHeight();
    *lpRect = CRect(0, top, width, top + GetRowHeight());
    if (nCode == LVIR_LABEL || nCode == LVIR_ICON) {
        int first = State(m_hWnd).columns.empty() ? width : State(m_hWnd).columns[0].cx;
        lpRect->right = first;
    }
    return TRUE;
}

// Takes top and bottom from the row and adds up the widths of the columns before this one for the
// left edge. On FALSE for a bad sub-item of a valid row, ref has already been overwritten with the
// row's rectangle.
BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    if (!GetItemRect(iItem, &ref, LVIR_BOUNDS) || iSubItem < 0 || iSubItem >= GetColumnCount())
        return FALSE;
    int x = 0;
    for (int c = 0; c < iSubItem; ++c)
        x += GetColumnWidth(c);
    ref.left = x;
    ref.right = x + GetColumnWidth(iSubItem);
    return TRUE;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* p) const
{
    p->iItem = -1;
    p->iSubItem = -1;
    p->flags = LVHT_NOWHERE;
    // The header has to be ruled out before the division, which truncates towards zero: y 10 under
    // a 20-pixel header gives -10 / 18 = 0 and would hit the top row.
    if (!m_hWnd || p->pt.y < GetHeaderHeight())
        return -1;
    int row = State(m_hWnd).nTop + (p->pt.y - GetHeaderHeight()) / GetRowHeight();
    if (!ValidItem(m_hWnd, row))
        return -1;
    int x = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        int w = GetColumnWidth(c);
        // The right edge is exclusive, so a point on a border belongs to one column only. Points
        // beyond the last column hit nothing.
        if (p->pt.x >= x && p->pt.x < x + w) {
            p->iItem = row;
            p->iSubItem = c;
            p->flags = LVHT_ONITEMLABEL;
            return row;
        }
        x += w;
    }
    return -1;
}

int CListCtrl::HitTest(LVHITTESTINFO* p) const
{
    int row = SubItemHitTest(p);
    // Outside the first column only a full-row-select list counts the row as hit.
    if (row >= 0 && p->iSubItem > 0 && !(GetExtendedStyle() & LVS_EX_FULLROWSELECT)) {
        // iSubItem keeps the column that was found, though the row is reported as not hit.
        p->iItem = -1;
        p->flags = LVHT_NOWHERE;
        return -1;
    }
    return row;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info{pt, 0, -1, 0};
    int row = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return row;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS);
    if (!m_hWnd || !pfnCompare)
        return FALSE;
    auto& items = State(m_hWnd).items;
    // The callback gets the items' data values, not their indexes or texts, so the data must be
    // set before sorting. Whole items move, taking texts and states along, and rows that compare
    // equal keep their order. The callback must order consistently, as std::stable_sort requires.
    std::stable_sort(items.begin(), items.end(),
                     [&](const CListCtrlState::Item& a, const CListCtrlState::Item& b) {
                         return pfnCompare(a.data, b.data, static_cast<LPARAM>(dwData)) < 0;
                     });
    return TRUE;
}

// Replaces the whole extended style; to add one flag, combine it with GetExtendedStyle().
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    if (!m_hWnd)
        return 0;
    DWORD old = State(m_hWnd).dwExStyle;
    State(m_hWnd).dwExStyle = dwNewStyle;
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const { return m_hWnd ? State(m_hWnd).dwExStyle : 0; }

// Only the pointer is kept and the previous one is handed back. The list must be replaced or
// removed here before it is destroyed, as AfxListRowHeight reads the small one each time a height
// is needed.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS);
    if (!m_hWnd || nImageListType < 0 || nImageListType > 2)
        return nullptr;
    CImageList* old = State(m_hWnd).images[nImageListType];
    State(m_hWnd).images[nImageListType] = pImageList;
    return old;
}

CImageList* CListCtrl::GetImageList(int nImageList) const
{
    return m_hWnd && nImageList >= 0 && nImageList <= 2 ? State(m_hWnd).images[nImageList] : nullptr;
}

BOOL CListCtrl::SetBkColor(COLORREF cr)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS);
    if (!m_hWnd)
        return FALSE;
    State(m_hWnd).crBk = cr;
    return TRUE;
}
COLORREF CListCtrl::GetBkColor() const { return m_hWnd ? State(m_hWnd).crBk : 0; }
BOOL CListCtrl::SetTextColor(COLORREF cr)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS);
    if (!m_hWnd)
        return FALSE;
    State(m_hWnd).crText = cr;
    return TRUE;
}
COLORREF CListCtrl::GetTextColor() const { return m_hWnd ? State(m_hWnd).crText : 0; }
BOOL CListCtrl::SetTextBkColor(COLORREF cr)
{
    AfxNoteWindowChange(m_hWnd, WNDCHG_ITEMS);
    if (!m_hWnd)
        return FALSE;
    State(m_hWnd).crTextBk = cr;
    return TRUE;
}
COLORREF CListCtrl::GetTextBkColor() const { return m_hWnd ? State(m_hWnd).crTextBk : 0; }

// ---- the user's actions ---------------------------------------------------------------

BOOL CListCtrl::ClickItem(int nItem, int nSubItem, UINT nKeyFlags)
{
    if (!m_hWnd || !IsWindowEnabled())
        return FALSE;
    HWND h = m_hWnd;
    // Focus moves before the selection changes, and focus handlers may destroy the window, so it
    // is tested again before its state is touched.
    SetFocus();
    if (!IsWindow(h))
        return FALSE;
    if (ValidItem(h, nItem)) {
        // A plain click selects only the item clicked; with Ctrl it toggles the item.
        if (!(nKeyFlags & MK_CONTROL) || (GetStyle() & LVS_SINGLESEL)) {
            for (int i = 0; i < GetItemCount(); ++i)
                if (i != nItem && GetItemState(i, LVIS_SELECTED))
                    SetItemState(i, 0, LVIS_SELECTED);
            SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        } else {
            // The XOR flips just the selected bit; the other selected rows are left alone, and the
            // focus moves here either way.
            UINT sel = GetItemState(nItem, LVIS_SELECTED) ^ LVIS_SELECTED;
            SetItemState(nItem, sel | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        }
        if (IsWindow(h))
            State(h).nSelectionMark = nItem;
    }
    if (!IsWindow(h))
        return FALSE;
    NMITEMACTIVATE nm{};
    // A click on empty space still sends NM_CLICK, with iItem -1, and leaves the selection alone.
    // The index is checked again because the notifications above may have shortened the list.
    nm.iItem = ValidItem(h, nItem) ? nItem : -1;
    nm.iSubItem = nSubItem;
    nm.uKeyFlags = nKeyFlags;
    NotifyParent(NM_CLICK, &nm.hdr);
    return TRUE;
}

// A double click is a full click first, with its selection changes and NM_CLICK, followed by
// NM_DBLCLK. The handle is saved beforehand because the click's handlers may destroy the window.
BOOL CListCtrl::DoubleClickItem(int nItem, int nSubItem)
{
    HWND h = m_hWnd;
    if (!ClickItem(nItem, nSubItem) || !IsWindow(h))
        return FALSE;
    NMITEMACTIVATE nm{};
    nm.iItem = ValidItem(h, nItem) ? nItem : -1;
    nm.iSubItem = nSubItem;
    NotifyParent(NM_DBLCLK, &nm.hdr);
    return TRUE;
}

BOOL CListCtrl::RightClickItem(int nItem, int nSubItem)
{
    if (!m_hWnd || !IsWindowEnabled())
        return FALSE;
    HWND h = m_hWnd;
    SetFocus();
    // A right click on a row already selected leaves a multiple selection whole, so a command can
    // apply to all of it; on any other row it selects that row alone.
    if (ValidItem(h, nItem) && !GetItemState(nItem, LVIS_SELECTED)) {
        for (int i = 0; i < GetItemCount(); ++i)
            if (i != nItem && GetItemState(i, LVIS_SELECTED))
                SetItemState(i, 0, LVIS_SELECTED);
        SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (!IsWindow(h))
        return FALSE;
    NMITEMACTIVATE nm{};
    nm.iItem = ValidItem(h, nItem) ? nItem : -1;
    nm.iSubItem = nSubItem;
    NotifyParent(NM_RCLICK, &nm.hdr);
    return TRUE;
}

// Only tells the parent that a drag has begun; nothing is moved here, and the selection is left as
// it is.
BOOL CListCtrl::BeginDrag(int nItem)
{
    if (!ValidItem(m_hWnd, nItem))
        return FALSE;
    NMLISTVIEW nm{};
    nm.iItem = nItem;
    nm.lParam = State(m_hWnd).items[static_cast<size_t>(nItem)].data;
    NotifyParent(LVN_BEGINDRAG, &nm.hdr);
    return TRUE;
}

BOOL CListCtrl::ClickColumn(int nCol)
{
    if (!m_hWnd || nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    // The header tells the list (HDN_ITEMCLICK); the list's default processing tells its
    // parent (LVN_COLUMNCLICK), unless the list handles the click itself.
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    return pHeader && pHeader->ClickItem(nCol);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const { return AfxGetListHeader(m_hWnd); }

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The last step of owner drawing: the message returned by the parent ends in the virtual
    // DrawItem. TRUE marks it as handled, and pResult may be null.
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// The largest of the default, the small image's height and the font line plus 2: a 16-pixel image
// with a 20-pixel line gives 22, a 32-pixel image gives 32. Without a window the default is
// returned.
int AfxListRowHeight(HWND h)
{
    if (!h)
        return CListCtrl::kRowHeight;
    int nHeight = CListCtrl::kRowHeight, cx = 0, cy = 0;
    CImageList* small = State(h).images[LVSIL_SMALL];
    if (small && small->GetIconSize(&cx, &cy))
        nHeight = std::max(nHeight, cy);
    // A pixel above and below, or the lines of the rows overlap.
    if (int nLine = FontLineHeight(h))
        nHeight = std::max(nHeight, nLine + 2);
    return nHeight;
}

int AfxListHeaderHeight(HWND h)
{
    // The captions are written in the rows' font, with the header's own margins.
    int nLine = FontLineHeight(h);
    const int nPlain = CListCtrl::kHeaderHeight;
    // The default height holds up to a 14-pixel line; a 20-pixel line gives 26.
    return nLine ? std::max(nPlain, nLine + 6) : nPlain;
}

int CListCtrl::GetRowHeight() const { return AfxListRowHeight(m_hWnd); }

int CListCtrl::GetHeaderHeight() const { return AfxListHeaderHeight(m_hWnd); }

void CListCtrl::SetTextScale(double dScale)
{
    // An unchanged scale returns early, so setting it repeatedly causes no repaint. Zero and
    // negative scales are refused because row heights are multiplied by it.
    if (!m_hWnd || dScale <= 0.0 || State(m_hWnd).dTextScale == dScale)
        return;
    State(m_hWnd).dTextScale = dScale;
    AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_PAINT);
}

double CListCtrl::GetTextScale() const { return m_hWnd ? State(m_hWnd).dTextScale : 1.0; }

BOOL CListCtrl::GetCellTextRect(int nItem, int nSubItem, CRect& rect) const
{
    if (!GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, rect))
        return FALSE;
    // Takes 6 pixels off both left and right, so a 60-pixel column leaves 48 for its text.
    rect.DeflateRect(6, 0);
    return TRUE;
}

BOOL CListCtrl::GetCutCellText(CDC* pDC, CPoint point, CString& strText) const
{
    LVHITTESTINFO hit{point, 0, -1, -1};
    CRect rc;
    if (!pDC || SubItemHitTest(&hit) < 0 || !GetCellTextRect(hit.iItem, hit.iSubItem, rc))
        return FALSE;
    CString text = GetItemText(hit.iItem, hit.iSubItem);
    if (text.IsEmpty())
        return FALSE;
    // The text must be measured in the list's own font; a list without one uses whatever font the
    // DC holds. The old font is put back before any return, leaving the caller's DC as it was.
    CFont* pOld = GetFont() ? pDC->SelectObject(GetFont()) : nullptr;
    const int nWidth = pDC->GetTextExtent(text).cx;
    if (pOld)
        pDC->SelectObject(pOld);
    // Text exactly as wide as its area counts as fitting. strText is written only when the text is
    // cut.
    if (nWidth <= rc.Width())
        return FALSE;
    strText = text;
    return TRUE;
}

// TRUE means the message is fully dealt with, which happens only for a header click passed on as
// LVN_COLUMNCLICK. Painting rows still returns FALSE.
BOOL AfxListDefProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // Only a live header that is a direct child of this list counts; a click notice from any
        // other window is left to the caller.
        if (pNMHDR && pNMHDR->code == HDN_ITEMCLICK && IsWindow(pNMHDR->hwndFrom) &&
            pNMHDR->hwndFrom->pParent == h) {
            NMLISTVIEW nm{};
            nm.iItem = -1;
            nm.iSubItem = reinterpret_cast<NMHEADER*>(pNMHDR)->iItem;
            CWnd::FromHandle(h)->NotifyParent(LVN_COLUMNCLICK, &nm.hdr);
            *pResult = 0;
            return TRUE;
        }
        return FALSE;
    }
    if (message != WM_PAINT || !(h->dwStyle & LVS_OWNERDRAWFIXED))
        return FALSE;
    // Each visible row is drawn by its owner; the list itself draws nothing. The generic
    // painting (validation) still runs after this.
    CWnd* pList = CWnd::FromHandle(h);
    CListCtrlState& st = h->Extra<CListCtrlState>();
    CRect client;
    pList->GetClientRect(&client);
    const int rowHeight = AfxListRowHeight(h), headerHeight = AfxListHeaderHeight(h);
    int width = 0;
    for (const auto& c : st.columns)
        width += c.cx;
    CWindowDC dc(pList);
    HWND hList = h;
    // The owner's drawing code runs inside this loop and may destroy the window or remove rows.
    // IsWindow comes first because st belongs to the window, and the item count is read afresh on
    // each turn.
    for (int i = st.nTop; IsWindow(hList) && i < static_cast<int>(st.items.size()); ++i) {
        int top = headerHeight + (i - st.nTop) * rowHeight;
        // A row partly visible at the bottom is still drawn. With a client height of 0 there is no
        // lower limit, and all rows from the top one on are drawn.
        if (top >= client.bottom && client.Height() > 0)
            break;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = h->nID;
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        UINT state = st.items[static_cast<size_t>(i)].state;
        // List item states and owner-draw states are separate sets of flags, so each is translated
        // by name.
        dis.itemState = ((state & LVIS_SELECTED) ? ODS_SELECTED : 0u) |
                        ((state & LVIS_FOCUSED) ? ODS_FOCUS : 0u);
        dis.hwndItem = h;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = CRect(0, top, width, top + rowHeight);
        dis.itemData = static_cast<ULONG_PTR>(st.items[static_cast<size_t>(i)].data);
        // Sent to the parent, which hands it back to the list (the list draws its rows).
        LRESULT lResult = 0;
        CWnd* pParent = h->pParent ? CWnd::FromHandle(h->pParent) : nullptr;
        if (pParent)
            pParent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        else
            pList->OnChildNotify(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis), &lResult);
    }
    return FALSE;
}
