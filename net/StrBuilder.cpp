/*
 * Collects text either straight in the CString or, between BeginFast and EndFast, in a larger
 * buffer inside it. In fast mode the string's own length is the capacity and m_nLength is the true
 * length, so EndFast must cut the string back before its text is used.
 */
#include "net/StrBuilder.h"

#include <cstring>

void CStrBuilder::Reserve(int nCapacity) {
    // Commit what is written, then grow the storage; the bytes past the length are scratch.
    m_str.GetBufferSetLength(nCapacity);
    m_nCapacity = nCapacity;
}

void CStrBuilder::BeginFast() {
    // A second BeginFast changes nothing, and the first EndFast ends the mode; calls do not nest.
    if (m_nStep)
        return;
    m_nStep = kFastStep;
    m_nLength = m_str.GetLength();
    Reserve(m_nLength + kFastStep);
}

void CStrBuilder::EndFast() {
    if (!m_nStep)
        return;
    m_str.GetBufferSetLength(m_nLength);
    m_nStep = 0;
    m_nCapacity = 0;
}

void CStrBuilder::AppendChar(char c) {
    if (!m_nStep) {
        m_str += c;
        return;
    }
    if (m_nLength + 1 >= m_nCapacity)
        Reserve(m_nLength + m_nStep);
    m_str.GetBuffer()[m_nLength++] = c;
}

void CStrBuilder::Append(LPCSTR lpszText) {
    if (lpszText)
        Append(lpszText, static_cast<int>(strlen(lpszText)));
}

void CStrBuilder::Append(LPCSTR lpch, int nLength) {
    if (!lpch || nLength <= 0)
        return;
    if (!m_nStep) {
        m_str += CString(lpch, nLength);
        return;
    }
    if (m_nLength + nLength >= m_nCapacity) {
        int nCapacity = m_nLength;
        // Whole steps are added until the text fits with a byte to spare: at length 299990, 20
        // more bytes raise the capacity from 300000 to 599990.
        while (nCapacity <= m_nLength + nLength)
            nCapacity += m_nStep;
        Reserve(nCapacity);
    }
    memcpy(m_str.GetBuffer() + m_nLength, lpch, static_cast<size_t>(nLength));
    m_nLength += nLength;
}

void CStrBuilder::Empty() {
    m_str.Empty();
    m_nLength = 0;
    // Emptying keeps fast mode on, so the storage must be reserved again for the next append.
    if (m_nStep)
        Reserve(m_nStep);
}

BOOL CStrBuilder::EndsWithCrLf() const {
    int n = GetLength();
    if (n < 2)
        return FALSE;
    LPCSTR p = m_str.GetString();
    return p[n - 2] == '\r' && p[n - 1] == '\n';
}
