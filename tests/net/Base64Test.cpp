/*
 * Checks CBase64 in both directions against fixed strings. Encoding takes a pointer and a length
 * and gives a string, empty for a null pointer; decoding fills the caller's buffer and returns the
 * byte count, 0 when the input is refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/Base64.h"

TEST(Base64Test, EncodesTheRfcVectors)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                 {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const Case& c : cases) {
        CBase64 b;
        EXPECT_EQ(CString(c.out), b.Encode(c.in, static_cast<int>(strlen(c.in)))) << c.in;
    }
    CBase64 b;
    EXPECT_EQ(CString(""), b.Encode(static_cast<LPCSTR>(nullptr), 5));
    // The zero must not end the input: FF FE 00 gives "//4A" and the lone 80 gives "gA==".
    const BYTE high[] = {0xFF, 0xFE, 0x00, 0x80};
    EXPECT_EQ(CString("//4AgA=="), b.Encode(high, 4));
    // 54 bytes make one line of 72 characters, as the attachment writer relies on.
    std::vector<char> line(54, 'x');
    EXPECT_EQ(72, b.Encode(line.data(), 54).GetLength());
}

TEST(Base64Test, Decodes)
{
    CBase64 b;
    char out[32];
    EXPECT_EQ(3, b.Decode("Zm9v", out));
    EXPECT_STREQ("foo", out);
    EXPECT_EQ(5, b.Decode("Zm9vYmE=", out));
    EXPECT_STREQ("fooba", out);
    EXPECT_EQ(0, b.Decode("Zm9v YmE=", out)); // a blank is not Base64
    EXPECT_EQ(0, b.Decode("Zm9v\r\n", out));
    EXPECT_EQ(0, b.Decode(nullptr, out));
}
