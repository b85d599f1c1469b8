/*
 * Rebuilds the income rows and the total for one calendar year, taking the remittances received in
 * that year as the starting point. Per building, Recalculate sorts the remittances into months,
 * then goes through the months and offers each uncounted owner slip to that month's closed slips.
 * A claimed slip adds its income and pulls in the deduction slips of its own month, and the
 * building's sums become one row. The counted bit in the slips is state shared by all helpers: it
 * is cleared before a building is worked on and set once a slip has been added, so no slip counts
 * twice.
 */
#include "ledger/YearlyIncome.h"

#include <map>
#include <vector>

#include "model/Building.h"
#include "model/BuildingArchive.h"
#include "model/BuildingStore.h"
#include "model/Obvention.h"
#include "toolkit/JobProgress.h"

namespace {

const BYTE kCounted = 0x02;

// Gives consecutive months consecutive numbers, so year and month compare as one value: December
// 2023 is 24288 and January 2024 is 24289. The day is ignored.
int MonthKey(const CDate& date) {
    return date.m_nYear * 12 + date.m_nMonth;
}

// A text equal to the tail also matches. "管理手数料の消費税" does not end with "の管理手数料", so the tax line
// gets past the fee test and reaches its own branch.
BOOL EndsWith(const CString& strText, LPCSTR lpszTail) {
    const CString strTail(lpszTail);
    return strText.GetLength() >= strTail.GetLength() &&
           strText.Right(strTail.GetLength()) == strTail;
}

// Sums of one building, the management fee's tax apart until the row is written.
struct Sums {
    // Kept wider than the int columns so that adding many slips cannot overflow before ToInt
    // limits the result.
    long long nIncome = 0, nFee = 0, nFeeTax = 0, nTransfer = 0, nOther = 0;
    long long nKey = 0, nDeposit = 0, nRenewal = 0;
};

// The pointers are borrowed from the slip arrays, so a bucket is usable only while those arrays
// keep their slips.
typedef std::map<int, std::vector<CBillMonth*>> SlipsByMonth;

SlipsByMonth BucketByMonth(const CBillMonthArray& slips) {
    SlipsByMonth buckets;
    for (INT_PTR i = 0; i < slips.GetSize(); ++i)
        buckets[MonthKey(slips[i]->m_dateMonth)].push_back(slips[i]);
    return buckets;
}

// Only the counted bit is dropped; the other state bits, such as statePaid, stay as they were.
void ClearCounted(CBillMonthArray& slips) {
    for (INT_PTR i = 0; i < slips.GetSize(); ++i)
        slips[i]->m_nState &= ~kCounted;
}

// Adds one month's deduction slips to the columns by line name; NULL means the month has none. The
// names are tested before the sign, so a negative fee line lowers its own column. For an archived
// slip a line with a negative amount is income: a value of -3,000 adds 3,000.
void CountDeductions(const std::vector<CBillMonth*>* pSlips, BOOL bArchived, Sums& sums) {
    if (!pSlips)
        return;
    for (CBillMonth* pSlip : *pSlips) {
        if (pSlip->m_nState & kCounted)
            continue;
        for (INT_PTR l = 0; l < pSlip->m_arrLines.GetSize(); ++l) {
            const CBill& line = *pSlip->m_arrLines[l];
            const int nValue = line.GetValue();
            if (line.m_strName == "送金手数料")
                sums.nTransfer += nValue;
            else if (line.m_strName == "管理手数料" || EndsWith(line.m_strName, "の管理手数料"))
                sums.nFee += nValue;
            else if (line.m_strName == "管理手数料の消費税")
                sums.nFeeTax += nValue;
            else if (line.m_nAmount >= 0)
                sums.nOther += nValue;
            else if (bArchived)
                sums.nIncome += nValue < 0 ? -static_cast<long long>(nValue) : nValue;
            // A negative line of a deduction slip the building still holds is in no column.
        }
        // Several owner slips can share a month; the mark keeps the second one from adding the
        // same deductions again.
        pSlip->m_nState |= kCounted;
    }
}

// The owner's deduction slip a remittance closed: every line was taken off what the owner
// was paid, so each goes into a column (a negative line raised the payment).
void CountSettlement(CBillMonth& slip, Sums& sums) {
    for (INT_PTR l = 0; l < slip.m_arrLines.GetSize(); ++l) {
        const CBill& line = *slip.m_arrLines[l];
        // Unlike in CountDeductions, the sign test here is on the value, and a negative line goes
        // to income wherever the slip comes from. The caller has to check the counted bit first.
        const int nValue = line.GetValue();
        if (line.m_strName == "送金手数料")
            sums.nTransfer += nValue;
        else if (line.m_strName == "管理手数料" || EndsWith(line.m_strName, "の管理手数料"))
            sums.nFee += nValue;
        else if (line.m_strName == "管理手数料の消費税")
            sums.nFeeTax += nValue;
        else if (nValue >= 0)
            sums.nOther += nValue;
        else
            sums.nIncome -= nValue;
    }
    slip.m_nState |= kCounted;
}

// Limits to plus or minus 2,147,483,647 instead of wrapping. Each column is limited on its own, so
// columns at the limit need not add up to the transferred amount.
int ToInt(long long n) {
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : n < -0x7FFFFFFF ? -0x7FFFFFFF : static_cast<int>(n);
}

} // namespace

