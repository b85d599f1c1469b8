/*
 * Checks the helpers that split, escape and write text: CSV fields, definition file headers,
 * newline and RTF escapes, XML attributes, paths, file writes, deletion and operation rights. Most
 * tests run a table of inputs against expected results and name the input when one fails. Many
 * inputs hold characters such as 表, whose second byte is 0x5C, so a helper that looked for
 * backslashes byte by byte would fail. The write, delete and rights tests also use the scripted
 * message box, which supplies the answers and records each prompt shown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "model/TextFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/UserPath.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Calls GetNextCsvField as strtok is called: the line on the first call, null afterwards. The
// place in the line is kept between calls, so one line has to be read to its end before another is
// started. Asking for more fields than the line has gives empty strings.
std::vector<std::string> Fields(const char* line, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(std::string(GetNextCsvField(i == 0 ? line : nullptr)));
    return out;
}

using V = std::vector<std::string>;

} // namespace

// The doubled quote case shows how quotes are read: in "a""b" the second quote closes the field
// after a, and the rest, "b" with its quotes, joins as plain text, giving a"b".
TEST(TextFileTest, CsvFields) {
    struct Case {
        const char* line;
        V fields;
    } cases[] = {
        {"a,\"b,c\",d\n", {"a", "b,c", "d", "", ""}},
        {"a,\"b,c\",d", {"a", "b,c", "d", ""}}, // no newline: nothing is lost
        {"a,b\r\n", {"a", "b", ""}},
        {"\n", {"", ""}},
        {"", {""}},
        {"x,\"quoted\"", {"x", "quoted", ""}},
        {"\"open,b\n", {"open", "b"}},       // no closing quote: read on as plain
        {"\"a\"tail,b\n", {"atail", "b"}},   // text after the closing quote joins it
        {"\"a\"\"b\",c\n", {"a\"b\"", "c"}}, // doubled quotes are not special
        {"表示,ソフト\n", {"表示", "ソフト"}},
    };
    // The length of the expected list sets how many fields are asked for, so the empty strings at
    // its end check reads past the last field.
    for (const auto& c : cases)
        EXPECT_EQ(c.fields, Fields(c.line, static_cast<int>(c.fields.size()))) << c.line;
}

// Four texts are required and two numbers are optional. A missing fourth text fails but keeps the
// three before it, while an empty second text fails and leaves the later ones empty too, even
// though c and d are on the line.
TEST(TextFileTest, DefinitionFileHeader) {
    struct Case {
        const char* line;
        BOOL ok;
        V texts;
        int first, second;
    } cases[] = {
        {"契約,賃貸借契約書,KEIYAKU.rtf,備考,3,7\n",
         TRUE,
         {"契約", "賃貸借契約書", "KEIYAKU.rtf", "備考"},
         3,
         7},
        {"a,b,c,d\n", TRUE, {"a", "b", "c", "d"}, 0, 0},
        {"a,b,c,d,12x\n", TRUE, {"a", "b", "c", "d"}, 12, 0},
        {"a,b,c,d,,9\n", TRUE, {"a", "b", "c", "d"}, 0, 0}, // no first: the second is not read
        {"a,b,c\n", FALSE, {"a", "b", "c", ""}, 0, 0},
        {"a,,c,d\n", FALSE, {"a", "", "", ""}, 0, 0},
    };
    for (const auto& c : cases) {
        // The outputs start as "x" and -1, values no case expects, so an output the parser left
        // untouched would show, also when it returns FALSE.
        CString t[4] = {"x", "x", "x", "x"};
        int first = -1, second = -1;
        EXPECT_EQ(c.ok, ParseDefFileHeader(c.line, t[0], t[1], t[2], t[3], &first, &second))
            << c.line;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.texts[i], std::string(t[i])) << c.line << " " << i;
        EXPECT_EQ(c.first, first) << c.line;
        EXPECT_EQ(c.second, second) << c.line;
    }
}

// Only a backslash followed by n becomes a line break; the one in \1,000 and a lone one at the end
// stay as they are.
TEST(TextFileTest, NewlineEscapesControlCharsAndLineBreaks) {
    struct Case {
        const char* in;
        const char* out;
    } escapes[] = {
        {"\\1,000\\n次", "\\1,000\r\n次"},
        {"a\\", "a\\"},
        {"\\n\\n", "\r\n\r\n"},
        {"表\\n", "表\r\n"}, // 0x5C is the trail byte of 表, not a backslash
        {"ソ\\n", "ソ\r\n"},
    };
    for (const auto& c : escapes) {
        CString s(c.in);
        ExpandNewlineEscapes(s);
        EXPECT_EQ(CString(c.out), s) << c.in;
    }

    EXPECT_EQ(CString("ab表c"), CString(RemoveControlChars("a\tb表\r\nc\x1f")));
    // Only the pair \r\n is removed. A \r or \n standing alone stays, so five breaking characters
    // and pairs shrink to the two single ones.
    CString s("a\r\nb\rc\nd\r\n");
    RemoveLineBreaks(s);
    EXPECT_EQ(CString("ab\rc\nd"), s);
}

// In these cases a style word is kept when a space follows it; at the end of the text its
// backslash is doubled like any other. Double-byte characters are written byte by byte, so 太
// becomes \'91\'be, while half-width kana pass unchanged.
TEST(TextFileTest, RtfCellEscapes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\\b 太字\\b0 ", "\\b \\'91\\'be\\'8e\\'9a\\b0 "},
        {"\\ul x\\ul0 y", "\\ul x\\ul0 y"},
        {"a\\b", "a\\\\b"},
        {"C:\\x", "C:\\\\x"},
        {"{x}", "\\{x\\}"},
        {"1\r\n2\t3", "1\\par \r\n2\\tab 3"},
        {"ｱｲ", "ｱｲ"},
        {"表", "\\'95\\'5c"},
        // A style word cut short is a backslash; a lead byte with nothing after it stays.
        {"x\\ul", "x\\\\ul"},
        {"\\b0", "\\\\b0"},
        {"a\x81", "a\x81"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.out), CString(EscapeRtfKeepStyles(c.in))) << c.in;
        // Appended after what a table wrote before, as its cells are.
        std::string out = "{";
        // The appending form takes a length and must add the same text without touching the brace
        // already there.
        AppendRtfKeepStyles(out, c.in, static_cast<int>(strlen(c.in)));
        EXPECT_EQ(std::string("{") + c.out, out) << c.in;
    }
}

// An attribute is found by its name after a space: asking for s gives 3, not the s that is the
// value of t. A tab before the name, or a value with no closing quote, gives an empty string.
TEST(TextFileTest, XmlAttributeAndCircledNumbers) {
    CString tag("<c r=\"B2\" s=\"3\" t=\"s\">");
    EXPECT_EQ(CString("3"), CString(GetXmlAttribute(tag, "s")));
    EXPECT_EQ(CString("B2"), CString(GetXmlAttribute(tag, "r")));
    CString noT("<c r=\"B2\" s=\"3\">");
    EXPECT_EQ(CString(""), CString(GetXmlAttribute(noT, "t")));
    CString open("<c r=\"B2");
    EXPECT_EQ(CString(""), CString(GetXmlAttribute(open, "r")));
    CString tab("<c\tr=\"B2\">");
    EXPECT_EQ(CString(""), CString(GetXmlAttribute(tab, "r")));

    // Only 1 to 20 have a circled form here; 0, 21 and -1 come back as plain digits.
    EXPECT_EQ(CString("0"), CString(GetCircledNumber(0)));
    EXPECT_EQ(CString("①"), CString(GetCircledNumber(1)));
    EXPECT_EQ(CString("⑳"), CString(GetCircledNumber(20)));
    EXPECT_EQ(CString("21"), CString(GetCircledNumber(21)));
    EXPECT_EQ(CString("-1"), CString(GetCircledNumber(-1)));
}

TEST(TextFileTest, PathHelpers) {
    EXPECT_EQ(CString("C:\\doc\\a.txt"), CString(MakeTxtPath("C:\\doc\\a.rtf")));
    EXPECT_EQ(CString("C:\\doc\\a.rtf"), CString(MakeRtfPath("C:\\doc\\a")));
    EXPECT_EQ(CString("dir\\表.rtf"), CString(MakeRtfPath("dir\\表.docx")));
    EXPECT_EQ(CString("C:\\doc\\"), CString(GetFolderOfPath("C:\\doc\\a.rtf")));
    EXPECT_EQ(CString(""), CString(GetFolderOfPath("a.rtf")));
    // A search for the last 0x5C byte would stop inside 表 and return ".x.rtf"; the whole name,
    // with both its dots, is expected.
    CString path("C:\\doc\\表.x.rtf");
    EXPECT_EQ(CString("表.x.rtf"), CString(GetFileNameOfPath(path)));
}

TEST(TextFileTest, APlainNameInAFolderIsReadAsCharacters) {
    struct Case {
        std::string name;
        BOOL bPlain;
    } const cases[] = {
        {"a.rtf", TRUE},
        {"更新案内.rtf", TRUE},
        {"表.rtf", TRUE},         // 0x95 0x5C: the 0x5C ends the kanji, it is no separator
        {"ソ\\x.rtf", FALSE},     // 0x83 0x5C, then a separator of its own
        {"\x81\\x.rtf", TRUE},   // 0x81 0x5C is one character
        {"\xE0\x40\xFC\xFC", TRUE}, // the first and last lead and trail bytes
        {"ｱｲ.txt", TRUE},         // half-width kana are single bytes
        {"", FALSE},
        {".", FALSE},
        {"..", FALSE},
        {"sub/x.rtf", FALSE},
        {"sub\\x.rtf", FALSE},
        {"/x.rtf", FALSE},
        {"C:x.rtf", FALSE},
        {"a\tb.rtf", FALSE},
        {"a\x7F.rtf", FALSE},
        {std::string("a\0/x.rtf", 7), FALSE},
        // A lead byte before a byte no character ends in is no character: the file system
        // would still see that byte.
        {"\x81/escaped.txt", FALSE},
        {"\x9F/../x.txt", FALSE},
        {"\xFC..", FALSE},
        {"\x81\x7Fx", FALSE},
        {std::string("\x81\0/x", 4), FALSE},
        {"x.txt\x81", FALSE}, // a lead byte at the end
        {"\xE0", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bPlain, IsPlainNameInFolder(CString(c.name))) << c.name;
}

TEST(TextFileTest, WriteTextFileWritesAndAsksWhenBusy) {
    std::string dir = TestSupport::MakeTempSubdir("write");
    CString path = ProgramPath(dir + "/out.txt");
    CString text("一行目\r\n");
    ASSERT_TRUE(WriteTextFile(path, text));
    EXPECT_EQ(std::string(text), TestSupport::ReadFileBytes(dir + "/out.txt"));
    // Empty text is still a successful write: it replaces the line written before and leaves a
    // file of zero length.
    CString empty;
    ASSERT_TRUE(WriteTextFile(path, empty));
    EXPECT_EQ("", TestSupport::ReadFileBytes(dir + "/out.txt"));

    // Another writer holds it: "No" tries again, "Yes" gives up and leaves it whole.
    TestSupport::WriteFileBytes(dir + "/out.txt", "keep");
    // Holding the file open with writing denied to others is what makes it busy for WriteTextFile.
    CFile holder(path, CFile::modeWrite | CFile::shareDenyWrite);
    CScriptedMessageBox& box = AfxGetScriptedMessageBox();
    // The prompt asks whether to stop, so No means try again. The file is still held on the second
    // try, which brings up the second prompt, and Yes ends it.
    box.Answer(IDNO);
    box.Answer(IDYES);
    EXPECT_FALSE(WriteTextFile(path, text));
    ASSERT_EQ(2u, box.GetShown().size());
    EXPECT_EQ(UserPath(path) + "は使用中です。処理を中止しますか", box.GetShown()[0].text);
    EXPECT_EQ(MB_YESNO, box.GetShown()[0].type & MB_TYPEMASK);
    // The old content must survive, so the file may not be emptied before it has been opened for
    // writing.
    EXPECT_EQ("keep", TestSupport::ReadFileBytes(dir + "/out.txt"));
    holder.Close();

    // Any other failure offers Retry and Cancel.
    box.ClearShown();
    box.Answer(IDCANCEL);
    CString bad = ProgramPath(dir + "/missing/out.txt");
    EXPECT_FALSE(WriteTextFile(bad, text));
    ASSERT_EQ(1u, box.GetShown().size());
    EXPECT_EQ(MB_RETRYCANCEL, box.GetShown()[0].type & MB_TYPEMASK);
}

TEST(TextFileTest, RecycleBinAndRights) {
    std::string dir = TestSupport::MakeTempSubdir("trash");
    TestSupport::WriteFileBytes(dir + "/gone.txt", "x");
    CString path = ProgramPath(dir + "/gone.txt");
    EXPECT_TRUE(DeleteToRecycleBin(path));
    struct stat st;
    EXPECT_NE(0, stat((dir + "/gone.txt").c_str(), &st));
    // The file went with the first call, so the same path now fails and shows a message.
    EXPECT_FALSE(DeleteToRecycleBin(path));
    EXPECT_EQ(UserPath(path) + "が削除出来ませんでした。",
              AfxGetScriptedMessageBox().GetShown().back().text);

    CAgency& app = TestSupport::Agency();
    int nRights = app.m_nRights;
    // The rights are bits: 0x201 contains 0x200, which passes silently, but shares no bit with
    // 0x2000, which is refused with a message.
    app.m_nRights = 0x1 | 0x200;
    // The failed delete above left its message in the list, which would break the check that a
    // granted right shows nothing.
    AfxGetScriptedMessageBox().ClearShown();
    EXPECT_TRUE(CheckOperationRight(0x200));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    EXPECT_FALSE(CheckOperationRight(0x2000));
    EXPECT_EQ(CString("操作許可がありません"), AfxGetScriptedMessageBox().GetShown().back().text);
    app.m_nRights = nRights;
}
