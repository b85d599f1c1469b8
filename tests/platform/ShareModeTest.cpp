#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "tests/support/TestEnvironment.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

// The open modes the program uses, by their raw values.
const UINT kRead = 64;          // modeRead | shareDenyNone
const UINT kLock = 33;          // modeWrite | shareDenyWrite
const UINT kCreateLock = 12321; // modeCreate | modeNoTruncate | modeWrite | shareDenyWrite
const UINT kList = 4097;        // modeCreate | modeWrite, no sharing
const UINT kExclusive = 0;      // modeRead, no sharing

// Another process that opens a file and keeps it open until told to go or killed. It is
// forked before the test opens anything itself, so it inherits no descriptor of ours.
class Holder {
public:
    Holder(const CString& path, UINT flags) {
        int result[2], command[2];
        if (pipe(result) != 0 || pipe(command) != 0)
            abort();
        m_pid = fork();
        if (m_pid == 0) {
            close(result[0]);
            close(command[1]);
            CFile f;
            CFileException e;
            char status = f.Open(path, flags, &e) ? 0 : static_cast<char>(e.m_cause);
            if (write(result[1], &status, 1) != 1)
                _exit(2);
            char c;
            while (read(command[0], &c, 1) < 0 && errno == EINTR) {
            }
            f.Abort();
            _exit(0);
        }
        close(result[1]);
        close(command[0]);
        m_command = command[1];
        char status = -1;
        if (read(result[0], &status, 1) != 1)
            status = -1;
        close(result[0]);
        m_status = status;
    }
    ~Holder() { Exit(); }

    // 0 when the open succeeded, else the CFileException cause.
    int Status() const { return m_status; }

    void Exit() {
        if (m_pid <= 0)
            return;
        close(m_command);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    void Kill() {
        kill(m_pid, SIGKILL);
        close(m_command);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_command = -1;
    int m_status = -1;
};

// Opens in this process; 0 on success, else the cause (the error code must then be 32).
int TryOpen(const CString& path, UINT flags) {
    CFile f;
    CFileException e;
    if (f.Open(path, flags, &e))
        return 0;
    if (e.m_cause == CFileException::sharingViolation) {
        EXPECT_EQ(e.m_lOsError, 32);
    }
    return e.m_cause;
}

struct Combination {
    UINT holder;
    UINT second;
    bool allowed;
};

// Windows' answers for the combinations the program meets.
const Combination kCombinations[] = {
    {kLock, kLock, false}, // the edit lock: a second editor is refused
    {kLock, kCreateLock, false},
    {kLock, kRead, true}, // but everybody may read
    {kLock, kExclusive, false},
    {kLock, kList, false},
    {kCreateLock, kLock, false},
    {kRead, kRead, true},
    {kRead, kLock, true}, // a reader does not stop the lock
    {kRead, kExclusive, false},
    {kRead, kList, false},
    {kExclusive, kRead, false},
    {kExclusive, kExclusive, false},
    {kExclusive, kLock, false},
    {kList, kRead, false},
    {CFile::modeRead | CFile::shareDenyWrite, kRead, true},
    {CFile::modeRead | CFile::shareDenyWrite, kLock, false},
    {CFile::modeRead | CFile::shareDenyRead, kRead, false},
    {CFile::modeWrite | CFile::shareDenyRead, kLock, false},
    {CFile::modeWrite | CFile::shareDenyRead, CFile::modeWrite | CFile::shareDenyNone, true},
    {CFile::modeReadWrite | CFile::shareDenyNone, kRead, true},
    {CFile::modeReadWrite | CFile::shareDenyNone, kLock, false},
};

class ShareModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = TestSupport::MakeTempSubdir("share");
        WriteFileBytes(m_dir + "/1A.TVL", "record");
    }
    CString P(const char* name) const { return ProgramPath(m_dir) + "\\" + name; }
    std::string Os(const char* name) const { return m_dir + "/" + Cp932ToUtf8(name, strlen(name)); }
    std::string m_dir;
};

TEST_F(ShareModeTest, TwoProcessesSeeTheConflictsWindowsWouldReport) {
    for (const Combination& c : kCombinations) {
        WriteFileBytes(Os("1A.TVL"), "record");
        Holder holder(P("1A.TVL"), c.holder);
        ASSERT_EQ(holder.Status(), 0) << c.holder;
        std::string before = ReadFileBytes(Os("1A.TVL"));
        EXPECT_EQ(TryOpen(P("1A.TVL"), c.second), c.allowed ? 0 : CFileException::sharingViolation)
            << "held with " << c.holder << ", opened with " << c.second;
        // A refused opener that would have emptied the file left it alone.
        if (!c.allowed) {
            EXPECT_EQ(ReadFileBytes(Os("1A.TVL")), before) << c.holder << " " << c.second;
        }
    }
}

