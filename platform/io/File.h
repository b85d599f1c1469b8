#pragma once
// CFile with the framework's open flags and Windows share modes. Share modes are kept
// between processes (on this machine and on network shares) with open-file-description
// locks on reserved byte offsets far past any real content, so a second writer sees
// sharingViolation exactly where Windows would report it. Paths are CP932 in the Windows
// spelling ("C:\\x\\1A.BLD" or "dir\\1A.BLD"); OsPath turns them into the OS form.
#include <string>

#include "platform/core/Exception.h"
#include "platform/core/Time.h"

struct stat;

struct CFileStatus {
    CTime m_ctime; // creation time where the file system keeps one, else the change time
    CTime m_mtime;
    CTime m_atime;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0; // CFile::Attribute bits
    char m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000, // no sharing at all, like shareExclusive
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080, // always so: every file is opened close-on-exec
        // A name this program writes itself and always spells the same way: it is looked
        // up as it stands, never through the case-blind search of its folder.
        modeExactName = 0x0100,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    CFile();
    CFile(LPCSTR lpszFileName, UINT nOpenFlags); // throws CFileException*
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile() override; // closes without throwing

    // FALSE with *pError filled on failure. A file that is open is closed first. A file
    // opened for writing (or created) is never reached through a symbolic link and must be
    // a regular file (or one of the system's character devices in /dev): anything else is
    // refused with accessDenied.
    virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Bytes read; fewer than nCount only at the end of the file. A plain file that returns
    // fewer than asked is at its end; it is not asked once more to hear so.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    // Pushes the written data to the disk (fdatasync), as the saves rely on it.
    virtual void Flush();
    // Throws when the system reports a failure on closing (late write errors of network
    // shares arrive there); the file is closed in any case.
    virtual void Close();
    virtual void Abort(); // closes without throwing
    virtual BOOL GetStatus(CFileStatus& rStatus) const;
    // With modeExactName in nNameFlags a missing name is simply missing; without it, a name
    // that differs only in case is found as Open finds it.
    static BOOL GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus, UINT nNameFlags = 0);
    // Both refuse a file that another opener holds (sharingViolation); Rename refuses an
    // existing new name. They throw CFileException*.
    static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
    static void Remove(LPCSTR lpszFileName);

    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    BOOL IsOpen() const { return m_fd >= 0; }
    int GetDescriptor() const { return m_fd; }

protected:
    // Open, handing back the status the open took of the file (valid when TRUE): a reader
    // that compares the file before and after its read needs no second call for it.
    BOOL OpenAndStat(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError,
                     struct stat* pStat);
    [[noreturn]] void ThrowErrno(int nErrno) const;
    BOOL CanRead() const { return (m_nOpenFlags & 3) != modeWrite; }
    BOOL CanWrite() const { return (m_nOpenFlags & 3) != modeRead; }

    int m_fd = -1;
    bool m_bPlainFile = false;
    UINT m_nOpenFlags = 0;
    CString m_strFileName;
};

// An open descriptor's status in one call, as CFile::GetStatus gives it, with the system's
// own figures beside it (identity, size and times to nanoseconds) for comparing two moments
// of one file.
BOOL StatDescriptor(int fd, LPCSTR lpszFullName, CFileStatus& rStatus, struct stat& raw);

// The OS path (UTF-8, '/' separators) of a CP932 path in Windows spelling. A backslash
// that is the trail byte of a double-byte character stays part of that character. A drive
// prefix ("C:") is dropped when a separator follows it, so "C:\\x" is the absolute "/x";
// without one ("C:x") the bytes are kept as a name.
std::string OsPath(LPCSTR lpszPath);
// OsPath for a file that should exist: when the exact name is missing, a name in the same
// folder that differs only in case is taken instead, as Windows would find it.
std::string OsPathExisting(LPCSTR lpszPath);
// TRUE when the file exists under exactly this name (one call, no case-blind search).
BOOL ExactFileExists(LPCSTR lpszPath);
// How many folder listings the case-blind look-ups have read in this process: what a
// missing name costs in a folder of thousands of files, counted for tests and benchmarks.
ULONGLONG FolderListingsRead();
// The reverse: an OS path as the program spells it (CP932, backslashes).
CString ProgramPath(const std::string& osPath);
// The byte index of the last path separator ('\\' or '/') that is not a trail byte, or -1.
int FindLastPathSeparator(LPCSTR lpszPath);
