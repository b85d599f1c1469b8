/*
 * Converts between bytes and Base64 text. Encode loads the input into the member fields and draws
 * it through ReadBits six bits at a time, so one object handles one Encode at a time; Decode keeps
 * its state in locals.
 */
#include "net/Base64.h"

#include <cstring>

const char g_strBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

UINT CBase64::ReadBits(int nWanted, int* pnCount) {
    while (m_nBitCount < nWanted && m_nDataLength > 0) {
        m_dwBits = (m_dwBits << 8) | *m_pData++;
        --m_nDataLength;
        m_nBitCount += 8;
    }
    const DWORD mask = (1u << nWanted) - 1;
    if (m_nBitCount < nWanted) {
        *pnCount = m_nBitCount;
        // The last bits are moved up and filled with zeros: the single byte 0x41 yields 16 and 16,
        // "QQ", which Encode pads to "QQ==".
        UINT value = (m_dwBits << (nWanted - m_nBitCount)) & mask;
        m_nBitCount = 0;
        return value;
    }
    *pnCount = nWanted;
    m_nBitCount -= nWanted;
    return (m_dwBits >> m_nBitCount) & mask;
}

CString CBase64::Encode(LPCSTR lpszData, int nLength) {
    CString result;
    if (!lpszData || nLength <= 0)
        return result;
    m_pData = reinterpret_cast<const BYTE*>(lpszData);
    m_nDataLength = nLength;
    m_nBitCount = 0;
    m_dwBits = 0;
    std::string out;
    out.reserve(static_cast<size_t>(nLength) / 3 * 4 + 4);
    for (;;) {
        int count = 0;
        UINT v = ReadBits(6, &count);
        if (count < 1)
            break;
        out += g_strBase64Alphabet[v];
    }
    while (out.size() % 4)
        out += '=';
    return CString(out);
}

int CBase64::Decode(LPCSTR lpszText, LPSTR lpszOutput) {
    if (!lpszText || !lpszOutput)
        return 0;
    size_t len = strlen(lpszText);
    // The output buffer must hold strlen + 1 bytes, more than the decoded data needs.
    memset(lpszOutput, 0, len + 1);
    int table[256];
    for (int& t : table)
        t = -2;
    for (int j = 0; j < 64; ++j) {
        BYTE c = static_cast<BYTE>(g_strBase64Alphabet[j]);
        table[c] = j;
        table[c | 0x80] = j;
    }
    table[static_cast<BYTE>('=')] = -1;
    table[static_cast<BYTE>('=') | 0x80] = -1;
    DWORD bits = 0;
    int held = 0;
    int written = 0;
    for (size_t i = 0; i < len; ++i) {
        int v = table[static_cast<BYTE>(lpszText[i]) & 0x7F];
        // A line break also ends here with 0, so folded text must be joined first.
        if (v == -2)
            return 0;
        if (v == -1)
            continue;
        bits = (bits << 6) | static_cast<DWORD>(v);
        held += 6;
        // Leftover bits are dropped: "QQ==" supplies 12, of which 8 become a byte.
        if (held >= 8) {
            held -= 8;
            lpszOutput[written++] = static_cast<char>((bits >> held) & 0xFF);
        }
    }
    return written;
}
