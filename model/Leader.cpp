/*
 * Copies and serializes one manager's record of a version byte and five texts, in one fixed order
 * for both storing and loading.
 */
#include "model/Leader.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CLeader, CObject, 1)

CLeader::CLeader() : m_nVersion(1), m_strLicenseNo("　　知事　第　　　号") {}

// Goes through the assignment operator, so the fields to copy are listed in one place for both
// kinds of copy.
CLeader::CLeader(const CLeader& other) : CObject() {
    *this = other;
}

CLeader& CLeader::operator=(const CLeader& other) {
    m_nVersion = other.m_nVersion;
    m_strName = other.m_strName;
    m_strLicenseNo = other.m_strLicenseNo;
    m_strText3 = other.m_strText3;
    m_strText4 = other.m_strText4;
    m_strText5 = other.m_strText5;
    return *this;
}

CLeader::~CLeader() = default;

void CLeader::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_nVersion << m_strName << m_strLicenseNo << m_strText3 << m_strText4 << m_strText5;
    else
        ar >> m_nVersion >> m_strName >> m_strLicenseNo >> m_strText3 >> m_strText4 >> m_strText5;
}
