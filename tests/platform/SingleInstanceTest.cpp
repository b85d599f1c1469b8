/*
 * Checks that a name is held by one process at a time, comes free when its holder exits or is
 * killed, and is not taken by merely asking about it. Holder forks a child that takes the name and
 * then blocks; pipes carry its answer back and tell it when to end, so the tests wait on events
 * instead of sleeping. The same rules are then checked through Windows-style mutex calls. Tests
 * that share kName expect to find it free, so each one must leave it free.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/io/SingleInstance.h"
#include "tests/support/TestEnvironment.h"

namespace {

const char kName[] = "Velquist Ver 2.0";

// Another process that takes the name and keeps it until told to end.
class Holder {
public:
    // Returns only after the child has sent '1' or '0', so Created() is final and a test can ask
    // about the name at once. If a pipe or the fork fails, Created() stays false.
    explicit Holder(const char* name)
    {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            // Were this copy of the write end left open, the child's read below would never see
            // end of file, and Exit() would wait forever.
            close(release[1]);
            CSingleInstance guard(name);
            char ok = guard.Create() ? '1' : '0';
            if (write(ready[1], &ok, 1) != 1)
                _exit(2);
            char c;
            // Nothing is ever written to this pipe: read blocks until the parent closes its end,
            // then returns 0. Only an error, such as an interrupted call, repeats the loop.
            while (read(release[0], &c, 1) < 0) {
            }
            _exit(0); // ends without releasing: the end of the process lets the name go
        }
        // With the parent's copy closed, a child that dies before answering gives end of file here
        // instead of a hang.
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char ok = 0;
        if (read(ready[0], &ok, 1) == 1)
            m_created = ok == '1';
        close(ready[0]);
    }
    ~Holder() { Exit(); }

    bool Created() const { return m_created; }

    void Exit()
    {
        // The pipe must close before Reap(), because the child ends only on that end of file. Both
        // members go back to -1, so the destructor may call this again after Exit() or Kill().
        if (m_release >= 0) {
            close(m_release);
            m_release = -1;
        }
        Reap();
    }
    void Kill()
    {
        // The signal goes out before the pipe closes; the other way round, the child could leave
        // through its normal exit first.
        if (m_pid > 0)
            kill(m_pid, SIGKILL);
        Exit();
    }

private:
    void Reap()
    {
        if (m_pid > 0) {
            int status;
            // Waiting here means the process has ended by the time Exit() or Kill() returns, so
            // the name can be checked without a race.
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    pid_t m_pid = -1;
    int m_release = -1;
    bool m_created = false;
};

using TestSupport::ScopedEnv;

bool LockFileExists(const char* name)
{
    return access(CSingleInstance::LockPathFor(name).c_str(), F_OK) == 0;
}

} // namespace

TEST(SingleInstanceTest, TheLockFileLivesInTheRuntimeFolder)
{
    EXPECT_EQ(std::string(getenv("XDG_RUNTIME_DIR")) + "/Velquist Ver 2.0",
              CSingleInstance::LockPathFor(kName));
}

TEST(SingleInstanceTest, HeldWhileTheOtherProcessRunsFreeWhenItEnds)
{
    EXPECT_FALSE(CSingleInstance::IsHeld(kName));
    struct Ending {
        const char* how;
        bool kill;
    } endings[] = {{"exits", false}, {"is killed", true}};
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.how);
        Holder holder(kName);
        ASSERT_TRUE(holder.Created());
        EXPECT_TRUE(CSingleInstance::IsHeld(kName));

        // The same object fails now and succeeds after the holder ends, so a refused Create() must
        // leave it fit for another try.
        CSingleInstance second(kName);
        EXPECT_FALSE(second.Create()) << "a second start cannot take it";
        EXPECT_FALSE(second.IsOwner());

        if (ending.kill)
            holder.Kill();
        else
            holder.Exit();
        EXPECT_FALSE(CSingleInstance::IsHeld(kName));
        EXPECT_TRUE(second.Create());
        second.Release();
        EXPECT_FALSE(CSingleInstance::IsHeld(kName));
    }
}

TEST(SingleInstanceTest, TestingNeverTakesTheName)
{
    // Being static, the count survives repeats within one process: the first pass uses "never
    // taken 1", the second "never taken 2".
    static int run = 0; // a fresh name each run, so no lock file is there yet
    std::string fresh = "never taken " + std::to_string(++run);
    const char* name = fresh.c_str();
    EXPECT_FALSE(CSingleInstance::IsHeld(name));
    EXPECT_EQ(nullptr, OpenMutex(MUTEX_ALL_ACCESS, FALSE, name));
    EXPECT_FALSE(LockFileExists(name)) << "asking makes no file";

    { Holder first(name); ASSERT_TRUE(first.Created()); }
    // The file outlives its holder, so its presence alone does not mean the name is held.
    ASSERT_TRUE(LockFileExists(name));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(CSingleInstance::IsHeld(name));
    // The taker must be another process: a lock left behind in this one by IsHeld() would make its
    // Create() fail.
    Holder next(name);
    EXPECT_TRUE(next.Created()) << "the asking process took nothing";
    EXPECT_TRUE(CSingleInstance::IsHeld(name));
}

TEST(SingleInstanceTest, ProgramsTheHolderStartsDoNotKeepIt)
{
    // The main program starts the updater and ends; the updater must then find it free.
    int report[2];
    ASSERT_EQ(0, pipe(report));
    pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        CSingleInstance guard(kName);
        if (!guard.Create())
            _exit(2);
        int exec[2];
        // Close-on-exec makes a successful execl shut the started program's write end, which is
        // what the read below waits for.
        if (pipe2(exec, O_CLOEXEC) != 0)
            _exit(3);
        pid_t started = fork();
        if (started == 0) {
            execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            _exit(4);
        }
        // The read would never end while this process kept its own write end open.
        close(exec[1]);
        char c;
        while (read(exec[0], &c, 1) > 0) { // end of file once the program runs
        }
        if (write(report[1], &started, sizeof(started)) != sizeof(started))
            _exit(5);
        _exit(0);
    }
    close(report[1]);
    pid_t started = -1;
    ASSERT_EQ(static_cast<ssize_t>(sizeof(started)), read(report[0], &started, sizeof(started)));
    close(report[0]);
    int status = 0;
    // Only the direct child can be waited for here; the started program is that child's own, so
    // signal 0 is used below to test that it exists.
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(0, kill(started, 0)) << "the started program still runs";
    EXPECT_FALSE(CSingleInstance::IsHeld(kName));
    // Otherwise the sleep would linger for up to 30 seconds after the test.
    kill(started, SIGKILL);
}

TEST(SingleInstanceTest, WindowsCallsAsTheProgramsMakeThem)
{
    // Start-up: nothing there, so create it (not initially owned) and keep the handle.
    EXPECT_EQ(nullptr, OpenMutex(MUTEX_ALL_ACCESS, FALSE, kName));
    HANDLE hMutex = CreateMutex(nullptr, FALSE, kName);
    ASSERT_NE(nullptr, hMutex);

    // The updater in another process opens it while the program runs.
    pid_t pid = fork();
    if (pid == 0) {
        HANDLE h = OpenMutex(MUTEX_ALL_ACCESS, FALSE, kName);
        bool seen = h != nullptr;
        CloseHandle(h);
        // The answer travels as the exit status, since a failed expectation inside the forked
        // child would not be recorded in the parent.
        _exit(seen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A second start in this very process sees it too, and closing that handle frees nothing.
    HANDLE again = OpenMutex(MUTEX_ALL_ACCESS, FALSE, kName);
    EXPECT_NE(nullptr, again);
    EXPECT_TRUE(CloseHandle(again));
    EXPECT_TRUE(CSingleInstance::IsHeld(kName));

    // Exit: releasing a mutex that was never owned fails and the name stays until the
    // handle is closed (on Windows, until the process ends).
    EXPECT_FALSE(ReleaseMutex(hMutex));
    EXPECT_TRUE(CSingleInstance::IsHeld(kName));
    EXPECT_TRUE(CloseHandle(hMutex));
    EXPECT_FALSE(CSingleInstance::IsHeld(kName));

    // TRUE asks for ownership at creation, so one release succeeds and the second finds nothing
    // left to release.
    HANDLE owned = CreateMutex(nullptr, TRUE, kName);
    EXPECT_TRUE(ReleaseMutex(owned));
    EXPECT_FALSE(ReleaseMutex(owned));
    EXPECT_TRUE(CloseHandle(owned));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(ReleaseMutex(nullptr));
}

TEST(SingleInstanceTest, CreateWhileAnotherHoldsGivesAHandleThatOwnsNothing)
{
    Holder holder(kName);
    ASSERT_TRUE(holder.Created());
    // Ownership is asked for but the holder has the name, so the handle is valid while
    // ReleaseMutex on it fails.
    HANDLE h = CreateMutex(nullptr, TRUE, kName);
    ASSERT_NE(nullptr, h) << "like the existing object Windows hands back";
    EXPECT_FALSE(ReleaseMutex(h));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_TRUE(CSingleInstance::IsHeld(kName)) << "the holder keeps it";
}

TEST(SingleInstanceTest, WithoutARuntimeFolderAPrivateOneInTheTemporaryFolder)
{
    std::string tmp = TestSupport::MakeTempSubdir("tmp");
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmpdir("TMPDIR", tmp.c_str());

    // The user id is part of the folder name: for id 1000 the lock path is tmp +
    // "/tavelin-1000/Velquist Ver 2.0".
    std::string folder = tmp + "/tavelin-" + std::to_string(getuid());
    EXPECT_EQ(folder + "/" + kName, CSingleInstance::LockPathFor(kName));
    {
        // This guard's scope ends before the chmod, so the refusal further down comes from the
        // folder's mode and not from a name still held.
        CSingleInstance guard(kName);
        EXPECT_TRUE(guard.Create());
        EXPECT_TRUE(CSingleInstance::IsHeld(kName));
        struct stat st;
        // lstat does not follow a symbolic link, so the mode checked is that of the entry itself.
        ASSERT_EQ(0, lstat(folder.c_str(), &st));
        EXPECT_EQ(0700u, st.st_mode & 0777u);
    }
    // A folder others can write to is not trusted with the name.
    chmod(folder.c_str(), 0777);
    CSingleInstance guard(kName);
    EXPECT_FALSE(guard.Create());
    EXPECT_FALSE(CSingleInstance::IsHeld(kName));
}
