#pragma once
// One entry of money received or paid: a tenant's payment, an automatic entry, the
// completion of a move-out settlement, or a building's remittance entry.
#include "model/Date.h"
#include "platform/core/Time.h"

class CObvention : public CObject {
    DECLARE_SERIAL(CObvention)
public:
    // m_nMethod; for 1 to 5 the memo holds the method's word.
    enum {
        methodAuto = 0,
        methodInPerson = 1, // 持参
        methodDebit = 2,    // 口座引落
        methodOnBehalf = 3, // 代弁
        methodByOwner = 4,  // 家主徴収
        methodTransfer = 5  // 振込
    };

    CObvention();
    ~CObvention() override;
    CObvention& operator=(const CObvention& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CString m_strBillNumbers; // separated by ","
    CString m_strContent;
    BYTE m_nMethod;
    CDate m_dateReceived;
    int m_nAmount;
    short m_nDaysLate;
    CString m_strMemo;
    // The three parts add up to the amount.
    int m_nAppliedBills;
    int m_nAppliedAdvances;
    int m_nToDeposit;
    CTime m_timeEntered;
    CString m_strExtra;
};
