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
