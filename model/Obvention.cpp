#include "model/Obvention.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CObvention, CObject, 1)

namespace {
const BYTE kCurrentVersion = 5;
}

CObvention::CObvention()
    : m_nVersion(kCurrentVersion), m_nMethod(0), m_nAmount(0), m_nDaysLate(0), m_nAppliedBills(0),
      m_nAppliedAdvances(0), m_nToDeposit(0), m_timeEntered(0) {}

CObvention::~CObvention() = default;

CObvention& CObvention::operator=(const CObvention& other) {
    m_nVersion = other.m_nVersion;
    m_strBillNumbers = other.m_strBillNumbers;
    m_strContent = other.m_strContent;
    m_nMethod = other.m_nMethod;
    m_dateReceived = other.m_dateReceived;
    m_nAmount = other.m_nAmount;
    m_nDaysLate = other.m_nDaysLate;
    m_strMemo = other.m_strMemo;
    m_nAppliedBills = other.m_nAppliedBills;
    m_nAppliedAdvances = other.m_nAppliedAdvances;
    m_nToDeposit = other.m_nToDeposit;
    m_timeEntered = other.m_timeEntered;
    m_strExtra = other.m_strExtra;
    return *this;
}

void CObvention::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_nVersion = kCurrentVersion;
        ar << m_nVersion << m_strBillNumbers << m_strContent << m_nMethod;
        m_dateReceived.Serialize(ar);
        ar << m_nAmount << m_nDaysLate << m_strMemo << m_nAppliedBills << m_nAppliedAdvances
           << m_nToDeposit << m_timeEntered << m_strExtra;
        return;
    }
    ar >> m_nVersion;
    if (m_nVersion == 1) {
        m_dateReceived.Serialize(ar);
        ar >> m_nAmount;
        m_nVersion = 2;
        return;
    }
    ar >> m_strBillNumbers >> m_strContent >> m_nMethod;
    m_dateReceived.Serialize(ar);
    ar >> m_nAmount >> m_nDaysLate >> m_strMemo;
    if (m_nVersion == 2) {
        // Entries of this age settled bills only.
        m_nAppliedBills = m_nAmount;
        m_nAppliedAdvances = 0;
        m_nToDeposit = 0;
        m_nVersion = kCurrentVersion;
        return;
    }
    ar >> m_nAppliedBills >> m_nAppliedAdvances >> m_nToDeposit;
    if (m_nVersion >= 4)
        ar >> m_timeEntered;
    if (m_nVersion >= 5)
        ar >> m_strExtra;
}
