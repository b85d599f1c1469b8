/*
 * Owns, copies and streams a building's three job lists; shared record helpers do the work on each
 * list, and storing and loading visit the lists in the same order because the stream is read back
 * strictly in sequence.
 */
#include "model/Maintenance.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CMaintenance, CObject, 1)

CMaintenance::CMaintenance() : m_nVersion(1) {}

CMaintenance::~CMaintenance() {
    RemoveAll();
}

void CMaintenance::RemoveAll() {
    DeleteRecords(m_arrCleaning);
    DeleteRecords(m_arrCleme);
    DeleteRecords(m_arrChange);
}

CMaintenance& CMaintenance::operator=(const CMaintenance& other) {
    m_nVersion = other.m_nVersion;
    CopyRecords(m_arrCleaning, other.m_arrCleaning);
    CopyRecords(m_arrCleme, other.m_arrCleme);
    CopyRecords(m_arrChange, other.m_arrChange);
    return *this;
}

void CMaintenance::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion;
        StoreRecords(ar, m_arrCleaning);
        StoreRecords(ar, m_arrCleme);
        StoreRecords(ar, m_arrChange);
        return;
    }
    ar >> m_nVersion;
    // The object may already hold jobs; they are deleted before the lists are read.
    RemoveAll();
    LoadRecords(ar, m_arrCleaning);
    LoadRecords(ar, m_arrCleme);
    LoadRecords(ar, m_arrChange);
}
