#pragma once
// A list box, single or multiple selection. SetCurSel and SetSel send nothing; ClickItem
// and DoubleClickItem are the user's and send LBN_SELCHANGE / LBN_DBLCLK (LBS_NOTIFY).
#include "platform/ui/ListItems.h"
#include "platform/ui/Wnd.h"

typedef int* LPINT;

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
    int AddString(LPCSTR lpszItem);
    int InsertString(int nIndex, LPCSTR lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetText(int nIndex, LPSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int FindString(int nStartAfter, LPCSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCSTR lpszItem);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData)
    {
        return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
    }
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops);
    BOOL SetTabStops(const int& cxEachStop);
    BOOL SetTabStops();
    const std::vector<int>& GetTabStops() const;
    void SetHorizontalExtent(int cxExtent) {}
    int SetItemHeight(int nIndex, UINT cyItemHeight) { return 0; }

    // The user's click on an item (in a multiple-selection box it toggles the item).
    BOOL ClickItem(int nIndex);
    BOOL DoubleClickItem(int nIndex);

private:
    BOOL IsMulti() const { return (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
};



struct CListBoxState : CWndExtra {
    CListItems items;
    int nCurSel = -1;   // single selection; the caret in a multiple-selection box
    int nTop = 0;
    std::vector<int> tabStops;
};

BOOL AfxListBoxDefProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
