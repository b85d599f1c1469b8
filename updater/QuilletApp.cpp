/*
 * Turns the command line into a site number and runs the dialog modally; the number is stored
 * first because the dialog's code reads it from the application object.
 */
#include "updater/QuilletApp.h"

#include "updater/QuilletDlg.h"

CQuilletApp::CQuilletApp() : CWinApp("Quillet"), m_nDownloadSite(1) {}

BYTE CQuilletApp::DownloadSiteOf(const std::vector<CString>& args) {
    BYTE site = 1;
    for (size_t i = 1; i < args.size(); ++i) {
        const CString& a = args[i];
        // Only the first digit counts: "/35" chooses 3.
        if (a.GetLength() >= 2 && (a[0] == '/' || a[0] == '-') && a[1] >= '1' && a[1] <= '4')
            site = static_cast<BYTE>(a[1] - '0');
    }
    return site;
}

BOOL CQuilletApp::InitInstance() {
    m_nDownloadSite = DownloadSiteOf(GetArguments());
    CQuilletDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // The dialog was the whole program.
    return FALSE;
}
