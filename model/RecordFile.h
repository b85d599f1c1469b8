#pragma once
// What every record file of the data model shares: the bits of the flag word, the names
// of building and tenancy files, the open modes and buffer sizes of loads, saves and locks,
// the copies in the "BACKUP" subfolder and the generic reader of those copies. Writes that
// go in place through a locked file use platform/io/RecordWrite.h.
#include <string>
#include <sys/stat.h>

#include "platform/io/File.h"

// Flag word (`m_dwFlags` of buildings, rooms and tenancies), stored right after the
// record's number.
// Set by every editor that changes the record; lives in memory only, writers mask it out.
const DWORD RECORD_MODIFIED = 0x10000000;
// A negative flag word: the record is deleted but stays in its file until purged.
const DWORD RECORD_DELETED = 0x80000000;

inline DWORD StoredFlags(DWORD dwFlags) {
    return dwFlags & ~RECORD_MODIFIED;
}
inline BOOL IsDeletedFlags(DWORD dwFlags) {
    return static_cast<LONG>(dwFlags) < 0;
}

// Open flags by use.
// Loads, test reads and listing reads: other PCs may read and write meanwhile.
const UINT RECORD_OPEN_LOAD = CFile::modeRead | CFile::shareDenyNone;
// Saves and edit locks: the open file is the lock; the image overwrites it from its start
// without truncation.
const UINT RECORD_OPEN_LOCK = CFile::modeWrite | CFile::shareDenyWrite;
// The same when the file did not exist (tenancy lock, building save).
const UINT RECORD_OPEN_LOCK_CREATE =
    CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyWrite;
// A building lock when the file did not exist.
const UINT RECORD_OPEN_BUILDING_CREATE =
    CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite;
// List files written whole (owner list): created or truncated, not shared while open.
const UINT RECORD_OPEN_LIST_WRITE = CFile::modeCreate | CFile::modeWrite;

// Archive buffers: every record file, and the building's bulk load of its tenancies.
const int RECORD_ARCHIVE_BUFFER = 4096;
const int RECORD_BULK_ARCHIVE_BUFFER = 102400;

// "%X.BLD" and "%X.TVL": the number in upper-case hexadecimal without leading zeros.
CString BuildingFileName(DWORD nBuildingId);
CString TenancyFileName(DWORD nCustId);

// "%s\\%X.BLD" and "%s\\%X.TVL" in the data folder. Asks the running
// agency for the data folder (`m_strDataDir`, model/Agency.h).
CString BuildingFilePath(DWORD nBuildingId);
CString TenancyFilePath(DWORD nCustId);

// The file of the same name in the subfolder "BACKUP" of the file's folder.
CString BackupPathOf(LPCSTR lpszPath);

// Steps of LoadFromBackup without marking the record: reads the record from the backup
// copy of lpszPath with a 4096-byte archive. FALSE when there is no copy, it cannot be
// opened, or it is damaged or cut short; the record may then be partly filled and is to
// be discarded by the caller.
BOOL LoadBackupInto(LPCSTR lpszPath, CObject& record);

// The fallback reader for a damaged record file: reads the record from its backup copy
// and, on success, marks it modified so that the next unlock writes it back. Any record
// with a flag word `m_dwFlags` can use it.
template <class TRecord> BOOL LoadFromBackup(LPCSTR lpszPath, TRecord& record) {
    if (!LoadBackupInto(lpszPath, record))
        return FALSE;
    record.m_dwFlags |= RECORD_MODIFIED;
    return TRUE;
}

// Makes the folder "BACKUP" (lpszFolder) when it is missing. A link under that name is
// never written through (BACKUP_FOLDER_LINKED); a file in its place cannot be made into a
// folder (BACKUP_FOLDER_MISSING).
enum BackupFolderState { BACKUP_FOLDER_READY, BACKUP_FOLDER_MISSING, BACKUP_FOLDER_LINKED };
BackupFolderState MakeBackupFolder(LPCSTR lpszFolder);

// Copies a record file over its copy in "BACKUP", creating that folder on the first copy.
// FALSE when no copy was made. A folder that cannot be created is reported in a message
// box, since every later copy would fail too; a failed copy is not (the file may be held
// by another PC's writer, and the last good copy stays).
BOOL BackupRecordFile(LPCSTR lpszPath);
// The same from the bytes of the record file, read whole under its edit lock, and the
// file's status then (the copy keeps its permissions and times). The copy is not synced on
// its own: the save that follows the lock syncs the disk, and a copy lost in a crash before
// that only leaves the older copy in place.
BOOL BackupRecordImage(LPCSTR lpszPath, const std::string& image, const struct stat& like);
// A copy into "BACKUP" that is made later, with others at once (CRecordWriteBatch).
struct CBackupImage {
    std::string osTarget; // empty: no copy to make
    std::string image;
    struct stat like = {};
    // The record was kept without reading its file: the copy is read through the lock when
    // the record is about to be written, and not made at all when it is not.
    bool bReadAtWrite = false;
};
// What BackupRecordImage does, but the bytes are only handed to `deferred` (the folder is
// made ready now, its failure told now). FALSE when no copy is to be made.
BOOL PrepareBackupImage(LPCSTR lpszPath, std::string image, const struct stat& like,
                        CBackupImage& deferred);
