/*
 * Carries out the batch corrections of a whole store, with the small helpers that compare, rename,
 * pick and delete records. A correction reloads each building through FreshBuilding, tests the
 * building and its tenancies without a lock, and sends only those that need work through
 * LockForChange and UnlockChanged or through ChangeTenancy. What the unlocked test found is tested
 * again on a locked tenancy, since the record may have changed in between. Archiving runs in two
 * passes joined by text keys: old elements are copied and the archive saved, then the same
 * elements are deleted from their records. m_read remembers whose tenancies the run brought into
 * memory, m_nStep keeps the progress total, and m_arrSkipped collects the records left alone.
 */
#include "ledger/AllBuildingJobs.h"

#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "model/Building.h"
#include "model/BuildingArchive.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/CustArchive.h"
#include "model/DateText.h"
#include "model/PaymentArchive.h"
#include "model/PenaltyFee.h"
#include "model/RecordFile.h"
#include "model/Res.h"
#include "model/SharedList.h"
#include "model/TenancyWalk.h"
#include "platform/core/MessageBox.h"
#include "toolkit/JobProgress.h"

// The target's rules are deleted before the source's are read, so the two must be different
// objects: one object passed as both would end with no rules. The copies are new objects, and the
// source keeps its own.
void CopyPenaltyFees(CRes& target, const CRes& source) {
    for (INT_PTR i = 0; i < target.m_arrPenaltyFees.GetSize(); ++i)
        delete target.m_arrPenaltyFees[i];
    // RemoveAll drops only the pointers; the rules themselves were deleted just above.
    target.m_arrPenaltyFees.RemoveAll();
    for (INT_PTR i = 0; i < source.m_arrPenaltyFees.GetSize(); ++i) {
        CPenaltyFee* pFee = new CPenaltyFee;
        *pFee = *source.m_arrPenaltyFees[i];
        target.m_arrPenaltyFees.Add(pFee);
    }
}

// Compares position by position, so the same rules in another order count as different.
// CopyPenaltyRules relies on this to decide what to write: a rule field that is not compared here
// would not be carried over when it is the only difference.
BOOL SamePenaltyFees(const CRes& a, const CRes& b) {
    if (a.m_arrPenaltyFees.GetSize() != b.m_arrPenaltyFees.GetSize())
        return FALSE;
    for (INT_PTR i = 0; i < a.m_arrPenaltyFees.GetSize(); ++i) {
        const CPenaltyFee& x = *a.m_arrPenaltyFees[i];
        const CPenaltyFee& y = *b.m_arrPenaltyFees[i];
        if (x.m_nVersion != y.m_nVersion || x.m_nDays != y.m_nDays || x.m_nFee != y.m_nFee)
            return FALSE;
    }
    return TRUE;
}

// A day once lowered is not raised again: 31 May moved back three months goes to 30 April, 30
// March and then the last day of February, and moved back two months it ends on 30 March, not 31.
CDate ArchiveCutoff(const CDate& today, int nMonths) {
    CDate cutoff = today;
    for (int i = 0; i < nMonths; ++i)
        cutoff.PrevMonth();
    return cutoff;
}

