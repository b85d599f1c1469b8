#pragma once
// The main window: the menu bar, a rebar band with the tool bar of fourteen large buttons,
// the status bar, and the main view as its client. It keeps its place and size in the
// profile between runs.
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ReBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The title stays "VelquistKv", whatever document is open.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override {}
    // One image list of the tool bar from a 700 x 50 bitmap of fourteen buttons; the grey
    // 204 background takes the colour of button faces.
    BOOL LoadToolbarImages(UINT nIDBitmap, CImageList& imageList);

    CImageList m_imageListHot;
    CImageList m_imageListDisabled;
    CImageList m_imageList;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CReBar m_wndReBar;
    // Raised by the version-up's progress window to stop before the next file.
    BYTE m_bCancelVersionUp = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnHelpContents();
    afx_msg void OnVersionUp();
    // ファイル → 印刷 → 代位弁済請求書: the guarantee company's subrogation claim.
    afx_msg void OnPrintSubrogation();
    afx_msg void OnUpdatePrintSubrogation(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePrintBills(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
