/*
 * Empties a building's room list and fills it again from the tenancy files in the data folder. Run
 * takes each file through reading, the grouping test, a check of its number against the file name
 * and a search for an existing listing; a record that passes them all becomes a room and a tenancy
 * of the building. Two things carry over from file to file: the management number length fixed by
 * the first match, and the backup archive once chosen. The old rooms and tenancies move into this
 * object, which frees them in its destructor.
 */
#include "app/RebuildBuilding.h"

#include <cstdlib>

#include "app/Backup.h"
#include "model/BuildingStore.h"
#include "model/RecordFile.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/FileFind.h"
#include "platform/io/RecordWrite.h"
#include "platform/ui/WinApp.h"

CRebuildBuilding::CRebuildBuilding(CBuildingStore& store, CBuilding* pBuilding,
                                   LPCSTR lpszDataDir)
    : m_store(store), m_pBuilding(pBuilding), m_strDataDir(lpszDataDir) {}

// Only the replaced objects are freed here; the new rooms and tenancies belong to the building.
CRebuildBuilding::~CRebuildBuilding() {
    for (INT_PTR i = 0; i < m_oldRooms.GetSize(); ++i)
        delete m_oldRooms[i];
    for (INT_PTR i = 0; i < m_oldTenants.GetSize(); ++i)
        delete m_oldTenants[i];
}

CCust* CRebuildBuilding::ReadFile(const CString& strPath) const {
    CRecordReader reader;
    if (!reader.Open(strPath))
        return nullptr;
    // Created outside the try block so that the handler can free a half-loaded record. On success
    // the caller owns it.
    CCust* pCust = new CCust;
    try {
        CArchive ar(reader.GetFile(), CArchive::load, RECORD_ARCHIVE_BUFFER);
        CString strLog;
        pCust->LoadNew(ar, &strLog);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        delete pCust;
        return nullptr;
    }
    return pCust;
}

// By address, the texts must be equal. By number, the record must begin with the building's own
// number and have the same length as the first match: for building "12", a first match "1201"
// fixes the length at 4, and "12010" is then refused.
BOOL CRebuildBuilding::PassesGrouping(const CCust& cust) {
    if (!m_bByMgmtNo)
        return cust.m_res.m_strAddress == m_pBuilding->m_res.m_strAddress;
    const CString& strOwn = m_pBuilding->m_strMgmtNo;
    if (cust.m_strMgmtNo.IsEmpty() || cust.m_strMgmtNo.Left(strOwn.GetLength()) != strOwn)
        return FALSE;
    // The first record taken fixes the length, so that "12010" does not join "1201".
    if (m_nMgmtLength < 0)
        m_nMgmtLength = cust.m_strMgmtNo.GetLength();
    return cust.m_strMgmtNo.GetLength() == m_nMgmtLength;
}