// The message box is shown here, so a caller only has to stop on FALSE.
BOOL ReadDayText(LPCSTR lpszText, CDate& date) {
    if (!ReadWholeDate(lpszText, date)) {
        AfxMessageBox("日付の指定が不正です", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

namespace {

CString BuildingName(const CBuilding& building) {
    return "建物[" + building.m_res.m_strBuildingName + "]";
}

// Both parts come from the tenancy's own terms, so a tenancy can be named without its building at
// hand.
CString TenancyName(const CCust& cust) {
    return cust.m_res.m_strBuildingName + ":" + cust.m_res.m_strRoomNo;
}

// With bApply FALSE nothing is touched, so one function serves both the look without a lock and
// the change under it. TRUE means that a matching name was found. Every match in the list is
// renamed, not just the first.
BOOL RenameIn(CItemArray& items, const CString& strOld, const CString& strNew, BOOL bApply) {
    BOOL bFound = FALSE;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (items[i]->m_strName != strOld)
            continue;
        bFound = TRUE;
        if (bApply)
            items[i]->m_strName = strNew;
    }
    return bFound;
}

BOOL RenameInTerms(CRes& res, const CString& strOld, const CString& strNew, BOOL bApply) {
    BOOL bFound = RenameIn(res.m_arrMonthlyItems, strOld, strNew, bApply);
    // The results are joined with |= and not ||, which would stop at the first list with a match
    // and leave the later lists unrenamed.
    bFound |= RenameIn(res.m_arrMoveInItems, strOld, strNew, bApply);
    bFound |= RenameIn(res.m_arrRenewalItems, strOld, strNew, bApply);
    return bFound;
}

// The day is ignored: 1 May and 31 May of one year are the same month.
BOOL SameMonth(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth;
}

// The newest bill when it is next month's and unpaid, else NULL.
CBillMonth* NextMonthBill(const CCust& cust, const CDate& nextMonth) {
    INT_PTR n = cust.m_arrBills.GetSize();
    if (n == 0)
        return nullptr;
    // Only the last element is looked at. CancelNextMonthBills relies on that when it takes the
    // bill out by the last index.
    CBillMonth* pBill = cust.m_arrBills[n - 1];
    if ((pBill->m_nState & CBillMonth::statePaid) || !SameMonth(pBill->m_dateMonth, nextMonth))
        return nullptr;
    return pBill;
}

// A building's lists hold slips of several tenancies, so the caller passes the tenancy's number to
// spare the others; for a tenancy's own lists it passes null, and the month alone decides.
void DeleteSlipsOfMonth(CBillMonthArray& slips, const CDate& month, const DWORD* pCustNo) {
    // Runs from the end, as RemoveAt moves the later elements down and a forward loop would step
    // over the one after each removal.
    for (INT_PTR i = slips.GetSize() - 1; i >= 0; --i) {
        CBillMonth* pSlip = slips[i];
        if (!SameMonth(pSlip->m_dateMonth, month))
            continue;
        if (pCustNo && static_cast<DWORD>(pSlip->m_nCustNo) != *pCustNo)
            continue;
        slips.RemoveAt(i);
        delete pSlip;
    }
}

// What tells one slip or receipt from another in an archive: an element is archived once,
// and taken out of its record only when the record still holds it as it was archived.
std::string KeyOf(const CBillMonth& slip) {
    CString key;
    // For example, a slip billed on 1 April 2024, due on 30 April, for 1 May, with total 50000,
    // customer 12, state 1, number A-7, title Rent and no note gives
    // "2024/4/1|2024/4/30|2024/5/1|50000|12|1|A-7|Rent|". The state is part of the key, so a slip
    // whose state changes after it was archived no longer matches its archived key.
    key.Format("%d/%d/%d|%d/%d/%d|%d/%d/%d|%d|%d|%d|", slip.m_dateBill.m_nYear,
               slip.m_dateBill.m_nMonth, slip.m_dateBill.m_nDay, slip.m_dateDue.m_nYear,
               slip.m_dateDue.m_nMonth, slip.m_dateDue.m_nDay, slip.m_dateMonth.m_nYear,
               slip.m_dateMonth.m_nMonth, slip.m_dateMonth.m_nDay, slip.m_nTotal, slip.m_nCustNo,
               slip.m_nState);
    key += slip.m_strNumber + "|" + slip.m_strTitle + "|" + slip.m_strNote;
    return std::string(static_cast<LPCSTR>(key), key.GetLength());
}

// The applied bills, the deposit part and the closed slips are in the key beside date and amount,
// so a receipt that is applied differently later counts as another receipt.
std::string KeyOf(const CObvention& receipt) {
    CString key;
    key.Format("%d/%d/%d|%d|%d|%d|%d|", receipt.m_dateReceived.m_nYear,
               receipt.m_dateReceived.m_nMonth, receipt.m_dateReceived.m_nDay, receipt.m_nAmount,
               receipt.m_nMethod, receipt.m_nAppliedBills, receipt.m_nToDeposit);
    key += receipt.m_strBillNumbers + "|" + receipt.m_strContent + "|" + receipt.m_strMemo + "|" +
           receipt.m_strClosedSlips;
    return std::string(static_cast<LPCSTR>(key), key.GetLength());
}

// Both conditions must hold: an unpaid slip is not old however long ago it was due, and a paid one
// due on the cutoff day itself stays.
BOOL SlipIsOld(const CBillMonth& slip, const CDate& cutoff) {
    return (slip.m_nState & CBillMonth::statePaid) && slip.m_dateDue.IsBefore(cutoff);
}

// A receipt is judged by its date alone here; whether a bill left behind still needs it is settled
// in PickTenancy.
BOOL ReceiptIsOld(const CObvention& receipt, const CDate& cutoff) {
    return receipt.m_dateReceived.IsBefore(cutoff);
}

// The elements of a list the archive would take; with pArchive, copies of those it does not
// hold yet are appended to it.
template <class TArray>
std::set<std::string> PickOld(const TArray& list, const CDate& cutoff, TArray* pArchive) {
    // Two sets are kept apart: keys is what the record may let go, held is what the archive
    // already has. An old element goes into keys even when it is already held, so one that an
    // earlier run archived but could not remove is offered for removal again.
    std::set<std::string> keys;
    std::set<std::string> held;
    if (pArchive)
        for (INT_PTR i = 0; i < pArchive->GetSize(); ++i)
            held.insert(KeyOf(*pArchive->GetAt(i)));
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        auto* pElement = list[i];
        // The array type chooses the test at compile time: a CBillMonthArray is judged as slips,
        // and another list type as receipts.
        const BOOL bOld =
            [&] {
                if constexpr (std::is_same_v<TArray, CBillMonthArray>)
                    return SlipIsOld(*pElement, cutoff);
                else
                    return ReceiptIsOld(*pElement, cutoff);
            }();
        if (!bOld)
            continue;
        std::string key = KeyOf(*pElement);
        keys.insert(key);
        // insert reports whether the key was new. A key already in the archive, or met earlier in
        // this list, adds no second copy, so running the job again does not make the archive grow
        // with repeats.
        if (pArchive && held.insert(key).second) {
            // The archive gets an object of its own, because RemoveKeyed later deletes the one in
            // the record.
            auto* pCopy = new std::remove_pointer_t<decltype(pElement)>;
            *pCopy = *pElement;
            pArchive->Add(pCopy);
        }
    }
    return keys;
}

// Deletes the elements whose keys are given; TRUE when any went.
template <class TArray>
BOOL RemoveKeyed(TArray& list, const std::set<std::string>& keys) {
    BOOL bRemoved = FALSE;
    // Backwards, so that a removal does not shift elements still to be looked at. The list holds
    // plain pointers, so each element is deleted as well as taken out.
    for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) {
        if (!keys.count(KeyOf(*list[i])))
            continue;
        delete list[i];
        list.RemoveAt(i);
        bRemoved = TRUE;
    }
    return bRemoved;
}

// The building's six lists, each beside the archive list of the same kind.
template <class F>
void ForEachBuildingList(CBuilding& building, CPayBuilding* pPay, F f) {
    // The order of these calls matters: ArchiveBuildings stores one key set per list in its first
    // pass and finds it again by position in its second. Without a pPay, f gets a null pointer of
    // the matching array type, so it can be a lambda with auto parameters.
    f(building.m_arrFeeSlips, pPay ? &pPay->m_arrFeeSlips : nullptr);
    f(building.m_arrOwnerSlips, pPay ? &pPay->m_arrOwnerSlips : nullptr);
    f(building.m_arrSettlementReceipts, pPay ? &pPay->m_arrSettlementReceipts : nullptr);
    f(building.m_arrRemittances, pPay ? &pPay->m_arrRemittances : nullptr);
    f(building.m_arrDeductionSlips, pPay ? &pPay->m_arrDeductionSlips : nullptr);
    f(building.m_arrSettlements, pPay ? &pPay->m_arrSettlements : nullptr);
}

// Of a tenancy's old elements, those the archive may take: bills that are old, and old
// receipts that name no bill staying behind.
struct TenancyPick {
    std::set<std::string> bills;
    std::set<std::string> receipts;
    BOOL Empty() const { return bills.empty() && receipts.empty(); }
};

// The bills are picked first, since a receipt may go only when no bill it names stays. With a pPay
// the picked elements are also copied into it; the keys returned are the same either way, so the
// call without one serves as a test.
TenancyPick PickTenancy(const CCust& cust, const CDate& cutoff, CPayCust* pPay) {
    TenancyPick pick;
    pick.bills = PickOld(cust.m_arrBills, cutoff, pPay ? &pPay->m_arrBills : nullptr);
    // Numbers of the bills that stay. Bills without a number are left out, as searching a receipt
    // for empty text would say nothing about whether it names the bill.
    CStringArray staying;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i)
        if (!pick.bills.count(KeyOf(*cust.m_arrBills[i])) &&
            !cust.m_arrBills[i]->m_strNumber.IsEmpty())
            staying.Add(cust.m_arrBills[i]->m_strNumber);
    std::set<std::string> held;
    if (pPay)
        for (INT_PTR i = 0; i < pPay->m_arrReceipts.GetSize(); ++i)
            held.insert(KeyOf(*pPay->m_arrReceipts[i]));
    for (INT_PTR i = 0; i < cust.m_arrReceipts.GetSize(); ++i) {
        const CObvention& receipt = *cust.m_arrReceipts[i];
        if (!ReceiptIsOld(receipt, cutoff))
            continue;
        // A receipt naming an old paid bill and one still unpaid stays with the tenancy until both
        // may go.
        BOOL bNamesStaying = FALSE;
        // This is a plain text search, so a staying bill "12" also holds back a receipt that names
        // "112"; such a receipt is neither archived nor removed.
        for (INT_PTR k = 0; k < staying.GetSize() && !bNamesStaying; ++k)
            bNamesStaying = receipt.m_strBillNumbers.Find(staying[k]) >= 0;
        if (bNamesStaying)
            continue;
        std::string key = KeyOf(receipt);
        pick.receipts.insert(key);
        if (pPay && held.insert(key).second) {
            CObvention* pCopy = new CObvention;
            *pCopy = receipt;
            pPay->m_arrReceipts.Add(pCopy);
        }
    }
    return pick;
}

} // namespace

