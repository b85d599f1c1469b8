#pragma once
// The main frame window of the document template. Its menus, tool bar and status bar join
// here with the main window.
#include "platform/ui/FrameWnd.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
};
