#include "model/RecordFile.h"

#include "model/Agency.h"

#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"

#include <sys/stat.h>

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
    return GetAgency()->m_strDataDir;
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

BackupFolderState MakeBackupFolder(LPCSTR lpszFolder) {
    // "BACKUP" is this program's own name, looked up as it stands (its absence costs no
    // listing of a data folder of thousands of files) and without following a link: a
    // link planted under it in the shared folder would carry every copy elsewhere.
    const std::string osFolder = OsPath(lpszFolder);
    struct stat st;
    if (lstat(osFolder.c_str(), &st) != 0) {
        // Another PC may create the folder at the same moment; what counts is that it exists.
        CreateDirectory(lpszFolder);
        if (lstat(osFolder.c_str(), &st) != 0)
            return BACKUP_FOLDER_MISSING;
    }
    if (S_ISLNK(st.st_mode))
        return BACKUP_FOLDER_LINKED;
    return S_ISDIR(st.st_mode) ? BACKUP_FOLDER_READY : BACKUP_FOLDER_MISSING;
}

namespace {

// The folder "BACKUP" beside the file, made when missing; FALSE, with the user told, when
// it cannot be used.
BOOL BackupFolderReady(const CString& strBackup) {
    CString folder = strBackup.Left(FindLastPathSeparator(strBackup));
    const BackupFolderState state = MakeBackupFolder(folder);
    if (state == BACKUP_FOLDER_READY)
        return TRUE;
    CString message;
    message.Format(state == BACKUP_FOLDER_LINKED
                       ? "バックアップ用のフォルダ%sがリンクのため，"
                         "自動バックアップは行われません。"
                       : "バックアップ用のフォルダ%sを作成できませんでした。"
                         "自動バックアップは行われません。",
                   (LPCSTR)UserPath(folder));
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

} // namespace

BOOL BackupRecordFile(LPCSTR lpszPath) {
    CFileStatus status;
    if (!CFile::GetStatus(lpszPath, status))
        return FALSE;
    CString backup = BackupPathOf(lpszPath);
    if (!BackupFolderReady(backup))
        return FALSE;
    // The copy's name is ours too; the first copy of a record is made without a listing of
    // a "BACKUP" folder that every lock changes.
    return CopyFileToExactName(lpszPath, backup, FALSE);
}

BOOL BackupRecordImage(LPCSTR lpszPath, const std::string& image, const struct stat& like) {
    CString backup = BackupPathOf(lpszPath);
    if (!BackupFolderReady(backup))
        return FALSE;
    return ReplaceFileWithBytes(OsPath(backup), image.data(), image.size(), like);
}

BOOL PrepareBackupImage(LPCSTR lpszPath, std::string image, const struct stat& like,
                        CBackupImage& deferred) {
    deferred.osTarget.clear();
    CString backup = BackupPathOf(lpszPath);
    if (!BackupFolderReady(backup))
        return FALSE;
    deferred.osTarget = OsPath(backup);
    deferred.image = std::move(image);
    deferred.like = like;
    return TRUE;
}