// The store is kept by reference and used again in the destructor, so it must outlive this object.
// The progress may be null.
CAllBuildingJobs::CAllBuildingJobs(CBuildingStore& store, CJobProgress* pProgress)
    : m_nBuildingsChanged(0), m_nTenanciesChanged(0), m_nCounted(0), m_store(store),
      m_pProgress(pProgress), m_nStep(0) {}

// Two buildings with 3 and 5 rooms give 8 steps, or 10 with bPerBuilding. Each job must advance
// m_nStep by the same measure, also for the buildings it passes over.
int CAllBuildingJobs::CountSteps(BOOL bPerBuilding) const {
    int nSteps = 0;
    for (INT_PTR i = 0; i < m_store.m_arrBuildings.GetSize(); ++i)
        nSteps += static_cast<int>(m_store.m_arrBuildings[i]->m_arrRooms.GetSize()) +
                  (bPerBuilding ? 1 : 0);
    return nSteps;
}

// Hands over the running total, not an increment. A job that passes over a building can therefore
// add its share to m_nStep directly, and the next call shows the jump.
void CAllBuildingJobs::Step() {
    if (m_pProgress)
        m_pProgress->Step(++m_nStep);
}

// Names are not checked for repeats: a building that cannot be read in either half of the
// archiving is listed twice.
void CAllBuildingJobs::Skip(const CString& strName) {
    m_arrSkipped.Add(strName);
}

