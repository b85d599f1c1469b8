#include "app/BackupArchive.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/unzip.h>

#include "model/Building.h"
#include "model/CounterLockFile.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/Exception.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"
#include "platform/io/FileFind.h"
#include "platform/io/FileSystem.h"
#include "platform/io/MemFile.h"
#include "platform/io/RecordWrite.h"

namespace {

// Unix mode bits in the high word of the external attributes, made by a Unix host.
const unsigned kHostUnix = 3;

BOOL HasExtension(const CString& strName, LPCSTR lpszExt) {
    return strName.GetLength() > 4 && strName.Right(4).CompareNoCase(lpszExt) == 0;
}

BOOL IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void RemoveTree(const std::string& osFolder) {
    if (osFolder.empty())
        return;
    // Only files this object made lie in it; no links are followed by unlink.
    CFileFind find;
    BOOL bMore = find.FindFile(ProgramPath(osFolder) + "\\*");
    while (bMore) {
        bMore = find.FindNextFile();
        if (!find.IsDots())
            unlink(OsPath(find.GetFilePath()).c_str());
    }
    find.Close();
    rmdir(osFolder.c_str());
}

// The first few kilobytes of a small file, without following a link.
std::string ReadSmallFile(const std::string& osPath) {
    std::string text;
    const int fd = open(osPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
        text.assign(buffer, static_cast<size_t>(n));
    close(fd);
    return text;
}

// Whether a staged file reads as one whole record of the kind its name says: from its
// image as written when there is one, else from the file.
BOOL ReadsWhole(const std::string& osPath, const std::string* pImage, const CString& strName) {
    CFile file;
    CMemFile memory(pImage ? reinterpret_cast<BYTE*>(const_cast<char*>(pImage->data())) : nullptr,
                    pImage ? static_cast<UINT>(pImage->size()) : 0);
    CFile* pFile = &memory;
    if (!pImage) {
        if (!file.Open(ProgramPath(osPath), CFile::modeRead | CFile::shareDenyNone))
            return FALSE;
        pFile = &file;
    }
    try {
        CArchive ar(pFile, CArchive::load, RECORD_ARCHIVE_BUFFER);
        if (HasExtension(strName, ".BLD")) {
            CBuilding building;
            building.Serialize(ar);
        } else {
            CCust cust;
            CString strLog; // old-record notes are the load's business, not the restore's
            cust.LoadNew(ar, &strLog);
        }
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

} // namespace

BOOL IsDataFileName(LPCSTR lpszName) {
    CString strName(lpszName ? lpszName : "");
    if (!HasExtension(strName, ".BLD") && !HasExtension(strName, ".TVL"))
        return FALSE;
    const int nDigits = strName.GetLength() - 4;
    if (nDigits < 1 || nDigits > 8)
        return FALSE;
    for (int i = 0; i < nDigits; ++i)
        if (!IsHexDigit(strName[i]))
            return FALSE;
    return TRUE;
}

CString CanonicalDataFileName(LPCSTR lpszName) {
    CString strName(lpszName ? lpszName : "");
    if (!IsDataFileName(strName))
        return strName;
    const DWORD nId =
        static_cast<DWORD>(strtoul(strName.Left(strName.GetLength() - 4), nullptr, 16));
    return HasExtension(strName, ".BLD") ? BuildingFileName(nId) : TenancyFileName(nId);
}

CString EightDigitDataFileName(LPCSTR lpszName) {
    CString strName(lpszName ? lpszName : "");
    if (!IsDataFileName(strName))
        return strName;
    CString strEight;
    strEight.Format("%08X%s",
                    static_cast<DWORD>(strtoul(strName.Left(strName.GetLength() - 4), nullptr, 16)),
                    (LPCSTR)strName.Right(4).MakeUpper());
    return strEight;
}

struct CBackupArchive::Position {
    unz64_file_pos pos;
};

namespace {

// The archive as minizip reads it: through a few windows of the file kept in memory. minizip
// seeks before every read and goes back to an entry's directory record before its data, so
// reading the file straight costs several system calls per entry; the directory and the
// entries' data each read forward, so one window for each, kept by last use, serves nearly
// every read from memory. A file cut short while it is read gives short reads, as before.
class CArchiveReader {
public:
    static voidpf Open(voidpf, const void* pPath, int nMode) {
        if ((nMode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || !pPath)
            return nullptr;
        const int fd = open(static_cast<const char*>(pPath), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return nullptr;
        }
        CArchiveReader* pReader = new CArchiveReader;
        pReader->m_fd = fd;
        pReader->m_nSize = static_cast<ZPOS64_T>(st.st_size);
        return pReader;
    }

    static uLong Read(voidpf, voidpf pStream, void* pBuffer, uLong nSize) {
        return static_cast<CArchiveReader*>(pStream)->Read(static_cast<char*>(pBuffer), nSize);
    }

    static uLong Write(voidpf, voidpf, const void*, uLong) { return 0; }

    static ZPOS64_T Tell(voidpf, voidpf pStream) {
        return static_cast<CArchiveReader*>(pStream)->m_nPos;
    }

    static long Seek(voidpf, voidpf pStream, ZPOS64_T nOffset, int nOrigin) {
        CArchiveReader* pReader = static_cast<CArchiveReader*>(pStream);
        ZPOS64_T nBase = 0;
        if (nOrigin == ZLIB_FILEFUNC_SEEK_CUR)
            nBase = pReader->m_nPos;
        else if (nOrigin == ZLIB_FILEFUNC_SEEK_END)
            nBase = pReader->m_nSize;
        else if (nOrigin != ZLIB_FILEFUNC_SEEK_SET)
            return -1;
        // minizip hands negative moves from the end as their unsigned wraparound.
        pReader->m_nPos = nBase + nOffset;
        return 0;
    }

    static int Close(voidpf, voidpf pStream) {
        CArchiveReader* pReader = static_cast<CArchiveReader*>(pStream);
        const int nResult = close(pReader->m_fd);
        delete pReader;
        return nResult;
    }

    static int Error(voidpf, voidpf pStream) {
        return static_cast<CArchiveReader*>(pStream)->m_nError;
    }

    static void Fill(zlib_filefunc64_def& def) {
        def.zopen64_file = Open;
        def.zread_file = Read;
        def.zwrite_file = Write;
        def.ztell64_file = Tell;
        def.zseek64_file = Seek;
        def.zclose_file = Close;
        def.zerror_file = Error;
        def.opaque = nullptr;
    }

private:
    static const size_t kWindow = 256 * 1024;
    static const int kWindows = 2;
    struct Window {
        ZPOS64_T nStart = 0;
        size_t nLength = 0;
        unsigned long long nLastUse = 0;
        std::vector<char> data;
    };

    uLong Read(char* pBuffer, uLong nSize) {
        uLong nDone = 0;
        while (nDone < nSize) {
            const Window* pWindow = WindowAt(m_nPos);
            if (!pWindow)
                break; // the end of the file, or an error
            const size_t nSkip = static_cast<size_t>(m_nPos - pWindow->nStart);
            const size_t n = std::min(static_cast<size_t>(nSize - nDone), pWindow->nLength - nSkip);
            memcpy(pBuffer + nDone, pWindow->data.data() + nSkip, n);
            nDone += static_cast<uLong>(n);
            m_nPos += n;
        }
        return nDone;
    }

    // The window holding the byte at nPos, read in when none does; nullptr past the end.
    const Window* WindowAt(ZPOS64_T nPos) {
        ++m_nUse;
        Window* pOldest = &m_windows[0];
        for (Window& w : m_windows) {
            if (nPos >= w.nStart && nPos - w.nStart < w.nLength) {
                w.nLastUse = m_nUse;
                return &w;
            }
            if (w.nLastUse < pOldest->nLastUse)
                pOldest = &w;
        }
        if (nPos >= m_nSize)
            return nullptr;
        Window& w = *pOldest;
        w.data.resize(kWindow);
        w.nStart = nPos - nPos % kWindow;
        w.nLength = 0;
        ssize_t n;
        do
            n = pread(m_fd, w.data.data(), kWindow, static_cast<off_t>(w.nStart));
        while (n < 0 && errno == EINTR);
        if (n < 0)
            m_nError = errno;
        if (n <= 0 || nPos - w.nStart >= static_cast<ZPOS64_T>(n))
            return nullptr; // shorter than it was when opened
        w.nLength = static_cast<size_t>(n);
        w.nLastUse = m_nUse;
        return &w;
    }

    int m_fd = -1;
    ZPOS64_T m_nSize = 0;
    ZPOS64_T m_nPos = 0;
    int m_nError = 0;
    unsigned long long m_nUse = 0;
    Window m_windows[kWindows];
};

} // namespace

CBackupArchive::CBackupArchive() = default;

CBackupArchive::~CBackupArchive() {
    Close();
}

UINT CBackupArchive::Open(LPCSTR lpszPath) {
    Close();
    const std::string osPath = OsPathExisting(lpszPath);
    struct stat st;
    if (stat(osPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return BACKUP_ZIP_OPEN_FAILED;
    zlib_filefunc64_def reader;
    CArchiveReader::Fill(reader);
    unzFile hZip = unzOpen2_64(osPath.c_str(), &reader);
    if (!hZip)
        return BACKUP_ZIP_OPEN_FAILED;
    m_hZip = hZip;
    int nResult = unzGoToFirstFile(hZip);
    while (nResult == UNZ_OK) {
        unz_file_info64 info;
        // minizip ends the name only when it is shorter than the buffer it is given.
        char name[kBackupNameMax + 1];
        if (unzGetCurrentFileInfo64(hZip, &info, name, kBackupNameMax, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        const size_t nNameLength = info.size_filename < static_cast<uLong>(kBackupNameMax)
                                       ? info.size_filename
                                       : kBackupNameMax;
        name[nNameLength] = '\0';
        Entry entry;
        entry.strName = name;
        entry.bBadName =
            info.size_filename > static_cast<uLong>(kBackupNameMax) || strlen(name) != nNameLength;
        entry.nSize = info.uncompressed_size;
        entry.nPacked = info.compressed_size;
        const unsigned nMode = static_cast<unsigned>(info.external_fa >> 16);
        entry.bLink = (info.version >> 8) == kHostUnix && (nMode & S_IFMT) == S_IFLNK;
        entry.bFolder = !entry.strName.IsEmpty() &&
                        (entry.strName.Right(1) == "/" || entry.strName.Right(1) == "\\");
        Position* pPos = new Position;
        unzGetFilePos64(hZip, &pPos->pos);
        m_entries.push_back(entry);
        m_positions.push_back(pPos);
        nResult = unzGoToNextFile(hZip);
    }
    if (nResult != UNZ_END_OF_LIST_OF_FILE && nResult != UNZ_OK) {
        Close();
        return BACKUP_ZIP_OPEN_FAILED;
    }
    return 0;
}

void CBackupArchive::Close() {
    if (m_hZip)
        unzClose(static_cast<unzFile>(m_hZip));
    m_hZip = nullptr;
    for (Position* p : m_positions)
        delete p;
    m_positions.clear();
    m_entries.clear();
}

int CBackupArchive::Find(LPCSTR lpszName) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].nSize > 0 && m_entries[i].strName.CompareNoCase(lpszName) == 0)
            return static_cast<int>(i);
    return -1;
}

void CBackupArchive::GetRefused(CStringArray& refused) const {
    refused.RemoveAll();
    // A message of a few lines, whatever the archive calls its entries.
    const int kShown = 60;
    for (const Entry& e : m_entries) {
        if (!e.bLink && !e.bFolder && !e.bBadName &&
            (IsDataFileName(e.strName) || IsCounterFileName(e.strName)))
            continue;
        if (e.bBadName || e.strName.GetLength() > kShown)
            refused.Add(e.strName.Left(CharStartOf(e.strName, kShown)) + "…");
        else
            refused.Add(e.strName);
    }
}

UINT CBackupArchive::Extract(int i, const char* pszOsPath, std::string* pImage) {
    if (pImage)
        pImage->clear();
    if (!m_hZip || i < 0 || i >= GetCount())
        return BACKUP_ZIP_OPEN_FAILED;
    const Entry& entry = m_entries[static_cast<size_t>(i)];
    if (entry.nSize > kBackupRatioFloor && entry.nSize / kBackupMaxRatio > entry.nPacked)
        return BACKUP_ZIP_TOO_PACKED;
    unzFile hZip = static_cast<unzFile>(m_hZip);
    int nResult = unzGoToFilePos64(hZip, &m_positions[static_cast<size_t>(i)]->pos);
    if (nResult != UNZ_OK)
        return static_cast<UINT>(-nResult);
    nResult = unzOpenCurrentFile(hZip);
    if (nResult != UNZ_OK)
        return static_cast<UINT>(-nResult);
    // Without a path the entry goes to memory only, and only when it is small enough.
    const int fd = pszOsPath
                       ? open(pszOsPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)
                       : -1;
    if (pszOsPath ? fd < 0 : !pImage || entry.nSize > kBackupImageMax) {
        unzCloseCurrentFile(hZip);
        return BACKUP_ZIP_WRITE_FAILED;
    }
    UINT nError = 0;
    ULONGLONG nTotal = 0;
    // One buffer for every entry: a restore extracts thousands of small ones.
    std::vector<char>& buffer = m_buffer;
    buffer.resize(65536);
    if (pImage) {
        if (entry.nSize > kBackupImageMax)
            pImage = nullptr;
        else
            pImage->reserve(static_cast<size_t>(entry.nSize));
    }
    for (;;) {
        const int n = unzReadCurrentFile(hZip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) {
            nError = static_cast<UINT>(-n);
            break;
        }
        if (n == 0)
            break;
        nTotal += static_cast<ULONGLONG>(n);
        // Nothing beyond the stated size reaches the disk.
        if (nTotal > entry.nSize) {
            nError = BACKUP_ZIP_SIZE_WRONG;
            break;
        }
        if (fd >= 0 && write(fd, buffer.data(), static_cast<size_t>(n)) != n) {
            nError = BACKUP_ZIP_WRITE_FAILED;
            break;
        }
        if (pImage)
            pImage->append(buffer.data(), static_cast<size_t>(n));
    }
    // Closing the entry is where minizip compares the checksum.
    const int nClose = unzCloseCurrentFile(hZip);
    if (!nError && nClose != UNZ_OK)
        nError = static_cast<UINT>(-nClose);
    if (!nError && nTotal != entry.nSize)
        nError = BACKUP_ZIP_SIZE_WRONG;
    // Synced once for all staged files before they are put in place (CStagedRestore).
    if (fd >= 0 && close(fd) != 0 && !nError)
        nError = BACKUP_ZIP_WRITE_FAILED;
    if (nError) {
        if (fd >= 0)
            unlink(pszOsPath);
        if (pImage)
            pImage->clear();
    }
    return nError;
}

// ---------------------------------------------------------------------------------------
// The staged restore and its journal

namespace {

const char kOwnerName[] = "owner";
const char kJournalName[] = "journal";
const char kJournalEnd[] = "END";
// A staging folder without its owner file is taken for a leftover only when it is older
// than this: the file is made the moment after the folder.
const time_t kOwnerlessGraceSeconds = 60;

std::string PartPath(const std::string& osFolder, int nSerial) {
    return osFolder + "/" + std::to_string(nSerial) + ".part";
}

std::string OldPath(const std::string& osFolder, int nSerial) {
    return osFolder + "/" + std::to_string(nSerial) + ".old";
}

BOOL Exists(const std::string& osPath) {
    struct stat st;
    return lstat(osPath.c_str(), &st) == 0;
}

BOOL SyncDescriptorOf(const std::string& osPath, int nFlags) {
    const int fd = open(osPath.c_str(), nFlags | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    const BOOL bSynced = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    close(fd);
    return bSynced;
}

// The decimal number a counter file starts with: digits, then NUL or the end. -1 when the
// text is anything else.
long ParseCounter(const std::string& text) {
    size_t n = 0;
    long nNumber = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9' && n < 10) {
        nNumber = nNumber * 10 + (text[n] - '0');
        ++n;
    }
    if (n == 0 || nNumber <= 0 || nNumber >= 0x7fffffffL)
        return -1;
    if (n < text.size() && text[n] != '\0')
        return -1;
    return nNumber;
}

// Raises the data folder's counter to nNumber when it is lower, under the same open that
// the number draws use, so that no draw of another PC slips in between; where the folder
// keeps no byte-range locks, under the draws' lock file.
BOOL RaiseCounter(const CString& strPath, long nNumber) {
    CCounterLockFile lockFile;
    if (ShareLocksFailed() && lockFile.Acquire(strPath) != 0)
        return FALSE;
    CFile file;
    CFileException error;
    for (int nTry = 0;; ++nTry) {
        if (file.Open(strPath,
                      CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate |
                          CFile::shareDenyWrite | CFile::modeExactName,
                      &error))
            break;
        if (error.m_cause != CFileException::sharingViolation || nTry >= 100)
            return FALSE;
        usleep(20000);
    }
    try {
        char szText[257] = {};
        const UINT nRead = file.Read(szText, 256);
        const long nFile = ParseCounter(std::string(szText, nRead));
        if (nFile >= nNumber)
            return TRUE;
        CString strNumber;
        strNumber.Format("%ld", nNumber);
        file.SeekToBegin();
        file.Write(static_cast<LPCSTR>(strNumber), strNumber.GetLength() + 1);
        file.SetLength(static_cast<ULONGLONG>(strNumber.GetLength() + 1));
        file.Flush();
        file.Close();
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
}

// One line of the journal: a file put in place ("R serial hadOld name") or a counter
// raised ("C number name").
struct JournalLine {
    char chKind = 0;
    long nValue = 0;
    int bHadOld = 0;
    CString strName;
};

BOOL ReadJournal(const std::string& osFolder, std::vector<JournalLine>& lines) {
    lines.clear();
    const int fd = open((osFolder + "/" + kJournalName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < (64u << 20))
        text.append(buffer, static_cast<size_t>(n));
    close(fd);
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            return FALSE;
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line == kJournalEnd)
            return pos == text.size();
        JournalLine entry;
        char szName[64] = {};
        if (line[0] == 'R' &&
            sscanf(line.c_str(), "R %ld %d %63s", &entry.nValue, &entry.bHadOld, szName) == 3) {
            entry.chKind = 'R';
        } else if (line[0] == 'C' &&
                   sscanf(line.c_str(), "C %ld %63s", &entry.nValue, szName) == 2) {
            entry.chKind = 'C';
        } else {
            return FALSE;
        }
        entry.strName = szName;
        // Only names a restore may write; anything else means the journal is not ours.
        if (!(entry.chKind == 'R' ? IsDataFileName(entry.strName)
                                  : IsCounterFileName(entry.strName)))
            return FALSE;
        lines.push_back(entry);
    }
    return FALSE; // no end line: cut short
}

// Puts the old file back in the place of each file already renamed; FALSE when one of
// them cannot be, with its name added.
BOOL RollBack(const std::string& osFolder, const CString& strDataDir,
              const std::vector<JournalLine>& lines, CStringArray& failed) {
    for (const JournalLine& line : lines) {
        if (line.chKind != 'R' || Exists(PartPath(osFolder, static_cast<int>(line.nValue))))
            continue; // never replaced
        const CString strTarget = strDataDir + "\\" + line.strName;
        BOOL bDone;
        if (line.bHadOld) {
            const std::string osOld = OldPath(osFolder, static_cast<int>(line.nValue));
            bDone = !Exists(osOld) || ReplaceFileWith(ProgramPath(osOld), strTarget);
        } else {
            bDone = DeleteFile(strTarget) || !Exists(OsPath(strTarget));
        }
        if (!bDone)
            failed.Add(line.strName);
    }
    return failed.GetSize() == 0;
}

// Puts the staged file of one journal line in place under osTarget (the data file as it
// was found, in whatever case), with the redo copy of an earlier save of that file gone: it
// would replay the old record over the restored one. The folders are synced by the caller,
// once after the last file.
BOOL PutInPlace(const std::string& osFolder, const CString& strDataDir, const JournalLine& line,
                const std::string& osTarget, BOOL bStaged = FALSE) {
    const std::string osPart = PartPath(osFolder, static_cast<int>(line.nValue));
    // A restore finishing after a kill meets files already put in place; its own commit
    // knows every staged file is still there.
    if ((bStaged || Exists(osPart)) && !ReplaceFileInBatch(osPart, osTarget))
        return FALSE;
    unlink(OsPath(RedoCopyPath(strDataDir + "\\" + line.strName)).c_str());
    return TRUE;
}

// The renames of a restore reach the disk: the data folder's new names, and the staging
// folder's lost ones, before the staging folder and its journal go.
void SyncRestoreFolders(const CString& strDataDir, const std::string& osFolder) {
    SyncDescriptorOf(OsPath(strDataDir), O_RDONLY | O_DIRECTORY);
    SyncDescriptorOf(osFolder, O_RDONLY | O_DIRECTORY);
}

std::string UpperName(LPCSTR lpszName) {
    std::string name(lpszName ? lpszName : "");
    for (char& ch : name)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return name;
}

} // namespace

void (*CStagedRestore::s_pfnStep)(int nStep) = nullptr;

// The staged files have to be on the disk before the first of them is put in place, and
// one sync of the file system at the commit waits for everything anybody has written to it
// since the last sync: on a busy machine, far more than the restore itself. Syncing the file
// system in the background while the entries are extracted writes most of it out meanwhile,
// so that the sync at the commit, the one that counts, finds little left to wait for.
struct CStagedRestore::Flusher {
    explicit Flusher(int fd) : fd(fd), thread([this] { Run(); }) {}
    ~Flusher() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            bStop = true;
        }
        wake.notify_one();
        thread.join();
        close(fd);
    }
    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return bStop; })) {
            lock.unlock();
            syncfs(fd);
            lock.lock();
        }
    }

    const int fd;
    std::mutex mutex;
    std::condition_variable wake;
    bool bStop = false;
    std::thread thread; // last: started once the members it uses are made
};

