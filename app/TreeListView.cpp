/*
 * Keeps a tree of items and a flat report list in step: a shown item is a list row whose lParam
 * points back to it. InsertItem, Expand and Collapse change the tree and add or delete rows
 * through InsertRow and DeleteRow, which extend or invalidate the map from data pointer to row
 * that FindRowByData rebuilds on demand. DrawItem paints a row from the item behind it, while the
 * mouse and key handlers set m_nCurRow and pass the action to the virtual operations. The view
 * owns the items, so rows have to go before the items they point to.
 */
#include "app/TreeListView.h"

#include <algorithm>

#include "app/TavelinApp.h"
#include "platform/gdi/DC.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowObserver.h"
#include "platform/ui/BitmapResource.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Bitmap.h"
#include "resources/tavelin/main_ids.h"

IMPLEMENT_DYNCREATE(CTreeItem, CObject)
IMPLEMENT_DYNCREATE(CTreeListView, CListView)

namespace {

// COLORREF holds blue in the high byte, so this is red 0x31, green 0x6A, blue 0xC5.
const COLORREF kSelectedBack = 0xC56A31;
const COLORREF kGridLine = 0xC0C0C0;

// The text height chosen in the application; 16 stands in when there is no application object.
// OnCreate derives the font, the image height and the choice of bitmap from it.
int ViewPoint() {
    CTavelinApp* pApp = static_cast<CTavelinApp*>(AfxGetApp());
    return pApp ? pApp->m_nViewPoint : 16;
}

} // namespace

CTreeItem::CTreeItem()
    : m_pParent(nullptr), m_nImage(0), m_bExpanded(FALSE), m_nLevel(1), m_nAlign{},
      m_crText{}, m_crBack(0xFFFFFF), m_pData(nullptr), m_pOwner(nullptr) {}

CTreeItem::~CTreeItem() {
    for (POSITION pos = m_listChildren.GetHeadPosition(); pos;)
        delete m_listChildren.GetNext(pos);
}

// Pictures 0 and 1 are taken by the two states of a branch, so a leaf, stored as 1, has to move to
// picture 2. The result depends on m_bExpanded, which is why DrawItem asks again at each paint.
int CTreeItem::RowImage() const {
    if (m_nImage == 0)
        return m_bExpanded ? 0 : 1;
    if (m_nImage == 1 || m_nImage < 0)
        return 2;
    return m_nImage;
}

BEGIN_MESSAGE_MAP(CTreeListView, CListView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEWHEEL()
ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
END_MESSAGE_MAP()

CTreeListView::CTreeListView()
    : m_nCurRow(-1), m_nIconWidth(16), m_nIconHeight(18), m_bRowMapValid(FALSE) {
    m_penGrid.CreatePen(PS_SOLID, 1, 0xC6C6C6);
    m_penBlack.CreatePen(PS_SOLID, 1, 0);
}

CTreeListView::~CTreeListView() {
    for (POSITION pos = m_listItems.GetHeadPosition(); pos;)
        delete m_listItems.GetNext(pos);
}

BOOL CTreeListView::PreCreateWindow(CREATESTRUCT& cs) {
    // LVS_OWNERDRAWFIXED brings the rows to DrawItem. LVS_SHAREIMAGELISTS keeps the control from
    // destroying the image list, which belongs to the member m_imageList.
    cs.style |= LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_OWNERDRAWFIXED |
                WS_CHILD | WS_VISIBLE | WS_BORDER;
    return CListView::PreCreateWindow(cs);
}

int CTreeListView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListView::OnCreate(lpCreateStruct) == -1)
        return -1;
    int nPoint = ViewPoint();
    m_font.CreateFont(nPoint, nPoint / 2, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, "ＭＳ ゴシック");
    // Images are two pixels higher than the text: 18 for a height of 16. White in the bitmap
    // becomes the transparent colour when it is added below.
    m_imageList.Create(16, nPoint + 2, ILC_COLOR8 | ILC_MASK, 0, 1);
    m_imageList.SetBkColor(0);
    CBitmap bitmap;
    if (AfxLoadBitmapResource(nPoint == 16 ? IDB_TREE_IMAGES : IDB_TREE_IMAGES_LARGE, &bitmap))
        m_imageList.Add(&bitmap, static_cast<COLORREF>(0xFFFFFF));
    CListCtrl& list = GetListCtrl();
    list.SetImageList(&m_imageList, LVSIL_SMALL);
    m_imageList.GetIconSize(&m_nIconWidth, &m_nIconHeight);
    list.SetBkColor(0x808080);
    SetFont(&m_font);
    return 0;
}

