#include "toolkit/Encoding.h"

#include <cstring>
#include <map>
#include <vector>

#include "model/Agency.h"
#include "model/Env.h"
#include "model/WidthFold.h"
#include "platform/core/Codepage.h"

namespace {

#include "toolkit/EbcdicTables.inc"

// JIS X 0208 row and column (0x21-0x7E each) of a CP932 double-byte character.
unsigned JisOf(BYTE s1, BYTE s2) {
    unsigned b = s1 < 0xA0 ? s1 - 0x81 : s1 - 0xC1;
    unsigned row, col;
    if (s2 < 0x9F) {
        row = 2 * b + 0x21;
        col = s2 > 0x7E ? s2 - 0x20 : s2 - 0x1F;
    } else {
        row = 2 * b + 0x22;
        col = s2 - 0x7E;
    }
    return (row << 8) | col;
}

// Rows 1-8 and 16-84 are JIS X 0208; rows 9-15 hold the vendor's own symbols (NEC row 13)
// and the rows from 85 on its own kanji and the user-defined area.
bool IsJisX0208(unsigned jis) {
    unsigned row = jis >> 8, col = jis & 0xFF;
    if (col < 0x21 || col > 0x7E)
        return false;
    return (row >= 0x21 && row <= 0x28) || (row >= 0x30 && row <= 0x74);
}

// A code of the 94 x 94 set, rows and columns 0x21 to 0x7E.
bool IsInJisSet(unsigned jis) {
    unsigned row = jis >> 8, col = jis & 0xFF;
    return row >= 0x21 && row <= 0x7E && col >= 0x21 && col <= 0x7E;
}

// For the vendor characters that repeat a JIS X 0208 character (≒ ∵ ￢ and the like in
// NEC row 13 and the IBM extensions), the JIS code of that character: found through
// Unicode, by which the two forms are one.
unsigned JisEquivalent(BYTE s1, BYTE s2) {
    static const std::map<char16_t, unsigned> byUnicode = [] {
        std::map<char16_t, unsigned> m;
        // One conversion of every cell of the JIS X 0208 rows; each cell, defined or not,
        // gives exactly one UTF-16 unit (U+FFFD for the empty ones).
        std::string cells;
        std::vector<unsigned> codes;
        for (unsigned s1 = 0x81; s1 <= 0xEF; ++s1) {
            if (s1 > 0x9F && s1 < 0xE0)
                continue;
            for (unsigned s2 = 0x40; s2 <= 0xFC; ++s2) {
                if (s2 == 0x7F)
                    continue;
                unsigned jis = JisOf(static_cast<BYTE>(s1), static_cast<BYTE>(s2));
                if (!IsJisX0208(jis))
                    continue;
                cells += static_cast<char>(s1);
                cells += static_cast<char>(s2);
                codes.push_back(jis);
            }
        }
        std::u16string u = Cp932ToUtf16(cells.data(), cells.size());
        for (size_t i = 0; i < codes.size() && i < u.size(); ++i) {
            if (u[i] != 0xFFFD)
                m.emplace(u[i], codes[i]);
        }
        return m;
    }();
    char bytes[2] = {static_cast<char>(s1), static_cast<char>(s2)};
    std::u16string u = Cp932ToUtf16(bytes, 2);
    if (u.size() == 1) {
        auto it = byUnicode.find(u[0]);
        if (it != byUnicode.end())
            return it->second;
    }
    return 0x222E; // 〓
}

} // namespace

CString WidenHalfWidthKana(LPCSTR lpszText) {
    CString out, run;
    for (const BYTE* p = reinterpret_cast<const BYTE*>(lpszText); *p; ++p) {
        if (IsDBCSLeadByte(*p) && p[1]) {
            if (!run.IsEmpty()) {
                ToFullWidth(run, 1);
                out += run;
                run.Empty();
            }
            out += static_cast<char>(p[0]);
            out += static_cast<char>(p[1]);
            ++p;
        } else if (*p >= 0xA1 && *p <= 0xDF) {
            run += static_cast<char>(*p);
        } else {
            if (!run.IsEmpty()) {
                ToFullWidth(run, 1);
                out += run;
                run.Empty();
            }
            out += static_cast<char>(*p);
        }
    }
    if (!run.IsEmpty()) {
        ToFullWidth(run, 1);
        out += run;
    }
    return out;
}

std::string SjisToJis(LPCSTR lpszText) {
    std::string out;
    if (!lpszText)
        return out;
    CString text = WidenHalfWidthKana(lpszText);
    bool twoByte = false;
    const BYTE* p = reinterpret_cast<const BYTE*>(text.GetString());
    for (; *p; ++p) {
        if (IsDBCSLeadByte(*p) && p[1]) {
            if (!twoByte) {
                out += "\x1B\x24\x40";
                twoByte = true;
            }
            unsigned jis = JisOf(p[0], p[1]);
            if (!IsJisX0208(jis)) {
                // A vendor copy of a standard character goes out as that character; the
                // vendor's own symbols (① ㈱ ㎡ of row 13, the NEC-selected kanji) keep the
                // code the Shift_JIS arithmetic gives, which Japanese mail readers show.
                // Only codes outside the 94 x 94 set have no form and become 〓.
                const unsigned same = JisEquivalent(p[0], p[1]);
                if (same != 0x222E || !IsInJisSet(jis))
                    jis = same;
            }
            out += static_cast<char>(jis >> 8);
            out += static_cast<char>(jis & 0xFF);
            ++p;
        } else {
            if (twoByte) {
                out += "\x1B\x28\x4A";
                twoByte = false;
            }
            // A lead byte without its trail byte is no character: leave it out.
            if (!IsDBCSLeadByte(*p))
                out += static_cast<char>(*p);
        }
    }
    if (twoByte)
        out += "\x1B\x28\x4A";
    return out;
}

int SjisToJisLength(LPCSTR lpszText) {
    return static_cast<int>(SjisToJis(lpszText).size());
}

int SjisToJis(LPCSTR lpszText, LPSTR lpszOut) {
    std::string jis = SjisToJis(lpszText);
    memcpy(lpszOut, jis.c_str(), jis.size() + 1);
    return static_cast<int>(jis.size());
}

char* AnsiToUtf8(LPCSTR lpszText) {
    std::string utf8 = Cp932ToUtf8(lpszText ? lpszText : "", lpszText ? strlen(lpszText) : 0);
    char* out = new char[utf8.size() + 1];
    memcpy(out, utf8.c_str(), utf8.size() + 1);
    return out;
}

char* Utf8ToAnsi(LPCSTR lpszText) {
    CString ansi = Utf8ToCString(lpszText ? lpszText : "");
    char* out = new char[static_cast<size_t>(ansi.GetLength()) + 1];
    memcpy(out, ansi.GetString(), static_cast<size_t>(ansi.GetLength()) + 1);
    return out;
}

BYTE EbcdicOf(BYTE c, int nCodeSet) {
    if (nCodeSet < 1 || nCodeSet > 4)
        return c;
    return kEbcdic[nCodeSet - 1][c];
}

void ConvertToEbcdic(BYTE* pRecord, int nCodeSet) {
    if (nCodeSet < 1 || nCodeSet > 4)
        return;
    for (int i = 0; i < 122; ++i)
        pRecord[i] = kEbcdic[nCodeSet - 1][pRecord[i]];
}

void ConvertToEbcdic(BYTE* pRecord) {
    ConvertToEbcdic(pRecord, GetAppEnv().m_nFbCodeSet);
}
