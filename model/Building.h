#pragma once
// One property, stored one per file "%X.BLD" in the data folder: its owner, the terms its
// rooms inherit, the charge items, the owner-settlement and slip lists, the remittances, the
// room index, the maintenance records, the job invoices and the whole-building water meter.
// The tenancies are not part of the file: each room names its own "%X.TVL", and the building
// caches the tenancy records it has read, one slot per room.
#include "model/Account.h"
#include "model/BillMonth.h"
#include "model/Cust.h"
#include "model/Date.h"
#include "model/Demand.h"
#include "model/Item.h"
#include "model/Maintenance.h"
#include "model/Obvention.h"
#include "model/Owner.h"
#include "model/RecordFile.h"
#include "model/Res.h"
#include "model/Room.h"
#include "model/TenantCache.h"
#include "platform/core/StringArray.h"
#include "platform/core/TypedPtrArray.h"
#include "platform/io/File.h"
#include <vector>

class CFurikomiData;
class CRecordReadAhead;
class CRecordReader;

typedef CTypedPtrArray<CObArray, CItem*> CItemArray;
typedef CTypedPtrArray<CObArray, CBillMonth*> CBillMonthArray;
typedef CTypedPtrArray<CObArray, CObvention*> CObventionArray;
typedef CTypedPtrArray<CObArray, CRoom*> CRoomArray;
typedef CTypedPtrArray<CObArray, CDemand*> CDemandArray;
typedef CTypedPtrArray<CObArray, CCust*> CCustArray;

class CBuilding : public CObject {
    DECLARE_SERIAL(CBuilding)
public:
    enum { kCurrentVersion = 9 };
    // Bits of m_dwFlags that the view's searches set; never stored.
    enum { flagSearchMark = 0x40000000, flagSearchHit = 0x00080000 };

    CBuilding();
    ~CBuilding() override;

    // Reading takes the image over only once it has been read whole: a damaged or cut
    // image throws and leaves the building as it was.
    void Serialize(CArchive& ar) override;

    // Deletes every element of the lists, the room index and the tenancy cache.
    void RemoveAllLists();

    // Re-reads the building file and puts the cached tenancies back in their rooms' slots.
    // 1 read, 0 not read (the building and its cache then stay as they were).
    int Reload();
    // 1 written, or read-only; 0 refused or failed.
    int SaveToFile();
    // m_timeStamp from the building file's modification time, 0 when it has none.
    DWORD UpdateFileTime();
    // Fills every empty tenancy slot, falling back to the copies in "BACKUP"; shows its log.
    // With pAhead, the files are taken from it: made with the paths AddTenancyFilesToRead
    // gave (alone or after other buildings'), they were read while earlier records were
    // parsed.
    void LoadTenants(CRecordReadAhead* pAhead = nullptr);
    // The listing load: fills the empty slots, repairs tenancy files that hold another
    // tenancy or cannot be read, purges deleted rooms; shows its log. Returns 1.
    int LoadTenantsAndRepair(CRecordReadAhead* pAhead = nullptr);
    // The tenancy files the next LoadTenants or LoadTenantsAndRepair reads, in the order
    // it reads them, after those already in paths.
    void AddTenancyFilesToRead(std::vector<CString>& paths) const;
    // The parse a read-ahead of tenancy files runs on its threads (CRecordReadAhead): the
    // record of a file that reads whole without a notice, else nullptr, and the load reads
    // the file itself with its messages and fallbacks.
    static CObject* ParseTenancyAhead(CRecordReader& reader);
    // Gives the cached tenancies back to be read again on their next use; refused (FALSE)
    // while a tenancy is locked or holds changes that are not written.
    BOOL ReleaseTenants();
    // Shows m_strLoadLog when it is not empty: 1 shown, 0 empty.
    int ShowLoadLog();

    // Both move each room's cache slot with it.
    void SortRoomsByNumber();
    void SortRoomsByTenantNumber();

    // Whether a building item has this kind in the low four bits of its kind word.
    BOOL HasItemOfKind(int nKind) const;
    // Retargets the room-level "modify" document assignments of every tenancy; each
    // tenancy is locked, changed and written on its own.
    void ReplaceDocAssignment(LPCSTR lpszOldDoc, LPCSTR lpszOldDef, LPCSTR lpszNewDoc,
                              LPCSTR lpszNewDef);
    // The management fee for documents, e.g. "賃＊率 5%固定管理3,000".
    CString FormatManagementFeeText() const;

