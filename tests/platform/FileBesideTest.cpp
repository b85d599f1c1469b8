// A file written beside its place and put there whole: what stands under the name before,
// and what is there after a refused or finished write.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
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

// The file's times set this many hours into the past.
void MakeOld(const std::string& osPath, int nHours) {
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= nHours * 3600;
    times[1] = times[0];
    ASSERT_EQ(0, lutimes(osPath.c_str(), times)) << osPath;
}

// The hidden file a write of the target left in the folder, "" when none.
std::string HiddenOf(const std::string& osFolder, const std::string& name) {
    for (const std::string& entry : Names(osFolder))
        if (entry.size() == name.size() + 10 && entry.compare(0, name.size() + 2, "." + name + ".") == 0)
            return entry;
    return "";
}

// A write of the target killed after its content, in a child process that ends there: on a
// folder without O_TMPFILE its hidden file stays.
void KillAWrite(const std::string& osTarget) {
    const pid_t child = fork();
    ASSERT_LE(0, child);
    if (child == 0) {
        g_bFileBesideNamedOnly = true;
        g_pfnFileBesideStep = [](LPCSTR, int nStep) {
            if (nStep == fileBesideWritten)
                _exit(0);
        };
        CFileBeside out;
        out.Create(ProgramPath(osTarget));
        out.Write("half written", 12);
        out.Commit();
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "killed at the step";
}

// Holds the file as a running write does, on the byte past its content.
int HoldAsRunning(const std::string& osPath) {
    const int fd = open(osPath.c_str(), O_RDWR | O_CLOEXEC);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = (static_cast<off_t>(1) << 62) + 8;
    fl.l_len = 1;
    EXPECT_EQ(0, fcntl(fd, F_OFD_SETLK, &fl));
    return fd;
}

class NamedOnly {
public:
    NamedOnly() { g_bFileBesideNamedOnly = true; }
    ~NamedOnly() { g_bFileBesideNamedOnly = false; }
};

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

// Where the folder has no O_TMPFILE the new content is a hidden named file until it is whole;
// a finished or abandoned write leaves nothing beside, and a killed one is cleared away by a
// later run's first write to the folder once it is old, together with nothing else.
TEST(FileBesideTest, TheHiddenFilesOfKilledWritesAreRemovedByALaterWrite) {
    for (bool bNamedOnly : {true, false}) {
        SCOPED_TRACE(bNamedOnly ? "the later write on a folder without O_TMPFILE"
                                : "the later write nameless");
        const std::string dir = TestSupport::MakeTempSubdir("beside");
        const std::string target = dir + "/list.csv";
        TestSupport::WriteFileBytes(target, "old");

        KillAWrite(target);
        const std::string killed = HiddenOf(dir, "list.csv");
        ASSERT_NE("", killed) << "the kill left its hidden file";
        EXPECT_EQ("half written", TestSupport::ReadFileBytes(dir + "/" + killed));
        EXPECT_EQ("old", TestSupport::ReadFileBytes(target));
        // What stays: a kill of a moment ago, an old one a running write still holds, and
        // whatever does not have the naming or is no plain file.
        KillAWrite(dir + "/fresh.csv");
        const std::string fresh = HiddenOf(dir, "fresh.csv");
        ASSERT_NE("", fresh);
        MakeOld(dir + "/" + killed, 7);
        const std::string running = ".held.csv.abcd1234";
        TestSupport::WriteFileBytes(dir + "/" + running, "being written");
        MakeOld(dir + "/" + running, 7);
        const int nHeld = HoldAsRunning(dir + "/" + running);
        const char* const others[] = {"notes.abcd1234", ".notes.ABCD1234", ".notes.abc123",
                                      ".notes.0123456789", "..abcd1234"};
        for (const char* name : others) {
            TestSupport::WriteFileBytes(dir + "/" + name, "kept");
            MakeOld(dir + "/" + name, 7);
        }
        ASSERT_EQ(0, mkdir((dir + "/.folder.abcd1234").c_str(), 0700));
        ASSERT_EQ(0, symlink((dir + "/list.csv").c_str(), (dir + "/.link.abcd1234").c_str()));
        MakeOld(dir + "/.link.abcd1234", 7);
        std::set<std::string> kept = Names(dir);
        kept.erase(killed);

        // This run wrote nothing there yet; its first write clears the folder.
        ForgetFileBesideSweeps();
        g_bFileBesideNamedOnly = bNamedOnly;
        CFileBeside out;
        const BOOL bDone = out.Create(ProgramPath(dir + "/other.csv")) && out.Write("new", 3) &&
                           out.Commit();
        g_bFileBesideNamedOnly = false;
        close(nHeld);
        ASSERT_TRUE(bDone);
        kept.insert("other.csv");
        EXPECT_EQ(kept, Names(dir));
        EXPECT_EQ("old", TestSupport::ReadFileBytes(target));
    }
}

// A write in progress on a folder without O_TMPFILE is held, so that a write of another run
// that meets its hidden file, however old it looks, leaves it.
TEST(FileBesideTest, ARunningWriteIsNotTakenForALeftover) {
    const std::string dir = TestSupport::MakeTempSubdir("beside");
    const std::string target = dir + "/list.csv";
    NamedOnly named;
    CFileBeside running;
    ASSERT_TRUE(running.Create(ProgramPath(target)));
    ASSERT_TRUE(running.Write("first half ", 11));
    const std::string hidden = HiddenOf(dir, "list.csv");
    ASSERT_NE("", hidden);
    MakeOld(dir + "/" + hidden, 30);

    ForgetFileBesideSweeps();
    CFileBeside other;
    ASSERT_TRUE(other.Create(ProgramPath(dir + "/other.csv")) && other.Write("x", 1) &&
                other.Commit());
    ASSERT_TRUE(running.Write("second half", 11));
    ASSERT_TRUE(running.Commit());
    EXPECT_EQ("first half second half", TestSupport::ReadFileBytes(target));
    EXPECT_EQ((std::set<std::string>{"list.csv", "other.csv"}), Names(dir));
}
