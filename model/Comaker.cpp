/*
 * Carries one guarantor between memory and an archive, with the workplace as an embedded record
 * that reads and writes itself in the middle of the stream. Relation and mobile number come after
 * it because they joined the format later.
 */
#include "model/Comaker.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CComaker, CObject, 1)

namespace {
const BYTE kCurrentVersion = 3;
}

CComaker::CComaker() : m_nVersion(kCurrentVersion) {}

CComaker::~CComaker() = default;

CComaker& CComaker::operator=(const CComaker& other) {
    m_nVersion = other.m_nVersion;
    m_strPostCode = other.m_strPostCode;
    m_strAddress = other.m_strAddress;
    m_strBuilding = other.m_strBuilding;
    m_strName = other.m_strName;
    m_strReading = other.m_strReading;
    m_strTel = other.m_strTel;
    m_dateBirth = other.m_dateBirth;
    m_strNote = other.m_strNote;
    m_corp = other.m_corp;
    m_strRelation = other.m_strRelation;
    m_strMobile = other.m_strMobile;
    return *this;
}

void CComaker::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The byte is written as it stands, while the relation and the mobile number are written
        // each time; m_nVersion therefore has to be 3 here, as the constructor and a completed
        // load leave it.
        ar << m_nVersion << m_strPostCode << m_strAddress << m_strBuilding << m_strName
           << m_strReading << m_strTel;
        m_dateBirth.Serialize(ar);
        ar << m_strNote;
        m_corp.Serialize(ar);
        ar << m_strRelation << m_strMobile;
        return;
    }
    BYTE nVersion;
    ar >> nVersion;
    m_nVersion = nVersion;
    ar >> m_strPostCode >> m_strAddress >> m_strBuilding >> m_strName >> m_strReading >> m_strTel;
    m_dateBirth.Serialize(ar);
    ar >> m_strNote;
    m_corp.Serialize(ar);
    if (nVersion >= 2)
        ar >> m_strRelation;
    if (nVersion >= 3)
        ar >> m_strMobile;
    m_nVersion = kCurrentVersion;
}

void CComaker::Clear() {
    BYTE nVersion = m_nVersion;
    *this = CComaker();
    m_nVersion = nVersion;
}