// ---- the tree and its rows ------------------------------------------------------------

int CTreeListView::VisibleRowsBelow(const CTreeItem* pItem) {
    // A collapsed item takes no rows below itself, whatever its children's own flags say.
    // Otherwise a child counts as one row plus its own shown subtree: two children, one of them
    // expanded with three leaves, give 2 + 3 = 5.
    if (!pItem->m_bExpanded)
        return 0;
    int n = 0;
    for (POSITION pos = pItem->m_listChildren.GetHeadPosition(); pos;)
        n += 1 + VisibleRowsBelow(pItem->m_listChildren.GetNext(pos));
    return n;
}

// Adds the row for an item already placed in the tree. Only column 0 is filled here; the caller
// sets further columns.
void CTreeListView::InsertRow(int nRow, CTreeItem* pItem, int nIndent) {
    CListCtrl& list = GetListCtrl();
    if (!list.m_hWnd)
        return;
    // Has to be read before the insertion, which raises the count.
    BOOL bAtEnd = nRow >= list.GetItemCount();
    LVITEM lvi{};
    lvi.mask = LVIF_TEXT | LVIF_PARAM | LVIF_INDENT | LVIF_IMAGE;
    lvi.iItem = nRow;
    lvi.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(pItem->m_strText[0]));
    lvi.lParam = reinterpret_cast<LPARAM>(pItem);
    lvi.iIndent = nIndent;
    lvi.iImage = pItem->RowImage();
    // The list answers with the row it really used, and that is the number the map gets. As
    // emplace keeps an existing key, an appended row with data already in the map leaves the
    // earlier row as the answer.
    int nAt = list.InsertItem(&lvi);
    if (nAt < 0)
        return;
    // Appending shifts no row, so the map stays good and learns the new one.
    if (bAtEnd && m_bRowMapValid)
        m_mapDataRow.emplace(pItem->m_pData, nAt);
    else
        RowsChanged();
}

void CTreeListView::DeleteRow(int nRow) {
    GetListCtrl().DeleteItem(nRow);
    RowsChanged();
}

// Creates the item, links it as the last child of pParent (or as the last top-level item) and adds
// a row if it can be seen. The view owns the result. Without a list window only the tree grows.
CTreeItem* CTreeListView::InsertItem(LPCSTR lpszText, int nAlign, void* pData, void* pOwner,
                                     int nImage, BOOL bExpanded, COLORREF crBack,
                                     CTreeItem* pParent) {
    CTreeItem* pItem = new CTreeItem;
    pItem->m_strText[0] = lpszText;
    pItem->m_nAlign[0] = static_cast<BYTE>(nAlign);
    pItem->m_pData = pData;
    pItem->m_pOwner = pOwner;
    pItem->m_nImage = nImage;
    pItem->m_bExpanded = bExpanded;
    pItem->m_crText[0] = 0;
    pItem->m_crBack = crBack;
    pItem->m_pParent = pParent;
    pItem->m_nLevel = pParent ? pParent->m_nLevel + 1 : 1;
    if (!GetListCtrl().m_hWnd) {
        (pParent ? pParent->m_listChildren : m_listItems).AddTail(pItem);
        return pItem;
    }
    // The row it takes: after every row of the items before it at its level.
    int nRow = -1;
    // Computed before AddTail, since VisibleRowsBelow would otherwise count the new item as well.
    // With the parent at row 4 and five rows shown below it, the new row is 4 + 1 + 5 = 10. A
    // top-level item goes to the end of the list.
    if (!pParent) {
        nRow = GetListCtrl().GetItemCount();
    } else {
        // One collapsed ancestor is enough to hide the item; nRow then stays -1 and no row is
        // made.
        BOOL bShown = TRUE;
        for (const CTreeItem* p = pParent; p; p = p->m_pParent)
            bShown = bShown && p->m_bExpanded;
        int nParentRow = bShown ? FindItemRow(pParent) : -1;
        if (nParentRow >= 0)
            nRow = nParentRow + 1 + VisibleRowsBelow(pParent);
    }
    (pParent ? pParent->m_listChildren : m_listItems).AddTail(pItem);
    if (nRow >= 0)
        InsertRow(nRow, pItem, pItem->m_nLevel);
    return pItem;
}

