#pragma once
// The corrections that walk every building and tenancy of the store: the arrears-fee rules
// copied everywhere, the receipts of one day cancelled, next month's unpaid bills cancelled,
// a charge item renamed, and old closed slips moved into the archives.
//
// Each record is first looked at as its file holds it now, without a lock; only a record
// that would change is locked (read again), changed and unlocked (written). So a run that
// changes nothing writes nothing, and a record that another PC holds is named in
// m_arrSkipped and left as it was while the rest is done.
#include <functional>
#include <memory>
#include <vector>

#include "model/Date.h"
#include "platform/core/StringArray.h"

class CBuilding;
class CBuildingStore;
class CCust;
class CJobProgress;
class CRes;
class CTenancyWalk;

// Replaces the target's arrears-fee rules by copies of the source's, in the source's order.
void CopyPenaltyFees(CRes& target, const CRes& source);
// Whether both hold the same rules in the same order.
BOOL SamePenaltyFees(const CRes& a, const CRes& b);
// Today moved back by nMonths a month at a time, the day lowered to each month's length;
// below 1 keeps today.
CDate ArchiveCutoff(const CDate& today, int nMonths);
// Reads a date the user typed; FALSE, with "日付の指定が不正です", when it cannot be read.
BOOL ReadDayText(LPCSTR lpszText, CDate& date);

class CAllBuildingJobs {
public:
    explicit CAllBuildingJobs(CBuildingStore& store, CJobProgress* pProgress = nullptr);
    ~CAllBuildingJobs(); // gives back what the run read and still holds

    // Rooms of every building, plus one per building when bPerBuilding.
    int CountSteps(BOOL bPerBuilding) const;

    void CopyPenaltyRules(const CRes& source);
    // Every receipt of the day, whatever its method; m_nCounted is the tenancies that lost one.
    void CancelReceiptsOfDay(const CDate& day);
    // The newest bill of each tenancy when it is unpaid and for the month of nextMonth, with
    // its slips in the tenancy and in the building.
    void CancelNextMonthBills(const CDate& nextMonth);
    // Items of the three item lists of every building's and tenancy's terms named exactly
    // strOld; bills and slips already made keep their line names.
    void RenameItem(const CString& strOld, const CString& strNew);
    // Closed slips and bills due before the cutoff, and receipts dated before it that name no
    // bill left behind, go into "ARCHIVE.DAT" and "ARCHIVE.CUT". An archive is saved before
    // anything leaves a record: FALSE, with every slip still in its record, when an archive
    // could not be read or saved.
    BOOL ArchiveOldSlips(const CDate& cutoff);

    // The closing message: what was done, then the records left as they were.
    CString GetSkippedText() const;

    int m_nBuildingsChanged;
    int m_nTenanciesChanged;
    int m_nCounted;            // tenancies that lost a receipt of the day
    CStringArray m_arrSkipped; // "建物[name]" or "name:room" of records left as they were

private:
    // The tenancy files of every building read ahead for the FreshBuilding calls that follow,
    // in the room order the store holds now; EndReading stops the reads (what was read is
    // given back as m_read says, not by the walk).
    void BeginReading();
    void EndReading();
    // The building as its file holds it now, with its tenancies loaded; NULL when unreadable.
    CBuilding* FreshBuilding(INT_PTR nIndex);
    // The building reloaded from its file (CBuildingStore::LockBuilding without the lock).
    // The buildings reloaded before it are done with: the tenancies read for them go back,
    // as the start gives back a closed building's (but while m_bHoldRead).
    CBuilding* ReloadBuilding(INT_PTR nIndex);
    void GiveBackRead();
    // The tenancy re-read when its file changed since it was read.
    static void Refresh(CCust& cust);
    // Locks building nIndex for a change; NULL (and named as skipped) when it cannot be had.
    CBuilding* LockForChange(INT_PTR nIndex);
    // Unlocks (writes) a changed building; a failed write is named as skipped.
    void UnlockChanged(CBuilding* pBuilding);
    // Locks the tenancy of room nRoom, runs change on it and unlocks it (written when change
    // said TRUE). Named as skipped when it could not be locked or written.
    BOOL ChangeTenancy(CBuilding* pBuilding, int nRoom,
                       const std::function<BOOL(CCust&)>& change);
    void Skip(const CString& strName);
    void Step();
    BOOL ArchiveBuildings(const CDate& cutoff);
    BOOL ArchiveTenancies(const CDate& cutoff);

    CBuildingStore& m_store;
    CJobProgress* m_pProgress;
    int m_nStep;
    std::vector<CBuilding*> m_read;        // buildings whose tenancies were out of memory
    BOOL m_bHoldRead = FALSE;              // a second pass needs the first one's tenancies
    std::unique_ptr<CTenancyWalk> m_pWalk; // the reads of a pass over every building
};
