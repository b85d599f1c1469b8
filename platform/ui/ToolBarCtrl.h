#pragma once
// The tool bar's own control: its image lists and the state of its buttons by command id.
// It is a view onto the tool bar window, not a window object of its own.
#include "platform/ui/Messages.h"

class CImageList;

class CToolBarCtrl {
public:
    explicit CToolBarCtrl(HWND hWnd = nullptr) : m_hWnd(hWnd) {}
    HWND GetSafeHwnd() const { return m_hWnd; }

    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;
    CImageList* SetHotImageList(CImageList* pImageList);
    CImageList* GetHotImageList() const;
    CImageList* SetDisabledImageList(CImageList* pImageList);
    CImageList* GetDisabledImageList() const;
    int GetButtonCount() const;
    BOOL IsButtonEnabled(int nID) const;
    BOOL IsButtonChecked(int nID) const;
    BOOL EnableButton(int nID, BOOL bEnable = TRUE);
    BOOL CheckButton(int nID, BOOL bCheck = TRUE);

    HWND m_hWnd;
};
