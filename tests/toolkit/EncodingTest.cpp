/*
 * Checks the conversions between the program's CP932 text and JIS, UTF-8 and the EBCDIC code sets
 * of bank records. Expected bytes are partly written out in tables and partly taken from the C
 * library's iconv, which serves as an independent decoder. The JIS tests compare exact escape
 * sequences and then read whole sentences back. The EBCDIC tests cover explicit code sets, the set
 * chosen by the shared settings, and the katakana positions.
 */
#include <gtest/gtest.h>

#include <iconv.h>
#include <map>
#include <memory>
#include <string>

#include "model/WidthFold.h"
#include "platform/core/Codepage.h"
#include "tests/support/agency/FakeAgency.h"
#include "toolkit/Encoding.h"

namespace {

// Iterating as unsigned char matters: a negative char would be widened to an int and printed as
// FFFFFF93 instead of 93.
std::string Hex(const std::string& s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        snprintf(buf, sizeof buf, "%02X", c);
        out += (out.empty() ? "" : " ");
        out += buf;
    }
    return out;
}

// Decodes ISO-2022-JP with the C library, as a mail reader would.
std::string JisToUtf8(const std::string& jis) {
    iconv_t cd = iconv_open("UTF-8", "ISO-2022-JP");
    // Four output bytes for each input byte are more than enough, as a two-byte JIS character
    // takes at most three in UTF-8. The unused tail is cut off afterwards from what iconv reports
    // as left.
    std::string out(jis.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(jis.data());
    size_t inLeft = jis.size(), outLeft = out.size();
    char* o = &out[0];
    size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1))
        return "<invalid>";
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

TEST(EncodingTest, SjisToJisLayout) {
    // 1B 24 40 switches to two-byte codes and 1B 28 4A switches back, so plain ASCII carries no
    // escapes and a text ending in kanji still closes with one. ｶﾞ shows two half-width characters
    // joined into the single code 25 2C.
    struct Case {
        const char* text;
        const char* hex;
    } cases[] = {
        {"", ""},
        {"ABC", "41 42 43"},
        {"日本", "1B 24 40 46 7C 4B 5C 1B 28 4A"},
        {"A字B", "41 1B 24 40 3B 7A 1B 28 4A 42"},
        {"表示", "1B 24 40 49 3D 3C 28 1B 28 4A"}, // 0x5C trail byte
        {"ｱｲ", "1B 24 40 25 22 25 24 1B 28 4A"},   // half-width kana go out full-width
        {"ｶﾞ", "1B 24 40 25 2C 1B 28 4A"},
    };
    for (const Case& c : cases) {
        std::string jis = SjisToJis(c.text);
        EXPECT_EQ(c.hex, Hex(jis)) << c.text;
        char buf[64];
        // The string version, the buffer version and the length function must agree, since a
        // caller may size its buffer by the last. The longest case here takes ten bytes.
        EXPECT_EQ(static_cast<int>(jis.size()), SjisToJis(c.text, buf));
        EXPECT_EQ(static_cast<int>(jis.size()), SjisToJisLength(c.text));
    }
}

