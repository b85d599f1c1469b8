// A file written beside its place and put there whole: what stands under the name before,
// and what is there after a refused or finished write.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/io/File.h"
#include "platform/io/FileBeside.h"
#include "tests/support/TestEnvironment.h"

namespace {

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

std::string LinkOf(const std::string& osPath) {
    char target[4096] = {};
    return readlink(osPath.c_str(), target, sizeof target - 1) > 0 ? target : "";
}

} // namespace

TEST(FileBesideTest, WhatStandsUnderTheNameDecidesTheOutcome) {
    enum Stands { kNothing, kOldFile, kReadOnlyFile, kFolder, kDanglingLink, kHeldFile };
    const struct Case {
        const char* what;
        Stands stands;
        BOOL bReplace;
        int nError; // 0: the new content is in place
    } cases[] = {
        {"a new name", kNothing, TRUE, 0},
        {"a new name, not replacing", kNothing, FALSE, 0},
        {"an old file", kOldFile, TRUE, 0},
        {"an old file, not replacing", kOldFile, FALSE, EEXIST},
        {"a read-only old file", kReadOnlyFile, TRUE, EPERM},
        {"a folder", kFolder, TRUE, EISDIR},
        // The link itself is replaced; nothing is written through it.
        {"a dangling link", kDanglingLink, TRUE, 0},
        {"a dangling link, not replacing", kDanglingLink, FALSE, EEXIST},
        {"an old file held denying writes", kHeldFile, TRUE, EBUSY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = TestSupport::MakeTempSubdir("beside");
        const std::string target = dir + "/list.csv";
        const std::string elsewhere = dir + "/elsewhere";
        std::set<std::string> before;
        switch (c.stands) {
        case kNothing:
            break;
        case kOldFile:
        case kReadOnlyFile:
        case kHeldFile:
            TestSupport::WriteFileBytes(target, "old");
            chmod(target.c_str(), c.stands == kReadOnlyFile ? 0444 : 0644);
            break;
        case kFolder:
            ASSERT_EQ(0, mkdir(target.c_str(), 0700));
            break;
        case kDanglingLink:
            ASSERT_EQ(0, symlink(elsewhere.c_str(), target.c_str()));
            break;
        }
        before = Names(dir);
        CFile holder;
        if (c.stands == kHeldFile) {
            ASSERT_TRUE(holder.Open(ProgramPath(target), CFile::modeRead | CFile::shareDenyWrite));
        }

        CFileBeside out;
        const BOOL bDone =
            out.Create(ProgramPath(target)) && out.Write("new", 3) && out.Commit(c.bReplace);
        holder.Close();
        EXPECT_EQ(c.nError == 0, bDone != FALSE);
        EXPECT_EQ(c.nError, out.GetError());
        EXPECT_EQ(std::set<std::string>{"list.csv"}, Names(dir)) << "nothing left beside";
        EXPECT_NE(0, access(elsewhere.c_str(), F_OK)) << "nothing written through a link";
        if (c.nError == 0) {
            EXPECT_EQ("new", TestSupport::ReadFileBytes(target));
        } else if (c.stands == kDanglingLink) {
            EXPECT_EQ(elsewhere, LinkOf(target));
        } else if (c.stands != kFolder) {
            EXPECT_EQ("old", TestSupport::ReadFileBytes(target));
        }
    }
}

// A write abandoned half-way, or one whose bytes cannot all be written, leaves the old file.
TEST(FileBesideTest, AnAbandonedWriteLeavesTheOldFileAndNothingBeside) {
    const std::string dir = TestSupport::MakeTempSubdir("beside");
    const std::string target = dir + "/list.csv";
    TestSupport::WriteFileBytes(target, "old");
    {
        CFileBeside out;
        ASSERT_TRUE(out.Create(ProgramPath(target)));
        ASSERT_TRUE(out.Write("half", 4));
    }
    EXPECT_EQ("old", TestSupport::ReadFileBytes(target));
    EXPECT_EQ(std::set<std::string>{"list.csv"}, Names(dir));
    // After a failure every later call fails with the first error.
    CFileBeside out;
    ASSERT_TRUE(out.Create(ProgramPath(target)));
    out.Discard();
    EXPECT_FALSE(out.Write("x", 1));
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ("old", TestSupport::ReadFileBytes(target));
}
