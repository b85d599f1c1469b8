#include <gtest/gtest.h>

#include "platform/core/String.h"

TEST(StringTest, FindNeverMatchesATrailByte)
{
    // "表" is 0x95 0x5C and "ソ" is 0x83 0x5C in CP932: the second byte is a backslash.
    CString s("表ソ\\x");
    ASSERT_EQ(6, s.GetLength());
    EXPECT_EQ(4, s.Find('\\'));
    EXPECT_EQ(4, s.ReverseFind('\\'));
    EXPECT_EQ(4, s.Find("\\"));
}