// The staged files are written by a thread of their own while the next entries are
// unpacked and test-read: creating thousands of files costs as much as unpacking them. Each
// file is written whole from the image that was test-read, created new and exclusive without
// following a link, as an entry extracted straight to its file; one that cannot be written is
// removed, and nothing more is written after it.
struct CStagedRestore::Writer {
    Writer() : thread([this] { Run(); }) {}
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            bStop = true;
        }
        wake.notify_all();
        thread.join();
    }
    void Put(std::string osPath, std::string image) {
        std::unique_lock<std::mutex> lock(mutex);
        // A bounded queue: the restore never holds more than a few megabytes unwritten.
        bFull = true;
        room.wait(lock, [this] { return nQueued < kMaxQueued || jobs.empty(); });
        bFull = false;
        nQueued += image.size();
        jobs.push_back({std::move(osPath), std::move(image)});
        // The thread is woken only when it waits: not once for every small file.
        if (bWaiting)
            wake.notify_one();
    }
    // Waits for every file put so far; 0 or BACKUP_ZIP_WRITE_FAILED.
    UINT Drain() {
        std::unique_lock<std::mutex> lock(mutex);
        bDraining = true;
        room.wait(lock, [this] { return jobs.empty() && !bBusy; });
        bDraining = false;
        return nError;
    }
    UINT Error() {
        std::lock_guard<std::mutex> lock(mutex);
        return nError;
    }

