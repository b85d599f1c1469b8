/*
 * Stores and loads one entry of money, reading versions 1 to 6, and works out which slips a set of
 * remittances closed. AddClosedSlip collects slip numbers in one comma-separated text, whose
 * presence makes Serialize write the newest version. CClosedSlips takes remittances through Add
 * and then answers Claim, which uses up what it matches, so one object serves a single pass over
 * the slips.
 */
#include "model/Obvention.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CObvention, CObject, 1)
IMPLEMENT_FIXED_ALLOC(CObvention)

namespace {
const BYTE kCurrentVersion = 6;
const BYTE kPlainVersion = 5;

// The comma-separated parts of a list text, empty parts left out.
std::vector<std::string> SplitList(const CString& strList) {
    std::vector<std::string> parts;
    std::string text(static_cast<LPCSTR>(strList), static_cast<size_t>(strList.GetLength()));
    size_t nStart = 0;
    // The last part ends at the text's size; nStart then becomes size + 1 and stops the loop.
    // "12,,15" gives "12" and "15", an empty text gives no parts.
    while (nStart <= text.size()) {
        size_t nComma = text.find(',', nStart);
        if (nComma == std::string::npos)
            nComma = text.size();
        if (nComma > nStart)
            parts.push_back(text.substr(nStart, nComma - nStart));
        nStart = nComma + 1;
    }
    return parts;
}
} // namespace

CObvention::CObvention()
    : m_nVersion(kCurrentVersion), m_nMethod(0), m_nDaysLate(0), m_nAmount(0), m_nAppliedBills(0),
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
    m_strClosedSlips = other.m_strClosedSlips;
    return *this;
}

void CObvention::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Version 6 only where it is needed: a PC that reads the older format keeps reading
        // every entry but a remittance that names the slips it closed.
        m_nVersion = m_strClosedSlips.IsEmpty() ? kPlainVersion : kCurrentVersion;
        ar << m_nVersion << m_strBillNumbers << m_strContent << m_nMethod;
        m_dateReceived.Serialize(ar);
        ar << m_nAmount << m_nDaysLate << m_strMemo << m_nAppliedBills << m_nAppliedAdvances
           << m_nToDeposit << m_timeEntered << m_strExtra;
        if (m_nVersion >= 6)
            ar << m_strClosedSlips;
        return;
    }
    ar >> m_nVersion;
    // Version 1 holds only the date and the amount; reading on would take the bytes of whatever
    // follows. The other fields keep the values they had before the load.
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
    // Version 3 ends with the three parts; each later version appends one field, so these tests
    // must stay in this order.
    if (m_nVersion >= 4)
        ar >> m_timeEntered;
    if (m_nVersion >= 5)
        ar >> m_strExtra;
    if (m_nVersion >= 6)
        ar >> m_strClosedSlips;
}

BOOL CObvention::HasClosedSlip(const CString& strNumber) const {
    if (strNumber.IsEmpty())
        return FALSE;
    // Whole parts are compared, so "12" is not found in "112,13" as it would be by a plain text
    // search.
    for (const std::string& part : SplitList(m_strClosedSlips))
        if (part == static_cast<LPCSTR>(strNumber))
            return TRUE;
    return FALSE;
}

void CObvention::AddClosedSlip(const CString& strNumber) {
    // The number must contain no comma, or SplitList would later take it for two slips.
    if (strNumber.IsEmpty() || HasClosedSlip(strNumber))
        return;
    if (!m_strClosedSlips.IsEmpty())
        m_strClosedSlips += ",";
    m_strClosedSlips += strNumber;
}

void CClosedSlips::Add(const CObvention& remittance) {
    if (!remittance.m_strClosedSlips.IsEmpty()) {
        // Kept in a set, a number named by two remittances can still be claimed only once.
        for (const std::string& number : SplitList(remittance.m_strClosedSlips))
            m_numbers.insert(number);
        return;
    }
    if (remittance.m_strContent.IsEmpty())
        return;
    if (!m_strTitles.IsEmpty())
        m_strTitles += ",";
    m_strTitles += remittance.m_strContent;
}

BOOL CClosedSlips::Claim(const CString& strNumber, const CString& strTitle) {
    std::string number(static_cast<LPCSTR>(strNumber));
    if (!number.empty() && m_numbers.count(number)) {
        // A named number is settled here and does not fall through to the titles, so asking again
        // cannot use up another slip's title.
        if (m_claimed.count(number))
            return FALSE;
        m_claimed.insert(number);
        return TRUE;
    }
    if (strTitle.IsEmpty())
        return FALSE;
    int nAt = m_strTitles.Find(strTitle);
    if (nAt < 0)
        return FALSE;
    // Only this occurrence goes and the commas stay: with the titles "A,A" the first claim leaves
    // ",A", the second ",", and a third is refused.
    m_strTitles.Delete(nAt, strTitle.GetLength());
    return TRUE;
}