    // Owner settlement. The deduction slips are m_arrSettlements, the agent's deduction
    // slips m_arrDeductionSlips and the agent's income receipts m_arrSettlementReceipts.
    // Money received for the owner: the positive lines of the open owner slips.
    int GetOpenReceiptsTotal() const;
    // The management fee of the open slips (the water fee line of the open deduction slips
    // is recomputed on the way); with bWithItems the building's fee items count too.
    int CalcManagementFee(BOOL bWithItems);
    // The same fee without the items, the water fee line counted at its up-to-date amount
    // but left as it stands: what an owner's statement shows.
    int GetManagementFee() const;
    // The open deduction slips' lines other than fee lines.
    int GetDeductionTotal() const;
    // What the owner is to be sent: received − fee − deductions.
    int GetAmountToRemit() { return GetOpenReceiptsTotal() - CalcManagementFee(FALSE) - GetDeductionTotal(); }
    // Closes the open slips (all, or those due by the date), records the remittance and the
    // agent's income and, with the transfer option, queues the owner's transfer request.
    // With ppRequest the request is handed back (NULL when none is due) for the caller to
    // queue once the building is written, instead of being queued here.
    void CreateOwnerTransfer(const CDate& date, BOOL bAll, BOOL bSave,
                             CFurikomiData** ppRequest = nullptr);
    // Closes the open slips of months up to the end of last month as already remitted.
    void SetPastAsRemitted();
    // Brings the owner, fee and deduction slips up to date from the loaded tenancies: paid
    // slips move here, and with advance pay copies of unpaid ones. With bLock each tenancy
    // that gives up a slip is changed under its edit lock. Sets the modified bit on change.
    void UpdateSettlement(BOOL bLock);
    // Moves the expense lines of the open owner slips into the open deduction slip.
    void CollectOwnerSlipExpenses();
    // Appends the deduction slip of the month of `to` unless there is one.
    void MakeDeductions(const CDate& from, const CDate& to);
    // The deduction slip of the month of the date, whatever its state; NULL when none.
    CBillMonth* FindSettlementMonth(const CDate& date, int nUnused = 0) const;
    // Rooms charged by a per-room or a per-rental item for last month.
    int CountChargedRooms(BOOL bMoveInMonth, BOOL bMoveOutMonth, const CString& strMemo);
    int CountPurifierRentals(BOOL bMoveInMonth, BOOL bMoveOutMonth);
    // TRUE when the room was counted already in this count; else notes it.
    BOOL AddCountedRoom(const CString& strRoomNo);

    // Jobs of the next-job runner (app/NextJob.cpp): the first missing set-up step at or
    // after nStart (0 owner, 1 rent items, 2 utility formulas) and the owner-settlement step
    // due today, each with its text; 0x630000 when there is none.
    UINT GetNextSetupJob(CString& strText, UINT nStart) const;
    UINT GetNextMonthlyJob(CString& strText) const;

    // The edit lock of one tenancy file (held through m_fileLock): the record is read once
    // the lock is held, and its bytes become the copy in "BACKUP". With bKeepIfSame a file
    // still as the cached record was read from it is not read again; *pbRead says whether
    // it was.
    CCust* LockTenant(int nRoom, BOOL bKeepIfSame = FALSE, BOOL* pbRead = nullptr);
    // The same without asking when another PC holds the file: the record is then read as
    // its file holds it, *pbBusy is set and no lock is taken. Spares work that runs over
    // every tenancy a look of its own at each file before the lock.
    CCust* LockTenantUnlessBusy(int nRoom, BOOL bKeepIfSame, BOOL* pbRead, BOOL* pbBusy);
    void UnlockTenant(CCust* pCust);
    // The lock of LockTenantUnlessBusy held through the caller's file instead of m_fileLock,
    // so that several tenancies can be held at once (CTenancyBatch, model/TenancyBatch.h).
    // With pDeferred, the copy into "BACKUP" is only prepared there, for the caller to make
    // before the record is written.
    CCust* LockTenantInto(CFile& lock, int nRoom, BOOL bKeepIfSame, BOOL* pbRead, BOOL* pbBusy,
                          CBackupImage* pDeferred = nullptr);

