#include "bank/FurikomiList.h"

#include "app/TavelinApp.h"
#include "model/ListFile.h"
#include "model/RecordList.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"

namespace {

const char kBusyName[] = "振込依頼データ(FURIKOMI.LST)";
const char kWriteError[] = "振込依頼伝票が保存できません";
const char kReadError[] = "振込依頼伝票が読み込めません";

typedef CTypedPtrArray<CObArray, CFurikomiData*> CFurikomiArray;

} // namespace

CString CFurikomiList::FilePath() {
    CString strPath;
    strPath.Format("%s\\FURIKOMI.LST", static_cast<LPCSTR>(theApp.m_strDataDir));
    return strPath;
}

BOOL CFurikomiList::LoadUnlocked(BOOL bQuiet) {
    CString strPath = FilePath();
    // Taken before the read: a write that lands in between is then seen as new next time.
    CListFileStamp stamp = CListFileStamp::Of(strPath);
    if (!stamp.bExists)
        return TRUE;
    // Read into a scratch list: a damaged file never leaves half a list that a later save
    // would write over the whole one.
    CFurikomiArray loaded;
    CRecordListImage<CFurikomiArray> image(loaded);
    if (!LoadListFile(strPath, image)) {
        DeleteRecords(loaded);
        if (!CListFileStamp::Of(strPath).bExists)
            return TRUE;
        if (!bQuiet)
            AfxMessageBox(kReadError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    RemoveAll();
    m_arrData.Append(loaded);
    loaded.RemoveAll();
    m_stamp = stamp;
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeFile = status.m_mtime;
    return TRUE;
}

BOOL CFurikomiList::Load() {
    return LoadUnlocked(FALSE);
}

BOOL CFurikomiList::ReloadIfChanged() {
    CListFileStamp stamp = CListFileStamp::Of(FilePath());
    if (!stamp.bExists || stamp == m_stamp)
        return TRUE;
    return Load();
}

BOOL CFurikomiList::WriteUnlocked() {
    CString strPath = FilePath();
    CRecordListImage<CFurikomiArray> image(m_arrData);
    BOOL bWritten = FALSE;
    try {
        bWritten = StoreListFile(strPath, image);
    } catch (CException* e) {
        e->Delete();
    }
    if (!bWritten) {
        AfxMessageBox(kWriteError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_stamp = CListFileStamp::Of(strPath);
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeFile = status.m_mtime;
    return TRUE;
}

BOOL CFurikomiList::Save() {
    CSharedListLock lock;
    if (!lock.Acquire(FilePath(), kBusyName)) {
        AfxMessageBox(kWriteError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return WriteUnlocked();
}

BOOL CFurikomiList::AddRequest(CFurikomiData* pData) {
    CSharedListLock lock;
    if (!lock.Acquire(FilePath(), kBusyName)) {
        m_arrData.Add(pData);
        AfxMessageBox(kWriteError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Another PC's requests are read in first; a list that cannot be read is never written
    // over, or the requests in it would be lost.
    CListFileStamp stamp = CListFileStamp::Of(FilePath());
    BOOL bRead = (!stamp.bExists || stamp == m_stamp) ? TRUE : LoadUnlocked(FALSE);
    m_arrData.Add(pData);
    if (!bRead) {
        AfxMessageBox(kWriteError, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return WriteUnlocked();
}
