#pragma once
// A combo box, drop-down list or with an edit field, sorted or not. SetCurSel sends no
// CBN_SELCHANGE; SelectByUser is the user's choice from the list and sends the
// notifications a real pick sends.
#include "platform/ui/ListItems.h"
#include "platform/ui/Wnd.h"

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int AddString(LPCSTR lpszString);
    int InsertString(int nIndex, LPCSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int FindString(int nStartAfter, LPCSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCSTR lpszString);
    int GetLBText(int nIndex, LPSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData)
    {
        return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
    }
    BOOL LimitText(int nMaxChars);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    BOOL SetEditSel(int nStartChar, int nEndChar);
    int SetDroppedWidth(UINT nWidth) { return 0; }
    int SetItemHeight(int nIndex, UINT cyItemHeight) { return 0; }

    // The user picks an item from the list (drop-down, selection, close).
    BOOL SelectByUser(int nIndex);
    // The user types into the edit field (replacing it); CBN_EDITUPDATE and CBN_EDITCHANGE.
    BOOL TypeText(LPCSTR lpszText);

private:
    BOOL HasEdit() const { return (GetStyle() & 0x3u) != CBS_DROPDOWNLIST; }
};

struct CComboState : CWndExtra {
    CListItems items;
    int nCurSel = -1;
    int nLimit = 0;
    BOOL bDropped = FALSE;
};

BOOL AfxComboDefProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
