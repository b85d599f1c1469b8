/*
 * Tables of inputs and expected results fix how typed address text is read and compared: numbers
 * in kanji or full-width digits, a name at the start of a text, post code formatting and folding
 * to full width. The tests share no state, and the loops trace the input so that a failing row
 * names itself. Expected lengths count two for a Japanese character, so 東京都 is 6.
 */
#include "search/AddressMatch.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressMatch, KanjiNumber)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"十二", 12},
        {"１２", 12},
        {"二十", 20},
        {"十", 10},
        {"三百五", 305},
        {"千二百", 1200},
        {"丁目", 0},
        {"二〇", 20},
        {"一二三", 123},
        {"", 0},
        {"１２丁目", 12},
        {"五番地", 5},
        {"９９９９９９９９９９９９", 99999999}, // capped, never overflowing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KanjiNumber(c.text), c.value);
    }
}

TEST(AddressMatch, MatchNamePrefix)
{
    // Spelling may differ where the match still holds: ヶ, ケ, カ and が agree, and so do 十二 and １２,
    // which both read as 12.
    struct Case {
        const char* text;
        const char* name;
        int length;
    } cases[] = {
        {"東京都千代田区", "東京都", 6},
        {"東京", "東京都", 0},         // the text ends before the name
        {"大字梁川町１", "梁川町", 6}, // 大字 ignored, the name's length returned
        {"鎌ヶ谷市", "鎌ケ谷市", 8},
        {"鎌カ谷市", "鎌が谷市", 8},
        {"伊豆ノ国市", "伊豆の国市", 10},
        {"北１条", "北一条", 6},
        {"北十二条", "北１２条", 8},
        {"北十条西", "北１０条西", 0}, // numbers agree but the walk goes on per character
        {"千代田", "", 0},
        {"千代田", "千代田区", 0},
        {"千代田区", "千代", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.text) + " / " + c.name);
        EXPECT_EQ(MatchNamePrefix(c.text, c.name), c.length);
    }
    // This one counts what was used up in the text: 4 for 大字 plus 6 for 梁川町, where MatchNamePrefix
    // returns only the name's 6.
    EXPECT_EQ(MatchNamePrefixLength("大字梁川町１", "梁川町"), 10);
}

TEST(AddressMatch, IsNumberStart)
{
    struct Case {
        const char* text;
        bool start;
    } cases[] = {
        {"三丁目", true}, {"五番地", true}, {"十番", true}, {"二条", true},   {"四条", true},
        {"三", true},     {"１", true},     {"二　", true}, {"三地割", true}, {"一番町", false},
        {"三軒", false},  {"東", false},    {"", false},    {"二子", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(!!IsNumberStart(c.text), c.start);
    }
}

TEST(AddressMatch, FormatPostCode)
{
    EXPECT_EQ(FormatPostCode("1234567"), "123-4567");
    EXPECT_EQ(FormatPostCode("123-4567"), "123-4567");
}

TEST(AddressMatch, ToFullWidthAddress)
{
    struct Case {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Abc 1-2", "ＡＢＣ　１－２"},
        {"ｶﾞｯｺｳ", "カ　ッコウ"}, // sound marks are not joined
        {"ｱ･ｲ", "ア　イ"},
        {"\t東京\r\n", "東京"},
        {"\\~", "￥￣"},
        {"東京都", "東京都"},
        {"\xFD\xFE\xFF", ""},
        {"\x81", ""}, // a lead byte with nothing after it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The call empties the string it is given, so each row is folded from a copy of its own.
        CString text(c.text);
        EXPECT_EQ(ToFullWidthAddress(text), c.folded);
        EXPECT_TRUE(text.IsEmpty());
    }
}

} // namespace
