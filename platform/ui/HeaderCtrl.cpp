/*
 * Implements a header whose items live in one of two places: the columns of the parent list, or
 * the header window's own state when the parent is no list. The item methods fetch the right
 * vector through ListColumns and Items, so the same code serves both, and a change made through a
 * list's header changes the list itself. Alignment is stored in list flags and translated on the
 * way in and out. AfxGetListHeader supplies the header window for a list.
 */
#include "platform/ui/HeaderCtrl.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysHeader32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Decided anew at each call from the parent's window class. The pointer leads into the list
// window's state, so it must not outlive that window.
CListCtrlState* CHeaderCtrl::ListColumns() const
{
    if (!m_hWnd || !m_hWnd->pParent || !m_hWnd->pParent->IsClass("SysListView32"))
        return nullptr;
    return &m_hWnd->pParent->Extra<CListCtrlState>();
}

namespace {

// Null only when there is neither a list nor a window; the callers take that as failure.
std::vector<CListCtrlState::Column>* Items(HWND h, CListCtrlState* list)
{
    if (list)
        return &list->columns;
    return h ? &h->Extra<CHeaderState>().items : nullptr;
}

int ToHeaderFormat(int fmt)
{
    // Right is tested before centre, and anything with neither bit counts as left.
    return (fmt & LVCFMT_RIGHT) ? HDF_RIGHT : ((fmt & LVCFMT_CENTER) ? HDF_CENTER : HDF_LEFT);
}

int ToListFormat(int fmt)
{
    return (fmt & HDF_RIGHT) ? LVCFMT_RIGHT : ((fmt & HDF_CENTER) ? LVCFMT_CENTER : LVCFMT_LEFT);
}

} // namespace

// -1 means there is no window, as distinct from 0 for an empty header.
int CHeaderCtrl::GetItemCount() const
{
    auto* items = Items(m_hWnd, ListColumns());
    return items ? static_cast<int>(items->size()) : -1;
}

// A position past the end appends: with 3 items, nPos 10 inserts at 3 and returns 3. Fields not
// named in the mask keep the defaults of a new column.
int CHeaderCtrl::InsertItem(int nPos, HDITEM* phdi)
{
    auto* items = Items(m_hWnd, ListColumns());
    if (!items || nPos < 0 || !phdi)
        return -1;
    CListCtrlState::Column c;
    if ((phdi->mask & HDI_TEXT) && phdi->pszText)
        c.text = phdi->pszText;
    if (phdi->mask & HDI_WIDTH)
        c.cx = phdi->cxy;
    if (phdi->mask & HDI_FORMAT)
        c.fmt = ToListFormat(phdi->fmt);
    size_t at = std::min(static_cast<size_t>(nPos), items->size());
    c.subItem = static_cast<int>(at);
    items->insert(items->begin() + static_cast<long>(at), c);
    return static_cast<int>(at);
}

BOOL CHeaderCtrl::DeleteItem(int nPos)
{
    auto* items = Items(m_hWnd, ListColumns());
    if (!items || nPos < 0 || nPos >= static_cast<int>(items->size()))
        return FALSE;
    items->erase(items->begin() + nPos);
    return TRUE;
}

BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* p) const
{
    auto* items = Items(m_hWnd, ListColumns());
    if (!items || !p || nPos < 0 || nPos >= static_cast<int>(items->size()))
        return FALSE;
    const CListCtrlState::Column& c = (*items)[static_cast<size_t>(nPos)];
    if ((p->mask & HDI_TEXT) && p->pszText && p->cchTextMax > 0) {
        // strncpy writes no terminator when the text fills the space, so the last byte is set by
        // hand: a 4 byte buffer receives "Name" as "Nam".
        strncpy(p->pszText, c.text, static_cast<size_t>(p->cchTextMax) - 1);
        p->pszText[p->cchTextMax - 1] = '\0';
    }
    if (p->mask & HDI_WIDTH)
        p->cxy = c.cx;
    // Only the alignment is stored, so HDF_STRING is added on each read.
    if (p->mask & HDI_FORMAT)
        p->fmt = ToHeaderFormat(c.fmt) | HDF_STRING;
    return TRUE;
}

BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* p)
{
    auto* items = Items(m_hWnd, ListColumns());
    if (!items || !p || nPos < 0 || nPos >= static_cast<int>(items->size()))
        return FALSE;
    CListCtrlState::Column& c = (*items)[static_cast<size_t>(nPos)];
    if ((p->mask & HDI_TEXT) && p->pszText)
        c.text = p->pszText;
    if (p->mask & HDI_WIDTH)
        c.cx = p->cxy;
    if (p->mask & HDI_FORMAT)
        c.fmt = ToListFormat(p->fmt);
    return TRUE;
}

// The left edge is the sum of the widths before the item: with widths 50, 80 and 30, item 2 runs
// from 130 to 160.
BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const
{
    auto* items = Items(m_hWnd, ListColumns());
    if (!items || nIndex < 0 || nIndex >= static_cast<int>(items->size()))
        return FALSE;
    int x = 0;
    for (int i = 0; i < nIndex; ++i)
        x += (*items)[static_cast<size_t>(i)].cx;
    const int nHeight = ListColumns() ? AfxListHeaderHeight(m_hWnd->pParent) : CListCtrl::kHeaderHeight;
    *lpRect = CRect(x, 0, x + (*items)[static_cast<size_t>(nIndex)].cx, nHeight);
    return TRUE;
}

// Changes nothing in the header; what a click does is up to the parent that gets the notification.
// A disabled header sends none.
BOOL CHeaderCtrl::ClickItem(int nItem, int nButton)
{
    if (!m_hWnd || !IsWindowEnabled() || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    NMHEADER nm{};
    nm.iItem = nItem;
    nm.iButton = nButton;
    NotifyParent(HDN_ITEMCLICK, &nm.hdr);
    return TRUE;
}

CHeaderCtrl* AfxGetListHeader(HWND hList)
{
    if (!IsWindow(hList))
        return nullptr;
    // An existing header child is looked for first, so repeated calls return the same object
    // instead of stacking up headers.
    for (HWND c : hList->children)
        if (c->IsClass("SysHeader32"))
            return DYNAMIC_DOWNCAST(CHeaderCtrl, CWnd::FromHandle(c));
    CHeaderCtrl* pHeader = new CHeaderCtrl;
    CRect client(0, 0, hList->rect.Width(), AfxListHeaderHeight(hList));
    if (!pHeader->Create(WS_CHILD | WS_VISIBLE, client, CWnd::FromHandle(hList), 0)) {
        // No window owns the object yet, so a failed creation has to free it here.
        delete pHeader;
        return nullptr;
    }
    // The list's window owns the object from now on, as for controls nobody subclassed.
    HWND h = pHeader->GetSafeHwnd();
    h->pDefaultWnd.reset(pHeader);
    return pHeader;
}
