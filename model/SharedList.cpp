#include "model/SharedList.h"

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "model/Agency.h"
#include "model/CheckRetry.h"
#include "platform/core/Exception.h"

namespace {

// How often a lock taken on a file its holder had just removed is given up and taken again
// before the file system is believed: one that reports a removed file's identity wrongly
// would otherwise keep us here for ever.
const int kRemovedRetries = 100;

// Whether the name still leads to the file we hold open: a holder removes the lock file
// before it lets go, so a lock won on the removed file is no lock at all.
BOOL StillNamed(int fd, const std::string& osPath) {
    struct stat held, named;
    if (fstat(fd, &held) != 0 || ::stat(osPath.c_str(), &named) != 0)
        return FALSE;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

BOOL CSharedListLock::Acquire(LPCSTR lpszListPath, LPCSTR lpszWhat) {
    if (IsHeld())
        return TRUE;
    CString strLock = CString(lpszListPath) + ".lck";
    int nRemoved = 0;
    for (;;) {
        CFileException error;
        if (m_file.Open(strLock,
                        CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite |
                            CFile::shareExclusive,
                        &error)) {
            const std::string osPath = OsPathExisting(strLock);
            if (StillNamed(m_file.GetDescriptor(), osPath) || ++nRemoved > kRemovedRetries) {
                m_osPath = osPath;
                return TRUE;
            }
            m_file.Abort();
            continue;
        }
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
    if (!IsHeld())
        return;
    // Removed while still held, so that nobody can win the lock on the file and then find
    // it gone only after somebody else has made a new one; a PC that waits opens the new one.
    if (!m_osPath.empty() && StillNamed(m_file.GetDescriptor(), m_osPath))
        unlink(m_osPath.c_str());
    m_osPath.clear();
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
