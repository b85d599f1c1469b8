#pragma once
// A growing text for mail bodies. Bodies carrying Base64 photographs run to megabytes, so
// between BeginFast and EndFast appends go into storage reserved in steps of 300000 bytes.
#include "platform/core/String.h"

class CStrBuilder {
public:
    enum { kFastStep = 300000 };

    void BeginFast();
    void EndFast();
    void AppendChar(char c);
    // A null text appends nothing.
    void Append(LPCSTR lpszText);
    void Append(LPCSTR lpch, int nLength);
    void Append(const CString& s) { Append(s.GetString(), s.GetLength()); }

    // The logical length, in either mode.
    int GetLength() const { return m_nStep ? m_nLength : m_str.GetLength(); }
    BOOL IsEmpty() const { return GetLength() == 0; }
    void Empty();
    BOOL EndsWithCrLf() const;
    // The text; only meaningful outside fast mode.
    const CString& GetString() const { return m_str; }
    operator LPCSTR() const { return m_str; }

private:
    void Reserve(int nCapacity);

    CString m_str;
    int m_nStep = 0;
    int m_nLength = 0;
    int m_nCapacity = 0;
};
