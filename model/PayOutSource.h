#pragma once
// One payment slip for a job a vendor did (業者支払伝票): what the owner is billed, the
// agency's referral fee and what the vendor is paid.
#include "model/Date.h"

class CPayOutSource : public CObject {
    DECLARE_SERIAL(CPayOutSource)
public:
    CPayOutSource();
    ~CPayOutSource() override;
    CPayOutSource& operator=(const CPayOutSource& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    BYTE m_nState; // 0x1 and 0x4 colour the payment table
    CDate m_dateBill;
    DWORD m_nBuildingId;
    CString m_strPlace;
    CString m_strContent;
    CString m_strVendor;
    int m_nOwnerAmount;
    int m_nReferralFee;
    int m_nVendorAmount;
    CString m_strNote;
};
