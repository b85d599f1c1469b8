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

#include "model/Agency.h"
#include "model/BuildingStore.h"
#include "model/CounterLockFile.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"

namespace {

// Another PC holds the file only for the moment of its own read and write.
const int kBusyRetries = 100;
const DWORD kBusyWaitMs = 20;

int NextCounterNumber(const CString& strDataDir, LPCSTR lpszFileName, LPCSTR lpszWhat,
                      int& nMemory) {
    const CString strPath = strDataDir + "\\" + lpszFileName;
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

} // namespace

int CAgency::NextBillNumber() {
    return NextCounterNumber(m_strDataDir, "BILL.TXT", "請求番号", m_env.m_nBillNo);
}

int CAgency::NextDemandNumber() {
    return NextCounterNumber(m_strDataDir, "DEMAND.TXT", "請求書番号", m_env.m_nDemandNo);
}
