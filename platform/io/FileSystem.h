#pragma once
// The file-system calls the program makes, with their Windows names and results: paths in
// the Windows spelling (CP932), BOOL results, and files that somebody holds open refused
// as Windows refuses them (see CFile). A failed call leaves errno set.
#include <string>

#include "platform/core/String.h"

class CFile;
struct stat;

#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFF)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080

// The folder part of a '/' path ("." for a bare name, "/" at the root) and its last name.
std::string FolderOfPath(const std::string& path);
std::string NameOfPath(const std::string& path);

// Copies the content, the permissions and the modification time. The source must not be
// held for writing by anybody, nor the destination held at all. The copy is written beside
// the destination and renamed over it, so a failed copy leaves the old one whole.
BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
// CopyFile to a name the program spells itself (a backup copy): the destination is taken
// exactly as given, so a missing one costs no look-up of another case in its folder.
BOOL CopyFileToExactName(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
// Refused while anybody holds the file open.
BOOL DeleteFile(LPCSTR lpFileName);
// Refused while anybody holds the file open, or when the new name exists. Between file
// systems the file is copied and the original deleted.
BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
// Puts a finished temporary file in the place of lpszTarget in one step, replacing the
// old content (MoveFile refuses an existing name). Refused while anybody holds the target
// denying writes (shareDenyWrite, shareExclusive); readers that deny nothing keep reading
// the old file they opened. A missing target is simply made. The temporary file lies beside the
// target. Its folder is synced afterwards, so the new name survives a crash.
BOOL ReplaceFileWith(LPCSTR lpszTemp, LPCSTR lpszTarget);
// The same for one file of many put in place together: both are OS paths, the target
// spelt as it was already found (no look-up of another case), and the folder is not
// synced; the caller syncs each folder once after the last file.
BOOL ReplaceFileInBatch(const std::string& osTemp, const std::string& osTarget);
// Puts nLength bytes in the place of the file at the OS path osTarget: written beside it
// under a new name (created exclusively, without following links), given the permissions
// and times of `like`, then renamed over it, so that a reader finds the old file or the new
// one whole. Not synced: for a copy whose loss in a crash costs nothing but the copy, and
// whose bytes reach the disk with the next sync of the caller. FALSE with errno set.
BOOL ReplaceFileWithBytes(const std::string& osTarget, const void* lpData, size_t nLength,
                          const struct stat& like);
// The same, but the file replaced is not removed yet: the new file's name and the old one's
// are exchanged in one step (a reader still finds one whole file under the target's name),
// and *pOld gets the OS path the old file has now, for the caller to remove. Freeing a
// file's blocks can wait on the disk, and removals that run together overlap, where a
// rename over the old file frees them while the folder is held. *pOld is empty when there
// was no old file or the file system cannot exchange names (the new file was renamed over).
BOOL ReplaceFileWithBytesLeavingOld(const std::string& osTarget, const void* lpData,
                                    size_t nLength, const struct stat& like, std::string* pOld);
// Makes a new, empty file beside lpszBeside under a name nobody else uses
// (".<name>.<random>" in the same folder) and opens it in file for writing; strTemp gets
// its name. It is created exclusively and without following links (O_CREAT | O_EXCL |
// O_NOFOLLOW), so nothing planted in a shared folder is ever written through. The
// permissions are those a new file gets. FALSE with errno set when it cannot be made.
BOOL CreateTempFileBeside(LPCSTR lpszBeside, CFile& file, CString& strTemp);
// Syncs the folder that holds lpszPath, so that names just made or renamed in it are on
// the disk. File systems that cannot sync a folder count as done.
BOOL SyncFolderOf(LPCSTR lpszPath);
// TRUE once a share-mode lock call of this run failed because the file system keeps no
// byte-range locks (ENOLCK and the like): files there open as if nobody else had them, so
// edit locks protect nothing on that folder.
BOOL ShareLocksFailed();
// For tests: every following lock call fails as on such a share (ENOLCK), or works again
// (and ShareLocksFailed forgets the failures).
void SimulateShareLockFailure(BOOL bFail);
BOOL CreateDirectory(LPCSTR lpPathName, LPVOID lpSecurityAttributes = nullptr);
// Makes the folder and every missing folder above it; TRUE when the folder exists
// afterwards. FALSE with errno set (ENOTDIR when a file stands in the way).
BOOL CreateFolderPath(LPCSTR lpPathName);
BOOL RemoveDirectory(LPCSTR lpPathName);
// FILE_ATTRIBUTE_* bits, or INVALID_FILE_ATTRIBUTES when the path does not exist.
DWORD GetFileAttributes(LPCSTR lpFileName);

// The temporary folder with its trailing backslash: $TMPDIR when set, else a folder of
// this user's own ($XDG_CACHE_HOME/Tavelin/tmp), never a place other users can write.
// Returns the length without the terminator, or the size needed when the buffer is short.
DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer);
// The path of the running program, whatever module handle is given (NULL as a rule).
// Returns the length copied; a short buffer gets a truncated, terminated path and nSize.
DWORD GetModuleFileName(const void* hModule, LPSTR lpFilename, DWORD nSize);

// Moves a file or folder to the desktop's trash ($XDG_DATA_HOME/Trash, with its
// .trashinfo record), from where the user can restore it. Refused while anybody holds it.
BOOL MoveToTrash(LPCSTR lpszPath);
