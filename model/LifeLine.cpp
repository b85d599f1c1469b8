/*
 * Copies and archives one utility entry as three values, version, name and telephone, which must
 * be read back in the order they are written.
 */
#include "model/LifeLine.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CLifeLine, CObject, 1)

CLifeLine::CLifeLine() : m_nVersion(1) {}

CLifeLine::~CLifeLine() = default;

CLifeLine& CLifeLine::operator=(const CLifeLine& other) {
    m_nVersion = other.m_nVersion;
    m_strName = other.m_strName;
    m_strTel = other.m_strTel;
    return *this;
}

void CLifeLine::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_nVersion << m_strName << m_strTel;
    else
        ar >> m_nVersion >> m_strName >> m_strTel;
}
