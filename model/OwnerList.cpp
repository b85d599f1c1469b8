#include "model/OwnerList.h"

#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"

#include "model/ListFile.h"
#include "model/RecordList.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"

namespace {

const DWORD kOwnerListModified = 0x2;
const char kBusyName[] = "オーナー・リスト(OOYA.LST)";

// The shared folder is the agency's, as for every list of the OTHER folder.
CString ListPath() {
    return GetAgency()->m_strOtherDir + "\\OOYA.LST";
}

} // namespace

COwnerList::COwnerList() : m_timeFile(0) {}

COwnerList::~COwnerList() {
    DeleteRecords(*this);
}

void COwnerList::Load() {
    CFileStatus status;
    if (CFile::GetStatus(ListPath(), status)) {
        // Our own saves remember the time they made, so only another PC's write reads again.
        if (status.m_mtime.GetTime() > m_timeFile)
            Read();
        return;
    }
    if (AfxMessageBox("家主リストOOYA.LSTが存在しません。物件データから作成しますか？",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Nothing is written while no document offers its buildings: an empty file would look
    // like a built list, and the question would never come back.
    CAgency* pAgency = GetAgency();
    CBuildingStore* pStore = pAgency ? pAgency->GetBuildingStore() : nullptr;
    if (!pStore)
        return;
    const CBuildingArray& buildings = pStore->m_arrBuildings;
    for (INT_PTR i = 0; i < buildings.GetSize(); ++i)
        AddBuildingOwner(buildings[i]->m_owner);
    Save();
}

int COwnerList::Read() {
    CString strPath = ListPath();
    CFileStatus status;
    if (!CFile::GetStatus(strPath, status)) {
        m_timeFile = CTime(1980, 1, 1, 0, 0, 0).GetTime();
        return 1;
    }
    m_timeFile = status.m_mtime.GetTime();
    CListFileStamp stamp = CListFileStamp::Of(strPath);
    CFile file;
    BOOL bRead = file.Open(strPath, CFile::modeRead | CFile::shareDenyNone);
    if (bRead) {
        try {
            CArchive ar(&file, CArchive::load, 4096);
            CRecordListImage<COwnerList> image(*this);
            image.Serialize(ar);
            ar.Close();
            file.Close();
        } catch (CException* e) {
            e->Delete();
            file.Abort();
            bRead = FALSE;
        }
    }
    if (!bRead) {
        AfxMessageBox("オーナー・リストの読込中にエラーが発生しました", MB_OK);
        return 0;
    }
    m_stamp = stamp;
    return 1;
}

int COwnerList::Save() {
    // An empty list is written too: it is how the deletion of the last owner reaches the
    // other PCs.
    CString strPath = ListPath();
    CRecordListImage<COwnerList> image(*this);
    try {
        if (!StoreListFile(strPath, image))
            return 0;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    GetAgency()->m_dwModified &= ~kOwnerListModified;
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeFile = status.m_mtime.GetTime();
    m_stamp = CListFileStamp::Of(strPath);
    return 1;
}

COwner* COwnerList::FindByNumber(LONG nNumber) const {
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (_ttol(GetAt(i)->m_strMgmtNo) == nNumber)
            return GetAt(i);
    return nullptr;
}

BOOL COwnerList::AddBuildingOwner(const COwner& owner) {
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i)->m_nOwnerId == owner.m_nOwnerId)
            return FALSE;
    Add(new COwner(owner));
    GetAgency()->m_dwModified |= kOwnerListModified;
    return TRUE;
}

COwner* COwnerList::FindOwner(const COwner& owner) const {
    if (owner.m_nOwnerId != 0) {
        for (INT_PTR i = 0; i < GetSize(); ++i)
            if (GetAt(i)->m_nOwnerId == owner.m_nOwnerId)
                return GetAt(i);
        return nullptr;
    }
    if (owner.m_strMgmtNo.IsEmpty())
        return nullptr;
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i)->m_strMgmtNo == owner.m_strMgmtNo)
            return GetAt(i);
    return nullptr;
}

DWORD COwnerList::NextNumber() const {
    DWORD nHighest = 0;
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i)->m_nOwnerId > nHighest)
            nHighest = GetAt(i)->m_nOwnerId;
    return nHighest + 1;
}

COwner* COwnerList::StoreOwner(const COwner& owner) {
    COwner* pListed = FindOwner(owner);
    if (pListed) {
        *pListed = owner;
    } else {
        pListed = new COwner(owner);
        if (pListed->m_nOwnerId == 0)
            pListed->m_nOwnerId = NextNumber();
        Add(pListed);
    }
    GetAgency()->m_dwModified |= kOwnerListModified;
    return pListed;
}

BOOL COwnerList::ReloadIfChanged() {
    CListFileStamp now = CListFileStamp::Of(ListPath());
    if (!now.bExists || now == m_stamp)
        return TRUE;
    return Read();
}

COwner* COwnerList::AddAndSave(const COwner& owner) {
    CSharedListLock lock;
    BOOL bLocked = lock.Acquire(ListPath(), kBusyName);
    // Without the lock the owner is still kept here, so that nothing typed is lost; it
    // reaches the file with the next save.
    if (bLocked && !ReloadIfChanged())
        bLocked = FALSE;
    COwner* pNew = new COwner(owner);
    pNew->m_nOwnerId = NextNumber();
    Add(pNew);
    GetAgency()->m_dwModified |= kOwnerListModified;
    if (!bLocked || !Save())
        return nullptr;
    return pNew;
}

BOOL COwnerList::DeleteAndSave(const COwner& owner) {
    // Matched again after the read: the object itself may be replaced by it.
    COwner key(owner);
    BOOL bSelf = FALSE;
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i) == &owner)
            bSelf = TRUE;
    CSharedListLock lock;
    if (!lock.Acquire(ListPath(), kBusyName))
        return FALSE;
    CListFileStamp now = CListFileStamp::Of(ListPath());
    BOOL bReread = now.bExists && now != m_stamp;
    if (bReread && !Read())
        return FALSE;
    COwner* pGone = FindOwner(key);
    // An owner with neither number nor management text is found by what it is in memory,
    // as long as no other PC's list has replaced it.
    if (!pGone && bSelf && !bReread)
        pGone = const_cast<COwner*>(&owner);
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i) == pGone) {
            RemoveAt(i);
            delete pGone;
            break;
        }
    }
    return Save();
}

BOOL COwnerList::StoreAndSave(COwner& owner) {
    CSharedListLock lock;
    BOOL bLocked = lock.Acquire(ListPath(), kBusyName);
    if (bLocked && !ReloadIfChanged())
        bLocked = FALSE;
    if (owner.m_nOwnerId == 0 && !FindOwner(owner))
        owner.m_nOwnerId = NextNumber();
    StoreOwner(owner);
    return bLocked && Save();
}