TEST(EncodingTest, VendorCharactersNeverBecomeZeroBytes) {
    // Row 13 codes follow from the usual Shift_JIS arithmetic: for 87 40 the lead gives (87 - 81)
    // * 2 + 21 = 2D and the trail 40 - 1F = 21, all in hex. Characters with no code to go to
    // become 22 2E, the 〓 mark, so nothing is dropped.
    struct Case {
        const char* text; // CP932 bytes
        const char* hex;  // the JIS code written
    } cases[] = {
        {"\x87\x90", "22 62"}, // ≒ of NEC row 13 goes out as the standard ≒
        {"\xFA\x5B", "22 68"}, // ∵ of the IBM extensions, likewise
        {"\x87\x40", "2D 21"}, // ① keeps its row-13 code
        {"\x87\x8D", "2D 6D"}, // ㈱
        {"\x87\x73", "2D 54"}, // ㎡
        {"\xED\x40", "79 21"}, // NEC-selected IBM extension kanji 纊
        {"\xFB\xFC", "22 2E"}, // 髙 of the IBM extensions: outside the set, 〓
        {"\xFA\xB1", "22 2E"}, // 﨑
        {"\xF0\x40", "22 2E"}, // user-defined area
    };
    for (const Case& c : cases) {
        std::string jis = SjisToJis(c.text);
        EXPECT_EQ(std::string::npos, jis.find('\0')) << Hex(jis);
        EXPECT_EQ(std::string("1B 24 40 ") + c.hex + " 1B 28 4A", Hex(jis)) << Hex(c.text);
    }
    // A whole sentence reads back through a real decoder; glibc has none for the vendor
    // row, so its JIS X 0213 reader (which holds the same symbols in row 13) checks it.
    CString text("山田様　来月の家賃は８５，０００円です。①㈱㎡");
    std::string jis = SjisToJis(text);
    EXPECT_EQ(CStringToUtf8("山田様　来月の家賃は８５，０００円です。"),
              JisToUtf8(SjisToJis("山田様　来月の家賃は８５，０００円です。")));
    // Replaces the escape for the older kanji set with the four-byte one that selects JIS X 0213
    // plane 1. The search restarts from the front and still ends, because the new sequence does
    // not contain the old one.
    size_t at;
    while ((at = jis.find("\x1B\x24\x40")) != std::string::npos)
        jis.replace(at, 3, "\x1B\x24\x28\x51");
    iconv_t cd = iconv_open("UTF-8", "ISO-2022-JP-3");
    std::string out(jis.size() * 4 + 16, '\0');
    char* in = &jis[0];
    size_t inLeft = jis.size(), outLeft = out.size();
    char* o = &out[0];
    ASSERT_NE(static_cast<size_t>(-1), iconv(cd, &in, &inLeft, &o, &outLeft));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    EXPECT_EQ(CStringToUtf8("山田様　来月の家賃は８５，０００円です。①㈱㎡"), out);
}

// The returned arrays belong to the caller and are released with delete[]. Unlike the JIS path,
// half-width ｱ stays half-width, and a four-byte emoji without a CP932 code turns into one 〓.
TEST(EncodingTest, Utf8RoundTrip) {
    std::unique_ptr<char[]> utf8(AnsiToUtf8("家賃 ｱ ＡＢＣ"));
    EXPECT_STREQ("家賃 ｱ ＡＢＣ", CString(Utf8ToCString(utf8.get())).GetString());
    EXPECT_EQ(
        std::string("\xE5\xAE\xB6\xE8\xB3\x83 \xEF\xBD\xB1 \xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3"),
        std::string(utf8.get()));
    std::unique_ptr<char[]> ansi(Utf8ToAnsi(utf8.get()));
    EXPECT_STREQ("家賃 ｱ ＡＢＣ", ansi.get());
    std::unique_ptr<char[]> emoji(Utf8ToAnsi("a\xF0\x9F\x98\x80z"));
    EXPECT_STREQ("a〓z", emoji.get());
    std::unique_ptr<char[]> empty(AnsiToUtf8(""));
    EXPECT_STREQ("", empty.get());
}

