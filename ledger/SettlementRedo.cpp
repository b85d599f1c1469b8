/*
 * Undoes or rebuilds parts of a building's monthly settlement. The functions ending in "In" take
 * today's date and pass through ForEachLocked, which locks each building, calls the matching
 * function on it and unlocks it. Those inner functions expect the building to be locked already
 * and only set RECORD_MODIFIED; they do not write by themselves. Bills, owner slips and fee slips
 * are tied together by their number, as are settlements and the building's deduction slips.
 */
#include "ledger/SettlementRedo.h"

#include <functional>
#include <set>
#include <string>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/RecordFile.h"

namespace {

// The same bit is read in two ways: on the building's slips it means remitted, on a tenancy's
// slips it means that a receipt covers the bill.
const BYTE kClosed = CBillMonth::statePaid;

bool SameMonth(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth;
}

// May be null, either because the list of tenancies is shorter than the room index or because the
// room has no tenancy loaded.
CCust* CachedTenant(const CBuilding& building, INT_PTR nRoom) {
    return nRoom < building.m_arrTenants.GetSize() ? building.m_arrTenants[nRoom] : nullptr;
}

// The last slip of the list with this number.
CBillMonth* LastWithNumber(const CBillMonthArray& slips, const CString& strNumber) {
    for (INT_PTR i = slips.GetSize() - 1; i >= 0; --i)
        if (slips[i]->m_strNumber == strNumber)
            return slips[i];
    return nullptr;
}

// Runs from the end so that RemoveAt shifts only entries already tested. The list owns its slips,
// so each is deleted as well as removed.
void DeleteWhere(CBillMonthArray& slips, const std::function<bool(const CBillMonth&)>& test) {
    for (INT_PTR i = slips.GetSize() - 1; i >= 0; --i)
        if (test(*slips[i])) {
            delete slips[i];
            slips.RemoveAt(i);
        }
}

// Returns true only when the bit was really cleared, which lets the callers skip the write when
// nothing was closed.
bool Reopen(CBillMonth* p) {
    if (!p || !(p->m_nState & kClosed))
        return false;
    p->m_nState &= static_cast<BYTE>(~kClosed);
    return true;
}

// Runs fn on each named building under its edit lock; the unlock writes what it changed.
template <class Fn>
int ForEachLocked(CBuildingStore& store, const std::vector<INT_PTR>& indexes,
                  CStringArray& arrSkipped, Fn fn) {
    int nChanged = 0;
    for (INT_PTR nIndex : indexes) {
        CBuilding* pBuilding = store.LockBuilding(nIndex, TRUE, TRUE);
        if (!pBuilding || store.m_bReadOnly) {
            // A building opened read-only still came back from LockBuilding and has to be let go,
            // though nothing on it is changed.
            if (pBuilding)
                store.UnlockBuilding(pBuilding);
            if (nIndex >= 0 && nIndex < store.m_arrBuildings.GetSize())
                arrSkipped.Add(store.m_arrBuildings[nIndex]->m_res.m_strBuildingName);
            continue;
        }
        if (fn(*pBuilding))
            ++nChanged;
        store.UnlockBuilding(pBuilding);
    }
    return nChanged;
}

} // namespace

// Works from the tenancies in memory without locking them: they only supply the numbers of this
// month's bills, by which the building's slips are found.
BOOL ReopenMonth(CBuilding& building, const CDate& today) {
    bool bChanged = false;
    for (INT_PTR r = 0; r < building.m_arrTenants.GetSize(); ++r) {
        const CCust* pCust = CachedTenant(building, r);
        if (!pCust)
            continue;
        for (INT_PTR i = pCust->m_arrBills.GetSize() - 1; i >= 0; --i) {
            const CBillMonth& bill = *pCust->m_arrBills[i];
            if (!SameMonth(bill.m_dateMonth, today) || bill.m_strNumber.IsEmpty())
                continue;
            // The |= always evaluates its right side, so the fee slip is reopened even when the
            // owner slip has already set bChanged.
            bChanged |= Reopen(LastWithNumber(building.m_arrOwnerSlips, bill.m_strNumber));
            bChanged |= Reopen(LastWithNumber(building.m_arrFeeSlips, bill.m_strNumber));
        }
    }
    for (CBillMonthArray* pList : {&building.m_arrSettlements, &building.m_arrDeductionSlips})
        for (INT_PTR i = 0; i < pList->GetSize(); ++i)
            if (SameMonth(pList->GetAt(i)->m_dateMonth, today))
                bChanged |= Reopen(pList->GetAt(i));
    // With nothing reopened the building stays unflagged and its settlement is not recomputed.
    if (!bChanged)
        return FALSE;
    building.m_dwFlags |= RECORD_MODIFIED;
    building.UpdateSettlement(TRUE);
    return TRUE;
}

