#pragma once
// An exchange of a fitting or of equipment in a building.
#include "model/Date.h"

class CChange : public CObject {
    DECLARE_SERIAL(CChange)
public:
    CChange();
    ~CChange() override;
    CChange& operator=(const CChange& other);

    void Serialize(CArchive& ar) override;

    // FALSE for a null keyword. The receiver's name is not searched.
    BOOL ContainsKeyword(LPCSTR lpszKeyword) const;
    BOOL MatchesAllKeywords(LPCSTR lpszText) const;

    BYTE m_nVersion;
    CDate m_dateReceived;
    CDate m_dateChanged;       // from version 2
    CString m_strBuildingName; // from version 2
    CString m_strRoomNo;       // from version 2
    CString m_strTenantName;   // from version 2
    CString m_strTel;          // from version 2
    CString m_strReceivedBy;   // from version 2
    CString m_strItem;
    CString m_strDescription;
    CString m_strInCharge;
    CString m_strVendor;
    BOOL m_bNextPlanned;
    CDate m_dateNext;
    BOOL m_bInvoiced;
    CString m_strDemandNo; // from version 3
};