CYearlyIncome::CYearlyIncome(CBuildingStore& store, CBuildingArchive& archive,
                             CJobProgress* pProgress)
    : m_store(store), m_archive(archive), m_pProgress(pProgress) {}

BOOL CYearlyIncome::Recalculate(int nYear) {
    // Emptied first, so a cancelled run leaves finished rows beside a total that is still zero.
    m_arrRows.clear();
    m_total = CYearlyIncomeRow();
    std::map<DWORD, CPayBuilding*> archived;
    // Runs backwards because a later assignment replaces an earlier one: if two archived buildings
    // share a number, the one nearer the start of the archive is used.
    for (INT_PTR i = m_archive.m_arrBuildings.GetSize() - 1; i >= 0; --i)
        archived[m_archive.m_arrBuildings[i]->m_nBuildingId] = m_archive.m_arrBuildings[i];

    const int nBuildings = static_cast<int>(m_store.m_arrBuildings.GetSize());
    if (m_pProgress)
        m_pProgress->Begin(nBuildings);
    Sums total;
    for (int b = 0; b < nBuildings; ++b) {
        if (m_pProgress) {
            // Asked only between buildings, so a row is either complete or absent.
            if (m_pProgress->IsCancelled())
                return FALSE;
            m_pProgress->Step(b);
        }
        CBuilding& building = *m_store.m_arrBuildings[b];
        auto found = archived.find(building.m_nBuildingId);
        CPayBuilding* pArchived = found == archived.end() ? nullptr : found->second;

        // Marks left by an earlier run, perhaps for another year, would make these slips look
        // counted and drop them from the sums.
        ClearCounted(building.m_arrOwnerSlips);
        ClearCounted(building.m_arrDeductionSlips);
        ClearCounted(building.m_arrSettlements);
        if (pArchived) {
            ClearCounted(pArchived->m_arrOwnerSlips);
            ClearCounted(pArchived->m_arrDeductionSlips);
            ClearCounted(pArchived->m_arrSettlements);
        }

        // What the remittances of each month of the year closed, the building's before the
        // archive's: by slip number where they name them, else by title.
        CClosedSlips closed[13];
        // Indexed by the month number itself, 1 to 12; element 0 is unused.
        bool bRemitted[13] = {};
        std::vector<const CObvention*> numbered[13]; // the remittances that name their slips
        auto addClosed = [&](const CObventionArray& remittances) {
            for (INT_PTR i = 0; i < remittances.GetSize(); ++i) {
                const CObvention& r = *remittances[i];
                // The date received decides the year, not the month of the slip: a December slip
                // remitted in January belongs to the new year. The month test also keeps the index
                // inside the arrays.
                if (r.m_dateReceived.m_nYear == nYear && r.m_dateReceived.m_nMonth >= 1 &&
                    r.m_dateReceived.m_nMonth <= 12) {
                    closed[r.m_dateReceived.m_nMonth].Add(r);
                    bRemitted[r.m_dateReceived.m_nMonth] = true;
                    if (!r.m_strClosedSlips.IsEmpty())
                        numbered[r.m_dateReceived.m_nMonth].push_back(&r);
                }
            }
        };
        addClosed(building.m_arrRemittances);
        if (pArchived)
            addClosed(pArchived->m_arrRemittances);
        // The buckets hold every month in the lists, not just those of nYear, since a slip
        // remitted in the year may be for a month outside it.
        const SlipsByMonth ownDeductions = BucketByMonth(building.m_arrDeductionSlips);
        const SlipsByMonth archivedDeductions =
            pArchived ? BucketByMonth(pArchived->m_arrDeductionSlips) : SlipsByMonth();
        // A month without slips gives NULL, which CountDeductions accepts.
        auto bucket = [](const SlipsByMonth& slips, int nKey) {
            auto it = slips.find(nKey);
            return it == slips.end() ? nullptr : &it->second;
        };

        Sums sums;
        // Months run in order, so a slip claimed by an earlier month is already marked when a
        // later one looks at it.
        for (int m = 1; m <= 12; ++m) {
            if (!bRemitted[m])
                continue;
            auto namedInMonth = [&](const CString& strNumber) {
                if (strNumber.IsEmpty())
                    return false;
                for (const CObvention* r : numbered[m])
                    if (r->HasClosedSlip(strNumber))
                        return true;
                return false;
            };
            // An older remittance names titles only: it closed the owner's deduction slips of
            // the months of the owner slips it paid.
            auto countSettlementsOfMonth = [&](const CDate& month) {
                for (CBillMonthArray* pList :
                     {&building.m_arrSettlements,
                      pArchived ? &pArchived->m_arrSettlements : nullptr}) {
                    if (!pList)
                        continue;
                    for (INT_PTR i = 0; i < pList->GetSize(); ++i) {
                        CBillMonth& slip = *pList->GetAt(i);
                        // Slips not marked paid are left out: with titles only, the month and the
                        // paid state are all that ties a slip to the remittance.
                        if ((slip.m_nState & kCounted) ||
                            !(slip.m_nState & CBillMonth::statePaid) ||
                            MonthKey(slip.m_dateMonth) != MonthKey(month))
                            continue;
                        CountSettlement(slip, sums);
                    }
                }
            };
            auto walk = [&](CBillMonthArray& slips, BOOL bArchived) {
                for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
                    CBillMonth& slip = *slips[i];
                    // The counted bit is tested first, so Claim is not called for a slip that is
                    // already in the sums.
                    if ((slip.m_nState & kCounted) ||
                        !closed[m].Claim(slip.m_strNumber, slip.m_strTitle))
                        continue;
                    // The positive total includes key money, deposits and renewal fees, which are
                    // then moved to their own columns. With a positive total of 180,000, of which
                    // 100,000 is key money, income gains 80,000 and key money 100,000. A
                    // not-positive total of -4,000 raises the fee by 4,000.
                    sums.nIncome += slip.GetTotal(CBillMonth::totalPositive);
                    sums.nFee -= slip.GetTotal(CBillMonth::totalNotPositive);
                    const int nKey = slip.GetTotalOfNames("礼金");
                    const int nDeposit = slip.GetTotalOfNames("敷金|保証金");
                    const int nRenewal = slip.GetTotalOfNames("更新料");
                    // The cast makes the whole addition 64-bit, so three large ints cannot
                    // overflow on the way.
                    sums.nIncome -= static_cast<long long>(nKey) + nDeposit + nRenewal;
                    sums.nKey += nKey;
                    sums.nDeposit += nDeposit;
                    sums.nRenewal += nRenewal;
                    slip.m_nState |= kCounted;
                    // A slip named by number leaves the settlements to the pass by number below;
                    // taking them by month here as well could count ones the remittance did not
                    // name.
                    if (!namedInMonth(slip.m_strNumber))
                        countSettlementsOfMonth(slip.m_dateMonth);
                    const int nMonth = MonthKey(slip.m_dateMonth);
                    const auto* pOwn = bucket(ownDeductions, nMonth);
                    const auto* pOld = bucket(archivedDeductions, nMonth);
                    // Both lists are counted in either case. The flag goes with the list, not with
                    // the owner slip, so the order does not change the sums.
                    if (bArchived) {
                        CountDeductions(pOld, TRUE, sums);
                        CountDeductions(pOwn, FALSE, sums);
                    } else {
                        CountDeductions(pOwn, FALSE, sums);
                        CountDeductions(pOld, TRUE, sums);
                    }
                }
            };
            // The building's own slips are offered before the archived ones and so have the first
            // chance to be claimed.
            walk(building.m_arrOwnerSlips, FALSE);
            if (pArchived)
                walk(pArchived->m_arrOwnerSlips, TRUE);
            // The owner's deduction slips the month's remittances named by number.
            for (CBillMonthArray* pList :
                 {&building.m_arrSettlements, pArchived ? &pArchived->m_arrSettlements : nullptr}) {
                if (!pList)
                    continue;
                for (INT_PTR i = 0; i < pList->GetSize(); ++i) {
                    CBillMonth& slip = *pList->GetAt(i);
                    // Runs after both walks, so settlements already taken by month are skipped
                    // here.
                    if (!(slip.m_nState & kCounted) && namedInMonth(slip.m_strNumber) &&
                        closed[m].Claim(slip.m_strNumber, CString()))
                        CountSettlement(slip, sums);
                }
            }
        }

        CYearlyIncomeRow row;
        row.strBuildingName = building.m_res.m_strBuildingName;
        row.nIncome = ToInt(sums.nIncome);
        row.nManagementFee = ToInt(sums.nFee + sums.nFeeTax);
        row.nTransferFee = ToInt(sums.nTransfer);
        row.nOtherDeductions = ToInt(sums.nOther);
        row.nKeyMoney = ToInt(sums.nKey);
        row.nDeposits = ToInt(sums.nDeposit);
        row.nRenewalFees = ToInt(sums.nRenewal);
        // Worked out from the full sums, not from the limited columns: 80,000 income and 100,000
        // key money less 4,000 fee and 500 transfer fee give 175,500.
        row.nTransferred = ToInt(sums.nIncome + sums.nKey + sums.nDeposit + sums.nRenewal -
                                 sums.nFee - sums.nFeeTax - sums.nTransfer - sums.nOther);
        // A building without remittances in the year still gets its row, filled with zeros.
        m_arrRows.push_back(row);
        total.nIncome += sums.nIncome;
        // The tax joins the fee here and total.nFeeTax stays zero, which is why the grand total
        // below subtracts no separate tax.
        total.nFee += sums.nFee + sums.nFeeTax;
        total.nTransfer += sums.nTransfer;
        total.nOther += sums.nOther;
        total.nKey += sums.nKey;
        total.nDeposit += sums.nDeposit;
        total.nRenewal += sums.nRenewal;
    }
    m_total.nIncome = ToInt(total.nIncome);
    m_total.nManagementFee = ToInt(total.nFee);
    m_total.nTransferFee = ToInt(total.nTransfer);
    m_total.nOtherDeductions = ToInt(total.nOther);
    m_total.nKeyMoney = ToInt(total.nKey);
    m_total.nDeposits = ToInt(total.nDeposit);
    m_total.nRenewalFees = ToInt(total.nRenewal);
    m_total.nTransferred = ToInt(total.nIncome + total.nKey + total.nDeposit + total.nRenewal -
                                 total.nFee - total.nTransfer - total.nOther);
    return TRUE;
}
