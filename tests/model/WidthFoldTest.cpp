#include <gtest/gtest.h>

#include "model/WidthFold.h"

TEST(WidthFoldTest, HalfWidthAlnum) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Ｈ３１．４．１", "H31.4.1"},
        {"ＡＢ－１２", "AB-12"},
        {"－１００", "－100"}, // the minus follows nothing full-width
        {"１，０００", "1,000"},
        {"1，000", "1，000"}, // an ASCII digit does not set the flag
        {"ａｂｃ　ｘ", "abc x"},
        {"表１（２）", "表1(2)"},
        {"１、、", "1,、"}, // the first comma clears the flag
        {"", ""},
    };
    for (const Case& c : cases) {
        CString s(c.in);
        ToHalfWidthAlnum(s);
        EXPECT_EQ(CString(c.out), s) << c.in;
    }
}

TEST(WidthFoldTest, HalfWidthKana) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ガッコウ", "ｶﾞｯｺｳ"},
        {"がっこう", "ｶﾞｯｺｳ"},
        {"（株）", "(株)"},
        {"パピプペポ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
        {"ヴ", "ｳﾞ"},
        {"ゎヲを", "ﾜｦｦ"},
        {"ヰヱヮヵヶゐゑ", "ヰヱヮヵヶゐゑ"}, // no half-width form: kept
        {"「ー」、。・゛", "｢ｰ｣、。・゛"},
        {"ＡＢＣ　１２３", "ABC 123"},
        {"￥１，０００－", "\x5C"
                           "1,000-"},
        {"”’‘［〔］〕～", "\"'`[[]]~"},
        {"｝＼", "｝＼"},
        {"abcｱｲｳ", "abcｱｲｳ"},
    };
    for (const Case& c : cases) {
        CString s(c.in);
        ToHalfWidthKana(s);
        EXPECT_EQ(CString(c.out), s) << c.in;
    }
}

TEST(WidthFoldTest, FullWidth) {
    struct Case {
        const char* in;
        UINT flags;
        const char* out;
    } cases[] = {
        {"ｶﾞｽ代 1,000", 1, "ガス代 １，０００"},
        {"5月1日", 6, "五月一日"},
        {"1000円", 6, "１０００円"}, // flag 2 needs 日 and 月 when flag 4 is given
        {"1月3日 123円", 6, "壱月参日 壱弐参円"},
        {"5月1日", 2, "五月一日"},
        {"ﾞｱ", 1, "ア"}, // a mark at the start is dropped
        {"ｳﾞ", 1, "ウ"},
        {"ﾊﾟﾋﾞｯﾞ", 1, "パビッ"},
        {"ｶﾟﾞ", 1, "ガ"}, // a dropped mark leaves the kana for the next
        {"ﾊﾞﾟ", 1, "バ"}, // a merged kana takes no second mark
        {"ｶﾟﾟﾞ", 1, "ガ"},
        {"a-b\\~\"'`", 1, "ａ－ｂ￥～”’￣"},
        {"ー‐ｰ", 2, "丨｜ー"}, // only the double-byte ー turns
        {"ー‐", 1, "ー‐"},
        {"\x7F\xA0\x80\xFD", 1, "　・□□"},
        {"１２", 2, "一二"},
        {"\t", 1, "\t"},
    };
    for (const Case& c : cases) {
        CString s(c.in);
        ToFullWidth(s, c.flags);
        EXPECT_EQ(CString(c.out), s) << c.in << " flags " << c.flags;
    }
}

TEST(WidthFoldTest, SmallKanaNamesAndAddresses) {
    CString s("ｷｬｯｼｭｰ");
    FoldSmallKana(s);
    EXPECT_EQ(CString("ｷﾔﾂｼﾕ-"), s);

    EXPECT_EQ(0, CompareNames("家賃（１月分）", "家賃"));
    EXPECT_NE(0, CompareNames("家賃", "家賃（１月分）"));
    EXPECT_EQ(0, CompareNames("山田 太郎", "山田　太郎"));
    EXPECT_EQ(0, CompareNames("共益費(4月)", "共 益 費"));
    EXPECT_GT(0, CompareNames("あ", "い"));
    // Order as the character codes go: a half-width kana comes before any double-byte one,
    // although its byte is the greater.
    EXPECT_GT(0, CompareNames("ｱ", "あ"));
    EXPECT_LT(0, CompareNames("家賃", ""));
    // A name too long to fold on the stack compares the same way.
    CString strLong, strLongSpaced;
    for (int i = 0; i < 100; ++i) {
        strLong += "駐車";
        strLongSpaced += "駐 車　";
    }
    EXPECT_EQ(0, CompareNames(strLongSpaced + "（２台分）", strLong));
    EXPECT_GT(0, CompareNames(strLongSpaced, strLong + "料"));

    EXPECT_STREQ("市川市八幡", CString(GetAddressTownPart("千葉県市川市八幡３丁目")).GetString());
    EXPECT_STREQ("市川市八幡", CString(GetAddressTownPart("市川市八幡3-1")).GetString());
    EXPECT_STREQ("千葉県", GetPrefectureOfAddress("千葉県市川市"));
    EXPECT_STREQ("", GetPrefectureOfAddress("市川市八幡"));
    EXPECT_STREQ("神奈川県", GetPrefectureOfAddress("神奈川県横浜市"));

    EXPECT_TRUE(IsOrganizationName("東京サービスセンター"));
    EXPECT_TRUE(IsOrganizationName("東京地方裁判所"));
    EXPECT_TRUE(IsOrganizationName("ｸﾚｼﾞｯﾄ東京"));
    EXPECT_FALSE(IsOrganizationName("山田 太郎"));

    CString name("株式会社 山田");
    RemoveCompanyType(name);
    EXPECT_EQ(CString(" 山田"), name);
    name = "(株)商事(株)";
    RemoveCompanyType(name);
    EXPECT_EQ(CString("商事(株)"), name);
    EXPECT_STREQ("山田太郎", RemoveSpaces("山田 太郎　"));
}