    BYTE m_nVersion;
    DWORD m_dwFlags;
    DWORD m_nBuildingId;
    CString m_strText1;
    CString m_strText2;
    DWORD m_timeCreated;
    DWORD m_timeStamp; // the file's modification time as of this PC's last read or write
    COwner m_owner;
    CRes m_res; // the defaults of the rooms; m_strBuildingName is the property name
    int m_nRoomsPerFloor;
    CDate m_dateWork; // working date of the move-out water screen; not stored
    CItemArray m_arrItems;
    CBillMonthArray m_arrSettlements;
    CBillMonthArray m_arrDeductionSlips;
    CBillMonthArray m_arrFeeSlips;
    CBillMonthArray m_arrOwnerSlips;
    CObventionArray m_arrSettlementReceipts;
    CObventionArray m_arrRemittances;
    CTenantCache m_arrTenants; // cache, parallel to m_arrRooms; not stored
    CRoomArray m_arrRooms;
    CString m_strLoadLog;        // messages of the last tenancy load, one per line; not stored
    CString m_strMgmtNo;         // from version 2
    DWORD m_bAdvancePayment;     // from version 3
    CMaintenance m_maintenance;  // from version 4
    int m_nWaterUnitPrice;       // from version 5
    int m_nWaterTotal;           // from version 5
    CString m_strSchoolDistrict; // from version 6
    CString m_strJuniorSchoolDistrict;
    double m_dWaterNow;
    double m_dWaterPrev;
    CDate m_dateWaterRead;
    double m_dWaterUsage;        // from version 7
    CDemandArray m_arrDemands;   // from version 8
    DWORD m_bHasAccount;         // from version 9
    CAccount m_account;          // stored only while m_bHasAccount is set
    CStringArray m_arrSeenNames; // scratch of the settlement computations; not stored
    BYTE m_bReadOnly;            // opened read-only from the busy prompt; never written
    CFile m_fileLock;            // the tenancy file held by LockTenant
    CString m_strLockPath;
    DWORD m_nLockCustId;

private:
    friend class CTenantCache;
    friend class CTenancyWalk;
    // Reads the given-back slots of the cache again, as LoadTenants reads them but leaving
    // a slot empty when its file cannot be read whole (and saying so); the files from pAhead
    // where a walk over the buildings gives one.
    void ReadReleasedTenants(CRecordReadAhead* pAhead = nullptr);
    CCust* LockTenantAs(int nRoom, BOOL bKeepIfSame, BOOL* pbRead, BOOL* pbBusy);
    CCust* TenantToLock(int nRoom) const;
    // Opens the tenancy's file for editing through `lock` and reads the record through it.
    enum { kNotHeld, kHeld, kHeldReadOnly };
    int OpenTenantLock(CFile& lock, CCust* pCust, const CString& strPath, BOOL bKeepIfSame,
                       BOOL* pbRead, BOOL* pbBusy, CBackupImage* pDeferred = nullptr);

    CBuilding(const CBuilding&) = delete;
    CBuilding& operator=(const CBuilding&) = delete;

    void Store(CArchive& ar);
    void Load(CArchive& ar);
    // Takes over what a whole read left in the scratch building.
    void TakeLoaded(CBuilding& loaded);
    void SizeTenantCache();
    // The cached tenancy of a room, or NULL when its slot is empty or absent.
    CCust* TenantAt(INT_PTR nRoom) const;
    void SwapRooms(INT_PTR a, INT_PTR b);
    // Takes a tenancy out of the cache without deleting it: an editor may still show it.
    void RetireTenant(CCust* pCust);

    // Tenancies that left the cache while an editor might still hold them; freed with the
    // building.
    CCustArray m_arrRetired;
};

// Here rather than in Building.cpp so that the building's own file does not depend on the
// edit lock's.
inline void CBuilding::ReplaceDocAssignment(LPCSTR lpszOldDoc, LPCSTR lpszOldDef, LPCSTR lpszNewDoc,
                                            LPCSTR lpszNewDef) {
    for (INT_PTR i = 0; i < m_arrTenants.GetSize(); ++i) {
        CCust* pCust = LockTenant(static_cast<int>(i));
        if (!pCust)
            continue;
        CGenItemArray& assigns = pCust->m_res.m_arrDocAssigns;
        for (INT_PTR k = 0; k < assigns.GetSize(); ++k) {
            CGenItem* pItem = assigns.GetAt(k);
            if (pItem->m_nOperation == CGenItem::opModify && pItem->m_strTargetDoc == lpszOldDoc &&
                pItem->m_strTargetDef == lpszOldDef) {
                pItem->m_strTargetDoc = lpszNewDoc;
                pItem->m_strTargetDef = lpszNewDef;
                pCust->m_dwFlags |= RECORD_MODIFIED;
            }
        }
        UnlockTenant(pCust);
    }
}
