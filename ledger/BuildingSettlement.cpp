// The owner settlement of a building: what was received for the owner, the management fee,
// the deductions, and the remittance that closes the slips.
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ledger/RemitRows.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/DateText.h"
#include "model/FurikomiData.h"
#include "model/FurikomiList.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"

namespace {

// On a building's slips the paid bit means settled with the owner. UpdateSettlement clears it on a
// slip that comes from a tenancy, so the slip starts open here although the tenant has paid.
const BYTE kClosed = CBillMonth::statePaid;

bool IsOpen(const CBillMonth* p) {
    return (p->m_nState & kClosed) == 0;
}

// A fee line is "管理手数料" itself or any "…の管理手数料" (the water, parking … fees).
bool IsFeeLine(const CString& strName) {
    // Only the end of the name counts: "水道料金の管理手数料" is a fee line, while "管理手数料の消費税" is not and
    // therefore falls under the deductions.
    static const char kSuffix[] = "の管理手数料";
    const size_t nSuffix = std::strlen(kSuffix);
    if (strName == "管理手数料")
        return true;
    size_t nLen = static_cast<size_t>(strName.GetLength());
    if (nLen <= nSuffix)
        return strName == kSuffix;
    return std::memcmp(static_cast<LPCSTR>(strName) + nLen - nSuffix, kSuffix, nSuffix) == 0;
}

// Refunds of deposits and other money going back to the tenant are neither fee nor expense.
bool IsRefundLine(const CString& strName) {
    return CRemitRows::IsRefundLine(strName);
}

// The slips of the building's owner and fee lists by tenancy, number and billing month: a
// tenancy's slip that the building holds already was moved (or copied, for an advance) by
// a settlement whose write of the tenancy never happened.
class CHeldSlips {
public:
    explicit CHeldSlips(const CBuilding& building) : m_building(building) { Rebuild(); }
    // Starts again from the building's lists. Needed after slips are taken back out of them, since
    // keys are otherwise only added.
    void Rebuild() {
        m_keys.clear();
        for (const CBillMonthArray* pList :
             {&m_building.m_arrOwnerSlips, &m_building.m_arrFeeSlips})
            for (INT_PTR i = 0; i < pList->GetSize(); ++i)
                Add(*pList, *pList->GetAt(i));
    }
    // A slip without a number cannot be told from another one, so it gets no key and Holds answers
    // false for it.
    void Add(const CBillMonthArray& list, const CBillMonth& slip) {
        if (!slip.m_strNumber.IsEmpty())
            m_keys.insert(Key(list, static_cast<DWORD>(slip.m_nCustNo), slip));
    }
    // The tenancy's id is passed separately because UpdateSettlement writes m_nCustNo only on the
    // slip or copy it gives to the building.
    bool Holds(const CBillMonthArray& list, const CBillMonth& slip, DWORD nCustId) const {
        return !slip.m_strNumber.IsEmpty() && m_keys.count(Key(list, nCustId, slip)) != 0;
    }

private:
    // Example: an owner slip of tenancy 12 for April 2024 with number 00000345 gives
    // "O12:202404:00000345". The list is recognised by its address, so callers must pass the
    // building's own arrays and not copies.
    std::string Key(const CBillMonthArray& list, DWORD nCustId, const CBillMonth& slip) const {
        return std::string(&list == &m_building.m_arrFeeSlips ? "F" : "O") +
               std::to_string(nCustId) + ":" +
               std::to_string(slip.m_dateMonth.m_nYear * 100 + slip.m_dateMonth.m_nMonth) + ":" +
               static_cast<LPCSTR>(slip.m_strNumber);
    }

