#pragma once
// A header control: the captions above a list's columns. The header of a list control is a
// view onto the list's columns; a header on its own keeps its items. ClickItem is the
// user's click, which tells the parent HDN_ITEMCLICK.
#include <vector>

#include "platform/ui/ListCtrl.h"

#define HDI_WIDTH 0x0001u
#define HDI_HEIGHT HDI_WIDTH
#define HDI_TEXT 0x0002u
#define HDI_FORMAT 0x0004u
#define HDI_LPARAM 0x0008u

#define HDF_LEFT 0x0000
#define HDF_RIGHT 0x0001
#define HDF_CENTER 0x0002
#define HDF_STRING 0x4000

struct HDITEM {
    UINT mask;
    int cxy;
    LPSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};
typedef HDITEM* LPHDITEM;

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetItemCount() const;
    int InsertItem(int nPos, HDITEM* phdi);
    BOOL DeleteItem(int nPos);
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
    BOOL SetItem(int nPos, HDITEM* pHeaderItem);
    // The item's rectangle in the header's client area (the header is 20 pixels high).
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;

    // The user's click on an item with the left button (nButton 0) or the right one (1).
    BOOL ClickItem(int nItem, int nButton = 0);

private:
    // The columns of the list this header belongs to, or NULL for a header on its own.
    CListCtrlState* ListColumns() const;
};

struct CHeaderState : CWndExtra {
    std::vector<CListCtrlState::Column> items;
};

// The header of a list control (and of a list view), made when first asked for.
CHeaderCtrl* AfxGetListHeader(HWND hList);
