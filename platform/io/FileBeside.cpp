#include "platform/io/FileBeside.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/io/File.h"
#include "platform/io/FileSystem.h"

void (*g_pfnFileBesideStep)(LPCSTR lpszTarget, int nStep) = nullptr;
bool g_bFileBesideNamedOnly = false;

namespace {

const size_t kSuffixLength = 8;
// Longer than any write takes, with room for PCs whose clocks stamp their own files.
const time_t kLeftoverAge = 6 * 60 * 60;
// The byte a running write locks on its hidden file: far past any content, as the share modes'
// markers are (platform/io/File.cpp), and none of theirs.
const off_t kRunningMarker = (static_cast<off_t>(1) << 62) + 8;

std::mutex g_sweptLock;
std::set<std::string> g_swept;

// A hidden name beside the target that nobody can plant in advance.
std::string HiddenName(const std::string& target) {
    unsigned char random[8] = {};
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) {
        static unsigned nCounter = 0;
        unsigned long long x = static_cast<unsigned long long>(getpid()) * 0x9E3779B97F4A7C15ull +
                               ++nCounter + static_cast<unsigned long long>(time(nullptr));
        for (unsigned char& c : random) {
            c = static_cast<unsigned char>(x);
            x = x * 6364136223846793005ull + 1442695040888963407ull;
        }
    }
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (unsigned char c : random)
        suffix += kDigits[c % 36];
    static_assert(sizeof random == kSuffixLength, "the suffix the leftovers are known by");
    return FolderOfPath(target) + "/." + NameOfPath(target) + "." + suffix;
}

bool LockRunning(int fd, short type) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kRunningMarker;
    fl.l_len = 1;
    int r;
    do {
        r = fcntl(fd, F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

// ".<name>.<suffix>" with a suffix of HiddenName's digits.
bool IsHiddenName(const char* name) {
    const size_t n = strlen(name);
    if (n < kSuffixLength + 3 || name[0] != '.' || name[n - kSuffixLength - 1] != '.')
        return false;
    for (size_t i = n - kSuffixLength; i < n; ++i)
        if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'z')))
            return false;
    return true;
}

// Removes the hidden files of killed writes from the folder: regular files of that naming
// older than the disk's now by kLeftoverAge that nobody holds. Each is locked on the running
// write's byte before it goes, and goes only when the name still leads to the file locked.
void RemoveLeftovers(const std::string& folder, time_t diskNow) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        if (!IsHiddenName(entry->d_name))
            continue;
        struct stat st;
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_mtime > diskNow - kLeftoverAge)
            continue;
        // A read lock is refused while a running write holds its own, and needs no right to
        // write the file (another user's leftover on a share).
        const int fd =
            openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held, now;
        if (LockRunning(fd, F_RDLCK) && fstat(fd, &held) == 0 &&
            fstatat(dirFd, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_dev == now.st_dev && held.st_ino == now.st_ino &&
            held.st_mtime <= diskNow - kLeftoverAge)
            unlinkat(dirFd, entry->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

// Once a run per folder, at its first write: the new file's time is the disk's now.
void SweepOnce(const std::string& folder, int newFd) {
    {
        std::lock_guard<std::mutex> hold(g_sweptLock);
        if (!g_swept.insert(folder).second)
            return;
    }
    struct stat st;
    if (fstat(newFd, &st) == 0)
        RemoveLeftovers(folder, st.st_mtime);
}

void Step(const CString& strTarget, int nStep) {
    if (g_pfnFileBesideStep)
        g_pfnFileBesideStep(strTarget, nStep);
}

// Renames without replacing anything, not even a dangling link.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a new link refuses an existing name just as well.
    if (link(from.c_str(), to.c_str()) != 0)
        return false;
    unlink(from.c_str());
    return true;
}

} // namespace

void ForgetFileBesideSweeps() {
    std::lock_guard<std::mutex> hold(g_sweptLock);
    g_swept.clear();
}

CFileBeside::~CFileBeside() {
    Discard();
}

void CFileBeside::Discard() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    if (!m_osTemp.empty())
        unlink(m_osTemp.c_str());
    m_osTemp.clear();
}

BOOL CFileBeside::Fail(int nErrno) {
    if (m_nError == 0)
        m_nError = nErrno ? nErrno : EIO;
    Discard();
    return FALSE;
}

