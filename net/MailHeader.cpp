#include "net/MailHeader.h"

#include <string>

#include "net/Base64.h"
#include "platform/core/Codepage.h"
#include "toolkit/Encoding.h"

LPCSTR EncodeMailHeaderJis(LPCSTR lpszText) {
    // A header line is folded between encoded words, and a word with the field's name
    // before it ("Subject: ") must still fit a line of 76: a long text becomes several words
    // of at most 36 bytes of JIS each (66 characters encoded), every one with its own escape
    // sequences, split only between characters. Readers join adjacent words without the
    // blank between them.
    const size_t kMaxJisPerWord = 36;
    static CString result;
    CString text = WidenHalfWidthKana(lpszText ? lpszText : "");
    CBase64 base64;
    result.Empty();
    auto addWord = [&](const std::string& jis) {
        if (!result.IsEmpty())
            result += " ";
        result += "=?iso-2022-jp?B?";
        result += base64.Encode(jis.data(), static_cast<int>(jis.size()));
        result += "?=";
    };
    const int nLength = text.GetLength();
    LPCSTR p = text.GetString();
    if (nLength == 0)
        addWord(std::string());
    for (int nStart = 0; nStart < nLength;) {
        int nEnd = nStart;
        std::string jis;
        while (nEnd < nLength) {
            int nNext = nEnd + (IsDBCSLeadByte(static_cast<BYTE>(p[nEnd])) && p[nEnd + 1] ? 2 : 1);
            std::string candidate = SjisToJis(text.Mid(nStart, nNext - nStart));
            if (candidate.size() > kMaxJisPerWord && nEnd > nStart)
                break;
            jis = candidate;
            nEnd = nNext;
        }
        addWord(jis);
        nStart = nEnd;
    }
    return result;
}

BOOL IsIso2022JpText(LPCSTR lpszText) {
    // CP932 double-byte rows that are JIS X 0208: 1-8 (leads 0x81-0x84) and 16-84 (leads
    // 0x88-0x9F, 0xE0-0xEA). Row 13 (0x87: ①, ㈱), the NEC and IBM extensions (0xED, 0xEE,
    // 0xFA-0xFC: 髙, 﨑) and the user's own characters (0xF0-0xF9) are not. Half-width
    // katakana are widened on the way, as ISO-2022-JP mail always had them.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(lpszText ? lpszText : "");
         *p; ++p) {
        const unsigned char c = *p;
        if (!IsDBCSLeadByte(c))
            continue;
        if (!((c >= 0x81 && c <= 0x84) || (c >= 0x88 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEA)))
            return FALSE;
        if (!p[1])
            break;
        ++p;
    }
    return TRUE;
}

LPCSTR EncodeMailHeaderUtf8(LPCSTR lpszText) {
    // Words of at most 45 bytes of UTF-8 (60 characters encoded), split between characters,
    // for the same folding as the ISO-2022-JP words.
    const size_t kMaxBytesPerWord = 45;
    static CString result;
    const std::string utf8 = CStringToUtf8(CString(lpszText ? lpszText : ""));
    CBase64 base64;
    result.Empty();
    size_t nStart = 0;
    do {
        size_t nEnd = nStart;
        while (nEnd < utf8.size()) {
            size_t nNext = nEnd + 1;
            while (nNext < utf8.size() && (static_cast<unsigned char>(utf8[nNext]) & 0xC0) == 0x80)
                ++nNext;
            if (nNext - nStart > kMaxBytesPerWord && nEnd > nStart)
                break;
            nEnd = nNext;
        }
        if (!result.IsEmpty())
            result += " ";
        result += "=?UTF-8?B?";
        result += base64.Encode(utf8.data() + nStart, static_cast<int>(nEnd - nStart));
        result += "?=";
        nStart = nEnd;
    } while (nStart < utf8.size());
    return result;
}

LPCSTR EncodeMailHeader(LPCSTR lpszText) {
    return IsIso2022JpText(lpszText) ? EncodeMailHeaderJis(lpszText) : EncodeMailHeaderUtf8(lpszText);
}
