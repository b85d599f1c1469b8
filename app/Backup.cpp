#include "app/Backup.h"

#include <algorithm>

#include <sys/stat.h>

#include "app/BackupArchive.h"
#include "model/Date.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileFind.h"
#include "platform/io/FileSystem.h"
#include "platform/shell/FileDialog.h"
#include "print/ZipWriter.h"
#include "toolkit/ProcessDlg.h"

namespace {

// The progress box of one job: made when the job starts, gone with the object.
class CProgress {
public:
    CProgress(CWnd* pParent, int nMax, const CString& strText, LPCSTR lpszTitle)
        : m_nStep(std::max(1, nMax / 500)) {
        m_pBox = new CProcessDlg(pParent);
        m_pBox->m_nMax = nMax;
        m_pBox->m_strText = strText;
        if (m_pBox->Create()) {
            m_pBox->SetWindowText(lpszTitle);
        } else {
            delete m_pBox;
            m_pBox = nullptr;
        }
    }
    ~CProgress() {
        if (m_pBox)
            m_pBox->DestroyWindow(); // the box deletes itself
    }
    // The screen is let through about five hundred times in a whole job, whatever its
    // size: once per file, it costs a restore of many small files more than the files.
    void SetPos(int nPos) {
        if (m_pBox && (nPos < m_nShown || nPos - m_nShown >= m_nStep)) {
            m_nShown = nPos;
            m_pBox->SetPos(nPos);
        }
    }
    BOOL IsCancelled() const { return m_pBox && m_pBox->m_bCancel; }

private:
    CProcessDlg* m_pBox;
    const int m_nStep;
    int m_nShown = 0;
};

// The files of one pattern in the data folder, in the order the folder lists them.
void CollectFiles(LPCSTR lpszDataDir, LPCSTR lpszPattern, CStringArray& names) {
    CFileFind find;
    BOOL bMore = find.FindFile(CString(lpszDataDir) + "\\" + lpszPattern);
    while (bMore) {
        bMore = find.FindNextFile();
        // Every file has its archive attribute here; the test stays for the rule's sake.
        if (!find.IsDots() && !find.IsDirectory() && find.IsArchived())
            names.Add(find.GetFileName());
    }
    find.Close();
}

BOOL IsPlainFile(const CString& strPath) {
    struct stat st;
    return lstat(OsPath(strPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

int BackupGeneration(const CDate& date) {
    return date.GetDayNumber() % 7;
}

CString BackupArchivePath(LPCSTR lpszFolder, int nGeneration) {
    CString strPath;
    strPath.Format("%s\\TavData%d.zip", lpszFolder, nGeneration);
    return strPath;
}

void WriteBackup(LPCSTR lpszDataDir, LPCSTR lpszArchive, CWnd* pParent, BackupOutcome& outcome) {
    outcome.bMade = outcome.bCancelled = FALSE;
    outcome.nAdded = 0;
    outcome.skipped.RemoveAll();
    outcome.strError.Empty();
    CStringArray names;
    CollectFiles(lpszDataDir, "*.BLD", names);
    CollectFiles(lpszDataDir, "*.TVL", names);
    // The number counters go along, so that a restored folder never issues a bill or
    // demand number again.
    for (LPCSTR lpszCounter : {"BILL.TXT", "DEMAND.TXT"})
        if (ExactFileExists(CString(lpszDataDir) + "\\" + lpszCounter))
            names.Add(lpszCounter);

    // Written under a name of its own beside the archive; the old generation is replaced
    // only by a complete archive.
    CFile temp;
    CString strTemp;
    if (!CreateTempFileBeside(lpszArchive, temp, strTemp)) {
        outcome.strError.Format("%sを作成できませんでした。\nバックアップ先を確かめてください。",
                                lpszArchive);
        return;
    }
    temp.Close();
    CZipHandle* hZip = ZipCreate(strTemp);
    if (!hZip) {
        DeleteFile(strTemp);
        outcome.strError.Format("%sを作成できませんでした。\nバックアップ先を確かめてください。",
                                lpszArchive);
        return;
    }
    CString strText;
    strText.Format("%sの作成中・・・", lpszArchive);
    {
        CProgress progress(pParent, static_cast<int>(names.GetSize()), strText, "バックアップ作成");
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            if (progress.IsCancelled()) {
                outcome.bCancelled = TRUE;
                break;
            }
            progress.SetPos(static_cast<int>(i));
            const CString strPath = CString(lpszDataDir) + "\\" + names[i];
            // A name the restore would refuse, or a link planted in the shared folder, is
            // no data file: it stays out and is named.
            if ((!IsDataFileName(names[i]) && !IsCounterFileName(names[i])) ||
                !IsPlainFile(strPath) ||
                ZipAdd(hZip, names[i], static_cast<LPCSTR>(strPath), 0, ZIP_SOURCE_FILE) != 0) {
                outcome.skipped.Add(names[i]);
                continue;
            }
            ++outcome.nAdded;
        }
    }
    const UINT nClose = ZipClose(hZip);
    if (outcome.bCancelled) {
        DeleteFile(strTemp);
        return;
    }
    if (nClose != 0 || !ReplaceFileWith(strTemp, lpszArchive)) {
        DeleteFile(strTemp);
        outcome.strError.Format("%sの書き込みに失敗しました（原因%x)。\n"
                                "前回のバックアップはそのまま残っています。",
                                lpszArchive, nClose);
        return;
    }
    outcome.bMade = TRUE;
}

CString BackupOutcomeText(const BackupOutcome& outcome, LPCSTR lpszArchive) {
    if (outcome.bCancelled)
        return "中止しました";
    if (!outcome.bMade)
        return outcome.strError;
    if (outcome.skipped.GetSize() == 0)
        return "バックアップが完了しました";
    CString strText;
    strText.Format("%sを作成しましたが，次の%d個のファイルはバックアップできませんでした。\n%s",
                   lpszArchive, static_cast<int>(outcome.skipped.GetSize()),
                   (LPCSTR)NameLines(outcome.skipped));
    return strText;
}

CString ChooseBackupArchive(LPCSTR lpszFolder, LPCSTR lpszFilter, CWnd* pParent) {
    CFileDialog dlg(TRUE, "ZIP", "TavData?.ZIP", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, lpszFilter,
                    pParent);
    dlg.m_ofn.lpstrInitialDir = lpszFolder;
    if (dlg.DoModal() != IDOK)
        return CString();
    return dlg.GetPathName();
}

BOOL RestoreAllFromArchive(LPCSTR lpszArchive, LPCSTR lpszDataDir, CWnd* pParent) {
    CBackupArchive archive;
    UINT nError = archive.Open(lpszArchive);
    if (nError) {
        AfxMessageBox(ExtractErrorText(nError), MB_OK | MB_ICONEXCLAMATION);
        AfxMessageBox("解凍を中止しました", MB_OK);
        return FALSE;
    }
    // Names from the archive become files of the data folder: anything but a bare data
    // file name stops the restore before a byte is written.
    CStringArray refused;
    archive.GetRefused(refused);
    if (refused.GetSize() > 0) {
        CString strText;
        strText.Format("書庫に戻せないファイルが%d個含まれているため，何も戻しませんでした。\n%s",
                       static_cast<int>(refused.GetSize()), (LPCSTR)NameLines(refused));
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CStagedRestore staged(lpszDataDir);
    BOOL bCancelled = FALSE;
    {
        CProgress progress(pParent, archive.GetCount(), "データの復元中・・・", "リストア");
        for (int i = 0; i < archive.GetCount() && !nError; ++i) {
            progress.SetPos(i);
            if (progress.IsCancelled()) {
                bCancelled = TRUE;
                break;
            }
            // Under the name the program reads it by: other makes write eight digits.
            const CBackupArchive::Entry& entry = archive.GetEntry(i);
            if (entry.nSize == 0)
                continue;
            nError = IsCounterFileName(entry.strName)
                         ? staged.StageCounter(archive, i, entry.strName)
                         : staged.Stage(archive, i, CanonicalDataFileName(entry.strName));
        }
        if (!nError && !bCancelled)
            nError = staged.FinishWriting();
    }
    archive.Close();
    if (nError) {
        AfxMessageBox(ExtractErrorText(nError), MB_OK | MB_ICONEXCLAMATION);
        AfxMessageBox("解凍を中止しました", MB_OK);
        return FALSE;
    }
    if (bCancelled) {
        AfxMessageBox("中止しました", MB_OK);
        return FALSE;
    }
    CString strError;
    int nReplaced = 0;
    if (!staged.Commit(strError, &nReplaced)) {
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
        // Files that could not be put back are as the restore left them.
        return nReplaced > 0;
    }
    AfxMessageBox("書庫からデータを全て戻しました。", MB_OK);
    return TRUE;
}

RestoreOneResult RestoreOneFromArchive(LPCSTR lpszArchive, const CStringArray& names,
                                       LPCSTR lpszTarget, LPCSTR lpszDataDir, CWnd* pParent) {
    CBackupArchive archive;
    UINT nError = archive.Open(lpszArchive);
    if (nError) {
        AfxMessageBox(ExtractErrorText(nError), MB_OK | MB_ICONEXCLAMATION);
        return RESTORE_FAILED;
    }
    CStagedRestore staged(lpszDataDir);
    int nFound = -1;
    CString strText;
    strText.Format("%sの復元中・・・", lpszTarget);
    {
        CProgress progress(pParent, archive.GetCount(), strText, "リストア");
        for (int i = 0; i < archive.GetCount() && nFound < 0; ++i) {
            progress.SetPos(i);
            const CBackupArchive::Entry& entry = archive.GetEntry(i);
            if (entry.nSize == 0 || entry.bBadName)
                continue;
            for (INT_PTR k = 0; k < names.GetSize(); ++k)
                if (entry.strName.CompareNoCase(names[k]) == 0)
                    nFound = i;
        }
        if (nFound >= 0) {
            const CBackupArchive::Entry& entry = archive.GetEntry(nFound);
            nError = entry.bLink || entry.bFolder ? static_cast<UINT>(BACKUP_ZIP_RECORD_BAD)
                                                  : staged.Stage(archive, nFound, lpszTarget);
        }
    }
    archive.Close();
    if (nFound < 0) {
        AfxMessageBox("指定したファイルは書庫にはありませんでした", MB_OK);
        return RESTORE_NOT_FOUND;
    }
    CString strError;
    if (nError) {
        AfxMessageBox(ExtractErrorText(nError), MB_OK | MB_ICONEXCLAMATION);
        AfxMessageBox("ファイルは戻しませんでした。", MB_OK);
        return RESTORE_FAILED;
    }
    if (!staged.Commit(strError)) {
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
        return RESTORE_FAILED;
    }
    AfxMessageBox("指定したファイルを書庫から戻しました", MB_OK);
    return RESTORE_DONE;
}