void CTreeListView::SetItemText(CTreeItem* pItem, int nColumn, LPCSTR lpszText, int nAlign) {
    if (nColumn < 0 || nColumn >= CTreeItem::kColumns)
        return;
    // The text is stored even when the item has no row, because Expand later fills the columns
    // from here.
    pItem->m_strText[nColumn] = lpszText;
    pItem->m_nAlign[nColumn] = static_cast<BYTE>(nAlign);
    pItem->m_crText[nColumn] = 0;
    int nRow = FindItemRow(pItem);
    if (nRow >= 0)
        GetListCtrl().SetItemText(nRow, nColumn, lpszText);
}

int CTreeListView::FindRowByData(const void* pData) {
    CListCtrl& list = GetListCtrl();
    if (!list.m_hWnd)
        return -1;
    // Rebuilds the map in one pass over the rows after a change that shifted them. Going upwards
    // with emplace lets the lowest row win when several rows share a data pointer. Each row must
    // carry an item, as GetRowItem's result is used unchecked.
    if (!m_bRowMapValid) {
        m_mapDataRow.clear();
        int nCount = list.GetItemCount();
        m_mapDataRow.reserve(static_cast<size_t>(nCount));
        for (int i = 0; i < nCount; ++i)
            m_mapDataRow.emplace(GetRowItem(i)->m_pData, i);
        m_bRowMapValid = TRUE;
    }
    auto found = m_mapDataRow.find(pData);
    return found == m_mapDataRow.end() ? -1 : found->second;
}

// Looks up by the item's data, not by the item itself, so an item sharing its data with a higher
// row is reported at that row.
int CTreeListView::FindItemRow(const CTreeItem* pItem) {
    return pItem ? FindRowByData(pItem->m_pData) : -1;
}

// Turns a row back into the item that InsertRow stored in its lParam. Rows out of range, -1
// included, give null, so callers may pass m_nCurRow or a missed hit test directly.
CTreeItem* CTreeListView::GetRowItem(int nRow) const {
    CListCtrl& list = GetListCtrl();
    if (!list.m_hWnd || nRow < 0 || nRow >= list.GetItemCount())
        return nullptr;
    return reinterpret_cast<CTreeItem*>(list.GetItemData(nRow));
}

BOOL CTreeListView::SelectRow(int nRow) {
    CListCtrl& list = GetListCtrl();
    // A row that cannot be brought into view is not selected, and the caller gets FALSE.
    BOOL bVisible = list.EnsureVisible(nRow, FALSE);
    if (bVisible) {
        list.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
        CRect rc;
        list.GetItemRect(nRow, &rc, LVIR_BOUNDS);
        InvalidateRect(&rc);
    }
    return bVisible;
}

// Shows the direct children below the item's row. Meant for a collapsed item: a second call would
// insert the same children again. If the item has no row itself, only its flag changes.
void CTreeListView::Expand(CTreeItem* pItem) {
    CListCtrl& list = GetListCtrl();
    SetRedraw(FALSE);
    pItem->m_bExpanded = TRUE;
    int nRow = FindItemRow(pItem);
    if (nRow >= 0) {
        int nColumns = list.GetColumnCount();
        for (POSITION pos = pItem->m_listChildren.GetHeadPosition(); pos;) {
            CTreeItem* pChild = pItem->m_listChildren.GetNext(pos);
            // Raising nRow first puts the first child right under the parent and the others after
            // it in list order.
            InsertRow(++nRow, pChild, pItem->m_nLevel + 1);
            // Column 0 came with InsertRow. The upper bound keeps a list with more columns than
            // kColumns from reading past the item's text array.
            for (int c = 1; c < nColumns && c < CTreeItem::kColumns; ++c)
                list.SetItemText(nRow, c, pChild->m_strText[c]);
        }
    }
    SetRedraw(TRUE);
}

