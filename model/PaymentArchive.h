#pragma once
// Reading and writing the two slip archives of the data folder, "ARCHIVE.DAT" of the
// buildings and "ARCHIVE.CUT" of the tenancies.
//
// The archives hold the only copy of the slips and receipts moved out of the buildings and
// tenancies, so a failure is never mistaken for an empty archive: only a file that does not
// exist reads as empty, every other failure is reported and stops the caller.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CFile;
class CSharedListLock;

enum ArchiveReadResult {
    archiveRead,    // the file was read whole
    archiveMissing, // there is no such file (yet): nothing was read
    archiveFailed   // the file is held by another PC, unreadable, damaged or cut short;
                    // the message has been shown
};

// Reads the record from the file, opened for reading without sharing (4096-byte archive).
// lpszName is the file's name in the messages.
ArchiveReadResult ReadArchiveFile(LPCSTR lpszPath, LPCSTR lpszName, CObject& record);

// Writes the record's image to a temporary file beside the target and renames it over the
// target, so that a failed save leaves the previous archive whole. FALSE, with a message,
// when nothing was put in place: the folder cannot be written, another PC is writing the
// same archive or holds it open, or a write failed.
BOOL WriteArchiveFile(LPCSTR lpszPath, LPCSTR lpszName, CObject& record);

// "<data folder>\\<name>". Asks the running agency (model/Agency.h) for the data folder.
CString ArchiveFilePath(LPCSTR lpszName);

// Takes the lock of the archive file lpszName, to be held from its reading to the writing
// back of what was added: two PCs adding to one archive at once would otherwise each write
// the file over the other's additions, and those slips would be gone from the archive as well
// as from their records. While another PC holds it the busy prompt names the archive; FALSE,
// after a message, when the user gives up or the lock cannot be had at all.
BOOL LockArchiveFile(LPCSTR lpszName, CSharedListLock& lock);

// Loads the archive file lpszName of the data folder into `archive` (its m_nVersion and the
// owned list pList) through a scratch archive, so that a file failing half-way never leaves
// a partial archive that a later save would write over the whole one. A missing file leaves
// the archive as it is.
template <class TArchive, class TList>
BOOL LoadArchiveOf(LPCSTR lpszName, TArchive& archive, TList TArchive::*pList) {
    TArchive loaded;
    switch (ReadArchiveFile(ArchiveFilePath(lpszName), lpszName, loaded)) {
    case archiveMissing:
        return TRUE;
    case archiveFailed:
        return FALSE;
    case archiveRead:
        break;
    }
    archive.RemoveAll();
    archive.m_nVersion = loaded.m_nVersion;
    (archive.*pList).Append(loaded.*pList);
    (loaded.*pList).RemoveAll();
    return TRUE;
}
