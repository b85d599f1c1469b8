#pragma once
// The document's list of every building of the data folder, and the edit lock of one
// building: the building file held open for writing with other writers denied, which is
// what every other PC sees as "somebody is working on it". The tenancy lock is the
// building's own (CBuilding::LockTenant, model/BuildingLock.cpp).
//
// Loads read through CRecordReader and saves go through WriteRecord
// (platform/io/RecordWrite.h), so a save killed half-way leaves the old building or the new
// one. Asks the running agency (model/Agency.h) for the data folder (`m_strDataDir`) through
// the record file names, and to the settings' room order through CBuilding::Reload.
#include "platform/core/TypedPtrArray.h"
#include "platform/io/File.h"

class CBuilding;
class CRecordReadAhead;

typedef CTypedPtrArray<CObArray, CBuilding*> CBuildingArray;

class CBuildingStore : public CFile {
public:
    CBuildingStore();
    ~CBuildingStore() override;

    // Deletes the loaded buildings and reads every "*.BLD" of the data folder; a damaged
    // file is read from its copy in "BACKUP" (and marked modified) or left out. The
    // messages are collected in m_strLoadLog and shown once at the end. Returns 1.
    int LoadAll();
    // Fills every building's empty tenancy slots as CBuilding::LoadTenants does, the files
    // of the next buildings read while the records of the first are parsed.
    void LoadTenantsOfAll();
    // Orders the buildings by their management number (CP932 order).
    void SortByNumber();
    // Refreshes building nIndex from its file; with bLock also holds the file for editing
    // (the busy prompt when another PC holds it), with bVerify first copying a file that
    // reads whole over its copy in "BACKUP". NULL when there is no such building, the file
    // cannot be read, or the user gave up. A damaged file is offered to be restored from
    // its copy in "BACKUP" first.
    CBuilding* LockBuilding(INT_PTR nIndex, BOOL bLock, BOOL bVerify);
    // Writes the building through the held file when it is modified and releases the lock.
    // A failed write is reported and may be retried; when the user gives up, the building
    // stays marked modified, its copy in "BACKUP" is untouched and the result is FALSE.
    // TRUE when there was nothing to write (read-only, no lock) or the write succeeded.
    BOOL UnlockBuilding(CBuilding* pBuilding);
    void RemoveAll();
    INT_PTR IndexOf(const CBuilding* pBuilding) const;

    CString m_strLockPath; // the building file last locked; "" once an unlock closed it
    CString m_strLoadLog;  // messages of the last LoadAll, separated by "\n\r"
    CBuildingArray m_arrBuildings;
    BYTE m_bReadOnly; // the last lock was taken read-only

private:
    // The first load of one building file: the file itself (the image of its redo copy
    // where an interrupted save left one), else its copy in "BACKUP". NULL when the file
    // cannot be opened or neither reads (the log says so).
    CBuilding* LoadOne(const CString& strPath, CRecordReadAhead* pAhead = nullptr);
    void RepairDocAssigns(CBuilding* pBuilding);
    void AppendLog(const CString& strText);
    // Restores a damaged building file from its copy in "BACKUP" when the user agrees.
    BOOL OfferRestore(CBuilding* pBuilding);
    // Writes the building through the held lock (opening it again when a failed close
    // lost it); the error text on failure.
    BOOL WriteLocked(CBuilding* pBuilding, CString& strError);
};

// Writes the building through the edit lock that a store of this process holds on it,
// keeping the lock: for what must be on the disk before another file may let go of it
// (slips moving in from a tenancy). 1 written; 0 the write failed (strError says why; the
// building stays marked modified); -1 no store holds its lock (none taken, read-only,
// released).
int SaveBuildingUnderItsLock(CBuilding* pBuilding, CString& strError);
// Copies a record file over its copy in "BACKUP" only as a whole record: no writer may
// start during the copy, and a save that was killed half-way is finished first, so the copy
// is never a mixture of two images. pfnVerify, when given, test-reads the file under the
// same guard and may refuse it. FALSE when no copy was made (a writer holds the file, the
// test read failed, the copy failed).
BOOL BackupWholeRecord(LPCSTR lpszPath, BOOL (*pfnVerify)(LPCSTR lpszPath) = nullptr);
// Test-reads the building's file and, when it reads whole, copies it over its copy in
// "BACKUP"; a damaged file leaves the older copy in place.
void VerifyAndBackupBuilding(CBuilding* pBuilding);
// Reads the building from the file of the same name in the subfolder "BACKUP" of
// lpszPath's folder; 1 when it read whole, else 0 (the building may then be partly filled).
int LoadBuildingFromBackup(LPCSTR lpszPath, CBuilding* pBuilding);
// TRUE while another opener holds the record file open for writing (an edit lock or a save
// in progress): a record that reads damaged then may be in the middle of that save, and is
// never to be replaced by its copy in "BACKUP" or rebuilt.
BOOL IsBeingWritten(LPCSTR lpszPath);
// Tells the user, once per run, that the data folder keeps no file locks (so edit locks
// protect nothing there), when an open of this run found so. TRUE when it told now.
BOOL WarnIfEditsUnprotected();
// Shows why a record file could not be opened for editing when the reason is not another
// PC's lock; lpszWhat names the record ("建物[...]" or "building:room").
void ShowOpenFailure(LPCSTR lpszWhat, const CFileException& error);
