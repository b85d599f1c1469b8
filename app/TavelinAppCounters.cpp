// The shared bill and demand counters. The file holds the last number any PC issued; one
// open that shuts other writers out covers the read and the write, so two PCs can never
// read the same number and both write it plus one. Where the folder keeps no byte-range
// locks that open shuts nobody out, and the draw is guarded by a lock file made new and
// exclusive instead.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "app/TavelinApp.h"
#include "model/BuildingStore.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"

namespace {

// Another PC holds the file only for the moment of its own read and write.
const int kBusyRetries = 100;
const DWORD kBusyWaitMs = 20;
// A lock file that stays the same file this long belongs to a PC that died during its draw
// (a draw takes milliseconds). Judged by watching it, not by its time stamp: the clocks of
// a share and of this PC need not agree.
const long long kStaleMs = 3000;
const useconds_t kLockWaitUs = 1000;

long long MonotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// "<counter>.lck", made with O_EXCL: the one who made it draws, the others wait for it to
// go. Only used where share-mode locks do not work.
class CCounterLockFile {
public:
    ~CCounterLockFile() { Release(); }
    bool IsHeld() const { return m_bHeld; }
    // errno when the file can be neither made nor waited for.
    int Acquire(const CString& strCounterPath) {
        m_osPath = OsPath(strCounterPath + ".lck");
        ino_t nSeen = 0;
        struct timespec timeSeen = {};
        long long nSeenSince = 0;
        for (;;) {
            int fd =
                open(m_osPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                close(fd);
                m_bHeld = true;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
            struct stat st;
            if (lstat(m_osPath.c_str(), &st) != 0) {
                if (errno != ENOENT)
                    return errno;
                continue; // gone in between: try again at once
            }
            const long long nNow = MonotonicMs();
            if (nSeenSince == 0 || st.st_ino != nSeen || st.st_mtim.tv_sec != timeSeen.tv_sec ||
                st.st_mtim.tv_nsec != timeSeen.tv_nsec) {
                nSeen = st.st_ino;
                timeSeen = st.st_mtim;
                nSeenSince = nNow;
            } else if (nNow - nSeenSince >= kStaleMs) {
                RemoveStale(st.st_ino);
                nSeenSince = 0;
                continue;
            }
            usleep(kLockWaitUs);
        }
    }
    void Release() {
        if (m_bHeld)
            unlink(m_osPath.c_str());
        m_bHeld = false;
    }

private:
    // Takes the stale file out of the way under a name of its own first, so that of two PCs
    // that judged it stale at once only one removes it, and neither a new lock made since.
    void RemoveStale(ino_t nStale) {
        const std::string osAside = m_osPath + "." + std::to_string(getpid()) + ".stale";
        if (rename(m_osPath.c_str(), osAside.c_str()) != 0)
            return;
        struct stat st;
        if (lstat(osAside.c_str(), &st) == 0 && st.st_ino != nStale)
            // A new lock was made just before: put it back, unless yet another was made.
            (void)!link(osAside.c_str(), m_osPath.c_str());
        unlink(osAside.c_str());
    }

    std::string m_osPath;
    bool m_bHeld = false;
};

} // namespace

int CTavelinApp::NextBillNumber() {
    return NextCounterNumber("BILL.TXT", "請求番号", m_env.m_nBillNo);
}

int CTavelinApp::NextDemandNumber() {
    return NextCounterNumber("DEMAND.TXT", "請求書番号", m_env.m_nDemandNo);
}

int CTavelinApp::NextCounterNumber(LPCSTR lpszFileName, LPCSTR lpszWhat, int& nMemory) {
    const CString strPath = m_strDataDir + "\\" + lpszFileName;
    CCounterLockFile lockFile;
    auto refuse = [&](LPCSTR lpszCause) {
        CString strMessage;
        strMessage.Format("%sのファイル「%s」を開けないため、番号を発行できません。\n%s", lpszWhat,
                          lpszFileName, lpszCause);
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    };
    CFile file;
    CFileException error;
    // Only a file this draw made is new; one that exists empty had its number issued.
    BOOL bCreated = FALSE;
    for (int nTry = 0;; ++nTry) {
        if (ShareLocksFailed() && !lockFile.IsHeld()) {
            WarnIfEditsUnprotected();
            if (int nError = lockFile.Acquire(strPath))
                return refuse(strerror(nError));
        }
        const UINT nShare = CFile::modeReadWrite | CFile::shareDenyWrite;
        BOOL bOpen = file.Open(strPath, nShare, &error);
        bCreated = FALSE;
        if (!bOpen && error.m_cause == CFileException::fileNotFound) {
            bOpen = file.Open(strPath, nShare | CFile::modeCreate | CFile::modeNoTruncate, &error);
            bCreated = bOpen;
        }
        if (bOpen) {
            // This open found that the folder keeps no locks: it shut nobody out.
            if (ShareLocksFailed() && !lockFile.IsHeld()) {
                file.Abort();
                continue;
            }
            break;
        }
        if (error.m_cause == CFileException::sharingViolation && nTry < kBusyRetries) {
            Sleep(kBusyWaitMs);
            continue;
        }
        char szCause[256] = {};
        error.GetErrorMessage(szCause, sizeof szCause);
        return refuse(szCause);
    }

    try {
        char szText[257] = {};
        const UINT nRead = file.Read(szText, 256);
        int nNumber;
        if (nRead == 0 && bCreated) {
            // A new file: the first number is the memory counter itself.
            nNumber = nMemory;
        } else {
            // An empty file that existed counts as 0, not as new.
            const long lFile = strtol(szText, nullptr, 10);
            const int nFile = lFile > 0 && lFile < 0x7fffffff ? static_cast<int>(lFile) : 0;
            nNumber = (nFile > nMemory ? nFile : nMemory) + 1;
        }
        CString strNumber;
        strNumber.Format("%d", nNumber);
        file.SeekToBegin();
        // The number only grows, so its text always covers the old one; the NUL ends it.
        file.Write(static_cast<LPCSTR>(strNumber), strNumber.GetLength() + 1);
        file.Close();
        nMemory = nNumber;
        return nNumber;
    } catch (CFileException* pError) {
        char szCause[256] = {};
        pError->GetErrorMessage(szCause, sizeof szCause);
        pError->Delete();
        file.Abort();
        CString strMessage;
        strMessage.Format("%sのファイル「%s」に書き込めないため、番号を発行できません。\n%s",
                          lpszWhat, lpszFileName, szCause);
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
}