BOOL CFileBeside::Create(LPCSTR lpszTarget) {
    Discard();
    m_nError = 0;
    m_strTarget = lpszTarget;
    m_osTarget = OsPathExisting(lpszTarget);
    if (m_osTarget.empty())
        return Fail(ENOENT);
    struct stat old;
    const bool bOld = lstat(m_osTarget.c_str(), &old) == 0;
    if (bOld && S_ISDIR(old.st_mode))
        return Fail(EISDIR);
    if (bOld && S_ISREG(old.st_mode)) {
        // Read-only is the user's word that the file stays as it is, even for whoever
        // could rename over it.
        if ((old.st_mode & 0222) == 0)
            return Fail(EPERM);
        if (access(m_osTarget.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM))
            return Fail(EACCES);
    }
    const std::string folder = FolderOfPath(m_osTarget);
    // Nameless until whole: a kill leaves nothing. Naming it later goes through /proc.
    if (!g_bFileBesideNamedOnly && access("/proc/self/fd", X_OK) == 0) {
        m_fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return Fail(errno);
    }
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        std::string name = HiddenName(m_osTarget);
        m_fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_osTemp = name;
        else if (errno != EEXIST && errno != EINTR)
            return Fail(errno);
    }
    if (m_fd < 0)
        return Fail(EEXIST);
    // A named file is held as a running write's, so that no other write takes it for a
    // leftover; a share without locks leaves that to its age.
    if (!m_osTemp.empty())
        LockRunning(m_fd, F_WRLCK);
    SweepOnce(folder, m_fd);
    // The new copy keeps the permissions the old one had.
    if (bOld && S_ISREG(old.st_mode))
        fchmod(m_fd, old.st_mode & 0777);
    Step(m_strTarget, fileBesideCreated);
    return TRUE;
}

BOOL CFileBeside::Write(const void* lpData, size_t nLength) {
    if (m_fd < 0)
        return Fail(m_nError ? m_nError : EBADF);
    const char* p = static_cast<const char*>(lpData);
    while (nLength > 0) {
        ssize_t w = write(m_fd, p, nLength);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        p += w;
        nLength -= static_cast<size_t>(w);
    }
    return TRUE;
}

BOOL CFileBeside::WriteFrom(CFile& source) {
    char buf[65536];
    for (off_t pos = 0;;) {
        ssize_t r = pread(source.GetDescriptor(), buf, sizeof buf, pos);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return Fail(errno);
        if (r == 0)
            return m_fd >= 0 ? TRUE : Fail(EBADF);
        if (!Write(buf, static_cast<size_t>(r)))
            return FALSE;
        pos += r;
    }
}

BOOL CFileBeside::Commit(BOOL bReplace) {
    if (m_fd < 0)
        return Fail(m_nError ? m_nError : EBADF);
    Step(m_strTarget, fileBesideWritten);
    if (fdatasync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        return Fail(errno);
    Step(m_strTarget, fileBesideNaming);
    if (m_osTemp.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        if (!bReplace) {
            // A link refuses any name that stands, a dangling link included.
            const char* target = m_osTarget.c_str();
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target, AT_SYMLINK_FOLLOW) != 0)
                return Fail(errno);
            close(m_fd);
            m_fd = -1;
            SyncFolderOf(m_strTarget);
            return TRUE;
        }
        for (int attempt = 0; m_osTemp.empty(); ++attempt) {
            std::string name = HiddenName(m_osTarget);
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                m_osTemp = name;
            else if (errno != EEXIST || attempt >= 100)
                return Fail(errno);
        }
    }
    // Under the target's name the file is no running write's any more.
    LockRunning(m_fd, F_UNLCK);
    const bool bDone =
        bReplace ? ReplaceFileInBatch(m_osTemp, m_osTarget) : RenameNoReplace(m_osTemp, m_osTarget);
    if (!bDone)
        return Fail(errno);
    m_osTemp.clear();
    close(m_fd);
    m_fd = -1;
    // The file is in place whatever the sync says.
    SyncFolderOf(m_strTarget);
    return TRUE;
}

CString FileWriteErrorText(int nErrno) {
    switch (nErrno) {
    case ENOSPC:
    case EDQUOT:
        return "ディスクがいっぱいです。";
    case EFBIG:
        return "ファイルが大きすぎて書き込めません（ディスクまたはシステムの上限を超えました）。";
    case EPERM:
        return "ファイルが読み取り専用になっています。";
    case EACCES:
        return "書き込む権限がありません。";
    case EROFS:
        return "ディスクが読み取り専用です。";
    case EBUSY:
    case ETXTBSY:
        return "ファイルは他のユーザーまたはプログラムが使用中です。";
    case ENOENT:
    case ENOTDIR:
        return "フォルダが見つかりません。";
    case EEXIST:
    case ELOOP:
        return "同じ名前のファイルまたはリンクがあります。";
    case EISDIR:
        return "同じ名前のフォルダがあります。";
    case ENAMETOOLONG:
        return "ファイル名が長すぎます。";
    case EIO:
        return "ディスクの読み書きでエラーが発生しました。";
    case EMFILE:
    case ENFILE:
        return "開いているファイルが多すぎます。";
    default: {
        CString strText;
        strText.Format("書き込みに失敗しました（エラー番号 %d）。", nErrno);
        return strText;
    }
    }
}
