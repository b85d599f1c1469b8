/*
 * Declares a progress bar whose settings live in a CProgressState reached through the window
 * handle, not in the control object, so values set before Create are not kept.
 */
#pragma once
// A progress bar with a 32-bit range.
#include "platform/ui/Wnd.h"

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const;
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();
    COLORREF SetBarColor(COLORREF clrBar);
    COLORREF SetBkColor(COLORREF clrNew);
    COLORREF GetBarColor() const;
    COLORREF GetBkColor() const;
};

// With these defaults ten calls of StepIt fill the bar and the eleventh wraps to 10.
struct CProgressState : CWndExtra {
    int nLower = 0;
    int nUpper = 100;
    int nPos = 0;
    int nStep = 10;
    COLORREF crBar = 0xFF000000u; // CLR_DEFAULT
    COLORREF crBk = 0xFF000000u;
};