// Takes the rows below the item away but leaves the items in the tree. Expanded children are
// collapsed first, so their rows go before their own and their flags are cleared; Expand, which
// adds one level only, relies on that.
void CTreeListView::Collapse(CTreeItem* pItem) {
    SetRedraw(FALSE);
    for (POSITION pos = pItem->m_listChildren.GetHeadPosition(); pos;) {
        CTreeItem* pChild = pItem->m_listChildren.GetNext(pos);
        if (pChild->m_bExpanded)
            Collapse(pChild);
        // Looked up anew for each child, because every deletion shifts the rows after it.
        int nRow = FindItemRow(pChild);
        if (nRow >= 0)
            DeleteRow(nRow);
    }
    pItem->m_bExpanded = FALSE;
    SetRedraw(TRUE);
}

// Frees the item and its children only. The caller has to take it out of its parent's list and
// remove its rows, which still hold the pointer.
void CTreeListView::DeleteSubtree(CTreeItem* pItem) {
    delete pItem;
}

// Searches the shown part of a subtree, with nRow entering as pItem's own row and rising by one
// per item visited. From row 3, a match on the second of two leaves records row 5 in
// m_arrRemoveRows; the list row itself is not deleted here. TRUE means pItem itself matches and is
// left for the caller to unlink and free.
BOOL CTreeListView::RemoveItemByData(CTreeItem* pItem, void* pData, int& nRow) {
    if (pItem->m_pData == pData) {
        m_arrRemoveRows.Add(static_cast<DWORD>(nRow));
        return TRUE;
    }
    if (!pItem->m_bExpanded)
        return FALSE;
    for (POSITION pos = pItem->m_listChildren.GetHeadPosition(); pos;) {
        // GetNext moves pos on past the child, so its own position is kept for RemoveAt.
        POSITION at = pos;
        CTreeItem* pChild = pItem->m_listChildren.GetNext(pos);
        ++nRow;
        if (RemoveItemByData(pChild, pData, nRow)) {
            pItem->m_listChildren.RemoveAt(at);
            delete pChild;
            break;
        }
    }
    return FALSE;
}

void CTreeListView::DeleteAllItems() {
    SetRedraw(FALSE);
    // Rows go first, as their lParam points to the items freed next.
    if (GetListCtrl().m_hWnd)
        GetListCtrl().DeleteAllItems();
    for (POSITION pos = m_listItems.GetHeadPosition(); pos;)
        delete m_listItems.GetNext(pos);
    m_listItems.RemoveAll();
    m_nCurRow = -1;
    RowsChanged();
    SetRedraw(TRUE);
}

// ---- drawing --------------------------------------------------------------------------