    const CBuilding& m_building;
    std::unordered_set<std::string> m_keys;
};

bool IsWaterLine(const CString& strName) {
    return strName == "水道代" || strName == "水道料金" || strName == "日割水道代" ||
           strName == "日割水道料金";
}

// Year, month, day compared in that order.
bool OnOrBefore(const CDate& a, const CDate& b) {
    // The same day counts as on or before. An empty date (all 0) comes before any real one, so a
    // slip without a due date is taken by any remittance date.
    if (a.m_nYear != b.m_nYear)
        return a.m_nYear < b.m_nYear;
    if (a.m_nMonth != b.m_nMonth)
        return a.m_nMonth < b.m_nMonth;
    return a.m_nDay <= b.m_nDay;
}

// A title joins the list unless the list already holds it.
void AddTitle(CString& strTitles, const CString& strTitle) {
    if (strTitles.Find(strTitle) >= 0)
        return;
    if (!strTitles.IsEmpty())
        strTitles += ",";
    strTitles += strTitle;
}

bool Before(const CDate& a, const CDate& b) {
    return OnOrBefore(a, b) && !(a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth && a.m_nDay == b.m_nDay);
}

// The first day of last month: the reference date of the room counts.
CDate CountedMonth() {
    CDate d;
    d.SetToday();
    // Set to the 1st before stepping back, so that a 31st does not meet a shorter month: 31 May
    // becomes 1 May, then 1 April.
    d.m_nDay = 1;
    d.PrevMonth();
    return d;
}

// A vacated room counts for the month it was vacated in, when that month is charged.
bool VacatedInMonth(const CCust* pCust, const CDate& month) {
    const CDate& out = pCust->m_settlement.m_dateMoveOut;
    return out.m_nYear == month.m_nYear && out.m_nMonth == month.m_nMonth && out.m_nDay >= 1;
}

CString NextSlipNumber() {
    CString str;
    // Padded with zeros to eight digits, so 345 becomes "00000345".
    str.Format("%08ld", static_cast<long>(GetAgency()->NextBillNumber()));
    return str;
}

// The receipt takes the numbers of the slips it closed from `closed`.
CObvention* NewReceipt(const CDate& date, int nAmount, const CString& strTitles,
                       const CObvention& closed) {
    CObvention* p = new CObvention;
    p->m_strBillNumbers = NextSlipNumber();
    p->m_strContent = strTitles;
    p->m_strClosedSlips = closed.m_strClosedSlips;
    p->m_dateReceived = date;
    p->m_nAmount = nAmount;
    p->m_nDaysLate = 0;
    p->m_timeEntered = CTime::GetCurrentTime();
    return p;
}

// A settlement's save. Its callers hold the building's edit lock, whose unlock writes what
// is flagged. The building is never written here: a copy not re-read under the lock would
// be written over what another PC saved since it was loaded.
void SaveSettled(CBuilding& building) {
    building.m_dwFlags |= RECORD_MODIFIED;
}

} // namespace

int CBuilding::GetOpenReceiptsTotal() const {
    int nTotal = 0;
    for (INT_PTR i = 0; i < m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = m_arrOwnerSlips[i];
        if (!IsOpen(pSlip))
            continue;
        // Only positive lines are receipts. The negative ones are fees, expenses or refunds, which
        // FeeOf and CollectOwnerSlipExpenses deal with.
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
            if (pSlip->m_arrLines[k]->m_nAmount > 0)
                nTotal += pSlip->m_arrLines[k]->GetValue();
    }
    return nTotal;
}

