#pragma once
// A tab control: captions with image and data, and the current tab. SetCurSel sends
// nothing; SelectByUser is the user's click (TCN_SELCHANGING, which the parent may refuse
// with a non-zero result, then TCN_SELCHANGE).
#include <vector>

#include "platform/ui/Wnd.h"

class CImageList;

#define TCIF_TEXT 0x0001u
#define TCIF_IMAGE 0x0002u
#define TCIF_PARAM 0x0008u

struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    LONG InsertItem(int nItem, LPCSTR lpszItem);
    LONG InsertItem(int nItem, LPCSTR lpszItem, int nImage);
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int nItem);
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
    CString GetItemText(int nItem) const;
    BOOL GetItemRect(int nItem, LPRECT lpRect) const;
    void AdjustRect(BOOL bLarger, LPRECT lpRect);
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;

    BOOL SelectByUser(int nItem);
};

struct CTabState : CWndExtra {
    struct Item {
        CString text;
        int image = -1;
        LPARAM data = 0;
    };
    std::vector<Item> items;
    int nCurSel = -1;
    CImageList* pImages = nullptr;
};
