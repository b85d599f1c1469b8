#include "platform/io/File.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <unistd.h>

#include "platform/core/Codepage.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

// ---------------------------------------------------------------------------------------
// Paths

int FindLastPathSeparator(LPCSTR lpszPath) {
    int last = -1;
    if (!lpszPath)
        return last;
    for (int i = 0; lpszPath[i]; ++i) {
        BYTE c = static_cast<BYTE>(lpszPath[i]);
        if (IsDBCSLeadByte(c) && lpszPath[i + 1]) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/')
            last = i;
    }
    return last;
}

std::string OsPath(LPCSTR lpszPath) {
    if (!lpszPath)
        return std::string();
    std::string cp;
    size_t n = strlen(lpszPath);
    size_t i = 0;
    // A drive letter means nothing here; "C:\x" and "C:/x" stand for "/x".
    if (n >= 3 && isalpha(static_cast<unsigned char>(lpszPath[0])) && lpszPath[1] == ':' &&
        (lpszPath[2] == '\\' || lpszPath[2] == '/'))
        i = 2;
    // Plain ASCII is the same in CP932 and UTF-8: only the separators change.
    bool ascii = true;
    for (size_t k = i; k < n && ascii; ++k)
        ascii = static_cast<BYTE>(lpszPath[k]) < 0x80;
    if (ascii) {
        std::string os(lpszPath + i, n - i);
        for (char& c : os)
            if (c == '\\')
                c = '/';
        return os;
    }
    for (; i < n; ++i) {
        BYTE c = static_cast<BYTE>(lpszPath[i]);
        if (IsDBCSLeadByte(c) && i + 1 < n) {
            cp += lpszPath[i];
            cp += lpszPath[++i];
            continue;
        }
        cp += c == '\\' ? '/' : static_cast<char>(c);
    }
    return Cp932ToUtf8(cp.data(), cp.size());
}

CString ProgramPath(const std::string& osPath) {
    CString s = Utf8ToCString(osPath);
    // '/' is never a trail byte of CP932, so a plain replacement is safe.
    s.Replace('/', '\\');
    return s;
}

namespace {

// A relative name completed with the current folder, as the framework keeps full paths.
CString FullName(const CString& name) {
    if (name.IsEmpty() || name[0] == '\\' || name[0] == '/' ||
        (name.GetLength() >= 2 && name[1] == ':'))
        return name;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return name;
    return ProgramPath(cwd) + "\\" + name;
}

} // namespace

namespace {

// The folder listings the case-blind fallback reads. A load that opens thousands of files
// in a data folder of thousands of files must not read the whole folder once per name that
// is missing in its exact spelling, also not while another PC keeps saving into the folder:
// a listing is used again while the folder is the same folder with the same times, so a
// changed folder is read once per change. An entry made within the same clock tick as the
// read (or stamped by a server whose clock lags ours) could leave the times as they were,
// so a listing read while the folder had changed just before is read once more when that
// change has settled.
struct FolderListing {
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime = {};
    struct timespec ctime = {};
    bool settled = false;
    std::unordered_map<std::string, std::string> byFolded; // folded name -> first such name
};

const int kListingsKept = 4;
const time_t kSettledSeconds = 2;

std::atomic<ULONGLONG> g_nListingsRead{0};

std::string FoldCase(const std::string& name) {
    std::string folded(name);
    for (char& ch : folded)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    return folded;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SettledAt(const struct stat& st) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec > kSettledSeconds &&
           now.tv_sec - st.st_ctim.tv_sec > kSettledSeconds;
}

// The name in the folder that equals `name` without regard to case; "" when none.
std::string FindNoCase(const std::string& dir, const std::string& name) {
    static std::mutex mutex;
    static FolderListing listings[kListingsKept];
    static int nNextSlot = 0;
    std::lock_guard<std::mutex> lock(mutex);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0)
        return std::string();
    FolderListing* pSlot = nullptr;
    for (FolderListing& l : listings) {
        if (l.ino != st.st_ino || l.dev != st.st_dev)
            continue;
        pSlot = &l;
        if (SameTime(l.mtime, st.st_mtim) && SameTime(l.ctime, st.st_ctim) &&
            (l.settled || !SettledAt(st))) {
            auto it = l.byFolded.find(FoldCase(name));
            return it == l.byFolded.end() ? std::string() : it->second;
        }
        break;
    }
    if (!pSlot) {
        pSlot = &listings[nNextSlot];
        nNextSlot = (nNextSlot + 1) % kListingsKept;
    }
    bool settled = SettledAt(st);
    DIR* d = opendir(dir.c_str());
    if (!d)
        return std::string();
    g_nListingsRead.fetch_add(1, std::memory_order_relaxed);
    FolderListing listing;
    while (struct dirent* e = readdir(d))
        listing.byFolded.emplace(FoldCase(e->d_name), e->d_name);
    closedir(d);
    listing.dev = st.st_dev;
    listing.ino = st.st_ino;
    listing.mtime = st.st_mtim;
    listing.ctime = st.st_ctim;
    listing.settled = settled;
    *pSlot = std::move(listing);
    auto it = pSlot->byFolded.find(FoldCase(name));
    return it == pSlot->byFolded.end() ? std::string() : it->second;
}

} // namespace

