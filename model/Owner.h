#pragma once
// The person record: a building's owner, the room's owner (landlord) inside each tenancy,
// and an entry of the owner list.
#include "model/Account.h"
#include "model/Date.h"

class COwner : public CObject {
    DECLARE_SERIAL(COwner)
public:
    COwner();
    COwner(const COwner& other);
    COwner& operator=(const COwner& other);
    ~COwner() override;

    // Always writes version 2; a version-1 record keeps its photo file and birth date.
    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    // 0 until the owner is registered in the owner list.
    DWORD m_nOwnerId;
    // Stored before m_nOwnerId.
    CString m_strMgmtNo;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strAddress2;
    CString m_strName;
    CString m_strReading;
    CString m_strTel;
    CString m_strFax;
    CString m_strMobile;
    CString m_strNote;
    CAccount m_account;
    CString m_strPhotoFile;
    CDate m_dateBirth;
};
