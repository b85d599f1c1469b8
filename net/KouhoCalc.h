#pragma once
// One formula the maker's server offers for download: a line of its list "calc.csv".
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CCsvFile;

class CKouhoCalc : public CObject {
    DECLARE_DYNAMIC(CKouhoCalc)
public:
    CKouhoCalc();

    // The fields of the line the reader holds; a missing column reads as 0 or empty.
    void ReadFields(const CCsvFile& csv);

    int m_nDocId;             // 0: download id, sent back when the formula is installed
    CString m_strPref;        // 1: prefecture, "東京都"
    BYTE m_nKind;             // 2: index of the kind choice of the download list
    CString m_strFuncName;    // 3
    CString m_strDescription; // 4
    BYTE m_nNumber;           // 5: kept as read, unused
    int m_nPrice;             // 6: yen; 0 = free
    CString m_strFile;        // 7: file name on the server and in the settings folder
    CString m_strText8;       // kept as read, unused
    CString m_strText9;       // kept as read, unused
};