TEST(EncodingTest, BankRecordCodeSets) {
    // A record is 120 data bytes followed by CR and LF. The line end is converted as well, so the
    // buffer must have all 122 bytes.
    BYTE record[122];
    memset(record, ' ', 120);
    record[120] = '\r';
    record[121] = '\n';
    BYTE untouched[122];
    memcpy(untouched, record, sizeof record);
    // Code sets 0 and 5 lie just outside 1 to 4 and must leave the record as it was.
    ConvertToEbcdic(record, 0);
    EXPECT_EQ(0, memcmp(record, untouched, sizeof record));
    ConvertToEbcdic(record, 5);
    EXPECT_EQ(0, memcmp(record, untouched, sizeof record));
    ConvertToEbcdic(record, 1);
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(0x40, record[i]);
    EXPECT_EQ(0x0D, record[120]);
    EXPECT_EQ(0x25, record[121]);

    // Digits and capitals agree in all four sets; the differences lie in katakana, line feed,
    // lower case and the pair 0x5C and '$', which trade the codes 5B and E0 between sets.
    struct Case {
        BYTE c;
        BYTE set1, set2, set3, set4;
    } cases[] = {
        {0xB1, 0x81, 0x81, 0x81, 0x59}, // ｱ
        {'0', 0xF0, 0xF0, 0xF0, 0xF0},  {'9', 0xF9, 0xF9, 0xF9, 0xF9},
        {'A', 0xC1, 0xC1, 0xC1, 0xC1},  {'Z', 0xE9, 0xE9, 0xE9, 0xE9},
        {'\n', 0x25, 0x15, 0x25, 0x25}, {0x5C, 0x5B, 0xE0, 0x5B, 0xE0},
        {'$', 0xE0, 0x5B, 0xE0, 0x5B},  {'a', 0x62, 0x59, 0x57, 0x81},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set1, EbcdicOf(c.c, 1)) << int(c.c);
        EXPECT_EQ(c.set2, EbcdicOf(c.c, 2)) << int(c.c);
        EXPECT_EQ(c.set3, EbcdicOf(c.c, 3)) << int(c.c);
        EXPECT_EQ(c.set4, EbcdicOf(c.c, 4)) << int(c.c);
    }
    EXPECT_EQ(EbcdicOf(0x1A, 3), EbcdicOf(0x92, 3)); // the one byte code set 3 shares

    // Without a code set the settings decide, read at the moment of the call.
    CAgency& app = TestSupport::Agency();
    BYTE one[122];
    memset(one, 0xB1, sizeof one);
    app.m_env.m_nFbCodeSet = 4;
    ConvertToEbcdic(one);
    EXPECT_EQ(0x59, one[0]);
    // This call gets the bytes already converted by set 4; a setting of 0 must leave them at 0x59.
    app.m_env.m_nFbCodeSet = 0;
    ConvertToEbcdic(one);
    EXPECT_EQ(0x59, one[0]);
    // Resets the shared settings as a whole, not just the code set, to default values.
    app.m_env = CEnv();
}

// Code sets 1-3 put the half-width katakana where EBCDIK has them; the C library's
// EBCDIC-JP-KANA table (decoding to full-width kana) says where that is.
TEST(EncodingTest, KatakanaAgreeWithTheLibraryEbcdik) {
    // Maps a character back to its EBCDIC byte, the reverse of the direction in which iconv is
    // asked.
    std::map<char16_t, BYTE> ebcdik;
    iconv_t cd = iconv_open("UTF-16LE", "EBCDIC-JP-KANA");
    ASSERT_NE(reinterpret_cast<iconv_t>(-1), cd);
    for (int e = 0x41; e < 0x100; ++e) {
        char in[1] = {static_cast<char>(e)};
        char out[8];
        char* pin = in;
        char* pout = out;
        size_t inLeft = 1, outLeft = sizeof out;
        // Bytes the table does not define are skipped, as is output other than a single two-byte
        // unit. emplace keeps the first, lowest byte if a character occurs twice.
        if (iconv(cd, &pin, &inLeft, &pout, &outLeft) != static_cast<size_t>(-1) &&
            outLeft == sizeof out - 2)
            ebcdik.emplace(
                static_cast<char16_t>(static_cast<BYTE>(out[0]) | (static_cast<BYTE>(out[1]) << 8)),
                static_cast<BYTE>(e));
        // Returns the converter to its initial state, so one byte's result cannot affect the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);

    int checked = 0;
    for (int b = 0xA1; b <= 0xDF; ++b) {
        char16_t u;
        // The two voiced sound marks get their standalone full-width forms directly; the other
        // bytes go through ToFullWidth.
        if (b == 0xDE || b == 0xDF) {
            u = b == 0xDE ? u'\u309B' : u'\u309C';
        } else {
            CString full(static_cast<char>(b));
            ToFullWidth(full, 1);
            std::u16string w =
                Cp932ToUtf16(full.GetString(), static_cast<size_t>(full.GetLength()));
            ASSERT_EQ(1u, w.size());
            u = w[0];
        }
        auto it = ebcdik.find(u);
        if (it == ebcdik.end())
            continue;
        for (int set = 1; set <= 3; ++set)
            EXPECT_EQ(it->second, EbcdicOf(static_cast<BYTE>(b), set))
                << std::hex << b << " set " << set;
        ++checked;
    }
    // The range A1 to DF has 63 bytes, and those the library lacks are passed over. This floor
    // stops the test from succeeding with an empty or thin table.
    EXPECT_GE(checked, 60);
}
