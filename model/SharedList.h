#pragma once
// What the shared lists of the settings folder ("BANK.DAT", "PAYMENT.LST", "PAYED.LST")
// need beyond the record files: a lock that PCs take for the short time they reload,
// change and write a list, and a way to tell whether somebody wrote a list since we last
// read or wrote it.
#include <string>

#include "platform/core/String.h"
#include "platform/io/File.h"

// The exclusive lock of one list: the side file "<list>.lck" held open without sharing.
// The lock is the open file, not the file's existence, so a PC that dies leaves no stale
// lock behind; the holder removes the file before it lets go, so a clean end leaves none
// at all.
class CSharedListLock {
public:
    CSharedListLock() = default;
    ~CSharedListLock() { Release(); }
    CSharedListLock(const CSharedListLock&) = delete;
    CSharedListLock& operator=(const CSharedListLock&) = delete;

    // Takes the lock of the list at lpszListPath. While another PC holds it the busy prompt
    // names lpszWhat and the user tries again or gives up (FALSE). FALSE without a prompt
    // when the lock file cannot be made at all (missing or read-only folder).
    BOOL Acquire(LPCSTR lpszListPath, LPCSTR lpszWhat);
    void Release();
    BOOL IsHeld() const { return m_file.IsOpen(); }

private:
    CFile m_file;
    std::string m_osPath;
};

// Who last wrote a list file: every write puts a new file in place, so the file's identity
// and its modification time to the nanosecond tell apart two writes of the same second.
struct CListFileStamp {
    BOOL bExists = FALSE;
    unsigned long long nDevice = 0, nInode = 0, nSize = 0;
    long long nModified = 0; // nanoseconds

    static CListFileStamp Of(LPCSTR lpszPath);
    bool operator==(const CListFileStamp& o) const {
        return bExists == o.bExists && nDevice == o.nDevice && nInode == o.nInode &&
               nSize == o.nSize && nModified == o.nModified;
    }
    bool operator!=(const CListFileStamp& o) const { return !(*this == o); }
};

// The settings folder of the application ("OTHER") followed by "\\" and the file name.
// Asks the running agency (model/Agency.h) for the settings folder.
CString SharedListPath(LPCSTR lpszName);
