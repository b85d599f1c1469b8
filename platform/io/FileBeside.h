#pragma once
// A document or list written for the user is never written over its old copy: the new
// content goes to a file of its own in the same folder and takes the old one's place only
// once it is whole and on the disk. A full disk, a refused write or a kill while writing
// leaves the old file byte for byte as it was.
//
// Where the file system allows it the new file has no name until it is whole (O_TMPFILE),
// so a kill leaves nothing behind; elsewhere it is a hidden ".<name>.<random>" beside the
// target, made new and exclusive without following links. Either way nothing planted in a
// shared folder is written through.
//
// A hidden file of a write that was killed stays behind. The first write of a run to a folder
// removes such leftovers: files of that naming whose time is hours older than the new file's
// (the disk's own clock, whatever this PC's says) and that no running write holds. A running
// write holds its hidden file with a lock (as the share modes do: on a byte far past the
// content), so a write on another PC is passed over where the share keeps locks, and by its
// age where it does not.
#include <string>

#include "platform/core/String.h"

class CFile;

class CFileBeside {
public:
    CFileBeside() = default;
    CFileBeside(const CFileBeside&) = delete;
    CFileBeside& operator=(const CFileBeside&) = delete;
    // Without a successful Commit the new content goes and the old file stays.
    ~CFileBeside();

    // Makes the new file for lpszTarget (program spelling). Refused before anything is
    // written when the folder is missing or may not be written to, or when the old file is
    // read-only (EPERM): a file the user protected is kept. FALSE with GetError() set.
    BOOL Create(LPCSTR lpszTarget);
    // Appends the bytes; FALSE with GetError() set. After a failure every later call fails.
    BOOL Write(const void* lpData, size_t nLength);
    // Appends the whole content of an open file, read from its start.
    BOOL WriteFrom(CFile& source);
    // Flushes the new file to the disk and puts it in the target's place, replacing the old
    // file (bReplace) or only where no name stands yet, not even a dangling link (EEXIST).
    // The old file is refused while somebody holds it denying writes (EBUSY). On failure
    // the new file is removed and the old one stays.
    BOOL Commit(BOOL bReplace = TRUE);
    // Drops the new content; the old file stays.
    void Discard();

    // The errno of the first failure, 0 while none.
    int GetError() const { return m_nError; }

private:
    BOOL Fail(int nErrno);

    int m_fd = -1;
    std::string m_osTarget;
    std::string m_osTemp; // the hidden name, when the file system made the file with one
    CString m_strTarget;
    int m_nError = 0;
};

// Why a file could not be written, in the user's words, from the errno of the failure
// (disk full, no right to write, read-only, in use, ...). One sentence ending in "。".
CString FileWriteErrorText(int nErrno);

// For tests: when set, called at each step of every write beside a file, with the target's
// program path: the new file made, its content whole (before it is flushed and named), and
// its name about to replace the target's. It may end the process there (a kill).
enum { fileBesideCreated, fileBesideWritten, fileBesideNaming };
extern void (*g_pfnFileBesideStep)(LPCSTR lpszTarget, int nStep);
// For tests: the hidden named file also where the folder could make a nameless one, as on a
// share without O_TMPFILE.
extern bool g_bFileBesideNamedOnly;
// For tests: the next write to any folder looks for leftovers again.
void ForgetFileBesideSweeps();
