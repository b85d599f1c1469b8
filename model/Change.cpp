/*
 * Carries one exchange job between memory and an archive and tests it against search words.
 * Storing puts a version byte first and then the fields in one fixed order; loading walks the same
 * order and skips the groups that the version read does not have. For a text of several words the
 * record hands itself to JobMatchesAllKeywords.
 */
#include "model/Change.h"

#include "model/JobKeywords.h"
#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CChange, CObject, 1)

namespace {
const BYTE kCurrentVersion = 3;
}

CChange::CChange() : m_nVersion(kCurrentVersion), m_bNextPlanned(FALSE), m_bInvoiced(FALSE) {}

CChange::~CChange() = default;

// Fields are copied one by one, so a field added to the class needs a line here, or the target
// keeps its old value.
CChange& CChange::operator=(const CChange& other) {
    m_nVersion = other.m_nVersion;
    m_dateReceived = other.m_dateReceived;
    m_dateChanged = other.m_dateChanged;
    m_strBuildingName = other.m_strBuildingName;
    m_strRoomNo = other.m_strRoomNo;
    m_strTenantName = other.m_strTenantName;
    m_strTel = other.m_strTel;
    m_strReceivedBy = other.m_strReceivedBy;
    m_strItem = other.m_strItem;
    m_strDescription = other.m_strDescription;
    m_strInCharge = other.m_strInCharge;
    m_strVendor = other.m_strVendor;
    m_bNextPlanned = other.m_bNextPlanned;
    m_dateNext = other.m_dateNext;
    m_bInvoiced = other.m_bInvoiced;
    m_strDemandNo = other.m_strDemandNo;
    return *this;
}

// The fields of version 2 follow those of version 1 in the stream.
void CChange::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_nVersion = kCurrentVersion;
        ar << m_nVersion;
        m_dateReceived.Serialize(ar);
        ar << m_strItem << m_strDescription << m_strInCharge << m_strVendor << m_bNextPlanned;
        m_dateNext.Serialize(ar);
        ar << m_bInvoiced;
        m_dateChanged.Serialize(ar);
        ar << m_strBuildingName << m_strRoomNo << m_strTenantName << m_strTel << m_strReceivedBy
           << m_strDemandNo;
        return;
    }
    // The byte decides where the record ends: version 1 stops after m_bInvoiced, version 2 after
    // m_strReceivedBy. Fields that the stream lacks keep what this object held.
    BYTE nVersion;
    ar >> nVersion;
    m_dateReceived.Serialize(ar);
    ar >> m_strItem >> m_strDescription >> m_strInCharge >> m_strVendor >> m_bNextPlanned;
    m_dateNext.Serialize(ar);
    ar >> m_bInvoiced;
    if (nVersion >= 2) {
        m_dateChanged.Serialize(ar);
        ar >> m_strBuildingName >> m_strRoomNo >> m_strTenantName >> m_strTel >> m_strReceivedBy;
    }
    if (nVersion >= 3)
        ar >> m_strDemandNo;
    // A version 1 job counts as version 3 from here on, since the next store writes every group.
    m_nVersion = kCurrentVersion;
}

BOOL CChange::ContainsKeyword(LPCSTR lpszKeyword) const {
    if (!lpszKeyword)
        return FALSE;
    for (const CString* p :
         {&m_strItem, &m_strDescription, &m_strInCharge, &m_strVendor, &m_strBuildingName,
          &m_strRoomNo, &m_strTenantName, &m_strTel, &m_strDemandNo}) {
        if (TextContainsKeyword(*p, lpszKeyword))
            return TRUE;
    }
    return FALSE;
}

BOOL CChange::MatchesAllKeywords(LPCSTR lpszText) const {
    return JobMatchesAllKeywords(*this, lpszText);
}
