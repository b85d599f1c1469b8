#pragma once
// A report list that shows a collapsible tree with columns: every visible tree item is one
// row, drawn by the view itself with an indent, an image, an expand box and up to ten
// column texts. It knows nothing of buildings: a derived view fills the tree and reacts to
// the seven operations the user's mouse and keys turn into. The base neither expands nor
// collapses on a toggle; that is the derived view's choice.
#include <unordered_map>

#include "platform/core/DWordArray.h"
#include "platform/core/ObList.h"
#include "platform/core/TypedPtrList.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"

class CTreeItem : public CObject {
    DECLARE_DYNCREATE(CTreeItem)
public:
    enum { kColumns = 10 };
    CTreeItem();
    // Deletes the children with the item.
    ~CTreeItem() override;
    // The image a row of this item shows: 0/1 for an expanded/collapsed branch, 2 for a
    // leaf or a negative number, else the number itself.
    int RowImage() const;

    CTypedPtrList<CObList, CTreeItem*> m_listChildren;
    CTreeItem* m_pParent;
    int m_nImage; // 0 branch, 1 leaf, 2 or more that image
    BOOL m_bExpanded;
    int m_nLevel; // 1 for a top-level item
    CString m_strText[kColumns];
    BYTE m_nAlign[kColumns];
    COLORREF m_crText[kColumns];
    COLORREF m_crBack;
    void* m_pData;
    void* m_pOwner;
};

class CTreeListView : public CListView {
    DECLARE_DYNCREATE(CTreeListView)
public:
    CTreeListView();
    ~CTreeListView() override;

    CTreeItem* InsertItem(LPCSTR lpszText, int nAlign, void* pData, void* pOwner, int nImage,
                          BOOL bExpanded, COLORREF crBack, CTreeItem* pParent);
    void SetItemText(CTreeItem* pItem, int nColumn, LPCSTR lpszText, int nAlign);
    // The first row whose item stands for the same data; -1 when none is visible.
    int FindItemRow(const CTreeItem* pItem);
    int FindRowByData(const void* pData);
    CTreeItem* GetRowItem(int nRow) const;
    BOOL SelectRow(int nRow);
    void Expand(CTreeItem* pItem);
    void Collapse(CTreeItem* pItem);
    void DeleteSubtree(CTreeItem* pItem);
    BOOL RemoveItemByData(CTreeItem* pItem, void* pData, int& nRow);
    // Deletes every item and every row.
    void DeleteAllItems();
    // The rectangle of the expand box of a branch item in a row of the given bounds.
    CRect ExpandBoxRect(const CTreeItem* pItem, const CRect& rcRow) const;

    // The operations a derived view overrides.
    virtual void OnToggleItem(CTreeItem* pItem) {}
    virtual void OnOpenItem(CTreeItem* pItem) {}
    virtual void OnItemMenu(int x, int y) {}
    virtual void OnDropItem(int nDragged, int nTarget) {}
    virtual int CanDrop(int nDragged, int nTarget, BOOL bDrop) { return 0; }
    virtual void OnBackgroundMenu(int x, int y) {}
    virtual void OnSelectItem(CTreeItem* pItem) {}

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The text-drawing format of an alignment code, in column 0 or a further column.
    static UINT AlignFormat(int nAlign, BOOL bFirstColumn);

    CTypedPtrList<CObList, CTreeItem*> m_listItems;
    int m_nCurRow;
    int m_nIconWidth;
    int m_nIconHeight;
    CPen m_penGrid;
    CPen m_penBlack;
    CFont m_font;
    CImageList m_imageList;
    CDWordArray m_arrRemoveRows;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void InsertRow(int nRow, CTreeItem* pItem, int nIndent);
    void DeleteRow(int nRow);
    // Rows shifted: the map of data to row is built again on the next look-up.
    void RowsChanged() { m_bRowMapValid = FALSE; }
    // The rows an item's expanded subtree takes below its own row.
    static int VisibleRowsBelow(const CTreeItem* pItem);
    void MoveCurrent(int nRow);

    std::unordered_map<const void*, int> m_mapDataRow;
    BOOL m_bRowMapValid;
};
