#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "platform/core/String.h"

namespace {

// "表" is 0x95 0x5C and "ソ" is 0x83 0x5C: their trail byte is a backslash. "ア" is 0x83 0x41
// and "ヂ" 0x83 0x61: their trail bytes are the letters A and a.
const char kHyo[] = "表";
const char kSo[] = "ソ";

template <class... Args> CString F(LPCSTR format, const Args&... args)
{
    CString s;
    s.Format(format, args...);
    return s;
}

int Sign(int v) { return (v > 0) - (v < 0); }

} // namespace

TEST(StringTest, LiteralsAreCp932)
{
    ASSERT_EQ(2, CString(kHyo).GetLength());
    EXPECT_EQ('\x95', CString(kHyo)[0]);
    EXPECT_EQ('\\', CString(kHyo)[1]);
    EXPECT_EQ('\\', CString(kSo)[1]);
}

TEST(StringTest, LeadByteRanges)
{
    struct {
        BYTE byte;
        BOOL lead;
    } cases[] = {{0x00, FALSE}, {0x5C, FALSE}, {0x7F, FALSE}, {0x80, FALSE}, {0x81, TRUE},
                 {0x9F, TRUE},  {0xA0, FALSE}, {0xB1, FALSE}, {0xDF, FALSE}, {0xE0, TRUE},
                 {0xFC, TRUE},  {0xFD, FALSE}, {0xFF, FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(c.lead, IsDBCSLeadByte(c.byte)) << std::hex << int(c.byte);
}

TEST(StringTest, ConstructionAndAssignment)
{
    EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr)).IsEmpty());
    EXPECT_EQ("xxx", CString('x', 3));
    EXPECT_EQ("", CString('x', 0));
    EXPECT_EQ("ab", CString("abc", 2));
    EXPECT_EQ("", CString("abc", -1));
    EXPECT_EQ(4, CString("a\0b\0", 4).GetLength()); // a counted copy keeps zero bytes

    CString s = "abc";
    s = 'z';
    EXPECT_EQ("z", s);
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(0, s.GetLength());
    EXPECT_STREQ("", static_cast<LPCSTR>(s));
}

TEST(StringTest, AssignmentAndAppendFromItsOwnText)
{
    CString s = "abcdef";
    s = static_cast<LPCSTR>(s) + 2;
    EXPECT_EQ("cdef", s);
    s += static_cast<LPCSTR>(s);
    EXPECT_EQ("cdefcdef", s);
    s += s;
    EXPECT_EQ("cdefcdefcdefcdef", s);
    s.Insert(0, static_cast<LPCSTR>(s) + 12);
    EXPECT_EQ("cdefcdefcdefcdefcdef", s);
}

