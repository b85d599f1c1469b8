#pragma once
// The one seam through which the program asks the user: AfxMessageBox and the wait cursor.
// Headless (tests, and the data model before a window exists) the answers come from a
// script that tests set, and every text shown is recorded. The window layer installs its
// own handler that shows real boxes.
#include <deque>
#include <vector>

#include "platform/core/String.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Shows one message box; returns the id of the button chosen.
class CMessageBoxHandler {
public:
    virtual ~CMessageBoxHandler() = default;
    virtual int Show(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) = 0;
    virtual void SetWaitCursor(BOOL bWait) {}
};

// The headless handler: answers from a queue; with the queue empty it gives the default
// button of the box (the first, or MB_DEFBUTTON2/3) unless strict, when it fails loudly.
class CScriptedMessageBox : public CMessageBoxHandler {
public:
    struct Shown {
        CString text;
        CString caption;
        UINT type;
        int answer;
    };

    int Show(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) override;
    void SetWaitCursor(BOOL bWait) override;

    void Answer(int nId) { m_answers.push_back(nId); }
    void SetStrict(BOOL bStrict) { m_bStrict = bStrict; }
    const std::vector<Shown>& GetShown() const { return m_shown; }
    void ClearShown() { m_shown.clear(); }
    size_t PendingAnswers() const { return m_answers.size(); }
    int GetWaitDepth() const { return m_nWait; }

private:
    std::deque<int> m_answers;
    std::vector<Shown> m_shown;
    BOOL m_bStrict = FALSE;
    int m_nWait = 0;
};

// The handler in force (never NULL: a headless one exists from the start). Returns the
// previous handler; passing NULL restores the built-in headless one.
CMessageBoxHandler* AfxSetMessageBoxHandler(CMessageBoxHandler* pHandler);
CMessageBoxHandler* AfxGetMessageBoxHandler();
// The built-in headless handler, for tests to script.
CScriptedMessageBox& AfxGetScriptedMessageBox();

int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    void Restore();
};
