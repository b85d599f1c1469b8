/*
 * Stores late-fee rules and picks the fee for a delay from a table of them.
 */
#include "model/PenaltyFee.h"

#include "platform/core/TypedPtrArray.h"
#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CPenaltyFee, CObject, 1)

CPenaltyFee::CPenaltyFee() : m_nVersion(1), m_nDays(0), m_nFee(0) {}

CPenaltyFee::~CPenaltyFee() = default;

CPenaltyFee& CPenaltyFee::operator=(const CPenaltyFee& other) {
    m_nVersion = other.m_nVersion;
    m_nDays = other.m_nDays;
    m_nFee = other.m_nFee;
    return *this;
}

void CPenaltyFee::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_nVersion << m_nDays << m_nFee;
    else
        ar >> m_nVersion >> m_nDays >> m_nFee;
}

// With rules of 10 days for 500 and 20 days for 1000, 10 days late gives 500, 11 gives 1000, and
// 25 runs past the table and also gives 1000.
int CPenaltyFee::FeeForDays(const CPenaltyFeeArray& rules, int nDaysLate) {
    INT_PTR n = rules.GetSize();
    if (n == 0)
        return 0;
    for (INT_PTR i = 0; i < n; ++i) {
        if (rules.GetAt(i)->m_nDays >= nDaysLate)
            return rules.GetAt(i)->m_nFee;
    }
    return rules.GetAt(n - 1)->m_nFee;
}