// Every length assigned over every other, from another text and from a tail of its own:
// the held-in-place form, the pooled block and the heap block each turn into the others.
TEST(StringTest, AssignmentBetweenEveryLengthKeepsBytesAndTerminator)
{
    const int kLengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 40};
    std::string digits; // long enough for the longest old and new texts together
    for (int i = 0; i < 100; ++i)
        digits += static_cast<char>('0' + i % 75);
    for (int nOld : kLengths) {
        for (int nNew : kLengths) {
            SCOPED_TRACE(testing::Message() << nOld << " -> " << nNew);
            const std::string text = digits.substr(0, static_cast<size_t>(nNew));
            CString s(digits.c_str() + 10, nOld);
            s = CString(text.c_str(), nNew);
            EXPECT_EQ(nNew, s.GetLength());
            EXPECT_EQ(0, memcmp(static_cast<LPCSTR>(s), text.c_str(), text.size() + 1));

            // Set in place, as an archive sets the texts it reads.
            CString set(digits.c_str() + 10, nOld);
            set.SetString(text.c_str(), nNew);
            EXPECT_EQ(CString(text.c_str(), nNew), set);
            EXPECT_EQ('\0', static_cast<LPCSTR>(set)[set.GetLength()]);

            // The tail of its own text, overlapping what it replaces.
            CString own(digits.c_str(), nOld + nNew);
            own = static_cast<LPCSTR>(own) + nOld;
            EXPECT_EQ(CString(digits.c_str() + nOld, nNew), own);
            EXPECT_EQ('\0', static_cast<LPCSTR>(own)[own.GetLength()]);
            CString ownSet(digits.c_str(), nOld + nNew);
            ownSet.SetString(static_cast<LPCSTR>(ownSet) + nOld, nNew);
            EXPECT_EQ(CString(digits.c_str() + nOld, nNew), ownSet);
        }
    }
    // No bytes, or a length that is none, leave an empty text.
    CString s("残る文字列");
    s.SetString(nullptr, 5);
    EXPECT_TRUE(s.IsEmpty());
    s = "残る文字列";
    s.SetString("abc", -1);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(StringTest, AnEmptyTextIsOnePointerAndEveryWayToItIsSafe)
{
    // Records hold scores of mostly empty texts.
    static_assert(sizeof(CString) == sizeof(void*), "an empty text costs only a pointer");

    CString s;
    EXPECT_STREQ("", static_cast<LPCSTR>(s));
    char* p = s.GetBuffer(0); // writable even with nothing in it
    p[0] = '\0';
    s.ReleaseBuffer();
    EXPECT_TRUE(s.IsEmpty());

    s = "abc";
    CString moved(std::move(s));
    EXPECT_EQ("abc", moved);
    s = std::move(moved);
    EXPECT_EQ("abc", s);
    s = s; // NOLINT: assignment to itself keeps the text
    EXPECT_EQ("abc", s);
    s = s.Mid(1);
    EXPECT_EQ("bc", s);
    s.FreeExtra();
    EXPECT_EQ("bc", s);
    s = "";
    EXPECT_TRUE(s.IsEmpty());
    s.FreeExtra();
    EXPECT_STREQ("", static_cast<LPCSTR>(s));

    // Appending one byte at a time keeps every byte (the block grows as it goes).
    CString built;
    for (int i = 0; i < 5000; ++i)
        built += static_cast<char>('a' + i % 26);
    ASSERT_EQ(5000, built.GetLength());
    EXPECT_EQ('a', built[0]);
    EXPECT_EQ('a' + 4999 % 26, built[4999]);
    EXPECT_EQ('\0', static_cast<LPCSTR>(built)[5000]);
}

// Texts of up to six bytes lie in the pointer's own room; every edit that crosses that
// size either way keeps every byte and the terminator.
TEST(StringTest, ShortTextsInPlaceAndAcrossTheirLimit)
{
    struct Case {
        const char* start;
        const char* tail; // appended to start
        const char* whole;
    };
    const Case cases[] = {
        {"", "a", "a"},
        {"請求", "書", "請求書"},           // six bytes: still in place
        {"請求書", "x", "請求書x"},         // seven: a block
        {"abcdef", "abcdefgh", "abcdefabcdefgh"},
        {"0000000", "1", "00000001"},
        {"0123456789", "abcdef", "0123456789abcdef"}, // a small block's fifteen, then the heap's
    };
    for (const Case& c : cases) {
        CString s = c.start;
        s += c.tail;
        EXPECT_EQ(c.whole, s);
        EXPECT_EQ(static_cast<int>(strlen(c.whole)), s.GetLength());
        EXPECT_EQ('\0', static_cast<LPCSTR>(s)[s.GetLength()]);
        CString copy(s), moved(std::move(copy));
        EXPECT_EQ(c.whole, moved);
        s = s.Left(3); // a block's text becomes a short one and back
        EXPECT_EQ(CString(c.whole).Left(3), s);
        s += static_cast<LPCSTR>(s); // its own bytes, in place or not
        EXPECT_EQ(CString(c.whole).Left(3) + CString(c.whole).Left(3), s);
    }

    // Texts in a small block and in the heap's trade places and end, each block going back
    // where it came from (the sanitizer build sees a wrong one).
    {
        CString small = "0123456789", large = "0123456789abcdefghij";
        std::swap(small, large);
        EXPECT_EQ("0123456789abcdefghij", small);
        EXPECT_EQ("0123456789", large);
        large = "0123456789abcdefghijk"; // from the small block to the heap
        small = "0123456789abcd";        // kept in the heap's block
        EXPECT_EQ("0123456789abcd", small);
    }

    // The buffer of a short text is writable up to its limit and its terminator.
    CString s;
    LPSTR p = s.GetBuffer(6);
    memcpy(p, "abcdef", 7);
    s.ReleaseBuffer();
    EXPECT_EQ("abcdef", s);
    p = s.GetBuffer(7);
    p[6] = 'g';
    p[7] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ("abcdefg", s);
    s.Delete(2, 4);
    s.FreeExtra(); // back in place
    EXPECT_EQ("abg", s);
    s.SetAt(1, 'B');
    s.MakeUpper();
    EXPECT_EQ("ABG", s);
}

