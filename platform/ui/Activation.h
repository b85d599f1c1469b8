#pragma once
// A top-level window told that it became active or went to the back (WM_ACTIVATE). Few
// windows listen for it (the pop-up pickers that close when the user clicks elsewhere), so
// its states and map entry stand apart from the common message headers. The handler is
// afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized).
#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// The state in the low word, minimised in the high word; the other window, when known.
#define ON_WM_ACTIVATE()                                                                          \
    {WM_ACTIVATE, 0, 0, 0,                                                                        \
     AFX_INVOKE_(AFX_TARGET_->OnActivate(LOWORD(c.wParam),                                         \
                                         CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)),       \
                                         HIWORD(c.wParam) != 0))},
