// The office fee (事務手数料) of a tenant who pays late, by the room's arrears-fee rules.
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "model/WidthFold.h"

namespace {

const char kOfficeFee[] = "事務手数料";

CBill* FindOfficeFeeLine(CBillMonth& record) {
    for (INT_PTR i = 0; i < record.m_arrLines.GetSize(); ++i) {
        if (record.m_arrLines[i]->m_nKind == CBill::kindOfficeFee)
            return record.m_arrLines[i];
    }
    return nullptr;
}

// Sets the record's office-fee line to the fee (adding it when missing) and refreshes the
// record's total; FALSE when the line already held the fee.
BOOL SetOfficeFee(CBillMonth& record, int nFee) {
    CBill* pLine = FindOfficeFeeLine(record);
    if (pLine) {
        if (pLine->m_nAmount == nFee)
            return FALSE;
        pLine->m_nAmount = nFee;
    } else {
        pLine = new CBill;
        pLine->m_nKind = CBill::kindOfficeFee;
        pLine->m_strName = kOfficeFee;
        pLine->m_nAmount = nFee;
        pLine->m_nTax = 0;
        record.m_arrLines.Add(pLine);
    }
    record.m_nTotal = record.GetTotal(CBillMonth::totalAll);
    return TRUE;
}

} // namespace

int CCust::GetArrearsFee(const CDate& dueDate) const {
    CDate today;
    today.SetToday();
    // A bill due today or later is not overdue, whatever the rules say.
    if (!dueDate.IsBefore(today))
        return 0;
    int nIssueDay;
    if (m_res.m_strBillIssueDay == "月末") {
        nIssueDay = today.GetDaysInMonth();
    } else {
        CString strDay = m_res.m_strBillIssueDay;
        ToHalfWidthAlnum(strDay);
        nIssueDay = TakeLeadingNumber(strDay);
        if (nIssueDay < 0)
            nIssueDay = 0;
    }
    // Overdue days count from the invoice-issue day of this month at the earliest, which
    // stays within the month ("31日" in June is 30 June).
    CDate reference = today;
    if (reference.m_nDay < nIssueDay) {
        const int nLength = reference.GetDaysInMonth();
        reference.m_nDay = static_cast<short>(nIssueDay > nLength ? nLength : nIssueDay);
    }
    const int nDaysLate = reference.GetDayNumber() - dueDate.GetDayNumber();
    if (nDaysLate <= 0)
        return 0;
    return CPenaltyFee::FeeForDays(m_res.m_arrPenaltyFees, nDaysLate);
}

BOOL CCust::ApplyArrearsFee(const CDate& month) {
    CBillMonth* pBill = FindBillOfMonth(month);
    // A paid bill is settled: a fee on it could never be paid, nor reach the building.
    if (!pBill || (pBill->m_nState & CBillMonth::statePaid))
        return FALSE;
    CDate today;
    today.SetToday();
    if (!pBill->m_dateDue.IsBefore(today))
        return FALSE;
    const int nFee = GetArrearsFee(pBill->m_dateDue);
    if (nFee == 0)
        return FALSE;
    if (!SetOfficeFee(*pBill, nFee))
        return FALSE;

    // The fee is the agent's income: its fee slip carries the same line, as a new bill's
    // office fee does. A bill whose fee slip was never made (nothing else for the agent)
    // gets one now.
    CBillMonth* pFeeSlip = nullptr;
    for (INT_PTR i = 0; i < m_arrFeeSlips.GetSize() && !pFeeSlip; ++i) {
        if (m_arrFeeSlips[i]->m_strNumber == pBill->m_strNumber)
            pFeeSlip = m_arrFeeSlips[i];
    }
    if (!pFeeSlip) {
        pFeeSlip = new CBillMonth;
        pFeeSlip->m_strNumber = pBill->m_strNumber;
        pFeeSlip->m_strTitle = CString(FormatDateText(pBill->m_dateMonth, TRUE)) + "分の手数料他";
        pFeeSlip->m_dateBill = pBill->m_dateBill;
        pFeeSlip->m_dateDue = pBill->m_dateBill;
        pFeeSlip->m_dateMonth = pBill->m_dateMonth;
        m_arrFeeSlips.Add(pFeeSlip);
    }
    SetOfficeFee(*pFeeSlip, nFee);
    m_dwFlags |= RECORD_MODIFIED;
    return TRUE;
}
