/*
 * Copies and serializes one pair of texts, led by its version byte, which LoadRecords counts on
 * when it checks an item count against the archive.
 */
#include "model/ReplaceItem.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CReplaceItem, CObject, 1)

CReplaceItem::CReplaceItem() : m_nVersion(1) {}

CReplaceItem::~CReplaceItem() = default;

CReplaceItem& CReplaceItem::operator=(const CReplaceItem& other) {
    m_nVersion = other.m_nVersion;
    m_strText1 = other.m_strText1;
    m_strText2 = other.m_strText2;
    return *this;
}

void CReplaceItem::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_nVersion << m_strText1 << m_strText2;
    else
        ar >> m_nVersion >> m_strText1 >> m_strText2;
}
