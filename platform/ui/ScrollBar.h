/*
 * Declares the scroll bar control, the codes its scroll messages use, and the per-window state
 * behind it. The range and position live in CScrollBarState, which is separate from the CScrollBar
 * wrapper.
 */
#pragma once
// A scroll bar control: range, position and page, and the size-grip form (SBS_SIZEGRIP) a
// dialog puts in its corner.
#include "platform/ui/Wnd.h"

#define SBS_SIZEBOX 0x0008u
#define SBS_SIZEGRIP 0x0010u

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2

// The vertical and horizontal names share numbers, so a handler cannot tell the direction from the
// code.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void ShowScrollBar(BOOL bShow = TRUE) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }
    // Zero enables the whole control; a non-zero flag disables all of it, not one arrow.
    BOOL EnableScrollBar(UINT nArrowFlags = 0) { return EnableWindow(nArrowFlags == 0); }
};

// A fresh control runs from 0 to 100 and stands at 0.
struct CScrollBarState : CWndExtra {
    int nMin = 0;
    int nMax = 100;
    int nPos = 0;
};
