#include "model/LifeCorp.h"

#include "app/TavelinApp.h"

#include "model/ListFile.h"
#include "model/RecordList.h"
#include "platform/core/MessageBox.h"

IMPLEMENT_SERIAL(CLifeCorp, CObject, 1)

namespace {

// Reaches up to the application for the shared folder, as every list of the OTHER folder
// does.
CString ListPath() {
    return static_cast<CTavelinApp*>(AfxGetApp())->m_strOtherDir + "\\LIFE.LST";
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
    return LoadListFile(ListPath(), *this);
}

BOOL CLifeCorp::Save() {
    if (!StoreListFile(ListPath(), *this)) {
        AfxMessageBox("LIFE.LSTが作成できません", MB_OK);
        return FALSE;
    }
    return TRUE;
}
