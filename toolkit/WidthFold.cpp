/*
 * Rewrites CP932 text in one pass, byte by byte, building the result in a second string that
 * replaces the input at the end. Each double-byte character is joined into one code by the same
 * rule as Code, so it can be compared with ranges. The digit flag carries the context: it decides
 * whether the next punctuation mark is folded or kept.
 */
#include "toolkit/WidthFold.h"

#include <cstring>

namespace {

// The CP932 code of a double-byte literal such as "０".
unsigned Code(LPCSTR dbcs)
{
    // The casts to BYTE stop a high byte from being sign-extended before the shift. The literal
    // must be compiled as CP932.
    return (static_cast<unsigned>(static_cast<BYTE>(dbcs[0])) << 8) | static_cast<BYTE>(dbcs[1]);
}

} // namespace

void ToHalfWidthAlnum(CString& strText)
{
    static const unsigned kZero = Code("０"), kNine = Code("９");
    static const unsigned kUpperA = Code("Ａ"), kUpperZ = Code("Ｚ");
    static const unsigned kLowerA = Code("ａ"), kLowerZ = Code("ｚ");
    static const unsigned kIdeoComma = Code("、"), kComma = Code("，");
    static const unsigned kIdeoStop = Code("。"), kStop = Code("．");
    static const unsigned kLong = Code("ー"), kMinus = Code("－");
    static const unsigned kOpen = Code("（"), kClose = Code("）");
    static const unsigned kSpace = Code("　");

    CString out;
    bool digit = false;
    const int n = strText.GetLength();
    for (int i = 0; i < n;) {
        BYTE c = static_cast<BYTE>(strText[i]);
        // A lead byte at the very end has no partner and is copied alone. Single-byte characters
        // clear the flag, so a full-width comma after an ASCII digit stays full-width.
        if (!IsDBCSLeadByte(c) || i + 1 >= n) {
            out += static_cast<char>(c);
            digit = false;
            ++i;
            continue;
        }
        unsigned code = (static_cast<unsigned>(c) << 8) | static_cast<BYTE>(strText[i + 1]);
        i += 2;
        if (code >= kZero && code <= kNine) {
            out += static_cast<char>('0' + (code - kZero));
            digit = true;
        } else if (code >= kUpperA && code <= kUpperZ) {
            out += static_cast<char>('A' + (code - kUpperA));
            digit = true;
        } else if (code >= kLowerA && code <= kLowerZ) {
            out += static_cast<char>('a' + (code - kLowerA));
            digit = true;
        } else if (digit && (code == kIdeoComma || code == kComma)) {
            // Clearing the flag folds only the first of two commas: "１，，" becomes "1,，".
            out += ',';
            digit = false;
        } else if (digit && (code == kIdeoStop || code == kStop)) {
            // The flag stays set here, so "１．－２" becomes "1.-2".
            out += '.';
        } else if (digit && (code == kLong || code == kMinus)) {
            out += '-';
            digit = false;
        } else if (digit && code == kOpen) {
            out += '(';
            digit = false;
        } else if (digit && code == kClose) {
            out += ')';
            digit = false;
        } else if (code == kSpace) {
            out += ' ';
            digit = false;
        } else {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
            digit = false;
        }
    }
    strText = out;
}
