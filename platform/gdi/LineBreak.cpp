#include "platform/gdi/LineBreak.h"

#include <set>

namespace {

// CP932 codes of the characters each rule names; the source spells them in UTF-8 and the
// compiler turns them into CP932 like every literal of the program.
std::set<unsigned> CodesOf(const char* pszText) {
    std::set<unsigned> codes;
    const BYTE* p = reinterpret_cast<const BYTE*>(pszText);
    while (*p) {
        if (IsDBCSLeadByte(*p) && p[1]) {
            codes.insert(static_cast<unsigned>(p[0]) << 8 | p[1]);
            p += 2;
        } else {
            codes.insert(*p++);
        }
    }
    return codes;
}

const std::set<unsigned>& NoStartCodes() {
    static const std::set<unsigned> codes =
        CodesOf("、。，．・：；？！゛゜ヽヾゝゞ々ー）］｝」』】〕〉》’”〟"
                "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
                "｡｣､･ｰｧｨｩｪｫｬｭｮｯﾞﾟ"
                ")]},.!?:;%");
    return codes;
}

const std::set<unsigned>& NoEndCodes() {
    static const std::set<unsigned> codes = CodesOf("（［｛「『【〔〈《‘“〝｢([{");
    return codes;
}

unsigned CodeAt(const CString& s, int nPos) {
    const BYTE c = static_cast<BYTE>(s[nPos]);
    if (IsDBCSLeadByte(c) && nPos + 1 < s.GetLength())
        return static_cast<unsigned>(c) << 8 | static_cast<BYTE>(s[nPos + 1]);
    return c;
}

int CharLength(const CString& s, int nPos) {
    return IsDBCSLeadByte(static_cast<BYTE>(s[nPos])) && nPos + 1 < s.GetLength() ? 2 : 1;
}

// Double-byte characters and half-width kana take breaks on either side.
bool IsIdeographicLike(const CString& s, int nPos) {
    const BYTE c = static_cast<BYTE>(s[nPos]);
    return CharLength(s, nPos) == 2 || (c >= 0xA1 && c <= 0xDF);
}

// A break is allowed before the character at nNext, which follows the one at nPrev.
bool CanBreakBetween(const CString& s, int nPrev, int nNext) {
    if (s[nNext] == ' ')
        return false; // blanks stay on the line they follow
    if (s[nPrev] != ' ' && !IsIdeographicLike(s, nPrev) && !IsIdeographicLike(s, nNext))
        return false; // inside a Latin word
    return !IsLineStartForbidden(s, nNext) && !IsLineEndForbidden(s, nPrev);
}

// No allowed break within the width: let at most two closing marks or small kana hang
// past it when that reaches a place where a line may end, else cut where the width ends.
int HangEnd(const CString& s, int nPrev, int nEnd) {
    int prev = nPrev, end = nEnd;
    for (int k = 0; k < 2 && IsLineStartForbidden(s, end); ++k) {
        prev = end;
        end += CharLength(s, end);
        if (end >= s.GetLength() || s[end] == ' ' || CanBreakBetween(s, prev, end))
            return end;
    }
    return nEnd;
}

} // namespace

BOOL IsLineStartForbidden(const CString& strText, int nPos) {
    return nPos >= 0 && nPos < strText.GetLength() && NoStartCodes().count(CodeAt(strText, nPos));
}

BOOL IsLineEndForbidden(const CString& strText, int nPos) {
    return nPos >= 0 && nPos < strText.GetLength() && NoEndCodes().count(CodeAt(strText, nPos));
}

std::vector<CString> WrapParagraph(const CString& strText, int nWidth,
                                   const std::function<int(const CString&)>& measure) {
    std::vector<CString> lines;
    const int n = strText.GetLength();
    int start = 0;
    while (start < n) {
        // The longest run of whole characters from start that fits, at least one.
        int end = start, prev = -1, lastBreak = -1;
        while (end < n) {
            const int len = CharLength(strText, end);
            if (end > start && measure(strText.Mid(start, end + len - start)) > nWidth)
                break;
            if (prev >= 0 && CanBreakBetween(strText, prev, end))
                lastBreak = end;
            prev = end;
            end += len;
        }
        if (end < n) {
            // Break at the last allowed place, unless the text goes on with blanks.
            if (strText[end] == ' ')
                ;
            else if (prev >= 0 && CanBreakBetween(strText, prev, end))
                ;
            else if (lastBreak > start)
                end = lastBreak;
            else
                end = HangEnd(strText, prev, end);
        }
        CString line = strText.Mid(start, end - start);
        line.TrimRight(' ');
        lines.push_back(line);
        start = end;
        while (start < n && strText[start] == ' ')
            ++start;
    }
    return lines;
}
