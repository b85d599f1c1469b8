#pragma once
// A complaint (クレーム) about a building and its handling.
#include "model/Date.h"

class CCleme : public CObject {
    DECLARE_SERIAL(CCleme)
public:
    enum { stateOpen = 0, stateSiteChecked = 1, stateVendorAsked = 2, stateDone = 3 };

    CCleme();
    ~CCleme() override;
    CCleme& operator=(const CCleme& other);

    void Serialize(CArchive& ar) override;

    // FALSE for a null keyword.
    BOOL ContainsKeyword(LPCSTR lpszKeyword) const;
    BOOL MatchesAllKeywords(LPCSTR lpszText) const;

    BYTE m_nVersion; // 2, or 3 while the texts of version 3 hold anything
    CDate m_dateReceived;
    BYTE m_nState;
    BYTE m_bInvoiced;
    CString m_strBuildingName;
    CString m_strRoomNo;
    CString m_strTenantName;
    CString m_strTel;
    CString m_strReceivedBy;
    CString m_strSubject;
    CString m_strDetail;
    CString m_strSiteState;
    CString m_strSiteChecker;
    CString m_strProgress;
    CString m_strVendor;
    CDate m_dateDone;
    CString m_strDemandNo; // from version 2
    CString m_strMobile;   // from version 3
    CString m_strSpare[4]; // from version 3; kept and written back

private:
    BOOL HasVersion3Texts() const;
};
