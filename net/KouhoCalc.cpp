/*
 * Fills one formula offer from a CSV line, column by column, through a shared text buffer for the
 * numbers.
 */
#include "net/KouhoCalc.h"

#include <cstdlib>

#include "print/CsvFile.h"

IMPLEMENT_DYNAMIC(CKouhoCalc, CObject)

CKouhoCalc::CKouhoCalc() : m_nDocId(0), m_nKind(0), m_nNumber(0), m_nPrice(0) {}

void CKouhoCalc::ReadFields(const CCsvFile& csv) {
    CString s;
    auto number = [&](int nIndex) {
        s.Empty();
        csv.GetField(s, nIndex);
        return atoi(s);
    };
    m_nDocId = number(0);
    csv.GetField(m_strPref, 1);
    // The cast keeps the low eight bits: 255 stays 255, but 256 would become 0.
    m_nKind = static_cast<BYTE>(number(2));
    csv.GetField(m_strFuncName, 3);
    csv.GetField(m_strDescription, 4);
    m_nNumber = static_cast<BYTE>(number(5));
    m_nPrice = number(6);
    csv.GetField(m_strFile, 7);
    csv.GetField(m_strText8, 8);
    csv.GetField(m_strText9, 9);
}