private:
    struct Job {
        std::string osPath;
        std::string image;
    };
    static const size_t kMaxQueued = 16u << 20;

    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            bWaiting = true;
            wake.wait(lock, [this] { return bStop || !jobs.empty(); });
            bWaiting = false;
            if (jobs.empty())
                return; // stopped, and nothing left
            Job job = std::move(jobs.front());
            jobs.pop_front();
            nQueued -= job.image.size();
            const BOOL bWrite = nError == 0;
            bBusy = true;
            if (bFull)
                room.notify_all();
            lock.unlock();
            const BOOL bWritten = !bWrite || WriteNew(job.osPath, job.image);
            lock.lock();
            bBusy = false;
            if (bWrite && !bWritten)
                nError = BACKUP_ZIP_WRITE_FAILED;
            if (bFull || bDraining)
                room.notify_all();
        }
    }
    static BOOL WriteNew(const std::string& osPath, const std::string& image) {
        const int fd =
            open(osPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            return FALSE;
        size_t nDone = 0;
        while (nDone < image.size()) {
            const ssize_t n = write(fd, image.data() + nDone, image.size() - nDone);
            if (n <= 0)
                break;
            nDone += static_cast<size_t>(n);
        }
        // Synced with every staged file before they are put in place.
        const BOOL bWritten = close(fd) == 0 && nDone == image.size();
        if (!bWritten)
            unlink(osPath.c_str());
        return bWritten;
    }

    std::mutex mutex;
    std::condition_variable wake; // for the thread: a job, or the end
    std::condition_variable room; // for the restore: room in the queue, or all written
    std::deque<Job> jobs;
    size_t nQueued = 0;
    bool bBusy = false;
    bool bStop = false;
    bool bWaiting = false;  // the thread waits for a job
    bool bFull = false;     // the restore waits for room
    bool bDraining = false; // the restore waits for the last file
    UINT nError = 0;
    std::thread thread; // last: started once the members it uses are made
};

