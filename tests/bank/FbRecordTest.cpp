/*
 * Checks how a fixed-width bank record is written field by field and how numbers are read back
 * from text. The Put calls append at the write position m_nPos, and GetRecord returns the whole
 * record, blank-padded to 120 bytes and closed by CR LF. ParseFbNumber and GetInt go the other way
 * and answer a number that does not fit with 0 and a separate flag.
 */
#include "bank/FbRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

enum Kind { Text, Digits, Number };

struct FieldCase {
    const char* what;
    Kind kind;
    int width;
    const char* text;
    int value;
    const char* expected;
};

// The three formatters place each field at the write position and cut or pad it to width.
TEST(FbRecordTest, FormattersCutAndPad) {
    const FieldCase cases[] = {
        {"customer code of 12 digits keeps its first 10", Digits, 10, "123456789012", 0,
         "1234567890"},
        {"customer code 123", Digits, 10, "123", 0, "0000000123"},
        {"empty digits", Digits, 4, "", 0, "0000"},
        {"name of 35 cut to 30", Text, 30, "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓ", 0,
         "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎ"},
        {"empty bank name", Text, 15, "", 0, "               "},
        {"short text", Text, 6, "ﾐﾂｲ", 0, "ﾐﾂｲ   "},
        // Double-byte names are cut between characters, never inside one.
        {"kanji name cut inside a character", Text, 5, "山田太郎", 0, "山田 "},
        {"kanji name cut between characters", Text, 4, "山田太郎", 0, "山田"},
        {"mixed name cut inside a character", Text, 5, "ﾔﾏ田太郎", 0, "ﾔﾏ田 "},
        {"mixed name cut after a single byte", Text, 5, "ﾔﾏ田ﾀﾛｳ", 0, "ﾔﾏ田ﾀ"},
        {"one kanji into one column", Text, 1, "山", 0, " "},
        {"amount 0", Number, 10, nullptr, 0, "0000000000"},
        {"amount 15000", Number, 10, nullptr, 15000, "0000015000"},
        {"negative keeps its sign behind the zeros", Number, 10, nullptr, -5, "00000000-5"},
        {"number wider than the field keeps its first digits", Number, 2, nullptr, 12345, "12"},
    };
    for (const FieldCase& c : cases) {
        CFbRecord record;
        // A one-column field goes first, so the field under test starts at position 1 and a
        // formatter that ignored m_nPos would overwrite the X.
        record.PutText(1, "X");
        switch (c.kind) {
        case Text:
            record.PutText(c.width, c.text);
            break;
        case Digits:
            record.PutDigits(c.width, c.text);
            break;
        case Number:
            record.PutNumber(c.width, c.value);
            break;
        }
        EXPECT_EQ(1 + c.width, record.m_nPos) << c.what;
        // Blanks fill what the two fields leave: for width 10, 1 + 10 + 109 makes 120.
        std::string expected = std::string("X") + c.expected +
                               std::string(static_cast<size_t>(119 - c.width), ' ') + "\r\n";
        EXPECT_EQ(expected, std::string(record.GetRecord())) << c.what;
    }
}

// A layout that runs past 120 characters stops at the record's end, never beyond.
TEST(FbRecordTest, FieldsNeverRunPastTheRecord) {
    CFbRecord record;
    record.PutText(118, "");
    // Only 2 columns remain after 118, and the width is cut to 2 before any zeros are added:
    // padding to 10 first would give "01", not "12".
    record.PutDigits(10, "123456789");
    record.PutText(5, "ABC");
    EXPECT_EQ(120, record.m_nPos);
    EXPECT_EQ(std::string(118, ' ') + "12\r\n", std::string(record.GetRecord()));
}

TEST(FbRecordTest, NumbersReadBack) {
    struct Case {
        const char* field;
        LONGLONG value;
        BOOL tooLarge;
    } cases[] = {
        {"0000015000", 15000, FALSE},
        {"          ", 0, FALSE},
        {"  -0000120", -120, FALSE},
        {"12AB", 12, FALSE},
        {"ABCD", 0, FALSE},
        {"999999999999", 999999999999LL, FALSE},
        {"0000000000000000000000001", 1, FALSE},
        {"9999999999999999999999999", 0, TRUE},
    };
    // Overflow goes by value, not by length: 24 zeros before a 1 are fine, 25 nines give 0 and the
    // flag. Reading stops at the first character that is no digit, so 12AB is 12.
    for (const Case& c : cases) {
        BOOL bTooLarge = FALSE;
        EXPECT_EQ(c.value, ParseFbNumber(c.field, static_cast<int>(strlen(c.field)), &bTooLarge))
            << c.field;
        EXPECT_EQ(c.tooLarge, bTooLarge) << c.field;
    }

    CFbRecord record;
    // Positions count from 1: GetInt(2, 10) skips the 2 and reads ten nines, 9,999,999,999, more
    // than an int's 2,147,483,647.
    record.SetText("29999999999", 11);
    EXPECT_EQ(0, record.GetInt(2, 10));
    EXPECT_TRUE(record.HasBadNumber()) << "an amount beyond the int range is no amount";
}

} // namespace
