#pragma once
// A list control in report view: columns, items with sub-item texts, image, indent, data
// and states. SetItemState sends LVN_ITEMCHANGED; the Click... calls are the user's.
// Rows are 18 pixels high under a 20-pixel header at the model's font; a list given a font
// (SetFont) makes both at least as tall as a line of that font as the screen shows it.
#include <vector>

#include "platform/ui/OwnerDraw.h"
#include "platform/ui/Wnd.h"

class CImageList;
class CHeaderCtrl;
class CDC;

#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003

#define LVCF_FMT 0x0001u
#define LVCF_WIDTH 0x0002u
#define LVCF_TEXT 0x0004u
#define LVCF_SUBITEM 0x0008u

#define LVIF_TEXT 0x0001u
#define LVIF_IMAGE 0x0002u
#define LVIF_PARAM 0x0004u
#define LVIF_STATE 0x0008u
#define LVIF_INDENT 0x0010u

#define LVIS_FOCUSED 0x0001u
#define LVIS_SELECTED 0x0002u
#define LVIS_CUT 0x0004u
#define LVIS_DROPHILITED 0x0008u
#define LVIS_STATEIMAGEMASK 0xF000u
#define INDEXTOSTATEIMAGEMASK(i) ((UINT)(i) << 12)

#define LVNI_ALL 0x0000u
#define LVNI_FOCUSED 0x0001u
#define LVNI_SELECTED 0x0002u
#define LVNI_BELOW 0x0200u

#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2

#define LVHT_NOWHERE 0x0001u
#define LVHT_ONITEMICON 0x0002u
#define LVHT_ONITEMLABEL 0x0004u
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL)

#define LVS_EX_GRIDLINES 0x00000001u
#define LVS_EX_CHECKBOXES 0x00000004u
#define LVS_EX_FULLROWSELECT 0x00000020u

#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2

#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

struct LVCOLUMN {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
};

struct LVITEM {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;
typedef NMLISTVIEW NM_LISTVIEW;

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;

struct NMHEADER {
    NMHDR hdr;
    int iItem;
    int iButton;
    void* pitem;
};
typedef NMHEADER* LPNMHEADER;

struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};

typedef int (*PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Columns
    int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1, int nSubItem = -1);
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    BOOL DeleteColumn(int nCol);
    int GetColumnCount() const;
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);

    // Items
    int InsertItem(int nItem, LPCSTR lpszItem);
    int InsertItem(int nItem, LPCSTR lpszItem, int nImage);
    int InsertItem(const LVITEM* pItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItem(const LVITEM* pItem);
    BOOL GetItem(LVITEM* pItem) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    int GetNextItem(int nItem, int nFlags) const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    UINT GetSelectedCount() const;
    int GetSelectionMark() const;
    int SetSelectionMark(int iIndex);
    BOOL GetCheck(int nItem) const;
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE);

    // View
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    int HitTest(LVHITTESTINFO* pHitTestInfo) const;
    int SubItemHitTest(LVHITTESTINFO* pInfo) const;
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    DWORD GetExtendedStyle() const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageList) const;
    BOOL SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;
    BOOL SetTextColor(COLORREF cr);
    COLORREF GetTextColor() const;
    BOOL SetTextBkColor(COLORREF cr);
    COLORREF GetTextBkColor() const;

    // The user's actions
    BOOL ClickItem(int nItem, int nSubItem = 0, UINT nKeyFlags = 0);
    BOOL DoubleClickItem(int nItem, int nSubItem = 0);
    BOOL RightClickItem(int nItem, int nSubItem = 0);
    BOOL BeginDrag(int nItem);
    BOOL ClickColumn(int nCol);

    // The header above the columns (made when first asked for).
    CHeaderCtrl* GetHeaderCtrl() const;
    // Draws one row of an owner-drawn list (LVS_OWNERDRAWFIXED); called for each visible
    // row when the list is painted.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {}
    // The ground and text colours of a column's caption in the header of an owner-drawn
    // list; FALSE leaves the header its own look. A list that colours its header row says
    // so here, as the screen draws the header itself.
    virtual BOOL GetHeaderColors(int nCol, COLORREF* pcrBack, COLORREF* pcrText) const
    {
        return FALSE;
    }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The area of a cell that its text is written in; an owner-drawn list that writes
    // its cells elsewhere says where, so that a cut text is told by the same measure.
    virtual BOOL GetCellTextRect(int nItem, int nSubItem, CRect& rect) const;
    // The whole text of the cell under a point of the client area when the cell shows
    // only part of it, measured with the list's font on pDC; FALSE for a cell that fits.
    BOOL GetCutCellText(CDC* pDC, CPoint point, CString& strText) const;

    static const int kRowHeight = 18;
    static const int kHeaderHeight = 20;
    // The row height: that of the small image list when it is taller, and never lower
    // than a line of the list's font.
    int GetRowHeight() const;
    int GetHeaderHeight() const;
    // How many of the list's pixels a pixel of its font's height takes on the screen (the
    // screen draws the list's text larger than its pixels); 1 until the screen says.
    void SetTextScale(double dScale);
    double GetTextScale() const;
};

// The default processing of list windows (list controls and list views): the header's
// clicks become LVN_COLUMNCLICK, and an owner-drawn list paints its rows through WM_DRAWITEM.
BOOL AfxListDefProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

// The row and header heights of a list window (a list control or a list view).
int AfxListRowHeight(HWND hWnd);
int AfxListHeaderHeight(HWND hWnd);

struct CListCtrlState : CWndExtra {
    struct Column {
        CString text;
        int fmt = LVCFMT_LEFT;
        int cx = 60;
        int subItem = 0;
    };
    struct Item {
        std::vector<CString> texts; // index = sub-item
        int image = -1;
        int indent = 0;
        LPARAM data = 0;
        UINT state = 0;
    };
    std::vector<Column> columns;
    std::vector<Item> items;
    int nTop = 0;
    int nSelectionMark = -1;
    DWORD dwExStyle = 0;
    CImageList* images[3] = {nullptr, nullptr, nullptr};
    COLORREF crBk = 0x00FFFFFF;
    COLORREF crText = 0;
    COLORREF crTextBk = 0x00FFFFFF;
    double dTextScale = 1.0;
};