// The walk is stopped first, so that it is no longer reading when the tenancies are released.
CAllBuildingJobs::~CAllBuildingJobs() {
    EndReading();
    GiveBackRead();
}

// m_read holds plain pointers, so each is looked up in the store before it is used; a building no
// longer there is passed over and simply dropped from the list.
void CAllBuildingJobs::GiveBackRead() {
    // A building in the store still; one locked or with unsaved changes keeps them.
    for (CBuilding* pBuilding : m_read)
        if (m_store.IndexOf(pBuilding) >= 0 && !pBuilding->m_arrTenants.IsReleased())
            pBuilding->ReleaseTenants();
    m_read.clear();
}

// The order counts. The previous building's tenancies are released first; then, before anything is
// loaded, this building is noted if it holds none. Tenancies that were in memory before the run
// are thus not noted and stay there afterwards.
CBuilding* CAllBuildingJobs::ReloadBuilding(INT_PTR nIndex) {
    if (!m_bHoldRead)
        GiveBackRead();
    if (nIndex >= 0 && nIndex < m_store.m_arrBuildings.GetSize() &&
        HoldsNoTenancies(*m_store.m_arrBuildings[nIndex]))
        m_read.push_back(m_store.m_arrBuildings[nIndex]);
    return m_store.LockBuilding(nIndex, FALSE, FALSE);
}

void CAllBuildingJobs::BeginReading() {
    // Ends a walk still open from an earlier pass before a new one is made.
    EndReading();
    m_pWalk.reset(new CTenancyWalk(m_store.m_arrBuildings, CTenancyWalk::readEmpty));
}

void CAllBuildingJobs::EndReading() {
    // The passes give back building by building through m_read (or hold what a second pass
    // needs): the walk only reads.
    if (m_pWalk)
        m_pWalk->End([](const CBuilding&) { return true; });
    // With no walk, FreshBuilding loads the tenancies through the building itself, and a second
    // EndReading, such as the destructor's, does nothing.
    m_pWalk.reset();
}

// Works in four steps: reload the building, note the tenancies already in memory, load the missing
// ones, then check the noted ones against their files. A NULL result has already been named as
// skipped, so callers only adjust the progress. nIndex must be a valid index of the store.
CBuilding* CAllBuildingJobs::FreshBuilding(INT_PTR nIndex) {
    CBuilding* pBuilding = ReloadBuilding(nIndex);
    if (!pBuilding) {
        Skip(BuildingName(*m_store.m_arrBuildings[nIndex]));
        return nullptr;
    }
    // Only a tenancy held from before the run can be older than its file; the others are
    // read now, after the run began, and need no second look at their files.
    std::vector<CCust*> held;
    // Must be gathered before the load below, after which the tenancies held from earlier could
    // not be told from those just read. Null entries are rooms whose tenancy is not in memory.
    const CCustArray& cache = pBuilding->m_arrTenants.Raw();
    for (INT_PTR j = 0; j < cache.GetSize(); ++j)
        if (CCust* pCust = cache.GetAt(j))
            held.push_back(pCust);
    if (m_pWalk)
        m_pWalk->Load(nIndex);
    else
        pBuilding->LoadTenants();
    for (CCust* pCust : held)
        Refresh(*pCust);
    return pBuilding;
}

// When the file's status cannot be had, the record in memory is kept as it is.
void CAllBuildingJobs::Refresh(CCust& cust) {
    CFileStatus status;
    if (!CFile::GetStatus(cust.GetFilePath(), status))
        return;
    // Any difference in time counts, not just a newer one, so a file put back from an older copy
    // is read again too.
    if (static_cast<DWORD>(status.m_mtime.GetTime()) != cust.m_timeStamp)
        cust.LoadFromFile();
}

// A non-NULL result is locked and must be handed to UnlockChanged. On NULL the name is already in
// m_arrSkipped, and the caller just goes on.
CBuilding* CAllBuildingJobs::LockForChange(INT_PTR nIndex) {
    // Reloaded under the lock, a building given back reads its tenancies again.
    if (nIndex >= 0 && nIndex < m_store.m_arrBuildings.GetSize() &&
        HoldsNoTenancies(*m_store.m_arrBuildings[nIndex]))
        m_read.push_back(m_store.m_arrBuildings[nIndex]);
    CBuilding* pBuilding = m_store.LockBuilding(nIndex, TRUE, TRUE);
    // A store that turns out to be read-only counts as a failed lock, and the lock is given back
    // at once.
    if (pBuilding && m_store.m_bReadOnly) {
        m_store.UnlockBuilding(pBuilding);
        pBuilding = nullptr;
    }
    if (!pBuilding)
        Skip(BuildingName(*m_store.m_arrBuildings[nIndex]));
    return pBuilding;
}