namespace {

// The name in the same folder that differs from path only in case; "" when there is none.
std::string ExistingNoCase(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string found = FindNoCase(dir, name);
    if (found.empty())
        return found;
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + found;
}

} // namespace

std::string OsPathExisting(LPCSTR lpszPath) {
    std::string path = OsPath(lpszPath);
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) == 0 || errno != ENOENT)
        return path;
    std::string found = ExistingNoCase(path);
    return found.empty() ? path : found;
}

BOOL ExactFileExists(LPCSTR lpszPath) {
    std::string path = OsPath(lpszPath);
    return !path.empty() && access(path.c_str(), F_OK) == 0;
}

ULONGLONG FolderListingsRead() {
    return g_nListingsRead.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------
// Errors

namespace {

void ErrorFromErrno(int nErrno, const std::string& osPath, int* pCause, LONG* pOsError) {
    LONG os = CFileException::ErrnoToOsError(nErrno);
    if (nErrno == ENOENT) {
        // A missing folder is a bad path (3), a missing file in an existing folder is 2.
        size_t slash = osPath.rfind('/');
        std::string dir =
            slash == std::string::npos ? "." : (slash == 0 ? "/" : osPath.substr(0, slash));
        struct stat st;
        os = (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? 2 : 3;
    } else if (nErrno == EXDEV) {
        os = 17; // ERROR_NOT_SAME_DEVICE: the caller may copy instead
    }
    *pOsError = os;
    *pCause = CFileException::OsErrorToException(os);
}

[[noreturn]] void ThrowFileErrno(int nErrno, const std::string& osPath, LPCSTR lpszFileName) {
    int cause;
    LONG os;
    ErrorFromErrno(nErrno, osPath, &cause, &os);
    AfxThrowFileException(cause, os, lpszFileName);
}

void FillStatus(const struct stat& st, const struct statx* pStx, LPCSTR lpszFullName,
                CFileStatus& rStatus) {
    rStatus.m_mtime = CTime(static_cast<__time64_t>(st.st_mtime));
    rStatus.m_atime = CTime(static_cast<__time64_t>(st.st_atime));
    __time64_t created = st.st_ctime;
    if (pStx && (pStx->stx_mask & STATX_BTIME))
        created = pStx->stx_btime.tv_sec;
    rStatus.m_ctime = CTime(created);
    rStatus.m_size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
    BYTE attr = CFile::archive; // counts as always set
    if (S_ISDIR(st.st_mode))
        attr |= CFile::directory;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attr |= CFile::readOnly;
    int sep = FindLastPathSeparator(lpszFullName);
    if (lpszFullName && lpszFullName[sep + 1] == '.')
        attr |= CFile::hidden;
    rStatus.m_attribute = attr;
    size_t n = lpszFullName ? strlen(lpszFullName) : 0;
    if (n >= MAX_PATH)
        n = static_cast<size_t>(CharStartOf(lpszFullName, MAX_PATH - 1));
    if (n)
        memcpy(rStatus.m_szFullName, lpszFullName, n);
    rStatus.m_szFullName[n] = '\0';
}

// One statx call gives the times, the size and the creation time; a system without it
// answers with fstatat.
BOOL StatAt(int dirFd, const char* lpszPath, int nFlags, LPCSTR lpszFullName,
            CFileStatus& rStatus, struct stat* pRaw = nullptr) {
    struct statx stx;
    struct stat st = {};
    if (statx(dirFd, lpszPath, nFlags, STATX_BASIC_STATS | STATX_BTIME, &stx) == 0) {
        st.st_dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
        st.st_ino = static_cast<ino_t>(stx.stx_ino);
        st.st_mode = stx.stx_mode;
        st.st_size = static_cast<off_t>(stx.stx_size);
        st.st_mtim.tv_sec = stx.stx_mtime.tv_sec;
        st.st_mtim.tv_nsec = stx.stx_mtime.tv_nsec;
        st.st_atim.tv_sec = stx.stx_atime.tv_sec;
        st.st_atim.tv_nsec = stx.stx_atime.tv_nsec;
        st.st_ctim.tv_sec = stx.stx_ctime.tv_sec;
        st.st_ctim.tv_nsec = stx.stx_ctime.tv_nsec;
        FillStatus(st, &stx, lpszFullName, rStatus);
        if (pRaw)
            *pRaw = st;
        return TRUE;
    }
    if (errno != ENOSYS && errno != EINVAL)
        return FALSE;
    if (fstatat(dirFd, lpszPath, &st, nFlags) != 0)
        return FALSE;
    FillStatus(st, nullptr, lpszFullName, rStatus);
    if (pRaw)
        *pRaw = st;
    return TRUE;
}

BOOL StatPath(const std::string& osPath, LPCSTR lpszFullName, CFileStatus& rStatus) {
    if (osPath.empty())
        return FALSE;
    return StatAt(AT_FDCWD, osPath.c_str(), 0, lpszFullName, rStatus);
}

// ---------------------------------------------------------------------------------------
// Share modes

// One byte per meaning, far past any real content; locks there never touch data, also on
// shares where byte-range locks are mandatory.
const off_t kBase = static_cast<off_t>(1) << 62;
enum Marker { kRead = 0, kWrite = 1, kDenyRead = 2, kDenyWrite = 3, kGate = 4 };

// Read and set by whichever thread opens a file (a read-ahead opens records on its own).
std::atomic<bool> g_bSimulateLockFailure{false};
std::atomic<bool> g_bLocksFailed{false};

int Lock(int fd, short type, int marker, int cmd = F_OFD_SETLK) {
    if (g_bSimulateLockFailure) {
        errno = ENOLCK;
        return -1;
    }
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kBase + marker;
    fl.l_len = 1;
    int r;
    do {
        r = fcntl(fd, cmd, &fl);
    } while (r != 0 && errno == EINTR);
    return r;
}

// TRUE when an opener other than this open file holds the marker.
bool HeldByOther(int fd, int marker) {
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kBase + marker;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

bool LocksUnsupported(int nErrno) {
    return nErrno == ENOLCK || nErrno == EOPNOTSUPP || nErrno == ENOSYS || nErrno == EINVAL;
}

int AcquireShare(int fd, UINT nAccess, UINT nShare, bool bCanWriteLock) {
    bool reads = nAccess != CFile::modeWrite;
    bool writes = nAccess != CFile::modeRead;
    bool denyRead = nShare == CFile::shareCompat || nShare == CFile::shareExclusive ||
                    nShare == CFile::shareDenyRead;
    bool denyWrite = nShare != CFile::shareDenyNone && nShare != CFile::shareDenyRead;

    // The gate makes check-then-set one step for openers that can take a write lock. The
    // markers are set before the check, so even an opener without the gate never passes
    // together with a conflicting one; at worst both are refused, and then a retry after a
    // short pause sorts them out.
    const int kAttempts = bCanWriteLock ? 1 : 4;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool gated = false;
        if (bCanWriteLock) {
            for (int waited = 0; waited < 5000; ++waited) {
                if (Lock(fd, F_WRLCK, kGate) == 0) {
                    gated = true;
                    break;
                }
                if (errno != EAGAIN && errno != EACCES)
                    break;
                usleep(1000);
            }
        }
        const int markers[] = {reads ? kRead : -1, writes ? kWrite : -1, denyRead ? kDenyRead : -1,
                               denyWrite ? kDenyWrite : -1};
        for (int m : markers) {
            if (m >= 0 && Lock(fd, F_RDLCK, m) != 0) {
                int err = errno;
                if (gated)
                    Lock(fd, F_UNLCK, kGate);
                // Without byte-range locks (some FUSE mounts) share modes cannot be kept;
                // the file opens as if every opener shared everything, and the program is
                // told so that the user can be.
                if (LocksUnsupported(err)) {
                    g_bLocksFailed = true;
                    return 0;
                }
                return err;
            }
        }
        bool conflict =
            (reads && HeldByOther(fd, kDenyRead)) || (writes && HeldByOther(fd, kDenyWrite)) ||
            (denyRead && HeldByOther(fd, kRead)) || (denyWrite && HeldByOther(fd, kWrite));
        if (gated)
            Lock(fd, F_UNLCK, kGate);
        if (!conflict)
            return 0;
        for (int m : markers)
            if (m >= 0)
                Lock(fd, F_UNLCK, m);
        if (attempt + 1 < kAttempts)
            usleep(static_cast<useconds_t>(1000 * (1 + (getpid() + attempt * 7) % 5)));
    }
    return EBUSY;
}

} // namespace

BOOL ShareLocksFailed() {
    return g_bLocksFailed ? TRUE : FALSE;
}

void SimulateShareLockFailure(BOOL bFail) {
    g_bSimulateLockFailure = bFail != FALSE;
    // Failures seen while simulating are forgotten with the simulation.
    if (!bFail)
        g_bLocksFailed = false;
}

// ---------------------------------------------------------------------------------------
// CFile

CFile::CFile() = default;

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
    Abort();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    return OpenAndStat(lpszFileName, nOpenFlags, pError, nullptr);
}

BOOL CFile::OpenAndStat(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError,
                        struct stat* pStat) {
    Abort();
    CString name(lpszFileName);
    std::string path = OsPath(name);
    auto fail = [&](int nErrno) {
        if (pError) {
            ErrorFromErrno(nErrno, path, &pError->m_cause, &pError->m_lOsError);
            pError->m_strFileName = name;
        }
        return FALSE;
    };
    if (path.empty()) {
        if (pError) {
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = 3;
            pError->m_strFileName = name;
        }
        return FALSE;
    }

    UINT access = nOpenFlags & 3;
    UINT share = nOpenFlags & 0x70;
    // A writer is opened read-write as well: the share-mode markers are read locks, which
    // need a readable descriptor. Read and Write still keep to the mode asked for.
    int oflags = (access == modeRead ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    if (nOpenFlags & modeCreate)
        oflags |= O_CREAT;
    // A writer never writes through a link planted under the name (a dangling one would
    // even make its target), and only ever into a plain file (below).
    const bool bWriter = access != modeRead || (nOpenFlags & modeCreate);
    if (bWriter)
        oflags |= O_NOFOLLOW;
    // Not blocking in open: a FIFO planted under a data file's name would otherwise hang
    // whoever opens it for reading.
    auto openPath = [&path](int nFlags) {
        int r;
        do {
            r = ::open(path.c_str(), nFlags | O_NONBLOCK, 0666);
        } while (r < 0 && errno == EINTR);
        return r;
    };
    // The exact name first: the files the program names itself are found in one call. Only
    // a name missing in that spelling looks for one that differs in case, as Windows would
    // find it, before a new file is made.
    int fd = openPath(oflags & ~O_CREAT);
    if (fd < 0 && errno == ENOENT && !(nOpenFlags & modeExactName)) {
        std::string found = ExistingNoCase(path);
        if (!found.empty()) {
            path = found;
            fd = openPath(oflags & ~O_CREAT);
        }
    }
    if (fd < 0 && errno == ENOENT && (oflags & O_CREAT))
        fd = openPath(oflags);
    if (fd < 0)
        return fail(bWriter && errno == ELOOP ? EACCES : errno);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return fail(err);
    }
    // A FIFO or device planted under a name the program writes would hang or swallow the
    // write. The system's own devices (a full disk's stand-in "/dev/full") stay writable.
    const bool bSystemDevice = path.compare(0, 5, "/dev/") == 0 && S_ISCHR(st.st_mode);
    if (S_ISDIR(st.st_mode) || (bWriter && !S_ISREG(st.st_mode) && !bSystemDevice)) {
        ::close(fd);
        return fail(EACCES);
    }
    // The flag only ever matters for what is not a plain file (the system ignores it for
    // plain files), so a plain file is spared the two calls.
    if (!S_ISREG(st.st_mode))
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int err = AcquireShare(fd, access, share, access != modeRead);
    if (err != 0) {
        ::close(fd);
        return fail(err);
    }
    // Truncate only once the share check has passed: a refused opener must not empty the
    // file that somebody else holds.
    if ((nOpenFlags & modeCreate) && !(nOpenFlags & modeNoTruncate) && st.st_size != 0 &&
        ftruncate(fd, 0) != 0) {
        err = errno;
        ::close(fd);
        return fail(err);
    }
    m_fd = fd;
    m_bPlainFile = S_ISREG(st.st_mode);
    m_nOpenFlags = nOpenFlags;
    m_strFileName = FullName(name);
    if (pStat)
        *pStat = st;
    return TRUE;
}

void CFile::ThrowErrno(int nErrno) const {
    ThrowFileErrno(nErrno, OsPath(m_strFileName), m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, 6, m_strFileName);
    if (!CanRead())
        AfxThrowFileException(CFileException::accessDenied, 5, m_strFileName);
    char* p = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        ssize_t r = ::read(m_fd, p + done, nCount - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (r == 0)
            break;
        // Linux moves at most 0x7FFFF000 bytes per call; a shorter answer to a smaller
        // request is the end of a plain file.
        bool bShortAnswer = nCount - done <= 0x7FFFF000u;
        done += static_cast<UINT>(r);
        if (m_bPlainFile && bShortAnswer)
            break;
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, 6, m_strFileName);
    if (!CanWrite())
        AfxThrowFileException(CFileException::accessDenied, 5, m_strFileName);
    const char* p = static_cast<const char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        ssize_t r = ::write(m_fd, p + done, nCount - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        done += static_cast<UINT>(r);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, 6, m_strFileName);
    int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    off_t r = lseek(m_fd, static_cast<off_t>(lOff), whence);
    if (r < 0) {
        if (errno == EINVAL) // before the start of the file
            AfxThrowFileException(CFileException::badSeek, 131, m_strFileName);
        ThrowErrno(errno);
    }
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const {
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, 6, m_strFileName);
    off_t r = lseek(m_fd, 0, SEEK_CUR);
    if (r < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, 6, m_strFileName);
    struct stat st;
    if (fstat(m_fd, &st) != 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, 6, m_strFileName);
    if (!CanWrite())
        AfxThrowFileException(CFileException::accessDenied, 5, m_strFileName);
    if (ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0)
        ThrowErrno(errno);
}

void CFile::Flush() {
    if (m_fd < 0 || !CanWrite())
        return;
    if (fdatasync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close() {
    if (m_fd < 0)
        return;
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    if (m_fd < 0)
        return FALSE;
    return StatAt(m_fd, "", AT_EMPTY_PATH, m_strFileName, rStatus);
}

BOOL StatDescriptor(int fd, LPCSTR lpszFullName, CFileStatus& rStatus, struct stat& raw) {
    return StatAt(fd, "", AT_EMPTY_PATH, lpszFullName, rStatus, &raw);
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus, UINT nNameFlags) {
    // The exact name answers in one call; only a missing one looks for another case.
    CString full = FullName(lpszFileName);
    if (StatPath(OsPath(lpszFileName), full, rStatus))
        return TRUE;
    if (errno != ENOENT || (nNameFlags & modeExactName))
        return FALSE;
    std::string found = ExistingNoCase(OsPath(lpszFileName));
    return !found.empty() && StatPath(found, full, rStatus);
}

CString CFile::GetFileName() const {
    int sep = FindLastPathSeparator(m_strFileName);
    return m_strFileName.Mid(sep + 1);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

namespace {

// Holds a file as an exclusive opener would, so that removing or renaming it is refused
// while anybody else has it open, and nobody opens it in the middle. FALSE with the error
// filled when it is held or missing; a file we may not read is let through unheld.
BOOL HoldForChange(CFile& hold, LPCSTR lpszFileName, CFileException& e) {
    if (hold.Open(lpszFileName, CFile::modeReadWrite | CFile::shareExclusive, &e))
        return TRUE;
    if (e.m_cause != CFileException::accessDenied)
        return FALSE;
    if (hold.Open(lpszFileName, CFile::modeRead | CFile::shareExclusive, &e))
        return TRUE;
    return e.m_cause == CFileException::accessDenied;
}

} // namespace

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
    std::string from = OsPathExisting(lpszOldName);
    std::string to = OsPathExisting(lpszNewName);
    struct stat st;
    if (lstat(from.c_str(), &st) != 0)
        ThrowFileErrno(errno, from, lpszOldName);
    struct stat stTo;
    if (lstat(to.c_str(), &stTo) == 0) {
        // Only a change of case of the same file may meet an existing name.
        if (stTo.st_ino != st.st_ino || stTo.st_dev != st.st_dev)
            AfxThrowFileException(CFileException::OsErrorToException(183), 183, lpszOldName);
        to = OsPath(lpszNewName);
    }
    CFile hold;
    CFileException e;
    if (!S_ISDIR(st.st_mode) && !HoldForChange(hold, lpszOldName, e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, lpszOldName);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        int err = errno;
        if (err == EEXIST && to != from)
            AfxThrowFileException(CFileException::OsErrorToException(183), 183, lpszOldName);
        // File systems without the no-replace flag: the existence test above has to do.
        if ((err != EINVAL && err != ENOSYS && err != EEXIST) ||
            ::rename(from.c_str(), to.c_str()) != 0) {
            err = err == EINVAL || err == ENOSYS || err == EEXIST ? errno : err;
            hold.Abort();
            ThrowFileErrno(err, to, lpszNewName);
        }
    }
}

void CFile::Remove(LPCSTR lpszFileName) {
    std::string path = OsPathExisting(lpszFileName);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        ThrowFileErrno(errno, path, lpszFileName);
    if (S_ISDIR(st.st_mode))
        AfxThrowFileException(CFileException::accessDenied, 5, lpszFileName);
    CFile hold;
    CFileException e;
    if (!HoldForChange(hold, lpszFileName, e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, lpszFileName);
    if (unlink(path.c_str()) != 0)
        ThrowFileErrno(errno, path, lpszFileName);
}