CRebuildBuilding::Outcome CRebuildBuilding::OfferRestore(const CString& strFileName) {
    CString strText;
    strText.Format("部屋のファイル'%s'は矛盾した内容を含んでいます。バックアップファイルから戻しますか？",
                   (LPCSTR)strFileName);
    // Answering no leaves the record out of the building; its file is not touched here.
    if (AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return kDiscard;
    // The archive is asked for once and used again for later files. After a cancel the name is
    // still empty, so the next inconsistent file brings the question up again.
    if (m_strArchive.IsEmpty()) {
        const CString strFolder = AfxGetApp()->GetProfileString("env", "BACKUP", "C:");
        m_strArchive = ChooseBackupArchive(strFolder, "ZIPファイル|*.zip||", m_pParent);
        if (m_strArchive.IsEmpty())
            return kDiscard;
    }
    CStringArray names;
    names.Add(strFileName);
    switch (RestoreOneFromArchive(m_strArchive, names, strFileName, m_strDataDir, m_pParent)) {
    case RESTORE_DONE:
        return kAgain;
    default:
        // No copy in the archive, or it could not be read: the record is used as it is.
        return kTake;
    }
}

BOOL CRebuildBuilding::IsListedAnywhere(DWORD nCustId) const {
    for (INT_PTR b = 0; b < m_store.m_arrBuildings.GetSize(); ++b) {
        const CBuilding* p = m_store.m_arrBuildings[b];
        for (INT_PTR i = 0; i < p->m_arrRooms.GetSize(); ++i)
            if (p->m_arrRooms[i]->m_nCustId == nCustId)
                return TRUE;
    }
    return FALSE;
}

void CRebuildBuilding::Run() {
    // Kept, not freed: rows of the tree may still point at them until it is rebuilt.
    for (INT_PTR i = 0; i < m_pBuilding->m_arrRooms.GetSize(); ++i)
        m_oldRooms.Add(m_pBuilding->m_arrRooms[i]);
    // The tenancy list may hold null entries, which are not carried over.
    for (INT_PTR i = 0; i < m_pBuilding->m_arrTenants.GetSize(); ++i)
        if (m_pBuilding->m_arrTenants[i])
            m_oldTenants.Add(m_pBuilding->m_arrTenants[i]);
    m_pBuilding->m_arrRooms.RemoveAll();
    m_pBuilding->m_arrTenants.RemoveAll();

    // All names are gathered and the search closed before any record is handled, because a restore
    // may put files into this same folder.
    CStringArray files;
    CFileFind find;
    BOOL bMore = find.FindFile(m_strDataDir + "\\*.TVL");
    while (bMore) {
        // FindNextFile has to run before the file's details can be read, and it returns FALSE
        // already on the last file, so that file is still handled in this round.
        bMore = find.FindNextFile();
        if (!find.IsDots() && !find.IsDirectory() && find.IsArchived())
            files.Add(find.GetFileName());
    }
    find.Close();

    for (INT_PTR f = 0; f < files.GetSize(); ++f) {
        const CString strPath = m_strDataDir + "\\" + files[f];
        CCust* pCust = ReadFile(strPath);
        if (!pCust)
            continue;
        if (!PassesGrouping(*pCust)) {
            delete pCust;
            continue;
        }
        // The number the file name gives, up to the first character that is no hex digit.
        const DWORD nFromName = static_cast<DWORD>(strtoul(files[f], nullptr, 16));
        // A file "0000012A.TVL" reads as hexadecimal 12A, so the record inside must carry the
        // number 298.
        if (nFromName != pCust->m_nCustId) {
            const Outcome outcome = OfferRestore(files[f]);
            if (outcome != kTake) {
                delete pCust;
                // Cancels the loop's step forward, so the same name comes up again. If the
                // restored file does not match either, the user is asked again and can end it by
                // answering no.
                if (outcome == kAgain)
                    --f; // the restored file is read and tested again
                continue;
            }
        }
        // A tenancy listed in another building stays there. This building's own list was emptied
        // at the start, so its former entries do not stand in the way.
        if (IsListedAnywhere(pCust->m_nCustId)) {
            delete pCust;
            continue;
        }
        // A matching record that was marked deleted is brought back, and its file is saved at once
        // so that it agrees with the new room.
        if (IsDeletedFlags(pCust->m_dwFlags)) {
            pCust->m_dwFlags &= ~RECORD_DELETED;
            pCust->SaveToFile();
        }
        CRoom* pRoom = new CRoom;
        pRoom->m_nCustId = pCust->m_nCustId;
        pRoom->m_dwFlags = StoredFlags(pCust->m_dwFlags);
        pRoom->m_strRoomNo = pCust->m_res.m_strRoomNo;
        pRoom->m_strName = pCust->m_strName;
        pRoom->m_strMgmtNo = pCust->m_strMgmtNo;
        m_pBuilding->m_arrRooms.Add(pRoom);
        m_pBuilding->m_arrTenants.Add(pCust);
    }
    // Set even when no file matched, since emptying the list is a change too.
    m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
}
