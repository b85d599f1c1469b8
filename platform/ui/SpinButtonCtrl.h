#pragma once
// An up-down control with a 32-bit range and an optional buddy whose text it keeps.
// ClickUp/ClickDown are the user's (UDN_DELTAPOS, which the parent may refuse).
#include "platform/ui/Wnd.h"

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
typedef NMUPDOWN* LPNMUPDOWN;

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    DWORD GetRange() const;
    void GetRange32(int& nLower, int& nUpper) const;
    int SetPos(int nPos);
    int GetPos() const;
    int SetPos32(int nPos) { return SetPos(nPos); }
    int GetPos32(BOOL* lpbError = nullptr) const;
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    int SetBase(int nBase);

    BOOL ClickUp() { return Click(+1); }
    BOOL ClickDown() { return Click(-1); }

private:
    BOOL Click(int nDelta);
    void ShowInBuddy();
};

struct CSpinState : CWndExtra {
    int nLower = 100; // the control's own default range runs downwards
    int nUpper = 0;
    int nPos = 0;
    int nBase = 10;
    HWND hBuddy = nullptr;
};
