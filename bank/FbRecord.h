#pragma once
// One fixed-length record of a bank file: 120 single-byte characters followed by CR LF, so
// that text and line end lie as 122 contiguous bytes ready for the code-set conversion.
// Fields are appended in layout order; the parse helpers read them back by position.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CArchive;

// Reads a decimal number out of a fixed field: leading spaces, an optional sign, then the
// digits up to the first other character; nothing readable gives 0. The 64-bit result
// never overflows (more than 18 digits are taken as far too large).
LONGLONG ParseFbNumber(const char* pField, int nWidth, BOOL* pbTooLarge = nullptr);
// A numeric field as int or 64 bits; a value the type cannot hold gives 0 (int) or what was
// read (64 bits) and sets *pbBad, which is otherwise left as it was.
int ReadFbInt(const char* pField, int nWidth, BOOL* pbBad);
LONGLONG ReadFbLong(const char* pField, int nWidth, BOOL* pbBad);

class CFbRecord : public CObject {
    DECLARE_DYNAMIC(CFbRecord)
public:
    enum { kLength = 120 };

    CFbRecord();
    void Serialize(CArchive& ar) override {}

    // 120 spaces, CR LF, write position 0.
    void Clear();
    // Text left-aligned and padded with spaces; a longer text keeps its first bytes.
    void PutText(int nWidth, LPCSTR lpszText);
    // Right-aligned and padded with "0" on the left; a longer text keeps its first bytes.
    void PutDigits(int nWidth, LPCSTR lpszText);
    // 0 as the empty text (so all "0"), others as "%d", then placed as digits.
    void PutNumber(int nWidth, int nValue);
    void PutNumber(int nWidth, LONGLONG nValue);

    // Copies a record as read: up to 120 bytes, the rest spaces.
    void SetText(const char* pText, int nLength);
    // The field at 1-based position nPos, trailing white space removed.
    CString GetText(int nPos, int nWidth) const;
    // The field as a decimal number; an int field beyond the int range marks the record bad.
    int GetInt(int nPos, int nWidth);
    LONGLONG GetLong(int nPos, int nWidth);
    BOOL HasBadNumber() const { return m_bBadNumber; }

    char GetType() const { return m_szRecord[0]; }
    // The 122 bytes of text and line end.
    BYTE* GetBytes() { return reinterpret_cast<BYTE*>(m_szRecord); }
    const char* GetRecord() const { return m_szRecord; }

    char m_szRecord[kLength + 3]; // text, CR, LF, NUL
    int m_nPos;                   // characters placed so far

protected:
    BOOL m_bBadNumber;
};
