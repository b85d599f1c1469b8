/*
 * Shows how far a listing upload has come and copies each log line to a file. AddLog,
 * SetProgressPos and Wait all pump the screen, which is what lets the window repaint and OnCancel
 * run while the upload is working. The cancel button only sets m_bCancel, so the upload has to
 * look at that flag itself.
 */
#include "net/SendProcessKv.h"

#include "model/Agency.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ScreenPump.h"
#include "resources/tavelin/listing_ids.h"

IMPLEMENT_DYNAMIC(CSendProcessKv, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSendProcessKv, "tavelin")

CSendProcessKv::CSendProcessKv(CWnd* pParent)
    : CDialog(IDD_SEND_PROCESS_KV, pParent), m_pParent(pParent), m_nTemplate(IDD_SEND_PROCESS_KV),
      m_bCancel(0) {}

CSendProcessKv::~CSendProcessKv() {
    if (m_fileLog.IsOpen())
        m_fileLog.Close();
}

void CSendProcessKv::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEND_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_SEND_LOG, m_editLog);
}

BOOL CSendProcessKv::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_progress.SetBarColor(0xC0C0FF);
    m_progress.SetBkColor(0xC0C0C0);
    m_progress.SetStep(1);
    m_editLog.SetLimitText(0x7FFFFFF);
    CString strPath;
    strPath.Format("%s\\SendWebLog.txt", (LPCSTR)GetAgency()->m_strOtherDir);
    // modeCreate empties the log of the previous upload. When the file cannot be made the window
    // still opens, and the log lines go to the edit control alone.
    if (!m_fileLog.Open(strPath, CFile::modeCreate | CFile::modeWrite))
        AfxMessageBox("送信ログSendWebLog.txtが作成できません");
    return TRUE;
}

void CSendProcessKv::AddLog(LPCSTR lpszText) {
    if (m_editLog.GetSafeHwnd()) {
        const int nEnd = m_editLog.GetWindowTextLength();
        // An empty selection at the very end makes ReplaceSel append instead of overwriting text
        // the user may have selected.
        m_editLog.SetSel(nEnd, nEnd);
        m_editLog.ReplaceSel(lpszText, TRUE);
        m_editLog.ReplaceSel("\r\n", TRUE);
    }
    if (m_fileLog.IsOpen()) {
        try {
            m_fileLog.Write(lpszText, static_cast<UINT>(strlen(lpszText)));
            m_fileLog.Write("\r\n", 2);
        } catch (CFileException* e) {
            // A failed write is dropped, so a full disk costs log lines but does not end the
            // upload.
            e->Delete();
        }
    }
    AfxPumpScreen();
}

void CSendProcessKv::SetProgressRange(int nMax) {
    if (m_progress.GetSafeHwnd())
        m_progress.SetRange32(0, nMax);
}

void CSendProcessKv::SetProgressPos(int nPos) {
    if (m_progress.GetSafeHwnd())
        m_progress.SetPos(nPos);
    AfxPumpScreen();
}

void CSendProcessKv::Wait(DWORD dwMilliseconds) {
    const DWORD dwStart = GetTickCount();
    // The unsigned difference stays right even when the tick count wraps round to 0 during the
    // wait.
    while (GetTickCount() - dwStart < dwMilliseconds) {
        AfxPumpScreen();
        Sleep(50);
    }
}

void CSendProcessKv::OnCancel() {
    // The window stays: the upload sees the flag and ends at its next step.
    m_bCancel = 1;
}

void CSendProcessKv::PostNcDestroy() {
    if (m_fileLog.IsOpen())
        m_fileLog.Close();
    // The object must therefore come from new, and nobody may use the pointer once the window is
    // destroyed.
    delete this;
}
