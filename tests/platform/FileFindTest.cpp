/*
 * Checks CFileFind against a folder that SetUp fills before each test: which names a pattern
 * matches and in what order, what an entry reports about itself, and what a search without a match
 * returns. The files are made through Os, which gives UTF-8 paths with slashes, and searched
 * through P, which gives the program's backslash paths. FindFile starts a search; FindNextFile
 * then loads an entry and returns whether another follows, so the getters are read after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/io/FileFind.h"
#include "tests/support/TestEnvironment.h"

using TestSupport::WriteFileBytes;

namespace {

class FileFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = TestSupport::MakeTempSubdir("find");
        // 4D.BLDX and 5E.BL are one letter too long and one too short for *.BLD, so a loose match
        // of the extension would list them. The content of a file is its own name, which gives
        // DescribesEachEntry a known length.
        for (const char* name : {"1A.BLD", "2b.bld", "3C.Bld", "4D.BLDX", "5E.BL", "README",
                                 "1A.TVL", "家賃表.BLD", "表ソ.txt"})
            WriteFileBytes(Os(name), name);
        mkdir(Os("BACKUP").c_str(), 0700);
    }
    CString P(const char* name) const { return ProgramPath(m_dir) + "\\" + name; }
    std::string Os(const char* name) const { return m_dir + "/" + Cp932ToUtf8(name, strlen(name)); }

    std::vector<CString> Names(const CString& pattern) {
        std::vector<CString> names;
        CFileFind ff;
        BOOL more = ff.FindFile(pattern);
        // The body also runs for the last entry, for which FindNextFile returns FALSE; when
        // FindFile finds nothing the list stays empty.
        while (more) {
            more = ff.FindNextFile();
            names.push_back(ff.GetFileName());
        }
        return names;
    }

    std::string m_dir;
};

TEST_F(FileFindTest, MatchesPatternsWithoutRegardToCase) {
    struct Case {
        const char* pattern;
        std::vector<CString> names; // in name order, case ignored
    };
    const Case cases[] = {
        {"*.BLD", {"1A.BLD", "2b.bld", "3C.Bld", "家賃表.BLD"}},
        {"*.bld", {"1A.BLD", "2b.bld", "3C.Bld", "家賃表.BLD"}},
        {"1a.*", {"1A.BLD", "1A.TVL"}},
        {"?A.BLD", {"1A.BLD"}},
        {"家賃?.BLD", {"家賃表.BLD"}}, // a double-byte character is one character
        {"表*", {"表ソ.txt"}},         // a trail byte 0x5C is no separator
        {"readme.*", {"README"}},      // ".*" also fits a name without extension
        {"backup", {"BACKUP"}},
        {"*.XYZ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(P(c.pattern)), c.names) << c.pattern;
}

TEST_F(FileFindTest, ListsEverythingWithDotsAndFolders) {
    std::vector<CString> all = Names(P("*.*"));
    // Nine files, BACKUP and the two dot entries make 12; README counts too, although it has no
    // dot for *.* to meet.
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(all[0], CString("."));
    EXPECT_EQ(all[1], CString(".."));

    CFileFind ff;
    BOOL more = ff.FindFile(P("*"));
    int folders = 0, dots = 0;
    while (more) {
        more = ff.FindNextFile();
        if (ff.IsDots()) {
            ++dots;
            continue;
        }
        if (ff.IsDirectory()) {
            ++folders;
            EXPECT_EQ(ff.GetFileName(), CString("BACKUP"));
        }
    }
    EXPECT_EQ(dots, 2);
    EXPECT_EQ(folders, 1);
}

TEST_F(FileFindTest, DescribesEachEntry) {
    struct utimbuf times = {1750000000, 1750000000};
    utime(Os("家賃表.BLD").c_str(), &times);
    CFileFind ff;
    // The program's own spelling, drive letter included, comes back in the paths.
    CString pattern = "C:" + P("家賃*.bld");
    ASSERT_TRUE(ff.FindFile(pattern));
    EXPECT_FALSE(ff.FindNextFile()); // the only one
    EXPECT_EQ(ff.GetFileName(), CString("家賃表.BLD"));
    EXPECT_EQ(ff.GetFileTitle(), CString("家賃表"));
    EXPECT_EQ(ff.GetFilePath(), "C:" + P("家賃表.BLD"));
    // Three double-byte characters and the four bytes of ".BLD" make 10 bytes.
    EXPECT_EQ(ff.GetLength(), strlen("家賃表.BLD"));
    EXPECT_FALSE(ff.IsDirectory());
    EXPECT_FALSE(ff.IsDots());
    CTime t;
    ASSERT_TRUE(ff.GetLastWriteTime(t));
    EXPECT_EQ(t.GetTime(), 1750000000);
    ff.Close();
    EXPECT_TRUE(ff.GetFileName().IsEmpty());
}

TEST_F(FileFindTest, MissingOrEmptyFoldersFindNothing) {
    CFileFind ff;
    EXPECT_FALSE(ff.FindFile(P("none\\*.BLD")));
    mkdir(Os("empty").c_str(), 0700);
    // The folder exists this time, but its dot entries do not fit *.BLD.
    EXPECT_FALSE(ff.FindFile(P("empty\\*.BLD")));
    EXPECT_FALSE(ff.FindNextFile());
}

} // namespace
