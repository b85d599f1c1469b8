#include <gtest/gtest.h>

#include "platform/core/Codepage.h"

namespace {

// UTF-8 test data is written as u8 literals: plain literals are turned into CP932 by the
// compiler, and some of these characters have no CP932 form.
std::string U8(const char* s) { return s; }
#define UTF8(s) U8(reinterpret_cast<const char*>(u8##s))

std::string Hex(const std::string& bytes)
{
    std::string out;
    char h[4];
    for (unsigned char c : bytes) {
        snprintf(h, sizeof h, "%02X ", c);
        out += h;
    }
    return out;
}

} // namespace

TEST(CodepageTest, TextRoundTripsThroughUtf8AndUtf16)
{
    const std::string texts[] = {
        "",
        "abc 123 ~\\",
        "表示ソ能",            // trail byte 0x5C
        "ｱｲｳｴｵﾞﾟ｡",            // half-width katakana
        "①㈱№∑～−￤纊",        // NEC and IBM extensions
        "髙",                   // 0xFBFC
        "\xF0\x40\xF9\xFC",     // user-defined characters (private use area)
        "\x80\xA0\xFD\xFE\xFF", // single bytes Windows maps to U+0080 and U+F8F0-U+F8F3
        std::string("a\0b", 3),
    };
    for (const std::string& t : texts) {
        CString s(t);
        EXPECT_EQ(s, Utf8ToCString(CStringToUtf8(s))) << Hex(t);
        EXPECT_EQ(s, Utf16ToCString(Cp932ToUtf16(t.data(), t.size()))) << Hex(t);
    }
}

TEST(CodepageTest, KnownForms)
{
    EXPECT_EQ(UTF8("表"), CStringToUtf8("表"));
    EXPECT_EQ(Hex(UTF8("表")), Hex(Cp932ToUtf8("\x95\x5C", 2)));
    EXPECT_EQ(u"表ｱ", Cp932ToUtf16("表ｱ", 3));
    EXPECT_EQ("\xFB\xFC", Utf8ToCString(UTF8("髙")));
    EXPECT_EQ("\x81\x60", Utf8ToCString(UTF8("〜")));  // wave dash
    EXPECT_EQ("\x81\x60", Utf8ToCString(UTF8("～")));  // full-width tilde
    EXPECT_EQ(Hex(UTF8("\uF8F0")), Hex(Cp932ToUtf8("\xA0", 1)));
    EXPECT_EQ(std::string("a\0b", 3), CStringToUtf8(CString("a\0b", 3)));
}

