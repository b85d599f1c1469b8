#pragma once
// The base of the frame's bars (tool bar, status bar, rebar): a child window docked to an
// edge of its frame that follows the frame's update-UI handlers in idle time.
#include "platform/ui/Wnd.h"

class CCmdUI;

// Bar styles (kept by the bar, apart from the window style)
#define CBRS_ALIGN_LEFT 0x1000u
#define CBRS_ALIGN_TOP 0x2000u
#define CBRS_ALIGN_RIGHT 0x4000u
#define CBRS_ALIGN_BOTTOM 0x8000u
#define CBRS_ALIGN_ANY 0xF000u
#define CBRS_BORDER_LEFT 0x0100u
#define CBRS_BORDER_TOP 0x0200u
#define CBRS_BORDER_RIGHT 0x0400u
#define CBRS_BORDER_BOTTOM 0x0800u
#define CBRS_BORDER_ANY 0x0F00u
#define CBRS_TOOLTIPS 0x0010u
#define CBRS_FLYBY 0x0020u
#define CBRS_FLOAT_MULTI 0x0040u
#define CBRS_SIZE_FIXED 0x0002u
#define CBRS_SIZE_DYNAMIC 0x0004u
#define CBRS_HIDE_INPLACE 0x0008u
#define CBRS_GRIPPER 0x00400000u
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ALL 0x0040FFFFu

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar() = default;

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle & CBRS_ALL; }
    void EnableDocking(DWORD dwDockStyle) {}
    virtual int GetCount() const { return 0; }
    // The bar's size when docked: the frame gives it its width and this height.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Applies the update-UI handlers of pTarget (the frame and what it routes to) to the
    // bar's elements.
    virtual void OnUpdateCmdUI(CWnd* pTarget, BOOL bDisableIfNoHndler) {}
    // The frame whose commands the bar carries.
    CWnd* GetCommandTarget() const;

protected:
    // Makes the window; the CBRS_ bits of dwStyle become the bar style.
    BOOL CreateBar(LPCSTR lpszClass, DWORD dwStyle, DWORD dwCtrlStyle, CWnd* pParentWnd, UINT nID);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    DWORD m_dwStyle = 0;

    DECLARE_MESSAGE_MAP()
};
