/*
 * Carries one cleaning job between memory and an archive and searches its texts. The store side
 * writes all fields in the newest layout, while the load side follows the version byte and takes
 * only the groups that the job was written with. The order of the fields is the file format, so
 * both halves of Serialize have to change together.
 */
#include "model/Cleaning.h"

#include "model/JobKeywords.h"
#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CCleaning, CObject, 1)

namespace {
const BYTE kCurrentVersion = 5;
}

CCleaning::CCleaning() : m_nVersion(kCurrentVersion), m_bInvoiced(FALSE), m_bNextPlanned(FALSE) {}

CCleaning::~CCleaning() = default;

CCleaning& CCleaning::operator=(const CCleaning& other) {
    m_nVersion = other.m_nVersion;
    m_dateCleaning = other.m_dateCleaning;
    m_strCleaner = other.m_strCleaner;
    m_strPlace = other.m_strPlace;
    m_strDescription = other.m_strDescription;
    m_strVendor = other.m_strVendor;
    m_bInvoiced = other.m_bInvoiced;
    m_bNextPlanned = other.m_bNextPlanned;
    m_dateNext = other.m_dateNext;
    m_strDemandNo = other.m_strDemandNo;
    return *this;
}

void CCleaning::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_nVersion = kCurrentVersion;
        ar << m_nVersion;
        m_dateCleaning.Serialize(ar);
        ar << m_strCleaner << m_strPlace << m_strDescription << m_strVendor << m_bInvoiced
           << m_bNextPlanned;
        m_dateNext.Serialize(ar);
        ar << m_strDemandNo;
        return;
    }
    // A job cut off inside its later fields is not passed over: the rest of the building
    // would be read from the wrong place, so the failure goes to the building's loader.
    BYTE nVersion;
    ar >> nVersion;
    m_dateCleaning.Serialize(ar);
    ar >> m_strCleaner >> m_strPlace >> m_strDescription;
    // Groups build on each other: a version 3 job has the vendor and the invoiced mark, then ends,
    // and the fields of versions 4 and 5 keep the values this object had.
    if (nVersion >= 2)
        ar >> m_strVendor;
    if (nVersion >= 3)
        ar >> m_bInvoiced;
    if (nVersion >= 4) {
        ar >> m_bNextPlanned;
        m_dateNext.Serialize(ar);
    }
    if (nVersion >= 5)
        ar >> m_strDemandNo;
    // The old version is not kept, because the next store writes every field anyway.
    m_nVersion = kCurrentVersion;
}

BOOL CCleaning::ContainsKeyword(LPCSTR lpszKeyword) const {
    if (!lpszKeyword)
        return FALSE;
    // A hit in one text is enough; the texts are not joined, so a keyword cannot match across two
    // fields.
    for (const CString* p :
         {&m_strCleaner, &m_strPlace, &m_strDescription, &m_strVendor, &m_strDemandNo}) {
        if (TextContainsKeyword(*p, lpszKeyword))
            return TRUE;
    }
    return FALSE;
}

BOOL CCleaning::MatchesAllKeywords(LPCSTR lpszText) const {
    return JobMatchesAllKeywords(*this, lpszText);
}