void CAllBuildingJobs::UnlockChanged(CBuilding* pBuilding) {
    // Taken before the unlock, which does the writing; afterwards the flag no longer tells whether
    // there was a change.
    const BOOL bChanged = (pBuilding->m_dwFlags & RECORD_MODIFIED) != 0;
    if (!m_store.UnlockBuilding(pBuilding)) {
        Skip(BuildingName(*pBuilding));
        return;
    }
    // bChanged is 0 or 1, so an unlock without a change leaves the count alone.
    m_nBuildingsChanged += bChanged;
}

BOOL CAllBuildingJobs::ChangeTenancy(CBuilding* pBuilding, int nRoom,
                                     const std::function<BOOL(CCust&)>& change) {
    // Fetched before the lock, because LockTenant may return null and the tenancy must still be
    // named.
    CCust* pCached = pBuilding->m_arrTenants[nRoom];
    CCust* pCust = pBuilding->LockTenant(nRoom);
    // A record that comes back read-only cannot be changed, but it still has to be unlocked.
    if (!pCust || pCust->m_bReadOnly) {
        if (pCust)
            pBuilding->UnlockTenant(pCust);
        Skip(TenancyName(*pCached));
        return FALSE;
    }
    // change sees the locked record, which may differ from the one the caller looked at, so it
    // must make its own test and return FALSE when nothing is left to do.
    const BOOL bChanged = change(*pCust);
    if (bChanged)
        pCust->m_dwFlags |= RECORD_MODIFIED;
    pBuilding->UnlockTenant(pCust);
    // The write happens in the unlock, so a modified flag still up after it means that the write
    // failed.
    if (pCust->m_dwFlags & RECORD_MODIFIED) {
        // Not written: the file keeps what it had; the record is read again to match it.
        Skip(TenancyName(*pCust));
        pCust->LoadFromFile();
        return FALSE;
    }
    // The result is added as a number, so change must return exactly TRUE or FALSE, not some other
    // nonzero value.
    m_nTenanciesChanged += bChanged;
    return bChanged;
}

void CAllBuildingJobs::CopyPenaltyRules(const CRes& source) {
    if (m_pProgress)
        m_pProgress->Begin(CountSteps(TRUE));
    BeginReading();
    for (INT_PTR i = 0; i < m_store.m_arrBuildings.GetSize(); ++i) {
        CBuilding* pBuilding = FreshBuilding(i);
        if (!pBuilding) {
            // An unreadable building still uses up its steps, or the progress would end short:
            // with 4 rooms it adds 5, the extra one being the building's own.
            m_nStep += static_cast<int>(m_store.m_arrBuildings[i]->m_arrRooms.GetSize()) + 1;
            continue;
        }
        if (!SamePenaltyFees(pBuilding->m_res, source)) {
            // A building that cannot be locked does not stop the work on its tenancies, which have
            // terms and locks of their own.
            if (CBuilding* pLocked = LockForChange(i)) {
                CopyPenaltyFees(pLocked->m_res, source);
                pLocked->m_dwFlags |= RECORD_MODIFIED;
                UnlockChanged(pLocked);
            }
        }
        Step();
        for (INT_PTR j = 0; j < pBuilding->m_arrTenants.GetSize(); ++j) {
            CCust* pCust = pBuilding->m_arrTenants[j];
            if (pCust && !SamePenaltyFees(pCust->m_res, source)) {
                ChangeTenancy(pBuilding, static_cast<int>(j), [&](CCust& cust) {
                    // Asked again under the lock: if another PC has made the same change
                    // meanwhile, nothing is written or counted.
                    if (SamePenaltyFees(cust.m_res, source))
                        return FALSE;
                    CopyPenaltyFees(cust.m_res, source);
                    return TRUE;
                });
            }
            Step();
        }
    }
    EndReading();
}

