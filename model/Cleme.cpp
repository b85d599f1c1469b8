/*
 * Carries one complaint between memory and an archive and searches its texts. Unlike a record that
 * is stored in its newest layout each time, it chooses between two layouts by content:
 * HasVersion3Texts decides when the version 3 texts go into the stream, and Serialize uses it on
 * both the store and the load side.
 */
#include "model/Cleme.h"

#include "model/JobKeywords.h"
#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CCleme, CObject, 1)

CCleme::CCleme() : m_nVersion(2), m_nState(stateOpen), m_bInvoiced(0) {}

CCleme::~CCleme() = default;

CCleme& CCleme::operator=(const CCleme& other) {
    m_nVersion = other.m_nVersion;
    m_dateReceived = other.m_dateReceived;
    m_nState = other.m_nState;
    m_bInvoiced = other.m_bInvoiced;
    m_strBuildingName = other.m_strBuildingName;
    m_strRoomNo = other.m_strRoomNo;
    m_strTenantName = other.m_strTenantName;
    m_strTel = other.m_strTel;
    m_strReceivedBy = other.m_strReceivedBy;
    m_strSubject = other.m_strSubject;
    m_strDetail = other.m_strDetail;
    m_strSiteState = other.m_strSiteState;
    m_strSiteChecker = other.m_strSiteChecker;
    m_strProgress = other.m_strProgress;
    m_strVendor = other.m_strVendor;
    m_dateDone = other.m_dateDone;
    m_strDemandNo = other.m_strDemandNo;
    m_strMobile = other.m_strMobile;
    for (int i = 0; i < 4; ++i)
        m_strSpare[i] = other.m_strSpare[i];
    return *this;
}

// One non-empty text among m_strMobile and the four spare ones is enough for TRUE.
BOOL CCleme::HasVersion3Texts() const {
    if (!m_strMobile.IsEmpty())
        return TRUE;
    for (const CString& s : m_strSpare) {
        if (!s.IsEmpty())
            return TRUE;
    }
    return FALSE;
}

// Version 3 is written whenever one of its texts holds something, the spare ones included,
// so that no stored text is dropped; a complaint without them stays readable as version 2.
void CCleme::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // This has to come before the byte is written: the test further down goes by the same
        // m_nVersion, so the byte and the texts that follow it agree.
        if (HasVersion3Texts())
            m_nVersion = 3;
        ar << m_nVersion;
        m_dateReceived.Serialize(ar);
        ar << m_nState << m_bInvoiced << m_strBuildingName << m_strRoomNo << m_strTenantName
           << m_strTel << m_strReceivedBy << m_strSubject << m_strDetail << m_strSiteState
           << m_strSiteChecker << m_strProgress << m_strVendor;
        m_dateDone.Serialize(ar);
        ar << m_strDemandNo;
        if (m_nVersion >= 3) {
            ar << m_strMobile;
            for (const CString& s : m_strSpare)
                ar << s;
        }
        return;
    }
    BYTE nVersion;
    ar >> nVersion;
    m_dateReceived.Serialize(ar);
    ar >> m_nState >> m_bInvoiced >> m_strBuildingName >> m_strRoomNo >> m_strTenantName >>
        m_strTel >> m_strReceivedBy >> m_strSubject >> m_strDetail >> m_strSiteState >>
        m_strSiteChecker >> m_strProgress >> m_strVendor;
    m_dateDone.Serialize(ar);
    // A version 1 complaint ends after m_dateDone.
    if (nVersion >= 2)
        ar >> m_strDemandNo;
    if (nVersion >= 3) {
        ar >> m_strMobile;
        for (CString& s : m_strSpare)
            ar >> s;
    }
    // Worked out from the texts and not from the byte read: a version 3 complaint whose five texts
    // are all empty is held as 2, and one with only a mobile number as 3.
    m_nVersion = HasVersion3Texts() ? 3 : 2;
}

BOOL CCleme::ContainsKeyword(LPCSTR lpszKeyword) const {
    if (!lpszKeyword)
        return FALSE;
    // The spare texts are left out of the search, so a word that stands only in them finds
    // nothing.
    for (const CString* p :
         {&m_strBuildingName, &m_strRoomNo, &m_strTenantName, &m_strTel, &m_strReceivedBy,
          &m_strSubject, &m_strDetail, &m_strSiteState, &m_strSiteChecker, &m_strProgress,
          &m_strVendor, &m_strDemandNo, &m_strMobile}) {
        if (TextContainsKeyword(*p, lpszKeyword))
            return TRUE;
    }
    return FALSE;
}

BOOL CCleme::MatchesAllKeywords(LPCSTR lpszText) const {
    return JobMatchesAllKeywords(*this, lpszText);
}
