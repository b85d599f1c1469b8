/*
 * Starts child processes and puts Windows-style handles over their POSIX process ids. Where the
 * caller wants a handle, Spawn starts the program and a ProcessHandle keeps its pid; Poll alone
 * reaps that process and stores its exit code, so waiting, asking for the code and closing may
 * come in any order. A start without a handle goes through two forks instead and leaves nothing to
 * reap later. Process groups build on the same handle, with the leader's pid as the number of the
 * group.
 */
#include "platform/shell/Process.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/core/Clock.h"

extern char** environ;

namespace {

bool Poll(struct ProcessHandle* p, bool bBlock);

// One child behind a HANDLE. A pid of 0 means that there is no process at all, as in
// AfxEndedProcessHandle. Once bEnded is set the pid must not be waited for again, since the system
// may reuse the number.
struct ProcessHandle : CKernelObject {
    pid_t pid = 0;
    bool bEnded = false;
    DWORD dwExitCode = 0;
    ~ProcessHandle() override
    {
        // One look without blocking: a child that has ended leaves no zombie, and one still
        // running is left to run.
        if (pid > 0)
            Poll(this, false);
    }
};

// A HANDLE may stand for another kind of kernel object; the dynamic_cast gives null for those, and
// the callers then report failure.
ProcessHandle* AsProcess(HANDLE h)
{
    return h ? dynamic_cast<ProcessHandle*>(static_cast<CKernelObject*>(h)) : nullptr;
}

// An exit with 3 gives 3; an end by SIGKILL, which is 9, gives 137.
void Record(ProcessHandle* p, int status)
{
    p->bEnded = true;
    if (WIFEXITED(status))
        p->dwExitCode = static_cast<DWORD>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        p->dwExitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
}

// Reaps the process when it has ended; true once it has.
bool Poll(ProcessHandle* p, bool bBlock)
{
    if (p->bEnded)
        return true;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(p->pid, &status, bBlock ? 0 : WNOHANG);
        if (r == p->pid) {
            Record(p, status);
            return true;
        }
        // Only the WNOHANG form returns 0, and it means the child is still running.
        if (r == 0)
            return false;
        if (errno == EINTR)
            continue;
        // Somebody else reaped it: all we can say is that it ended.
        p->bEnded = true;
        return true;
    }
}

