#include <gtest/gtest.h>

#include "net/MailHeader.h"

TEST(MailHeaderTest, IsOneEncodedWord) {
    EXPECT_STREQ("=?iso-2022-jp?B?"
                 "?=",
                 EncodeMailHeaderJis(""));
    EXPECT_STREQ("=?iso-2022-jp?B?GyRAJUYlOSVIGyhK?=", EncodeMailHeaderJis("テスト"));
    EXPECT_STREQ("=?iso-2022-jp?B?SGVsbG8=?=", EncodeMailHeaderJis("Hello"));
    // Far longer than the old fixed buffers: it grows instead of overflowing.
    CString longText;
    for (int i = 0; i < 2000; ++i)
        longText += "長";
    CString word(EncodeMailHeaderJis(longText));
    EXPECT_EQ(0, word.Find("=?iso-2022-jp?B?"));
    EXPECT_GT(word.GetLength(), 5000);
}
