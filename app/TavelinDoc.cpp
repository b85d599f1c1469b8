#include "app/TavelinDoc.h"

#include <climits>
#include <unistd.h>

#include "app/DocDialogs.h"
#include "app/MailUser.h"
#include "app/TavelinApp.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "model/SharedList.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/ShellExecute.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"
#include "resources/tavelin/main_ids.h"

IMPLEMENT_DYNCREATE(CTavelinDoc, CDocument)

BEGIN_MESSAGE_MAP(CTavelinDoc, CDocument)
ON_COMMAND(ID_SORT_BY_ROOM, OnSortByRoom)
ON_COMMAND(ID_SORT_BY_TENANT, OnSortByTenant)
ON_UPDATE_COMMAND_UI(ID_SORT_BY_ROOM, OnUpdateSortByRoom)
ON_UPDATE_COMMAND_UI(ID_SORT_BY_TENANT, OnUpdateSortByTenant)
ON_COMMAND(ID_MGMT_STATUS, OnManagementStatus)
ON_COMMAND(ID_REPLACE_IMAGE_FOLDER, OnReplaceImageFolder)
ON_COMMAND(ID_BACKUP, OnBackup)
// Commands over all buildings.
ON_COMMAND(ID_ARREARS_FEE, OnArrearsFeeRules)
ON_COMMAND(ID_CANCEL_RECEIPTS, OnCancelReceiptsOfDay)
ON_COMMAND(ID_CANCEL_BILLS, OnCancelNextMonthBills)
ON_COMMAND(ID_RENAME_ITEMS, OnRenameItem)
ON_COMMAND(ID_CLEAN_SLIPS, OnArchiveOldSlips)
ON_COMMAND(ID_CHECK_DEBIT_NUMBERS, OnCheckDebitContractNo)
ON_UPDATE_COMMAND_UI(ID_MGMT_REPORT, OnUpdateManagementReport)
// Mail to tenants by rule.
ON_COMMAND(ID_MAIL, OnSendMail)
ON_COMMAND(ID_VENDOR_SCHEDULE, OnVendorPaySchedule)
ON_COMMAND(ID_COMPLAINTS, OnClemeList)
ON_COMMAND(ID_MGMT_REPORT, OnManagementReport)
ON_COMMAND(ID_LISTING_SEND, OnSendListing)
ON_COMMAND(ID_WATER_TOTALS, OnWaterStatistics)
ON_COMMAND(ID_MOBILE_EXPORT, OnSorvikExport)
ON_COMMAND(ID_METER_TERMINAL, OnWaterMeter)
END_MESSAGE_MAP()

namespace {

CTavelinApp& App() {
    return *static_cast<CTavelinApp*>(AfxGetApp());
}

// The folder of the program's own file, where the updater is installed beside it.
CString ProgramFileFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = '\0';
    CString folder(path);
    int nSlash = folder.ReverseFind('/');
    return nSlash > 0 ? folder.Left(nSlash) : CString("/");
}

// Replaces the folder text in every picture path of one set of terms.
BOOL ReplaceInTerms(CRes& res, const CString& strBefore, const CString& strAfter) {
    BOOL bChanged = FALSE;
    bChanged |= ReplaceFolderText(res.m_strFloorPlanFile, strBefore, strAfter);
    bChanged |= ReplaceFolderText(res.m_strExteriorPhoto, strBefore, strAfter);
    bChanged |= ReplaceFolderText(res.m_strMapFile, strBefore, strAfter);
    for (INT_PTR i = 0; i < res.m_arrPictureFiles.GetSize(); ++i) {
        CString strPath = res.m_arrPictureFiles[i];
        if (ReplaceFolderText(strPath, strBefore, strAfter)) {
            res.m_arrPictureFiles[i] = strPath;
            bChanged = TRUE;
        }
    }
    return bChanged;
}

} // namespace

CTavelinDoc::CTavelinDoc() = default;

CTavelinDoc::~CTavelinDoc() {
    // The application's tenancy index points into this store.
    if (CTavelinApp* pApp = static_cast<CTavelinApp*>(AfxGetApp()))
        pApp->m_custIndex.Clear();
    m_buildingStore.RemoveAll();
}

