// The edit lock of one tenancy of a building: its file held open through m_fileLock for
// writing with other writers denied, after a fresh read and a copy into "BACKUP".
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/CheckRetry.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "model/TenancyBatch.h"
#include "platform/core/MessageBox.h"
#include "platform/io/RecordWrite.h"
#include "resources/tavelin/store_ids.h"

namespace {

INT_PTR AskBusy(const CString& strName) {
    CCheckRetry dlg;
    dlg.m_strName = strName;
    INT_PTR nResult = dlg.DoModal();
    return nResult == IDOK || nResult == IDC_OPEN_READONLY ? nResult : IDCANCEL;
}

// Whether the user wants a failed write of the tenancy tried again.
BOOL AskRetryWrite(const CCust* pCust, const CString& strError) {
    CString strText;
    strText.Format("%s:%sのファイルに書き込めませんでした。変更は保存されていません。\n%"
                   "s\n\n再試行しますか？",
                   (LPCSTR)pCust->m_res.m_strBuildingName, (LPCSTR)pCust->m_res.m_strRoomNo,
                   (LPCSTR)strError);
    return AfxMessageBox(strText, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY;
}

} // namespace

CCust* CBuilding::LockTenant(int nIndex, BOOL bKeepIfSame, BOOL* pbRead) {
    return LockTenantAs(nIndex, bKeepIfSame, pbRead, nullptr);
}

CCust* CBuilding::LockTenantUnlessBusy(int nIndex, BOOL bKeepIfSame, BOOL* pbRead,
                                       BOOL* pbBusy) {
    BOOL bBusy = FALSE;
    CCust* pCust = LockTenantAs(nIndex, bKeepIfSame, pbRead, &bBusy);
    if (pbBusy)
        *pbBusy = bBusy;
    return pCust;
}

// pbBusy given: a file held by another PC is read, not asked about.
CCust* CBuilding::LockTenantAs(int nIndex, BOOL bKeepIfSame, BOOL* pbRead, BOOL* pbBusy) {
    if (pbRead)
        *pbRead = FALSE;
    CCust* pCust = TenantToLock(nIndex);
    if (!pCust)
        return nullptr;
    CString strPath = TenancyFilePath(pCust->m_nCustId);
    const int nHeld = OpenTenantLock(m_fileLock, pCust, strPath, bKeepIfSame, pbRead, pbBusy);
    if (nHeld == kNotHeld)
        return nullptr;
    m_strLockPath = strPath;
    m_nLockCustId = pCust->m_nCustId;
    pCust->m_bReadOnly = nHeld == kHeldReadOnly ? 1 : 0;
    return pCust;
}

CCust* CBuilding::LockTenantInto(CFile& lock, int nIndex, BOOL bKeepIfSame, BOOL* pbRead,
                                 BOOL* pbBusy, CBackupImage* pDeferred) {
    if (pbRead)
        *pbRead = FALSE;
    BOOL bBusy = FALSE;
    if (pbBusy)
        *pbBusy = FALSE;
    CCust* pCust = TenantToLock(nIndex);
    if (!pCust)
        return nullptr;
    if (OpenTenantLock(lock, pCust, TenancyFilePath(pCust->m_nCustId), bKeepIfSame, pbRead,
                       &bBusy, pDeferred) != kHeld) {
        if (pbBusy)
            *pbBusy = bBusy;
        return nullptr;
    }
    pCust->m_bReadOnly = 0;
    return pCust;
}

CCust* CBuilding::TenantToLock(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_arrRooms.GetSize() || nIndex >= m_arrTenants.GetSize())
        return nullptr;
    return m_arrTenants[nIndex];
}

int CBuilding::OpenTenantLock(CFile& lock, CCust* pCust, const CString& strPath,
                              BOOL bKeepIfSame, BOOL* pbRead, BOOL* pbBusy,
                              CBackupImage* pDeferred) {
    CString strName;
    strName.Format("%s:%s", (LPCSTR)pCust->m_res.m_strBuildingName,
                   (LPCSTR)pCust->m_res.m_strRoomNo);
    for (int nDamaged = 0;;) {
        CFileException error;
        BOOL bOpen = OpenRecordForWrite(lock, strPath, RECORD_OPEN_LOCK, &error);
        if (bOpen) {
            WarnIfEditsUnprotected();
            // Read once the lock is held: no other PC's save can come between the read and
            // the lock, and the copy in "BACKUP" is made from the very bytes read.
            if (pCust->LoadThroughLock(lock, TRUE, bKeepIfSame, pbRead, pDeferred))
                return kHeld;
            lock.Abort();
            // Not whole: the read with its prompts says why, and gives up on a damaged file.
            if (++nDamaged > 2 || !pCust->LoadFromFile())
                return kNotHeld;
            bKeepIfSame = FALSE;
            continue;
        }
        if (error.m_cause == CFileException::fileNotFound) {
            // Missing: the read with its prompts says so, and a file that came back is
            // locked on the next round.
            if (!pCust->LoadFromFile())
                return kNotHeld;
            bKeepIfSame = FALSE;
            continue;
        }
        if (error.m_cause != CFileException::sharingViolation &&
            error.m_cause != CFileException::lockViolation) {
            ShowOpenFailure(strName, error);
            return kNotHeld;
        }
        // Held by another PC: what its file holds now is what a read-only look shows.
        if (!pCust->LoadFromFile())
            return kNotHeld;
        if (pbRead)
            *pbRead = TRUE;
        if (pbBusy) {
            *pbBusy = TRUE;
            return kNotHeld;
        }
        INT_PTR nAnswer = AskBusy(strName);
        if (nAnswer == IDC_OPEN_READONLY)
            return kHeldReadOnly;
        if (nAnswer != IDOK)
            return kNotHeld;
    }
}

