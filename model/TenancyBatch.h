#pragma once
// Tenancies of one building held and written together. Each is locked as LockTenant locks
// it (read once the lock is held), through a file of the batch's own; the caller changes the
// records; then the copies of what was read go into "BACKUP" and every changed record is
// written, all as one group (CRecordWriteBatch), so that work running over many tenancies
// pays the disk's syncs once per group instead of once per tenancy. Each file keeps the
// promise of a single save.
#include <memory>
#include <vector>

#include "model/RecordFile.h"
#include "platform/io/File.h"

class CBuilding;
class CCust;

class CTenancyBatch {
public:
    explicit CTenancyBatch(CBuilding* pBuilding) : m_pBuilding(pBuilding) {}
    CTenancyBatch(const CTenancyBatch&) = delete;
    CTenancyBatch& operator=(const CTenancyBatch&) = delete;
    // What is still held is written.
    ~CTenancyBatch() { Commit(); }

    // Locks the tenancy of room nRoom into the batch as LockTenantUnlessBusy locks it: a
    // file another PC holds is read, *pbBusy set and nothing held. A tenancy the batch holds
    // already is handed back as it stands.
    CCust* Lock(int nRoom, BOOL bKeepIfSame, BOOL* pbRead, BOOL* pbBusy);
    // Writes every held tenancy marked modified and lets go of all of them. A write that
    // fails is tried again on its own with the unlock's retry prompt; when the user gives
    // up, that record stays marked modified.
    void Commit();
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_held.size()); }

private:
    struct Held {
        CCust* pCust;
        std::unique_ptr<CFile> pLock;
        CBackupImage backup; // made with the group, before any record is written
    };
    CBuilding* m_pBuilding;
    std::vector<Held> m_held;
};

// Writes the tenancy through its held lock and closes it, asking whether to retry a write
// that failed. FALSE when the user gave up: the lock is let go and the record stays marked
// modified.
BOOL WriteTenantThroughLock(CFile& lock, const CString& strPath, CCust* pCust);
