#include "toolkit/ProcessDlg.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/ScreenPump.h"
#include "resources/tavelin/toolkit_ids.h"

IMPLEMENT_DYNAMIC(CProcessDlg, CDialog)

void InitProgressBox(CDialog* pDialog, CProgressCtrl& progress, int nMax)
{
    progress.SetRange32(0, nMax);
    progress.SetBarColor(0xFF0000);
    progress.SetBkColor(0xFFFFFF);
    pDialog->CenterWindow();
}

CProcessDlg::CProcessDlg(CWnd* pParent)
    : CDialog(IDD_PROCESS, pParent), m_bCancel(FALSE), m_nTemplateID(IDD_PROCESS), m_nMax(0),
      m_strText("印刷中です・・・")
{
}

void CProcessDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROCESS_BAR, m_progress);
    DDX_Text(pDX, IDC_PROCESS_TEXT, m_strText);
}

BOOL CProcessDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitProgressBox(this, m_progress, m_nMax);
    return TRUE;
}

void CProcessDlg::OnCancel()
{
    // The job sees the flag at its next step and destroys the box itself.
    m_bCancel = TRUE;
}

void CProcessDlg::SetPos(int nPos)
{
    m_progress.SetPos(nPos);
    // Repaints and a click on Cancel get through a few times a second, however often the
    // job steps; a quit message stays for the main loop.
    AfxPumpScreenNowAndThen();
}

void CProcessDlg::PostNcDestroy() { delete this; }
