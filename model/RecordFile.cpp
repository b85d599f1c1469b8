#include "model/RecordFile.h"

#include "app/TavelinApp.h"

#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"

CString BuildingFileName(DWORD nBuildingId) {
    CString name;
    name.Format("%X.BLD", nBuildingId);
    return name;
}

CString TenancyFileName(DWORD nCustId) {
    CString name;
    name.Format("%X.TVL", nCustId);
    return name;
}

namespace {

CString DataFolder() {
    return static_cast<CTavelinApp*>(AfxGetApp())->m_strDataDir;
}

} // namespace

CString BuildingFilePath(DWORD nBuildingId) {
    return DataFolder() + "\\" + BuildingFileName(nBuildingId);
}

CString TenancyFilePath(DWORD nCustId) {
    return DataFolder() + "\\" + TenancyFileName(nCustId);
}

CString BackupPathOf(LPCSTR lpszPath) {
    // Split by hand rather than through the run time's fixed-size parts, which would cut a
    // deep folder of a network share short and so name no file at all.
    CString path(lpszPath);
    int sep = FindLastPathSeparator(path);
    int start = sep + 1;
    if (sep < 0 && path.GetLength() >= 2 && !IsDBCSLeadByte(static_cast<BYTE>(path[0])) &&
        path[1] == ':')
        start = 2; // "C:NAME" keeps its drive in front
    return path.Left(start) + "BACKUP\\" + path.Mid(start);
}

BOOL LoadBackupInto(LPCSTR lpszPath, CObject& record) {
    CString backup = BackupPathOf(lpszPath);
    CFileStatus status;
    if (!CFile::GetStatus(backup, status))
        return FALSE;
    CFile file;
    if (!file.Open(backup, RECORD_OPEN_LOAD))
        return FALSE;
    try {
        CArchive ar(&file, CArchive::load, RECORD_ARCHIVE_BUFFER);
        record.Serialize(ar);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        // Damaged, cut short or unreadable: a copy that does not read whole is no fallback.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

namespace {

// "BACKUP" is this program's own name: looked up as it stands, so its absence costs no
// listing of a data folder of thousands of files.
BOOL IsFolder(LPCSTR lpszPath) {
    CFileStatus status;
    return CFile::GetStatus(lpszPath, status, CFile::modeExactName) &&
           (status.m_attribute & CFile::directory);
}

} // namespace

BOOL BackupRecordFile(LPCSTR lpszPath) {
    CFileStatus status;
    if (!CFile::GetStatus(lpszPath, status))
        return FALSE;
    CString backup = BackupPathOf(lpszPath);
    CString folder = backup.Left(FindLastPathSeparator(backup));
    // Another PC may create the folder at the same moment; what counts is that it exists.
    if (!IsFolder(folder) && !CreateDirectory(folder) && !IsFolder(folder)) {
        CString message;
        message.Format(
            "バックアップ用のフォルダ%sを作成できませんでした。自動バックアップは行われません。",
            (LPCSTR)UserPath(folder));
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The copy's name is ours too; the first copy of a record is made without a listing of
    // a "BACKUP" folder that every lock changes.
    return CopyFileToExactName(lpszPath, backup, FALSE);
}
