/*
 * Builds and reads 120-character records over one buffer. For building, Clear comes first and the
 * Put calls then fill it from left to right, moving m_nPos on by the field width, so the order of
 * the calls is the layout. For reading, SetText loads a line and the Get calls pick fields by
 * position without using m_nPos. Number fields that do not fit set m_bBadNumber, which stays set
 * until the next SetText.
 */
#include "bank/FbRecord.h"

#include <climits>
#include <cstring>

IMPLEMENT_DYNAMIC(CFbRecord, CObject)

LONGLONG ParseFbNumber(const char* pField, int nWidth, BOOL* pbTooLarge) {
    int i = 0;
    while (i < nWidth && pField[i] == ' ')
        ++i;
    BOOL bNegative = FALSE;
    if (i < nWidth && (pField[i] == '-' || pField[i] == '+')) {
        bNegative = pField[i] == '-';
        ++i;
    }
    LONGLONG nValue = 0;
    int nDigits = 0;
    for (; i < nWidth && pField[i] >= '0' && pField[i] <= '9'; ++i) {
        // Leading zeros do not count as digits, so a wide zero-filled field is not taken for a
        // huge number.
        if (nValue == 0 && pField[i] == '0')
            continue;
        // Eighteen digits stay below 10 to the 18th, and a LONGLONG holds about 9.2 times that, so
        // the multiplication below cannot overflow.
        if (++nDigits > 18) {
            if (pbTooLarge)
                *pbTooLarge = TRUE;
            return 0;
        }
        nValue = nValue * 10 + (pField[i] - '0');
    }
    return bNegative ? -nValue : nValue;
}

CFbRecord::CFbRecord() : m_nPos(0), m_bBadNumber(FALSE) {
    Clear();
}

void CFbRecord::Clear() {
    memset(m_szRecord, ' ', kLength);
    m_szRecord[kLength] = '\r';
    m_szRecord[kLength + 1] = '\n';
    m_szRecord[kLength + 2] = '\0';
    m_nPos = 0;
}

void CFbRecord::PutText(int nWidth, LPCSTR lpszText) {
    // The layouts add up to 120; the clip only keeps a wrong layout inside the record.
    if (nWidth > kLength - m_nPos)
        nWidth = kLength - m_nPos;
    if (nWidth <= 0)
        return;
    int nLength = lpszText ? static_cast<int>(strlen(lpszText)) : 0;
    if (nLength > nWidth) {
        // Cut on a character boundary: a double-byte character that does not fit whole goes,
        // rather than leave its lead byte alone at the end of the field.
        int nFit = 0;
        // With width 3 and two double-byte characters, the first brings nFit to 2 and the second
        // would need 4, so 2 bytes are kept and the third column stays a space.
        while (nFit < nWidth) {
            int nChar = IsDBCSLeadByte(static_cast<BYTE>(lpszText[nFit])) ? 2 : 1;
            if (nFit + nChar > nWidth)
                break;
            nFit += nChar;
        }
        nLength = nFit;
    }
    memset(m_szRecord + m_nPos, ' ', nWidth);
    if (nLength > 0)
        memcpy(m_szRecord + m_nPos, lpszText, nLength);
    m_nPos += nWidth;
}

void CFbRecord::PutDigits(int nWidth, LPCSTR lpszText) {
    if (nWidth > kLength - m_nPos)
        nWidth = kLength - m_nPos;
    if (nWidth <= 0)
        return;
    int nLength = lpszText ? static_cast<int>(strlen(lpszText)) : 0;
    if (nLength > nWidth)
        nLength = nWidth;
    memset(m_szRecord + m_nPos, '0', nWidth);
    // The text goes to the right end of the zeros: "123" in width 7 starts at offset 4 and gives
    // "0000123".
    if (nLength > 0)
        memcpy(m_szRecord + m_nPos + nWidth - nLength, lpszText, nLength);
    m_nPos += nWidth;
}

void CFbRecord::PutNumber(int nWidth, int nValue) {
    // The cast picks the 64-bit overload; without it this method would call itself.
    PutNumber(nWidth, static_cast<LONGLONG>(nValue));
}

void CFbRecord::PutNumber(int nWidth, LONGLONG nValue) {
    CString strValue;
    if (nValue != 0)
        strValue.Format("%I64d", nValue);
    PutDigits(nWidth, strValue);
}

int ReadFbInt(const char* pField, int nWidth, BOOL* pbBad) {
    BOOL bTooLarge = FALSE;
    LONGLONG nValue = ParseFbNumber(pField, nWidth, &bTooLarge);
    // The flag is set here but not cleared, so one flag can serve a whole record's fields.
    if (bTooLarge || nValue > INT_MAX || nValue < INT_MIN) {
        *pbBad = TRUE;
        return 0;
    }
    return static_cast<int>(nValue);
}

LONGLONG ReadFbLong(const char* pField, int nWidth, BOOL* pbBad) {
    BOOL bTooLarge = FALSE;
    LONGLONG nValue = ParseFbNumber(pField, nWidth, &bTooLarge);
    if (bTooLarge)
        *pbBad = TRUE;
    return nValue;
}

void CFbRecord::SetText(const char* pText, int nLength) {
    Clear();
    if (nLength > kLength)
        nLength = kLength;
    if (nLength > 0)
        memcpy(m_szRecord, pText, nLength);
    // A reused record must not carry the mark of the line it held before.
    m_bBadNumber = FALSE;
}

CString CFbRecord::GetText(int nPos, int nWidth) const {
    CString strField(m_szRecord + nPos - 1, nWidth);
    strField.TrimRight();
    return strField;
}

int CFbRecord::GetInt(int nPos, int nWidth) {
    return ReadFbInt(m_szRecord + nPos - 1, nWidth, &m_bBadNumber);
}

LONGLONG CFbRecord::GetLong(int nPos, int nWidth) {
    return ReadFbLong(m_szRecord + nPos - 1, nWidth, &m_bBadNumber);
}
