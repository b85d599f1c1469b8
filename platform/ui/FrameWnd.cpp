/*
 * Carries a frame window from creation to its own deletion: it loads title, menu and keys by one
 * resource id, builds a view while its window is being created, and arranges bars around that
 * view. The create context travels as the window's creation parameter through Create, OnCreate and
 * OnCreateClient to CreateView. The active view pointer ties the rest together, since the active
 * document, the caption and the first stop of command routing come from it. Closing asks the
 * document before anything is destroyed, and the end of the main window posts the quit message.
 */
#include "platform/ui/FrameWnd.h"

#include "platform/ui/CommandIds.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Document.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_INITMENUPOPUP()
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle,
                       CCreateContext* pContext)
{
    // Kept apart from the window text because OnUpdateFrameTitle rebuilds the caption from it;
    // working from the caption itself would add the document's name again at each update.
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    return CreateEx(dwExStyle, lpszClassName ? lpszClassName : "Frame", lpszWindowName,
                    dwStyle & ~WS_CHILD, rect, pParentWnd, 0, pContext);
}

// The result is that of Create alone: a missing menu or accelerator table does not stop the frame.
// The title is the resource string up to its first line break, so "Editor\nDoc" gives "Editor".
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strings;
    AfxLoadString(nIDResource, strings);
    int nl = strings.Find('\n');
    CString title = nl < 0 ? strings : strings.Left(nl);
    // The menu bar and the keys of the frame's resource id, when the resources have them.
    if (AfxGetResources().FindMenu(nIDResource) && m_menuDefault.LoadMenu(nIDResource))
        SetMenu(&m_menuDefault);
    LoadAccelTable(nIDResource);
    // FWS_ADDTOTITLE is a flag of the frame, not a window style, so it is taken out before the
    // window is made.
    return Create("Frame", title, dwDefaultStyle & ~FWS_ADDTOTITLE, CRect(0, 0, 1024, 768),
                  pParentWnd, nullptr, 0, pContext);
}

BOOL CFrameWnd::LoadAccelTable(UINT nIDResource)
{
    m_hAccelTable = AfxLoadAccelerators(nIDResource);
    return m_hAccelTable != nullptr;
}

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    m_strMessage = lpszText ? lpszText : "";
    if (CStatusBar* bar = DYNAMIC_DOWNCAST(CStatusBar, GetMessageBar()))
        bar->SetPaneText(0, m_strMessage);
}

// The result is emptied first, so a missing string leaves no earlier prompt behind. "Opens a
// file\nOpen" gives "Opens a file"; a string without a break is returned whole.
void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage.Empty();
    CString text;
    if (!AfxLoadString(nID, text))
        return;
    int nBreak = text.Find('\n');
    rMessage = nBreak >= 0 ? text.Left(nBreak) : text;
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString text;
    AfxLoadString(nID, text);
    SetMessageText(text);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    if (bSysMenu)
        return;
    AfxUpdateMenuItems(pPopupMenu, this, m_bAutoMenuEnable);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    int vk = pCmdUI->m_nID == ID_INDICATOR_CAPS  ? VK_CAPITAL
             : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                                 : VK_SCROLL;
    // The low bit of GetKeyState is the toggle state of a lock key; the high bit would only tell
    // whether it is held down.
    pCmdUI->Enable((GetKeyState(vk) & 1) != 0);
}

// Returning -1 makes the window's creation fail, so a frame whose client cannot be built does not
// come up. The creation parameter must be a CCreateContext or null.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    CCreateContext* pContext = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    return 0;
}

// Without a context or view class this succeeds and the frame simply has no view yet. A derived
// frame can override it to fill the client area its own way.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

// The context and its view class must be set; OnCreateClient checks both before it calls.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CObject* obj = pContext->m_pNewViewClass->CreateObject();
    CWnd* pView = obj ? DYNAMIC_DOWNCAST(CWnd, obj) : nullptr;
    if (!pView) {
        delete obj;
        return nullptr;
    }
    CRect client;
    GetClientRect(&client);
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, client, this, nID,
                       pContext)) {
        // A view that failed to create has deleted itself if it had a window.
        return nullptr;
    }
    if (CView* v = DYNAMIC_DOWNCAST(CView, pView)) {
        // Only the first view created becomes active here, and without OnActivateView calls; later
        // ones leave the choice alone.
        if (!m_pViewActive)
            SetActiveView(v, FALSE);
    }
    return pView;
}

