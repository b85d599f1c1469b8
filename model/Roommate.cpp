/*
 * Copies one co-resident and streams it field by field, with the birth date and m_corp reading and
 * writing themselves in their places between the strings.
 */
#include "model/Roommate.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CRoommate, CObject, 1)

namespace {
const BYTE kCurrentVersion = 2;
}

CRoommate::CRoommate() : m_nVersion(kCurrentVersion) {}

CRoommate::~CRoommate() = default;

CRoommate& CRoommate::operator=(const CRoommate& other) {
    m_nVersion = other.m_nVersion;
    m_strName = other.m_strName;
    m_strReading = other.m_strReading;
    m_strRelation = other.m_strRelation;
    m_dateBirth = other.m_dateBirth;
    m_strNote = other.m_strNote;
    m_corp = other.m_corp;
    m_strMobile = other.m_strMobile;
    return *this;
}

void CRoommate::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The mobile number is written whatever m_nVersion says, so the byte must be 2 here; the
        // constructor and a finished load leave it so.
        ar << m_nVersion << m_strName << m_strReading << m_strRelation;
        m_dateBirth.Serialize(ar);
        ar << m_strNote;
        m_corp.Serialize(ar);
        ar << m_strMobile;
        return;
    }
    BYTE nVersion;
    ar >> nVersion;
    m_nVersion = nVersion;
    ar >> m_strName >> m_strReading >> m_strRelation;
    m_dateBirth.Serialize(ar);
    ar >> m_strNote;
    m_corp.Serialize(ar);
    // A version 1 record ends after m_corp, and m_strMobile then keeps what the object held.
    if (nVersion >= 2)
        ar >> m_strMobile;
    m_nVersion = kCurrentVersion;
}
