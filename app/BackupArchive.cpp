#include "app/BackupArchive.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/unzip.h>

#include "model/Building.h"
#include "model/Cust.h"
#include "platform/core/Exception.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"
#include "platform/io/FileFind.h"
#include "model/RecordFile.h"
#include "platform/io/FileSystem.h"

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

// Whether a staged file reads as one whole record of the kind its name says.
BOOL ReadsWhole(const std::string& osPath, const CString& strName) {
    CFile file;
    if (!file.Open(ProgramPath(osPath), CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    try {
        CArchive ar(&file, CArchive::load, RECORD_ARCHIVE_BUFFER);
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

struct CBackupArchive::Position {
    unz64_file_pos pos;
};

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
    unzFile hZip = unzOpen64(osPath.c_str());
    if (!hZip)
        return BACKUP_ZIP_OPEN_FAILED;
    m_hZip = hZip;
    int nResult = unzGoToFirstFile(hZip);
    while (nResult == UNZ_OK) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(hZip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        Entry entry;
        entry.strName = name;
        entry.nSize = info.uncompressed_size;
        const unsigned nMode = static_cast<unsigned>(info.external_fa >> 16);
        entry.bLink = (info.version >> 8) == kHostUnix && (nMode & S_IFMT) == S_IFLNK;
        entry.bFolder = info.size_filename >= sizeof name ||
                        (!entry.strName.IsEmpty() &&
                         (entry.strName.Right(1) == "/" || entry.strName.Right(1) == "\\"));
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
    for (const Entry& e : m_entries)
        if (e.bLink || e.bFolder || !IsDataFileName(e.strName))
            refused.Add(e.strName);
}

UINT CBackupArchive::Extract(int i, const char* pszOsPath) {
    if (!m_hZip || i < 0 || i >= GetCount())
        return BACKUP_ZIP_OPEN_FAILED;
    unzFile hZip = static_cast<unzFile>(m_hZip);
    int nResult = unzGoToFilePos64(hZip, &m_positions[static_cast<size_t>(i)]->pos);
    if (nResult != UNZ_OK)
        return static_cast<UINT>(-nResult);
    nResult = unzOpenCurrentFile(hZip);
    if (nResult != UNZ_OK)
        return static_cast<UINT>(-nResult);
    const int fd = open(pszOsPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        unzCloseCurrentFile(hZip);
        return BACKUP_ZIP_WRITE_FAILED;
    }
    UINT nError = 0;
    ULONGLONG nTotal = 0;
    std::vector<char> buffer(65536);
    for (;;) {
        const int n = unzReadCurrentFile(hZip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) {
            nError = static_cast<UINT>(-n);
            break;
        }
        if (n == 0)
            break;
        nTotal += static_cast<ULONGLONG>(n);
        if (write(fd, buffer.data(), static_cast<size_t>(n)) != n) {
            nError = BACKUP_ZIP_WRITE_FAILED;
            break;
        }
    }
    // Closing the entry is where minizip compares the checksum.
    const int nClose = unzCloseCurrentFile(hZip);
    if (!nError && nClose != UNZ_OK)
        nError = static_cast<UINT>(-nClose);
    if (!nError && nTotal != m_entries[static_cast<size_t>(i)].nSize)
        nError = BACKUP_ZIP_SIZE_WRONG;
    // Synced once for all staged files before they are put in place (CStagedRestore).
    if (close(fd) != 0 && !nError)
        nError = BACKUP_ZIP_WRITE_FAILED;
    if (nError)
        unlink(pszOsPath);
    return nError;
}

CStagedRestore::CStagedRestore(LPCSTR lpszDataDir) : m_strDataDir(lpszDataDir) {}

CStagedRestore::~CStagedRestore() {
    RemoveTree(m_osFolder);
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
    return TRUE;
}

UINT CStagedRestore::Stage(CBackupArchive& archive, int i, LPCSTR lpszTarget) {
    if (!IsDataFileName(lpszTarget))
        return BACKUP_ZIP_WRITE_FAILED;
    if (!MakeFolder())
        return BACKUP_ZIP_WRITE_FAILED;
    CString strTarget = m_strDataDir + "\\" + lpszTarget;
    // A later entry of the same file replaces the earlier one, as extracting in order would.
    for (size_t k = 0; k < m_staged.size(); ++k)
        if (m_staged[k].strTarget.CompareNoCase(strTarget) == 0) {
            unlink(m_staged[k].osTemp.c_str());
            m_staged.erase(m_staged.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
    const std::string osTemp = m_osFolder + "/" + std::to_string(++m_nSerial) + ".part";
    UINT nError = archive.Extract(i, osTemp.c_str());
    if (nError)
        return nError;
    if (!ReadsWhole(osTemp, lpszTarget)) {
        unlink(osTemp.c_str());
        return BACKUP_ZIP_RECORD_BAD;
    }
    m_staged.push_back({osTemp, strTarget});
    return 0;
}

BOOL CStagedRestore::Commit(CString& strError, int* pnReplaced) {
    if (pnReplaced)
        *pnReplaced = 0;
    // The staged contents reach the disk before any name points at them: one sync of the
    // file system rather than one per file.
    if (!m_osFolder.empty()) {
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
    // before anything is replaced.
    for (const Staged& s : m_staged) {
        struct stat st;
        const std::string osTarget = OsPathExisting(s.strTarget);
        if (lstat(osTarget.c_str(), &st) != 0)
            continue;
        CFile hold;
        CFileException e;
        if (!S_ISREG(st.st_mode) ||
            !hold.Open(s.strTarget, CFile::modeWrite | CFile::shareDenyNone, &e)) {
            strError.Format("%sは他のパソコンで使用中か書き込めないため，何も戻しませんでした。",
                            (LPCSTR)s.strTarget);
            return FALSE;
        }
    }
    for (size_t k = 0; k < m_staged.size(); ++k) {
        if (!ReplaceFileWith(ProgramPath(m_staged[k].osTemp), m_staged[k].strTarget)) {
            strError.Format("%sを戻せませんでした（%s）。%d個のファイルは戻してあります。",
                            (LPCSTR)m_staged[k].strTarget, strerror(errno),
                            static_cast<int>(k));
            return FALSE;
        }
        if (pnReplaced)
            ++*pnReplaced;
    }
    m_staged.clear();
    return TRUE;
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
