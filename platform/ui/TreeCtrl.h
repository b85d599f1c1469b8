/*
 * Declares the tree control with the constants and structures its callers and parent handlers
 * share. The items live in CTreeState, which is attached to the window, while CTreeCtrl works on
 * it through the window handle. Insertion returns an HTREEITEM, which the other methods take back.
 * The parent gets NMTREEVIEW records about deletion, selection and user expansion, and can refuse
 * the latter two beforehand.
 */
#pragma once
// A tree control: items with text, images, data and state; selection and expansion.
// SelectItem sends TVN_SELCHANGING/TVN_SELCHANGED even when code sets the selection, as
// the control does; Expand by code sends nothing, ExpandByUser does. Rows are 18 pixels.
#include <memory>
#include <vector>

#include "platform/ui/Wnd.h"

class CImageList;

// Declared but not defined here, so callers cannot look inside a handle; the implementation casts
// it to and from a CTreeState::Node address.
struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;

// Small negative integers cast to handles, so they can share a parameter with real items. They
// must be sorted out before a handle is treated as a node.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD)))

#define TVIF_TEXT 0x0001u
#define TVIF_IMAGE 0x0002u
#define TVIF_PARAM 0x0004u
#define TVIF_STATE 0x0008u
#define TVIF_HANDLE 0x0010u
#define TVIF_SELECTEDIMAGE 0x0020u
#define TVIF_CHILDREN 0x0040u

#define TVIS_SELECTED 0x0002u
#define TVIS_BOLD 0x0010u
#define TVIS_EXPANDED 0x0020u
#define TVIS_STATEIMAGEMASK 0xF000u

#define TVE_COLLAPSE 0x0001u
#define TVE_EXPAND 0x0002u
// Has both low bits set, so the codes must be compared as whole values after masking, not tested
// bit by bit.
#define TVE_TOGGLE 0x0003u

#define TVGN_ROOT 0x0000u
#define TVGN_NEXT 0x0001u
#define TVGN_PREVIOUS 0x0002u
#define TVGN_PARENT 0x0003u
#define TVGN_CHILD 0x0004u
#define TVGN_FIRSTVISIBLE 0x0005u
#define TVGN_NEXTVISIBLE 0x0006u
#define TVGN_PREVIOUSVISIBLE 0x0007u
#define TVGN_DROPHILITE 0x0008u
#define TVGN_CARET 0x0009u

#define TVC_UNKNOWN 0x0000u
#define TVC_BYMOUSE 0x0001u
#define TVC_BYKEYBOARD 0x0002u

#define TVHT_NOWHERE 0x0001u
#define TVHT_ONITEMICON 0x0002u
#define TVHT_ONITEMLABEL 0x0004u
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL)
#define TVHT_ONITEMBUTTON 0x0010u

// These values index CTreeState::images directly.
#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

// mask tells which fields count. The notifications sent by this control fill in hItem, lParam and
// state, so a handler that wants the text asks the control with the handle.
struct TVITEM {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};

struct NMTREEVIEW {
    // Stays the first member: handlers receive a pointer to it and cast that back to the whole
    // NMTREEVIEW.
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;
typedef NMTREEVIEW NM_TREEVIEW;

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    HTREEITEM InsertItem(LPCSTR lpszItem, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage,
                         HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    BOOL SelectItem(HTREEITEM hItem);
    BOOL Select(HTREEITEM hItem, UINT nCode);
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    BOOL EnsureVisible(HTREEITEM hItem);
    BOOL SortChildren(HTREEITEM hItem);
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageListType) const;
    UINT GetVisibleCount() const;

    // The user's actions
    BOOL ClickItem(HTREEITEM hItem);
    BOOL DoubleClickItem(HTREEITEM hItem);
    BOOL RightClickItem(HTREEITEM hItem);
    BOOL ExpandByUser(HTREEITEM hItem, UINT nCode);
    // The arrow keys moving the selection (TVC_BYKEYBOARD).
    BOOL SelectByKeyboard(HTREEITEM hItem);
    // TRUE when the handle is an item of this tree now.
    BOOL IsItem(HTREEITEM hItem) const;

    // Scrolling, hit tests and item rectangles all divide or multiply by this height, so they
    // agree on where a row lies.
    static const int kRowHeight = 18;

private:
    // Returns FALSE if the parent refuses, the handle is unknown, or the window or item vanishes
    // during the first notification.
    BOOL SelectWith(HTREEITEM hItem, UINT action);
};

struct CTreeState : CWndExtra {
    struct Node {
        CString text;
        int image = 0;
        int selImage = 0;
        LPARAM data = 0;
        UINT state = 0;
        // Not owning; null for the root alone, which is how upward walks know where to stop.
        Node* parent = nullptr;
        // Owns the children in display order. Holding them by pointer keeps node addresses, and
        // with them the handles, stable when the vector grows or is sorted.
        std::vector<std::unique_ptr<Node>> children;
    };
    // Anchor of the top-level items; it is never handed out as a handle nor counted.
    Node root;
    // Points into the tree or is null, and has to be cleared before the node it names is freed.
    Node* selected = nullptr;
    // Index of the top row among the currently visible rows, not a pixel offset; expanding or
    // collapsing items above it changes which item it means.
    int nTop = 0;
    // Plain pointers that are not freed here, so an image list has to outlive its use by the tree.
    CImageList* images[3] = {nullptr, nullptr, nullptr};
};
