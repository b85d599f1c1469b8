/*
 * Compares CP932 address text with dictionary names character by character and reads the numbers
 * in them. CharBytes sets the step for the matching and number walks, so that a second byte is not
 * taken for a character of its own. The name match builds on the character tests and on
 * KanjiNumber, and the house-number test tells a numeral that counts from one that belongs to a
 * name. ToFullWidthAddress brings typed text into the full-width form these comparisons expect.
 */
#include "search/AddressMatch.h"

#include <cstring>

namespace {

const char* const kDigitPairs[][2] = {
    {"０", "〇"}, {"１", "一"}, {"２", "二"}, {"３", "三"}, {"４", "四"},
    {"５", "五"}, {"６", "六"}, {"７", "七"}, {"８", "八"}, {"９", "九"},
};
// The position in the table is the digit's value, so 〇 has to stay first.
const char* const kKanjiDigits[] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
const char* const kKaGroup[] = {"ヶ", "ケ", "ヵ", "カ", "が"};
const char* const kNoGroup[] = {"の", "ノ"};

// Large enough for any house number; keeps a long run of digits from overflowing.
const int kNumberCap = 99999999;

BOOL SameChar(LPCSTR a, int na, LPCSTR b, int nb) { return na == nb && memcmp(a, b, na) == 0; }

BOOL IsChar(LPCSTR p, LPCSTR ch) { return StartsWith(p, ch) && CharBytes(p) == (int)strlen(ch); }

// 0-9 for a full-width digit at p, else -1.
int FullWidthDigit(LPCSTR p)
{
    static const char* const kDigits[] = {"０", "１", "２", "３", "４",
                                          "５", "６", "７", "８", "９"};
    for (int i = 0; i < 10; ++i) {
        if (IsChar(p, kDigits[i]))
            return i;
    }
    return -1;
}

int KanjiDigit(LPCSTR p)
{
    for (int i = 0; i < 10; ++i) {
        if (IsChar(p, kKanjiDigits[i]))
            return i;
    }
    return -1;
}

// 10, 100 or 1000 for 十, 百, 千, else 0.
int KanjiMultiplier(LPCSTR p)
{
    if (IsChar(p, "十"))
        return 10;
    if (IsChar(p, "百"))
        return 100;
    if (IsChar(p, "千"))
        return 1000;
    return 0;
}

// Both characters have to come from the same group: ヶ agrees with が, but not with の.
BOOL InGroup(LPCSTR a, LPCSTR b, const char* const* group, int n)
{
    BOOL inA = FALSE, inB = FALSE;
    for (int i = 0; i < n; ++i) {
        inA = inA || IsChar(a, group[i]);
        inB = inB || IsChar(b, group[i]);
    }
    return inA && inB;
}

BOOL SameDigitPair(LPCSTR a, LPCSTR b)
{
    for (const auto& pair : kDigitPairs) {
        if ((IsChar(a, pair[0]) || IsChar(a, pair[1])) &&
            (IsChar(b, pair[0]) || IsChar(b, pair[1])))
            return TRUE;
    }
    return FALSE;
}

// Tests before multiplying, so the value stops at the cap instead of overflowing: 9999999 followed
// by 9 still gives 99999999, while 10000000 followed by 0 is set to the cap.
int Grow(int value, int digit)
{
    return value > (kNumberCap - digit) / 10 ? kNumberCap : value * 10 + digit;
}

} // namespace

int CharBytes(LPCSTR p)
{
    if (!p || !*p)
        return 0;
    // A lead byte right before the terminator counts as one byte, so a step never passes the end
    // of the text.
    return (IsDBCSLeadByte(static_cast<BYTE>(p[0])) && p[1]) ? 2 : 1;
}

BOOL StartsWith(LPCSTR lpszText, LPCSTR lpszStart)
{
    return strncmp(lpszText, lpszStart, strlen(lpszStart)) == 0;
}

int MatchNamePrefixLength(LPCSTR lpszText, LPCSTR lpszName)
{
    // An empty name counts as no match, since 0 is the only failure value.
    if (!*lpszName)
        return 0;
    LPCSTR text = lpszText;
    if (StartsWith(text, "大字"))
        text += strlen("大字");
    LPCSTR name = lpszName;
    while (*name) {
        if (!*text)
            return 0;
        int nt = CharBytes(text), nn = CharBytes(name);
        // Numbers written with different signs agree by value at their first character: 十一 and １１
        // are both 11; the next step then pairs 一 with １.
        BOOL agree = SameChar(text, nt, name, nn) || InGroup(text, name, kKaGroup, 5) ||
                     InGroup(text, name, kNoGroup, 2) || SameDigitPair(text, name) ||
                     (IsNumeral(text) && IsNumeral(name) && KanjiNumber(text) == KanjiNumber(name));
        if (!agree)
            return 0;
        text += nt;
        name += nn;
    }
    // Bytes of the text, not of the name: 大字本町 against 本町 gives 8, where MatchNamePrefix gives 4.
    return static_cast<int>(text - lpszText);
}

int MatchNamePrefix(LPCSTR lpszText, LPCSTR lpszName)
{
    return MatchNamePrefixLength(lpszText, lpszName) ? static_cast<int>(strlen(lpszName)) : 0;
}

BOOL IsNumeral(LPCSTR p)
{
    return FullWidthDigit(p) >= 0 || KanjiDigit(p) >= 0 || KanjiMultiplier(p) > 0;
}