void CAllBuildingJobs::CancelReceiptsOfDay(const CDate& day) {
    if (m_pProgress)
        m_pProgress->Begin(CountSteps(FALSE));
    // Compares year, month and day with each receipt. It is used without a lock to find candidates
    // and again inside the change on the locked record.
    auto ofDay = [&day](const CCust& cust) {
        for (INT_PTR r = 0; r < cust.m_arrReceipts.GetSize(); ++r) {
            const CDate& d = cust.m_arrReceipts[r]->m_dateReceived;
            if (d.m_nYear == day.m_nYear && d.m_nMonth == day.m_nMonth && d.m_nDay == day.m_nDay)
                return TRUE;
        }
        return FALSE;
    };
    BeginReading();
    for (INT_PTR i = 0; i < m_store.m_arrBuildings.GetSize(); ++i) {
        CBuilding* pBuilding = FreshBuilding(i);
        if (!pBuilding) {
            m_nStep += static_cast<int>(m_store.m_arrBuildings[i]->m_arrRooms.GetSize());
            continue;
        }
        for (INT_PTR j = 0; j < pBuilding->m_arrTenants.GetSize(); ++j) {
            // Stepped at the top of the loop, so that the continue below cannot lose a step.
            Step();
            CCust* pCust = pBuilding->m_arrTenants[j];
            if (!pCust || !ofDay(*pCust))
                continue;
            // The cancel reopens the slips in the building under the building's own lock
            // and writes it before the tenancy lets the receipts go. A building that cannot
            // be edited keeps the room's receipts: the room is named with the others left.
            BOOL bRefused = FALSE;
            // The second test comes first in the &&, so the cancel is not called when the locked
            // record has no receipt of the day. ChangeTenancy names a tenancy it could not lock or
            // write; bRefused, filled by the cancel, covers the case where the change itself
            // returned FALSE.
            if (ChangeTenancy(pBuilding, static_cast<int>(j), [&](CCust& cust) {
                    return ofDay(cust) && cust.CancelReceiptsOfDate(day, &bRefused);
                }))
                ++m_nCounted;
            else if (bRefused)
                Skip(TenancyName(*pCust));
        }
    }
    EndReading();
}

void CAllBuildingJobs::CancelNextMonthBills(const CDate& nextMonth) {
    if (m_pProgress)
        m_pProgress->Begin(CountSteps(FALSE));
    BeginReading();
    for (INT_PTR i = 0; i < m_store.m_arrBuildings.GetSize(); ++i) {
        CBuilding* pBuilding = FreshBuilding(i);
        if (!pBuilding) {
            m_nStep += static_cast<int>(m_store.m_arrBuildings[i]->m_arrRooms.GetSize());
            continue;
        }
        // A look without a lock, stopped at the first hit, so that a building with no bill to
        // cancel is not locked at all.
        BOOL bAny = FALSE;
        for (INT_PTR j = 0; j < pBuilding->m_arrTenants.GetSize() && !bAny; ++j)
            bAny = pBuilding->m_arrTenants[j] &&
                   NextMonthBill(*pBuilding->m_arrTenants[j], nextMonth) != nullptr;
        if (!bAny) {
            // The rooms are passed in one go, and the progress is told once with the new total.
            m_nStep += static_cast<int>(pBuilding->m_arrTenants.GetSize());
            if (m_pProgress)
                m_pProgress->Step(m_nStep);
            continue;
        }
        // The building stays locked through the whole room loop, as each cancelled bill takes
        // slips out of the building as well as out of the tenancy.
        CBuilding* pLocked = LockForChange(i);
        for (INT_PTR j = 0; j < pBuilding->m_arrTenants.GetSize(); ++j) {
            Step();
            CCust* pCust = pBuilding->m_arrTenants[j];
            if (!pCust || !NextMonthBill(*pCust, nextMonth))
                continue;
            if (!pLocked) {
                // The building's slips of the bill cannot go: the bill stays with them.
                Skip(TenancyName(*pCust));
                continue;
            }
            ChangeTenancy(pLocked, static_cast<int>(j), [&](CCust& cust) {
                // Looked up again in the locked record: the bill may have been paid or removed
                // since the look outside, and a pointer from that look might no longer be valid.
                CBillMonth* pBill = NextMonthBill(cust, nextMonth);
                if (!pBill)
                    return FALSE;
                // The building loses the slips first and is written under its lock: should
                // the tenancy's write fail, its bill is still there for the next run.
                const DWORD nCustNo = cust.m_nCustId;
                DeleteSlipsOfMonth(pLocked->m_arrOwnerSlips, pBill->m_dateMonth, &nCustNo);
                DeleteSlipsOfMonth(pLocked->m_arrFeeSlips, pBill->m_dateMonth, &nCustNo);
                pLocked->m_dwFlags |= RECORD_MODIFIED;
                CString strError;
                // Any result but 1 leaves the tenancy's bill and slips untouched.
                if (SaveBuildingUnderItsLock(pLocked, strError) != 1)
                    return FALSE;
                const CDate month = pBill->m_dateMonth;
                DeleteSlipsOfMonth(cust.m_arrOwnerSlips, month, nullptr);
                DeleteSlipsOfMonth(cust.m_arrFeeSlips, month, nullptr);
                // NextMonthBill returns only the last bill, so the last index is the one to
                // remove. The array lets go of the pointer before the bill is deleted.
                cust.m_arrBills.RemoveAt(cust.m_arrBills.GetSize() - 1);
                delete pBill;
                cust.AddHistory("一括で請求書を取り消しました");
                return TRUE;
            });
        }
        if (pLocked) {
            // Written already for every bill that went; a building left modified by a failed
            // write is named.
            const int nBefore = m_nBuildingsChanged;
            UnlockChanged(pLocked);
            // UnlockChanged may have counted the building; putting the number back means this job
            // does not add to m_nBuildingsChanged.
            m_nBuildingsChanged = nBefore;
        }
    }
    EndReading();
}

