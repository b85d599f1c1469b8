/*
 * Writes one building with its tenants to an archive and reads it back. The building's fields come
 * first, then the tenant count, then each tenant through its own Serialize, in the same order both
 * ways. Tenants are owned here and deleted with the building.
 */
#include "ledger/AndroidBuilding.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CAndroidBuilding, CObject, 1)

namespace {

// The smallest tenant record: its fixed fields, seven empty texts and no lines.
const UINT kMinCustBytes = 1 + 1 + 4 + 4 * 1 + 2 + 2 + 2 + 6 + 6 + 4 + 4 + 2 * 1 + 2 + 1 + 4;

} // namespace

CAndroidBuilding::CAndroidBuilding() : m_nVersion(1), m_nBuildingId(0), m_nYear(0), m_nMonth(0) {}

CAndroidBuilding::~CAndroidBuilding() {
    for (INT_PTR i = 0; i < m_arrCusts.GetSize(); ++i)
        delete m_arrCusts[i];
}

void CAndroidBuilding::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_nBuildingId << m_strMgmtNo << m_strName << m_strAddress << m_nYear
           << m_nMonth << static_cast<DWORD>(m_arrCusts.GetSize());
        for (INT_PTR i = 0; i < m_arrCusts.GetSize(); ++i)
            m_arrCusts[i]->Serialize(ar);
        return;
    }
    DWORD nCusts;
    ar >> m_nVersion >> m_nBuildingId >> m_strMgmtNo >> m_strName >> m_strAddress >> m_nYear >>
        m_nMonth >> nCusts;
    ar.CheckCount(nCusts, kMinCustBytes);
    for (DWORD i = 0; i < nCusts; ++i) {
        CAndroidCust* pCust = new CAndroidCust;
        // Added before it is read, so that the destructor frees it if the read throws.
        m_arrCusts.Add(pCust);
        pCust->Serialize(ar);
    }
}
