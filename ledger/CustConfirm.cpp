// The ledger at contract confirmation. A tenancy that began before the system was used is
// entered with its past months billed and set paid at once, so that no arrears are
// invented; its slips of those months go straight to the building as settled.
#include <set>

#include "ledger/CustSlips.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "platform/core/MessageBox.h"

namespace {

const DWORD kStageAndOverdue = 0x0FF00000;
const BYTE kClosedAndRemitted = CBillMonth::statePaid | CBillMonth::stateRemitted;

// The numbers of the ledger being cleared. The record stays with the room, so slips of an
// earlier tenant of the room carry the same tenant number; only those of this ledger go.
std::set<CString> LedgerNumbers(const CCust& cust) {
    std::set<CString> numbers;
    for (const CBillMonthArray* pList :
         {&cust.m_arrBills, &cust.m_arrFeeSlips, &cust.m_arrOwnerSlips})
        for (INT_PTR i = 0; i < pList->GetSize(); ++i)
            numbers.insert(pList->GetAt(i)->m_strNumber);
    for (INT_PTR i = 0; i < cust.m_arrReceipts.GetSize(); ++i)
        for (const CString& str : SplitBillNumbers(cust.m_arrReceipts[i]->m_strBillNumbers))
            numbers.insert(str);
    return numbers;
}

BOOL IsLedgerSlip(const CBillMonth& slip, DWORD nCustId, const std::set<CString>& numbers) {
    return static_cast<DWORD>(slip.m_nCustNo) == nCustId && numbers.count(slip.m_strNumber) != 0;
}

// Removes this ledger's slips from a building list, whatever their state.
BOOL RemoveSlipsOf(CBillMonthArray& slips, DWORD nCustId, const std::set<CString>& numbers) {
    BOOL bRemoved = FALSE;
    for (INT_PTR i = slips.GetSize() - 1; i >= 0; --i) {
        if (!IsLedgerSlip(*slips[i], nCustId, numbers))
            continue;
        delete slips[i];
        slips.RemoveAt(i);
        bRemoved = TRUE;
    }
    return bRemoved;
}

BOOL HoldsSlipsOf(const CBillMonthArray& slips, DWORD nCustId, const std::set<CString>& numbers) {
    for (INT_PTR i = 0; i < slips.GetSize(); ++i)
        if (IsLedgerSlip(*slips[i], nCustId, numbers))
            return TRUE;
    return FALSE;
}

void MoveSlipsNumbered(CBillMonthArray& from, CBillMonthArray& to, const CString& strNumber,
                       BYTE nFlags, DWORD nCustId) {
    for (INT_PTR i = 0; i < from.GetSize();) {
        CBillMonth* pSlip = from[i];
        if (pSlip->m_strNumber != strNumber) {
            ++i;
            continue;
        }
        from.RemoveAt(i);
        pSlip->m_nState |= nFlags;
        pSlip->m_nCustNo = static_cast<int>(nCustId);
        to.Add(pSlip);
    }
}

} // namespace

void CCust::ClearLedger() {
    const std::set<CString> numbers = LedgerNumbers(*this);
    DeleteRecords(m_arrBills);
    DeleteRecords(m_arrFeeSlips);
    DeleteRecords(m_arrOwnerSlips);
    DeleteRecords(m_arrReceipts);
    m_dwFlags &= ~kStageAndOverdue;
    m_nLedgerStart = 0;
    m_nDepositBalance = 0;
    m_nAgentHeld = 0;
    m_nOwnerHeld = 0;
    m_dwFlags |= (m_strName.IsEmpty() ? 1u : 2u) << 24;
    m_dwFlags |= RECORD_MODIFIED;

    const CBuilding* pLoaded = FindBuilding();
    if (!pLoaded || (!HoldsSlipsOf(pLoaded->m_arrOwnerSlips, m_nCustId, numbers) &&
                     !HoldsSlipsOf(pLoaded->m_arrFeeSlips, m_nCustId, numbers)))
        return;
    CBuilding* pBuilding = BeginBuildingEdit();
    if (!pBuilding)
        return;
    const BOOL bOwner = RemoveSlipsOf(pBuilding->m_arrOwnerSlips, m_nCustId, numbers);
    const BOOL bFee = RemoveSlipsOf(pBuilding->m_arrFeeSlips, m_nCustId, numbers);
    if (bOwner || bFee) {
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
        m_dwFlags |= RECORD_MODIFIED;
    }
    EndBuildingEdit(pBuilding);
}

