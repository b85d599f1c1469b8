#include "platform/io/RecordWrite.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <new>
#include <set>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <sys/statfs.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

#include <zlib.h>

#include "platform/io/Archive.h"
#include "platform/io/FileSystem.h"
#include "platform/io/MemFile.h"

namespace {

// The trailer after the image in a redo copy: image length (64 bits), CRC-32 of the image,
// then a mark. A copy is complete only when all three agree with what precedes them.
const char kMark[4] = {'R', 'E', 'D', 'O'};
const UINT kTrailerSize = 8 + 4 + sizeof kMark;

void PutLe(std::string& out, ULONGLONG v, int nBytes) {
    for (int i = 0; i < nBytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

ULONGLONG GetLe(const char* p, int nBytes) {
    ULONGLONG v = 0;
    for (int i = nBytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<BYTE>(p[i]);
    return v;
}

DWORD Crc32(const void* p, size_t n, DWORD dwFrom = 0) {
    uLong crc = dwFrom;
    const Bytef* q = static_cast<const Bytef*>(p);
    while (n > 0) {
        uInt chunk = n > 0x40000000u ? 0x40000000u : static_cast<uInt>(n);
        crc = crc32(crc, q, chunk);
        q += chunk;
        n -= chunk;
    }
    return static_cast<DWORD>(crc);
}

std::string Trailer(const void* lpImage, UINT nLength) {
    std::string t;
    PutLe(t, nLength, 8);
    PutLe(t, Crc32(lpImage, nLength), 4);
    t.append(kMark, sizeof kMark);
    return t;
}

enum CopyState { kNoCopy, kIncomplete, kComplete };

// A group copy holds the redo images of several files of one folder, each file's copy name
// being a link to it: a mark, then one entry after another, each a mark, the lengths of the
// copy's name and of the image, the name (as the folder spells it), the image and a CRC-32
// of all but the mark. An entry counts only under the name it gives and when its CRC holds,
// so a copy name linked to the group finds exactly its own image, and an entry cut short
// counts as none.
const char kGroupMark[8] = {'R', 'E', 'D', 'O', 'G', 'R', 'P', '1'};
const char kEntryMark[4] = {'R', 'D', 'G', 'E'};
const UINT kEntryHead = sizeof kEntryMark + 2 + 4;

// An entry's head and name; the image follows it, then the CRC from EntryCrc.
std::string EntryHead(const std::string& name, UINT nLength) {
    std::string head(kEntryMark, sizeof kEntryMark);
    PutLe(head, name.size(), 2);
    PutLe(head, nLength, 4);
    head += name;
    return head;
}

DWORD EntryCrc(const std::string& head, const void* lpImage, UINT nLength) {
    DWORD crc = Crc32(head.data() + sizeof kEntryMark, head.size() - sizeof kEntryMark);
    return Crc32(lpImage, nLength, crc);
}

std::string BaseName(const std::string& osPath) {
    return osPath.substr(osPath.rfind('/') + 1);
}

// What names a redo copy at one moment; a copy made, replaced or removed in between
// differs.
struct CopyId {
    bool bExists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime = {};
    bool operator==(const CopyId& o) const {
        return bExists == o.bExists &&
               (!bExists || (dev == o.dev && ino == o.ino && size == o.size &&
                             mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec));
    }
};

CopyId IdOf(const std::string& osPath) {
    CopyId id;
    struct stat st;
    if (lstat(osPath.c_str(), &st) == 0) {
        id.bExists = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        id.size = st.st_size;
        id.mtime = st.st_mtim;
    }
    return id;
}

[[noreturn]] void ThrowErrno(int nErrno, LPCSTR lpszPath) {
    LONG lOsError = CFileException::ErrnoToOsError(nErrno);
    AfxThrowFileException(CFileException::OsErrorToException(lOsError), lOsError, lpszPath);
}

bool ReadAt(int fd, void* p, size_t n, off_t at) {
    char* q = static_cast<char*>(p);
    while (n > 0) {
        ssize_t r = pread(fd, q, n, at);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        q += r;
        n -= static_cast<size_t>(r);
        at += r;
    }
    return true;
}

// Writes the parts one after the other from offset `at`, in as few calls as the kernel
// allows; errno tells why when it fails.
bool WriteAllAt(int fd, struct iovec* parts, int nParts, off_t at = 0) {
    while (nParts > 0) {
        ssize_t w = pwritev(fd, parts, nParts, at);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO;
            return false;
        }
        at += w;
        size_t n = static_cast<size_t>(w);
        while (nParts > 0 && n >= parts->iov_len) {
            n -= parts->iov_len;
            ++parts;
            --nParts;
        }
        if (nParts > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + n;
            parts->iov_len -= n;
        }
    }
    return true;
}

std::string AllocateImage(ULONGLONG nLength, LPCSTR lpszCopy) {
    std::string bytes;
    try {
        bytes.resize(static_cast<size_t>(nLength));
    } catch (const std::bad_alloc&) {
        AfxThrowFileException(CFileException::genericException, 8, lpszCopy);
    }
    return bytes;
}

// The copy of a single write: the image, then its trailer.
CopyState ReadSingleCopy(int fd, ULONGLONG nSize, LPCSTR lpszCopy, std::string& image) {
    if (nSize < kTrailerSize || nSize - kTrailerSize > 0xFFFFFFFFu)
        return kIncomplete;
    char t[kTrailerSize];
    if (!ReadAt(fd, t, kTrailerSize, static_cast<off_t>(nSize - kTrailerSize)))
        return kIncomplete;
    ULONGLONG nLength = GetLe(t, 8);
    if (nLength != nSize - kTrailerSize || memcmp(t + 12, kMark, sizeof kMark) != 0)
        return kIncomplete;
    std::string bytes = AllocateImage(nLength, lpszCopy);
    if (!ReadAt(fd, bytes.data(), bytes.size(), 0) ||
        GetLe(t + 8, 4) != Crc32(bytes.data(), bytes.size()))
        return kIncomplete;
    image.swap(bytes);
    return kComplete;
}

// The entry under the copy name `name` in a group copy. Only the heads of the entries
// before it are read, and an image is taken into memory only once its whole entry is known
// to lie inside the file.
CopyState ReadGroupEntry(int fd, ULONGLONG nSize, const std::string& name, LPCSTR lpszCopy,
                         std::string& image) {
    char mark[sizeof kGroupMark];
    if (nSize < sizeof kGroupMark || !ReadAt(fd, mark, sizeof mark, 0) ||
        memcmp(mark, kGroupMark, sizeof kGroupMark) != 0)
        return kIncomplete;
    ULONGLONG at = sizeof kGroupMark;
    while (at + kEntryHead <= nSize) {
        char head[kEntryHead];
        if (!ReadAt(fd, head, kEntryHead, static_cast<off_t>(at)) ||
            memcmp(head, kEntryMark, sizeof kEntryMark) != 0)
            return kIncomplete;
        const ULONGLONG nName = GetLe(head + 4, 2), nLength = GetLe(head + 6, 4);
        const ULONGLONG end = at + kEntryHead + nName + nLength + 4;
        if (end > nSize)
            return kIncomplete;
        if (nName == name.size()) {
            std::string other(nName, '\0');
            if (!ReadAt(fd, other.data(), other.size(), static_cast<off_t>(at + kEntryHead)))
                return kIncomplete;
            if (other == name) {
                std::string bytes = AllocateImage(nLength, lpszCopy);
                char crc[4];
                const off_t atImage = static_cast<off_t>(at + kEntryHead + nName);
                if (!ReadAt(fd, bytes.data(), bytes.size(), atImage) ||
                    !ReadAt(fd, crc, sizeof crc, atImage + static_cast<off_t>(nLength)) ||
                    GetLe(crc, 4) != EntryCrc(EntryHead(name, static_cast<UINT>(nLength)),
                                              bytes.data(), static_cast<UINT>(nLength)))
                    return kIncomplete;
                image.swap(bytes);
                return kComplete;
            }
        }
        at = end;
    }
    return kIncomplete;
}

// Reads the redo copy at lpszCopy; on kComplete, image holds the image it records. Only a
// regular file under that exact name counts, opened without following a link and without
// blocking on a FIFO; anything else there is reported by *pbForeign (when given) and
// otherwise taken for no copy. The trailer (or the group entry's head) is checked before
// the image is read, so a copy's size never decides alone how much memory a read takes. Throws CFileException* when
// a copy exists but cannot be read.
CopyState ReadCopy(LPCSTR lpszCopy, std::string& image, bool* pbForeign = nullptr) {
    if (pbForeign)
        *pbForeign = false;
    std::string os = OsPath(lpszCopy);
    int fd;
    do {
        fd = open(os.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            return kNoCopy;
        if (errno == ELOOP || errno == ENXIO) {
            if (pbForeign)
                *pbForeign = true;
            return kNoCopy;
        }
        ThrowErrno(errno, lpszCopy);
    }
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st;
    if (fstat(fd, &st) != 0)
        ThrowErrno(errno, lpszCopy);
    if (!S_ISREG(st.st_mode)) {
        if (pbForeign)
            *pbForeign = true;
        return kNoCopy;
    }
    const ULONGLONG nSize = static_cast<ULONGLONG>(st.st_size);
    if (ReadSingleCopy(fd, nSize, lpszCopy, image) == kComplete)
        return kComplete;
    return ReadGroupEntry(fd, nSize, BaseName(os), lpszCopy, image);
}

// Names that are not a copy at all (a link, a FIFO) are removed without following them:
// the name belongs to the writer that holds the file.
void RemoveQuietly(LPCSTR lpszPath) {
    unlink(OsPath(lpszPath).c_str());
}

// The copy's name must be on the disk before the file is overwritten: a crash could
// otherwise leave a half-written file and no copy to finish it from.
void SyncFolderOrThrow(LPCSTR lpszPath) {
    if (!SyncFolderOf(lpszPath))
        ThrowErrno(errno, lpszPath);
}

// Whether syncing a file just created also puts its name in the folder on the disk. The
// local file systems named here do so (ext4 commits the creation with the file, or syncs
// the parent of a new entry when it keeps no journal; xfs and btrfs log the new name with
// the file), so a second sync, of the folder, would only cost another flush of the disk's
// cache. Anywhere else, a network share included, the folder is synced as well.
bool SyncsNewNameWithFile(int fd) {
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:     // ext2/3/4 as ext4 mounts them
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
        return true;
    default:
        return false;
    }
}

// A byte far past any content (and past the file layer's share-mode bytes) that a writer
// locks while it overwrites the file in place and a reader while it reads the file: a read
// then never meets half a write. Where the file system keeps no such locks, readers rely
// on checking the file and its copy again after reading.
const off_t kContentLock = (static_cast<off_t>(1) << 62) + 16;

enum LockResult { kLocked, kBusy, kNoLocks };

LockResult LockContent(int fd, short type) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kContentLock;
    fl.l_len = 1;
    int r;
    do {
        r = fcntl(fd, F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR);
    if (r == 0)
        return kLocked;
    return errno == EAGAIN || errno == EACCES ? kBusy : kNoLocks;
}

void UnlockContent(int fd) {
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kContentLock;
    fl.l_len = 1;
    fcntl(fd, F_OFD_SETLK, &fl);
}

long long MonotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// How long a reader waits for whole reads, and a writer for readers to finish theirs.
const long long kReadPatienceMs = 10000;
const long long kWritePatienceMs = 3000;

// Takes the content lock of a file about to be overwritten in place. Readers hold it only
// while they copy the file into memory; one that does not let go in time (a stalled network
// read) re-checks the file after its read anyway.
LockResult LockContentForWrite(int fd) {
    long long deadline = MonotonicMs() + kWritePatienceMs;
    LockResult lock;
    while ((lock = LockContent(fd, F_WRLCK)) == kBusy && MonotonicMs() < deadline)
        usleep(500);
    return lock;
}

// A record that shrank leaves nothing of its longer past behind it: a tenancy emptied for
// the next tenant keeps no name, address or bill of the last one past its new end. The
// file is cut on the descriptor that holds it, so its locks stay as they are.
void DropStaleTail(CFile& file, UINT nLength) {
    if (file.GetLength() > nLength)
        file.SetLength(nLength);
}

void WriteInPlace(CFile& file, const void* lpImage, UINT nLength) {
    int fd = file.GetDescriptor();
    LockResult lock = LockContentForWrite(fd);
    try {
        file.Seek(0, CFile::begin);
        file.Write(lpImage, nLength);
        DropStaleTail(file, nLength);
        file.Flush();
    } catch (...) {
        if (lock == kLocked)
            UnlockContent(fd);
        throw;
    }
    if (lock == kLocked)
        UnlockContent(fd);
}

// A complete redo copy's image; an unreadable copy counts as none (the file is all there
// is to read then).
bool TakeCompleteCopy(LPCSTR lpszCopy, std::string& image) {
    try {
        return ReadCopy(lpszCopy, image) == kComplete;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

bool SameFileState(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Makes the redo copy of a write: the image and its trailer under the copy's name, created
// new and exclusive without following a link (its trailer already tells a whole copy from a
// cut one, so a temporary name and a rename would only add a second change of the folder,
// and with it a second journal commit, to every save). Not synced; the descriptor is
// returned open. Throws, with nothing left behind, when the copy cannot be made.
int MakeRedoCopy(const CString& copyPath, const void* lpImage, UINT nLength) {
    std::string osCopy = OsPath(copyPath);
    int fd;
    do {
        fd = open(osCopy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        ThrowErrno(errno, copyPath);
    std::string trailer = Trailer(lpImage, nLength);
    struct iovec parts[2] = {{const_cast<void*>(lpImage), nLength},
                             {trailer.data(), trailer.size()}};
    if (!WriteAllAt(fd, parts, 2)) {
        int nError = errno;
        close(fd);
        RemoveQuietly(copyPath);
        ThrowErrno(nError, copyPath);
    }
    return fd;
}

// Where the copies of a group's files in one folder are made: the group copy, created under
// the copy name of the first of them, and its end.
struct GroupCopy {
    std::string osFolder;
    CString strFirstCopy;
    int fd = -1;
    off_t end = 0;
    bool bLinks = true; // false once the folder refused a link: each file makes its own copy
    bool bLinked = false; // another file's copy name was linked to it
};

// Appends a file's image to the group copy as an entry under its copy name. Throws, with
// the entry counting for nothing, when the bytes cannot be written.
void AppendEntry(GroupCopy& group, const std::string& osCopy, LPCSTR lpszCopy,
                 const void* lpImage, UINT nLength) {
    const std::string head = EntryHead(BaseName(osCopy), nLength);
    std::string crc;
    PutLe(crc, EntryCrc(head, lpImage, nLength), 4);
    struct iovec parts[3] = {{const_cast<char*>(head.data()), head.size()},
                             {const_cast<void*>(lpImage), nLength},
                             {crc.data(), crc.size()}};
    if (!WriteAllAt(group.fd, parts, 3, group.end))
        ThrowErrno(errno, lpszCopy);
    group.end += static_cast<off_t>(head.size() + nLength + crc.size());
}

// Starts a group copy under the copy name of its first file, created new and exclusive as a
// single copy is, with that file's entry. Throws, with nothing left behind, when it cannot.
int MakeGroupCopy(GroupCopy& group, const CString& copyPath, const void* lpImage,
                  UINT nLength) {
    const std::string osCopy = OsPath(copyPath);
    int fd;
    do {
        fd = open(osCopy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        ThrowErrno(errno, copyPath);
    group.fd = fd;
    group.end = 0;
    try {
        struct iovec part = {const_cast<char*>(kGroupMark), sizeof kGroupMark};
        if (!WriteAllAt(fd, &part, 1))
            ThrowErrno(errno, copyPath);
        group.end = static_cast<off_t>(sizeof kGroupMark);
        AppendEntry(group, osCopy, copyPath, lpImage, nLength);
    } catch (CException*) {
        close(fd);
        group.fd = -1;
        RemoveQuietly(copyPath);
        throw;
    }
    return fd;
}

enum LinkResult { kLinked, kNoLink };

// Gives the group copy another file's copy name. The open file itself is linked (through
// its descriptor, not a name another PC could have changed), and never over an existing
// name. kNoLink where the folder's file system makes no links; throws when the name cannot
// be made for another reason (something lies under it).
LinkResult LinkIntoGroup(const GroupCopy& group, const std::string& osCopy, LPCSTR lpszCopy) {
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", group.fd);
    if (linkat(AT_FDCWD, self, AT_FDCWD, osCopy.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return kLinked;
    if (errno == EEXIST)
        ThrowErrno(errno, lpszCopy);
    // No links here (a share without them, no /proc): the file's own copy, made next, meets
    // any other fault and reports it.
    return kNoLink;
}

// Syncs the data of several files as one group: the writes of all are started first, so
// that the disk takes them together and the journal commits their new blocks once, and only
// then is each file synced on its own, which reports its own error. What each entry of
// pErrors says: 0 when that file's bytes are on the disk, else the errno.
void SyncTogether(const std::vector<int>& fds, std::vector<int>& errors) {
    for (int fd : fds)
        if (fd >= 0)
            sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    errors.assign(fds.size(), 0);
    for (size_t i = 0; i < fds.size(); ++i)
        if (fds[i] >= 0 && fdatasync(fds[i]) != 0 && errno != EINVAL && errno != EROFS)
            errors[i] = errno;
}

} // namespace

CString RedoCopyPath(LPCSTR lpszPath) {
    return CString(lpszPath) + ".new";
}

BOOL OpenRecordForWrite(CFile& file, LPCSTR lpszPath, UINT nOpenFlags, CFileException* pError) {
    if (!file.Open(lpszPath, nOpenFlags, pError))
        return FALSE;
    if ((nOpenFlags & 3) == CFile::modeRead)
        return TRUE;
    try {
        FinishInterruptedWrite(file);
    } catch (CFileException* e) {
        if (pError) {
            pError->m_cause = e->m_cause;
            pError->m_lOsError = e->m_lOsError;
            pError->m_strFileName = lpszPath;
        }
        e->Delete();
        file.Abort();
        return FALSE;
    } catch (CException* e) {
        if (pError) {
            pError->m_cause = CFileException::genericException;
            pError->m_lOsError = -1;
            pError->m_strFileName = lpszPath;
        }
        e->Delete();
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

void FinishInterruptedWrite(CFile& file) {
    CString copy = RedoCopyPath(file.GetFilePath());
    std::string image;
    bool bForeign = false;
    switch (ReadCopy(copy, image, &bForeign)) {
    case kNoCopy:
        // Whatever else lies under the copy's name is no copy of ours.
        if (bForeign)
            RemoveQuietly(copy);
        return;
    case kIncomplete:
        // The write never reached the file: it still holds the old record.
        RemoveQuietly(copy);
        return;
    case kComplete:
        WriteInPlace(file, image.data(), static_cast<UINT>(image.size()));
        file.Seek(0, CFile::begin);
        RemoveQuietly(copy);
        return;
    }
}

std::string RecordImage(CObject& record, int nBufSize) {
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store, nBufSize);
        record.Serialize(ar);
        ar.Close();
    }
    UINT nLength = static_cast<UINT>(memory.GetLength());
    BYTE* pImage = memory.Detach();
    std::string image;
    try {
        image.assign(reinterpret_cast<const char*>(pImage), nLength);
    } catch (...) {
        free(pImage);
        throw;
    }
    free(pImage);
    return image;
}

void WriteRecord(CFile& file, CObject& record, int nBufSize) {
    std::string image = RecordImage(record, nBufSize);
    WriteRecordImage(file, image.data(), static_cast<UINT>(image.size()));
}

void (*g_pfnRecordWriteStep)(LPCSTR lpszPath, int nStep) = nullptr;

void WriteRecordImage(CFile& file, const void* lpImage, UINT nLength) {
    if (g_pfnRecordWriteStep)
        g_pfnRecordWriteStep(file.GetFilePath(), recordWriteStarting);
    // A copy left by an earlier failure on this same open file must be finished first, or
    // replacing it below would leave neither a whole file nor a whole copy.
    FinishInterruptedWrite(file);

    CString copyPath = RedoCopyPath(file.GetFilePath());
    int fd = MakeRedoCopy(copyPath, lpImage, nLength);
    // The copy's bytes and its length reach the disk here.
    bool bWritten = fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS;
    int nError = errno;
    bool bNameSynced = bWritten && SyncsNewNameWithFile(fd);
    close(fd);
    if (!bWritten) {
        RemoveQuietly(copyPath);
        ThrowErrno(nError, copyPath);
    }
    if (!bNameSynced) {
        try {
            SyncFolderOrThrow(copyPath);
        } catch (CException*) {
            RemoveQuietly(copyPath);
            throw;
        }
    }

    if (g_pfnRecordWriteStep)
        g_pfnRecordWriteStep(file.GetFilePath(), recordWriteCopyMade);
    WriteInPlace(file, lpImage, nLength);
    RemoveQuietly(copyPath);
    if (g_pfnRecordWriteStep)
        g_pfnRecordWriteStep(file.GetFilePath(), recordWriteDone);
}

// ---------------------------------------------------------------------------------------
// CRecordWriteBatch

void CRecordWriteBatch::Add(CFile& file, std::string image) {
    Entry entry;
    entry.pFile = &file;
    entry.image = std::move(image);
    m_entries.push_back(std::move(entry));
}

void CRecordWriteBatch::AddCopyFirst(std::string osTarget, std::string image,
                                     const struct stat& like) {
    m_copiesFirst.push_back(SideCopy{std::move(osTarget), std::move(image), like});
}

void CRecordWriteBatch::RemoveAll() {
    m_entries.clear();
    m_copiesFirst.clear();
}

const CString& CRecordWriteBatch::GetError(INT_PTR i) const {
    return m_entries[static_cast<size_t>(i)].strError;
}

namespace {

CString MessageOf(CException* e) {
    CString text = e->GetMessage();
    e->Delete();
    return text;
}

// Whether two paths name files of one folder.
bool SameFolder(const CString& a, const CString& b) {
    std::string x = OsPath(a), y = OsPath(b);
    return x.substr(0, x.rfind('/') + 1) == y.substr(0, y.rfind('/') + 1);
}

// The threads that run a group's changes of the folder side by side, made once and kept for
// every later group (a refresh writes hundreds of groups). A process made by fork has none
// of its parent's threads: it makes its own.
class FolderWorkers {
public:
    static const size_t kHelpers = 3; // with the caller, four at once

    static FolderWorkers& Shared() {
        static std::mutex creating;
        static FolderWorkers* pWorkers = nullptr;
        static pid_t owner = 0;
        std::lock_guard<std::mutex> lock(creating);
        if (!pWorkers || owner != getpid()) {
            // A parent's pool is left as it is (its threads are not in this process), and
            // kept reachable: it is no leak.
            static std::vector<FolderWorkers*> parents;
            if (pWorkers)
                parents.push_back(pWorkers);
            pWorkers = new FolderWorkers;
            owner = getpid();
        }
        return *pWorkers;
    }

    // Runs work(0) … work(n - 1), dealt out among the helpers and the caller, and returns
    // when all are done. One group at a time.
    void Run(size_t n, const std::function<void(size_t)>& work) {
        std::lock_guard<std::mutex> one(m_running);
        StartHelpers();
        size_t nHelpers;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            nHelpers = m_threads.size();
        }
        const size_t nShares = std::min(nHelpers + 1, n);
        if (nShares <= 1) {
            for (size_t i = 0; i < n; ++i)
                work(i);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pWork = &work;
            m_n = n;
            m_nShares = nShares;
            m_nDone = 0;
            ++m_nGeneration;
        }
        m_wake.notify_all();
        for (size_t i = 0; i < n; i += nShares)
            work(i);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_finished.wait(lock, [this] { return m_nDone == m_threads.size(); });
        m_pWork = nullptr;
    }

private:
    FolderWorkers() = default;

    // Each helper starts waiting for the groups after those already run.
    void StartHelpers() {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (m_threads.size() < kHelpers) {
            const size_t nShare = m_threads.size() + 1;
            const unsigned long nSeen = m_nGeneration;
            try {
                m_threads.emplace_back([this, nShare, nSeen] { Serve(nShare, nSeen); });
            } catch (const std::system_error&) {
                return; // fewer helpers: the caller takes the rest
            }
        }
    }

    // Each group is taken up by every helper exactly once: the next cannot start before all
    // of them have said they are done with this one.
    void Serve(size_t nShare, unsigned long nSeen) {
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_nGeneration != nSeen; });
            nSeen = m_nGeneration;
            const std::function<void(size_t)>* pWork = m_pWork;
            const size_t n = m_n, nShares = m_nShares;
            lock.unlock();
            for (size_t i = nShare; pWork && nShare < nShares && i < n; i += nShares)
                (*pWork)(i);
            lock.lock();
            if (++m_nDone == m_threads.size())
                m_finished.notify_one();
        }
    }

    std::mutex m_running;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished;
    std::vector<std::thread> m_threads;
    const std::function<void(size_t)>* m_pWork = nullptr;
    size_t m_n = 0, m_nShares = 1, m_nDone = 0;
    unsigned long m_nGeneration = 0;
};

// Runs work(0) … work(n - 1) on a few threads at once and returns when all are done. For
// changes of the folder that wait on the disk one by one (a removed file's blocks are freed,
// and on some disks discarded, before the call returns), which overlap when several run.
// The work must not throw.
template <class Work> void RunTogether(size_t n, const Work& work) {
    if (n <= 1) {
        for (size_t i = 0; i < n; ++i)
            work(i);
        return;
    }
    FolderWorkers::Shared().Run(n, std::function<void(size_t)>(work));
}

CString ErrnoMessage(int nErrno, LPCSTR lpszPath) {
    try {
        ThrowErrno(nErrno, lpszPath);
    } catch (CException* e) {
        return MessageOf(e);
    }
}

} // namespace

int CRecordWriteBatch::Commit() {
    const size_t n = m_entries.size();
    for (Entry& entry : m_entries) {
        entry.strError.Empty();
        entry.bCopyMade = false;
    }

    // The copies of the records as they were, all in place before any record is written;
    // the files they replace are removed with the redo copies at the end.
    std::vector<std::string> removals(m_copiesFirst.size());
    RunTogether(m_copiesFirst.size(), [this, &removals](size_t i) {
        const SideCopy& copy = m_copiesFirst[i];
        ReplaceFileWithBytesLeavingOld(copy.osTarget, copy.image.data(), copy.image.size(),
                                       copy.like, &removals[i]);
    });
    m_copiesFirst.clear();

    // Every redo copy, unsynced. The copies of a folder's files go into one group copy, each
    // file's copy name a link to it, so that the disk syncs one file for the whole group
    // rather than one new file per record; where the folder makes no links, a file makes a
    // copy of its own as a single write does. A copy left by an earlier failure on the same
    // open file is finished first, as a single write does.
    std::vector<GroupCopy> groups;
    std::vector<int> ownCopies(n, -1);
    std::vector<size_t> groupOf(n, SIZE_MAX);
    for (size_t i = 0; i < n; ++i) {
        Entry& entry = m_entries[i];
        try {
            if (g_pfnRecordWriteStep)
                g_pfnRecordWriteStep(entry.pFile->GetFilePath(), recordWriteStarting);
            FinishInterruptedWrite(*entry.pFile);
            const CString copyPath = RedoCopyPath(entry.pFile->GetFilePath());
            const std::string osCopy = OsPath(copyPath);
            const std::string osFolder = osCopy.substr(0, osCopy.rfind('/') + 1);
            const UINT nLength = static_cast<UINT>(entry.image.size());
            size_t g = 0;
            while (g < groups.size() && groups[g].osFolder != osFolder)
                ++g;
            if (g == groups.size()) {
                GroupCopy group;
                group.osFolder = osFolder;
                group.strFirstCopy = copyPath;
                MakeGroupCopy(group, copyPath, entry.image.data(), nLength);
                groups.push_back(group);
                groupOf[i] = g;
            } else if (groups[g].bLinks) {
                // The entry first, then the name: a name never leads to an entry not yet
                // written.
                AppendEntry(groups[g], osCopy, copyPath, entry.image.data(), nLength);
                if (LinkIntoGroup(groups[g], osCopy, copyPath) == kLinked) {
                    groupOf[i] = g;
                    groups[g].bLinked = true;
                } else
                    groups[g].bLinks = false;
            }
            if (groupOf[i] == SIZE_MAX)
                ownCopies[i] = MakeRedoCopy(copyPath, entry.image.data(), nLength);
        } catch (CException* e) {
            entry.strError = MessageOf(e);
        }
    }

    // The copies reach the disk together: each group copy's data once, then its folder once,
    // since the names linked to a file already made are changes of the folder alone, which a
    // sync of the file's data does not promise to put on the disk (a group of one is a
    // single copy, synced as one). A copy of its own is synced as a single write syncs it.
    std::vector<int> fds;
    for (const GroupCopy& group : groups)
        fds.push_back(group.fd);
    for (int fd : ownCopies)
        fds.push_back(fd);
    std::vector<int> errors;
    SyncTogether(fds, errors);
    std::vector<int> groupErrors(errors.begin(), errors.begin() + groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        if (groupErrors[g] == 0 &&
            (groups[g].bLinked || !SyncsNewNameWithFile(groups[g].fd)) &&
            !SyncFolderOf(groups[g].strFirstCopy))
            groupErrors[g] = errno;
        close(groups[g].fd);
    }
    std::vector<CString> foldersToSync;
    for (size_t i = 0; i < n; ++i) {
        Entry& entry = m_entries[i];
        const CString copyPath = RedoCopyPath(entry.pFile->GetFilePath());
        int nError = 0;
        if (groupOf[i] != SIZE_MAX) {
            nError = groupErrors[groupOf[i]];
        } else if (ownCopies[i] >= 0) {
            nError = errors[groups.size() + i];
            if (nError == 0 && !SyncsNewNameWithFile(ownCopies[i])) {
                bool bListed = false;
                for (const CString& folder : foldersToSync)
                    bListed = bListed || SameFolder(folder, copyPath);
                if (!bListed)
                    foldersToSync.push_back(copyPath);
            }
            close(ownCopies[i]);
        } else {
            continue;
        }
        if (nError != 0) {
            RemoveQuietly(copyPath);
            entry.strError = ErrnoMessage(nError, copyPath);
        } else {
            entry.bCopyMade = true;
        }
    }
    for (const CString& inFolder : foldersToSync) {
        if (SyncFolderOf(inFolder))
            continue;
        CString strError = ErrnoMessage(errno, inFolder);
        for (size_t i = 0; i < n; ++i) {
            Entry& entry = m_entries[i];
            CString copyPath = RedoCopyPath(entry.pFile->GetFilePath());
            if (entry.bCopyMade && ownCopies[i] >= 0 && SameFolder(inFolder, copyPath)) {
                RemoveQuietly(copyPath);
                entry.bCopyMade = false;
                entry.strError = strError;
            }
        }
    }

    // Every file in place under its content lock, the locks held until all are synced, so
    // that no reader meets half a write.
    std::vector<int> files(n, -1);
    std::vector<LockResult> locks(n, kNoLocks);
    for (size_t i = 0; i < n; ++i) {
        Entry& entry = m_entries[i];
        if (!entry.bCopyMade)
            continue;
        int fd = entry.pFile->GetDescriptor();
        try {
            if (g_pfnRecordWriteStep)
                g_pfnRecordWriteStep(entry.pFile->GetFilePath(), recordWriteCopyMade);
            locks[i] = LockContentForWrite(fd);
            entry.pFile->Seek(0, CFile::begin);
            entry.pFile->Write(entry.image.data(), static_cast<UINT>(entry.image.size()));
            DropStaleTail(*entry.pFile, static_cast<UINT>(entry.image.size()));
            files[i] = fd;
        } catch (CException* e) {
            // The whole copy stays: the next writer of the file finishes the write.
            entry.strError = MessageOf(e);
        }
    }
    SyncTogether(files, errors);
    std::vector<std::string>& done = removals;
    for (size_t i = 0; i < n; ++i) {
        Entry& entry = m_entries[i];
        if (locks[i] == kLocked)
            UnlockContent(entry.pFile->GetDescriptor());
        if (files[i] < 0)
            continue;
        if (errors[i] != 0) {
            entry.strError = ErrnoMessage(errors[i], entry.pFile->GetFilePath());
            files[i] = -1;
            continue;
        }
        done.push_back(OsPath(RedoCopyPath(entry.pFile->GetFilePath())));
    }
    // The files hold their records on the disk: the copies go, before the caller lets go of
    // the files (after that, a copy under the name could be another writer's).
    RunTogether(done.size(), [&done](size_t i) {
        if (!done[i].empty())
            unlink(done[i].c_str());
    });
    int nWritten = 0;
    for (size_t i = 0; i < n; ++i) {
        Entry& entry = m_entries[i];
        if (files[i] < 0)
            continue;
        try {
            if (g_pfnRecordWriteStep)
                g_pfnRecordWriteStep(entry.pFile->GetFilePath(), recordWriteDone);
            ++nWritten;
        } catch (CException* e) {
            entry.strError = MessageOf(e);
        }
    }
    return nWritten;
}

// ---------------------------------------------------------------------------------------
// CRecordImageFile

namespace {

// The image a thread's last record was read into, kept for its next: a load reads thousands
// of files of much the same size, and a fresh image for each cost an allocation and the
// zero-fill of every byte before the read wrote over it. The spare keeps its length, so that
// sizing it for the next file fills only what that file has beyond the last.
thread_local std::string t_spareImage;
// A spare larger than this (a rare large file) is let go instead.
const size_t kSpareImageAtMost = 256 * 1024;

// An image of nLength bytes to read into, the thread's spare where it has one.
std::string ImageToReadInto(size_t nLength) {
    std::string image;
    image.swap(t_spareImage);
    image.resize(nLength);
    return image;
}

} // namespace

UINT CRecordImageFile::Read(void* lpBuf, UINT nCount) {
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, 6, m_strFileName);
    size_t n = m_nPosition >= m_image.size() ? 0 : m_image.size() - m_nPosition;
    if (n > nCount)
        n = nCount;
    if (n)
        memcpy(lpBuf, m_image.data() + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

const BYTE* CRecordImageFile::LendRest(UINT& nCount) {
    nCount = 0;
    if (!IsOpen() || m_nPosition >= m_image.size())
        return nullptr;
    // An image never passes 4 GB: the reader refuses such a file before taking it.
    nCount = static_cast<UINT>(m_image.size() - m_nPosition);
    const BYTE* p = reinterpret_cast<const BYTE*>(m_image.data()) + m_nPosition;
    m_nPosition = m_image.size();
    return p;
}

void CRecordImageFile::Write(const void*, UINT) {
    AfxThrowFileException(CFileException::accessDenied, 5, m_strFileName);
}

void CRecordImageFile::SetLength(ULONGLONG) {
    AfxThrowFileException(CFileException::accessDenied, 5, m_strFileName);
}

ULONGLONG CRecordImageFile::Seek(LONGLONG lOff, UINT nFrom) {
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, 6, m_strFileName);
    LONGLONG base = nFrom == begin     ? 0
                    : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                                       : static_cast<LONGLONG>(m_image.size());
    if (base + lOff < 0)
        AfxThrowFileException(CFileException::badSeek, 131, m_strFileName);
    m_nPosition = static_cast<size_t>(base + lOff);
    return m_nPosition;
}

void CRecordImageFile::Close() {
    Abort();
}

namespace {

// The image goes to the thread's spare when it is the better one, else to the heap.
void LetGoOfImage(std::string& image) {
    if (image.capacity() <= kSpareImageAtMost && image.capacity() > t_spareImage.capacity())
        image.swap(t_spareImage);
    std::string().swap(image);
}

} // namespace

CRecordImageFile::~CRecordImageFile() {
    LetGoOfImage(m_image);
}

void CRecordImageFile::Abort() {
    CFile::Abort();
    LetGoOfImage(m_image);
    m_nPosition = 0;
    m_bStatusKnown = false;
    m_identity = CFileIdentity();
}

BOOL CRecordImageFile::GetStatus(CFileStatus& rStatus) const {
    if (!IsOpen())
        return FALSE;
    if (!m_bStatusKnown)
        return CFile::GetStatus(rStatus);
    rStatus = m_status;
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// CRecordReader

BOOL CRecordReader::Open(LPCSTR lpszPath, CFileException* pError) {
    Close();
    auto fail = [&](int nCause, LONG lOsError) {
        if (pError) {
            pError->m_cause = nCause;
            pError->m_lOsError = lOsError;
            pError->m_strFileName = lpszPath;
        }
        m_file.Abort();
        return FALSE;
    };
    // The open's own status of the file stands for the one before the first read: a save
    // that slips in between the open and the read only costs another attempt.
    struct stat before;
    if (!m_file.OpenAndStat(lpszPath, CFile::modeRead | CFile::shareDenyNone, pError, &before))
        return FALSE;
    const int fd = m_file.GetDescriptor();
    if (!m_file.m_bPlainFile)
        return fail(CFileException::accessDenied, 5);

    const CString copyPath = RedoCopyPath(lpszPath);
    const std::string osCopy = OsPath(copyPath);
    const long long deadline = MonotonicMs() + kReadPatienceMs;
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0) {
            if (MonotonicMs() >= deadline)
                return fail(CFileException::sharingViolation, 32);
            usleep(attempt < 20 ? 200 : 2000);
        }
        LockResult lock = LockContent(fd, F_RDLCK);
        if (lock == kBusy) {
            // A writer is overwriting the file right now; its complete copy is beside it.
            std::string copyImage;
            if (TakeCompleteCopy(copyPath, copyImage)) {
                m_file.m_image.swap(copyImage);
                m_bPending = TRUE;
                return TRUE;
            }
            continue;
        }
        // While the content lock is held no save overwrites the file, and one that began
        // before is seen in the file's status after the read: the copy needs a look only
        // afterwards. Without locks a save may come and go during the read, and only the
        // copy's coming or going tells.
        CopyId copyBefore;
        if (lock != kLocked)
            copyBefore = IdOf(osCopy);
        bool bRead = attempt == 0 || fstat(fd, &before) == 0;
        std::string image;
        try {
            if (bRead) {
                if (static_cast<ULONGLONG>(before.st_size) > 0xFFFFFFFFu) {
                    if (lock == kLocked)
                        UnlockContent(fd);
                    return fail(CFileException::genericException, 8);
                }
                // Every byte is read over (or the image is not used).
                image = ImageToReadInto(static_cast<size_t>(before.st_size));
                bRead = ReadAt(fd, image.data(), image.size(), 0);
            }
        } catch (const std::bad_alloc&) {
            if (lock == kLocked)
                UnlockContent(fd);
            return fail(CFileException::genericException, 8);
        }
        struct stat after;
        CFileStatus status;
        bRead = bRead && StatDescriptor(fd, m_file.m_strFileName, status, after) &&
                SameFileState(before, after);
        CopyId copyAfter = IdOf(osCopy);
        if (lock == kLocked)
            UnlockContent(fd);

        if (copyAfter.bExists) {
            std::string copyImage;
            if (TakeCompleteCopy(copyPath, copyImage) && IdOf(osCopy) == copyAfter) {
                m_file.m_image.swap(copyImage);
                m_bPending = TRUE;
                return TRUE;
            }
        }
        // A copy that came, went or changed during the read means a save ran meanwhile.
        if (!bRead || (lock != kLocked && !(copyBefore == copyAfter)))
            continue;
        m_file.m_image.swap(image);
        m_file.m_status = status;
        m_file.m_bStatusKnown = true;
        m_file.m_identity = CFileIdentity::Of(after);
        return TRUE;
    }
}

BOOL CRecordReader::ReadLocked(const CFile& locked, CFileException* pError) {
    Close();
    auto fail = [&](int nErrno) {
        if (pError) {
            const LONG lOsError = CFileException::ErrnoToOsError(nErrno);
            pError->m_cause = CFileException::OsErrorToException(lOsError);
            pError->m_lOsError = lOsError;
            pError->m_strFileName = locked.GetFilePath();
        }
        m_file.Abort();
        return FALSE;
    };
    if (!locked.IsOpen())
        return fail(EBADF);
    // A descriptor of its own, so that the image file closes without letting go of the lock.
    const int fd = fcntl(locked.GetDescriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return fail(errno);
    m_file.m_fd = fd;
    m_file.m_bPlainFile = true;
    m_file.m_nOpenFlags = CFile::modeRead | CFile::shareDenyNone;
    m_file.m_strFileName = locked.GetFilePath();
    CFileStatus status;
    if (!StatDescriptor(fd, m_file.m_strFileName, status, m_raw))
        return fail(errno);
    if (static_cast<ULONGLONG>(m_raw.st_size) > 0xFFFFFFFFu)
        return fail(ENOMEM);
    try {
        m_file.m_image.resize(static_cast<size_t>(m_raw.st_size));
    } catch (const std::bad_alloc&) {
        return fail(ENOMEM);
    }
    if (!ReadAt(fd, m_file.m_image.data(), m_file.m_image.size(), 0))
        return fail(errno ? errno : EIO);
    m_file.m_status = status;
    m_file.m_bStatusKnown = true;
    m_file.m_identity = CFileIdentity::Of(m_raw);
    return TRUE;
}

void CRecordReader::Close() {
    m_file.Abort();
    m_bPending = FALSE;
}

// ---------------------------------------------------------------------------------------
// CRecordReadAhead

size_t ProcessorsAllowed() {
    // A program held to a few processors (a container's share, taskset) that started a
    // thread for each of the machine's had them take turns on those few, the walk's own
    // thread among them.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return static_cast<size_t>(n);
    }
    const size_t n = std::thread::hardware_concurrency();
    return n ? n : 1;
}

namespace {

// How many files a thread reads ahead of the one last taken: enough that the reading never
// waits for a parse that takes a little longer, few enough that the open files and their
// images stay a handful.
const size_t kReadAhead = 16;

// Records given to delete that a thread deletes before each file it reads: about one for
// each one made keeps pace with a walk that gives back what it has read, and a second lets
// the threads catch up when the giver got ahead.
const size_t kDeleteAtOnce = 2;

// The threads that also parse: the parse is most of a load's work, so all but one of the
// processors the program may run on, at least two and at most four.
// Asked once for the process, not by each building's read-ahead.
size_t ParseThreads() {
    static const size_t nThreads = [] {
        const size_t n = ProcessorsAllowed();
        return n <= 2 ? 2 : std::min<size_t>(n - 1, 4);
    }();
    return nThreads;
}

// The threads read-aheads run on, kept for the process: a walk over one building at a time
// (a table of each building, a building's window) makes a read-ahead per building, and
// starting its threads anew each time cost more than the reading. A job is only ever given
// to a thread that waits idle, else to a new one, never queued behind another job: a
// read-ahead's threads sleep until their taker takes, and a taker may be waiting on another
// read-ahead made inside its walk.
class CReadThreads {
public:
    // The process's threads; a child made by fork has none of its parent's and gets its own.
    static CReadThreads& Get() {
        static std::mutex mutex;
        static CReadThreads* pThreads = nullptr;
        std::lock_guard<std::mutex> lock(mutex);
        if (!pThreads || pThreads->m_pid != getpid())
            pThreads = new CReadThreads; // never deleted: its threads wait to the end
        return *pThreads;
    }

    // job on nCount threads at once; how many took it (fewer when no thread could be had).
    size_t Run(const std::function<void()>& job, size_t nCount) {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t nStarted = 0;
        for (; nStarted < nCount; ++nStarted) {
            if (m_nIdle > 0) {
                --m_nIdle;
                m_jobs.push_back(job);
                m_wake.notify_one();
                continue;
            }
            try {
                std::thread(&CReadThreads::Serve, this, job).detach();
            } catch (const std::system_error&) {
                break;
            }
        }
        return nStarted;
    }

private:
    CReadThreads() : m_pid(getpid()) {}

    void Serve(std::function<void()> job) {
        for (;;) {
            job();
            job = nullptr;
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_nIdle;
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            job = std::move(m_jobs.back());
            m_jobs.pop_back();
        }
    }

    const pid_t m_pid;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::function<void()>> m_jobs; // each one already has an idle thread
    size_t m_nIdle = 0;
};

} // namespace

std::unique_ptr<CRecordReader> OpenRecordReader(LPCSTR lpszPath, CFileException* pError,
                                                CRecordReadAhead* pAhead,
                                                std::unique_ptr<CObject>* pParsed) {
    if (pAhead)
        return pAhead->Take(lpszPath, pError, pParsed);
    std::unique_ptr<CRecordReader> pReader(new CRecordReader);
    if (!pReader->Open(lpszPath, pError))
        pReader.reset();
    return pReader;
}

struct CRecordReadAhead::Slot {
    CString strPath;
    std::unique_ptr<CRecordReader> pReader;
    std::unique_ptr<CObject> pParsed;
    CFileException error;
    bool bAhead = true; // to be read on a thread: not a path given earlier
    bool bRead = false; // Open was done on a thread (pReader is set when it opened)
    std::atomic<bool> bDone{false}; // the threads are through with it
};

// The threads and the taker pass slots by the atomics alone; the mutex and the two
// conditions are only for sleeping. Each side is woken only when it sleeps and has
// something to do: a thread sleeps when it is nWindow files ahead of the taker and is woken
// once half of them are taken, so that a load does not pay a wake-up for every file. Every
// flag a sleeper sets and the wakers read is sequentially consistent, so that of a sleeper
// and its waker at least one sees the other.
struct CRecordReadAhead::Shared {
    std::mutex mutex;
    std::condition_variable readersWake; // the window moved on, or the end
    std::condition_variable takerWakes;  // what the taker waits for is done
    std::vector<Slot> slots;
    PFN_PARSE pfnParse = nullptr;
    size_t nThreads = 1;
    std::atomic<size_t> nNextToRead{0}; // each thread reads the next slot nobody has taken up
    size_t nWindow = kReadAhead; // how far past the last one taken the threads read
    std::atomic<size_t> nTaken{0}; // slots handed out
    std::atomic<bool> bStop{false};
    std::atomic<size_t> nReadersAsleep{0};
    // The taker sleeps until both of these are done: the slot it takes and one a little
    // further on. SIZE_MAX while it does not sleep.
    std::atomic<size_t> nTakerNeeds{SIZE_MAX};
    std::atomic<size_t> nTakerWaitsFor{SIZE_MAX};
    size_t nRunning = 0; // threads in Run, under the mutex
    std::condition_variable finished; // the last of them left Run
    // Records given to delete (DeleteOnThreads), under the mutex; the count is read without
    // it, to pass by an empty list at no cost.
    std::vector<CObject*> toDelete;
    std::atomic<size_t> nToDelete{0};
    std::condition_variable deleted; // some of them were deleted, or the threads left

    // Run on a thread of CReadThreads; the read-ahead waits for it to end. A thread leaves
    // only when no record waits to be deleted: the giver hands records over only while one
    // is still here, so none is left behind (but at a stop, when the read-ahead deletes them).
    void RunAndLeave() {
        Run();
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (toDelete.empty() || bStop.load()) {
                    if (--nRunning == 0)
                        finished.notify_all();
                    deleted.notify_all();
                    return;
                }
            }
            DeleteGiven(SIZE_MAX);
        }
    }

    // Deletes up to nAtMost of the records given.
    void DeleteGiven(size_t nAtMost) {
        if (nToDelete.load() == 0)
            return;
        CObject* taken[kDeleteAtOnce];
        for (;;) {
            size_t n = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                while (n < kDeleteAtOnce && n < nAtMost && !toDelete.empty()) {
                    taken[n++] = toDelete.back();
                    toDelete.pop_back();
                }
                nToDelete.store(toDelete.size());
            }
            if (n == 0)
                return;
            for (size_t k = 0; k < n; ++k)
                delete taken[k];
            deleted.notify_all();
            nAtMost -= n;
            if (nAtMost == 0)
                return;
        }
    }

    // Stops the threads and waits until none is in Run any more.
    void Stop() {
        std::unique_lock<std::mutex> lock(mutex);
        bStop.store(true);
        readersWake.notify_all();
        finished.wait(lock, [this] { return nRunning == 0; });
    }

    void Run() {
        for (size_t i = nNextToRead++; i < slots.size(); i = nNextToRead++) {
            DeleteGiven(kDeleteAtOnce);
            if (i >= nTaken.load() + nWindow) {
                // Records given to delete wake a thread asleep here too: it deletes them
                // and sleeps on until the window has moved.
                for (;;) {
                    std::unique_lock<std::mutex> lock(mutex);
                    ++nReadersAsleep;
                    readersWake.wait(lock, [&] {
                        return bStop.load() || i < nTaken.load() + nWindow / 2 || !toDelete.empty();
                    });
                    --nReadersAsleep;
                    if (bStop.load() || i < nTaken.load() + nWindow / 2)
                        break;
                    lock.unlock();
                    DeleteGiven(SIZE_MAX);
                }
            }
            if (bStop.load())
                return;
            Slot& slot = slots[i];
            if (slot.bAhead)
                Read(slot);
            slot.bDone.store(true);
            if (i == nTakerNeeds.load() || i == nTakerWaitsFor.load()) {
                std::lock_guard<std::mutex> lock(mutex);
                takerWakes.notify_one();
            }
        }
    }

    void WakeReaders() {
        if (nReadersAsleep.load()) {
            std::lock_guard<std::mutex> lock(mutex);
            readersWake.notify_all();
        }
    }

    void Read(Slot& slot) {
        try {
            slot.pReader = OpenRecordReader(slot.strPath, &slot.error);
            slot.bRead = true;
        } catch (...) {
            // Left for the caller to open, where a failure is reported as usual.
            slot.pReader.reset();
            return;
        }
        if (!pfnParse || !slot.pReader)
            return;
        CObject* pRecord = nullptr;
        try {
            pRecord = pfnParse(*slot.pReader);
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
        }
        // The reader is spent either way, and its file closed here: where no record was
        // made, the caller opens the file again and reads it as if nothing had been done.
        slot.pReader.reset();
        if (pRecord)
            slot.pParsed.reset(pRecord);
        else
            slot.bRead = false;
    }
};

CRecordReadAhead::CRecordReadAhead(std::vector<CString> paths, PFN_PARSE pfnParse)
    : m_pShared(new Shared) {
    Shared& shared = *m_pShared;
    std::vector<Slot>& slots = shared.slots;
    slots = std::vector<Slot>(paths.size());
    std::set<std::string> seen;
    for (size_t i = 0; i < paths.size(); ++i) {
        slots[i].strPath = std::move(paths[i]);
        slots[i].bAhead = seen.insert(std::string(slots[i].strPath)).second;
    }
    // A file or two gain nothing from a thread.
    if (slots.size() < 3)
        return;
    shared.pfnParse = pfnParse;
    shared.nThreads = pfnParse ? std::min(ParseThreads(), slots.size()) : 1;
    shared.nWindow = pfnParse ? 2 * kReadAhead * shared.nThreads : kReadAhead;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.nRunning = shared.nThreads;
    }
    std::shared_ptr<Shared> pShared = m_pShared;
    const size_t nStarted =
        CReadThreads::Get().Run([pShared] { pShared->RunAndLeave(); }, shared.nThreads);
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.nRunning -= shared.nThreads - nStarted;
    }
    if (nStarted < shared.nThreads) {
        // Fewer threads to be had than slots are dealt to: those started stop, and every
        // file is opened as it is taken.
        shared.Stop();
        for (Slot& slot : slots) {
            slot.pReader.reset();
            slot.pParsed.reset();
            slot.bRead = false;
        }
        return;
    }
    m_bThreads = true;
}

CRecordReadAhead::~CRecordReadAhead() {
    if (!m_bThreads)
        return;
    m_pShared->Stop();
    // Stopped threads leave records given to them: they go here.
    for (CObject* pRecord : m_pShared->toDelete)
        delete pRecord;
    m_pShared->toDelete.clear();
    // What was not taken goes here, not on the thread that lets go of the slots last.
    m_pShared->slots.clear();
}

BOOL CRecordReadAhead::DeleteOnThreads(std::vector<CObject*>& records, size_t nBacklog) {
    if (!m_bThreads)
        return FALSE;
    Shared& shared = *m_pShared;
    std::unique_lock<std::mutex> lock(shared.mutex);
    // Only while files are left to read: a read-ahead of one building read whole would have
    // its last thread delete them all while the giver waits on it.
    if (shared.nRunning == 0 || shared.bStop.load() ||
        shared.nNextToRead.load() >= shared.slots.size())
        return FALSE;
    shared.toDelete.insert(shared.toDelete.end(), records.begin(), records.end());
    shared.nToDelete.store(shared.toDelete.size());
    records.clear();
    if (shared.nReadersAsleep.load())
        shared.readersWake.notify_all();
    // The threads delete while they read on; a giver quicker than they are waits for them.
    shared.deleted.wait(lock, [&] {
        return shared.toDelete.size() <= nBacklog || shared.nRunning == 0 || shared.bStop.load();
    });
    return TRUE;
}

std::unique_ptr<CRecordReader> CRecordReadAhead::Take(LPCSTR lpszPath, CFileException* pError,
                                                      std::unique_ptr<CObject>* pParsed) {
    Shared& shared = *m_pShared;
    if (m_nNext >= shared.slots.size() || shared.slots[m_nNext].strPath != lpszPath)
        return OpenRecordReader(lpszPath, pError);
    const size_t i = m_nNext++;
    Slot& slot = shared.slots[i];
    if (m_bThreads) {
        if (!slot.bDone.load()) {
            // Woken once a few more are done than this one, so that a caller quicker than
            // the threads does not sleep and wake for every file.
            const size_t nWaitFor = std::min(i + 2 * shared.nThreads, shared.slots.size()) - 1;
            std::unique_lock<std::mutex> lock(shared.mutex);
            shared.nTakerNeeds.store(i);
            shared.nTakerWaitsFor.store(nWaitFor);
            // A thread asleep at the window may hold one of them: the window reaches past both
            // by now, so it goes on once woken.
            if (shared.nReadersAsleep.load())
                shared.readersWake.notify_all();
            shared.takerWakes.wait(
                lock, [&] { return slot.bDone.load() && shared.slots[nWaitFor].bDone.load(); });
            shared.nTakerNeeds.store(SIZE_MAX);
            shared.nTakerWaitsFor.store(SIZE_MAX);
        }
        shared.nTaken.store(i + 1);
        if ((i + 1) % (shared.nWindow / 2) == 0)
            shared.WakeReaders();
    }
    if (slot.pParsed) {
        if (pParsed) {
            *pParsed = std::move(slot.pParsed);
            return nullptr;
        }
        // A caller that takes no record reads the file itself.
        slot.pParsed.reset();
        return OpenRecordReader(lpszPath, pError);
    }
    if (!slot.bRead)
        return OpenRecordReader(lpszPath, pError);
    if (!slot.pReader && pError) {
        pError->m_cause = slot.error.m_cause;
        pError->m_lOsError = slot.error.m_lOsError;
        pError->m_strFileName = slot.error.m_strFileName;
    }
    return std::move(slot.pReader);
}
