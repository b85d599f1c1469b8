// The main view's restores of one record and the rebuilding of a building file.
#include "app/Backup.h"
#include "app/RebuildBuilding.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileSystem.h"

namespace {

CTavelinApp& App() {
    return *static_cast<CTavelinApp*>(AfxGetApp());
}

// What the current row stands for: a building row, or a room row of its building.
struct RowRecord {
    CBuilding* pBuilding = nullptr;
    INT_PTR nRoom = -1; // -1 for a building row
    CCust* pCust = nullptr;
    DWORD nCustId = 0;
    CString strRoomNo;
};

BOOL CurrentRecord(CTavelinView& view, RowRecord& row) {
    CTreeItem* pItem = view.m_nCurRow >= 0 ? view.GetRowItem(view.m_nCurRow) : nullptr;
    CTavelinDoc* pDoc = view.GetDocument();
    if (!pItem || !pDoc)
        return FALSE;
    CBuildingStore& store = pDoc->m_buildingStore;
    if (!pItem->m_pOwner) {
        row.pBuilding = static_cast<CBuilding*>(pItem->m_pData);
        return store.IndexOf(row.pBuilding) >= 0;
    }
    row.pBuilding = static_cast<CBuilding*>(pItem->m_pOwner);
    if (store.IndexOf(row.pBuilding) < 0)
        return FALSE;
    // A search row carries its tenancy once it is used.
    view.RowTenancy(pItem);
    // A room row carries its tenancy record, or its room entry while the tenancy is not read.
    for (INT_PTR i = 0; i < row.pBuilding->m_arrRooms.GetSize(); ++i) {
        CCust* pCust = i < row.pBuilding->m_arrTenants.GetSize() ? row.pBuilding->m_arrTenants[i]
                                                                 : nullptr;
        if (pItem->m_pData == pCust || pItem->m_pData == row.pBuilding->m_arrRooms[i]) {
            row.nRoom = i;
            row.pCust = pCust;
            row.nCustId = row.pBuilding->m_arrRooms[i]->m_nCustId;
            row.strRoomNo = pCust ? pCust->m_res.m_strRoomNo : row.pBuilding->m_arrRooms[i]->m_strRoomNo;
            return TRUE;
        }
    }
    return FALSE;
}

// Reads the restored record back into memory.
void ReloadRecord(const RowRecord& row) {
    if (row.nRoom >= 0) {
        if (row.pCust)
            row.pCust->LoadFromFile();
    } else {
        row.pBuilding->Reload();
    }
}

} // namespace

void CTavelinView::OnRestoreAutoBackup() {
    RowRecord row;
    if (!CurrentRecord(*this, row))
        return;
    CString strText;
    CString strPath;
    if (row.nRoom >= 0) {
        strText.Format("建物%s(%s号室)を自動バックアップに置き換えますか？",
                       (LPCSTR)row.pBuilding->m_res.m_strBuildingName, (LPCSTR)row.strRoomNo);
        strPath = TenancyFilePath(row.nCustId);
    } else {
        strText.Format("建物%sを自動バックアップに置き換えますか？",
                       (LPCSTR)row.pBuilding->m_res.m_strBuildingName);
        strPath = BuildingFilePath(row.pBuilding->m_nBuildingId);
    }
    if (AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!CopyFile(BackupPathOf(strPath), strPath, FALSE))
        AfxMessageBox("自動バックアップのファイルがないか，ファイルが使用中のため，戻せませんでした。",
                      MB_OK | MB_ICONEXCLAMATION);
    // A building's reload may replace its room entries, which rows point at.
    DeleteAllItems();
    ReloadRecord(row);
    FillTree();
}

void CTavelinView::OnRestoreFromZip() {
    RowRecord row;
    if (!CurrentRecord(*this, row))
        return;
    CString strText;
    CStringArray names;
    CString strTarget;
    CString strName;
    if (row.nRoom >= 0) {
        strText.Format("建物%s(%s号室)をバックアップ内のデータに置き換えますか？",
                       (LPCSTR)row.pBuilding->m_res.m_strBuildingName, (LPCSTR)row.strRoomNo);
        strName.Format("%08X.TVL", row.nCustId);
        strTarget = TenancyFileName(row.nCustId);
    } else {
        strText.Format("建物%sをバックアップファイル内のデータに置き換えますか？",
                       (LPCSTR)row.pBuilding->m_res.m_strBuildingName);
        strName.Format("%08X.BLD", row.pBuilding->m_nBuildingId);
        strTarget = BuildingFileName(row.pBuilding->m_nBuildingId);
    }
    if (AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const CString strFolder = AfxGetApp()->GetProfileString("env", "BACKUP", "C:");
    const CString strArchive = ChooseBackupArchive(strFolder, "ZIPファイル|*.zip||", this);
    if (strArchive.IsEmpty())
        return;
    // The backup stores files under their own names, which have no leading zeros.
    names.Add(strName);
    if (strTarget.CompareNoCase(strName) != 0)
        names.Add(strTarget);
    RestoreOneFromArchive(strArchive, names, strTarget, App().m_strDataDir, this);
    DeleteAllItems();
    ReloadRecord(row);
    FillTree();
}

void CTavelinView::OnRebuildBuilding() {
    RowRecord row;
    if (!CurrentRecord(*this, row) || row.nRoom >= 0)
        return;
    CString strText;
    strText.Format("建物%sの部屋情報を再構築しますか？", (LPCSTR)row.pBuilding->m_res.m_strBuildingName);
    if (AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const BOOL bByMgmtNo =
        AfxMessageBox("部屋の管理番号で集約しますか？（いいえを選ぶと住所で集約します）",
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
    CBuildingStore& store = GetDocument()->m_buildingStore;
    // The lock re-reads the building, which replaces the room entries the rows point at.
    DeleteAllItems();
    CBuilding* pBuilding = store.LockBuilding(store.IndexOf(row.pBuilding), TRUE, FALSE);
    if (!pBuilding) {
        FillTree();
        return;
    }
    if (pBuilding->m_bReadOnly) {
        store.UnlockBuilding(pBuilding);
        AfxMessageBox("建物ファイルが他のパソコンで使用中のため，再構築できません。",
                      MB_OK | MB_ICONEXCLAMATION);
        FillTree();
        return;
    }
    {
        CRebuildBuilding rebuild(store, pBuilding, App().m_strDataDir);
        rebuild.m_bByMgmtNo = bByMgmtNo;
        rebuild.m_pParent = this;
        rebuild.Run();
        const BOOL bWritten = store.UnlockBuilding(pBuilding);
        FillTree();
        if (bWritten)
            AfxMessageBox("完了", MB_OK);
    }
}
