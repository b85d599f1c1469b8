#include <gtest/gtest.h>

#include <dirent.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <vector>

#include "model/TextFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/UserPath.h"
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

namespace {

// Files may grow to nBytes at most while it lives: a write past that fails as on a full
// disk (EFBIG, the signal ignored).
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t nBytes) {
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = nBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old;
    sighandler_t m_oldHandler;
};

// A folder nobody may write to while it lives, not even this process when it runs as root
// (the capability to pass over permissions is laid aside until the end).
class CReadOnlyFolder {
public:
    explicit CReadOnlyFolder(const std::string& osFolder) : m_folder(osFolder) {
        chmod(m_folder.c_str(), 0555);
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        m_bCaps = syscall(SYS_capget, &m_header, m_saved) == 0;
        if (m_bCaps) {
            __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
            lowered[0].effective &=
                ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
            syscall(SYS_capset, &m_header, lowered);
        }
    }
    ~CReadOnlyFolder() {
        if (m_bCaps)
            syscall(SYS_capset, &m_header, m_saved);
        chmod(m_folder.c_str(), 0700);
    }

private:
    std::string m_folder;
    __user_cap_header_struct m_header;
    __user_cap_data_struct m_saved[2] = {};
    bool m_bCaps = false;
};

// Every name in the folder, hidden ones too.
std::set<std::string> Names(const std::string& osFolder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(osFolder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

} // namespace

// An export over an existing list: the new list takes its place whole, or the old one stays
// byte for byte; either way nothing else is left in the folder, and a failure is told once
// with the path and that the old file is unchanged.
TEST(CsvWriterTest, TheOldFileStaysUntilTheNewOneIsWhole) {
    enum How { kWhole, kDiskFills, kAbandoned, kReadOnlyFolder, kTargetIsFolder, kHeld };
    const struct Case {
        const char* what;
        How how;
        BOOL bOpened;
        BOOL bClosed;
        const char* message; // the first line of the one message, or none
    } cases[] = {
        {"written whole", kWhole, TRUE, TRUE, nullptr},
        {"the disk fills midway", kDiskFills, TRUE, FALSE, "データが書きこめません"},
        {"abandoned without Close", kAbandoned, TRUE, FALSE, nullptr},
        {"the folder is not writable", kReadOnlyFolder, FALSE, FALSE, "ファイルが作成できません"},
        {"a folder stands under the name", kTargetIsFolder, FALSE, FALSE,
         "ファイルが作成できません"},
        {"the old file is held denying writes", kHeld, TRUE, FALSE, "データが書きこめません"},
    };
    // Longer than the new list, so a new list written over it would show its tail.
    const std::string old =
        static_cast<LPCSTR>(CString("\"旧\",\"一覧\"\r\n")) + std::string(4000, 'x') + "\r\n";
    std::vector<CString> lines = {"\"物件名\",\"入居者\"", "\"メゾン青葉\",\" 山田ソ \"", "",
                                  ",65000"};
    for (int i = 0; i < 200; ++i)
        lines.push_back(CString("\"ハイツ緑\",") + CString(std::to_string(i)));
    std::string expected;
    for (const CString& line : lines)
        expected += std::string(static_cast<LPCSTR>(line)) + "\r\n";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = TestSupport::MakeTempSubdir("export");
        const std::string target = dir + "/result.csv";
        const CString path = Utf8ToCString(dir) + "\\result.csv";
        if (c.how == kTargetIsFolder) {
            ASSERT_EQ(0, mkdir(target.c_str(), 0700));
            TestSupport::WriteFileBytes(target + "/inside", old);
        } else {
            TestSupport::WriteFileBytes(target, old);
        }
        AfxGetScriptedMessageBox().ClearShown();
        BOOL bOpened = FALSE, bWritten = TRUE, bClosed = FALSE;
        {
            CCsvWriter writer;
            {
                std::unique_ptr<CReadOnlyFolder> readOnly;
                if (c.how == kReadOnlyFolder)
                    readOnly = std::make_unique<CReadOnlyFolder>(dir);
                bOpened = writer.Open(path);
            }
            std::unique_ptr<CFileSizeLimit> limit;
            if (c.how == kDiskFills)
                limit = std::make_unique<CFileSizeLimit>(100);
            for (const CString& line : lines)
                bWritten = bWritten && writer.WriteLine(line);
            limit.reset();
            CFile holder;
            if (c.how == kHeld) {
                ASSERT_TRUE(holder.Open(path, CFile::modeRead | CFile::shareDenyWrite));
            }
            if (c.how != kAbandoned)
                bClosed = writer.Close();
        }
        EXPECT_EQ(c.bOpened, bOpened);
        EXPECT_EQ(c.bOpened && c.how != kDiskFills, bWritten != FALSE);
        EXPECT_EQ(c.bClosed, bClosed);
        EXPECT_EQ(std::set<std::string>{"result.csv"}, Names(dir)) << "nothing left beside";
        if (c.how == kTargetIsFolder)
            EXPECT_EQ(old, TestSupport::ReadFileBytes(target + "/inside"));
        else
            EXPECT_EQ(c.bClosed ? expected : old, TestSupport::ReadFileBytes(target));
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        if (!c.message) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(CString(c.message) + "\n" + UserPath(path) +
                      "\nファイルは書きこまれていません。元のファイルは変更されていません",
                  shown[0].text);
    }
}

// A new list where there was none, and the same list again over it.
TEST(CsvWriterTest, ANewFileIsMadeAndReplaced) {
    const std::string dir = TestSupport::MakeTempSubdir("export");
    const CString path = Utf8ToCString(dir) + "\\roster.csv";
    for (const char* text : {"\"入居者\"", "\"室番号\",\"賃料\""}) {
        CCsvWriter writer;
        ASSERT_TRUE(writer.Open(path));
        ASSERT_TRUE(writer.WriteLine(text));
        ASSERT_TRUE(writer.WriteText("1,2\r\n"));
        ASSERT_TRUE(writer.Close());
        EXPECT_EQ(std::string(static_cast<LPCSTR>(CString(text))) + "\r\n1,2\r\n",
                  TestSupport::ReadFileBytes(dir + "/roster.csv"));
        EXPECT_EQ(1u, Names(dir).size());
    }
}
