#pragma once
// Base64 of RFC 4648 with "=" padding and without line breaks.
#include "net/MIMECode.h"

extern const char g_strBase64Alphabet[];

class CBase64 : public CMIMECode {
public:
    int Decode(LPCSTR lpszText, LPSTR lpszOutput) override;
    CString Encode(LPCSTR lpszData, int nLength) override;
    CString Encode(const BYTE* pData, int nLength)
    {
        return Encode(reinterpret_cast<LPCSTR>(pData), nLength);
    }
    // The next n bits of the input; *pnCount says how many of them were really there.
    UINT ReadBits(int nWanted, int* pnCount);

private:
    const BYTE* m_pData = nullptr;
    int m_nDataLength = 0;
    int m_nBitCount = 0;
    DWORD m_dwBits = 0;
};