// Restores of a few files are written and synced by the restore alone.
const int kFlushAfterFiles = 64;

UINT CStagedRestore::FinishWriting() {
    if (!m_pWriter)
        return 0;
    const UINT nError = m_pWriter->Drain();
    delete m_pWriter;
    m_pWriter = nullptr;
    return nError;
}

void CStagedRestore::StopFlusher() {
    delete m_pFlusher;
    m_pFlusher = nullptr;
}

BOOL IsCounterFileName(LPCSTR lpszName) {
    CString strName(lpszName ? lpszName : "");
    return strName.CompareNoCase("BILL.TXT") == 0 || strName.CompareNoCase("DEMAND.TXT") == 0;
}

CStagedRestore::CStagedRestore(LPCSTR lpszDataDir) : m_strDataDir(lpszDataDir) {}

CStagedRestore::~CStagedRestore() {
    FinishWriting();
    StopFlusher();
    RemoveTree(m_osFolder);
    delete static_cast<CFile*>(m_pOwner);
}

BOOL CStagedRestore::MakeFolder() {
    if (!m_osFolder.empty())
        return TRUE;
    // Inside the data folder, so that putting the files in place is a rename on one file
    // system even where the data folder is a mount point of its own.
    std::string pattern = OsPath(m_strDataDir) + "/.restore.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        return FALSE;
    m_osFolder = name.data();
    // Held for the life of the restore: another PC's start sees the folder is in use.
    CFile* pOwner = new CFile;
    if (!pOwner->Open(ProgramPath(m_osFolder + "/" + kOwnerName),
                      CFile::modeReadWrite | CFile::modeCreate | CFile::shareExclusive |
                          CFile::modeExactName)) {
        delete pOwner;
        return FALSE;
    }
    m_pOwner = pOwner;
    return TRUE;
}

