// The room processing window of the next-job runner: opened on the job's category and tab,
// its check box from the tenancy's check flag.
#include "app/DlgMenu.h"
#include "app/NextJob.h"
#include "model/Cust.h"
#include "platform/ui/WinApp.h"

INT_PTR RunRoomWindowForJob(CTavelinView*, CBuilding*, CCust* pCust, UINT nJob) {
    CDlgMenu dlg(AfxGetMainWnd());
    dlg.m_pCust = pCust;
    dlg.m_bCheck = (pCust->m_dwFlags & 0x20000000) ? TRUE : FALSE;
    dlg.m_bStartGiven = TRUE;
    dlg.m_nStartCategory = static_cast<int>(JobGroup(nJob));
    dlg.m_nStartTab = static_cast<int>(JobStep(nJob));
    return dlg.DoModal();
}
