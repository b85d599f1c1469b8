/*
 * Fills one offer from the columns of a CSV line by position, turning the numeric ones into
 * integers.
 */
#include "net/Kouho.h"

#include <cstdlib>

#include "print/CsvFile.h"

IMPLEMENT_DYNAMIC(CKouho, CObject)

CKouho::CKouho() : m_nDocId(0), m_nPrice(0), m_bFlag(0) {}

void CKouho::ReadFields(const CCsvFile& csv) {
    CString s;
    auto number = [&](int nIndex) {
        // Emptied so that no earlier number can remain in the shared buffer.
        s.Empty();
        csv.GetField(s, nIndex);
        return atoi(s);
    };
    m_nDocId = number(0);
    csv.GetField(m_strName, 1);
    m_nPrice = number(2);
    // Column 3 is skipped.
    csv.GetField(m_strFile, 4);
    csv.GetField(m_strScreen, 5);
    csv.GetField(m_strButton, 6);
    csv.GetField(m_strText7, 7);
    csv.GetField(m_strText8, 8);
    csv.GetField(m_strDate, 9);
    csv.GetField(m_strText10, 10);
    csv.GetField(m_strPreview, 11);
    csv.GetField(m_strRemark, 12);
}