UINT CTreeListView::AlignFormat(int nAlign, BOOL bFirstColumn) {
    // Horizontal part (left, centre, right) and vertical part (top, centre, bottom).
    if (nAlign < 0 || nAlign > 8)
        nAlign = 0;
    static const UINT kHorz[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    static const UINT kVert[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
    // The code is three times the horizontal part plus the vertical part. Code 5 gives 5 / 3 = 1,
    // centred, and 5 % 3 = 2, bottom.
    UINT nFormat = DT_SINGLELINE | DT_NOPREFIX | kHorz[nAlign / 3];
    if (bFirstColumn)
        return nFormat | kVert[nAlign % 3];
    // Further columns are always centred vertically; a bottom code keeps its bottom bit too.
    return nFormat | DT_VCENTER | (nAlign % 3 == 2 ? DT_BOTTOM : 0u);
}

// A 9 by 9 box at the right end of the indent. With icon width 16, level 1 and a row 18 high at 0,
// 0, x0 is 16 and top is 5, giving 8, 5, 17, 14. OnLButtonDown tests clicks against this same
// rectangle, so drawing and hitting agree.
CRect CTreeListView::ExpandBoxRect(const CTreeItem* pItem, const CRect& rcRow) const {
    int x0 = rcRow.left + m_nIconWidth * pItem->m_nLevel;
    int top = rcRow.top + (rcRow.Height() - 8) / 2;
    return CRect(x0 - 8, top, x0 + 1, top + 9);
}

void CTreeListView::DrawItem(LPDRAWITEMSTRUCT lpDis) {
    CDC* pDC = static_cast<CDC*>(lpDis->hDC);
    CListCtrl& list = GetListCtrl();
    int nRow = static_cast<int>(lpDis->itemID);
    CTreeItem* pItem = GetRowItem(nRow);
    if (!pDC || !pItem)
        return;
    CRect rcRow(lpDis->rcItem);
    BOOL bSelected = list.GetItemState(nRow, LVIS_SELECTED) != 0;
    COLORREF crBack, crText;
    if (bSelected) {
        crBack = kSelectedBack;
        crText = 0xFFFFFF;
    } else {
        crBack = pItem->m_crBack;
        // Odd rows are slightly darkened to form stripes: white 0xFFFFFF becomes 0xF6F6F6.
        if (nRow & 1)
            crBack &= 0xF6F6F6;
        crText = pItem->m_crText[0];
    }
    // The row keeps its stored image in step with the item.
    int nImage = pItem->RowImage();
    LVITEM lvi{};
    lvi.mask = LVIF_IMAGE;
    lvi.iItem = nRow;
    if (list.GetItem(&lvi) && lvi.iImage != nImage) {
        lvi.iImage = nImage;
        list.SetItem(&lvi);
    }

    int nFirstWidth = list.GetColumnWidth(0);
    int x0 = rcRow.left + m_nIconWidth * pItem->m_nLevel;
    int nImageWidth = m_nIconWidth;
    // Cuts the image at the edge of column 0. With x0 at 48 and icon width 16, a column 60 wide
    // leaves 12 pixels; one 40 wide gives -8, and neither image nor box is drawn.
    if (x0 + m_nIconWidth > nFirstWidth - 2)
        nImageWidth = nFirstWidth - x0;
    int nImageTop = rcRow.bottom - m_nIconHeight - (rcRow.bottom - m_nIconHeight - rcRow.top) / 2;

    CFont* pOldFont = pDC->SelectObject(&m_font);
    CRect rcFill(rcRow);
    if (rcFill.left > nFirstWidth)
        rcFill.left = nFirstWidth;
    pDC->FillSolidRect(&rcFill, crBack);
    CPen penLine(PS_SOLID, 1, kGridLine);
    CPen* pOldPen = pDC->SelectObject(&penLine);
    pDC->MoveTo(rcFill.left, rcFill.bottom - 1);
    pDC->LineTo(rcFill.right - 1, rcFill.bottom - 1);
    // LineTo leaves out its end point, so aiming at top - 1 still paints the top pixel.
    pDC->LineTo(rcFill.right - 1, rcFill.top - 1);

    if (nImageWidth >= 0) {
        UINT nStyle = ILD_TRANSPARENT;
        if (list.GetItemState(nRow, LVIS_DROPHILITED))
            nStyle |= ILD_BLEND50;
        m_imageList.DrawIndirect(pDC, nImage, CPoint(x0 + 2, nImageTop),
                                 CSize(nImageWidth, m_nIconHeight), CPoint(0, 0), nStyle);
        // Tests the item's own kind, not the picture number, which is 1 for a collapsed branch.
        if (pItem->m_nImage == 0) {
            CRect box = ExpandBoxRect(pItem, rcRow);
            pDC->SelectObject(&m_penGrid);
            CBrush brush(pItem->m_crBack);
            CBrush* pOldBrush = pDC->SelectObject(&brush);
            pDC->Rectangle(&box);
            pDC->SelectObject(pOldBrush);
            pDC->SelectObject(&m_penBlack);
            // A minus five pixels long through the middle of the box; a collapsed item gets the
            // upright stroke too, making a plus.
            pDC->MoveTo(x0 - 6, box.top + 4);
            pDC->LineTo(x0 - 1, box.top + 4);
            if (!pItem->m_bExpanded) {
                pDC->MoveTo(x0 - 4, box.top + 2);
                pDC->LineTo(x0 - 4, box.top + 7);
            }
        }
    }

    pDC->SetBkColor(crBack);
    pDC->SetTextColor(crText);
    // Column 0's label begins right of the indent and the image.
    CRect rcLabel(x0 + m_nIconWidth, rcRow.top, nFirstWidth, rcRow.bottom);
    rcLabel.OffsetRect(2, 0);
    pDC->DrawText(pItem->m_strText[0], &rcLabel, AlignFormat(pItem->m_nAlign[0], TRUE));

    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    int nRight = nFirstWidth;
    int nColumns = list.GetColumnCount();
    // The box may have left the black pen selected.
    pDC->SelectObject(&penLine);
    for (int c = 1; c < nColumns && c < CTreeItem::kColumns; ++c) {
        CRect rcCell(nRight, rcRow.top, nRight + list.GetColumnWidth(c), rcRow.bottom);
        // Moved on before the clip test, so skipped columns still count towards the position of
        // the next. An empty clip box skips nothing.
        nRight = rcCell.right;
        if (!rcClip.IsRectEmpty() && (rcCell.right <= rcClip.left || rcCell.left >= rcClip.right))
            continue;
        pDC->FillSolidRect(&rcCell, crBack);
        pDC->MoveTo(rcCell.left, rcCell.bottom - 1);
        pDC->LineTo(rcCell.right - 1, rcCell.bottom - 1);
        pDC->LineTo(rcCell.right - 1, rcCell.top - 1);
        CRect rcText(rcCell);
        rcText.DeflateRect(6, 0);
        pDC->DrawText(pItem->m_strText[c], &rcText, AlignFormat(pItem->m_nAlign[c], FALSE));
    }
    // penLine is destroyed on return and must not still be selected in the device context.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldFont);
}

// ---- mouse and keys -------------------------------------------------------------------

void CTreeListView::OnLButtonDown(UINT nFlags, CPoint point) {
    CListCtrl& list = GetListCtrl();
    LVHITTESTINFO hit{};
    hit.pt = point;
    int nRow = list.SubItemHitTest(&hit);
    if (nRow >= 0) {
        // Set before the operations below, so an override already finds the clicked row in
        // m_nCurRow. A click in the expand box only toggles and does not select.
        m_nCurRow = nRow;
        CTreeItem* pItem = GetRowItem(nRow);
        CRect rcRow;
        list.GetItemRect(nRow, &rcRow, LVIR_BOUNDS);
        if (pItem && pItem->m_nImage == 0 && ExpandBoxRect(pItem, rcRow).PtInRect(point)) {
            OnToggleItem(pItem);
            return;
        }
        OnSelectItem(pItem);
    }
    // What the list does with a click of its own: select the row under the point.
    if (IsWindow(m_hWnd))
        list.ClickItem(nRow, hit.iSubItem < 0 ? 0 : hit.iSubItem, nFlags);
}

void CTreeListView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CListCtrl& list = GetListCtrl();
    LVHITTESTINFO hit{};
    hit.pt = point;
    int nRow = list.SubItemHitTest(&hit);
    if (nRow >= 0) {
        m_nCurRow = nRow;
        OnOpenItem(GetRowItem(nRow));
    }
}

BOOL CTreeListView::OnMouseWheel(UINT, short zDelta, CPoint) {
    CListCtrl& list = GetListCtrl();
    int nCount = list.GetItemCount();
    if (nCount == 0)
        return TRUE;
    // Three rows for each notch, as the desktop scrolls lists.
    CListCtrlState& st = m_hWnd->Extra<CListCtrlState>();
    // One notch down is -120 and adds three rows; less than a full notch divides to 0. With 20
    // rows and 8 to a page the last top row is 12, so going down from 11 stops at 12.
    int nTop = st.nTop - zDelta / 120 * 3;
    int nMaxTop = std::max(0, nCount - std::max(1, list.GetCountPerPage()));
    nTop = std::min(std::max(nTop, 0), nMaxTop);
    if (nTop != st.nTop) {
        st.nTop = nTop;
        AfxNoteWindowChange(m_hWnd, WNDCHG_STATE | WNDCHG_PAINT);
        Invalidate();
    }
    return TRUE;
}

void CTreeListView::OnRightClick(NMHDR* pNMHDR, LRESULT* pResult) {
    const NMITEMACTIVATE* pNm = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    CPoint point(pNm->ptAction);
    LVHITTESTINFO hit{};
    hit.pt = point;
    int nRow = GetListCtrl().SubItemHitTest(&hit);
    if (nRow < 0 && pNm->iItem >= 0) {
        // A click the list reports by row (no point): the row's own place.
        nRow = pNm->iItem;
        CRect rc;
        GetListCtrl().GetItemRect(nRow, &rc, LVIR_LABEL);
        point = rc.CenterPoint();
    }
    if (nRow < 0) {
        OnBackgroundMenu(point.x, point.y);
    } else {
        // OnItemMenu receives only a point, so the row has to be in m_nCurRow first.
        m_nCurRow = nRow;
        OnItemMenu(point.x, point.y);
    }
    *pResult = 0;
}

// Moves the selection to nRow, which the caller has checked to exist. The new rectangle is read
// after EnsureVisible, because scrolling moves the row.
void CTreeListView::MoveCurrent(int nRow) {
    CListCtrl& list = GetListCtrl();
    CRect rc;
    if (m_nCurRow >= 0) {
        list.SetItemState(m_nCurRow, 0, LVIS_SELECTED);
        if (list.GetItemRect(m_nCurRow, &rc, LVIR_BOUNDS))
            InvalidateRect(&rc);
    }
    m_nCurRow = nRow;
    list.EnsureVisible(nRow, TRUE);
    if (list.GetItemRect(nRow, &rc, LVIR_BOUNDS))
        InvalidateRect(&rc);
    list.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
}

// Takes the four arrow keys away from the list, even when they change nothing. With no current
// row, Down goes to row 0 and Up does nothing.
BOOL CTreeListView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN ||
        (pMsg->wParam != VK_UP && pMsg->wParam != VK_DOWN && pMsg->wParam != VK_LEFT &&
         pMsg->wParam != VK_RIGHT))
        return CListView::PreTranslateMessage(pMsg);
    CListCtrl& list = GetListCtrl();
    CRect rc;
    switch (pMsg->wParam) {
    case VK_UP:
        if (m_nCurRow > 0)
            MoveCurrent(m_nCurRow - 1);
        break;
    case VK_DOWN:
        if (m_nCurRow < list.GetItemCount() - 1)
            MoveCurrent(m_nCurRow + 1);
        break;
    case VK_RIGHT:
    case VK_LEFT: {
        CTreeItem* pItem = GetRowItem(m_nCurRow);
        if (!pItem)
            break;
        BOOL bBranch = pItem->m_nImage == 0;
        // True for Right on a collapsed branch and Left on an expanded one. Any other Left goes to
        // the parent's row.
        if (bBranch && (pMsg->wParam == VK_RIGHT) != static_cast<bool>(pItem->m_bExpanded)) {
            OnToggleItem(pItem);
            if (list.GetItemRect(m_nCurRow, &rc, LVIR_BOUNDS))
                InvalidateRect(&rc);
        } else if (pMsg->wParam == VK_LEFT && pItem->m_pParent) {
            int nRow = FindItemRow(pItem->m_pParent);
            if (nRow >= 0) {
                m_nCurRow = nRow;
                list.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
                if (list.GetItemRect(nRow, &rc, LVIR_BOUNDS))
                    InvalidateRect(&rc);
                list.EnsureVisible(nRow, FALSE);
            }
        }
        break;
    }
    }
    return TRUE;
}

void CTreeListView::OnSize(UINT nType, int cx, int cy) {
    CListView::OnSize(nType, cx, cy);
    CListCtrl& list = GetListCtrl();
    int nColumns = list.GetColumnCount();
    if (nColumns <= 0)
        return;
    CRect client;
    GetClientRect(&client);
    int nOthers = 0;
    for (int c = 0; c < nColumns - 1; ++c)
        nOthers += list.GetColumnWidth(c);
    // The last column takes what the others leave: 800 wide with 500 used gives it 300.
    list.SetColumnWidth(nColumns - 1, client.Width() - nOthers);
}
