#pragma once
// Reading a backup archive back into the data folder. The archive comes from a removable
// drive or from anywhere the user points at, so nothing in it is trusted: only bare names of
// building and tenancy files are taken, every entry is first extracted into a private
// staging folder inside the data folder and test-read there, and only when all of them are
// whole are they put in the place of the data files, each by one rename. A refused or
// damaged archive leaves the data folder as it was.
#include <string>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/StringArray.h"

// Error codes of reading, shown in hexadecimal as "原因%x". minizip's own (negative) codes
// are given as their absolute value.
enum BackupZipError : UINT {
    BACKUP_ZIP_OPEN_FAILED = 0x10000,  // the archive cannot be opened or has no directory
    BACKUP_ZIP_WRITE_FAILED = 0x20000, // the extracted file cannot be written
    BACKUP_ZIP_SIZE_WRONG = 0x30000,   // the entry gave other than its stated size
    BACKUP_ZIP_RECORD_BAD = 0x40000    // the entry is not a whole record of its kind
};

// A bare file name of the data folder's own kinds: one to eight hexadecimal digits and
// ".BLD" or ".TVL", in either case.
BOOL IsDataFileName(LPCSTR lpszName);

class CBackupArchive {
public:
    struct Entry {
        CString strName;
        ULONGLONG nSize = 0;
        BOOL bLink = FALSE;   // a symbolic link stored as such
        BOOL bFolder = FALSE; // a folder entry ("name/")
    };

    CBackupArchive();
    ~CBackupArchive();
    CBackupArchive(const CBackupArchive&) = delete;
    CBackupArchive& operator=(const CBackupArchive&) = delete;

    // 0, or BACKUP_ZIP_OPEN_FAILED when it is no readable archive.
    UINT Open(LPCSTR lpszPath);
    void Close();
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const Entry& GetEntry(int i) const { return m_entries[static_cast<size_t>(i)]; }
    // The first entry of that name (ignoring case) that is not empty; -1 when none.
    int Find(LPCSTR lpszName) const;
    // The entries that may not be restored (a name that is not a bare data file name, a
    // link, a folder), as "name" lines for a message; empty when every entry is fine.
    void GetRefused(CStringArray& refused) const;
    // Extracts entry i into a new file (created exclusively, links not followed) at the OS
    // path; checks its size and checksum. 0 or an error code; a failed file is removed.
    UINT Extract(int i, const char* pszOsPath);

private:
    struct Position;
    void* m_hZip = nullptr;
    std::vector<Entry> m_entries;
    std::vector<Position*> m_positions;
};

// One restore from an archive: the chosen entries are extracted into a staging folder,
// test-read, and put into the data folder together. The staging folder goes with the object.
class CStagedRestore {
public:
    explicit CStagedRestore(LPCSTR lpszDataDir);
    ~CStagedRestore();
    CStagedRestore(const CStagedRestore&) = delete;
    CStagedRestore& operator=(const CStagedRestore&) = delete;

    // Extracts entry i under the data file name lpszTarget (a bare name) and test-reads it.
    // 0 or an error code (BackupZipError or minizip's).
    UINT Stage(CBackupArchive& archive, int i, LPCSTR lpszTarget);
    // Puts every staged file in the place of its data file. Nothing is replaced when one of
    // the data files is held by another PC: FALSE, with strError naming it. A rename that
    // fails half-way (the disk, not a lock) is reported the same way.
    BOOL Commit(CString& strError, int* pnReplaced = nullptr);
    int GetStagedCount() const { return static_cast<int>(m_staged.size()); }

private:
    BOOL MakeFolder();

    CString m_strDataDir;
    std::string m_osFolder; // empty until the first Stage
    struct Staged {
        std::string osTemp;
        CString strTarget; // program path in the data folder
    };
    std::vector<Staged> m_staged;
    int m_nSerial = 0;
};

// "ZIPファイルの解凍でエラー（原因%x)".
CString ExtractErrorText(UINT nCode);
// The names, one a line, at most nMax of them and "ほか%d件" for the rest.
CString NameLines(const CStringArray& names, int nMax = 10);
