/*
 * Keeps one 200-byte line in a space-filled buffer and cuts fields out of it by position, with the
 * number fields going through the shared field readers. The bad-number flag gathers over the reads
 * until the next SetText, so it is asked after parsing.
 */
#include "bank/FbLongRecord.h"

#include <climits>
#include <cstring>

#include "bank/FbRecord.h"

IMPLEMENT_DYNAMIC(CFbLongRecord, CObject)

CFbLongRecord::CFbLongRecord() : m_nPos(0), m_bBadNumber(FALSE) {
    SetText(nullptr, 0);
}

void CFbLongRecord::SetText(const char* pText, int nLength) {
    memset(m_szRecord, ' ', kLength);
    m_szRecord[kLength] = '\r';
    m_szRecord[kLength + 1] = '\n';
    m_szRecord[kLength + 2] = '\0';
    if (nLength > kLength)
        nLength = kLength;
    if (pText && nLength > 0)
        memcpy(m_szRecord, pText, nLength);
    m_nPos = 0;
    m_bBadNumber = FALSE;
}

CString CFbLongRecord::GetText(int nPos, int nWidth) const {
    // Position 1 is buffer index 0; position and width together must stay within the 200
    // characters.
    CString strField(m_szRecord + nPos - 1, nWidth);
    strField.TrimRight();
    return strField;
}

int CFbLongRecord::GetInt(int nPos, int nWidth) {
    return ReadFbInt(m_szRecord + nPos - 1, nWidth, &m_bBadNumber);
}

LONGLONG CFbLongRecord::GetLong(int nPos, int nWidth) {
    return ReadFbLong(m_szRecord + nPos - 1, nWidth, &m_bBadNumber);
}