namespace {

const char kWaterFee[] = "水道料金の管理手数料";

// The water fee line of the open deduction slips is worked out afresh from the water the
// open owner slips collected: its amount, or -1 when no open slip carries the line.
int DueWaterFee(const CBuilding& b) {
    bool bHasWaterFee = false;
    for (INT_PTR i = 0; i < b.m_arrSettlements.GetSize() && !bHasWaterFee; ++i) {
        const CBillMonth* pSlip = b.m_arrSettlements[i];
        if (IsOpen(pSlip))
            for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
                if (pSlip->m_arrLines[k]->m_strName == kWaterFee)
                    bHasWaterFee = true;
    }
    // -1 tells the callers to leave the lines alone. It differs from 0, which is a real result:
    // the line exists but the building has no item of that name to work it out from.
    if (!bHasWaterFee)
        return -1;
    int nWater = 0;
    for (INT_PTR i = 0; i < b.m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = b.m_arrOwnerSlips[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
            if (IsWaterLine(pSlip->m_arrLines[k]->m_strName))
                nWater += pSlip->m_arrLines[k]->GetValue();
    }
    for (INT_PTR i = 0; i < b.m_arrItems.GetSize(); ++i) {
        const CItem* pItem = b.m_arrItems[i];
        // Fee mode 0 takes the fixed fee; the other modes take a percentage of the water
        // collected, so 20,000 at a ratio of 5 gives 1,000.
        if (pItem->m_strName == kWaterFee)
            return pItem->m_nFeeMode == 0 ? pItem->m_nFixedFee
                                          : RoundYen(nWater * pItem->m_dRatio / 100.0);
    }
    return 0;
}

// The fee of the open slips, the water fee line counted at nWaterFee when that is not -1.
int FeeOf(const CBuilding& b, BOOL bWithItems, int nWaterFee) {
    int nFee = 0; // running as the owner sees it: fees taken are negative
    for (INT_PTR i = 0; i < b.m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth* pSlip = b.m_arrOwnerSlips[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill* pLine = pSlip->m_arrLines[k];
            // Any negative line that is not a refund counts as a fee. Expenses would be counted
            // too, so UpdateSettlement first moves them out with CollectOwnerSlipExpenses.
            if (pLine->m_nAmount < 0 && !IsRefundLine(pLine->m_strName))
                nFee += pLine->GetValue();
        }
    }
    for (INT_PTR i = 0; i < b.m_arrSettlements.GetSize(); ++i) {
        const CBillMonth* pSlip = b.m_arrSettlements[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            const CBill* pLine = pSlip->m_arrLines[k];
            if (!IsFeeLine(pLine->m_strName))
                continue;
            // Replaces only the amount and keeps the line's own tax. GetManagementFee can thus
            // show the fresh water fee without writing it to the slip.
            if (nWaterFee >= 0 && pLine->m_strName == kWaterFee)
                nFee -= nWaterFee + pLine->m_nTax;
            else
                nFee -= pLine->GetValue();
        }
    }
    // For a month whose deduction slip is not in the list yet, the fee items are read from the
    // building's items instead. Once the slip exists its lines are counted above, and passing TRUE
    // would count these fees twice.
    if (bWithItems)
        for (INT_PTR i = 0; i < b.m_arrItems.GetSize(); ++i) {
            const CString& strName = b.m_arrItems[i]->m_strName;
            if (strName == "管理費" || strName == "管理料" || strName == "管理手数料")
                nFee -= b.m_arrItems[i]->m_nAmount;
        }
    // Turned back to a positive fee: -5,000 on an owner slip and a fee line of 3,000 on a
    // deduction slip run to -8,000 and return 8,000.
    return -nFee;
}

} // namespace

// Unlike GetManagementFee, this writes the fresh water fee into the open deduction slips before
// summing. FeeOf then gets -1, because the lines already hold the right amount.
int CBuilding::CalcManagementFee(BOOL bWithItems) {
    const int nWaterFee = DueWaterFee(*this);
    if (nWaterFee >= 0)
        for (INT_PTR i = 0; i < m_arrSettlements.GetSize(); ++i) {
            CBillMonth* pSlip = m_arrSettlements[i];
            if (!IsOpen(pSlip))
                continue;
            for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
                if (pSlip->m_arrLines[k]->m_strName == kWaterFee) {
                    pSlip->m_arrLines[k]->m_nAmount = nWaterFee;
                    break;
                }
        }
    return FeeOf(*this, bWithItems, -1);
}

int CBuilding::GetManagementFee() const {
    return FeeOf(*this, FALSE, DueWaterFee(*this));
}

// Fee lines are left out because FeeOf counts them, so the fee and the deductions can be taken
// from the receipts side by side without overlap.
int CBuilding::GetDeductionTotal() const {
    int nTotal = 0;
    for (INT_PTR i = 0; i < m_arrSettlements.GetSize(); ++i) {
        const CBillMonth* pSlip = m_arrSettlements[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k)
            if (!IsFeeLine(pSlip->m_arrLines[k]->m_strName))
                nTotal += pSlip->m_arrLines[k]->GetValue();
    }
    return nTotal;
}

// Closes the slips due by the date, or all open ones with bAll, and books two receipts: what goes
// to the owner and what the agent keeps. Owner slips of 100,000 less deduction slips of 15,000
// remit 85,000. If ppRequest is given, a transfer request made here is handed to the caller, who
// must then add it to the list or delete it; it is NULL when none was made.
void CBuilding::CreateOwnerTransfer(const CDate& date, BOOL bAll, BOOL bSave,
                                    CFurikomiData** ppRequest) {
    if (ppRequest)
        *ppRequest = nullptr;
    // Used for all four lists. Since it asks for open slips, a slip closed by an earlier
    // remittance is not booked again.
    auto taken = [&](const CBillMonth* p) {
        return IsOpen(p) && (bAll || OnOrBefore(p->m_dateDue, date));
    };
    int nOwner = 0;
    CString strTitles;
    CObvention closed; // the numbers of the slips closed, since rooms share titles
    for (INT_PTR i = 0; i < m_arrOwnerSlips.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrOwnerSlips[i];
        if (!taken(pSlip))
            continue;
        int t = pSlip->GetTotal(CBillMonth::totalAll);
        nOwner += t;
        // The total is stored as the slip closes, so m_nTotal keeps the amount that was booked.
        pSlip->m_nTotal = t;
        AddTitle(strTitles, pSlip->m_strTitle);
        closed.AddClosedSlip(pSlip->m_strNumber);
        pSlip->m_nState |= kClosed;
    }
    for (INT_PTR i = 0; i < m_arrSettlements.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrSettlements[i];
        if (!taken(pSlip))
            continue;
        int t = pSlip->GetTotal(CBillMonth::totalAll);
        nOwner -= t;
        pSlip->m_nTotal = t;
        closed.AddClosedSlip(pSlip->m_strNumber);
        pSlip->m_nState |= kClosed;
    }

    const BOOL bTransfer = (GetAgency()->m_env.m_dwOptions2 & ENV2_OWNER_TRANSFER_FB) != 0;
    // A balance of 0 or less makes no transfer request, though the remittance receipt below is
    // still added with that amount.
    if (nOwner > 0 && bTransfer) {
        const CAccount& account = m_owner.m_account;
        CFurikomiData* pRequest = new CFurikomiData;
        pRequest->m_nOwnerId = std::atoi(m_owner.m_strMgmtNo);
        pRequest->m_strOwnerName = m_owner.m_strName;
        pRequest->m_nAmount = nOwner;
        pRequest->m_strBankCode = account.m_strBankCode;
        pRequest->m_strBankName = account.m_strBankName;
        pRequest->m_strBankKana = account.m_strBankKana;
        pRequest->m_strBranchCode = account.m_strBranchCode;
        pRequest->m_strBranchName = account.m_strBranchName;
        pRequest->m_strBranchKana = account.m_strBranchKana;
        pRequest->m_strAccountType = account.m_strAccountType;
        pRequest->m_strAccountNo = account.m_strAccountNo;
        pRequest->m_strHolderKana = account.m_strHolderKana;
        pRequest->m_strOwnerCode = m_owner.m_strMgmtNo;
        pRequest->m_strExtraCode = "            ";
        // Reloaded, appended and written under the list's lock; its own message on failure.
        if (ppRequest)
            *ppRequest = pRequest;
        else
            GetAgency()->GetFurikomiList().AddRequest(pRequest);
    }
    // Added whatever the balance is, so the numbers of the closed slips can be traced from a
    // receipt.
    m_arrRemittances.Add(NewReceipt(date, nOwner, strTitles, closed));

    // The agent's income: the fees, less what was charged against them. Deduction slips
    // that are not yet due stay open for the owner's next remittance: closing them here
    // would book them as income without charging the owner.
    int nAgent = 0;
    CString strAgentTitles;
    CObvention agentClosed;
    for (INT_PTR i = 0; i < m_arrFeeSlips.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrFeeSlips[i];
        if (!taken(pSlip))
            continue;
        // The agent's side leaves arrears lines out of the totals, whereas the owner's side above
        // counts all lines.
        int t = pSlip->GetTotal(CBillMonth::totalWithoutArrears);
        nAgent += t;
        pSlip->m_nTotal = t;
        agentClosed.AddClosedSlip(pSlip->m_strNumber);
        pSlip->m_nState |= kClosed;
    }
    for (INT_PTR i = 0; i < m_arrDeductionSlips.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrDeductionSlips[i];
        if (!taken(pSlip))
            continue;
        int t = pSlip->GetTotal(CBillMonth::totalWithoutArrears);
        nAgent -= t;
        pSlip->m_nTotal = t;
        AddTitle(strAgentTitles, pSlip->m_strTitle);
        agentClosed.AddClosedSlip(pSlip->m_strNumber);
        pSlip->m_nState |= kClosed;
    }
    m_arrSettlementReceipts.Add(NewReceipt(date, nAgent, strAgentTitles, agentClosed));
    // Set whatever bSave says: the slips are already closed in memory, and the caller's unlock
    // writes only what is flagged.
    m_dwFlags |= RECORD_MODIFIED;

    // The note appears only when no transfer data is made, since the remittance is then just
    // marked as done. It is left out for a run by date.
    if (bAll && !bTransfer) {
        CString strText;
        strText.Format("%sのオーナー：%s に%s円を送金済みにしました。",
                       static_cast<LPCSTR>(m_res.m_strBuildingName),
                       static_cast<LPCSTR>(m_owner.m_strName), FormatMoney(nOwner));
        AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
    }
    if (bSave)
        SaveSettled(*this);
}

// Closes the open slips of all months up to last month. The billing month decides here, not the
// due date, and the stored m_nTotal is used rather than a fresh sum.
void CBuilding::SetPastAsRemitted() {
    CDate limit;
    limit.SetToday();
    limit.m_nDay = 1;
    limit.PrevMonth();
    // Makes the limit the last day of last month: run on 31 March 2024, it goes through 1 March
    // and 1 February to 29 February. The day is set to 1 first so that stepping back is not upset
    // by the shorter month.
    limit.m_nDay = static_cast<BYTE>(limit.GetDaysInMonth());
    auto qualifies = [&](const CBillMonth* p) {
        // A slip whose month has day 0 carries no month and is left open, since OnOrBefore would
        // otherwise take the empty date as past.
        return IsOpen(p) && p->m_dateMonth.m_nDay != 0 && OnOrBefore(p->m_dateMonth, limit);
    };
    bool bClosed = false;
    int nOwner = 0;
    CString strTitles;
    CObvention closed;
    for (INT_PTR i = 0; i < m_arrOwnerSlips.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrOwnerSlips[i];
        if (!qualifies(pSlip))
            continue;
        nOwner += pSlip->m_nTotal;
        AddTitle(strTitles, pSlip->m_strTitle);
        closed.AddClosedSlip(pSlip->m_strNumber);
        pSlip->m_nState |= kClosed;
        bClosed = true;
    }
    for (INT_PTR i = 0; i < m_arrSettlements.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrSettlements[i];
        if (!qualifies(pSlip))
            continue;
        nOwner -= pSlip->m_nTotal;
        closed.AddClosedSlip(pSlip->m_strNumber);
        pSlip->m_nState |= kClosed;
        bClosed = true;
    }
    CDate today;
    today.SetToday();
    // With an owner balance of 0 no receipt is made, and the fee and agent deduction slips stay
    // open.
    if (nOwner != 0) {
        m_arrRemittances.Add(NewReceipt(today, nOwner, strTitles, closed));
        int nAgent = 0;
        CString strAgentTitles;
        CObvention agentClosed;
        for (INT_PTR i = 0; i < m_arrFeeSlips.GetSize(); ++i) {
            CBillMonth* pSlip = m_arrFeeSlips[i];
            if (!qualifies(pSlip))
                continue;
            nAgent += pSlip->m_nTotal;
            agentClosed.AddClosedSlip(pSlip->m_strNumber);
            pSlip->m_nState |= kClosed;
        }
        for (INT_PTR i = 0; i < m_arrDeductionSlips.GetSize(); ++i) {
            CBillMonth* pSlip = m_arrDeductionSlips[i];
            if (!qualifies(pSlip))
                continue;
            nAgent -= pSlip->m_nTotal;
            AddTitle(strAgentTitles, pSlip->m_strTitle);
            agentClosed.AddClosedSlip(pSlip->m_strNumber);
            pSlip->m_nState |= kClosed;
        }
        m_arrSettlementReceipts.Add(NewReceipt(today, nAgent, strAgentTitles, agentClosed));
    }
    // A slip closed here must stay closed: flagged and saved even when the balance was 0.
    if (bClosed || nOwner != 0)
        SaveSettled(*this);
}

CBillMonth* CBuilding::FindSettlementMonth(const CDate& date, int) const {
    // Closed slips are found too, so MakeDeductions makes no second slip for a month that is
    // already settled. The slip returned still belongs to the building.
    for (INT_PTR i = 0; i < m_arrSettlements.GetSize(); ++i) {
        CBillMonth* p = m_arrSettlements[i];
        if (p->m_dateMonth.m_nYear == date.m_nYear && p->m_dateMonth.m_nMonth == date.m_nMonth)
            return p;
    }
    return nullptr;
}

// Returns TRUE when the room was counted already, so several tenancies of one room count once. The
// list is a member shared by both room counts; each clears it at its start, so the two must not
// run interleaved.
BOOL CBuilding::AddCountedRoom(const CString& strRoomNo) {
    for (INT_PTR i = 0; i < m_arrSeenNames.GetSize(); ++i)
        if (m_arrSeenNames[i] == strRoomNo)
            return TRUE;
    m_arrSeenNames.Add(strRoomNo);
    return FALSE;
}

// Counts rooms as of the first day of last month. A named tenancy must have started before that
// day, or any start counts with bMoveInMonth. A vacated slot counts with bMoveOutMonth if it was
// vacated in that month.
int CBuilding::CountChargedRooms(BOOL bMoveInMonth, BOOL bMoveOutMonth, const CString& strMemo) {
    const CDate month = CountedMonth();
    // With a memo such as "101,102を除く" the rooms it names are left out. The room numbers are
    // looked for as plain text inside the memo.
    const bool bExclusions = strMemo.Find("を除く") >= 0;
    m_arrSeenNames.RemoveAll();
    int nCount = 0;
    for (INT_PTR i = 0; i < m_arrTenants.GetSize(); ++i) {
        const CCust* pCust = TenantAt(i);
        if (!pCust)
            continue;
        const CString& strRoom = pCust->m_res.m_strRoomNo;
        if (bExclusions && !strRoom.IsEmpty() && strMemo.Find(strRoom) >= 0)
            continue;
        bool bCounts = !pCust->m_strName.IsEmpty()
                           ? (Before(pCust->m_dateStart, month) || bMoveInMonth)
                           : (bMoveOutMonth && VacatedInMonth(pCust, month));
        // AddCountedRoom is asked only for rooms that count. Otherwise a slot that does not count
        // would mark the room as seen and hide a later one that does.
        if (bCounts && !AddCountedRoom(strRoom))
            ++nCount;
    }
    return nCount;
}

int CBuilding::CountPurifierRentals(BOOL bMoveInMonth, BOOL bMoveOutMonth) {
    const CDate month = CountedMonth();
    m_arrSeenNames.RemoveAll();
    int nCount = 0;
    for (INT_PTR i = 0; i < m_arrTenants.GetSize(); ++i) {
        const CCust* pCust = TenantAt(i);
        if (!pCust || !pCust->m_bPurifier)
            continue;
        bool bCounts;
        if (!pCust->m_strName.IsEmpty()) {
            // The start date stands in when the tenancy has no contract date text.
            CDate contract = pCust->m_dateStart;
            if (!pCust->m_strContractDate.IsEmpty())
                ParseDateText(pCust->m_strContractDate, contract, FALSE);
            // The message does not stop the count. Year 0 sorts before the counted month, so the
            // room is still included below.
            if (contract.m_nYear == 0) {
                CString strText;
                strText.Format("%s(%s)%sの契約日が正しく入力されていないようです。浄水器レンタルの契約戸数をカウントするのに必要なので正しい入力をお願いします",
                               static_cast<LPCSTR>(m_res.m_strBuildingName),
                               static_cast<LPCSTR>(pCust->m_res.m_strRoomNo),
                               static_cast<LPCSTR>(pCust->m_strName));
                AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
            }
            // The first of the month itself counts here, whereas CountChargedRooms wants an
            // earlier start. A contract of 1 April counts for a counted month of April.
            bCounts = OnOrBefore(contract, month) || bMoveInMonth;
        } else {
            bCounts = bMoveOutMonth && VacatedInMonth(pCust, month);
        }
        if (bCounts && !AddCountedRoom(pCust->m_res.m_strRoomNo))
            ++nCount;
    }
    return nCount;
}

void CBuilding::MakeDeductions(const CDate& from, const CDate& to) {
    // One slip per month: a second call for the same month changes nothing, and brokerage-only
    // buildings get none.
    if (m_res.m_bBrokerageOnly || FindSettlementMonth(to))
        return;
    CBillMonth* pSlip = new CBillMonth;
    pSlip->m_strNumber = NextSlipNumber();
    pSlip->m_dateBill = from;
    pSlip->m_dateDue = *GetNextDateWithDay(from, m_res.m_strRemitDay);
    pSlip->m_dateMonth = to;
    pSlip->m_nState = 0;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
        const CItem* pItem = m_arrItems[i];
        const int nKind = pItem->m_nKind & 0x0F;
        // Bits above the kind: 0x80 also counts rooms let during the month, 0x40 also rooms
        // vacated in it. Only the two counting kinds use them.
        const BOOL bMoveIn = (pItem->m_nKind & 0x80) != 0;
        const BOOL bMoveOut = (pItem->m_nKind & 0x40) != 0;
        int nAmount;
        // Kind 6 charges per room and kind 7 per rented purifier: 12 rooms at 500 give 6,000. Kind
        // 4 is the tax on the management fee, and the other kinds carry the item's amount as it
        // stands.
        if (nKind == 6)
            nAmount = CountChargedRooms(bMoveIn, bMoveOut, pItem->m_strMemo) * pItem->m_nAmount;
        else if (nKind == 7)
            nAmount = CountPurifierRentals(bMoveIn, bMoveOut) * pItem->m_nAmount;
        else if (nKind == 4 || pItem->m_strName == "管理手数料の消費税")
            nAmount = CalcConsumptionTax(CalcManagementFee(TRUE));
        else
            nAmount = pItem->m_nAmount;
        CBill* pLine = new CBill;
        pLine->m_nKind = 1;
        pLine->m_strName = pItem->m_strName;
        pLine->m_strMemo = pItem->m_strMemo;
        pLine->m_nAmount = nAmount;
        pLine->m_nTax = pItem->m_bAddTax ? CalcConsumptionTax(nAmount) : 0;
        pSlip->m_arrLines.Add(pLine);
    }
    pSlip->m_nTotal = pSlip->GetTotal(CBillMonth::totalAll);
    pSlip->m_strTitle = CString(FormatDateText(to, TRUE)) + "分" + "の差引費用";
    // Joined only now, so that the fee worked out for a tax line above does not see this
    // half-built slip. CalcManagementFee(TRUE) takes its fee items from m_arrItems instead.
    m_arrSettlements.Add(pSlip);
}

