#pragma once
// A frame window: holds the view (and bars), routes commands view -> document -> frame ->
// application, and as the main window ends the program when it closes.
#include "platform/ui/CreateContext.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

class CDocument;
class CView;

#define FWS_ADDTOTITLE 0x00008000u

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
                DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = CRect(0, 0, 800, 600),
                CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr, DWORD dwExStyle = 0,
                CCreateContext* pContext = nullptr);
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = 0xE900);
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    // The text of the status bar's first pane (kept also without a status bar).
    void SetMessageText(LPCSTR lpszText);
    void SetMessageText(UINT nID);
    // The prompt of a command for the status bar: its string up to the line break that
    // comes before its tool tip; empty when it has none.
    void GetMessageString(UINT nID, CString& rMessage) const;
    const CString& GetMessageText() const { return m_strMessage; }
    CWnd* GetMessageBar();
    // The accelerator table of the frame (LoadFrame loads the one of its resource id).
    BOOL LoadAccelTable(UINT nIDResource);
    HACCEL m_hAccelTable = nullptr;
    UINT GetResourceID() const { return m_nIDHelp; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    BOOL m_bAutoMenuEnable = TRUE;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // Before a pop-up of the menu bar (or a context menu the frame owns) opens, its items
    // follow their update handlers; with m_bAutoMenuEnable an item nobody handles is grey.
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    // The keyboard indicators of the status bar show whether their lock key is on.
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    void PostNcDestroy() override;

    CMenu m_menuDefault; // the menu bar LoadFrame loaded

    CView* m_pViewActive = nullptr;
    UINT m_nIDHelp = 0;
    CString m_strTitle;
    CString m_strMessage;
    CCreateContext* m_pCreateContext = nullptr;

    DECLARE_MESSAGE_MAP()
};