// The pointer changes before the notifications, so a handler that asks GetActiveView already sees
// the new view. The old view hears first, then the new one; null on either side is skipped, and
// setting the same view again tells nobody.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pOld = m_pViewActive;
    if (pOld == pViewNew)
        return;
    m_pViewActive = pViewNew;
    if (bNotify) {
        if (pOld)
            pOld->OnActivateView(FALSE, pViewNew, pOld);
        if (pViewNew)
            pViewNew->OnActivateView(TRUE, pViewNew, pOld);
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    SetActiveWindow();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    if (!m_hWnd)
        return;
    // Every view of the frame gets its first update; the first one becomes the active one.
    std::vector<HWND> children = m_hWnd->children;
    // Walks a copy, as an update handler may create or destroy child windows and so change the
    // frame's own list; IsWindow skips those that have gone meanwhile.
    for (HWND h : children) {
        if (!IsWindow(h))
            continue;
        if (CView* v = DYNAMIC_DOWNCAST(CView, CWnd::FromHandle(h))) {
            if (!m_pViewActive)
                SetActiveView(v);
            v->OnInitialUpdate();
        }
    }
    if (!m_hWnd)
        return;
    OnUpdateFrameTitle(TRUE);
    if (bMakeVisible) {
        CWinApp* app = AfxGetApp();
        int nCmdShow = -1;
        // The application's start-up show command serves the main window once. It is then set to
        // -1, which ActivateFrame turns into SW_SHOW.
        if (app && app->m_pMainWnd == this) {
            nCmdShow = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        UpdateWindow();
    }
}

// With the document "Report" and the frame title "Editor" the caption becomes "Report - Editor".
// Without a document, with an untitled one or with bAddToTitle FALSE it is just "Editor".
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* pDoc = GetActiveDocument();
    CString title = m_strTitle;
    if (bAddToTitle && pDoc && !pDoc->GetTitle().IsEmpty())
        title = pDoc->GetTitle() + " - " + m_strTitle;
    SetWindowText(title);
}

// Each visible bar cuts its height off what is left, in child order, and the pane gets the
// remainder. In an 800x600 client a 30 pixel top bar and a 20 pixel bottom bar leave the view rows
// 30 to 580. Hidden bars take no room, so showing or hiding one needs a new layout.
void CFrameWnd::RecalcLayout(BOOL bNotify)
{
    if (!m_hWnd)
        return;
    // The client area goes to the view; bars (when there are) take their edges first.
    CRect client;
    GetClientRect(&client);
    std::vector<HWND> children = m_hWnd->children;
    for (HWND h : children) {
        CControlBar* bar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandle(h));
        if (!bar || !bar->IsWindowVisible())
            continue;
        int height = bar->CalcFixedLayout(TRUE, TRUE).cy;
        if (bar->GetBarStyle() & CBRS_ALIGN_BOTTOM) {
            bar->MoveWindow(client.left, client.bottom - height, client.Width(), height);
            client.bottom -= height;
        } else {
            bar->MoveWindow(client.left, client.top, client.Width(), height);
            client.top += height;
        }
    }
    if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST))
        pane->MoveWindow(&client);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The layout reads the client rectangle itself, so the sizes given here go only to the base
    // class.
    RecalcLayout();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view first (it passes on to its document), then the frame, then the app.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Each stage is asked only when those before it returned FALSE, so a handler in the view hides
    // the frame's handler for the same command.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // TranslateAccelerator sends the command to this frame. TRUE means the key is used up and must
    // not be dispatched as well, or it would act twice.
    return m_hAccelTable && m_hWnd && TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
}

// Both questions come before anything is closed, so a refusal leaves the frame and document as
// they were. SaveAllModified is asked only for the main window.
void CFrameWnd::OnClose()
{
    CDocument* pDoc = GetActiveDocument();
    if (pDoc && !pDoc->CanCloseFrame(this))
        return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified())
            return;
        // Closing the main window closes the document and ends the program.
        if (pDoc) {
            pDoc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    CWnd::OnDestroy();
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Cleared while the object still exists, since PostNcDestroy deletes it afterwards and the
        // application would keep a dangling pointer.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
}

// Nothing may touch the object after this call. A frame on the stack or held as a member would be
// deleted here without having come from new.
void CFrameWnd::PostNcDestroy()
{
    // Frames live on the heap and go with their window.
    delete this;
}