void CAllBuildingJobs::RenameItem(const CString& strOld, const CString& strNew) {
    if (m_pProgress)
        m_pProgress->Begin(CountSteps(TRUE));
    BeginReading();
    for (INT_PTR i = 0; i < m_store.m_arrBuildings.GetSize(); ++i) {
        CBuilding* pBuilding = FreshBuilding(i);
        if (!pBuilding) {
            m_nStep += static_cast<int>(m_store.m_arrBuildings[i]->m_arrRooms.GetSize()) + 1;
            continue;
        }
        // A trial run with bApply FALSE; the real rename is made below on the locked building, and
        // its result decides whether there is anything to write.
        if (RenameInTerms(pBuilding->m_res, strOld, strNew, FALSE)) {
            if (CBuilding* pLocked = LockForChange(i)) {
                if (RenameInTerms(pLocked->m_res, strOld, strNew, TRUE))
                    pLocked->m_dwFlags |= RECORD_MODIFIED;
                UnlockChanged(pLocked);
            }
        }
        Step();
        for (INT_PTR j = 0; j < pBuilding->m_arrTenants.GetSize(); ++j) {
            CCust* pCust = pBuilding->m_arrTenants[j];
            if (pCust && RenameInTerms(pCust->m_res, strOld, strNew, FALSE)) {
                ChangeTenancy(pBuilding, static_cast<int>(j), [&](CCust& cust) {
                    // Needs no separate second test: it returns FALSE when the locked record no
                    // longer has the name, and the tenancy is then not marked as modified.
                    return RenameInTerms(cust.m_res, strOld, strNew, TRUE);
                });
            }
            Step();
        }
    }
    EndReading();
}

BOOL CAllBuildingJobs::ArchiveOldSlips(const CDate& cutoff) {
    // The step per building is made in the second pass of ArchiveBuildings, the steps per room in
    // that of ArchiveTenancies.
    if (m_pProgress)
        m_pProgress->Begin(CountSteps(TRUE));
    // The halves are independent, each with its own archive file and lock. A failure in the first
    // keeps the second from starting; a failure in the second does not bring back what the first
    // has moved.
    if (!ArchiveBuildings(cutoff))
        return FALSE;
    return ArchiveTenancies(cutoff);
}

BOOL CAllBuildingJobs::ArchiveBuildings(const CDate& cutoff) {
    CSharedListLock lock;
    // The lock is taken before the archive is loaded and held until it is saved, so that two runs
    // cannot each load the same state and one overwrite the other's additions.
    if (!LockArchiveFile("ARCHIVE.DAT", lock))
        return FALSE;
    CBuildingArchive archive;
    if (!archive.Load())
        return FALSE;
    // First every old slip is copied into the archive, which is saved; only then do the
    // buildings let them go. A building that cannot be had then keeps its slips, which are
    // already archived and are not archived twice by a later run.
    std::vector<std::vector<std::set<std::string>>> picks(m_store.m_arrBuildings.GetSize());
    BOOL bAny = FALSE;
    for (INT_PTR i = 0; i < m_store.m_arrBuildings.GetSize(); ++i) {
        // Reloaded without its tenancies, as only the building's own lists are looked at here.
        CBuilding* pBuilding = ReloadBuilding(i);
        if (!pBuilding) {
            Skip(BuildingName(*m_store.m_arrBuildings[i]));
            continue;
        }
        std::vector<std::set<std::string>> lists;
        BOOL bOld = FALSE;
        ForEachBuildingList(*pBuilding, nullptr, [&](auto& list, auto*) {
            // The cast makes a null pointer of the list's own type, which the template needs to
            // work out TArray; a bare nullptr would not compile.
            lists.push_back(PickOld(list, cutoff, decltype(&list)(nullptr)));
            bOld |= !lists.back().empty();
        });
        // A building with nothing old gets no entry in the archive, and its empty place in picks
        // makes the second pass leave it unlocked.
        if (!bOld)
            continue;
        CPayBuilding* pPay = nullptr;
        for (INT_PTR k = 0; k < archive.m_arrBuildings.GetSize() && !pPay; ++k)
            if (archive.m_arrBuildings[k]->m_nBuildingId == pBuilding->m_nBuildingId)
                pPay = archive.m_arrBuildings[k];
        if (!pPay) {
            pPay = new CPayBuilding;
            pPay->m_nBuildingId = pBuilding->m_nBuildingId;
            archive.m_arrBuildings.Add(pPay);
        }
        ForEachBuildingList(*pBuilding, pPay,
                            [&](auto& list, auto* pArchived) { PickOld(list, cutoff, pArchived); });
        picks[i] = std::move(lists);
        bAny = TRUE;
    }
    if (bAny && !archive.Save())
        return FALSE;
    // The archive is on disk and not used again below, so its lock is not held while the buildings
    // are locked.
    lock.Release();
    for (INT_PTR i = 0; i < m_store.m_arrBuildings.GetSize(); ++i) {
        if (!picks[i].empty()) {
            if (CBuilding* pLocked = LockForChange(i)) {
                // Counts along with ForEachBuildingList, so that picks[i][n] is the key set taken
                // from the same list in the first pass.
                size_t n = 0;
                BOOL bRemoved = FALSE;
                ForEachBuildingList(*pLocked, nullptr, [&](auto& list, auto*) {
                    // Only what is still old and as it was archived.
                    std::set<std::string> keys = PickOld(list, cutoff, decltype(&list)(nullptr));
                    // Only keys found in both passes are removed. If slips a and b were archived
                    // and b was edited since, b now has another key: a goes and b stays.
                    std::set<std::string> take;
                    for (const std::string& key : keys)
                        if (picks[i][n].count(key))
                            take.insert(key);
                    bRemoved |= RemoveKeyed(list, take);
                    ++n;
                });
                if (bRemoved)
                    pLocked->m_dwFlags |= RECORD_MODIFIED;
                UnlockChanged(pLocked);
            }
        }
        Step();
    }
    return TRUE;
}

