#include "documents/RtfText.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/Runtime.h"

void AppendRtfHexPair(std::string& strOut, BYTE bLead, BYTE bTrail) {
    static const char kHex[] = "0123456789abcdef";
    char esc[8] = {'\\', '\'', kHex[bLead >> 4],  kHex[bLead & 15],
                   '\\', '\'', kHex[bTrail >> 4], kHex[bTrail & 15]};
    strOut.append(esc, 8);
}

LPCSTR EscapeRtfText(LPCSTR lpszText) {
    static CString s_strResult;
    std::string strOut;
    const BYTE* p = reinterpret_cast<const BYTE*>(lpszText ? lpszText : "");
    for (; *p; ++p) {
        if (IsDBCSLeadByte(p[0]) && p[1]) {
            if (p[0] == 0x81 && p[1] == 0xBC)
                strOut += "\\ql ";
            else if (p[0] == 0x81 && p[1] == 0xBD)
                strOut += "\\qr ";
            else
                AppendRtfHexPair(strOut, p[0], p[1]);
            ++p;
            continue;
        }
        switch (*p) {
        case '\r':
            strOut += "\\par \r\n";
            break;
        case '\n':
            break;
        case '\t':
            strOut += "\\tab ";
            break;
        case '\\':
            strOut += "\\\\";
            break;
        case '{':
        case '}':
            strOut += '\\';
            strOut += static_cast<char>(*p);
            break;
        default:
            strOut += static_cast<char>(*p);
        }
    }
    s_strResult = CString(strOut);
    return s_strResult;
}

namespace {

bool IsLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

} // namespace

bool EndsWithRtfControlWord(std::string_view s) {
    size_t i = s.size();
    while (i > 0 && (isdigit(static_cast<unsigned char>(s[i - 1]))))
        --i;
    if (i > 0 && s[i - 1] == '-')
        --i;
    size_t nLetters = i;
    while (i > 0 && IsLetter(s[i - 1]))
        --i;
    if (i == nLetters || i == 0 || s[i - 1] != '\\')
        return false;
    return i < 2 || s[i - 2] != '\\';
}

void RemoveRtfLineBreaks(CString& strText) {
    std::string_view s = TextView(strText);
    std::string out;
    out.reserve(s.size());
    size_t p = 0;
    for (;;) {
        size_t q = s.find("\r\n", p);
        if (q == std::string::npos)
            break;
        if (s.substr(p, q - p).find('\\') != std::string_view::npos) {
            out.append(s.substr(p, q - p));
            p = q + 2;
            // The break ended a control word; without a blank in its place the next letters
            // or digits would join the word (LibreOffice writes "{\\loch" CR LF "Room }"),
            // or a value put in later would.
            if (EndsWithRtfControlWord(out))
                out += ' ';
            continue;
        }
        // A line of plain data (a picture's hex digits): its breaks stay up to the next
        // control word.
        size_t b = s.find('\\', p);
        if (b == std::string::npos)
            break;
        out.append(s.substr(p, b - p));
        p = b;
    }
    out.append(s.substr(p));
    strText = CString(out);
}

int FindRtfFontIndex(const CString& strRtf, LPCSTR lpszFontName) {
    CString strKey = EscapeRtfText(lpszFontName);
    size_t nFound = TextView(strRtf).find(TextView(strKey));
    if (nFound == std::string_view::npos)
        return -1;
    int nPos = static_cast<int>(nFound);
    if (nPos < 10)
        return -1;
    // The font's entry begins shortly before its name; the window widens by five from ten
    // characters as long as it stays inside the text, so the nearest "{\f" counts.
    int nWidest = 10 + (nPos - 10) / 5 * 5;
    std::string_view s = TextView(strRtf);
    size_t nEntry = s.rfind("{\\f", static_cast<size_t>(nPos) - 3);
    if (nEntry == std::string_view::npos || static_cast<int>(nEntry) < nPos - nWidest)
        return -1;
    return atoi(strRtf.GetString() + nEntry + 3);
}

int MmToTwips(double dMillimetres) {
    return static_cast<int>(dMillimetres / 25.4 * 1440);
}

void AppendRtfPageBreak(CString& strText) {
    strText += "\\pard \\par \\page \\par ";
}
