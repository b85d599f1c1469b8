/*
 * Carries one workplace or school between memory and an archive in a single layout without version
 * tests. Both halves of Serialize list the same ten values in the same order, and a change to one
 * needs the same change in the other.
 */
#include "model/Corp.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CCorp, CObject, 1)

CCorp::CCorp() : m_nVersion(1) {}

CCorp::~CCorp() = default;

CCorp& CCorp::operator=(const CCorp& other) {
    m_nVersion = other.m_nVersion;
    m_strPostCode = other.m_strPostCode;
    m_strAddress = other.m_strAddress;
    m_strBuilding = other.m_strBuilding;
    m_strName = other.m_strName;
    m_strReading = other.m_strReading;
    m_strDepartment = other.m_strDepartment;
    m_strTitle = other.m_strTitle;
    m_strTel = other.m_strTel;
    m_strNote = other.m_strNote;
    return *this;
}

// No versioned fields: the version read is kept.
void CCorp::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_strPostCode << m_strAddress << m_strBuilding << m_strName
           << m_strReading << m_strDepartment << m_strTitle << m_strTel << m_strNote;
    } else {
        ar >> m_nVersion >> m_strPostCode >> m_strAddress >> m_strBuilding >> m_strName >>
            m_strReading >> m_strDepartment >> m_strTitle >> m_strTel >> m_strNote;
    }
}

// Resets the version too, to the 1 of a new record, where CComaker::Clear keeps its own.
void CCorp::Clear() {
    *this = CCorp();
}