BOOL CAllBuildingJobs::ArchiveTenancies(const CDate& cutoff) {
    CSharedListLock lock;
    if (!LockArchiveFile("ARCHIVE.CUT", lock))
        return FALSE;
    CCustArchive archive;
    if (!archive.Load())
        return FALSE;
    struct Pending {
        INT_PTR nBuilding;
        int nRoom;
        TenancyPick pick;
    };
    // Filled in building order and, within a building, in room order; the second pass walks in the
    // same order and depends on it.
    std::vector<Pending> pending;
    // The second pass changes the tenancies the first one found: they stay until it is done.
    m_bHoldRead = TRUE;
    BeginReading();
    for (INT_PTR i = 0; i < m_store.m_arrBuildings.GetSize(); ++i) {
        CBuilding* pBuilding = FreshBuilding(i);
        if (!pBuilding)
            continue;
        for (INT_PTR j = 0; j < pBuilding->m_arrTenants.GetSize(); ++j) {
            CCust* pCust = pBuilding->m_arrTenants[j];
            // Picked first without an archive record, so that a tenancy with nothing to move does
            // not get an empty one.
            if (!pCust || PickTenancy(*pCust, cutoff, nullptr).Empty())
                continue;
            CPayCust* pPay = nullptr;
            for (INT_PTR k = 0; k < archive.m_arrCusts.GetSize() && !pPay; ++k)
                if (archive.m_arrCusts[k]->m_nCustId == pCust->m_nCustId)
                    pPay = archive.m_arrCusts[k];
            if (!pPay) {
                pPay = new CPayCust;
                pPay->m_nCustId = pCust->m_nCustId;
                archive.m_arrCusts.Add(pPay);
            }
            pending.push_back({i, static_cast<int>(j), PickTenancy(*pCust, cutoff, pPay)});
        }
    }
    EndReading();
    // With nothing pending the archive is not written. On a failed save the hold is lifted, and
    // the tenancies are given back by the next reload or by the destructor.
    if (!pending.empty() && !archive.Save()) {
        m_bHoldRead = FALSE;
        return FALSE;
    }
    // The tenancies are locked one by one below: the archive's lock is not held meanwhile,
    // as a tenancy's daily update takes them the other way round.
    lock.Release();
    size_t p = 0;
    for (INT_PTR i = 0; i < m_store.m_arrBuildings.GetSize(); ++i) {
        CBuilding* pBuilding = m_store.m_arrBuildings[i];
        for (INT_PTR j = 0; j < pBuilding->m_arrRooms.GetSize(); ++j) {
            // As both follow the same order, comparing with the entry at p is enough and no search
            // is needed.
            if (p < pending.size() && pending[p].nBuilding == i && pending[p].nRoom == j) {
                // p moves on before the change is tried, so a tenancy that cannot be locked does
                // not hold up the entries after it.
                const TenancyPick& archived = pending[p++].pick;
                ChangeTenancy(pBuilding, static_cast<int>(j), [&](CCust& cust) {
                    // Picked anew from the locked record: a receipt is kept back if a bill it
                    // names has come to stay since the first pass. What remains is then narrowed
                    // to the keys that were archived.
                    TenancyPick now = PickTenancy(cust, cutoff, nullptr);
                    std::set<std::string> bills, receipts;
                    for (const std::string& key : now.bills)
                        if (archived.bills.count(key))
                            bills.insert(key);
                    for (const std::string& key : now.receipts)
                        if (archived.receipts.count(key))
                            receipts.insert(key);
                    BOOL bRemoved = RemoveKeyed(cust.m_arrBills, bills);
                    bRemoved |= RemoveKeyed(cust.m_arrReceipts, receipts);
                    return bRemoved;
                });
            }
            Step();
        }
    }
    m_bHoldRead = FALSE;
    // Only now may the tenancies go, as the loop above worked on those the first pass had loaded.
    GiveBackRead();
    return TRUE;
}

// Empty when nothing was skipped, so it can be added to a closing message as it is. Otherwise it
// starts with a blank line and gives one name per line, such as "建物[A]" and then "A:101".
CString CAllBuildingJobs::GetSkippedText() const {
    if (m_arrSkipped.IsEmpty())
        return "";
    CString strText = "\n\n次のデータは他のパソコンで使用中などのため，変更していません：";
    for (INT_PTR i = 0; i < m_arrSkipped.GetSize(); ++i)
        strText += "\n" + m_arrSkipped[i];
    return strText;
}
