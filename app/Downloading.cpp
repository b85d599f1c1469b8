/*
 * Keeps a progress log on screen while the caller goes on working: AddLog and Wait pump the screen
 * themselves, so the window repaints without a modal loop. The object must be made with new, as
 * PostNcDestroy deletes it.
 */
#include "app/Downloading.h"

#include "app/MainFrame.h"
#include "platform/core/Clock.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ScreenPump.h"
#include "platform/ui/WinApp.h"
#include "resources/tavelin/versionup_ids.h"

IMPLEMENT_DYNAMIC(CDownloading, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CDownloading, "tavelin")

CDownloading::CDownloading(CWnd* pParent)
    : CDialog(IDD_DOWNLOADING, pParent), m_nTemplateID(IDD_DOWNLOADING) {}

void CDownloading::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DOWNLOAD_LOG, m_strLog);
}

void CDownloading::AddLog(LPCSTR lpszText) {
    // Text added before the window exists is kept, and a later transfer shows it.
    m_strLog += lpszText;
    if (!GetSafeHwnd())
        return;
    UpdateData(FALSE);
    UpdateWindow();
    AfxPumpScreen();
}

void CDownloading::Wait(DWORD dwMilliseconds) {
    DWORD dwStart = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    while (GetTickCount() - dwStart < dwMilliseconds) {
        AfxPumpScreen();
        Sleep(50);
    }
}

void CDownloading::OnCancel() {
    // The version-up sees the flag before its next file and closes the window itself.
    if (CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        pFrame->m_bCancelVersionUp = 1;
}

void CDownloading::PostNcDestroy() {
    delete this;
}
