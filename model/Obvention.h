#pragma once
// One entry of money received or paid: a tenant's payment, an automatic entry, the
// completion of a move-out settlement, or a building's remittance entry.
#include <set>
#include <string>
#include <vector>

#include "model/Date.h"
#include "platform/core/FixedAlloc.h"
#include "platform/core/Time.h"

class CObvention : public CObject {
    DECLARE_SERIAL(CObvention)
    DECLARE_FIXED_ALLOC(CObvention)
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

    // A building's remittance names the slips it closed by number (from version 6), since
    // several rooms' slips share one title. TRUE when the number is one of them.
    BOOL HasClosedSlip(const CString& strNumber) const;
    // Notes a closed slip's number once; slips without a number are not named.
    void AddClosedSlip(const CString& strNumber);

    // Declared so that the small fields pack together; Serialize keeps the file's order
    // (numbers, content, method, date, amount, days late, memo, the three parts, time
    // entered, extra, closed slips).
    BYTE m_nVersion;
    BYTE m_nMethod;
    short m_nDaysLate;
    int m_nAmount;
    // The three parts add up to the amount.
    int m_nAppliedBills;
    int m_nAppliedAdvances;
    int m_nToDeposit;
    CDate m_dateReceived;
    CTime m_timeEntered;
    CString m_strBillNumbers; // separated by ","
    CString m_strContent;
    CString m_strMemo;
    CString m_strExtra;
    CString m_strClosedSlips; // from version 6: numbers of the slips closed, separated by ","
};

// Which slips the remittances of a period closed, each slip counted once. Remittances that
// name their slips by number claim exactly those; older ones name titles only, and as those
// were always read, a slip whose title occurs in their titles takes that occurrence away.
class CClosedSlips {
public:
    void Add(const CObvention& remittance);
    // TRUE the first time a slip closed by the added remittances is asked for.
    BOOL Claim(const CString& strNumber, const CString& strTitle);

private:
    std::set<std::string> m_numbers;
    std::set<std::string> m_claimed;
    CString m_strTitles; // the titles named by older remittances, joined by ","
};
