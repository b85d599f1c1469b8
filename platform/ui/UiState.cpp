/*
 * Keeps the user-interface state in one static object that the free functions read and change.
 * AfxGetModalHandler yields the installed handler or, with none, the scripted driver, which takes
 * a registered script, runs it, pumps posted messages and records the outcome. Pop-up menus are
 * answered from a queue in a similar way. Scripts and answers must be registered before the dialog
 * or menu opens, and after any reset, which discards them.
 */
#include "platform/ui/UiState.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/Dialog.h"

namespace {

// Built on the first call, so constructors of other static objects can already use it.
CUiState& Storage()
{
    static CUiState state;
    return state;
}

} // namespace

CUiState& AfxGetUiState() { return Storage(); }

void AfxResetUiState()
{
    // The live and top-level window lists are left alone, so IsWindow still recognizes windows
    // that outlast a reset.
    CUiState& s = Storage();
    s.queue.clear();
    s.bQuit = FALSE;
    s.nQuitCode = 0;
    s.hFocus = nullptr;
    s.hActive = nullptr;
    s.hCapture = nullptr;
    // Assigning a fresh driver drops its scripts, its record and the strict flag, while its
    // address stays the same.
    s.driver = CDialogDriver();
    s.pModal = nullptr;
    s.popups = CPopupMenuDriver();
    s.pPopupHandler = nullptr;
    s.keysDown.clear();
    s.keysToggled.clear();
    s.hDragList = nullptr;
    s.nDragImage = -1;
    s.bDragShown = FALSE;
    s.pPaintTarget = nullptr;
    s.ime = CImeState();
}

CDialogDriver& AfxGetDialogDriver() { return Storage().driver; }

CPopupMenuDriver& AfxGetPopupMenuDriver() { return Storage().popups; }

UINT CPopupMenuDriver::Answer(Shown shown)
{
    UINT nID = 0;
    if (!m_answers.empty()) {
        nID = m_answers.front();
        // The answer is used up even if the menu turns out not to offer it: with 5 queued and item
        // 5 grayed, the result is 0 and the next menu gets the next answer.
        m_answers.pop_front();
    } else if (m_bStrict) {
        fprintf(stderr, "unexpected pop-up menu at %d,%d\n", static_cast<int>(shown.pt.x),
                static_cast<int>(shown.pt.y));
        abort();
    }
    UINT chosen = 0;
    for (const Item& item : shown.items) {
        if (nID && item.nID == nID && !(item.nFlags & (0x0001u | 0x0002u | 0x0800u | 0x0010u)))
            chosen = nID; // not grayed, disabled, a separator or a pop-up
    }
    shown.nChosen = chosen;
    m_shown.push_back(std::move(shown));
    return chosen;
}

BOOL AfxGetWorkArea(RECT* pRect)
{
    const RECT& r = Storage().rcWorkArea;
    // An empty rectangle means no screen; *pRect is then left untouched.
    if (r.right <= r.left || r.bottom <= r.top)
        return FALSE;
    *pRect = r;
    return TRUE;
}

void AfxPlaceOnDesktop(CWnd* pWnd, const RECT& rc) {
    HWND h = pWnd->GetSafeHwnd();
    if (!h)
        return;
    h->rcDesktopPlace = rc;
    // MoveWindow takes a size, not a corner: left 100 and right 500 give a width of 400.
    pWnd->MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

CPopupMenuHandler* AfxSetPopupMenuHandler(CPopupMenuHandler* pHandler)
{
    CPopupMenuHandler* previous = Storage().pPopupHandler;
    Storage().pPopupHandler = pHandler;
    return previous;
}

CModalHandler* AfxSetModalHandler(CModalHandler* pHandler)
{
    // With no handler installed this is the driver's address, never null; handing it back later
    // has the same effect as passing null.
    CModalHandler* previous = AfxGetModalHandler();
    Storage().pModal = pHandler;
    return previous;
}

CModalHandler* AfxGetModalHandler()
{
    CUiState& s = Storage();
    return s.pModal ? s.pModal : &s.driver;
}

BOOL IsWindow(HWND hWnd) { return hWnd && Storage().live.count(hWnd) > 0; }

void PostQuitMessage(int nExitCode)
{
    CUiState& s = Storage();
    // The quit waits behind messages already posted; bQuit is set only when the pump takes it.
    s.queue.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0, 0, {0, 0}});
}

size_t CDialogDriver::PendingScripts() const
{
    size_t n = 0;
    for (const auto& kv : m_byId)
        n += kv.second.size();
    for (const auto& kv : m_byClass)
        n += kv.second.size();
    return n;
}

INT_PTR CDialogDriver::RunModal(CDialog* pDialog)
{
    Script script;
    CString strClass = pDialog->GetRuntimeClass()->m_lpszClassName;
    auto byClass = m_byClass.find(strClass);
    auto byId = m_byId.find(pDialog->GetTemplateID());
    // A script for the class wins over one for the template id, which is used once the class queue
    // is empty.
    if (byClass != m_byClass.end() && !byClass->second.empty()) {
        script = std::move(byClass->second.front());
        // Taken off the queue before it runs, so a dialog of the same class opened from within the
        // script gets the next one.
        byClass->second.pop_front();
    } else if (byId != m_byId.end() && !byId->second.empty()) {
        script = std::move(byId->second.front());
        byId->second.pop_front();
    } else if (m_bStrict) {
        // A dialog the test did not expect: name it and stop, since whatever the code does
        // next would rest on an answer nobody gave.
        fprintf(stderr, "unexpected modal dialog %u (%s)\n", pDialog->GetTemplateID(),
                static_cast<LPCSTR>(strClass));
        abort();
    }
    if (script)
        script(*pDialog);
    // A button press may only have posted its message, so the queue is run before deciding that
    // nobody ended the dialog.
    pDialog->PumpPosted();
    if (!pDialog->IsEnded())
        pDialog->EndDialog(IDCANCEL);
    CString caption;
    if (pDialog->GetSafeHwnd())
        pDialog->GetWindowText(caption);
    // Recorded on closing, so a nested dialog comes before the one that opened it.
    m_opened.push_back({pDialog->GetTemplateID(), strClass, caption, pDialog->GetEndCode()});
    return pDialog->GetEndCode();
}
