/*
 * Copies, stores and frees a rule node together with the items it owns.
 */
#include "model/Replace.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CReplace, CObject, 1)

CReplace::CReplace() : m_nVersion(1) {}

CReplace::~CReplace() {
    DeleteRecords(m_arrItems);
}

CReplace& CReplace::operator=(const CReplace& other) {
    m_nVersion = other.m_nVersion;
    m_strText1 = other.m_strText1;
    m_strText2 = other.m_strText2;
    m_strText3 = other.m_strText3;
    // Makes new items, so the two nodes never delete the same one; assigning a node to itself
    // leaves its items alone.
    CopyRecords(m_arrItems, other.m_arrItems);
    return *this;
}

void CReplace::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_strText1 << m_strText2 << m_strText3;
        StoreRecords(ar, m_arrItems);
    } else {
        ar >> m_nVersion >> m_strText1 >> m_strText2 >> m_strText3;
        LoadRecords(ar, m_arrItems);
    }
}