UINT CStagedRestore::Stage(CBackupArchive& archive, int i, LPCSTR lpszTarget) {
    if (!IsDataFileName(lpszTarget))
        return BACKUP_ZIP_WRITE_FAILED;
    if (!MakeFolder())
        return BACKUP_ZIP_WRITE_FAILED;
    // A later entry of the same file replaces the earlier one, as extracting in order would.
    const std::string strKey = UpperName(lpszTarget);
    auto earlier = m_stagedByName.find(strKey);
    if (earlier != m_stagedByName.end()) {
        // Its file is written before it is removed, so that no late write brings it back.
        if (m_pWriter && m_pWriter->Drain())
            return BACKUP_ZIP_WRITE_FAILED;
        Staged& replaced = m_staged[earlier->second];
        unlink(replaced.osTemp.c_str());
        replaced.osTemp.clear();
        m_stagedByName.erase(earlier);
        --m_nStaged;
    }
    const std::string osTemp = PartPath(m_osFolder, ++m_nSerial);
    std::string image;
    if (m_pWriter && archive.GetEntry(i).nSize <= kBackupImageMax) {
        // Unpacked and test-read in memory; the file is written by the writer's thread.
        UINT nError = m_pWriter->Error();
        if (!nError)
            nError = archive.Extract(i, nullptr, &image);
        if (nError)
            return nError;
        if (!ReadsWhole(osTemp, &image, lpszTarget))
            return BACKUP_ZIP_RECORD_BAD;
        m_pWriter->Put(osTemp, std::move(image));
    } else {
        UINT nError = archive.Extract(i, osTemp.c_str(), &image);
        if (nError)
            return nError;
        const BOOL bImage = archive.GetEntry(i).nSize <= kBackupImageMax;
        if (!ReadsWhole(osTemp, bImage ? &image : nullptr, lpszTarget)) {
            unlink(osTemp.c_str());
            return BACKUP_ZIP_RECORD_BAD;
        }
    }
    m_stagedByName[strKey] = m_staged.size();
    m_staged.push_back({osTemp, m_nSerial, CString(lpszTarget)});
    ++m_nStaged;
    if (m_nStaged == kFlushAfterFiles && !m_pWriter) {
        try {
            m_pWriter = new Writer;
        } catch (const std::exception&) {
            // no thread: the files are written as they are unpacked
        }
    }
    if (m_nStaged == kFlushAfterFiles && !m_pFlusher) {
        const int fd = open(m_osFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            try {
                m_pFlusher = new Flusher(fd);
            } catch (const std::exception&) {
                close(fd); // no thread: the sync at the commit does it all
            }
        }
    }
    return 0;
}

