#include "model/BuildingStore.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "model/Building.h"
#include "model/CheckRetry.h"
#include "model/GenItem.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/FileFind.h"
#include "platform/io/FileSystem.h"
#include "platform/io/RecordWrite.h"
#include "platform/io/UserPath.h"
#include "resources/tavelin/store_ids.h"

namespace {

enum ReadResult { kUnreadable, kDamaged, kWhole };

ReadResult ReadBuildingFrom(CFile* pFile, CBuilding& building) {
    try {
        CArchive ar(pFile, CArchive::load, RECORD_ARCHIVE_BUFFER);
        building.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return kDamaged;
    }
    return kWhole;
}

// Reads one building image, taking the redo copy of an interrupted save where there is one;
// the file comes from pAhead where one is given.
ReadResult ReadBuilding(LPCSTR lpszPath, CBuilding& building, CRecordReadAhead* pAhead = nullptr) {
    std::unique_ptr<CRecordReader> pReader = OpenRecordReader(lpszPath, nullptr, pAhead);
    return pReader ? ReadBuildingFrom(pReader->GetFile(), building) : kUnreadable;
}

CString DataFolderPattern(LPCSTR lpszPattern) {
    // The file name of building 0 carries the folder; only the name part changes.
    CString path = BuildingFilePath(0);
    return path.Left(FindLastPathSeparator(path) + 1) + lpszPattern;
}

// The busy prompt; IDOK, IDCANCEL or IDC_OPEN_READONLY. A prompt that could not be shown
// counts as giving up, never as a retry that would spin.
INT_PTR AskBusy(const CString& strName) {
    CCheckRetry dlg;
    dlg.m_strName = strName;
    INT_PTR nResult = dlg.DoModal();
    return nResult == IDOK || nResult == IDC_OPEN_READONLY ? nResult : IDCANCEL;
}

// A lock refused by another PC (the busy prompt) rather than a real failure to open.
BOOL IsBusy(const CFileException& error) {
    return error.m_cause == CFileException::sharingViolation ||
           error.m_cause == CFileException::lockViolation;
}

// Which file a name holds and what was last written to it: any save changes it.
struct FileIdentity {
    bool bExists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime = {}, ctime = {};

    static FileIdentity Of(LPCSTR lpszPath) {
        FileIdentity id;
        struct stat st;
        if (lstat(OsPathExisting(lpszPath).c_str(), &st) != 0)
            return id;
        id.bExists = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        id.size = st.st_size;
        id.mtime = st.st_mtim;
        id.ctime = st.st_ctim;
        return id;
    }
    bool operator!=(const FileIdentity& o) const {
        return bExists != o.bExists || dev != o.dev || ino != o.ino || size != o.size ||
               mtime.tv_sec != o.mtime.tv_sec || mtime.tv_nsec != o.mtime.tv_nsec ||
               ctime.tv_sec != o.ctime.tv_sec || ctime.tv_nsec != o.ctime.tv_nsec;
    }
};

BOOL HasDuplicateBefore(const CGenItemArray& items, INT_PTR k, INT_PTR* pAt) {
    for (INT_PTR j = k - 1; j >= 0; --j)
        if (items[j]->m_strDocName == items[k]->m_strDocName) {
            *pAt = j;
            return TRUE;
        }
    return FALSE;
}

// Every store of the process, so that a building can be written through the lock its
// store holds (SaveBuildingUnderItsLock) without knowing the store.
std::vector<CBuildingStore*>& LiveStores() {
    static std::vector<CBuildingStore*> stores;
    return stores;
}

} // namespace

CBuildingStore::CBuildingStore() : m_bReadOnly(0) {
    LiveStores().push_back(this);
}

CBuildingStore::~CBuildingStore() {
    auto& stores = LiveStores();
    stores.erase(std::remove(stores.begin(), stores.end(), this), stores.end());
    RemoveAll();
    Abort();
}

