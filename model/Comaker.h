#pragma once
// A joint guarantor (連帯保証人) of a tenancy.
#include "model/Corp.h"
#include "model/Date.h"

class CComaker : public CObject {
    DECLARE_SERIAL(CComaker)
public:
    CComaker();
    ~CComaker() override;
    CComaker& operator=(const CComaker& other);

    void Serialize(CArchive& ar) override;
    // Empties every field but the version byte.
    void Clear();

    BYTE m_nVersion;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strBuilding;
    CString m_strName;
    CString m_strReading;
    CString m_strTel;
    CDate m_dateBirth;
    CString m_strNote;
    CCorp m_corp;
    CString m_strRelation; // from version 2
    CString m_strMobile;   // from version 3
};