UINT CStagedRestore::StageCounter(CBackupArchive& archive, int i, LPCSTR lpszName) {
    if (!IsCounterFileName(lpszName) || archive.GetEntry(i).nSize > 256)
        return BACKUP_ZIP_RECORD_BAD;
    if (!MakeFolder())
        return BACKUP_ZIP_WRITE_FAILED;
    const std::string osTemp = PartPath(m_osFolder, ++m_nSerial);
    UINT nError = archive.Extract(i, osTemp.c_str());
    if (nError)
        return nError;
    const long nNumber = ParseCounter(ReadSmallFile(osTemp));
    unlink(osTemp.c_str());
    if (nNumber < 0)
        return BACKUP_ZIP_RECORD_BAD;
    for (Counter& c : m_counters)
        if (c.strName.CompareNoCase(lpszName) == 0) {
            c.nNumber = nNumber;
            return 0;
        }
    CString strName(lpszName);
    strName.MakeUpper();
    m_counters.push_back({strName, nNumber});
    return 0;
}

BOOL CStagedRestore::Commit(CString& strError, int* pnReplaced) {
    if (pnReplaced)
        *pnReplaced = 0;
    if (m_osFolder.empty())
        return TRUE;
    if (FinishWriting()) {
        strError = "戻すファイルを書き込めませんでした。何も戻しませんでした。";
        return FALSE;
    }
    // The staged contents reach the disk before any name points at them: one sync of the
    // file system rather than one per file.
    StopFlusher();
    {
        const int fd = open(m_osFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const BOOL bSynced = fd >= 0 && syncfs(fd) == 0;
        if (fd >= 0)
            close(fd);
        if (!bSynced) {
            strError = "戻すファイルを書き込めませんでした。何も戻しませんでした。";
            return FALSE;
        }
    }
    // Every data file first, so that a file another PC is editing stops the whole restore
    // before anything is replaced. The old file keeps a second name in the staging folder,
    // for a roll-back.
    std::vector<JournalLine> lines;
    std::vector<std::string> targets; // each data file as found, parallel to the 'R' lines
    // The data folder's names, read once rather than looked for file by file: each data
    // file is found as the renames will find it, in its exact spelling or else in any case.
    const std::string osDataDir = OsPath(m_strDataDir);
    std::unordered_set<std::string> exact;
    std::unordered_map<std::string, std::string> byUpper;
    if (DIR* dir = opendir(osDataDir.c_str())) {
        while (dirent* e = readdir(dir)) {
            exact.insert(e->d_name);
            byUpper.emplace(UpperName(e->d_name), e->d_name);
        }
        closedir(dir);
    } else {
        strError = "戻すファイルを書き込めませんでした。何も戻しませんでした。";
        return FALSE;
    }
    for (const Staged& s : m_staged) {
        if (s.osTemp.empty())
            continue; // replaced by a later entry of the same file
        const CString strTarget = m_strDataDir + "\\" + s.strName;
        JournalLine line;
        line.chKind = 'R';
        line.nValue = s.nSerial;
        line.strName = s.strName;
        struct stat st;
        std::string osName = OsPath(s.strName);
        BOOL bListed = exact.count(osName) > 0;
        if (!bListed) {
            auto found = byUpper.find(UpperName(osName.c_str()));
            if (found != byUpper.end()) {
                osName = found->second;
                bListed = TRUE;
            }
        }
        const std::string osTarget = osDataDir + "/" + osName;
        if (bListed && lstat(osTarget.c_str(), &st) == 0) {
            CFile hold;
            CFileException e;
            if (!S_ISREG(st.st_mode) ||
                !hold.Open(strTarget, CFile::modeWrite | CFile::shareDenyNone, &e)) {
                strError.Format(
                    "%sは他のパソコンで使用中か書き込めないため，何も戻しませんでした。",
                    (LPCSTR)strTarget);
                return FALSE;
            }
            const std::string osOld = OldPath(m_osFolder, static_cast<int>(line.nValue));
            if (link(osTarget.c_str(), osOld.c_str()) != 0 &&
                !CopyFile(strTarget, ProgramPath(osOld), TRUE)) {
                strError.Format("%sの控えを作れないため，何も戻しませんでした。",
                                (LPCSTR)strTarget);
                return FALSE;
            }
            line.bHadOld = 1;
        }
        lines.push_back(line);
        targets.push_back(osTarget);
    }
    for (const Counter& c : m_counters) {
        JournalLine line;
        line.chKind = 'C';
        line.nValue = c.nNumber;
        line.strName = c.strName;
        lines.push_back(line);
    }
    if (s_pfnStep)
        s_pfnStep(-1);
    // The journal is complete and on the disk before the first data file is replaced: from
    // then on the next start can finish the restore, or undo it.
    std::string text;
    for (const JournalLine& line : lines) {
        char szLine[128];
        if (line.chKind == 'R')
            snprintf(szLine, sizeof szLine, "R %ld %d %s\n", line.nValue, line.bHadOld,
                     (LPCSTR)line.strName);
        else
            snprintf(szLine, sizeof szLine, "C %ld %s\n", line.nValue, (LPCSTR)line.strName);
        text += szLine;
    }
    text += std::string(kJournalEnd) + "\n";
    const std::string osJournal = m_osFolder + "/" + kJournalName;
    const std::string osJournalPart = osJournal + ".part";
    {
        const int fd =
            open(osJournalPart.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const BOOL bWritten =
            fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            fsync(fd) == 0;
        if (fd >= 0)
            close(fd);
        if (!bWritten || rename(osJournalPart.c_str(), osJournal.c_str()) != 0 ||
            !SyncDescriptorOf(m_osFolder, O_RDONLY | O_DIRECTORY)) {
            strError = "戻すファイルを書き込めませんでした。何も戻しませんでした。";
            return FALSE;
        }
    }
    if (s_pfnStep)
        s_pfnStep(0);
    int nDone = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const JournalLine& line = lines[n];
        if (line.chKind != 'R')
            continue;
        if (!PutInPlace(m_osFolder, m_strDataDir, line, targets[n], TRUE)) {
            const int nErrno = errno;
            CStringArray failed;
            if (RollBack(m_osFolder, m_strDataDir, lines, failed)) {
                strError.Format("%sを戻せなかったため（%s），復元をやめて元のデータに戻しました。",
                                (LPCSTR)line.strName, strerror(nErrno));
                if (pnReplaced)
                    *pnReplaced = 0;
                m_staged.clear();
                m_stagedByName.clear();
                m_nStaged = 0;
                return FALSE;
            }
            // The journal stays: the next start tries again.
            strError.Format(
                "%sを戻せませんでした（%s）。復元前に戻せなかったファイルがあります。\n%s"
                "次の起動時にもう一度元に戻します。",
                (LPCSTR)line.strName, strerror(nErrno), (LPCSTR)NameLines(failed));
            m_osFolder.clear();
            if (pnReplaced)
                *pnReplaced = nDone;
            return FALSE;
        }
        ++nDone;
        if (pnReplaced)
            *pnReplaced = nDone;
        if (s_pfnStep)
            s_pfnStep(nDone);
    }
    SyncRestoreFolders(m_strDataDir, m_osFolder);
    for (const Counter& c : m_counters)
        RaiseCounter(m_strDataDir + "\\" + c.strName, c.nNumber);
    m_staged.clear();
    m_stagedByName.clear();
    m_nStaged = 0;
    m_counters.clear();
    return TRUE;
}

CString FinishInterruptedRestores(LPCSTR lpszDataDir) {
    const CString strDataDir(lpszDataDir);
    std::vector<std::string> folders;
    if (DIR* dir = opendir(OsPath(strDataDir).c_str())) {
        while (dirent* e = readdir(dir))
            if (strncmp(e->d_name, ".restore.", 9) == 0)
                folders.push_back(OsPath(strDataDir) + "/" + e->d_name);
        closedir(dir);
    }
    int nCompleted = 0, nRolledBack = 0, nNotStarted = 0;
    CStringArray failed;
    for (const std::string& osFolder : folders) {
        struct stat st;
        if (lstat(osFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue; // not ours: nothing is written into it, nothing removed
        CFile owner;
        CFileException e;
        if (!owner.Open(ProgramPath(osFolder + "/" + kOwnerName),
                        CFile::modeReadWrite | CFile::shareExclusive | CFile::modeExactName, &e)) {
            if (e.m_cause == CFileException::sharingViolation)
                continue; // running on another PC
            if (e.m_cause != CFileException::fileNotFound ||
                time(nullptr) - st.st_mtime < kOwnerlessGraceSeconds)
                continue;
        }
        std::vector<JournalLine> lines;
        if (!ReadJournal(osFolder, lines)) {
            // Killed before its journal was complete: no data file was replaced yet.
            ++nNotStarted;
            owner.Abort();
            RemoveTree(osFolder);
            continue;
        }
        BOOL bForward = TRUE;
        for (const JournalLine& line : lines)
            if (line.chKind == 'R' &&
                !PutInPlace(osFolder, strDataDir, line,
                            OsPathExisting(strDataDir + "\\" + line.strName))) {
                bForward = FALSE;
                break;
            }
        if (bForward) {
            SyncRestoreFolders(strDataDir, osFolder);
            for (const JournalLine& line : lines)
                if (line.chKind == 'C')
                    RaiseCounter(strDataDir + "\\" + line.strName, line.nValue);
            ++nCompleted;
        } else if (RollBack(osFolder, strDataDir, lines, failed)) {
            ++nRolledBack;
        } else {
            continue; // the journal stays for the next start
        }
        owner.Abort();
        RemoveTree(osFolder);
    }
    CString strText;
    if (nCompleted > 0)
        strText += "前回，書庫からの復元が途中で終了していたため，残りのファイルを戻して"
                   "復元を完了しました。\n";
    if (nRolledBack > 0)
        strText += "前回，書庫からの復元が途中で終了していました。復元を完了できなかったため，"
                   "復元前のデータに戻しました。もう一度復元してください。\n";
    if (nNotStarted > 0)
        strText += "前回，書庫からの復元が途中で終了していました。データは復元前のままです。"
                   "もう一度復元してください。\n";
    if (failed.GetSize() > 0)
        strText += "前回，書庫からの復元が途中で終了していました。次のファイルを復元前に戻せ"
                   "ませんでした。次の起動時にもう一度試みます。\n" +
                   NameLines(failed);
    return strText;
}

CString ExtractErrorText(UINT nCode) {
    CString strText;
    strText.Format("ZIPファイルの解凍でエラー（原因%x)", nCode);
    return strText;
}

CString NameLines(const CStringArray& names, int nMax) {
    CString strText;
    const int nCount = static_cast<int>(names.GetSize());
    for (int i = 0; i < nCount && i < nMax; ++i)
        strText += names[i] + "\n";
    if (nCount > nMax) {
        CString strMore;
        strMore.Format("ほか%d件\n", nCount - nMax);
        strText += strMore;
    }
    return strText;
}
