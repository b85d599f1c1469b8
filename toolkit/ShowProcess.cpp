/*
 * Sets up a progress box whose bar the running job moves through m_progress.
 */
#include "toolkit/ShowProcess.h"

#include "platform/ui/DataExchange.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/ProcessDlg.h"

IMPLEMENT_DYNAMIC(CShowProcess, CDialog)

CShowProcess::CShowProcess(CWnd* pParent)
    : CDialog(IDD_SHOW_PROCESS, pParent), m_nTemplateID(IDD_SHOW_PROCESS), m_nMax(0),
      m_strText("入居者データを更新中です。しばらくお待ちください…")
{
}

void CShowProcess::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROCESS_BAR, m_progress);
    DDX_Text(pDX, IDC_PROCESS_TEXT, m_strText);
}

BOOL CShowProcess::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The range is taken from m_nMax only here, so set that before Create.
    InitProgressBox(this, m_progress, m_nMax);
    UpdateData(FALSE);
    return TRUE;
}

// Requires an object made with new.
void CShowProcess::PostNcDestroy() { delete this; }