TEST(StringTest, Concatenation)
{
    CString a = "表", b = "示";
    EXPECT_EQ("表示", a + b);
    EXPECT_EQ("表x", a + "x");
    EXPECT_EQ("x表", "x" + a);
    EXPECT_EQ("表!", a + '!');
    EXPECT_EQ("!表", '!' + a);
    a += 'c';
    a += "d";
    a += b;
    EXPECT_EQ("表cd示", a);
    EXPECT_EQ(6, a.GetLength());
}

TEST(StringTest, ComparisonOrdersCharactersByCode)
{
    // A double-byte character weighs lead * 256 + trail, so half-width "ｱ" (0xB1) sorts
    // before "ア" (0x8341) although its byte is larger.
    struct {
        const char* a;
        const char* b;
        int compare;
        int noCase;
    } cases[] = {
        {"abc", "abc", 0, 0},      {"abc", "abd", -1, -1},   {"abc", "ab", 1, 1},
        {"", "a", -1, -1},         {"ABC", "abc", -1, 0},    {"abc", "ABD", 1, -1},
        {"ｱ", "ア", -1, -1},       {"ア", "ｱ", 1, 1},        {"表", "ｱ", 1, 1},
        {"ア", "ヂ", -1, -1},      {"_", "a", -1, -1},       {"_", "A", 1, -1},
        {"表a", "表B", 1, -1},     {"101", "11", -1, -1},    {"\x83", "ア", -1, -1},
    };
    for (const auto& c : cases) {
        CString a(c.a);
        EXPECT_EQ(c.compare, Sign(a.Compare(c.b))) << c.a << " / " << c.b;
        EXPECT_EQ(c.noCase, Sign(a.CompareNoCase(c.b))) << c.a << " / " << c.b;
        EXPECT_EQ(c.compare == 0, a == c.b);
        EXPECT_EQ(c.compare != 0, a != CString(c.b));
        EXPECT_EQ(c.compare < 0, a < c.b);
        EXPECT_EQ(c.compare > 0, a > CString(c.b));
        EXPECT_EQ(c.compare <= 0, a <= c.b);
        EXPECT_EQ(c.compare >= 0, c.b <= a);
    }
}

TEST(StringTest, IndexOutsideTheTextReadsZeroAndWritesNothing)
{
    CString s = "ab";
    EXPECT_EQ('a', s.GetAt(0));
    EXPECT_EQ('b', s[1]);
    EXPECT_EQ('\0', s[2]);
    EXPECT_EQ('\0', s[-1]);
    EXPECT_EQ('\0', CString()[CString().GetLength() - 1]);
    s.SetAt(1, 'z');
    s.SetAt(2, 'y');
    s.SetAt(-1, 'y');
    EXPECT_EQ("az", s);
}

