#include "model/LifeCorp.h"

#include "model/Agency.h"

#include "model/ListFile.h"
#include "model/RecordList.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"

IMPLEMENT_SERIAL(CLifeCorp, CObject, 1)

namespace {

const char kCannotCreate[] = "LIFE.LSTが作成できません";
const char kBusyName[] = "電気・水道・ガス会社リスト(LIFE.LST)";

// Reaches up to the application for the shared folder, as every list of the OTHER folder
// does.
CString ListPath() {
    return GetAgency()->m_strOtherDir + "\\LIFE.LST";
}

// Like LoadRecords, but an entry without a name is dropped as soon as it is read.
void LoadNamedLines(CArchive& ar, CLifeLineArray& arr) {
    DWORD nCount;
    ar >> nCount;
    ar.CheckCount(nCount, 3); // version byte and two empty texts at least
    for (DWORD i = 0; i < nCount; ++i) {
        CLifeLine* pLine = new CLifeLine;
        try {
            pLine->Serialize(ar);
        } catch (...) {
            delete pLine;
            throw;
        }
        if (pLine->m_strName.IsEmpty())
            delete pLine;
        else
            arr.Add(pLine);
    }
}

} // namespace

CLifeCorp::CLifeCorp() : m_nVersion(1) {}

CLifeCorp::~CLifeCorp() {
    RemoveAll();
}

void CLifeCorp::RemoveAll() {
    DeleteRecords(m_arrElec);
    DeleteRecords(m_arrWater);
    DeleteRecords(m_arrGas);
}

CLifeCorp& CLifeCorp::operator=(const CLifeCorp& other) {
    m_nVersion = other.m_nVersion;
    CopyRecords(m_arrElec, other.m_arrElec);
    CopyRecords(m_arrWater, other.m_arrWater);
    CopyRecords(m_arrGas, other.m_arrGas);
    return *this;
}

void CLifeCorp::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion;
        StoreRecords(ar, m_arrElec);
        StoreRecords(ar, m_arrWater);
        StoreRecords(ar, m_arrGas);
        return;
    }
    RemoveAll();
    ar >> m_nVersion;
    LoadNamedLines(ar, m_arrElec);
    LoadNamedLines(ar, m_arrWater);
    LoadNamedLines(ar, m_arrGas);
}

BOOL CLifeCorp::Load() {
    // The stamp is taken before the read, so a write that comes in between is read again next
    // time rather than missed.
    CString strPath = ListPath();
    m_stamp = CListFileStamp::Of(strPath);
    return LoadListFile(strPath, *this);
}

BOOL CLifeCorp::Save() {
    CString strPath = ListPath();
    if (!StoreListFile(strPath, *this)) {
        AfxMessageBox(kCannotCreate, MB_OK);
        return FALSE;
    }
    m_stamp = CListFileStamp::Of(strPath);
    return TRUE;
}

BOOL CLifeCorp::Contains(const CLifeLineArray& arr, const CString& strName, const CString& strTel) {
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        if (arr[i]->m_strName == strName && arr[i]->m_strTel == strTel)
            return TRUE;
    return FALSE;
}

BOOL CLifeCorp::TeachAndSave(const CLifeCorp& taught) {
    CString strPath = ListPath();
    CSharedListLock lock;
    BOOL bLocked = lock.Acquire(strPath, kBusyName);
    if (bLocked) {
        CListFileStamp now = CListFileStamp::Of(strPath);
        if (now.bExists && now != m_stamp)
            Load();
    }
    BOOL bAdded = FALSE;
    const CLifeLineArray* from[] = {&taught.m_arrElec, &taught.m_arrWater, &taught.m_arrGas};
    CLifeLineArray* to[] = {&m_arrElec, &m_arrWater, &m_arrGas};
    for (int n = 0; n < 3; ++n) {
        for (INT_PTR i = 0; i < from[n]->GetSize(); ++i) {
            const CLifeLine& line = *from[n]->GetAt(i);
            if (line.m_strName.IsEmpty() || line.m_strTel.IsEmpty() ||
                Contains(*to[n], line.m_strName, line.m_strTel))
                continue;
            CLifeLine* pNew = new CLifeLine;
            pNew->m_strName = line.m_strName;
            pNew->m_strTel = line.m_strTel;
            to[n]->Add(pNew);
            bAdded = TRUE;
        }
    }
    if (!bLocked) {
        // Given up while another PC held the list, or no folder to lock in: what was typed
        // stays in the building, only the list goes without it.
        AfxMessageBox(kCannotCreate, MB_OK);
        return FALSE;
    }
    if (!bAdded && CListFileStamp::Of(strPath).bExists)
        return TRUE;
    try {
        return Save();
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(kCannotCreate, MB_OK);
        return FALSE;
    }
}
