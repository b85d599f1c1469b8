#include "model/SharedList.h"

#include <sys/stat.h>

#include "model/Agency.h"
#include "model/CheckRetry.h"
#include "platform/core/Exception.h"

BOOL CSharedListLock::Acquire(LPCSTR lpszListPath, LPCSTR lpszWhat) {
    if (IsHeld())
        return TRUE;
    CString strLock = CString(lpszListPath) + ".lck";
    for (;;) {
        CFileException error;
        if (m_file.Open(strLock,
                        CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite |
                            CFile::shareExclusive,
                        &error))
            return TRUE;
        if (error.m_cause != CFileException::sharingViolation)
            return FALSE;
        CCheckRetry dlg;
        dlg.m_strName = lpszWhat;
        // A list has no read-only use while it is being changed: that choice gives up too,
        // and so does a prompt that could not be shown, never a retry that would spin.
        if (dlg.DoModal() != IDOK)
            return FALSE;
    }
}

void CSharedListLock::Release() {
    if (IsHeld())
        m_file.Abort();
}

CListFileStamp CListFileStamp::Of(LPCSTR lpszPath) {
    CListFileStamp stamp;
    struct stat st;
    if (::stat(OsPath(lpszPath).c_str(), &st) != 0)
        return stamp;
    stamp.bExists = TRUE;
    stamp.nDevice = st.st_dev;
    stamp.nInode = st.st_ino;
    stamp.nSize = static_cast<unsigned long long>(st.st_size);
    stamp.nModified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return stamp;
}

CString SharedListPath(LPCSTR lpszName) {
    return GetAgency()->m_strOtherDir + "\\" + lpszName;
}
