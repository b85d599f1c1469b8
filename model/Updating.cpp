/*
 * Copies and archives a list of items with a flag, led by a version byte that tells loading which
 * fields follow.
 */
#include "model/Updating.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CUpdating, CObject, 1)

namespace {
const BYTE kCurrentVersion = 2;
}

CUpdating::CUpdating() : m_nVersion(kCurrentVersion), m_bNotified(FALSE) {}

CUpdating::~CUpdating() {
    RemoveAllItems();
}

void CUpdating::RemoveAllItems() {
    DeleteRecords(m_arrItems);
}

CUpdating& CUpdating::operator=(const CUpdating& other) {
    m_nVersion = other.m_nVersion;
    CopyRecords(m_arrItems, other.m_arrItems);
    m_bNotified = other.m_bNotified;
    return *this;
}

void CUpdating::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion;
        StoreRecords(ar, m_arrItems);
        ar << m_bNotified;
        return;
    }
    BYTE nVersion;
    ar >> nVersion;
    m_nVersion = nVersion;
    LoadRecords(ar, m_arrItems);
    // Version 1 data ends after the items; reading on would take the next object's bytes.
    if (nVersion >= 2)
        ar >> m_bNotified;
    // Storing always writes the flag, so the version written with it must be 2.
    m_nVersion = kCurrentVersion;
}