TEST(StringTest, GetBufferAndReleaseBuffer)
{
    CString s = "abc";
    char* p = s.GetBuffer(20);
    EXPECT_STREQ("abc", p); // the old text is still there
    strcpy(p, "表示テキスト");
    s.ReleaseBuffer();
    EXPECT_EQ("表示テキスト", s);

    p = s.GetBuffer(0);
    p[0] = 'X';
    s.ReleaseBuffer(1);
    EXPECT_EQ("X", s);

    CString t;
    p = t.GetBuffer(5);
    memcpy(p, "12345", 5);
    p[5] = '\0';
    t.ReleaseBuffer(3);
    EXPECT_EQ("123", t);

    CString u;
    p = u.GetBufferSetLength(4);
    memcpy(p, "wxyz", 4);
    EXPECT_EQ("wxyz", u);
    u.ReleaseBuffer(99); // never longer than the buffer
    EXPECT_EQ("wxyz", u);
}

TEST(StringTest, LeftMidRightCountBytesAndClamp)
{
    const CString s = "abcdef";
    struct {
        CString got;
        const char* want;
    } cases[] = {
        {s.Left(2), "ab"},      {s.Left(0), ""},          {s.Left(-3), ""},
        {s.Left(99), "abcdef"}, {s.Right(2), "ef"},       {s.Right(0), ""},
        {s.Right(-1), ""},      {s.Right(99), "abcdef"},  {s.Mid(2), "cdef"},
        {s.Mid(2, 3), "cde"},   {s.Mid(4, 99), "ef"},     {s.Mid(6), ""},
        {s.Mid(7, 2), ""},      {s.Mid(-2, 3), "abc"},    {s.Mid(-2), "abcdef"},
        {s.Mid(2, -1), ""},     {s.Mid(1, INT_MAX), "bcdef"},
        // bytes, not characters: fixed-width fields cut where they are told
        {CString("表示").Left(3), "表\x8E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, c.got);
}

TEST(StringTest, FindNeverMatchesATrailByte)
{
    const CString s = "表ソ\\x表";
    ASSERT_EQ(8, s.GetLength());
    struct {
        int got;
        int want;
    } cases[] = {
        {s.Find('\\'), 4},         {s.Find('\\', 1), 4},      {s.Find('\\', 4), 4},
        {s.Find('\\', 5), -1},     {s.Find('x', 3), 5},       {s.Find('x', 8), -1},
        {s.Find('x', -1), -1},     {s.Find("\\"), 4},         {s.Find("\\x"), 4},
        {s.Find("\\", 5), -1},     {s.Find("表"), 0},         {s.Find("表", 1), 6},
        {s.Find("ソ"), 2},         {s.Find("\\ソ"), -1},      {s.Find(""), 0},
        {s.Find("", 8), 8},        {s.Find("a", 9), -1},     {s.ReverseFind('\\'), 4},
        {s.ReverseFind('x'), 5},   {s.ReverseFind('z'), -1},  {s.FindOneOf("\\x"), 4},
        {s.FindOneOf("ソ"), 2},    {CString(kSo).ReverseFind('\\'), -1},
        // a start in the middle of a character begins at the next whole one
        {CString("表\\").Find('\\', 1), 2},
        // "亜" is 0x88 0x9F: a trail byte that could be a lead byte
        {CString("亜表\\").Find('\\', 1), 4},
        {CString("亜表\\").Find('\\', 3), 4},
        {CString("亜表\\").Find("\\", 3), 4},
        {CString("亜表").Find('\\', 3), -1},
        // "ア" is 0x83 0x41: its trail byte is the letter A
        {CString("アA").Find('A'), 2},
        {CString("アA").Find("A", 1), 2},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(cases[i].want, cases[i].got) << "case " << i;
}

TEST(StringTest, EditsLeaveTrailBytesAlone)
{
    struct Case {
        const char* before;
        CString (*edit)(CString);
        const char* after;
        int count;
    };
    static int n;
    const Case cases[] = {
        {"表\\ソ", [](CString s) { n = s.Replace('\\', '/'); return s; }, "表/ソ", 1},
        {"表ソ", [](CString s) { n = s.Replace('\\', '/'); return s; }, "表ソ", 0},
        {"表\\\\ソ\\\\", [](CString s) { n = s.Replace("\\\\", "\\"); return s; },
         "表\\ソ\\", 2},
        {"表ソ表", [](CString s) { n = s.Replace("\\", "/"); return s; }, "表ソ表", 0},
        {"ソ表ソ", [](CString s) { n = s.Replace("ソ", "[ソ]"); return s; }, "[ソ]表[ソ]",
         2},
        {"aaa", [](CString s) { n = s.Replace("a", "aa"); return s; }, "aaaaaa", 3},
        {"abc", [](CString s) { n = s.Replace("", "x"); return s; }, "abc", 0},
        {"abc", [](CString s) { n = s.Replace("b", nullptr); return s; }, "ac", 1},
        {"アAア", [](CString s) { n = s.Replace('A', 'B'); return s; }, "アBア", 1},
        {"表\\ソ\\", [](CString s) { n = s.Remove('\\'); return s; }, "表ソ", 2},
        {"アAヂ", [](CString s) { n = s.Remove('A'); return s; }, "アヂ", 1},
        {"\\\\表\\", [](CString s) { n = 0; return s.TrimLeft('\\'); }, "表\\", 0},
        {"表", [](CString s) { n = 0; return s.TrimRight('\\'); }, "表", 0},
        {"ソ\\\\", [](CString s) { n = 0; return s.TrimRight('\\'); }, "ソ", 0},
        {"ソ\\", [](CString s) { n = 0; return s.TrimRight("\\ "); }, "ソ", 0},
        {" \t\r\n表 \v\f", [](CString s) { n = 0; return s.Trim(); }, "表", 0},
        {"　表　", [](CString s) { n = 0; return s.Trim(); }, "　表　", 0},
        {"　表　 ", [](CString s) { n = 0; return s.Trim("　 "); }, "表", 0},
        {"アaヂz", [](CString s) { n = 0; return s.MakeUpper(); }, "アAヂZ", 0},
        {"ヂAアZ", [](CString s) { n = 0; return s.MakeLower(); }, "ヂaアz", 0},
        {"ａbC", [](CString s) { n = 0; return s.MakeUpper(); }, "ａBC", 0},
        {"ab表ソ", [](CString s) { n = 0; return s.MakeReverse(); }, "ソ表ba", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.after, c.edit(CString(c.before))) << c.before;
        EXPECT_EQ(c.count, n) << c.before;
    }
}

TEST(StringTest, InsertAndDeleteClampTheirIndex)
{
    struct {
        CString got;
        const char* want;
    } cases[] = {
        {[] { CString s = "ac"; s.Insert(1, 'b'); return s; }(), "abc"},
        {[] { CString s = "ac"; s.Insert(-5, "表"); return s; }(), "表ac"},
        {[] { CString s = "ac"; s.Insert(99, "表"); return s; }(), "ac表"},
        {[] { CString s = "ac"; s.Insert(1, nullptr); return s; }(), "ac"},
        {[] { CString s = "abcdef"; s.Delete(1, 2); return s; }(), "adef"},
        {[] { CString s = "abcdef"; s.Delete(4, 99); return s; }(), "abcd"},
        {[] { CString s = "abcdef"; s.Delete(-1, 1); return s; }(), "bcdef"},
        {[] { CString s = "abcdef"; s.Delete(2, -1); return s; }(), "abcdef"},
        {[] { CString s = "abcdef"; s.Delete(6); return s; }(), "abcdef"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, c.got);
    CString s = "ab";
    EXPECT_EQ(3, s.Insert(1, 'x'));
    EXPECT_EQ(1, s.Delete(0, 2));
}

TEST(StringTest, FormatUsesWindowsWidths)
{
    CString text = "表示";
    const WCHAR wide[] = {0x8868, 0x793A, 0}; // 表示 in UTF-16
    struct {
        CString got;
        const char* want;
    } cases[] = {
        {F("%d|%i", 42, -42), "42|-42"},
        {F("%d", INT_MIN), "-2147483648"},
        {F("%ld", -1), "-1"},
        {F("%08ld", 1234), "00001234"},
        {F("%08ld", -5), "-0000005"},
        {F("%u", -1), "4294967295"},
        {F("%lu", 3000000000u), "3000000000"},
        {F("%x", -1), "ffffffff"},
        {F("%X", 0xBEEF), "BEEF"},
        {F("%02x", 5), "05"},
        {F("%02x", 0x1AB), "1ab"},
        {F("%08X", 0xABC), "00000ABC"},
        {F("%08X", -2), "FFFFFFFE"},
        {F("%04x%06X", 0x1F, 0xABCDEF), "001fABCDEF"},
        {F("%hd", 70000), "4464"},
        {F("%I64d", 5000000000LL), "5000000000"},
        {F("%I64d", -5000000000LL), "-5000000000"},
        {F("%I64u|%I64X", 18446744073709551615ULL, 0x123456789ULL),
         "18446744073709551615|123456789"},
        {F("%lld", 1LL << 40), "1099511627776"},
        // a 64-bit value between 32-bit ones must not shift the arguments after it
        {F("%ld %I64d %d", -1, 5000000000LL, 7), "-1 5000000000 7"},
        {F("%I32d %d", -3, 4), "-3 4"},
        {F("%c%c", 'A', 'b'), "Ab"},
        {F("%3c|%-3c|", 'x', 'y'), "  x|y  |"},
        {F("%s", "表示"), "表示"},
        {F("%s様", text), "表示様"}, // a CString goes in as its text
        {F("%.3s", "abcdef"), "abc"},
        {F("%.2s", "表示"), "表"},
        {F("%-6s|", "ab"), "ab    |"},
        {F("%8s", "1,000"), "   1,000"},
        {F("%11s", "表示"), "       表示"},
        {F("%s", static_cast<LPCSTR>(nullptr)), "(null)"},
        {F("%S|%ls", wide, wide), "表示|表示"},
        {F("%f", 1.5), "1.500000"},
        {F("%4.2f", 3.14159), "3.14"},
        {F("%4.2f", -0.005), "-0.01"},
        {F("%Lf", 0.25L), "0.250000"},
        {F("100%%"), "100%"},
        {F("%*d|%-*d|", 4, 7, 3, 8), "   7|8  |"},
        {F("%*d|", -4, 7), "7   |"},
        {F("%.*s|%.*s", 2, "abc", -1, "abc"), "ab|abc"},
        {F("%5.1s|", "xyz"), "    x|"},
        {F("%+d % d %#x", 5, 5, 255), "+5  5 0xff"},
        {F("50%"), "50%"},
        {F("%y"), "%y"},
        {F("no conversions"), "no conversions"},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(cases[i].want, cases[i].got) << "case " << i;
}

TEST(StringTest, FormatLongResultsAndOwnText)
{
    EXPECT_EQ(600, F("%600d", 1).GetLength());
    EXPECT_EQ(CString('a', 5000), F("%s", CString('a', 5000)));
    EXPECT_EQ(311, F("%.1f", 1e308).GetLength()); // 309 digits and ".0"

    // The text being formatted may be one of the arguments.
    CString s = "山田";
    s.Format("%s 様", static_cast<LPCSTR>(s));
    EXPECT_EQ("山田 様", s);
    s.Format("%s%s", s, s);
    EXPECT_EQ("山田 様山田 様", s);

    CString t = "No.";
    t.AppendFormat("%05d", 42);
    t.AppendFormat("%s", t);
    EXPECT_EQ("No.00042No.00042", t);
}

TEST(StringTest, TokenizeAndSpans)
{
    const CString s = "表,ソ,,x";
    int pos = 0;
    EXPECT_EQ("表", s.Tokenize(",", pos));
    EXPECT_EQ("ソ", s.Tokenize(",", pos));
    EXPECT_EQ("x", s.Tokenize(",", pos));
    EXPECT_EQ("", s.Tokenize(",", pos));
    EXPECT_EQ(-1, pos);

    // "\\" as a delimiter must not cut "表" (0x95 0x5C) in half.
    pos = 0;
    EXPECT_EQ("a表", CString("a表\\b").Tokenize("\\", pos));
    EXPECT_EQ("123", CString("123表").SpanIncluding("0123456789"));
    EXPECT_EQ("表", CString("表\\ソ").SpanExcluding("\\"));
}

TEST(StringTest, MultibyteRuntimeHelpers)
{
    auto u = [](const char* p) { return reinterpret_cast<const unsigned char*>(p); };
    const char* s = "表ソ\\x";
    EXPECT_EQ(u(s) + 4, _mbsstr(u(s), u("\\")));
    EXPECT_EQ(u(s) + 2, _mbsstr(u(s), u("ソ")));
    EXPECT_EQ(nullptr, _mbsstr(u("表ソ"), u("\\")));
    EXPECT_EQ(u(s), _mbsstr(u(s), u("")));
    EXPECT_EQ(nullptr, _mbsstr(u("ab"), u("abc")));
    EXPECT_EQ(u(s) + 4, _mbschr(u(s), '\\'));
    EXPECT_EQ(u(s) + 2, _mbschr(u(s), 0x835C)); // "ソ" as a character code
    EXPECT_EQ(u(s) + 6, _mbschr(u(s), 0));
    EXPECT_EQ(nullptr, _mbschr(u("表ソ"), '\\'));
    EXPECT_EQ(u(s) + 4, _mbsrchr(u(s), '\\'));
    EXPECT_EQ(nullptr, _mbsrchr(u("表ソ"), '\\'));
    EXPECT_EQ(3u, _mbslen(u("表a示")));
    EXPECT_EQ(2u, _mbslen(u("a\x95"))); // a lone lead byte at the end counts once
    EXPECT_EQ(u(s) + 2, _mbsinc(u(s)));
    EXPECT_TRUE(_ismbblead(0x95));
    EXPECT_FALSE(_ismbblead(0x5C));

    EXPECT_EQ(-1, _mbscmp(u("ｱ"), u("ア")));
    EXPECT_EQ(0, _mbscmp(u("表"), u("表")));
    EXPECT_EQ(0, _mbsncmp(u("表示a"), u("表示b"), 2)); // counts characters
    EXPECT_EQ(-1, _mbsncmp(u("表示a"), u("表示b"), 3));
    EXPECT_EQ(0, _mbsicmp(u("File.TXT"), u("file.txt")));
    EXPECT_NE(0, _mbsicmp(u("ア"), u("ヂ")));
}

TEST(StringTest, CaseHelpersFoldAsciiLettersOnly)
{
    EXPECT_EQ(0, _stricmp("Building.BLD", "building.bld"));
    EXPECT_GT(0, _stricmp("abc", "ABD"));
    EXPECT_NE(0, _stricmp("ア", "ヂ")); // trail bytes 'A' and 'a' are not letters here
    EXPECT_EQ(0, _strnicmp("ABCx", "abcy", 3));
    EXPECT_NE(0, _strnicmp("ABCx", "abcy", 4));
    EXPECT_EQ(0, _strnicmp("aア", "Aヂ", 2)); // the limit ends after the lead byte
    EXPECT_NE(0, _strnicmp("aア", "Aヂ", 3));

    char upper[] = "aアbヂ";
    EXPECT_STREQ("AアBヂ", _strupr(upper));
    char lower[] = "AヂBア";
    EXPECT_STREQ("aヂbア", _strlwr(lower));
}