// The pointers lead into the strings of args, so args must outlive the result unchanged. The
// closing null is what the exec calls need to find the end.
std::vector<char*> Argv(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Returns 0 or an error number, as posix_spawnp does, rather than setting errno. A stdoutFd below
// 0 leaves the child our standard output, and *pPid counts only on success.
int Spawn(const std::vector<std::string>& args, const std::string& osFolder, int stdoutFd,
          pid_t* pPid, bool bOwnGroup = false)
{
    if (args.empty())
        return EINVAL;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder changes in the child alone; our own current folder stays as it is.
    if (!osFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, osFolder.c_str());
    // The duplicate loses the close-on-exec flag, so it survives as standard output while the
    // pipe's own descriptors close in the child.
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (bOwnGroup) {
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group numbered like the child itself, which is why the pid can later
        // be passed to killpg. It is set before the program runs, so nothing it starts can miss
        // the group.
        posix_spawnattr_setpgroup(&attr, 0);
    }
    std::vector<char*> argv = Argv(args);
    int err = posix_spawnp(pPid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return err;
}

long long MillisecondsSince(const struct timespec& start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative: from 1.9 s to 2.1 s this is 1000 - 800 = 200.
    return (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000LL;
}

// Whether any process of the group still runs. An ended member that waits for its new
// parent to reap it counts as gone: once the leader has ended, that parent is not us.
bool GroupRuns(pid_t pgid)
{
    // Signal 0 sends nothing and only asks whether the group exists. Zombies still count as
    // members, so a group that exists needs the closer look in /proc.
    if (killpg(pgid, 0) != 0 && errno == ESRCH)
        return false;
    DIR* proc = opendir("/proc");
    // Without /proc the state is unknown, and the group is taken as running so that nobody reports
    // it ended too early.
    if (!proc)
        return true;
    bool bRuns = false;
    while (struct dirent* e = readdir(proc)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9')
            continue;
        const std::string path = std::string("/proc/") + e->d_name + "/stat";
        FILE* f = fopen(path.c_str(), "re");
        if (!f)
            continue;
        char buf[512];
        const size_t n = fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
        buf[n] = '\0';
        // "pid (name) state ppid pgrp ...": the name may hold anything but ends at the last ')'.
        const char* close = strrchr(buf, ')');
        char state = 0;
        long ppid = 0, pgrp = 0;
        // For "12 (a) b) S 1 12" the scan starts after the last bracket and reads S, 1 and 12.
        // States Z and X are members that have already ended.
        if (close && sscanf(close + 1, " %c %ld %ld", &state, &ppid, &pgrp) == 3 &&
            pgrp == pgid && state != 'Z' && state != 'X') {
            bRuns = true;
            break;
        }
    }
    closedir(proc);
    return bRuns;
}

// True once the leader is reaped and nothing of its group runs.
bool GroupEmpty(ProcessHandle* p)
{
    return Poll(p, false) && !GroupRuns(p->pid);
}

// The group is checked before the clock, so even 0 ms gives one check; after that it looks every 5
// ms.
bool WaitGroupEmpty(ProcessHandle* p, long long nMs)
{
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (GroupEmpty(p))
            return true;
        if (MillisecondsSince(start) >= nMs)
            return false;
        struct timespec pause = {0, 5 * 1000000L};
        nanosleep(&pause, nullptr);
    }
}

} // namespace

std::string AfxFindProgram(const char* pszName)
{
    if (!pszName || !*pszName)
        return std::string();
    if (strchr(pszName, '/'))
        return access(pszName, X_OK) == 0 ? std::string(pszName) : std::string();
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon count: "/bin:" yields "/bin" and then an empty entry, which
    // stands for the current folder.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty())
            dir = ".";
        std::string candidate = dir + "/" + pszName;
        struct stat st;
        // Folders carry the execute bit too, so access alone would accept one.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

int AfxStartProcess(const std::vector<std::string>& args, const std::string& osFolder,
                    HANDLE* phProcess)
{
    if (phProcess)
        *phProcess = nullptr;
    if (args.empty())
        return EINVAL;
    if (phProcess) {
        pid_t pid = 0;
        int err = Spawn(args, osFolder, -1, &pid);
        if (err != 0)
            return err;
        ProcessHandle* p = new ProcessHandle;
        p->pid = pid;
        *phProcess = p;
        return 0;
    }
    // Nobody waits for this one: an intermediate child starts it and ends at once, so the
    // program is adopted by init and never lingers as a zombie of ours.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return errno;
    // Built before the fork, because a child of a threaded process should not allocate memory
    // before exec.
    std::vector<char*> argv = Argv(args);
    pid_t middle = fork();
    if (middle < 0) {
        int err = errno;
        close(fds[0]);
        close(fds[1]);
        return err;
    }
    if (middle == 0) {
        pid_t child = fork();
        if (child == 0) {
            if (!osFolder.empty() && chdir(osFolder.c_str()) != 0) {
                int err = errno;
                (void)!write(fds[1], &err, sizeof err);
                _exit(127);
            }
            execvp(argv[0], argv.data());
            int err = errno;
            (void)!write(fds[1], &err, sizeof err);
            _exit(127);
        }
        if (child < 0) {
            int err = errno;
            (void)!write(fds[1], &err, sizeof err);
        }
        // _exit skips the exit handlers and the unwritten stdio buffers copied from the parent,
        // which would otherwise take effect twice.
        _exit(0);
    }
    // Our writing end has to go first, or the read below would never see the end of the pipe.
    close(fds[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes unread when the program was started (close-on-exec); otherwise it
    // carries the reason.
    int err = 0;
    ssize_t n;
    while ((n = read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

int AfxStartProcessGroup(const std::vector<std::string>& args, const std::string& osFolder,
                         HANDLE* phProcess)
{
    if (!phProcess)
        return EINVAL;
    *phProcess = nullptr;
    pid_t pid = 0;
    int err = Spawn(args, osFolder, -1, &pid, true);
    if (err != 0)
        return err;
    ProcessHandle* p = new ProcessHandle;
    p->pid = pid;
    *phProcess = p;
    return 0;
}

BOOL AfxEndProcessGroup(HANDLE hProcess, DWORD dwGraceMs)
{
    ProcessHandle* p = AsProcess(hProcess);
    // A pid of 0 must stop here, since killpg with 0 would signal our own group.
    if (!p || p->pid <= 0)
        return FALSE;
    // The group keeps the leader's number while any member lives, even after the leader
    // was reaped, so the number cannot name another group meanwhile.
    killpg(p->pid, SIGTERM);
    if (!WaitGroupEmpty(p, dwGraceMs)) {
        killpg(p->pid, SIGKILL);
        // SIGKILL cannot be caught or ignored, so it is reasonable to block for the leader here.
        Poll(p, true);
        // Members other than the leader are reaped by whoever adopts them.
        WaitGroupEmpty(p, 2000);
    }
    Poll(p, true);
    return GroupEmpty(p);
}

HANDLE AfxEndedProcessHandle(DWORD dwExitCode)
{
    ProcessHandle* p = new ProcessHandle;
    p->bEnded = true;
    p->dwExitCode = dwExitCode;
    return static_cast<CKernelObject*>(p);
}

BOOL AfxRunAndRead(const std::vector<std::string>& args, std::string* pOutput)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return FALSE;
    pid_t pid = 0;
    int err = Spawn(args, std::string(), fds[1], &pid);
    close(fds[1]);
    if (err != 0) {
        close(fds[0]);
        return FALSE;
    }
    std::string out;
    char buf[4096];
    // The pipe is emptied before the child is waited for; a child with more output than the pipe
    // holds would otherwise block in its write and never end.
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0)
            out.append(buf, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    close(fds[0]);
    ProcessHandle p;
    p.pid = pid;
    Poll(&p, true);
    if (pOutput)
        *pOutput = out;
    return p.dwExitCode == 0 && p.bEnded;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    ProcessHandle* p = AsProcess(hHandle);
    if (!p)
        return WAIT_FAILED;
    // INFINITE needs its own branch, as in the loop below it would be just a time of about 49
    // days.
    if (dwMilliseconds == INFINITE)
        return Poll(p, true) ? WAIT_OBJECT_0 : WAIT_FAILED;
    // Real time, not the program's clock: tests freeze that one.
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (Poll(p, false))
            return WAIT_OBJECT_0;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long long elapsed = (now.tv_sec - start.tv_sec) * 1000LL +
                            (now.tv_nsec - start.tv_nsec) / 1000000LL;
        // With 0 ms the process is checked once and the call returns at once.
        if (elapsed >= static_cast<long long>(dwMilliseconds))
            return WAIT_TIMEOUT;
        struct timespec pause = {0, 5 * 1000000L};
        nanosleep(&pause, nullptr);
    }
}

// Poll runs first, so the code is right even when nobody waited. A real process cannot be mistaken
// for STILL_ACTIVE: its exit status is at most 255.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode)
{
    ProcessHandle* p = AsProcess(hProcess);
    if (!p || !lpExitCode)
        return FALSE;
    *lpExitCode = Poll(p, false) ? p->dwExitCode : STILL_ACTIVE;
    return TRUE;
}
