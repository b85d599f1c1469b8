#pragma once
// A workplace or school (勤務先／学校) of a tenant, guarantor, co-resident or departing
// tenant.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CCorp : public CObject {
    DECLARE_SERIAL(CCorp)
public:
    CCorp();
    ~CCorp() override;
    CCorp& operator=(const CCorp& other);

    void Serialize(CArchive& ar) override;
    void Clear();

    BYTE m_nVersion;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strBuilding;
    CString m_strName;
    CString m_strReading;
    CString m_strDepartment;
    CString m_strTitle;
    CString m_strTel;
    CString m_strNote;
};
