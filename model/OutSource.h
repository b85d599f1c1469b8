#pragma once
// One contractor (作業委託業者) of the agency's vendor list, with the bank account its
// payments go to and the referral fee the agency keeps.
#include "model/Account.h"

class COutSource : public CObject {
    DECLARE_SERIAL(COutSource)
public:
    enum { feeRatio = 0, feeFixed = 1 };

    COutSource();
    ~COutSource() override;
    COutSource& operator=(const COutSource& other);

    // Version 2, which adds the fee fields, is written once a fee is set and stays so.
    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CString m_strName;
    CString m_strField;
    CString m_strPostCode;
    CString m_strAddress;
    CString m_strTel;
    CString m_strFax;
    CString m_strContact;
    CString m_strMobile;
    CString m_strFeatures;
    CAccount m_account;
    BYTE m_nFeeMode;    // from version 2
    double m_dFeeRatio; // percent; from version 2
    int m_nFeeFixed;    // yen; from version 2
};