void CCust::MarkPastBillsPaid() {
    CDate today;
    today.SetToday();
    const BOOL bSeveralMonths = m_bParkingHalfYear || m_nYearlyMonth != 0;
    auto isPast = [&](const CBillMonth& bill) {
        if (bill.m_nState & CBillMonth::statePaid)
            return false;
        if (bill.m_dateDue.IsBefore(today))
            return true;
        return !bSeveralMonths && bill.m_dateMonth.m_nYear == 0;
    };

    // The slips of the past months go to the building as settled: without its lock they
    // would stay here flagged paid and be paid out to the owner a second time.
    BOOL bHasSlips = FALSE;
    for (INT_PTR i = 0; i < m_arrBills.GetSize() && !bHasSlips; ++i) {
        if (!isPast(*m_arrBills[i]))
            continue;
        for (const CBillMonthArray* pList : {&m_arrOwnerSlips, &m_arrFeeSlips})
            for (INT_PTR s = 0; s < pList->GetSize(); ++s)
                if (pList->GetAt(s)->m_strNumber == m_arrBills[i]->m_strNumber)
                    bHasSlips = TRUE;
    }
    CBuilding* pBuilding = nullptr;
    if (bHasSlips) {
        pBuilding = BeginBuildingEdit();
        if (!pBuilding) {
            AfxMessageBox("物件ファイルを編集できないため、過去の請求を入金済みにできません"
                          "でした。しばらくしてから、もう一度行ってください。",
                          MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }

    const BYTE nSlipFlags =
        bSeveralMonths ? static_cast<BYTE>(CBillMonth::statePaid) : kClosedAndRemitted;
    for (INT_PTR i = 0; i < m_arrBills.GetSize(); ++i) {
        CBillMonth& bill = *m_arrBills[i];
        if (!isPast(bill))
            continue;
        bill.m_nState |= CBillMonth::statePaid;
        CObvention* pReceipt = new CObvention;
        pReceipt->m_strBillNumbers = bill.m_strNumber;
        pReceipt->m_strContent = bill.m_strTitle;
        pReceipt->m_nMethod = CObvention::methodAuto;
        pReceipt->m_nAmount = bill.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
        // The month before the billing month ends on the day the rent was due; the move-in
        // bill has no billing month and is dated by its own bill date.
        CDate paid = bill.m_dateBill;
        if (bill.m_dateMonth.m_nYear != 0) {
            paid = CDate(bill.m_dateMonth.m_nYear, bill.m_dateMonth.m_nMonth, 1);
            paid.PrevMonth();
            paid.m_nDay = static_cast<short>(paid.GetDaysInMonth());
        }
        pReceipt->m_dateReceived = paid;
        pReceipt->m_nDaysLate = 0;
        pReceipt->m_timeEntered = CTime::GetCurrentTime();
        pReceipt->m_strMemo = "自動で計算";
        m_arrReceipts.Add(pReceipt);
        if (pBuilding) {
            MoveSlipsNumbered(m_arrOwnerSlips, pBuilding->m_arrOwnerSlips, bill.m_strNumber,
                              nSlipFlags, m_nCustId);
            MoveSlipsNumbered(m_arrFeeSlips, pBuilding->m_arrFeeSlips, bill.m_strNumber, nSlipFlags,
                              m_nCustId);
        }
        // These months were paid before the ledger began: they are set paid only, not
        // credited to the deposit balance as well.
    }
    if (pBuilding) {
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
        EndBuildingEdit(pBuilding);
    }
    m_dwFlags |= RECORD_MODIFIED;
}
