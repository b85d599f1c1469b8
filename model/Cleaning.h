#pragma once
// A cleaning job of a building.
#include "model/Date.h"

class CCleaning : public CObject {
    DECLARE_SERIAL(CCleaning)
public:
    CCleaning();
    ~CCleaning() override;
    CCleaning& operator=(const CCleaning& other);

    void Serialize(CArchive& ar) override;

    // FALSE for a null keyword.
    BOOL ContainsKeyword(LPCSTR lpszKeyword) const;
    BOOL MatchesAllKeywords(LPCSTR lpszText) const;

    BYTE m_nVersion;
    CDate m_dateCleaning;
    CString m_strCleaner;
    CString m_strPlace;
    CString m_strDescription;
    CString m_strVendor;   // from version 2
    BOOL m_bInvoiced;      // from version 3
    BOOL m_bNextPlanned;   // from version 4
    CDate m_dateNext;      // from version 4
    CString m_strDemandNo; // from version 5
};
