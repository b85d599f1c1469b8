// The options command: the dialog edits copies, and only its OK carries them into the
// application, the profile, "user.env" and the master-list files.
#include "app/OptionDlg.h"
#include "app/TavelinApp.h"

namespace {

void SetBit(DWORD& dw, DWORD dwBit, BOOL bSet) {
    if (bSet)
        dw |= dwBit;
    else
        dw &= ~dwBit;
}

} // namespace

void CTavelinApp::OnOptions() {
    COptionDlg dlg(m_pMainWnd);
    FillOptionValues(dlg);
    dlg.m_strListFolder = m_strOtherDir;
    dlg.m_bNoVersionCheck = (m_nMySetting & 0x1) != 0;
    dlg.m_bWaterAndroid = (m_env.m_dwOptions2 & 0x20) != 0;
    dlg.m_bExportBilled = (m_env.m_dwOptions2 & 0x80) != 0;
    dlg.m_bDueDebitDay = (m_env.m_dwOptions2 & 0x200) != 0;
    dlg.m_bMyPrint = m_bMyPrint != 0;
    dlg.m_nTimeWait = m_nTimeWait;
    for (int i = 0; i < 3; i++)
        dlg.m_strInvoiceMsg[i] = m_env.m_strInvoiceMsg[i];
    if (dlg.DoModal() != IDOK)
        return;

    // The settings outside the option table go into memory first, so that the save of
    // "user.env" below carries them.
    m_nMySetting = (m_nMySetting & ~0x1) | (dlg.m_bNoVersionCheck ? 0x1 : 0);
    SetBit(m_env.m_dwOptions2, 0x20, dlg.m_bWaterAndroid);
    SetBit(m_env.m_dwOptions2, 0x80, dlg.m_bExportBilled);
    SetBit(m_env.m_dwOptions2, 0x200, dlg.m_bDueDebitDay);
    m_bMyPrint = dlg.m_bMyPrint ? 1 : 0;
    m_nTimeWait = static_cast<int>(dlg.m_nTimeWait);
    for (int i = 0; i < 3; i++)
        m_env.m_strInvoiceMsg[i] = dlg.m_strInvoiceMsg[i];
    ApplyOptionValues(dlg);

    // The lists go back to the folder they were read from, even when the settings folder
    // was changed in the same dialog.
    if (dlg.m_bCostItemsLoaded) {
        m_maintMaster.m_arrCostItems.Copy(dlg.m_arrCostItems);
        m_maintMaster.SaveCostItems(dlg.m_strListFolder);
    }
    if (dlg.m_bEmployeesLoaded) {
        m_maintMaster.m_arrEmployees.Copy(dlg.m_arrEmployees);
        m_maintMaster.SaveEmployees(dlg.m_strListFolder);
    }
    if (dlg.m_bClemeItemsModified) {
        m_maintMaster.m_arrClemeSubjects.Copy(dlg.m_arrClemeSubjects);
        m_maintMaster.m_arrClemeContents.Copy(dlg.m_arrClemeContents);
        m_maintMaster.SaveClemeItems(dlg.m_strListFolder);
    }
    if (dlg.m_bOutSourcesLoaded) {
        CMaintMaster::CopyOutSources(m_maintMaster.m_arrOutSources, dlg.m_arrOutSources);
        m_maintMaster.SaveOutSources(dlg.m_strListFolder);
    }
}