int KanjiNumber(LPCSTR lpszText)
{
    LPCSTR p = lpszText;
    if (FullWidthDigit(p) >= 0) {
        int value = 0;
        for (int d; (d = FullWidthDigit(p)) >= 0; p += CharBytes(p))
            value = Grow(value, d);
        return value;
    }
    CString text(lpszText);
    // With 十, 百 or 千 each digit waits in pending for its multiplier: 二百五 gives 2 * 100 and then 5
    // left over, so 205. pending starts at 1 so that a bare 十 counts as 10.
    if (text.Find("十") >= 0 || text.Find("百") >= 0 || text.Find("千") >= 0) {
        int total = 0, pending = 1;
        BOOL digitSeen = FALSE;
        for (; *p; p += CharBytes(p)) {
            int d = KanjiDigit(p), m = KanjiMultiplier(p);
            if (d > 0) {
                pending = d;
                digitSeen = TRUE;
            } else if (m > 0) {
                total = total > kNumberCap - pending * m ? kNumberCap : total + pending * m;
                pending = 1;
                digitSeen = FALSE;
            } else {
                break;
            }
        }
        // digitSeen separates a trailing digit from the default 1 in pending; without it 十 would
        // give 11.
        if (digitSeen)
            total = total > kNumberCap - pending ? kNumberCap : total + pending;
        return total;
    }
    int value = 0;
    for (int d; (d = KanjiDigit(p)) >= 0; p += CharBytes(p))
        value = Grow(value, d);
    return value;
}

BOOL IsNumberStart(LPCSTR lpszText)
{
    if (FullWidthDigit(lpszText) >= 0)
        return TRUE;
    if (!IsNumeral(lpszText))
        return FALSE;
    // A kanji numeral may belong to a name, so what follows the run decides: 三丁目 is a number, 三田
    // is not.
    LPCSTR p = lpszText;
    while (*p && IsNumeral(p))
        p += CharBytes(p);
    if (!*p)
        return TRUE;
    // Has to come before the followers, since 番 alone would accept 一番町.
    if (StartsWith(p, "番町"))
        return FALSE;
    static const char* const kFollowers[] = {"番", "丁", "地割", "号", "線", "条", " ", "　"};
    for (const char* f : kFollowers) {
        if (StartsWith(p, f))
            return TRUE;
    }
    return FALSE;
}

CString FormatPostCode(const CString& strCode)
{
    if (strCode.Find('-') >= 0)
        return strCode;
    return strCode.Left(3) + "-" + strCode.Mid(3);
}

CString ToFullWidthAddress(CString& strText)
{
    // Full-width forms of 0x20-0x7E; letters fold to capitals.
    static const char* const kAscii[] = {
        "　", "！", "”",  "＃", "＄", "％", "＆", "’",  "（", "）", "＊", "＋", "，", "－",
        "．", "／", "０", "１", "２", "３", "４", "５", "６", "７", "８", "９", "：", "；",
        "＜", "＝", "＞", "？", "＠", "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ", "Ｉ",
        "Ｊ", "Ｋ", "Ｌ", "Ｍ", "Ｎ", "Ｏ", "Ｐ", "Ｑ", "Ｒ", "Ｓ", "Ｔ", "Ｕ", "Ｖ", "Ｗ",
        "Ｘ", "Ｙ", "Ｚ", "［", "￥", "］", "＾", "＿", "‘",  "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ",
        "Ｆ", "Ｇ", "Ｈ", "Ｉ", "Ｊ", "Ｋ", "Ｌ", "Ｍ", "Ｎ", "Ｏ", "Ｐ", "Ｑ", "Ｒ", "Ｓ",
        "Ｔ", "Ｕ", "Ｖ", "Ｗ", "Ｘ", "Ｙ", "Ｚ", "｛", "｜", "｝", "￣"};
    // Half-width katakana 0xA1-0xDF; the middle dot and the sound marks become blanks.
    static const char* const kKana[] = {
        "。", "「", "」", "、", "　", "ヲ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ャ", "ュ",
        "ョ", "ッ", "ー", "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ",
        "サ", "シ", "ス", "セ", "ソ", "タ", "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ",
        "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ", "ム", "メ", "モ", "ヤ",
        "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ン", "　", "　"};
    // A missing or extra entry would shift every later character, so the sizes are checked at
    // compile time.
    static_assert(sizeof kAscii / sizeof kAscii[0] == 0x7F - 0x20, "one entry per code");
    static_assert(sizeof kKana / sizeof kKana[0] == 0xE0 - 0xA1, "one entry per code");

    CString result;
    LPCSTR p = strText;
    while (*p) {
        BYTE c = static_cast<BYTE>(*p);
        // Two-byte characters are copied whole, because their second byte can lie in the ASCII
        // range and would otherwise be converted by itself.
        if (IsDBCSLeadByte(c)) {
            if (p[1])
                result += CString(p, 2);
            p += p[1] ? 2 : 1; // a lead byte cut off at the end is no character
            continue;
        }
        if (c >= 0x20 && c <= 0x7E)
            result += kAscii[c - 0x20];
        else if (c >= 0x7F && c <= 0xA0)
            result += "　";
        else if (c >= 0xA1 && c <= 0xDF)
            result += kKana[c - 0xA1];
        // Control bytes and 0xFD-0xFF (no character of the code page) are dropped.
        ++p;
    }
    strText.Empty();
    return result;
}