// Moves expense lines from the open owner slips to the first open deduction slip and turns their
// sign, since deductions are positive there. Refunds and the plain "管理手数料" line stay where they
// are. Without an open deduction slip a new one is started.
void CBuilding::CollectOwnerSlipExpenses() {
    CBillMonth* pTarget = nullptr;
    for (INT_PTR i = 0; i < m_arrSettlements.GetSize() && !pTarget; ++i)
        if (IsOpen(m_arrSettlements[i]))
            pTarget = m_arrSettlements[i];
    CBillMonth* pNew = pTarget ? nullptr : new CBillMonth;
    if (pNew)
        pTarget = pNew;
    int nMoved = 0;
    for (INT_PTR i = 0; i < m_arrOwnerSlips.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrOwnerSlips[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize();) {
            CBill* pLine = pSlip->m_arrLines[k];
            if (pLine->m_nAmount >= 0 || IsRefundLine(pLine->m_strName) ||
                pLine->m_strName == "管理手数料") {
                ++k;
                continue;
            }
            nMoved -= pLine->GetValue();
            bool bMerged = false;
            for (INT_PTR t = 0; t < pTarget->m_arrLines.GetSize(); ++t) {
                CBill* pSame = pTarget->m_arrLines[t];
                if (pSame->m_strName == pLine->m_strName && pSame->m_strMemo == pLine->m_strMemo) {
                    // Subtracting a negative amount adds it: 2,000 already on the line and -3,000
                    // moved over make 5,000. Both name and memo must match to merge.
                    pSame->m_nAmount -= pLine->m_nAmount;
                    pSame->m_nTax -= pLine->m_nTax;
                    bMerged = true;
                }
            }
            // Taken out of its list first, so one list at most holds the line. k is not advanced,
            // because the next line slides into this place.
            pSlip->m_arrLines.RemoveAt(k);
            if (bMerged) {
                delete pLine;
            } else {
                pLine->m_nAmount = -pLine->m_nAmount;
                pLine->m_nTax = -pLine->m_nTax;
                pTarget->m_arrLines.Add(pLine);
            }
            m_dwFlags |= RECORD_MODIFIED;
        }
    }
    // The new slip joins the building only when something was moved; otherwise it is deleted, so
    // no empty slip is left behind.
    if (pNew) {
        if (nMoved != 0)
            m_arrSettlements.Add(pNew);
        else
            delete pNew;
    }
}

