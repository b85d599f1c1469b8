/*
 * Finds character boundaries in double-byte text and compares strings without regard to the case
 * of single-byte letters. The prefix test builds on both.
 */
#include "platform/ui/ControlText.h"

#include <cctype>

namespace ControlText {

int Boundary(const CString& s, int nPos)
{
    if (nPos <= 0)
        return 0;
    if (nPos >= s.GetLength())
        return s.GetLength();
    // The scan starts at the beginning because a trail byte can look like a lead byte or a letter.
    // With a double-byte character at 0 and nPos 1, the step of 2 passes nPos and the result is 0.
    int i = 0;
    while (i < nPos) {
        int step = IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.GetLength() ? 2 : 1;
        if (i + step > nPos)
            break;
        i += step;
    }
    return i;
}

int FitBytes(const CString& s, int nBytes) { return Boundary(s, nBytes); }

int CompareNoCase(const CString& a, const CString& b)
{
    int n = std::min(a.GetLength(), b.GetLength());
    for (int i = 0; i < n; ++i) {
        BYTE x = static_cast<BYTE>(a[i]);
        BYTE y = static_cast<BYTE>(b[i]);
        // Trail bytes can fall in the letter range, so the pair is compared raw; tolower would
        // make different characters equal.
        if (IsDBCSLeadByte(x) && IsDBCSLeadByte(y) && i + 1 < n) {
            if (x != y)
                return x < y ? -1 : 1;
            ++i;
            BYTE x2 = static_cast<BYTE>(a[i]);
            BYTE y2 = static_cast<BYTE>(b[i]);
            if (x2 != y2)
                return x2 < y2 ? -1 : 1;
            continue;
        }
        int cx = std::tolower(x);
        int cy = std::tolower(y);
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    return a.GetLength() == b.GetLength() ? 0 : (a.GetLength() < b.GetLength() ? -1 : 1);
}

BOOL StartsWithNoCase(const CString& s, const CString& prefix)
{
    if (prefix.GetLength() > s.GetLength())
        return FALSE;
    // A prefix must not end inside a double-byte character of s.
    if (Boundary(s, prefix.GetLength()) != prefix.GetLength())
        return FALSE;
    return CompareNoCase(s.Left(prefix.GetLength()), prefix) == 0;
}

} // namespace ControlText