TEST(CodepageTest, TextWithoutCp932FormGetsOneGetaPerCharacter)
{
    struct {
        std::string utf8;
        const char* cp932;
    } cases[] = {
        {UTF8("a😀b"), "a〓b"},
        {UTF8("😀😀"), "〓〓"},
        {UTF8("𠮷野家"), "〓野家"},
        {UTF8("€10"), "〓10"},
        {UTF8("丂表"), "〓表"},
        // ill-formed UTF-8: each broken piece once, what follows kept
        {"\xE3\x81" "b", "〓b"},
        {"x\xFFy", "x〓y"},
        {"\xC0\xAF", "〓〓"},        // overlong "/"
        {"\xED\xA0\x80", "〓〓〓"},  // an encoded surrogate
        {"\xF4\x90\x80\x80", "〓〓〓〓"}, // past U+10FFFF
        {"\xE8\xA1", "〓"},           // cut at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cp932, Utf8ToCString(c.utf8)) << Hex(c.utf8);

    const std::u16string lone = {u'a', 0xD800, u'b', 0xDC00};
    EXPECT_EQ("a〓b〓", Utf16ToCString(lone));
    EXPECT_EQ("〓", Utf16ToCString(std::u16string{0xD83D, 0xDE00})); // an emoji
}

TEST(CodepageTest, BytesWithoutCharacterKeepTheirNeighbours)
{
    struct {
        CString cp932;
        std::string utf8;
        const char* back;
    } cases[] = {
        {"ア\x83", UTF8("ア\uFFFD"), "ア〓"},        // a lead byte cut off at the end
        {"\x81 x", UTF8("\uFFFD x"), "〓 x"},        // lead byte, then a byte no trail byte
        {"\x81\\", UTF8("\u2015"), "\x81\\"},       // a real pair with trail byte 0x5C
        {"\x85\x40z", UTF8("\uFFFDz"), "〓z"},      // an unassigned pair counts once
        {"\x81\x7F", UTF8("\uFFFD\x7F"), "〓\x7F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(c.utf8), Hex(CStringToUtf8(c.cp932))) << Hex(c.cp932.str());
        EXPECT_EQ(c.back, Utf8ToCString(CStringToUtf8(c.cp932))) << Hex(c.cp932.str());
    }
}

TEST(CodepageTest, MultiByteToWideCharLengths)
{
    WCHAR buf[16];
    // -1: up to and including the terminator, which is counted
    EXPECT_EQ(3, MultiByteToWideChar(CP_ACP, 0, "表a", -1, nullptr, 0));
    EXPECT_EQ(3, MultiByteToWideChar(CP_ACP, 0, "表a", -1, buf, 16));
    EXPECT_EQ(u"表a", std::u16string(buf));
    EXPECT_EQ(2, MultiByteToWideChar(932, 0, "表a", 3, buf, 16));
    EXPECT_EQ(1, MultiByteToWideChar(CP_ACP, 0, "", -1, buf, 16));
    EXPECT_EQ(0, buf[0]);
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "abc", 0, buf, 16));

    // too small: nothing written, 0
    buf[0] = u'#';
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "表a", -1, buf, 2));
    EXPECT_EQ(u'#', buf[0]);
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 4));

    // UTF-8 source; a character past U+FFFF takes two units
    const std::string emoji = UTF8("😀x");
    EXPECT_EQ(3, MultiByteToWideChar(CP_UTF8, 0, emoji.c_str(), static_cast<int>(emoji.size()),
                                     buf, 16));
    EXPECT_EQ(0xD83D, buf[0]);
    EXPECT_EQ(0xDE00, buf[1]);

    // bad input: replaced, or refused when asked
    EXPECT_EQ(2, MultiByteToWideChar(CP_UTF8, 0, "\xFFz", 2, buf, 16));
    EXPECT_EQ(0xFFFD, buf[0]);
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xFFz", 2, buf, 16));
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\x85\x40", 2, buf, 16));
    EXPECT_EQ(1, MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\xA0", 1, buf, 16));
    EXPECT_EQ(0, MultiByteToWideChar(1252, 0, "abc", -1, buf, 16)); // no other code pages
}

TEST(CodepageTest, WideCharToMultiByteLengths)
{
    char buf[16];
    const WCHAR text[] = {0x8868, u'a', 0}; // 表a
    EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, text, -1, buf, 16, nullptr, nullptr));
    EXPECT_STREQ("表a", buf);
    EXPECT_EQ(3, WideCharToMultiByte(CP_ACP, 0, text, 2, buf, 16, nullptr, nullptr));
    EXPECT_EQ(5, WideCharToMultiByte(CP_UTF8, 0, text, -1, buf, 16, nullptr, nullptr));
    EXPECT_EQ(UTF8("表a"), std::string(buf));

    buf[0] = '#';
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, text, -1, buf, 3, nullptr, nullptr));
    EXPECT_EQ('#', buf[0]);
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, text, 0, buf, 16, nullptr, nullptr));

    // characters CP932 lacks: 〓 unless the caller names a default, and the caller is told
    const WCHAR euro[] = {u'x', 0x20AC, 0xD83D, 0xDE00, 0};
    BOOL used = FALSE;
    EXPECT_EQ(6, WideCharToMultiByte(CP_ACP, 0, euro, -1, buf, 16, nullptr, &used));
    EXPECT_STREQ("x〓〓", buf);
    EXPECT_TRUE(used);
    EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, euro, -1, buf, 16, "?!", &used));
    EXPECT_STREQ("x??", buf);
    EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, text, -1, buf, 16, "?", &used));
    EXPECT_FALSE(used);
    const WCHAR privateUse[] = {0xF8F0, 0};
    EXPECT_EQ(2, WideCharToMultiByte(CP_ACP, 0, privateUse, -1, buf, 16, nullptr, &used));
    EXPECT_STREQ("\xA0", buf);
    EXPECT_FALSE(used);

    // an unpaired surrogate in UTF-8 output becomes U+FFFD
    const WCHAR lone[] = {0xDC00, 0};
    EXPECT_EQ(4, WideCharToMultiByte(CP_UTF8, 0, lone, -1, buf, 16, nullptr, nullptr));
    EXPECT_EQ(Hex("\xEF\xBF\xBD"), Hex(buf));
}
