/*
 * Copies a person record and moves it to and from an archive; both layouts it reads end up as
 * version 2 in memory.
 */
#include "model/Owner.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(COwner, CObject, 1)

COwner::COwner() : m_nVersion(2), m_nOwnerId(0) {}

// The members start default-constructed and are filled by the assignment, so the list of fields to
// copy is kept in one place.
COwner::COwner(const COwner& other) : CObject() {
    *this = other;
}

COwner& COwner::operator=(const COwner& other) {
    if (this == &other)
        return *this;
    m_nVersion = other.m_nVersion;
    m_nOwnerId = other.m_nOwnerId;
    m_strMgmtNo = other.m_strMgmtNo;
    m_strPostCode = other.m_strPostCode;
    m_strAddress = other.m_strAddress;
    m_strAddress2 = other.m_strAddress2;
    m_strName = other.m_strName;
    m_strReading = other.m_strReading;
    m_strTel = other.m_strTel;
    m_strFax = other.m_strFax;
    m_strMobile = other.m_strMobile;
    m_strNote = other.m_strNote;
    m_account = other.m_account;
    m_strPhotoFile = other.m_strPhotoFile;
    m_dateBirth = other.m_dateBirth;
    return *this;
}

COwner::~COwner() = default;

void COwner::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_nVersion = 2;
        ar << m_nVersion << m_strMgmtNo << m_nOwnerId;
        ar << m_strPostCode << m_strAddress << m_strAddress2 << m_strName << m_strReading
           << m_strTel << m_strFax << m_strMobile << m_strNote;
        m_account.Serialize(ar);
        ar << m_strPhotoFile;
        m_dateBirth.Serialize(ar);
        return;
    }
    // The version read only steers this load; the object itself is set to 2 at the end.
    BYTE nVersion;
    ar >> nVersion >> m_strMgmtNo >> m_nOwnerId;
    ar >> m_strPostCode >> m_strAddress >> m_strAddress2 >> m_strName >> m_strReading >> m_strTel >>
        m_strFax >> m_strMobile >> m_strNote;
    m_account.Serialize(ar);
    // A version 1 record stops at the account; reading on would consume the bytes of the next
    // item.
    if (nVersion >= 2) {
        ar >> m_strPhotoFile;
        m_dateBirth.Serialize(ar);
    }
    m_nVersion = 2;
}
