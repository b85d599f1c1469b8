#pragma once
// Reading a backup archive back into the data folder. The archive comes from a removable
// drive or from anywhere the user points at, so nothing in it is trusted: only bare names of
// building and tenancy files are taken, every entry is first extracted into a private
// staging folder inside the data folder and test-read there, and only when all of them are
// whole are they put in the place of the data files, each by one rename. A refused or
// damaged archive leaves the data folder as it was.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/StringArray.h"

// Error codes of reading, shown in hexadecimal as "原因%x". minizip's own (negative) codes
// are given as their absolute value.
enum BackupZipError : UINT {
    BACKUP_ZIP_OPEN_FAILED = 0x10000,  // the archive cannot be opened or has no directory
    BACKUP_ZIP_WRITE_FAILED = 0x20000, // the extracted file cannot be written
    BACKUP_ZIP_SIZE_WRONG = 0x30000,   // the entry gave other than its stated size
    BACKUP_ZIP_RECORD_BAD = 0x40000,   // the entry is not a whole record of its kind
    BACKUP_ZIP_TOO_PACKED = 0x50000    // the entry would unpack to far more than it holds
};

// The longest entry name read whole; longer ones are refused and shown shortened.
const int kBackupNameMax = 255;
// How far an entry may unpack beyond its packed size. Records rarely pack better than a
// few to one; entries up to the floor pass whatever their ratio.
const ULONGLONG kBackupMaxRatio = 100;
const ULONGLONG kBackupRatioFloor = 1u << 20;
// Entries up to this size are test-read from memory as they were written, not read back.
const ULONGLONG kBackupImageMax = 4u << 20;

// A bare file name of the data folder's own kinds: one to eight hexadecimal digits and
// ".BLD" or ".TVL", in either case.
BOOL IsDataFileName(LPCSTR lpszName);
// The name the program reads a data file under ("0000001A.bld" -> "1A.BLD"); the name as
// given when it is no data file name.
CString CanonicalDataFileName(LPCSTR lpszName);
// The same with eight digits ("1A.BLD" -> "0000001A.BLD"), as other makes write it.
CString EightDigitDataFileName(LPCSTR lpszName);

class CBackupArchive {
public:
    struct Entry {
        CString strName;
        ULONGLONG nSize = 0;   // as the archive states it
        ULONGLONG nPacked = 0; // its compressed size
        BOOL bLink = FALSE;    // a symbolic link stored as such
        BOOL bFolder = FALSE;  // a folder entry ("name/")
        BOOL bBadName = FALSE; // longer than kBackupNameMax, or with a NUL byte inside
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
    // path; checks its size and checksum. Writing stops as soon as the entry gives more
    // than its stated size, and an entry packed beyond kBackupMaxRatio is refused before
    // anything is written. 0 or an error code; a failed file is removed. pImage, when
    // given, gets the bytes written, for an entry of at most kBackupImageMax (else empty).
    // Without a path, an entry of at most kBackupImageMax is unpacked into pImage alone.
    UINT Extract(int i, const char* pszOsPath, std::string* pImage = nullptr);

private:
    struct Position;
    void* m_hZip = nullptr;
    std::vector<Entry> m_entries;
    std::vector<Position*> m_positions;
    std::vector<char> m_buffer;
};

// One restore from an archive: the chosen entries are extracted into a staging folder
// ".restore.XXXXXX" of the data folder, test-read, and put into the data folder together.
// Before the first data file is replaced, the staging folder gets a journal naming every
// file to be put in place, beside a second name (a hard link) for each old file; a restore
// killed among its renames is therefore completed, or rolled back, by the next start
// (FinishInterruptedRestores). The staging folder goes with the object; while the object
// lives it holds the file "owner" in the folder open, so that no other start takes the
// folder for a leftover.
class CStagedRestore {
public:
    explicit CStagedRestore(LPCSTR lpszDataDir);
    ~CStagedRestore();
    CStagedRestore(const CStagedRestore&) = delete;
    CStagedRestore& operator=(const CStagedRestore&) = delete;

    // Extracts entry i under the data file name lpszTarget (a bare name) and test-reads it.
    // 0 or an error code (BackupZipError or minizip's).
    UINT Stage(CBackupArchive& archive, int i, LPCSTR lpszTarget);
    // Reads a number counter ("BILL.TXT", "DEMAND.TXT") from entry i. The counter file is
    // not replaced: Commit raises the data folder's number to the archive's when it is
    // lower, and never lowers it (a lower number would be issued twice).
    UINT StageCounter(CBackupArchive& archive, int i, LPCSTR lpszName);
    // Waits until every staged file is written (a large restore writes them meanwhile);
    // 0, or BACKUP_ZIP_WRITE_FAILED when one of them could not be. Commit waits too.
    UINT FinishWriting();
    // Puts every staged file in the place of its data file. Nothing is replaced when one of
    // the data files is held by another PC: FALSE, with strError naming it. A rename that
    // fails half-way (the disk, not a lock) puts the old files back and says so.
    BOOL Commit(CString& strError, int* pnReplaced = nullptr);
    int GetStagedCount() const { return m_nStaged; }

    // For tests: called at each step of Commit, so that a test can end the process there:
    // -1 before the journal is written, 0 once it is, k after the k-th file is in place.
    static void (*s_pfnStep)(int nStep);

private:
    BOOL MakeFolder();
    void StopFlusher();

    struct Flusher;
    Flusher* m_pFlusher = nullptr; // writes staged files out while more are staged
    struct Writer;
    Writer* m_pWriter = nullptr; // writes the files of a large restore as they are staged

    CString m_strDataDir;
    std::string m_osFolder;   // empty until the first Stage
    void* m_pOwner = nullptr; // the open "owner" file (a CFile)
    struct Staged {
        std::string osTemp; // empty once a later entry of the same file replaced it
        int nSerial;
        CString strName; // the bare data file name
    };
    std::vector<Staged> m_staged;
    std::unordered_map<std::string, size_t> m_stagedByName; // upper-case name -> place
    int m_nStaged = 0;
    struct Counter {
        CString strName;
        long nNumber;
    };
    std::vector<Counter> m_counters;
    int m_nSerial = 0;
};

// Completes or rolls back every restore that was killed in the data folder, removes what
// killed restores left there, and returns what the user is to be told ("" when there was
// nothing). A staging folder whose restore is still running on another PC is left alone.
CString FinishInterruptedRestores(LPCSTR lpszDataDir);

// "BILL.TXT" or "DEMAND.TXT", in any case.
BOOL IsCounterFileName(LPCSTR lpszName);

// "ZIPファイルの解凍でエラー（原因%x)".
CString ExtractErrorText(UINT nCode);
// The names, one a line, at most nMax of them and "ほか%d件" for the rest.
CString NameLines(const CStringArray& names, int nMax = 10);
