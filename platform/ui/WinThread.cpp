/*
 * Runs the message loop over the shared queue. PumpPending empties the queue through PumpMessage,
 * does idle work and repeats until both are exhausted or a quit is taken. A message with a window
 * is first offered to that window and its parents for translation and is dispatched only if none
 * takes it; one without a window goes to the thread's own message map.
 */
#include "platform/ui/WinThread.h"

#include "platform/ui/ScreenPump.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return m_nExitCode; }

BOOL CWinThread::OnIdle(LONG lCount)
{
    // The first pass updates the command UI of the main window (tool bar, status bar).
    if (lCount <= 0 && m_pMainWnd && m_pMainWnd->GetSafeHwnd()) {
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }
    // One pass is enough here; an override that returns TRUE is called again with the next count.
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    return pMsg->message != WM_TIMER && pMsg->message != WM_PAINT && pMsg->message != WM_MOUSEMOVE;
}

CWnd* CWinThread::GetMainWnd() { return m_pActiveWnd ? m_pActiveWnd : m_pMainWnd; }

BOOL CWinThread::HasPendingMessages() { return !AfxGetUiState().queue.empty(); }

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    AfxGetUiState().queue.push_back(MSG{nullptr, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) { return AfxPreTranslateMessage(pMsg); }

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    if (!IsWindow(pMsg->hwnd))
        return FALSE;
    for (HWND h = pMsg->hwnd; h; h = h->pParent) {
        CWnd* p = CWnd::FromHandle(h);
        if (p && p->PreTranslateMessage(pMsg))
            return TRUE;
        // The handler may have destroyed the window. The message then counts as taken, and the
        // loop must not read the parent from a node that is gone.
        if (!IsWindow(h))
            return TRUE;
    }
    return FALSE;
}

void AfxDispatchMessage(const MSG& msg)
{
    if (CWnd* p = CWnd::FromHandle(msg.hwnd))
        p->SendMessage(msg.message, msg.wParam, msg.lParam);
}

BOOL CWinThread::PumpMessage()
{
    CUiState& ui = AfxGetUiState();
    if (ui.queue.empty())
        return FALSE;
    MSG msg = ui.queue.front();
    // Removed before it is handled, so a handler that pumps messages itself continues with the
    // next one.
    ui.queue.pop_front();
    if (msg.message == WM_QUIT) {
        m_nExitCode = static_cast<int>(msg.wParam);
        ui.bQuit = TRUE;
        return FALSE;
    }
    if (!msg.hwnd) {
        AFX_MSGCALL call{msg.message, msg.wParam, msg.lParam, 0, 0, nullptr, 0, TRUE};
        if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(msg.message, 0, 0))
            e->pfn(this, call);
        // Counts as handled even without a map entry, since FALSE would make PumpPending stop as
        // if on a quit.
        return TRUE;
    }
    if (!PreTranslateMessage(&msg))
        AfxDispatchMessage(msg);
    return TRUE;
}

BOOL CWinThread::PumpPending()
{
    CUiState& ui = AfxGetUiState();
    for (;;) {
        while (!ui.queue.empty()) {
            // The queue is not empty here, so FALSE can only mean a quit; messages behind it stay
            // queued.
            if (!PumpMessage())
                return FALSE;
        }
        LONG lIdle = 0;
        // Idle work stops as soon as it posts something; the count starts again at 0 after the
        // next burst.
        while (ui.queue.empty() && OnIdle(lIdle++)) {
        }
        if (ui.queue.empty())
            return TRUE;
    }
}

int CWinThread::Run()
{
    // On the screen its loop runs until the user ends the program. Headless nothing arrives
    // from outside: run what was posted and the idle work, then end as the loop ends on a
    // quit message.
    if (!AfxRunScreenLoop())
        PumpPending();
    return ExitInstance();
}

CWinThread* AfxGetThread() { return AfxGetApp(); }

BOOL AfxPumpPostedMessages()
{
    if (CWinThread* thread = AfxGetThread())
        return thread->PumpPending();
    // Without an application there is no idle work, the exit code is not kept, and messages
    // without a window are dropped.
    CUiState& ui = AfxGetUiState();
    while (!ui.queue.empty()) {
        MSG msg = ui.queue.front();
        ui.queue.pop_front();
        if (msg.message == WM_QUIT) {
            ui.bQuit = TRUE;
            return FALSE;
        }
        if (msg.hwnd && !AfxPreTranslateMessage(&msg))
            AfxDispatchMessage(msg);
    }
    return TRUE;
}

void AfxSendKey(CWnd* pTarget, UINT nVirtKey)
{
    if (!pTarget || !pTarget->GetSafeHwnd())
        return;
    MSG msg{pTarget->GetSafeHwnd(), WM_KEYDOWN, nVirtKey, 1, 0, {0, 0}};
    CWinThread* thread = AfxGetThread();
    BOOL taken = thread ? thread->PreTranslateMessage(&msg) : AfxPreTranslateMessage(&msg);
    // The key bypasses the queue. Translating it may have closed the target, so the handle is
    // checked again before dispatch.
    if (!taken && IsWindow(msg.hwnd))
        AfxDispatchMessage(msg);
}
