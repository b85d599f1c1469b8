/*
 * Owns the records its array points to and deletes them on destruction; storing and loading both
 * pass the version byte first, then the list.
 */
#include "model/Rule.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CRule, CObject, 1)

CRule::CRule() : m_nVersion(1) {}

CRule::~CRule() {
    DeleteRecords(m_arrReplaces);
}

CRule& CRule::operator=(const CRule& other) {
    m_nVersion = other.m_nVersion;
    CopyRecords(m_arrReplaces, other.m_arrReplaces);
    return *this;
}

void CRule::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion;
        StoreRecords(ar, m_arrReplaces);
    } else {
        ar >> m_nVersion;
        LoadRecords(ar, m_arrReplaces);
    }
}
