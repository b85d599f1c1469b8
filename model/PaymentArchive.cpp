/*
 * Reads and writes a slip archive as one record, telling the user about each failure. A caller
 * that adds slips takes the lock first, reads, adds, then writes while still holding it. Reading
 * separates a file that does not exist from one that failed, so that only the former can pass for
 * an empty archive.
 */
#include "model/PaymentArchive.h"

#include "model/Agency.h"
#include "model/ListFile.h"
#include "model/SharedList.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"

namespace {

const int kArchiveBuffer = 4096;

// lpszFormat must hold exactly one %s, which receives the file name.
void ShowFailure(LPCSTR lpszFormat, LPCSTR lpszName) {
    CString strText;
    strText.Format(lpszFormat, lpszName);
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

CString ArchiveFilePath(LPCSTR lpszName) {
    return GetAgency()->m_strDataDir + "\\" + lpszName;
}

BOOL LockArchiveFile(LPCSTR lpszName, CSharedListLock& lock) {
    CString strWhat;
    strWhat.Format("伝票の保管ファイル(%s)", lpszName);
    if (lock.Acquire(ArchiveFilePath(lpszName), strWhat))
        return TRUE;
    AfxMessageBox(strWhat + "を使えないため、伝票を保管できませんでした。", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

ArchiveReadResult ReadArchiveFile(LPCSTR lpszPath, LPCSTR lpszName, CObject& record) {
    CFile file;
    CFileException error;
    // Without sharing: nobody renames a new archive over the file while it is read.
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareExclusive, &error)) {
        // Any other cause counts as a failure, even when the file might be absent.
        if (error.m_cause == CFileException::fileNotFound)
            return archiveMissing;
        if (error.m_cause == CFileException::sharingViolation ||
            error.m_cause == CFileException::lockViolation)
            ShowFailure("書庫ファイル%sは他のパソコンで使用中のため、読み込めませんでした。\n"
                        "しばらくしてからやり直してください。",
                        lpszName);
        else
            ShowFailure("書庫ファイル%sを開けないため、読み込めませんでした。", lpszName);
        return archiveFailed;
    }
    try {
        // The archive lives inside the try block, so it is gone before a handler aborts the file
        // it points to.
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        record.Serialize(ar);
        ar.Close();
        file.Close();
    } catch (CArchiveException* e) {
        // Caught ahead of its base class CException, which would otherwise take damaged archives
        // too and show the general read error.
        e->Delete();
        file.Abort();
        ShowFailure("書庫ファイル%sが壊れているため、読み込めませんでした。", lpszName);
        return archiveFailed;
    } catch (CException* e) {
        e->Delete();
        // Abort closes the file without throwing, so the handler can still report and return.
        file.Abort();
        ShowFailure("書庫ファイル%sの読込中にエラーが発生しました。", lpszName);
        return archiveFailed;
    }
    return archiveRead;
}

BOOL WriteArchiveFile(LPCSTR lpszPath, LPCSTR lpszName, CObject& record) {
    try {
        if (StoreListFile(lpszPath, record))
            return TRUE;
    } catch (CException* e) {
        e->Delete();
    }
    ShowFailure("書庫ファイル%sを保存できませんでした。\n"
                "他のパソコンで使用中か、データフォルダに書き込めません。",
                lpszName);
    return FALSE;
}
