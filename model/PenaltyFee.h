#pragma once
// One arrears office-fee rule: up to m_nDays days overdue the office fee is m_nFee yen.
#include "platform/core/TypedPtrArray.h"

class CPenaltyFee;
typedef CTypedPtrArray<CObArray, CPenaltyFee*> CPenaltyFeeArray;

class CPenaltyFee : public CObject {
    DECLARE_SERIAL(CPenaltyFee)
public:
    CPenaltyFee();
    ~CPenaltyFee() override;
    CPenaltyFee& operator=(const CPenaltyFee& other);

    void Serialize(CArchive& ar) override;

    // The fee for a number of days overdue by a table in ascending day order: the first
    // rule that reaches the days, else the last rule; 0 without rules.
    static int FeeForDays(const CPenaltyFeeArray& rules, int nDaysLate);

    BYTE m_nVersion;
    int m_nDays;
    int m_nFee;
};
