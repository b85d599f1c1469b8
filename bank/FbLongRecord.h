#pragma once
// One 200-character record of a deposit notice, read by position.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CArchive;

class CFbLongRecord : public CObject {
    DECLARE_DYNAMIC(CFbLongRecord)
public:
    enum { kLength = 200 };

    CFbLongRecord();
    void Serialize(CArchive& ar) override {}

    // Copies a record as read: up to 200 bytes, the rest spaces.
    void SetText(const char* pText, int nLength);
    // The field at 1-based position nPos, trailing white space removed.
    CString GetText(int nPos, int nWidth) const;
    // Decimal fields; an int field beyond the int range marks the record bad.
    int GetInt(int nPos, int nWidth);
    LONGLONG GetLong(int nPos, int nWidth);
    BOOL HasBadNumber() const { return m_bBadNumber; }

    char m_szRecord[kLength + 3]; // text, CR, LF, NUL
    int m_nPos;                   // read position

protected:
    BOOL m_bBadNumber;
};
