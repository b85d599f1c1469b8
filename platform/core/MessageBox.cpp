/*
 * Routes message boxes and wait-cursor changes to whichever handler is in force. AfxMessageBox and
 * CWaitCursor look the handler up at each call; with none installed they reach the built-in
 * scripted handler, which takes its answer from a queue or works out the box's default button, and
 * records what was shown. The installed pointer and the scripted handler share one function-local
 * state, built on first use.
 */
#include "platform/core/MessageBox.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Codepage.h"

namespace {

struct MessageBoxState {
    CScriptedMessageBox headless;
    CMessageBoxHandler* current = nullptr;
};

MessageBoxState& State()
{
    static MessageBoxState state;
    return state;
}

int DefaultAnswer(UINT nType)
{
    // Rows follow the box type, columns the default button; boxes with fewer than three buttons
    // repeat their last id. MB_YESNO with MB_DEFBUTTON2 is 0x104: row 4, column 1, so IDNO.
    static const int kButtons[][3] = {
        {IDOK, IDOK, IDOK},             // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},     // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},   // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},        // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},            // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},  // MB_RETRYCANCEL
    };
    UINT kind = nType & MB_TYPEMASK;
    if (kind > 5)
        kind = 0;
    UINT def = (nType & MB_DEFMASK) >> 8;
    if (def > 2)
        def = 0;
    return kButtons[kind][def];
}

} // namespace

int CScriptedMessageBox::Show(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    int answer;
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    } else if (m_bStrict) {
        // An unexpected box in a strict test: say which one and stop the run, since the
        // code under test would otherwise go on with an answer nobody chose.
        fprintf(stderr, "unexpected message box: %s\n", CStringToUtf8(CString(lpszText)).c_str());
        abort();
    } else {
        answer = DefaultAnswer(nType);
    }
    m_shown.push_back({CString(lpszText), CString(lpszCaption), nType, answer});
    return answer;
}

// A depth rather than a flag, so nested wait cursors bring it back to zero only when the last one
// ends.
void CScriptedMessageBox::SetWaitCursor(BOOL bWait) { m_nWait += bWait ? 1 : -1; }

CMessageBoxHandler* AfxSetMessageBoxHandler(CMessageBoxHandler* pHandler)
{
    MessageBoxState& s = State();
    // Read before the overwrite. The result is never null, and handing it back later restores the
    // same behaviour.
    CMessageBoxHandler* previous = AfxGetMessageBoxHandler();
    s.current = pHandler;
    return previous;
}

CMessageBoxHandler* AfxGetMessageBoxHandler()
{
    MessageBoxState& s = State();
    return s.current ? s.current : &s.headless;
}

CScriptedMessageBox& AfxGetScriptedMessageBox() { return State().headless; }

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    return AfxGetMessageBoxHandler()->Show(lpszText, nullptr, nType);
}

CWaitCursor::CWaitCursor() { AfxGetMessageBoxHandler()->SetWaitCursor(TRUE); }
CWaitCursor::~CWaitCursor() { AfxGetMessageBoxHandler()->SetWaitCursor(FALSE); }
void CWaitCursor::Restore() {}
