#include "model/BuildingArchive.h"

#include "app/TavelinApp.h"

#include "model/PaymentArchive.h"
#include "model/RecordList.h"

IMPLEMENT_SERIAL(CPayBuilding, CObject, 1)
IMPLEMENT_SERIAL(CBuildingArchive, CObject, 1)

namespace {

// Reaches up to the application for the data folder.
CString ArchivePath() {
    return static_cast<CTavelinApp*>(AfxGetApp())->m_strDataDir + "\\ARCHIVE.DAT";
}

} // namespace

CPayBuilding::CPayBuilding() : m_nVersion(2), m_nBuildingId(0) {}

CPayBuilding::~CPayBuilding() {
    RemoveAllLists();
}

void CPayBuilding::RemoveAllLists() {
    DeleteRecords(m_arrFeeSlips);
    DeleteRecords(m_arrOwnerSlips);
    DeleteRecords(m_arrSettlementReceipts);
    DeleteRecords(m_arrRemittances);
    DeleteRecords(m_arrDeductionSlips);
    DeleteRecords(m_arrSettlements);
}

void CPayBuilding::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Six lists always follow, so the byte must say so: a 1 here would make every
        // reader take the deduction lists for the next building.
        m_nVersion = 2;
        ar << m_nVersion << m_nBuildingId;
        StoreRecords(ar, m_arrFeeSlips);
        StoreRecords(ar, m_arrOwnerSlips);
        StoreRecords(ar, m_arrSettlementReceipts);
        StoreRecords(ar, m_arrRemittances);
        StoreRecords(ar, m_arrDeductionSlips);
        StoreRecords(ar, m_arrSettlements);
        return;
    }
    BYTE nVersion;
    ar >> nVersion >> m_nBuildingId;
    RemoveAllLists();
    LoadRecords(ar, m_arrFeeSlips);
    LoadRecords(ar, m_arrOwnerSlips);
    LoadRecords(ar, m_arrSettlementReceipts);
    LoadRecords(ar, m_arrRemittances);
    if (nVersion >= 2) {
        LoadRecords(ar, m_arrDeductionSlips);
        LoadRecords(ar, m_arrSettlements);
    }
    m_nVersion = 2;
}

CBuildingArchive::CBuildingArchive() : m_nVersion(1) {}

CBuildingArchive::~CBuildingArchive() {
    RemoveAll();
}

void CBuildingArchive::RemoveAll() {
    DeleteRecords(m_arrBuildings);
}

void CBuildingArchive::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion;
        StoreRecords(ar, m_arrBuildings);
        return;
    }
    ar >> m_nVersion;
    LoadRecords(ar, m_arrBuildings);
}

BOOL CBuildingArchive::Load() {
    // Read aside: a file that fails half-way must not leave a partial archive that a later
    // save would write over the whole one.
    CBuildingArchive loaded;
    switch (ReadArchiveFile(ArchivePath(), "ARCHIVE.DAT", loaded)) {
    case archiveMissing:
        return TRUE;
    case archiveFailed:
        return FALSE;
    case archiveRead:
        break;
    }
    RemoveAll();
    m_nVersion = loaded.m_nVersion;
    m_arrBuildings.Append(loaded.m_arrBuildings);
    loaded.m_arrBuildings.RemoveAll();
    return TRUE;
}

BOOL CBuildingArchive::Save() {
    return WriteArchiveFile(ArchivePath(), "ARCHIVE.DAT", *this);
}
