#pragma once
// Base of the body encoders of mail parts.
#include "platform/core/String.h"

class CMIMECode {
public:
    virtual ~CMIMECode() {}
    // Writes the decoded bytes into a buffer of at least strlen(text) + 1 bytes (cleared
    // first); returns how many were written, 0 for any text that is not clean Base64.
    virtual int Decode(LPCSTR lpszText, LPSTR lpszOutput) = 0;
    virtual CString Encode(LPCSTR lpszData, int nLength) = 0;
};
