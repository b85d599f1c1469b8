#pragma once
// Shows the window model in real windows with wxWidgets (GTK3). The model stays the truth:
// the back end builds widgets for the model's windows (dialogs from their templates, laid
// out by the dialog font), hands the user's actions to the model as the model's own user
// calls (Click, TypeText, SelectByUser ...), and after every action, posted message, timer
// and idle pass brings the widgets in line with the model again: only the windows (and
// list rows) the model reported changed (platform/ui/WindowObserver.h). It installs itself
// as the modal handler, the message-box handler and the window observer while it lives.
//
// One object, made by the program's main after the application object; wx headers stay
// behind this header.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/String.h"
#include "platform/gdi/Point.h"
#include "platform/gdi/Rect.h"
#include "platform/ui/Messages.h"

class CBitmap;
class CWnd;

// The context-menu key, which the model's key list lacks.
#ifndef VK_APPS
#define VK_APPS 0x5D
#endif
struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;

class CWxBackend {
public:
    CWxBackend();
    ~CWxBackend();
    CWxBackend(const CWxBackend&) = delete;
    CWxBackend& operator=(const CWxBackend&) = delete;

    // Starts wx on the display; FALSE (with the reason in *pError) when there is none.
    BOOL Initialize(int argc, char** argv, CString* pError = nullptr);
    // Shows the model's windows and runs until the model's quit message; returns its exit
    // code. It stands for the loop of CWinApp::Run: the program calls ExitInstance after it.
    int Run();
    // For long jobs: handles what is pending on the screen and brings it up to date.
    void Pump();
    // Brings every shown window in line with the model (creating and removing widgets).
    void Sync();

    // Runs fn from the event loop after the given milliseconds (also inside modal dialogs).
    void After(int nMilliseconds, std::function<void()> fn);
    // Drops every run of After that has not happened yet.
    void CancelAfter();
    // Installs the back end as the modal and message-box handler again (after something
    // reset them, as tests do between cases).
    void InstallHandlers();

    // What a user does, for tests and tools: real input events through the display where
    // the toolkit allows (keys, clicks), the widget's own input for text the keyboard
    // cannot type here (Japanese without an input method).
    BOOL TypeKeys(HWND hWnd, const char* pszAscii);
    BOOL InsertText(HWND hWnd, LPCSTR lpszText);
    BOOL ClickButton(HWND hWnd);
    // Chooses an item of a frame's menu bar (the toolkit's menu event, as a click sends it);
    // FALSE when the bar has no such item or it is disabled.
    BOOL ChooseMenu(HWND hFrame, UINT nID);
    // The message box on the screen: the label of its button for an answer (IDYES ...),
    // empty when there is no such button; and a click on that button.
    CString GetMessageBoxButton(int nID);
    BOOL AnswerMessageBox(int nID);
    // The text of a frame's status bar (CP932).
    CString GetStatusText(HWND hFrame);
    // The text the widget of a model window shows (CP932): what the toolkit draws, after
    // it took the ampersands of a label as key marks.
    CString GetWidgetText(HWND hWnd);
    // An edit's text exactly as the screen shows it (UTF-8), before it meets the code page.
    std::string GetEditShownUtf8(HWND hEdit);
    BOOL HasWidget(HWND hWnd);
    // Whether the widget of a model window shows on the screen (its window shown too).
    BOOL IsWidgetShown(HWND hWnd);
    // Whether the widget of a model window holds the keyboard on the screen.
    BOOL HasScreenFocus(HWND hWnd);

