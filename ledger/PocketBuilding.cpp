/*
 * Reads and writes one building with its tenants through a CArchive, both ways inside Serialize.
 * The building owns its tenant objects, and loading appends to the array, so it expects a freshly
 * made object.
 */
#include "ledger/PocketBuilding.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CPocketBuilding, CObject, 1)

namespace {

// The smallest tenant record: its fixed fields, four empty texts and no items.
const UINT kMinCustBytes = 1 + 1 + 4 + 1 + 1 + 2 + 8 + 8 + 7 + 4 + 4 + 1 + 1 + 8 + 4;

} // namespace

CPocketBuilding::CPocketBuilding() : m_nVersion(1), m_nBuildingId(0) {}

CPocketBuilding::~CPocketBuilding() {
    for (INT_PTR i = 0; i < m_arrCusts.GetSize(); ++i)
        delete m_arrCusts[i];
}

void CPocketBuilding::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_nBuildingId << m_strName;
        StoreMeterDate(ar, m_dateMonth);
        ar << static_cast<DWORD>(m_arrCusts.GetSize());
        for (INT_PTR i = 0; i < m_arrCusts.GetSize(); ++i)
            m_arrCusts[i]->Serialize(ar);
        return;
    }
    ar >> m_nVersion >> m_nBuildingId >> m_strName;
    LoadMeterDate(ar, m_dateMonth);
    DWORD nCusts;
    ar >> nCusts;
    ar.CheckCount(nCusts, kMinCustBytes);
    for (DWORD i = 0; i < nCusts; ++i) {
        CPocketCust* pCust = new CPocketCust;
        // Added before it is read, so that the destructor frees a half-read tenant if the archive
        // throws.
        m_arrCusts.Add(pCust);
        pCust->Serialize(ar);
    }
}