// The steps depend on their order: slips move in from the tenancies, advance notes are cleared,
// expenses are collected, and only then are the fee tax and totals worked out from the result.
// With bLock FALSE the moves happen in memory, without a tenancy lock and without writing the
// building.
void CBuilding::UpdateSettlement(BOOL bLock) {
    bool bChanged = false;
    const BOOL bBuildingAdvance = m_bAdvancePayment != 0;
    // A slip moves from a tenancy file into the building file: the building is written
    // first, under the lock its store holds, and only then the tenancy without the slip. A
    // kill in between leaves the slip in both files; the building's then counts, and the
    // next settlement takes the leftover out of the tenancy (CHeldSlips).
    CHeldSlips held(*this);
    bool bStopped = false; // the building could not be written: no tenancy lets go now
    for (INT_PTR nRoom = 0; nRoom < m_arrTenants.GetSize(); ++nRoom) {
        CCust* pCust = TenantAt(nRoom);
        if (!pCust)
            continue;
        const bool bAdvance = bBuildingAdvance || pCust->m_bAdvance;
        // Must cover the cases that process moves or copies. A tenancy for which it answers false
        // is not locked, and process then finds nothing to change in it.
        auto wantsMove = [&](const CBillMonthArray& slips) {
            for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
                const CBillMonth* p = slips[i];
                if (p->m_nState & CBillMonth::statePaid)
                    return true;
                if (bAdvance && p->m_dateMonth.m_nYear != 0 &&
                    !(p->m_nState & CBillMonth::stateAdvanceSlip))
                    return true;
            }
            return false;
        };
        bool bLocked = false;
        if (bLock && (wantsMove(pCust->m_arrOwnerSlips) || wantsMove(pCust->m_arrFeeSlips))) {
            // A building nobody may write (read-only, or its write just failed) cannot take
            // slips: they stay in the tenancy for a later settlement.
            if (m_bReadOnly || bStopped)
                continue;
            // Re-read under the tenancy's lock, so another PC editing the room loses nothing.
            pCust = LockTenant(static_cast<int>(nRoom));
            if (!pCust)
                continue;
            bLocked = true;
        }
        // What this tenancy gave the building, to take back when the building cannot be
        // written.
        std::vector<std::pair<CBillMonthArray*, CBillMonth*>> given;
        auto process = [&](CBillMonthArray& from, CBillMonthArray& to, bool bOwner) {
            // Runs backwards because slips are removed at i while the list is read.
            for (INT_PTR i = from.GetSize() - 1; i >= 0; --i) {
                CBillMonth* pSlip = from[i];
                const bool bPaid = (pSlip->m_nState & CBillMonth::statePaid) != 0;
                const bool bMonth = pSlip->m_dateMonth.m_nYear != 0;
                const bool bMarked = (pSlip->m_nState & CBillMonth::stateAdvanceSlip) != 0;
                // The first remittance day of the room counted from the slip's own due date; it
                // becomes the due date in the building.
                const CDate due = *GetNextDateWithDay(pSlip->m_dateDue, pCust->m_res.m_strRemitDay);
                if (held.Holds(to, *pSlip, pCust->m_nCustId)) {
                    // The building has this slip (or its advance copy) already.
                    if (bPaid) {
                        from.RemoveAt(i);
                        delete pSlip;
                        pCust->m_dwFlags |= RECORD_MODIFIED;
                    } else if (bAdvance && bMonth && !bMarked) {
                        pSlip->m_nState |= CBillMonth::stateAdvanceSlip;
                        pCust->m_dwFlags |= RECORD_MODIFIED;
                    }
                } else if (bAdvance && bMonth && bMarked) {
                    // The building got a copy when this slip was marked as an advance, so the paid
                    // original is dropped rather than moved. Until it is paid it stays in the
                    // tenancy.
                    if (bPaid) { // its copy is in the building already
                        from.RemoveAt(i);
                        delete pSlip;
                        pCust->m_dwFlags |= RECORD_MODIFIED;
                    }
                } else if (bPaid) {
                    // The paid bit would read as closed in the building, and the slip would be
                    // missing from the next remittance. Both paid bits are cleared before it
                    // moves.
                    pSlip->m_nState &= static_cast<BYTE>(~(CBillMonth::statePaid | CBillMonth::stateSlipPaid));
                    pSlip->m_nCustNo = static_cast<int>(pCust->m_nCustId);
                    pSlip->m_dateDue = due;
                    from.RemoveAt(i);
                    to.Add(pSlip);
                    held.Add(to, *pSlip);
                    given.emplace_back(&to, pSlip);
                    pCust->m_dwFlags |= RECORD_MODIFIED;
                    bChanged = true;
                } else if (bAdvance && bMonth) {
                    // The owner is paid before the tenant has paid: the building gets a copy and
                    // the original stays behind, marked so that it is not copied again.
                    CBillMonth* pCopy = new CBillMonth;
                    *pCopy = *pSlip;
                    pCopy->m_nCustNo = static_cast<int>(pCust->m_nCustId);
                    pCopy->m_dateDue = due;
                    // Only owner slips get the note. The loop further down clears it once the
                    // tenant's receipt turns up.
                    if (bOwner)
                        pCopy->m_strNote = "立替払い";
                    to.Add(pCopy);
                    held.Add(to, *pCopy);
                    given.emplace_back(&to, pCopy);
                    pSlip->m_nState |= CBillMonth::stateAdvanceSlip;
                    pCust->m_dwFlags |= RECORD_MODIFIED;
                    bChanged = true;
                }
            }
        };
        process(pCust->m_arrOwnerSlips, m_arrOwnerSlips, true);
        process(pCust->m_arrFeeSlips, m_arrFeeSlips, false);
        if (!bLocked)
            continue;
        CString strError;
        // A result of 0 means that the building was not written. A tenancy opened read-only, or
        // one that gave nothing, needs no write here.
        if (!given.empty() && !pCust->m_bReadOnly &&
            SaveBuildingUnderItsLock(this, strError) == 0) {
            // The tenancy keeps its slips: the building takes back what it was given, the
            // tenancy is read again as its file has it, and nothing is written to it.
            for (auto& g : given) {
                // Matched by pointer, so exactly the slips given by this room leave the building.
                // They are deleted afterwards, as the tenancy gets its own back from its file.
                for (INT_PTR i = g.first->GetSize() - 1; i >= 0; --i)
                    if (g.first->GetAt(i) == g.second)
                        g.first->RemoveAt(i);
                delete g.second;
            }
            // The keys of the deleted slips must go as well, or a slip the building no longer has
            // would be taken as held.
            held.Rebuild();
            pCust->LoadFromFile();
            // Nothing is left to write after the reload, so the unlock below must not save the
            // tenancy.
            pCust->m_dwFlags &= ~RECORD_MODIFIED;
            CString strText;
            strText.Format("建物[%s]のファイルに書き込めないため，部屋の伝票を建物に移せません"
                           "でした。\n%s",
                           (LPCSTR)m_res.m_strBuildingName, (LPCSTR)strError);
            AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
            bStopped = true;
        }
        UnlockTenant(pCust);
    }

    if (bBuildingAdvance)
        for (INT_PTR i = 0; i < m_arrOwnerSlips.GetSize(); ++i) {
            CBillMonth* pSlip = m_arrOwnerSlips[i];
            if (pSlip->m_strNote != "立替払い")
                continue;
            bool bSeen = false;
            for (INT_PTR r = 0; r < m_arrTenants.GetSize() && !bSeen; ++r) {
                const CCust* pCust = TenantAt(r);
                if (pCust)
                    for (INT_PTR k = 0; k < pCust->m_arrReceipts.GetSize() && !bSeen; ++k)
                        bSeen = pCust->m_arrReceipts[k]->m_strBillNumbers == pSlip->m_strNumber;
            }
            if (bSeen) {
                pSlip->m_strNote.Empty();
                bChanged = true;
            }
        }
    if (bChanged)
        m_dwFlags |= RECORD_MODIFIED;
    // Must come before the fee is worked out, because FeeOf counts negative owner lines as fees
    // and would tax the expenses as well.
    CollectOwnerSlipExpenses();

    // FALSE, because the fee items already stand as lines on the open slips. The call also
    // refreshes the water fee lines, which the totals below then include.
    const int nTax = CalcConsumptionTax(CalcManagementFee(FALSE));
    for (INT_PTR i = 0; i < m_arrSettlements.GetSize(); ++i) {
        CBillMonth* pSlip = m_arrSettlements[i];
        if (!IsOpen(pSlip))
            continue;
        for (INT_PTR k = 0; k < pSlip->m_arrLines.GetSize(); ++k) {
            CBill* pLine = pSlip->m_arrLines[k];
            if ((pLine->m_nKind & 0x0F) != 4 && pLine->m_strName != "管理手数料の消費税")
                continue;
            // Flagged only when a value differs, so an unchanged tax line does not cause a write.
            if (pLine->m_nAmount != nTax || pLine->m_nTax != 0)
                m_dwFlags |= RECORD_MODIFIED;
            pLine->m_nAmount = nTax;
            // The line is itself a tax, so no tax is put on top of it.
            pLine->m_nTax = 0;
        }
        // Summed after the loop over the lines, so it includes the new tax, the refreshed water
        // fee and the expenses moved in.
        pSlip->m_nTotal = pSlip->GetTotal(CBillMonth::totalAll);
    }
}