int SaveBuildingUnderItsLock(CBuilding* pBuilding, CString& strError) {
    const CString strPath = BuildingFilePath(pBuilding->m_nBuildingId);
    for (CBuildingStore* pStore : LiveStores()) {
        if (pStore->m_bReadOnly || !pStore->IsOpen() || pStore->m_strLockPath != strPath ||
            pStore->IndexOf(pBuilding) < 0)
            continue;
        try {
            WriteRecord(*pStore, *pBuilding, RECORD_ARCHIVE_BUFFER);
        } catch (CException* e) {
            strError = e->GetMessage();
            e->Delete();
            // Storing cleared the bit; the image may not be on the disk.
            pBuilding->m_dwFlags |= RECORD_MODIFIED;
            return 0;
        }
        pBuilding->UpdateFileTime();
        return 1;
    }
    return -1;
}

void CBuildingStore::AppendLog(const CString& strText) {
    if (!m_strLoadLog.IsEmpty())
        m_strLoadLog += "\n\r";
    m_strLoadLog += strText;
}

void CBuildingStore::LoadTenantsOfAll() {
    std::vector<CString> paths;
    for (INT_PTR i = 0; i < m_arrBuildings.GetSize(); ++i)
        m_arrBuildings[i]->AddTenancyFilesToRead(paths);
    CRecordReadAhead ahead(std::move(paths), CBuilding::ParseTenancyAhead);
    for (INT_PTR i = 0; i < m_arrBuildings.GetSize(); ++i)
        m_arrBuildings[i]->LoadTenants(&ahead);
}

int CBuildingStore::LoadAll() {
    m_strLoadLog.Empty();
    RemoveAll();

    // The folder is listed first, so that the next files are read while one is parsed.
    std::vector<CString> paths;
    CFileFind find;
    BOOL bMore = find.FindFile(DataFolderPattern("*.BLD"));
    while (bMore) {
        bMore = find.FindNextFile();
        if (!find.IsDirectory())
            paths.push_back(find.GetFilePath());
    }
    find.Close();
    CRecordReadAhead ahead(paths);
    for (const CString& strPath : paths) {
        CBuilding* pBuilding = LoadOne(strPath, &ahead);
        if (!pBuilding)
            continue;
        if (IsDeletedFlags(pBuilding->m_dwFlags)) {
            delete pBuilding;
            continue;
        }
        RepairDocAssigns(pBuilding);
        m_arrBuildings.Add(pBuilding);
    }

    if (!m_strLoadLog.IsEmpty())
        AfxMessageBox(m_strLoadLog, MB_OK);
    return 1;
}

CBuilding* CBuildingStore::LoadOne(const CString& strPath, CRecordReadAhead* pAhead) {
    std::unique_ptr<CBuilding> pBuilding(new CBuilding);
    switch (ReadBuilding(strPath, *pBuilding, pAhead)) {
    case kUnreadable:
        return nullptr;
    case kWhole:
        return pBuilding.release();
    case kDamaged:
        break;
    }
    // While another PC writes the file, what looks damaged may be its save in progress on a
    // share without locks; its copy in "BACKUP" is older and would be saved over it.
    for (int nTry = 0; nTry < 40 && IsBeingWritten(strPath); ++nTry) {
        usleep(50000);
        pBuilding.reset(new CBuilding);
        if (ReadBuilding(strPath, *pBuilding) == kWhole)
            return pBuilding.release();
    }
    if (IsBeingWritten(strPath)) {
        CString strText;
        strText.Format("ファイル%sは他のパソコンで書き込み中のため，読み込めませんでした",
                       (LPCSTR)strPath);
        AppendLog(strText);
        return nullptr;
    }
    // A partly read building is not kept: the copy is read into a fresh one, so that no
    // field of the damaged file survives beside the copy's.
    std::unique_ptr<CBuilding> pCopy(new CBuilding);
    CString strText;
    if (!LoadBuildingFromBackup(strPath, pCopy.get())) {
        strText.Format("ファイル%s（建物[%s]"
                       "）は破損していて，自動バックアップファイルに切り替えできませんでした",
                       (LPCSTR)UserPath(strPath), (LPCSTR)pBuilding->m_res.m_strBuildingName);
        AppendLog(strText);
        return nullptr;
    }
    strText.Format("建物[%s]はデータ破損のため，自動バックアップファイルに切り替えました。",
                   (LPCSTR)pCopy->m_res.m_strBuildingName);
    AppendLog(strText);
    pCopy->m_dwFlags |= RECORD_MODIFIED;
    return pCopy.release();
}

