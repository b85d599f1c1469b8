#pragma once
// One licensed real-estate transaction manager of the agency (宅地建物取引主任者), an element
// of the settings record's manager list.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CArchive;

class CLeader : public CObject {
    DECLARE_SERIAL(CLeader)
public:
    CLeader();
    CLeader(const CLeader& other);
    CLeader& operator=(const CLeader& other);
    ~CLeader() override;

    // The five texts follow the version byte whatever it says; a loaded record keeps the
    // byte it was stored with and writes it back.
    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CString m_strName;
    CString m_strLicenseNo;
    // Carried and stored, shown by the documents only: address, building name, telephone.
    CString m_strText3;
    CString m_strText4;
    CString m_strText5;
};
