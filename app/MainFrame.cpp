#include "app/MainFrame.h"

#include "app/Downloading.h"
#include "app/TavelinApp.h"
#include "app/VersionCheck.h"
#include "app/VersionUp.h"
#include "app/VersionUpDlg.h"
#include "documents/DocButtons.h"
#include "documents/SelectHosho.h"
#include "net/ServerSettings.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/shell/ShellExecute.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScreenPump.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WinApp.h"
#include "resources/tavelin/resource.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
const char kPlaceSection[] = "MainFrame";
const int kButtons = 14;
const int kButtonSize = 50;

} // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_COMMAND(ID_HELP_CONTENTS, OnHelpContents)
ON_COMMAND(ID_AUTO_UPDATE, OnVersionUp)
// The invoices are made from the document templates once their values are built.
ON_UPDATE_COMMAND_UI(ID_PRINT_BILLS, OnUpdatePrintBills)
ON_COMMAND(ID_PRINT_SUBROGATION, OnPrintSubrogation)
ON_UPDATE_COMMAND_UI(ID_PRINT_SUBROGATION, OnUpdatePrintSubrogation)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The title stays the program's name, without the document's.
    cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
    CWinApp* pApp = AfxGetApp();
    int cx = static_cast<int>(pApp->GetProfileInt(kPlaceSection, "Width", 0));
    int cy = static_cast<int>(pApp->GetProfileInt(kPlaceSection, "Height", 0));
    // A place from an earlier run, when one was kept and is of a usable size.
    if (cx >= 200 && cy >= 150) {
        cs.x = static_cast<int>(pApp->GetProfileInt(kPlaceSection, "Left", 0));
        cs.y = static_cast<int>(pApp->GetProfileInt(kPlaceSection, "Top", 0));
        cs.cx = cx;
        cs.cy = cy;
    }
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                   CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!LoadToolbarImages(IDB_TOOLBAR_NORMAL, m_imageList) ||
        !LoadToolbarImages(IDB_TOOLBAR_HOT, m_imageListHot) ||
        !LoadToolbarImages(IDB_TOOLBAR_DISABLED, m_imageListDisabled))
        return -1;
    m_wndToolBar.GetToolBarCtrl().SetImageList(&m_imageList);
    m_wndToolBar.GetToolBarCtrl().SetHotImageList(&m_imageListHot);
    m_wndToolBar.GetToolBarCtrl().SetDisabledImageList(&m_imageListDisabled);
    if (!m_wndReBar.Create(this) || !m_wndReBar.AddBar(&m_wndToolBar))
        return -1;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, sizeof kIndicators / sizeof kIndicators[0]))
        return -1;
    SetWindowText("VelquistKv");
    return 0;
}

BOOL CMainFrame::LoadToolbarImages(UINT nIDBitmap, CImageList& imageList) {
    CBitmap bitmap;
    if (!AfxLoadBitmapResource(nIDBitmap, &bitmap))
        return FALSE;
    // Pixels are 0x00RRGGBB; the face colour is a COLORREF (0x00BBGGRR).
    COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    uint32_t face = (GetRValue(crFace) << 16) | (GetGValue(crFace) << 8) | GetBValue(crFace);
    for (uint32_t& pixel : bitmap.Pixels())
        if ((pixel & 0xFFFFFF) == 0xCCCCCC)
            pixel = face;
    imageList.DeleteImageList();
    if (!imageList.Create(kButtonSize, kButtonSize, ILC_COLOR24 | ILC_MASK, kButtons, 0))
        return FALSE;
    return imageList.Add(&bitmap, static_cast<COLORREF>(0)) >= 0;
}

void CMainFrame::OnClose() {
    // The place of a normal window is kept; a maximised or minimised one keeps the last.
    if (!IsZoomed() && !IsIconic()) {
        CRect rc;
        GetWindowRect(&rc);
        CWinApp* pApp = AfxGetApp();
        pApp->WriteProfileInt(kPlaceSection, "Left", rc.left);
        pApp->WriteProfileInt(kPlaceSection, "Top", rc.top);
        pApp->WriteProfileInt(kPlaceSection, "Width", rc.Width());
        pApp->WriteProfileInt(kPlaceSection, "Height", rc.Height());
    }
    CFrameWnd::OnClose();
}

void CMainFrame::OnHelpContents() {
    // The manual lies where the agency's profile says, as every address of the maker's
    // services does; without one the user learns which setting to write.
    CString strUrl, strError;
    if (!MakeServerUrl(serverManual, "", strUrl, strError)) {
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ShellExecute(m_hWnd, "open", strUrl, nullptr, nullptr, SW_SHOWNORMAL);
}

void CMainFrame::OnUpdatePrintBills(CCmdUI* pCmdUI) {
    pCmdUI->Enable(DocValuesBuilt(docValuesCore | docValuesStatements));
}

// The claim dialog does the rest: it hands the company and district to the generator and
// makes the documents assigned to that company.
void CMainFrame::OnPrintSubrogation() {
    CSelectHosho dlg(this);
    dlg.DoModal();
}

// The claim documents are filled from the tables over all buildings.
void CMainFrame::OnUpdatePrintSubrogation(CCmdUI* pCmdUI) {
    pCmdUI->Enable(DocValuesBuilt(docValuesCore | docValuesAllBuildings));
}

void CMainFrame::OnVersionUp() {
    CTavelinApp& app = *static_cast<CTavelinApp*>(AfxGetApp());
    {
        CVersionUpDlg dlg(this);
        if (dlg.DoModal() != IDOK || dlg.m_nUpdateCount <= 0)
            return;
    }
    CDownloading* pWindow = new CDownloading(this);
    if (!pWindow->Create()) {
        delete pWindow;
        return;
    }
    m_bCancelVersionUp = 0;
    char path[1024];
    GetModuleFileName(nullptr, path, sizeof path);
    // The drive and folder of the running program: where its files and the updater lie.
    CString strFolder(path);
    int nSep = FindLastPathSeparator(strFolder);
    strFolder = nSep > 0 ? strFolder.Left(nSep) : CString(".");

    CProgramUpdate update;
    update.m_strProgramFolder = strFolder;
    update.m_nBuildNumber = app.m_nBuildNumber;
    update.m_strKey = ProgramReleaseKey();
    update.m_options = AfxHttpBoundedOptions(app.GetProfilePath());
    update.m_options.pfnContinue = [this]() -> BOOL {
        AfxPumpScreen();
        return !m_bCancelVersionUp;
    };
    update.m_pfnShow = [pWindow](LPCSTR lpszText) { pWindow->AddLog(lpszText); };
    update.m_pfnWait = [pWindow](DWORD dwWait) { pWindow->Wait(dwWait); };
    update.m_pfnCancelled = [this]() -> BOOL { return m_bCancelVersionUp != 0; };
    update.m_pfnStartUpdater = [strFolder]() { return StartProgramUpdater(strFolder); };
    CProgramUpdate::EResult result = update.Run();
    if (result == CProgramUpdate::resultCancelled) {
        pWindow->AddLog("更新を中止しました。\r\n");
        pWindow->Wait(1000);
    }
    pWindow->DestroyWindow();
    if (result == CProgramUpdate::resultRestart)
        PostMessage(WM_CLOSE);
}
