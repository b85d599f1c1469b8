/*
 * Carries out Windows-style file calls on a POSIX system: names go through OsPath or
 * OsPathExisting, the work is done with descriptors and rename, and failures come back as FALSE or
 * 0 with the cause in errno. Content replacing a file is written under a temporary name in the
 * target's own folder and then renamed, so the target's name never shows a half-written file.
 * Before an existing file is replaced or trashed, a CFile is opened on it and kept open until the
 * function returns, so the share modes of other holders are respected. CFileException causes are
 * turned into errno values on the way out.
 */
#include "platform/io/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Clock.h"
#include "platform/io/File.h"

namespace {

// Callers here report through errno, so each cause is folded into the nearest code; one without a
// case of its own becomes EIO.
void SetErrnoFrom(const CFileException& e) {
    switch (e.m_cause) {
    case CFileException::fileNotFound:
    case CFileException::badPath:
        errno = ENOENT;
        break;
    case CFileException::sharingViolation:
        errno = EBUSY;
        break;
    case CFileException::accessDenied:
        errno = EACCES;
        break;
    case CFileException::diskFull:
        errno = ENOSPC;
        break;
    default:
        errno = EIO;
        break;
    }
}

// When the current folder cannot be read the path comes back still relative.
std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return path;
    return std::string(cwd) + "/" + path;
}

// A variable that is unset or holds a relative path is ignored, and the fallback under HOME is
// used. With HOME=/home/u and ".cache" the result is "/home/u/.cache".
std::string XdgHome(const char* variable, const char* fallback) {
    const char* v = getenv(variable);
    if (v && v[0] == '/')
        return v;
    const char* home = getenv("HOME");
    return std::string(home && *home ? home : "/") + "/" + fallback;
}

// Recurses upwards until it meets something that exists, then makes the levels on the way back
// down. The parent of "/" is "/" and that of "." is ".", which is what the parent != path test
// stops on. EEXIST counts as success because another process may make the same folder between the
// stat and the mkdir.
bool MakeFolders(const std::string& path, mode_t mode) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::string parent = FolderOfPath(path);
    if (parent != path && !MakeFolders(parent, mode))
        return false;
    return mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

