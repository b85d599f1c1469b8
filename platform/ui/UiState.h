#pragma once
// The state of the one user-interface thread: live windows, focus, capture, the posted
// message queue and the headless modal driver. Tests reset it with AfxResetUiState.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/core/String.h"
#include "platform/ui/Messages.h"

class CDialog;
class CWnd;
struct HIMAGELIST__;
class CDC;
class CWindowObserver;

// Runs a modal dialog. The headless one below runs a script; the window back end installs
// one that shows the dialog.
class CModalHandler {
public:
    virtual ~CModalHandler() = default;
    // Called once the dialog exists and OnInitDialog has run; returns when the dialog ended
    // (EndDialog called, or the handler decided). The result is the dialog's end code.
    virtual INT_PTR RunModal(CDialog* pDialog) = 0;
};

// The headless handler: what "the user" does in a modal dialog is registered by dialog
// template id or by class name; the script sets controls, presses buttons and either
// ends the dialog or lets the handler end it with IDCANCEL.
class CDialogDriver : public CModalHandler {
public:
    typedef std::function<void(CDialog& dialog)> Script;
    struct Opened {
        UINT nIDTemplate;
        CString strClass;
        CString strCaption;
        INT_PTR nResult;
    };

    INT_PTR RunModal(CDialog* pDialog) override;

    void OnDialog(UINT nIDTemplate, Script script) { m_byId[nIDTemplate].push_back(std::move(script)); }
    void OnDialog(LPCSTR lpszClassName, Script script)
    {
        m_byClass[CString(lpszClassName)].push_back(std::move(script));
    }
    // Strict: a modal dialog without a script stops the run (a test meets a dialog it did
    // not expect). Otherwise it ends with IDCANCEL, as a user closing it would.
    void SetStrict(BOOL bStrict) { m_bStrict = bStrict; }
    const std::vector<Opened>& GetOpened() const { return m_opened; }
    size_t PendingScripts() const;

private:
    std::map<UINT, std::deque<Script>> m_byId;
    std::map<CString, std::deque<Script>> m_byClass;
    std::vector<Opened> m_opened;
    BOOL m_bStrict = FALSE;
};

// The headless answer to pop-up menus: the command ids "the user" picks, in order (0 closes
// the menu without a choice). Every menu shown is recorded with its items as they stood.
class CPopupMenuDriver {
public:
    struct Item {
        UINT nID;
        CString strText;
        UINT nFlags; // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP ...
    };
    struct Shown {
        POINT pt;
        std::vector<Item> items; // the top level of the menu; sub-menus flattened after it
        UINT nChosen;
    };

    void Choose(UINT nID) { m_answers.push_back(nID); }
    // Strict: a pop-up without a queued answer stops the run.
    void SetStrict(BOOL bStrict) { m_bStrict = bStrict; }
    // The next answer for a menu being shown (0 when none is queued); a disabled item or an
    // id the menu does not hold cannot be chosen and counts as no choice.
    UINT Answer(Shown shown);
    const std::vector<Shown>& GetShown() const { return m_shown; }
    size_t PendingAnswers() const { return m_answers.size(); }

private:
    std::deque<UINT> m_answers;
    std::vector<Shown> m_shown;
    BOOL m_bStrict = FALSE;
};

// Shows a pop-up menu on the screen and returns the command chosen (0 for none); the
// window back end installs one. hOwner receives the command; pt is in screen pixels.
class CPopupMenuHandler {
public:
    virtual ~CPopupMenuHandler() = default;
    virtual UINT TrackPopup(HMENU hMenu, POINT pt, HWND hOwner) = 0;
};

// The composition of the input method, in the window that makes it (platform/ui/Ime.h).
struct CImeState {
    HWND hWnd = nullptr;
    BOOL bComposing = FALSE;
    CString strComp;
    CString strCompReading;
    CString strResult;
    CString strResultReading;
};

struct CUiState {
    std::set<HWND> live;
    std::vector<HWND> topLevel;
    HWND hFocus = nullptr;
    HWND hActive = nullptr;
    HWND hCapture = nullptr;
    std::deque<MSG> queue;
    const MSG* pCurrentMsg = nullptr; // the message being handled, for Default()
    BOOL bQuit = FALSE;
    int nQuitCode = 0;
    CDialogDriver driver;
    CModalHandler* pModal = nullptr;
    CPopupMenuDriver popups;
    CPopupMenuHandler* pPopupHandler = nullptr;
    std::set<UINT> keysDown;    // virtual keys held (GetKeyState)
    std::set<UINT> keysToggled; // CAPS, NUM and SCROLL lock
    // The image being dragged (CImageList::BeginDrag .. EndDrag)
    HIMAGELIST__* hDragList = nullptr;
    int nDragImage = -1;
    POINT ptDrag = {0, 0};
    POINT ptDragHotSpot = {0, 0};
    BOOL bDragShown = FALSE;
    CDC* pPaintTarget = nullptr; // where AfxPaintWindow has the window draw
    CImeState ime;
    // Hears of every change of a window (the window back end); kept across resets, like
    // the handlers the back end installs.
    CWindowObserver* pObserver = nullptr;
    // The desktop's work area in screen pixels, as the window back end found it when it
    // started; empty without a screen. Kept across resets, like the observer.
    RECT rcWorkArea = {0, 0, 0, 0};
};

CUiState& AfxGetUiState();
void AfxResetUiState();
// The desktop's work area (SPI_GETWORKAREA); FALSE when there is no screen to ask.
BOOL AfxGetWorkArea(RECT* pRect);
// Places a top-level window on the desktop at rc, screen pixels of the work area: the screen
// shows the window there as it is, where a dialog's own rectangle counts in its template's
// pixels and is scaled to its font. The model's rectangle becomes rc as well.
void AfxPlaceOnDesktop(CWnd* pWnd, const RECT& rc);
CDialogDriver& AfxGetDialogDriver();
CPopupMenuDriver& AfxGetPopupMenuDriver();
// Returns the previous handler; NULL leaves pop-up menus to the headless driver.
CPopupMenuHandler* AfxSetPopupMenuHandler(CPopupMenuHandler* pHandler);
// Returns the previous handler; NULL restores the headless driver.
CModalHandler* AfxSetModalHandler(CModalHandler* pHandler);
CModalHandler* AfxGetModalHandler();

BOOL IsWindow(HWND hWnd);
void PostQuitMessage(int nExitCode);