TEST_F(ShareModeTest, TwoOpenersInOneProcessConflictAlike) {
    for (const Combination& c : kCombinations) {
        WriteFileBytes(Os("1A.TVL"), "record");
        CFile first;
        ASSERT_TRUE(first.Open(P("1A.TVL"), c.holder));
        std::string before = ReadFileBytes(Os("1A.TVL"));
        EXPECT_EQ(TryOpen(P("1A.TVL"), c.second), c.allowed ? 0 : CFileException::sharingViolation)
            << "held with " << c.holder << ", opened with " << c.second;
        if (!c.allowed) {
            EXPECT_EQ(ReadFileBytes(Os("1A.TVL")), before) << c.holder << " " << c.second;
        }
    }
}

TEST_F(ShareModeTest, TheLockGoesWithItsHolder) {
    {
        Holder holder(P("1A.TVL"), kLock);
        EXPECT_EQ(TryOpen(P("1A.TVL"), kLock), CFileException::sharingViolation);
        holder.Exit();
        EXPECT_EQ(TryOpen(P("1A.TVL"), kLock), 0);
    }
    {
        Holder holder(P("1A.TVL"), kLock);
        EXPECT_EQ(TryOpen(P("1A.TVL"), kLock), CFileException::sharingViolation);
        holder.Kill();
        EXPECT_EQ(TryOpen(P("1A.TVL"), kLock), 0);
    }
    // Closing releases it within the process too.
    CFile first(P("1A.TVL"), kLock);
    EXPECT_EQ(TryOpen(P("1A.TVL"), kLock), CFileException::sharingViolation);
    first.Close();
    EXPECT_EQ(TryOpen(P("1A.TVL"), kLock), 0);
}

// Openers that start at the same instant: of editors (who pass the gate one at a time)
// exactly one wins; of exclusive readers (who cannot take the gate on a read-only file)
// never more than one.
TEST_F(ShareModeTest, SimultaneousOpenersNeverBothPass) {
    struct Race {
        UINT flags;
        int minWinners;
    };
    for (Race race : {Race{kLock, 1}, Race{kExclusive, 0}}) {
        const int kOpeners = 8;
        int go[2], results[2], done[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(results), 0);
        ASSERT_EQ(pipe(done), 0);
        std::vector<pid_t> pids;
        for (int i = 0; i < kOpeners; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                close(go[1]);
                close(done[1]);
                char c;
                while (read(go[0], &c, 1) < 0 && errno == EINTR) {
                }
                CFile f;
                char won = f.Open(P("1A.TVL"), race.flags) ? 1 : 0;
                if (write(results[1], &won, 1) != 1)
                    _exit(2);
                // Keep holding until every opener has answered.
                while (read(done[0], &c, 1) < 0 && errno == EINTR) {
                }
                _exit(0);
            }
            pids.push_back(pid);
        }
        close(go[0]);
        close(go[1]); // all start at once
        int winners = 0;
        for (int i = 0; i < kOpeners; ++i) {
            char won = 0;
            ASSERT_EQ(read(results[0], &won, 1), 1);
            winners += won;
        }
        close(done[0]);
        close(done[1]);
        for (pid_t pid : pids)
            waitpid(pid, nullptr, 0);
        close(results[0]);
        close(results[1]);
        EXPECT_LE(winners, 1) << race.flags;
        EXPECT_GE(winners, race.minWinners) << race.flags;
    }
}

TEST_F(ShareModeTest, DeleteAndMoveRefuseAHeldFile) {
    {
        Holder holder(P("1A.TVL"), kRead);
        EXPECT_FALSE(DeleteFile(P("1A.TVL")));
        EXPECT_FALSE(MoveFile(P("1A.TVL"), P("moved.TVL")));
        try {
            CFile::Remove(P("1A.TVL"));
            ADD_FAILURE() << "removed a held file";
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_cause, CFileException::sharingViolation);
            EXPECT_EQ(e->m_lOsError, 32);
            e->Delete();
        }
        try {
            CFile::Rename(P("1A.TVL"), P("moved.TVL"));
            ADD_FAILURE() << "renamed a held file";
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_cause, CFileException::sharingViolation);
            e->Delete();
        }
        EXPECT_EQ(ReadFileBytes(Os("1A.TVL")), "record");
    }
    EXPECT_TRUE(MoveFile(P("1A.TVL"), P("moved.TVL")));
    EXPECT_EQ(ReadFileBytes(Os("moved.TVL")), "record");
    EXPECT_TRUE(DeleteFile(P("moved.TVL")));
    EXPECT_EQ(GetFileAttributes(P("moved.TVL")), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ShareModeTest, ChildProcessesInheritNoFile) {
    CFile f(P("1A.TVL"), kLock);
    int flags = fcntl(f.GetDescriptor(), F_GETFD);
    EXPECT_TRUE(flags & FD_CLOEXEC);
}

} // namespace