// One write may take fewer bytes than asked, so the loop goes on from where it stopped: of 65536
// bytes with 4096 taken, p moves on 4096 and 61440 remain. A call interrupted by a signal is
// repeated.
bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Writes the whole content of srcFd, its permissions and times to a new file beside
// target, made durable, then renames it over target. Nothing is left behind on failure.
bool CopyInto(int srcFd, const std::string& target) {
    struct stat st;
    if (fstat(srcFd, &st) != 0)
        return false;
    // The temporary file must share the target's folder, since rename works only within one file
    // system. For "/a/b.txt" the pattern is "/a/.b.txt.XXXXXX", and mkostemp fills in the X's.
    std::string temp = FolderOfPath(target) + "/." + NameOfPath(target) + ".XXXXXX";
    int out = mkostemp(&temp[0], O_CLOEXEC);
    if (out < 0)
        return false;
    bool ok = true;
    char buf[65536];
    for (off_t pos = 0; ok;) {
        // pread takes its own position, so the copy starts at byte 0 and leaves the descriptor's
        // file offset where it was.
        ssize_t r = pread(srcFd, buf, sizeof buf, pos);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            // Zero is the end of the file and a success; a negative result is a read error.
            ok = r == 0;
            break;
        }
        ok = WriteAll(out, buf, static_cast<size_t>(r));
        pos += r;
    }
    // Times are set after the last write, which would otherwise move the modification time again.
    // The mask 0777 drops the set-user, set-group and sticky bits. The data is synced before the
    // rename, so the target's name never comes to stand for content that is not yet on the disk.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ok = ok && fchmod(out, st.st_mode & 0777) == 0 && futimens(out, times) == 0 &&
         fdatasync(out) == 0;
    // Saved because close and unlink may overwrite errno.
    int err = errno;
    ok = close(out) == 0 && ok;
    if (ok && rename(temp.c_str(), target.c_str()) == 0)
        return true;
    // If ok still holds, it was the rename that failed and errno is its own.
    err = ok ? errno : err;
    unlink(temp.c_str());
    errno = err;
    return false;
}

} // namespace

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", and "/a/b/" gives "/a/b", for which
// NameOfPath returns an empty name.
std::string FolderOfPath(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOfPath(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

BOOL ReplaceFileWithBytes(const std::string& target, const void* lpData, size_t nLength,
                          const struct stat& like) {
    return ReplaceFileWithBytesLeavingOld(target, lpData, nLength, like, nullptr);
}

BOOL ReplaceFileWithBytesLeavingOld(const std::string& target, const void* lpData,
                                    size_t nLength, const struct stat& like, std::string* pOld) {
    // Cleared first, so a failure or a plain rename leaves the caller no path to remove.
    if (pOld)
        pOld->clear();
    std::string temp = FolderOfPath(target) + "/." + NameOfPath(target) + ".XXXXXX";
    int out = mkostemp(&temp[0], O_CLOEXEC);
    if (out < 0)
        return FALSE;
    // As in CopyInto, the times go on after the last write; there is no sync here.
    struct timespec times[2] = {like.st_atim, like.st_mtim};
    bool ok = WriteAll(out, static_cast<const char*>(lpData), nLength) &&
              fchmod(out, like.st_mode & 0777) == 0 && futimens(out, times) == 0;
    int err = errno;
    ok = close(out) == 0 && ok;
    // Swapped, the old file keeps the temporary name and its blocks are freed by the
    // caller's removal, outside the folder's lock; renamed over, they are freed inside it.
    // Only a regular file is swapped out: anything else under the name is replaced.
    struct stat st;
    // The exchange needs both names to exist, so a missing target goes on to the plain rename
    // below, as does an exchange the file system refuses. After an exchange, temp names the old
    // file and must not be unlinked here.
    if (ok && pOld && lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        *pOld = temp;
        return TRUE;
    }
    if (ok && rename(temp.c_str(), target.c_str()) == 0)
        return TRUE;
    err = ok ? errno : err;
    unlink(temp.c_str());
    errno = err;
    return FALSE;
}

namespace {

// Opens a file the way Windows opens it to replace or remove it: nobody else may have it
// open. A file we may not read is let through unheld, as the removal itself decides then.
BOOL HoldExclusive(CFile& hold, LPCSTR lpszName, UINT nNameFlags = 0) {
    CFileException e;
    if (hold.Open(lpszName, CFile::modeReadWrite | CFile::shareExclusive | nNameFlags, &e))
        return TRUE;
    // A read-only file refuses the read-write open, so a second try asks for reading only and
    // still claims exclusive use. Causes other than accessDenied, such as a sharing violation,
    // skip this and are reported.
    if (e.m_cause == CFileException::accessDenied &&
        hold.Open(lpszName, CFile::modeRead | CFile::shareExclusive | nNameFlags, &e))
        return TRUE;
    // TRUE here comes with hold not open, so a caller that needs its descriptor must check IsOpen
    // first, as MoveToTrash does.
    if (e.m_cause == CFileException::accessDenied)
        return TRUE;
    SetErrnoFrom(e);
    return FALSE;
}

// RFC 2396 escaping of the path in a .trashinfo record.
std::string EscapeTrashPath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a byte of 0x80 or more would be negative as a plain char, which
    // isalnum does not accept and which would index kHex wrongly. Byte 0xE3 becomes "%E3" (14 is
    // 'E', 3 is '3') and a space becomes "%20", while '/' stays as it is.
    for (unsigned char c : path) {
        if (isalnum(c) || strchr("/-_.!~*'()", c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

namespace {

// Does the work for CopyFile and CopyFileToExactName. The source is opened first and stays open,
// denying writers, until the return, and CopyInto reads from that same descriptor, so the file
// checked is the file copied.
BOOL CopyFileAs(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists,
                UINT nNameFlags) {
    CFile in;
    CFileException e;
    if (!in.Open(lpExistingFileName, CFile::modeRead | CFile::shareDenyWrite, &e)) {
        SetErrnoFrom(e);
        return FALSE;
    }
    std::string target =
        (nNameFlags & CFile::modeExactName) ? OsPath(lpNewFileName) : OsPathExisting(lpNewFileName);
    if (target.empty()) {
        errno = ENOENT;
        return FALSE;
    }
    struct stat st;
    CFile hold;
    // lstat looks at the name itself, so even a link that leads nowhere counts as existing.
    if (lstat(target.c_str(), &st) == 0) {
        if (bFailIfExists || S_ISDIR(st.st_mode)) {
            // bFailIfExists is judged first: an existing folder gives EEXIST when it is set and
            // EISDIR otherwise.
            errno = bFailIfExists ? EEXIST : EISDIR;
            return FALSE;
        }
        if (!HoldExclusive(hold, lpNewFileName, nNameFlags))
            return FALSE;
    }
    return CopyInto(in.GetDescriptor(), target) ? TRUE : FALSE;
}

} // namespace

BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    return CopyFileAs(lpExistingFileName, lpNewFileName, bFailIfExists, 0);
}

BOOL CopyFileToExactName(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    return CopyFileAs(lpExistingFileName, lpNewFileName, bFailIfExists, CFile::modeExactName);
}

// CFile::Remove reports by throwing a pointer, which must be released with Delete once its cause
// has been read.
BOOL DeleteFile(LPCSTR lpFileName) {
    try {
        CFile::Remove(lpFileName);
        return TRUE;
    } catch (CFileException* e) {
        SetErrnoFrom(*e);
        e->Delete();
        return FALSE;
    }
}

// Tries a rename first and falls back to copy and delete only for the different-device error;
// other refusals, such as an existing new name, are final.
BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
    bool otherDevice = false;
    try {
        CFile::Rename(lpExistingFileName, lpNewFileName);
        return TRUE;
    } catch (CFileException* e) {
        otherDevice = e->m_lOsError == 17; // ERROR_NOT_SAME_DEVICE
        SetErrnoFrom(*e);
        e->Delete();
    }
    if (!otherDevice)
        return FALSE;
    // TRUE keeps the rule that an existing new name is refused, also on the copying route.
    if (!CopyFile(lpExistingFileName, lpNewFileName, TRUE))
        return FALSE;
    if (DeleteFile(lpExistingFileName))
        return TRUE;
    // The original could not be deleted, so the copy is taken away again and the move leaves one
    // file, not two. errno keeps the reason for the refused deletion.
    int err = errno;
    unlink(OsPath(lpNewFileName).c_str());
    errno = err;
    return FALSE;
}

// On FALSE the temporary file is still under its own name and is the caller's to remove.
BOOL ReplaceFileWith(LPCSTR lpszTemp, LPCSTR lpszTarget) {
    std::string temp = OsPath(lpszTemp);
    std::string target = OsPathExisting(lpszTarget);
    if (!ReplaceFileInBatch(temp, target))
        return FALSE;
    // The file is in place whatever the sync says; reporting a failure now would have the
    // caller remove a file that is no longer its own.
    SyncFolderOf(lpszTarget);
    return TRUE;
}

BOOL ReplaceFileInBatch(const std::string& temp, const std::string& target) {
    if (temp.empty() || target.empty()) {
        errno = ENOENT;
        return FALSE;
    }
    struct stat st;
    CFile hold;
    if (lstat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return FALSE;
        }
        // Opened as a writer would open it, so the file layer refuses us exactly when
        // somebody holds the old file denying writes. A link or special file in its place
        // is not opened (that would follow it); the rename replaces the name itself.
        CFileException e;
        // accessDenied does not stop the replacement, because a rename needs rights on the folder
        // and not on the old file. Other open errors end it here, before anything has changed.
        if (S_ISREG(st.st_mode) &&
            !hold.Open(ProgramPath(target),
                       CFile::modeWrite | CFile::shareDenyNone | CFile::modeExactName, &e) &&
            e.m_cause != CFileException::accessDenied) {
            SetErrnoFrom(e);
            return FALSE;
        }
    }
    // Renamed while the old file is held, so nobody takes it between the check and the swap.
    return rename(temp.c_str(), target.c_str()) == 0;
}

namespace {

// Hands an open descriptor to a CFile; only the file layer knows the members it keeps.
struct CFileAdopter : CFile {
    static void Adopt(CFile& file, int fd, UINT nOpenFlags, const CString& strName) {
        // Abort runs before the members are set, so the state file had before is dropped and not
        // mixed with the new one.
        file.Abort();
        // Protected members may be named only through the derived class, but the resulting pointer
        // belongs to CFile, so it works on a CFile that is no CFileAdopter.
        file.*(&CFileAdopter::m_fd) = fd;
        file.*(&CFileAdopter::m_nOpenFlags) = nOpenFlags;
        file.*(&CFileAdopter::m_strFileName) = strName;
    }
};

// Hard to guess for another PC planting a name in advance, and different for every call.
std::string UniqueSuffix() {
    static unsigned nCounter = 0;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // The clock, the process id and the counter are mixed by XOR; the counter is there so that two
    // calls within one clock tick still differ.
    unsigned long long x = static_cast<unsigned long long>(now.tv_nsec) ^
                           (static_cast<unsigned long long>(now.tv_sec) << 20) ^
                           (static_cast<unsigned long long>(getpid()) << 40) ^
                           (++nCounter * 0x9E3779B97F4A7C15ull);
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    // Takes ten base-36 digits, lowest first, and drops what is left of x. For x = 71, 71 % 36 =
    // 35 gives 'z', the quotient 1 gives '1', and zeros fill the rest: "z100000000".
    for (int i = 0; i < 10; ++i) {
        out += kDigits[x % 36];
        x /= 36;
    }
    return out;
}

} // namespace

BOOL CreateTempFileBeside(LPCSTR lpszBeside, CFile& file, CString& strTemp) {
    CString beside(lpszBeside);
    int sep = FindLastPathSeparator(beside);
    // The separator stays with the folder part: in "C:\data\a.bld" it is at index 7, so folder is
    // "C:\data\" and name is "a.bld". With none found, at -1, folder is empty and name is the
    // whole text.
    CString folder = beside.Left(sep + 1);
    CString name = beside.Mid(sep + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        CString candidate = folder + "." + name + "." + UniqueSuffix().c_str();
        std::string os = OsPath(candidate);
        if (os.empty()) {
            errno = ENOENT;
            return FALSE;
        }
        int fd = open(os.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            // A name already taken or an interrupted call costs one of the 100 attempts, and the
            // next one builds a new suffix. Other errors would only repeat, so they end the
            // search.
            if (errno == EEXIST || errno == EINTR)
                continue;
            return FALSE;
        }
        CFileAdopter::Adopt(file, fd, CFile::modeWrite | CFile::shareExclusive, candidate);
        strTemp = candidate;
        return TRUE;
    }
    errno = EEXIST;
    return FALSE;
}

BOOL SyncFolderOf(LPCSTR lpszPath) {
    CString path(lpszPath);
    int sep = FindLastPathSeparator(path);
    // With the separator at 0 the folder is the root, and Left(0) would give an empty path, so "\"
    // is passed instead.
    std::string folder =
        sep < 0 ? std::string(".") : OsPath(sep == 0 ? CString("\\") : path.Left(sep));
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    int err = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    // Some file systems cannot sync a folder; they write their metadata with the data.
    if (err != 0 && err != EINVAL && err != EROFS && err != ENOTSUP) {
        errno = err;
        return FALSE;
    }
    return TRUE;
}

// Makes a single level, so the parent must exist; the security argument is ignored and the umask
// narrows 0777. CreateFolderPath makes the levels above too.
BOOL CreateDirectory(LPCSTR lpPathName, LPVOID) {
    std::string path = OsPath(lpPathName);
    return !path.empty() && mkdir(path.c_str(), 0777) == 0;
}

BOOL CreateFolderPath(LPCSTR lpPathName) {
    std::string path = OsPath(lpPathName);
    if (path.empty()) {
        errno = ENOENT;
        return FALSE;
    }
    // Trailing slashes go first, so the last level ends exactly at path.size().
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Each level from the top; one that exists already is passed over.
    for (size_t i = 1; i <= path.size(); ++i) {
        // Stops only where a level ends. For "/a/b" that is i = 2 ("/a") and i = 4 ("/a/b");
        // starting at 1 passes over the leading slash, which would give an empty name.
        if (i < path.size() && path[i] != '/')
            continue;
        std::string level = path.substr(0, i);
        if (mkdir(level.c_str(), 0777) == 0 || errno == EEXIST)
            continue;
        if (i < path.size() && errno == EACCES) {
            // A level above we may not make but that may exist all the same.
            struct stat st;
            if (stat(level.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                continue;
        }
        return FALSE;
    }
    struct stat st;
    // EEXIST in the loop is also what a plain file gives, so the finished path is looked at once
    // more to make sure it is a folder.
    if (stat(path.c_str(), &st) != 0)
        return FALSE;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return FALSE;
    }
    return TRUE;
}

// rmdir takes only an empty folder; one with entries is refused and left whole.
BOOL RemoveDirectory(LPCSTR lpPathName) {
    std::string path = OsPathExisting(lpPathName);
    return !path.empty() && rmdir(path.c_str()) == 0;
}

DWORD GetFileAttributes(LPCSTR lpFileName) {
    CFileStatus status;
    if (!CFile::GetStatus(lpFileName, status)) {
        errno = ENOENT;
        return INVALID_FILE_ATTRIBUTES;
    }
    // A file with no attribute bits is reported as NORMAL, so the result for an existing file is
    // never 0.
    return status.m_attribute ? status.m_attribute : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer) {
    std::string dir;
    const char* tmp = getenv("TMPDIR");
    if (tmp && tmp[0] == '/') {
        dir = tmp;
    } else {
        // Only this fallback folder is created, open to its owner alone; a folder from TMPDIR is
        // used as given.
        dir = XdgHome("XDG_CACHE_HOME", ".cache") + "/Tavelin/tmp";
        if (!MakeFolders(dir, 0700))
            return 0;
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    CString path = ProgramPath(dir);
    // The root may already end in a backslash, so one is added only when missing.
    if (path.IsEmpty() || path[path.GetLength() - 1] != '\\')
        path += '\\';
    DWORD n = static_cast<DWORD>(path.GetLength());
    // n leaves out the terminator, so n = 12 needs 13 bytes: a buffer of 12 gets nothing and 13 is
    // returned, while one of 13 is filled and 12 is returned.
    if (!lpBuffer || nBufferLength <= n)
        return n + 1;
    memcpy(lpBuffer, static_cast<LPCSTR>(path), n + 1);
    return n;
}

DWORD GetModuleFileName(const void*, LPSTR lpFilename, DWORD nSize) {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n < 0 || !lpFilename || nSize == 0)
        return 0;
    // readlink writes no terminator, so the string is built from the returned length.
    CString path = ProgramPath(std::string(buf, static_cast<size_t>(n)));
    DWORD len = static_cast<DWORD>(path.GetLength());
    // At len == nSize the terminator no longer fits, so that case is truncated too; the cut is
    // sought from nSize - 1 to leave room for it.
    if (len >= nSize) {
        int cut = CharStartOf(path, static_cast<int>(nSize - 1));
        memcpy(lpFilename, static_cast<LPCSTR>(path), static_cast<size_t>(cut));
        lpFilename[cut] = '\0';
        return nSize;
    }
    memcpy(lpFilename, static_cast<LPCSTR>(path), len + 1);
    return len;
}

BOOL MoveToTrash(LPCSTR lpszPath) {
    // The path goes into the record for a later restore, so it must not depend on the current
    // folder.
    std::string source = Absolute(OsPathExisting(lpszPath));
    struct stat st;
    if (lstat(source.c_str(), &st) != 0)
        return FALSE;
    std::string trash = XdgHome("XDG_DATA_HOME", ".local/share") + "/Trash";
    if (!MakeFolders(trash + "/files", 0700) || !MakeFolders(trash + "/info", 0700))
        return FALSE;

    // The record's name is taken first (O_EXCL), so two removals never pick the same one.
    std::string name = NameOfPath(source);
    std::string info;
    int fd = -1;
    // Tries the plain name, then "name.2", "name.3" and so on. A candidate must be free in both
    // files and info: the lstat checks the first, and the exclusive open claims the second.
    for (int i = 1; fd < 0 && i < 10000; ++i) {
        std::string candidate = i == 1 ? name : name + "." + std::to_string(i);
        struct stat existing;
        if (lstat((trash + "/files/" + candidate).c_str(), &existing) == 0)
            continue;
        info = trash + "/info/" + candidate + ".trashinfo";
        fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return FALSE;
        if (fd >= 0)
            name = candidate;
    }
    if (fd < 0)
        return FALSE;
    __time64_t now = _time64(nullptr);
    time_t t = static_cast<time_t>(now);
    struct tm tm;
    localtime_r(&t, &tm);
    char date[32];
    strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
    std::string record =
        "[Trash Info]\nPath=" + EscapeTrashPath(source) + "\nDeletionDate=" + date + "\n";
    bool ok = WriteAll(fd, record.data(), record.size());
    ok = close(fd) == 0 && ok;

    CFile hold;
    // A folder is not opened, since HoldExclusive asks for write access as to a file.
    if (ok && !S_ISDIR(st.st_mode))
        ok = HoldExclusive(hold, lpszPath) != FALSE;
    std::string target = trash + "/files/" + name;
    if (ok && rename(source.c_str(), target.c_str()) != 0) {
        // Another file system (a network share): copy the file home, then remove it.
        ok = errno == EXDEV && S_ISREG(st.st_mode) && hold.IsOpen() &&
             CopyInto(hold.GetDescriptor(), target) && unlink(source.c_str()) == 0;
        // Removing the source is the last step of the chain, so whichever step failed, the source
        // is still there and only the partial or surplus copy goes.
        if (!ok)
            unlink(target.c_str());
    }
    // A record without its file would show an entry that cannot be restored, so it is taken back.
    if (!ok) {
        int err = errno;
        unlink(info.c_str());
        errno = err;
    }
    return ok ? TRUE : FALSE;
}
