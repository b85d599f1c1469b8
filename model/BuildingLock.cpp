// The edit lock of one tenancy of a building: its file held open through m_fileLock for
// writing with other writers denied, after a fresh read and a copy into "BACKUP".
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/CheckRetry.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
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
    if (nIndex < 0 || nIndex >= m_arrRooms.GetSize() || nIndex >= m_arrTenants.GetSize())
        return nullptr;
    CCust* pCust = m_arrTenants[nIndex];
    if (!pCust)
        return nullptr;
    CString strName;
    strName.Format("%s:%s", (LPCSTR)pCust->m_res.m_strBuildingName,
                   (LPCSTR)pCust->m_res.m_strRoomNo);
    CString strPath = TenancyFilePath(pCust->m_nCustId);
    for (int nDamaged = 0;;) {
        CFileException error;
        BOOL bOpen = OpenRecordForWrite(m_fileLock, strPath, RECORD_OPEN_LOCK, &error);
        if (bOpen) {
            WarnIfEditsUnprotected();
            // Read once the lock is held: no other PC's save can come between the read and
            // the lock, and the copy in "BACKUP" is made from the very bytes read.
            if (pCust->LoadThroughLock(m_fileLock, TRUE, bKeepIfSame, pbRead))
                break;
            m_fileLock.Abort();
            // Not whole: the read with its prompts says why, and gives up on a damaged file.
            if (++nDamaged > 2 || !pCust->LoadFromFile())
                return nullptr;
            bKeepIfSame = FALSE;
            continue;
        }
        if (error.m_cause == CFileException::fileNotFound) {
            // Missing: the read with its prompts says so, and a file that came back is
            // locked on the next round.
            if (!pCust->LoadFromFile())
                return nullptr;
            bKeepIfSame = FALSE;
            continue;
        }
        if (error.m_cause != CFileException::sharingViolation &&
            error.m_cause != CFileException::lockViolation) {
            ShowOpenFailure(strName, error);
            return nullptr;
        }
        // Held by another PC: what its file holds now is what a read-only look shows.
        if (!pCust->LoadFromFile())
            return nullptr;
        if (pbRead)
            *pbRead = TRUE;
        if (pbBusy) {
            *pbBusy = TRUE;
            return nullptr;
        }
        INT_PTR nAnswer = AskBusy(strName);
        if (nAnswer == IDC_OPEN_READONLY) {
            m_strLockPath = strPath;
            m_nLockCustId = pCust->m_nCustId;
            pCust->m_bReadOnly = 1;
            return pCust;
        }
        if (nAnswer != IDOK)
            return nullptr;
    }
    m_strLockPath = strPath;
    m_nLockCustId = pCust->m_nCustId;
    pCust->m_bReadOnly = 0;
    return pCust;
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
        for (;;) {
            CString strError;
            try {
                if (!m_fileLock.IsOpen()) {
                    // A failed close lost the lock; take it again for the retry.
                    CFileException error;
                    if (!OpenRecordForWrite(m_fileLock, m_strLockPath, RECORD_OPEN_LOCK, &error))
                        AfxThrowFileException(error.m_cause, error.m_lOsError, m_strLockPath);
                }
                WriteRecord(m_fileLock, *pCust, RECORD_ARCHIVE_BUFFER);
                m_fileLock.Close();
                break;
            } catch (CException* e) {
                strError = e->GetMessage();
                e->Delete();
            }
            // Storing cleared the bit, but the edit never reached the disk.
            pCust->m_dwFlags |= RECORD_MODIFIED;
            CString strText;
            strText.Format("%s:%sのファイルに書き込めませんでした。変更は保存されていません。\n%"
                           "s\n\n再試行しますか？",
                           (LPCSTR)pCust->m_res.m_strBuildingName, (LPCSTR)pCust->m_res.m_strRoomNo,
                           (LPCSTR)strError);
            if (AfxMessageBox(strText, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) {
                m_fileLock.Abort();
                m_strLockPath.Empty();
                m_nLockCustId = 0;
                return;
            }
        }
        m_strLockPath.Empty();
        m_nLockCustId = 0;
        pCust->RefreshFileTime();
        return;
    }
    m_fileLock.Abort();
    m_strLockPath.Empty();
    m_nLockCustId = 0;
}
