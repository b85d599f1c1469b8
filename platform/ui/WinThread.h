#pragma once
// The user-interface thread: its main window and the message loop over the model's posted
// messages. Headless, the loop runs until the queue and the idle work are exhausted or a
// quit message arrives; a window back end feeds it real events.
#include "platform/ui/CmdTarget.h"

class CWnd;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() = default;

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = FALSE;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    // Idle work; return TRUE to be called again with the next count.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd();

    // Takes the next posted message and dispatches it; FALSE on WM_QUIT or an empty queue
    // (then *pbQuit tells which).
    BOOL PumpMessage();
    // Dispatches every posted message, running idle work after each burst; returns FALSE
    // once a quit message was taken.
    BOOL PumpPending();
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
    static BOOL HasPendingMessages();
    int GetExitCode() const { return m_nExitCode; }

protected:
    int m_nExitCode = 0;
};

// Walks the target window and its parents up to the main window, as the framework lets
// each of them translate a message (accelerators, Enter and Esc of dialogs).
BOOL AfxPreTranslateMessage(MSG* pMsg);
void AfxDispatchMessage(const MSG& msg);
CWinThread* AfxGetThread();
// Dispatches every posted message (through the application's loop when there is one);
// FALSE once a quit message was taken.
BOOL AfxPumpPostedMessages();
// What a key press does: the target and its parents may translate it (PreTranslateMessage),
// else the target gets WM_KEYDOWN.
void AfxSendKey(CWnd* pTarget, UINT nVirtKey);