// Document assignments repeat when a building was edited by older builds; a document name
// is meant to appear once.
void CBuildingStore::RepairDocAssigns(CBuilding* pBuilding) {
    CGenItemArray& items = pBuilding->m_res.m_arrDocAssigns;
    if (items.GetSize() > 100) {
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            for (INT_PTR j = items.GetSize() - 1; j > i; --j)
                if (items[j]->m_strDocName == items[i]->m_strDocName) {
                    delete items[j];
                    items.RemoveAt(j);
                }
        pBuilding->SaveToFile();
    }
    for (INT_PTR k = items.GetSize() - 1; k > 0; --k) {
        INT_PTR nAt;
        if (HasDuplicateBefore(items, k, &nAt)) {
            delete items[nAt];
            items.RemoveAt(nAt);
            pBuilding->m_dwFlags |= RECORD_MODIFIED;
            pBuilding->SaveToFile();
            break;
        }
    }
}

void CBuildingStore::SortByNumber() {
    CWaitCursor wait;
    INT_PTR n = m_arrBuildings.GetSize();
    for (INT_PTR p = 0; p < n; ++p)
        for (INT_PTR q = p + 1; q < n; ++q) {
            CBuilding* a = m_arrBuildings[p];
            CBuilding* b = m_arrBuildings[q];
            if (_mbscmp(reinterpret_cast<const unsigned char*>((LPCSTR)b->m_strMgmtNo),
                        reinterpret_cast<const unsigned char*>((LPCSTR)a->m_strMgmtNo)) < 0) {
                m_arrBuildings[p] = b;
                m_arrBuildings[q] = a;
            }
        }
}

void CBuildingStore::RemoveAll() {
    for (INT_PTR i = 0; i < m_arrBuildings.GetSize(); ++i)
        delete m_arrBuildings[i];
    m_arrBuildings.RemoveAll();
}

INT_PTR CBuildingStore::IndexOf(const CBuilding* pBuilding) const {
    for (INT_PTR i = 0; i < m_arrBuildings.GetSize(); ++i)
        if (m_arrBuildings[i] == pBuilding)
            return i;
    return -1;
}

BOOL IsBeingWritten(LPCSTR lpszPath) {
    CFile probe;
    CFileException error;
    if (probe.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &error))
        return FALSE;
    return IsBusy(error);
}

