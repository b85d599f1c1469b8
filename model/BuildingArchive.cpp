/*
 * Keeps, for each building id, six lists of slips, receipts and remittances, and gathers these
 * building records into one archive stored as ARCHIVE.DAT. Load and Save work on the whole
 * archive, so a change to one building means writing every building again. Each level deletes the
 * records it holds when it is destroyed.
 */
#include "model/BuildingArchive.h"

#include "model/PaymentArchive.h"
#include "model/RecordList.h"

IMPLEMENT_SERIAL(CPayBuilding, CObject, 1)
IMPLEMENT_SERIAL(CBuildingArchive, CObject, 1)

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
        // The lists carry no tag of their own here, so this order is the format and the reading
        // branch must repeat it.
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
    // Must precede the version test: a version 1 image fills four lists, and the other two would
    // otherwise keep their old records.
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
    // No branch depends on this version; the next store writes back the value read.
    ar >> m_nVersion;
    LoadRecords(ar, m_arrBuildings);
}

BOOL CBuildingArchive::Load() {
    return LoadArchiveOf("ARCHIVE.DAT", *this, &CBuildingArchive::m_arrBuildings);
}

BOOL CBuildingArchive::Save() {
    return WriteArchiveFile(ArchiveFilePath("ARCHIVE.DAT"), "ARCHIVE.DAT", *this);
}