void CBuilding::UnlockTenant(CCust* pCust) {
    if (pCust->m_bReadOnly) {
        m_strLockPath.Empty();
        m_nLockCustId = 0;
        return;
    }
    if (!m_fileLock.IsOpen())
        return;
    if (pCust->m_nCustId != m_nLockCustId) {
        AfxMessageBox("部屋のファイルのデータ矛盾を検出しました。保存しません", MB_OK);
        m_fileLock.Abort();
        m_strLockPath.Empty();
        m_nLockCustId = 0;
        return;
    }
    if (pCust->m_dwFlags & RECORD_MODIFIED) {
        WriteTenantThroughLock(m_fileLock, m_strLockPath, pCust);
        m_strLockPath.Empty();
        m_nLockCustId = 0;
        return;
    }
    m_fileLock.Abort();
    m_strLockPath.Empty();
    m_nLockCustId = 0;
}

BOOL WriteTenantThroughLock(CFile& lock, const CString& strPath, CCust* pCust) {
    for (;;) {
        CString strError;
        try {
            if (!lock.IsOpen()) {
                // A failed close lost the lock; take it again for the retry.
                CFileException error;
                if (!OpenRecordForWrite(lock, strPath, RECORD_OPEN_LOCK, &error))
                    AfxThrowFileException(error.m_cause, error.m_lOsError, strPath);
            }
            WriteRecord(lock, *pCust, RECORD_ARCHIVE_BUFFER);
            lock.Close();
            break;
        } catch (CException* e) {
            strError = e->GetMessage();
            e->Delete();
        }
        // Storing cleared the bit, but the edit never reached the disk.
        pCust->m_dwFlags |= RECORD_MODIFIED;
        if (!AskRetryWrite(pCust, strError)) {
            lock.Abort();
            return FALSE;
        }
    }
    pCust->RefreshFileTime();
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// CTenancyBatch

CCust* CTenancyBatch::Lock(int nRoom, BOOL bKeepIfSame, BOOL* pbRead, BOOL* pbBusy) {
    if (nRoom >= 0 && nRoom < m_pBuilding->m_arrTenants.GetSize()) {
        // A second open of a file this batch holds would meet its own lock and take the
        // record for another PC's, reading its changes away.
        for (const Held& held : m_held)
            if (held.pCust == m_pBuilding->m_arrTenants[nRoom]) {
                if (pbRead)
                    *pbRead = FALSE;
                if (pbBusy)
                    *pbBusy = FALSE;
                return held.pCust;
            }
    }
    std::unique_ptr<CFile> pLock(new CFile);
    CBackupImage backup;
    CCust* pCust =
        m_pBuilding->LockTenantInto(*pLock, nRoom, bKeepIfSame, pbRead, pbBusy, &backup);
    if (pCust)
        m_held.push_back(Held{pCust, std::move(pLock), std::move(backup)});
    return pCust;
}

void CTenancyBatch::Commit() {
    std::vector<Held> held;
    held.swap(m_held);
    CRecordWriteBatch batch;
    std::vector<size_t> written;
    std::vector<size_t> retry;
    for (size_t i = 0; i < held.size(); ++i) {
        CCust* pCust = held[i].pCust;
        if (!(pCust->m_dwFlags & RECORD_MODIFIED)) {
            held[i].pLock->Abort();
            continue;
        }
        // The record as it was goes into "BACKUP" only when it is about to be written over:
        // a batch that only reads (a document over every building) writes nothing at all.
        CBackupImage& backup = held[i].backup;
        if (backup.bReadAtWrite) {
            CRecordReader reader;
            if (reader.ReadLocked(*held[i].pLock))
                PrepareBackupImage(held[i].pLock->GetFilePath(), reader.GetImage(),
                                   reader.GetRawStatus(), backup);
        }
        if (!backup.osTarget.empty())
            batch.AddCopyFirst(std::move(backup.osTarget), std::move(backup.image), backup.like);
        try {
            batch.Add(*held[i].pLock, RecordImage(*pCust, RECORD_ARCHIVE_BUFFER));
            written.push_back(i);
        } catch (CException* e) {
            e->Delete();
            retry.push_back(i);
        }
    }
    batch.Commit();
    for (size_t k = 0; k < written.size(); ++k) {
        Held& one = held[written[k]];
        if (!batch.GetError(static_cast<INT_PTR>(k)).IsEmpty()) {
            retry.push_back(written[k]);
            continue;
        }
        try {
            one.pLock->Close();
            one.pCust->RefreshFileTime();
        } catch (CException* e) {
            // The record is on the disk; the failed close only lost the lock.
            e->Delete();
            one.pLock->Abort();
            one.pCust->RefreshFileTime();
        }
    }
    // Storing cleared the bit, but these never reached the disk: each is tried on its own,
    // which says why it failed and offers to try again.
    for (size_t i : retry) {
        Held& one = held[i];
        one.pCust->m_dwFlags |= RECORD_MODIFIED;
        WriteTenantThroughLock(*one.pLock, TenancyFilePath(one.pCust->m_nCustId), one.pCust);
    }
}
