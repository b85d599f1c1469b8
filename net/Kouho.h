#pragma once
// One template the maker's server offers for download (a row of its list "shorui.csv").
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CCsvFile;

class CKouho : public CObject {
    DECLARE_DYNAMIC(CKouho)
public:
    CKouho();

    // Takes the fields of a line of the server list just read.
    void ReadFields(const CCsvFile& csv);

    enum { kReserved = 0x1 }; // m_bFlag: made for this customer alone

    CString m_strName;    // document name
    CString m_strFile;    // file name on the server
    CString m_strScreen;  // screen of the document catalogue it belongs to
    CString m_strButton;  // button of that screen
    CString m_strText7;   // kept as read, unused
    CString m_strText8;   // kept as read, unused
    CString m_strDate;    // creation date, as text
    CString m_strText10;  // kept as read, unused
    CString m_strRemark;  // note
    CString m_strPreview; // preview: a file name under the server's template folder, or a URL
    int m_nDocId;
    int m_nPrice; // yen without tax; 0 = free
    BYTE m_bFlag;
};
