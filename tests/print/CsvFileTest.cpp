#include <gtest/gtest.h>

#include <vector>

#include "model/TextFile.h"
#include "platform/core/Codepage.h"
#include "print/CsvFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

class CsvFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = TestSupport::MakeTempSubdir("csv"); }

    // Writes the bytes to a file and opens it; the path in the program's spelling.
    void OpenWith(CCsvFile& csv, const std::string& bytes) {
        TestSupport::WriteFileBytes(m_dir + "/list.csv", bytes);
        CString path = Utf8ToCString(m_dir) + "\\list.csv";
        ASSERT_TRUE(csv.Open(path, CFile::modeRead | CFile::typeText));
    }

    // The fields of every line ReadLine delivers, as GetField hands them out.
    std::vector<std::vector<CString>> ReadAll(const std::string& bytes) {
        CCsvFile csv;
        OpenWith(csv, bytes);
        std::vector<std::vector<CString>> lines;
        while (csv.ReadLine()) {
            std::vector<CString> fields;
            CString field;
            for (int i = 0; csv.GetField(field, i); ++i)
                fields.push_back(field);
            EXPECT_EQ(static_cast<size_t>(csv.m_arrFields.GetSize()), fields.size());
            lines.push_back(fields);
        }
        EXPECT_EQ(0, csv.m_arrFields.GetSize());
        return lines;
    }

    std::string m_dir;
};

TEST_F(CsvFileTest, SplitsEachLineIntoFields) {
    using Fields = std::vector<CString>;
    struct Case {
        const char* what;
        std::string bytes;
        Fields fields; // of the first line
        Fields raw;    // as split, before GetField removes the quotes (empty: same)
    };
    const Case cases[] = {
        {"empty middle field", "a,,b\n", {"a", "", "b"}, {}},
        {"trailing comma", "a,b,\n", {"a", "b", ""}, {}},
        {"comma only", ",\n", {"", ""}, {}},
        {"comma inside quotes still splits", "\"x,y\",z\n", {"x", "y", "z"}, {"\"x", "y\"", "z"}},
        {"one quote", "\"\n", {""}, {"\""}},
        {"two quotes", "a,\"\"\n", {"a", ""}, {"a", "\"\""}},
        {"quote at the start only", "\"abc,d\n", {"abc", "d"}, {"\"abc", "d"}},
        {"doubled quotes stay doubled", "\"a\"\"b\"\n", {"a\"\"b"}, {"\"a\"\"b\""}},
        {"blanks stay", " a , b \n", {" a ", " b "}, {}},
        {"CR LF line end", "a,b\r\n", {"a", "b"}, {}},
        {"last line without a line end keeps its last byte", "ab,cd", {"ab", "cd"}, {}},
        {"lone CR at the end is data", "ab,c\r", {"ab", "c\r"}, {}},
        {"double-byte text", "物件名,表示,ソフト\r\n", {"物件名", "表示", "ソフト"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCsvFile csv;
        OpenWith(csv, c.bytes);
        ASSERT_TRUE(csv.ReadLine());
        Fields raw;
        for (int i = 0; i < csv.m_arrFields.GetSize(); ++i)
            raw.push_back(csv.m_arrFields[i]);
        EXPECT_EQ(c.raw.empty() ? c.fields : c.raw, raw);
        Fields fields;
        CString field;
        for (int i = 0; csv.GetField(field, i); ++i)
            fields.push_back(field);
        EXPECT_EQ(c.fields, fields);
        EXPECT_FALSE(csv.ReadLine());
    }
}

TEST_F(CsvFileTest, AnEmptyLineEndsTheData) {
    auto lines = ReadAll("1,a\n2,b\n\n3,c\n");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(CString("b"), lines[1][1]);
    EXPECT_EQ(1u, ReadAll("1,a\r\n\r\n3,c\r\n").size());
    EXPECT_EQ(0u, ReadAll("").size());
    // Every line of a file without a final line end is read whole.
    lines = ReadAll("1,a\n2,bc");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(CString("bc"), lines[1][1]);
}

TEST_F(CsvFileTest, LongLinesAreReadWhole) {
    std::string bytes;
    for (char c : {'a', 'b', 'c'})
        bytes += std::string(3000, c) + "," + c + "\r\n";
    auto lines = ReadAll(bytes);
    ASSERT_EQ(3u, lines.size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(CString(std::string(3000, static_cast<char>('a' + i))), lines[i][0]);
        EXPECT_EQ(CString(std::string(1, static_cast<char>('a' + i))), lines[i][1]);
    }
}

TEST_F(CsvFileTest, FieldsPastTheLineLeaveTheOutputAlone) {
    CCsvFile csv;
    OpenWith(csv, "a,b,c\n");
    CString out("unchanged");
    EXPECT_FALSE(csv.GetField(out, 0)); // nothing read yet
    ASSERT_TRUE(csv.ReadLine());
    EXPECT_FALSE(csv.GetField(out, 5));
    EXPECT_FALSE(csv.GetField(out, 3));
    EXPECT_FALSE(csv.GetField(out, -1));
    EXPECT_EQ(CString("unchanged"), out);
    EXPECT_TRUE(csv.GetField(out, 2));
    EXPECT_EQ(CString("c"), out);
}

TEST_F(CsvFileTest, MissingFileFailsToOpen) {
    CCsvFile csv;
    CFileException error;
    EXPECT_FALSE(csv.Open(Utf8ToCString(m_dir) + "\\none.csv", CFile::modeRead, &error));
    EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
    EXPECT_FALSE(csv.ReadLine());
}

} // namespace

// A field for other readers: quotes doubled, commas and line breaks left inside the quotes,
// double-byte characters (ソ ends in the backslash byte) untouched.
TEST(QuoteCsvFieldTest, DoublesQuotesAndKeepsEverythingElse) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "\"\""},
        {"山田", "\"山田\""},
        {"山田\"太郎\"", "\"山田\"\"太郎\"\"\""},
        {"a,b\r\nc", "\"a,b\r\nc\""},
        {"ソ\"", "\"ソ\"\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.out), QuoteCsvField(c.in)) << c.out;
}
