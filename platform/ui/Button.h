#pragma once
// Push button, check box, radio button and group box. SetCheck sends nothing; Click is the
// user's click (it toggles automatic boxes and radios, takes the focus, sends BN_CLICKED).
#include "platform/ui/Wnd.h"

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;
    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    // The picture shown for the caption (BS_BITMAP) or beside it; sent as BM_SETIMAGE. The
    // button does not own it: the caller keeps it while the button shows it.
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;

    // The user's click; nothing happens on a disabled or hidden button.
    BOOL Click();
};

struct CButtonState : CWndExtra {
    int nCheck = BST_UNCHECKED;
    BOOL bPushed = FALSE;
    HBITMAP hBitmap = nullptr;
    HICON hIcon = nullptr;
};

BOOL AfxButtonDefProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