BOOL RecalcMonth(CBuilding& building, const CDate& today, CStringArray& arrRemitted) {
    if (building.m_res.m_bBrokerageOnly)
        return FALSE;
    // A bill whose slips were remitted already keeps them: rebuilt open, the month's rent
    // would be sent to the owner a second time.
    std::set<std::string> remitted;
    // Gathered before anything is deleted. One closed slip, owner or fee, protects the whole bill:
    // if only the owner slip of a bill is remitted, its open fee slip is left as it is too.
    for (const CBillMonthArray* pList : {&building.m_arrOwnerSlips, &building.m_arrFeeSlips})
        for (INT_PTR i = 0; i < pList->GetSize(); ++i) {
            const CBillMonth& slip = *pList->GetAt(i);
            if (SameMonth(slip.m_dateMonth, today) && (slip.m_nState & kClosed))
                remitted.insert(static_cast<LPCSTR>(slip.m_strNumber));
        }
    auto isRemitted = [&](const CString& strNumber) {
        return remitted.count(static_cast<LPCSTR>(strNumber)) != 0;
    };
    bool bChanged = false;
    bool bSkipped = false;
    for (INT_PTR r = 0; r < building.m_arrRooms.GetSize(); ++r) {
        // A room whose tenancy cannot be locked is passed over, and the building's slips for it
        // stay untouched.
        CCust* pCust = building.LockTenant(static_cast<int>(r));
        if (!pCust)
            continue;
        bool bRoomChanged = false;
        for (INT_PTR i = pCust->m_arrBills.GetSize() - 1; i >= 0; --i) {
            const CBillMonth& bill = *pCust->m_arrBills[i];
            if (!SameMonth(bill.m_dateMonth, today) || bill.m_strNumber.IsEmpty())
                continue;
            // A copy, so the number stays valid through the deletions and the rebuild below.
            const CString strNumber = bill.m_strNumber;
            if (isRemitted(strNumber)) {
                bSkipped = true;
                continue;
            }
            // Also catches a slip of this month that carries another number but the bill's title;
            // otherwise it would remain beside the rebuilt one.
            auto ofBill = [&](const CBillMonth& slip) {
                return slip.m_strNumber == strNumber ||
                       (SameMonth(slip.m_dateMonth, today) && slip.m_strTitle == bill.m_strTitle);
            };
            // The building's open copies go only once the tenancy is held, so that the
            // rebuilt slips always have somewhere to come from.
            for (CBillMonthArray* pList : {&building.m_arrOwnerSlips, &building.m_arrFeeSlips})
                DeleteWhere(*pList, [&](const CBillMonth& slip) {
                    return slip.m_strNumber == strNumber && !(slip.m_nState & kClosed);
                });
            // The old slips must go before RebuildSlips, or the tenancy would hold both sets.
            DeleteWhere(pCust->m_arrOwnerSlips, ofBill);
            DeleteWhere(pCust->m_arrFeeSlips, ofBill);
            pCust->RebuildSlips(strNumber);
            // The receipts are the record of what the tenant has paid, so the paid state of the
            // new slips is set from them.
            for (INT_PTR k = 0; k < pCust->m_arrReceipts.GetSize(); ++k) {
                const CObvention& receipt = *pCust->m_arrReceipts[k];
                if (receipt.m_strBillNumbers.Find(strNumber) < 0)
                    continue;
                for (CBillMonthArray* pList : {&pCust->m_arrOwnerSlips, &pCust->m_arrFeeSlips})
                    for (INT_PTR s = 0; s < pList->GetSize(); ++s) {
                        CBillMonth& slip = *pList->GetAt(s);
                        if (slip.m_strNumber != strNumber)
                            continue;
                        slip.m_nState |= CBillMonth::statePaid;
                        if (receipt.m_nMethod == 4)
                            slip.m_strNote = "家主徴収";
                    }
            }
            bRoomChanged = true;
        }
        // Flagged before UnlockTenant, and only when a bill was rebuilt, so untouched tenancies
        // are not marked for writing.
        if (bRoomChanged) {
            pCust->m_dwFlags |= RECORD_MODIFIED;
            bChanged = true;
        }
        building.UnlockTenant(pCust);
    }
    // Added once however many of the building's bills were skipped.
    if (bSkipped)
        arrRemitted.Add(building.m_res.m_strBuildingName);
    if (!bChanged)
        return FALSE;
    // The paid slips come over from the tenancies with the building written first.
    building.m_dwFlags |= RECORD_MODIFIED;
    building.UpdateSettlement(TRUE);
    return TRUE;
}

// Closed settlements are kept. For each open one, the deduction slips with its number are deleted
// whatever their own state.
void RemakeDeductions(CBuilding& building, const CDate& today) {
    CBillMonthArray& slips = building.m_arrSettlements;
    for (INT_PTR i = slips.GetSize() - 1; i >= 0; --i) {
        CBillMonth* pSlip = slips[i];
        if (pSlip->m_nState & kClosed)
            continue;
        // Copied because the comparison needs it while the slip itself is about to be deleted.
        const CString strNumber = pSlip->m_strNumber;
        DeleteWhere(building.m_arrDeductionSlips,
                    [&](const CBillMonth& slip) { return slip.m_strNumber == strNumber; });
        slips.RemoveAt(i);
        delete pSlip;
    }
    // Runs after the open slips are gone, so the new slip is made from the building's present
    // items and not beside an old one.
    building.MakeDeductions(today, today);
    building.m_dwFlags |= RECORD_MODIFIED;
}

int ReopenMonthIn(CBuildingStore& store, const std::vector<INT_PTR>& indexes,
                  CStringArray& arrSkipped) {
    CDate today;
    today.SetToday();
    return ForEachLocked(store, indexes, arrSkipped,
                         [&](CBuilding& building) { return ReopenMonth(building, today) != 0; });
}

int RecalcMonthIn(CBuildingStore& store, const std::vector<INT_PTR>& indexes,
                  CStringArray& arrSkipped, CStringArray& arrRemitted) {
    CDate today;
    today.SetToday();
    return ForEachLocked(store, indexes, arrSkipped, [&](CBuilding& building) {
        return RecalcMonth(building, today, arrRemitted) != 0;
    });
}

// The list of skipped names is dropped here; a refused lock or a read-only store shows only as
// FALSE, since the callback itself always reports a change.
BOOL RemakeDeductionsIn(CBuildingStore& store, INT_PTR nIndex) {
    CStringArray arrSkipped;
    CDate today;
    today.SetToday();
    return ForEachLocked(store, {nIndex}, arrSkipped, [&](CBuilding& building) {
               RemakeDeductions(building, today);
               return true;
           }) > 0;
}
