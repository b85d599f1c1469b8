// The document's backup command: backup to, or restore from, the chosen drive.
#include "app/Backup.h"
#include "app/BackupArchive.h"
#include "app/BackupDir.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/Date.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/View.h"

namespace {

CTavelinApp& App() {
    return *static_cast<CTavelinApp*>(AfxGetApp());
}

} // namespace

void CTavelinDoc::OnBackup() {
    CDate today;
    today.SetToday();
    const int nGeneration = BackupGeneration(today);
    CBackupDir dlg;
    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.m_strDrive.IsEmpty()) {
        AfxMessageBox("バックアップ先のドライブを選んでください。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CWnd* pParent = AfxGetMainWnd();
    if (dlg.m_nMode == 0) {
        const CString strArchive = BackupArchivePath(dlg.m_strDrive, nGeneration);
        BackupOutcome outcome;
        WriteBackup(App().m_strDataDir, strArchive, pParent, outcome);
        const BOOL bFine = outcome.bMade && outcome.skipped.GetSize() == 0;
        AfxMessageBox(BackupOutcomeText(outcome, strArchive),
                      MB_OK | (bFine || outcome.bCancelled ? 0u : MB_ICONEXCLAMATION));
        return;
    }
    const CString strArchive = ChooseBackupArchive(dlg.m_strDrive, "ZIPファイル|*.ZIP||", pParent);
    if (strArchive.IsEmpty())
        return;
    BOOL bChanged;
    if (dlg.m_bOneFile) {
        // Found under any spelling of the record's number, and put where the program reads it.
        const CString strTarget = CanonicalDataFileName(dlg.m_strFileName);
        CStringArray names;
        names.Add(dlg.m_strFileName);
        names.Add(strTarget);
        names.Add(EightDigitDataFileName(strTarget));
        bChanged = RestoreOneFromArchive(strArchive, names, strTarget, App().m_strDataDir,
                                         pParent) == RESTORE_DONE;
    } else {
        bChanged = RestoreAllFromArchive(strArchive, App().m_strDataDir, pParent);
    }
    if (bChanged)
        ReloadAfterRestore();
    UpdateAllViews(nullptr);
}

void CTavelinDoc::ReloadAfterRestore() {
    // The rows point into the buildings about to go: no row may outlive them, not even
    // for a repaint behind the load's messages.
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (CTavelinView* pView = dynamic_cast<CTavelinView*>(GetNextView(pos)))
            pView->DeleteAllItems();
    App().m_custIndex.Clear();
    m_buildingStore.LoadAll();
    m_buildingStore.SortByNumber();
    pos = GetFirstViewPosition();
    while (pos)
        if (CTavelinView* pView = dynamic_cast<CTavelinView*>(GetNextView(pos)))
            pView->FillTree();
}