BOOL WarnIfEditsUnprotected() {
    static BOOL bTold = FALSE;
    if (bTold || !ShareLocksFailed())
        return FALSE;
    bTold = TRUE;
    AfxMessageBox("このデータフォルダではファイルのロックが使えません。\n"
                  "他のパソコンと同じデータを同時に編集すると，変更が失われることがあります。",
                  MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

void ShowOpenFailure(LPCSTR lpszWhat, const CFileException& error) {
    CString strText;
    strText.Format("%sのファイルを開けませんでした。\n%s", lpszWhat, (LPCSTR)error.GetMessage());
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

int LoadBuildingFromBackup(LPCSTR lpszPath, CBuilding* pBuilding) {
    return LoadBackupInto(lpszPath, *pBuilding) ? 1 : 0;
}

BOOL BackupWholeRecord(LPCSTR lpszPath, BOOL (*pfnVerify)(LPCSTR lpszPath)) {
    for (int nAttempt = 0; nAttempt < 2; ++nAttempt) {
        // Denying writers keeps the file as it is from the check to the end of the copy;
        // the copy's own read denies the same and so goes along with it.
        CFile guard;
        if (!guard.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite))
            return FALSE;
        // The redo copy is looked for under exactly the name a save gives it: it is missing
        // nearly always, and a case-blind look-up would read the whole folder again after
        // every save.
        if (!ExactFileExists(RedoCopyPath(lpszPath))) {
            if (pfnVerify && !pfnVerify(lpszPath))
                return FALSE;
            return BackupRecordFile(lpszPath);
        }
        // A save died half-way: its redo copy holds the whole new image and the file may
        // be a mixture. Whoever opens it for writing finishes that save.
        guard.Abort();
        CFile finish;
        if (!OpenRecordForWrite(finish, lpszPath, RECORD_OPEN_LOCK))
            return FALSE;
        finish.Abort(); // finishing flushed what it wrote
    }
    return FALSE;
}

void VerifyAndBackupBuilding(CBuilding* pBuilding) {
    BackupWholeRecord(BuildingFilePath(pBuilding->m_nBuildingId), [](LPCSTR lpszPath) -> BOOL {
        CBuilding test;
        return ReadBuilding(lpszPath, test) == kWhole;
    });
}

BOOL CBuildingStore::OfferRestore(CBuilding* pBuilding) {
    CString strPath = BuildingFilePath(pBuilding->m_nBuildingId);
    CBuilding test;
    if (ReadBuilding(strPath, test) != kDamaged)
        return FALSE; // missing or unopenable: Reload has said so and the user gave up
    CString strName = pBuilding->m_res.m_strBuildingName;
    CString strText;
    if (IsBeingWritten(strPath)) {
        // Another PC holds it; what it saves is newer than any copy.
        strText.Format("建物[%s]のファイルは他のパソコンで使用中のため，読み込めませんでした。\n"
                       "しばらくしてからやり直してください。",
                       (LPCSTR)strName);
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CBuilding copy;
    if (!LoadBuildingFromBackup(strPath, &copy)) {
        strText.Format(
            "建物[%s]のファイルは破損していて，自動バックアップファイルからも読み込めません。",
            (LPCSTR)strName);
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    strText.Format(
        "建物[%s]のファイルは破損しています。\n自動バックアップファイルから復元して開きますか？",
        (LPCSTR)strName);
    // Another PC may save the building while the question is up; its save is newer than
    // the copy and must not be written over.
    const FileIdentity asked = FileIdentity::Of(strPath);
    if (AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;

    // The copy goes back through the lock and the redo copy like any save, so another
    // PC's editor is not overwritten and a kill in between leaves a whole file.
    CFile file;
    CFileException error;
    try {
        CFile backup(BackupPathOf(strPath), RECORD_OPEN_LOAD);
        ULONGLONG nLength = backup.GetLength();
        std::string image(static_cast<size_t>(nLength), '\0');
        if (backup.Read(image.data(), static_cast<UINT>(nLength)) != nLength)
            AfxThrowFileException(CFileException::endOfFile, -1, backup.GetFilePath());
        backup.Close();
        if (!OpenRecordForWrite(file, strPath, RECORD_OPEN_LOCK, &error))
            AfxThrowFileException(error.m_cause, error.m_lOsError, strPath);
        // Checked again under the lock, so no save can slip in between.
        if (FileIdentity::Of(strPath) != asked) {
            file.Abort();
            strText.Format("建物[%s]のファイルは，確認の間に他のパソコンで保存されたため，"
                           "自動バックアップファイルからは復元しませんでした。\n"
                           "もう一度開いてください。",
                           (LPCSTR)strName);
            AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        WriteRecordImage(file, image.data(), static_cast<UINT>(image.size()));
        file.Close();
    } catch (CException* e) {
        strText.Format("建物[%s]のファイルを復元できませんでした。\n%s", (LPCSTR)strName,
                       (LPCSTR)e->GetMessage());
        e->Delete();
        file.Abort();
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

CBuilding* CBuildingStore::LockBuilding(INT_PTR nIndex, BOOL bLock, BOOL bVerify) {
    m_bReadOnly = 0;
    if (nIndex < 0 || nIndex >= m_arrBuildings.GetSize())
        return nullptr;
    CBuilding* pBuilding = m_arrBuildings[nIndex];
    CString strName = pBuilding->m_res.m_strBuildingName;

    if (!pBuilding->Reload()) {
        // A damaged file would otherwise refuse every lock without a word, while the list
        // shows the building from its copy.
        if (!OfferRestore(pBuilding) || !pBuilding->Reload())
            return nullptr;
    }
    if (!bLock)
        return pBuilding;
    if (bVerify)
        VerifyAndBackupBuilding(pBuilding);

    CString strPath = BuildingFilePath(pBuilding->m_nBuildingId);
    for (;;) {
        CFileException error;
        BOOL bOpen = OpenRecordForWrite(*this, strPath, RECORD_OPEN_LOCK, &error);
        // Never truncating: a file another PC made in the meantime keeps what it wrote.
        if (!bOpen && error.m_cause == CFileException::fileNotFound)
            bOpen = OpenRecordForWrite(*this, strPath, RECORD_OPEN_LOCK_CREATE, &error);
        if (bOpen)
            break;
        if (!IsBusy(error)) {
            ShowOpenFailure("建物[" + strName + "]", error);
            return nullptr;
        }
        INT_PTR nAnswer = AskBusy(strName);
        if (nAnswer == IDC_OPEN_READONLY) {
            m_bReadOnly = 1;
            pBuilding->m_bReadOnly = 1;
            m_strLockPath = strPath;
            return pBuilding;
        }
        if (nAnswer != IDOK)
            return nullptr;
    }
    WarnIfEditsUnprotected();
    // What was read before the lock may be older than what another PC saved and unlocked
    // in between (or while the prompt was up); editing it would undo that save. An empty
    // file is one this lock just made: the building in memory is what will fill it.
    if (GetLength() != 0 && !pBuilding->Reload()) {
        Abort();
        return nullptr;
    }
    m_strLockPath = strPath;
    pBuilding->m_bReadOnly = 0;
    return pBuilding;
}

BOOL CBuildingStore::WriteLocked(CBuilding* pBuilding, CString& strError) {
    try {
        if (!IsOpen()) {
            CFileException error;
            if (!OpenRecordForWrite(*this, m_strLockPath, RECORD_OPEN_LOCK, &error))
                AfxThrowFileException(error.m_cause, error.m_lOsError, m_strLockPath);
        }
        WriteRecord(*this, *pBuilding, RECORD_ARCHIVE_BUFFER);
        Close();
    } catch (CException* e) {
        strError = e->GetMessage();
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CBuildingStore::UnlockBuilding(CBuilding* pBuilding) {
    if (m_bReadOnly || !IsOpen())
        return TRUE;
    if (BuildingFilePath(pBuilding->m_nBuildingId) != m_strLockPath) {
        // Another building than the one locked: its image would overwrite the wrong file.
        AfxMessageBox("データ矛盾を検出したため建物ファイルは保存しません",
                      MB_OK | MB_ICONEXCLAMATION);
        Abort();
        m_strLockPath.Empty();
        return FALSE;
    }
    if (!(pBuilding->m_dwFlags & RECORD_MODIFIED)) {
        Abort();
        m_strLockPath.Empty();
        return TRUE;
    }
    CString strError;
    while (!WriteLocked(pBuilding, strError)) {
        // Storing cleared the bit; the edit is not on the disk, so it is still pending.
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
        CString strText;
        strText.Format("建物[%s]のファイルに書き込めませんでした。変更は保存されていません。\n%"
                       "s\n\n再試行しますか？",
                       (LPCSTR)pBuilding->m_res.m_strBuildingName, (LPCSTR)strError);
        if (AfxMessageBox(strText, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) {
            Abort();
            m_strLockPath.Empty();
            return FALSE;
        }
    }
    m_strLockPath.Empty();
    pBuilding->UpdateFileTime();
    return TRUE;
}
