#include "model/CounterLockFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/io/File.h"

namespace {

// A lock file that stays the same file this long belongs to a PC that died during its draw
// (a draw takes milliseconds). Judged by watching it, not by its time stamp: the clocks of
// a share and of this PC need not agree.
const long long kStaleMs = 3000;
const useconds_t kLockWaitUs = 1000;

long long MonotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

int CCounterLockFile::Acquire(const CString& strCounterPath) {
    m_osPath = OsPath(strCounterPath + ".lck");
    ino_t nSeen = 0;
    struct timespec timeSeen = {};
    long long nSeenSince = 0;
    for (;;) {
        int fd = open(m_osPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            m_bHeld = true;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
        struct stat st;
        if (lstat(m_osPath.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return errno;
            continue; // gone in between: try again at once
        }
        const long long nNow = MonotonicMs();
        if (nSeenSince == 0 || st.st_ino != nSeen || st.st_mtim.tv_sec != timeSeen.tv_sec ||
            st.st_mtim.tv_nsec != timeSeen.tv_nsec) {
            nSeen = st.st_ino;
            timeSeen = st.st_mtim;
            nSeenSince = nNow;
        } else if (nNow - nSeenSince >= kStaleMs) {
            RemoveStale(st.st_ino);
            nSeenSince = 0;
            continue;
        }
        usleep(kLockWaitUs);
    }
}

void CCounterLockFile::Release() {
    if (m_bHeld)
        unlink(m_osPath.c_str());
    m_bHeld = false;
}

// Takes the stale file out of the way under a name of its own first, so that of two PCs
// that judged it stale at once only one removes it, and neither a new lock made since.
void CCounterLockFile::RemoveStale(ino_t nStale) {
    const std::string osAside = m_osPath + "." + std::to_string(getpid()) + ".stale";
    if (rename(m_osPath.c_str(), osAside.c_str()) != 0)
        return;
    struct stat st;
    if (lstat(osAside.c_str(), &st) == 0 && st.st_ino != nStale)
        // A new lock was made just before: put it back, unless yet another was made.
        (void)!link(osAside.c_str(), m_osPath.c_str());
    unlink(osAside.c_str());
}