void CTavelinDoc::Serialize(CArchive&) {}

void CTavelinDoc::SetModifiedFlag(BOOL bModified) {
    m_bModified = bModified;
}

BOOL CTavelinDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    if (GetKeyState(VK_CONTROL) < 0 &&
        AfxMessageBox("バージョンアップ版をダウンロードしますか？", MB_YESNO | MB_ICONQUESTION) ==
            IDYES) {
        // The updater's "-2" picks the second download site. Its start is not checked: without
        // it the program still closes, as the user asked for the update.
        CString strFolder = ProgramFileFolder();
        ShellExecute(nullptr, "open", strFolder + "/quillet", "-2", strFolder, SW_SHOWNORMAL);
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->PostMessage(WM_CLOSE);
        return FALSE;
    }
    m_buildingStore.LoadAll();
    m_buildingStore.SortByNumber();
    // The cleaning places are the one maintenance list read with the buildings; the
    // editors reload it when another PC has written it since.
    App().m_maintMaster.LoadCleanItems(App().m_strOtherDir);
    return TRUE;
}

namespace {

// Changes the one bit in the settings as the file holds them now: another PC may have saved
// its own settings since this one read them, and a save of this PC's copy would undo them.
void SaveRoomOrder(CEnv& env, BOOL bByRoom) {
    CSharedListLock lock;
    if (!lock.Acquire(CEnv::GetFilePath(), "設定ファイル"))
        return;
    env.Load(); // a file that is missing or cannot be read leaves this PC's copy
    if (bByRoom)
        env.m_dwOptions2 |= ENV2_SORT_BY_ROOM;
    else
        env.m_dwOptions2 &= ~static_cast<DWORD>(ENV2_SORT_BY_ROOM);
    env.Save();
}

} // namespace

void CTavelinDoc::OnSortByRoom() {
    SaveRoomOrder(App().m_env, TRUE);
}

void CTavelinDoc::OnSortByTenant() {
    SaveRoomOrder(App().m_env, FALSE);
}

void CTavelinDoc::OnUpdateSortByRoom(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck((App().m_env.m_dwOptions2 & ENV2_SORT_BY_ROOM) != 0);
}

void CTavelinDoc::OnUpdateSortByTenant(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck((App().m_env.m_dwOptions2 & ENV2_SORT_BY_ROOM) == 0);
}

void CTavelinDoc::OnManagementStatus() {
    CKanriCounts counts;
    counts.Count(m_buildingStore);
    CKanriInfo dlg;
    dlg.Fill(counts);
    dlg.DoModal();
}

void CTavelinDoc::OnReplaceImageFolder() {
    CRepFolder dlg;
    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.m_strBefore == dlg.m_strAfter) {
        AfxMessageBox("置換前と後が同じです");
        return;
    }
    if (dlg.m_strBefore.IsEmpty()) {
        AfxMessageBox("置換前は，空欄は指定できません");
        return;
    }
    CWaitCursor wait;
    for (INT_PTR i = 0; i < m_buildingStore.m_arrBuildings.GetSize(); ++i) {
        CBuilding* pBuilding = m_buildingStore.LockBuilding(i, TRUE, TRUE);
        if (!pBuilding)
            continue;
        for (INT_PTR j = 0; j < pBuilding->m_arrTenants.GetSize(); ++j) {
            CCust* pCust = pBuilding->LockTenant(static_cast<int>(j));
            if (!pCust)
                continue;
            if (ReplaceInTerms(pCust->m_res, dlg.m_strBefore, dlg.m_strAfter))
                pCust->m_dwFlags |= RECORD_MODIFIED;
            pBuilding->UnlockTenant(pCust);
        }
        if (ReplaceInTerms(pBuilding->m_res, dlg.m_strBefore, dlg.m_strAfter))
            pBuilding->m_dwFlags |= RECORD_MODIFIED;
        m_buildingStore.UnlockBuilding(pBuilding);
    }
}

void CTavelinDoc::OnSendMail() {
    RunTenantMailWindow(*this, AfxGetMainWnd());
}
