#include "documents/RtfText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/gdi/FontFaces.h"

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

namespace {

struct RtfWord {
    std::string_view name;
    bool bHasParam;
    long nParam;
};

// Calls f(word) for every control word of the text, escaped backslashes, braces and
// hex bytes, raw double-byte characters and the data of \bin skipped.
template <class F> void ForEachRtfControlWord(std::string_view s, F f) {
    size_t i = 0;
    while (i < s.size()) {
        const BYTE ch = static_cast<BYTE>(s[i]);
        if (ch != '\\') {
            i += IsDBCSLeadByte(ch) && i + 1 < s.size() ? 2 : 1;
            continue;
        }
        size_t j = i + 1;
        while (j < s.size() && IsLetter(s[j]))
            ++j;
        if (j == i + 1) {
            i += 2; // a control symbol
            continue;
        }
        RtfWord word{s.substr(i + 1, j - i - 1), false, 0};
        size_t k = j;
        if (k < s.size() && s[k] == '-')
            ++k;
        size_t nDigits = k;
        while (nDigits < s.size() && isdigit(static_cast<unsigned char>(s[nDigits])) &&
               nDigits - k < 9)
            ++nDigits;
        if (nDigits > k) {
            word.bHasParam = true;
            word.nParam = strtol(std::string(s.substr(j, nDigits - j)).c_str(), nullptr, 10);
            j = nDigits;
        }
        if (j < s.size() && s[j] == ' ')
            ++j;
        if (word.name == "bin" && word.bHasParam && word.nParam > 0)
            j += std::min(static_cast<size_t>(word.nParam), s.size() - j);
        f(word);
        i = j;
    }
}

bool NamesFont(std::string_view name) {
    static const char* const kFontWords[] = {"f",         "af",        "deff",      "adeff",
                                             "stshfdbch", "stshfloch", "stshfhich", "stshfbi"};
    for (const char* w : kFontWords)
        if (name == w)
            return true;
    return false;
}

// The words of the header that stand before the font table.
bool IsRtfHeaderWord(std::string_view name) {
    static const char* const kHeaderWords[] = {"rtf",       "ansi",     "mac",   "pc", "pca",
                                               "ansicpg",   "deff",     "adeff", "uc", "deflang",
                                               "deflangfe", "adeflang", "fbidis"};
    for (const char* w : kHeaderWords)
        if (name == w)
            return true;
    return false;
}

// Where a group that opens at nOpen closes, or npos.
size_t GroupEnd(std::string_view s, size_t nOpen) {
    int nDepth = 0;
    for (size_t i = nOpen; i < s.size(); ++i) {
        switch (s[i]) {
        case '\\':
            ++i;
            break;
        case '{':
            ++nDepth;
            break;
        case '}':
            if (--nDepth == 0)
                return i;
            break;
        }
    }
    return std::string_view::npos;
}

} // namespace

int FindFreeRtfFontNumber(const CString& strRtf, int nFrom) {
    std::vector<bool> taken;
    ForEachRtfControlWord(TextView(strRtf), [&](const RtfWord& w) {
        // Numbers far above the free one cannot be chosen; they need no room here.
        if (w.bHasParam && NamesFont(w.name) && w.nParam >= 0 && w.nParam < 0x7FFF) {
            if (taken.size() <= static_cast<size_t>(w.nParam))
                taken.resize(static_cast<size_t>(w.nParam) + 1);
            taken[static_cast<size_t>(w.nParam)] = true;
        }
    });
    int n = nFrom < 0 ? 0 : nFrom;
    while (static_cast<size_t>(n) < taken.size() && taken[static_cast<size_t>(n)])
        ++n;
    return n;
}

bool RtfSelectsFont(const CString& strRtf, int nFont) {
    bool bFound = false;
    ForEachRtfControlWord(TextView(strRtf), [&](const RtfWord& w) {
        if (w.name == "f" && w.bHasParam && w.nParam == nFont)
            bFound = true;
    });
    return bFound;
}

void AddRtfFont(CString& strRtf, int nFont, LPCSTR lpszFaceName) {
    // The Japanese character set makes every reader take the cells' escaped bytes as CP932
    // and choose a Japanese face; the alternative names the face this desktop has.
    std::string entry = "{\\f" + std::to_string(nFont) + "\\fnil\\fcharset128 " +
                        std::string(EscapeRtfText(lpszFaceName)) + "{\\*\\falt " +
                        MapFontFace(lpszFaceName) + "};}";
    std::string_view s = TextView(strRtf);
    std::string out(s);
    size_t nTable = s.find("{\\fonttbl");
    size_t nEnd = nTable == std::string_view::npos ? nTable : GroupEnd(s, nTable);
    if (nEnd != std::string_view::npos) {
        out.insert(nEnd, entry);
    } else {
        // No table: one after the header's control words, where readers look for it.
        if (s.compare(0, 5, "{\\rtf") != 0)
            return;
        size_t nAt = 1;
        while (nAt < s.size() && (s[nAt] == '\\' || s[nAt] == '\r' || s[nAt] == '\n')) {
            if (s[nAt] != '\\') {
                ++nAt;
                continue;
            }
            size_t j = nAt + 1;
            while (j < s.size() && IsLetter(s[j]))
                ++j;
            if (!IsRtfHeaderWord(s.substr(nAt + 1, j - nAt - 1)))
                break; // the body begins
            if (j < s.size() && s[j] == '-')
                ++j;
            while (j < s.size() && isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            if (j < s.size() && s[j] == ' ')
                ++j;
            nAt = j;
        }
        out.insert(nAt, "{\\fonttbl" + entry + "}");
    }
    strRtf = CString(out);
}

int MmToTwips(double dMillimetres) {
    return static_cast<int>(dMillimetres / 25.4 * 1440);
}

void AppendRtfPageBreak(CString& strText) {
    strText += "\\pard \\par \\page \\par ";
}
