#include <gtest/gtest.h>

#include "toolkit/WidthFold.h"

TEST(WidthFoldTest, HalfWidthAlnum)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Ｈ３１．４．１", "H31.4.1"},
        {"ＡＢ－１２", "AB-12"},
        {"－１００", "－100"},         // the minus follows nothing full-width
        {"１，０００", "1,000"},
        {"1，000", "1，000"},         // an ASCII digit does not set the flag
        {"ａｂｃ　ｘ", "abc x"},
        {"表１（２）", "表1(2)"},
        {"１、、", "1,、"},           // the first comma clears the flag
        {"", ""},
    };
    for (const Case& c : cases) {
        CString s(c.in);
        ToHalfWidthAlnum(s);
        EXPECT_EQ(CString(c.out), s) << c.in;
    }
}
