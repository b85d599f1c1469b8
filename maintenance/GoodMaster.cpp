/*
 * Keeps the goods list in memory and merges it with the file on saving. Register and Correct go
 * through Apply and also queue the entry in m_changes; Save loads the file into a second master
 * under the lock, replays the queue on it, writes it and takes over the result. Load and Save both
 * fill a scratch master first and then move its pointers across, so a file that cannot be read
 * leaves the current entries in place.
 */
#include "maintenance/GoodMaster.h"

#include "model/ListFile.h"
#include "model/SharedList.h"
#include "platform/core/Exception.h"
#include "platform/io/Archive.h"

CGoodMaster::CGoodMaster() : m_nVersion(1) {}

CGoodMaster::~CGoodMaster() {
    RemoveAll();
}

void CGoodMaster::RemoveAll() {
    for (INT_PTR i = 0; i < m_arrGoods.GetSize(); ++i)
        delete m_arrGoods[i];
    m_arrGoods.RemoveAll();
}

void CGoodMaster::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << static_cast<DWORD>(m_arrGoods.GetSize());
        for (INT_PTR i = 0; i < m_arrGoods.GetSize(); ++i)
            m_arrGoods[i]->Serialize(ar);
        return;
    }
    RemoveAll();
    DWORD nCount = 0;
    ar >> m_nVersion >> nCount;
    for (DWORD i = 0; i < nCount; ++i) {
        CGood* pGood = new CGood;
        // Until Add succeeds the list does not own the entry, so a failed read has to free it
        // here; entries already added go with RemoveAll.
        try {
            pGood->Serialize(ar);
        } catch (CException*) {
            delete pGood;
            throw;
        }
        m_arrGoods.Add(pGood);
    }
}

int CGoodMaster::Find(const CString& strName) const {
    for (INT_PTR i = 0; i < m_arrGoods.GetSize(); ++i)
        if (m_arrGoods[i]->m_strName == strName)
            return static_cast<int>(i);
    return -1;
}

CMaintMaster::ReadResult CGoodMaster::Load(LPCSTR lpszPath) {
    if (!CListFileStamp::Of(lpszPath).bExists) {
        RemoveAll();
        m_changes.clear();
        return CMaintMaster::readMissing;
    }
    // Into a scratch master: a damaged file leaves this list as it was.
    CGoodMaster read;
    if (!LoadListFile(lpszPath, read))
        return CListFileStamp::Of(lpszPath).bExists ? CMaintMaster::readFailed
                                                    : CMaintMaster::readMissing;
    RemoveAll();
    m_changes.clear();
    m_nVersion = read.m_nVersion;
    m_arrGoods.Append(read.m_arrGoods);
    // Empties the pointer array without deleting: the entries belong to this list now, and the
    // scratch master's destructor would otherwise free them.
    read.m_arrGoods.RemoveAll();
    return CMaintMaster::readDone;
}

// Matches by name, so replaying a registration that another PC has also saved meanwhile updates
// that entry's unit and price instead of adding a second one.
void CGoodMaster::Apply(const CGood& change) {
    const int nFound = Find(change.m_strName);
    if (nFound >= 0) {
        m_arrGoods[nFound]->m_strUnit = change.m_strUnit;
        m_arrGoods[nFound]->m_nPrice = change.m_nPrice;
        return;
    }
    CGood* pGood = new CGood;
    *pGood = change;
    m_arrGoods.Add(pGood);
}

BOOL CGoodMaster::Register(const CString& strName, const CString& strUnit, int nPrice) {
    if (Find(strName) >= 0)
        return FALSE;
    CGood change;
    change.m_strName = strName;
    change.m_strUnit = strUnit;
    change.m_nPrice = nPrice;
    Apply(change);
    m_changes.push_back(change);
    return TRUE;
}

BOOL CGoodMaster::Correct(const CString& strName, const CString& strUnit, int nPrice) {
    if (Find(strName) < 0)
        return FALSE;
    CGood change;
    change.m_strName = strName;
    change.m_strUnit = strUnit;
    change.m_nPrice = nPrice;
    Apply(change);
    m_changes.push_back(change);
    return TRUE;
}

BOOL CGoodMaster::Save(LPCSTR lpszPath) {
    CSharedListLock lock;
    if (!lock.Acquire(lpszPath, "商品マスター(MASTER.DAT)"))
        return FALSE;
    // What the other PCs saved, with this PC's changes on top.
    CGoodMaster now;
    if (now.Load(lpszPath) == CMaintMaster::readFailed)
        return FALSE;
    // Replayed in the order they were made: a good registered at 500 and then corrected to 600
    // ends at 600.
    for (const CGood& change : m_changes)
        now.Apply(change);
    try {
        if (!StoreListFile(lpszPath, now))
            return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    RemoveAll();
    m_nVersion = now.m_nVersion;
    m_arrGoods.Append(now.m_arrGoods);
    now.m_arrGoods.RemoveAll();
    m_changes.clear();
    return TRUE;
}