    // Tabs, trees and tool bars as a user meets them. SelectTab is a click on a tab;
    // GetShownTab the tab the strip shows (-1 for none) and its caption.
    BOOL SelectTab(HWND hTab, int nItem);
    int GetShownTab(HWND hTab, CString* pCaption = nullptr);
    // Where the strip shows its pages (below its captions), in the model's pixels of
    // another window's client area; FALSE for a strip without tabs.
    BOOL GetTabDisplayRect(HWND hTab, HWND hRelativeTo, CRect* pRect);
    // The state a check box, radio button or push-like button shows (BST_CHECKED ...), and
    // whether it is drawn as a push button; -1 for a window that is none of them.
    int GetShownCheck(HWND hButton, BOOL* pPushLike = nullptr);
    // A click (or double click) with the mouse on an item's label; opening or closing an
    // item with its button; an arrow key (VK_UP ...) pressed in the tree.
    BOOL ClickTreeItem(HWND hTree, HTREEITEM hItem, BOOL bDouble = FALSE);
    BOOL ExpandTreeItem(HWND hTree, HTREEITEM hItem, BOOL bExpand);
    BOOL PressTreeKey(HWND hTree, UINT nVirtKey);
    // The tree as the widget shows it: one line an item, two spaces a level, "+" before an
    // open item, "*" after the selected one.
    CString GetTreeOutline(HWND hTree);
    // A click on a tool bar button (FALSE when the widget has it disabled); its state on
    // the screen and the colour of its picture's pixel at (x, y).
    BOOL ClickTool(HWND hBar, UINT nID);
    BOOL GetToolState(HWND hBar, UINT nID, BOOL* pEnabled, BOOL* pChecked);
    COLORREF GetToolPixel(HWND hBar, UINT nID, int x, int y);
    // A report list as the widget shows it: its rows, which of them are selected, and a
    // click with the mouse on a row.
    int GetListRowCount(HWND hList);
    BOOL IsListRowSelected(HWND hList, int nItem);
    BOOL ClickListRow(HWND hList, int nItem);
    // A click with the mouse at a point of a model window, in the model's pixels (an
    // owner-drawn list shows them at the dialog's scale).
    BOOL ClickAt(HWND hWnd, CPoint pt, BOOL bRight = FALSE);
    // What the input method does to an edit's entry (or text view, for a multi-line edit):
    // shows a composition, and commits a text into it.
    BOOL FeedPreedit(HWND hEdit, LPCSTR lpszComposition);
    BOOL FeedCommit(HWND hEdit, LPCSTR lpszResult);
    // The same with a text of any characters, as the widget takes it (UTF-8).
    BOOL FeedCommitUtf8(HWND hEdit, const std::string& utf8);

    // Keys typed on the keyboard into whatever has the focus on the screen ('\r' is Enter).
    BOOL PressKeys(const char* pszAscii);
    // One key (VK_HOME, VK_RETURN ...) pressed on the keyboard with the window's widget
    // focused, with MK_CONTROL / MK_SHIFT held; FALSE for a key the toolkit cannot press.
    BOOL PressKey(HWND hWnd, UINT nVirtKey, UINT nModifiers = 0);
    // Where the widget of a model window is, in the model's pixels of another window's
    // client area (an owner-drawn list shows them at the dialog's scale).
    BOOL GetWidgetRect(HWND hWnd, HWND hRelativeTo, CRect* pRect);
    // What the screen shows of a window's widget, one pixel a screen pixel.
    BOOL GrabWidget(HWND hWnd, CBitmap* pBitmap);

    // The program's entries of a window's window menu as the screen offers them (their
    // labels without key marks, one a line), and the user choosing one by its command.
    CString GetSystemMenuItems(HWND hTop);
    BOOL ChooseSystemMenu(HWND hTop, UINT nID);
    // The wheel turned over a point of a window (notches: positive away from the user).
    BOOL TurnWheel(HWND hWnd, CPoint pt, int nNotches);
    // The user dragging a top-level window's border until its client area is cx by cy
    // screen pixels.
    BOOL ResizeTop(HWND hTop, int cx, int cy);
    // The vertical scroll bar of a drawn grid: whether it shows, and the user dragging its
    // thumb to a row.
    BOOL IsScrollBarShown(HWND hList);
    BOOL DragScrollBar(HWND hList, int nPos);

    // What the desktop was told of a window: an edit's input purpose (GtkInputPurpose, -1
    // when unknown), whether a multi-line edit wraps its lines, its first tab stop in
    // pixels; the title bar's buttons (TITLE_CLOSE ...) and its icon.
    enum { TITLE_CLOSE = 1, TITLE_MINIMIZE = 2, TITLE_MAXIMIZE = 4 };
    int GetInputPurpose(HWND hEdit);
    // How many whole rows of a list box show at once (-1 for no list box or no rows).
    int GetVisibleListRows(HWND hList);
    BOOL IsWrapping(HWND hEdit);
    int GetFirstTabStop(HWND hEdit);
    UINT GetTitleButtons(HWND hTop);
    BOOL GetTitleIcon(HWND hTop, CBitmap* pBitmap);

    // Writes the screen image of a shown top-level window to a PNG file (OS path).
    BOOL SaveWindowPng(HWND hWnd, const std::string& osPath);

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};
