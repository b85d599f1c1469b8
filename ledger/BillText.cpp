// Questions that documents, the billing tab and the main list ask of a tenancy's ledger: the
// bill of a month as issued or as it would be issued, the unpaid total, how a bill was paid,
// whether a line goes to the owner, and the list colour of the processing stage. None of them
// changes the tenancy.
#include <memory>

#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/Money.h"

namespace {

const char kMoveOutSlipTitle[] = "退去清算";

// Months become consecutive numbers, so comparisons work across a year end: December 2023 gives
// 24288 and January 2024 gives 24289. An empty month (year and month 0) gives 0 and so sorts
// before any real month.
int MonthOrdinal(const CDate& d) {
    return d.m_nYear * 12 + d.m_nMonth;
}

BOOL SameMonth(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth;
}

BOOL IsPaid(const CBillMonth& bill) {
    return (bill.m_nState & CBillMonth::statePaid) != 0;
}

void AddLine(CBillMonth& bill, BYTE nKind, const CString& strName, int nAmount, int nTax,
             const CString& strComment) {
    CBill* pLine = new CBill;
    pLine->m_nKind = nKind;
    pLine->m_strName = strName;
    pLine->m_nAmount = nAmount;
    pLine->m_nTax = nTax;
    pLine->m_strMemo = strComment;
    bill.m_arrLines.Add(pLine);
}

CString UsageComment(double dNow, double dPrev) {
    return CString("当月分使用量　") + FormatDecimal4(CalcMeterUsage(dNow, dPrev));
}

// One item as the monthly bill would carry it, whatever the month for metered charges and
// never pro rata.
void AddItemLine(const CCust& cust, CBillMonth& bill, const CDate& month, const CItem& item) {
    const CRes& res = cust.m_res;
    // The kind sits in the low four bits. The higher bits of the field carry flags, such as the
    // 0x40 and 0x80 that MakeDeductions reads, so they are masked off before comparing.
    const int nKind = item.m_nKind & 0x0F;
    // A room with a water cycle gets no water line in its off months. Rooms read bimonthly are let
    // through, because the switch below has a separate pair of charges for their off months.
    if (nKind == CItem::kindWater && (res.m_nWaterCycle & 3) != 0 && !res.m_bReadBimonthly &&
        !res.IsCycleMonth(month))
        return;
    CString strComment = item.m_strMemo;
    int nAmount = 0;
    switch (nKind) {
    case CItem::kindWater:
        // The half-year case is tested first and leaves m_nWaterAdjust out. Bimonthly rooms take
        // the A charges in a cycle month and the B charges otherwise; the remaining rooms add the
        // adjustment.
        if (cust.m_bWaterHalfYear)
            nAmount = cust.m_nSewerCharge + cust.m_nWaterCharge;
        else if (res.m_bReadBimonthly)
            nAmount = res.IsCycleMonth(month) ? cust.m_nSewerChargeA + cust.m_nWaterChargeA
                                              : cust.m_nSewerChargeB + cust.m_nWaterChargeB;
        else
            nAmount = cust.m_nWaterAdjust + cust.m_nSewerCharge + cust.m_nWaterCharge;
        // In mode 2 the usage text replaces the item's memo copied above. Electricity and gas
        // below follow the same rule.
        if (res.m_nWaterMode == 2)
            strComment = UsageComment(cust.m_dWaterNow, cust.m_dWaterPrev);
        break;
    case CItem::kindElectricity:
        nAmount = cust.m_nElecCharge;
        if (res.m_nElecMode == 2)
            strComment = UsageComment(cust.m_dElecNow, cust.m_dElecPrev);
        break;
    case CItem::kindGas:
        nAmount = cust.m_nGasCharge;
        if (res.m_nGasMode == 2)
            strComment = UsageComment(cust.m_dGasNow, cust.m_dGasPrev);
        break;
    default:
        nAmount = item.m_nAmount;
        break;
    }
    // Tax is worked out on the amount chosen above, not on item.m_nAmount, so a metered line is
    // taxed on its actual charge.
    const int nTax = item.m_bAddTax ? CalcConsumptionTax(nAmount) : 0;
    AddLine(bill, CBill::kindMonthly, item.m_strName, nAmount, nTax, strComment);
}

} // namespace

// Returns a new bill that the caller must delete, and never NULL. An issued bill of the month is
// copied line by line and nothing else of it is taken over; the title, month and total are set
// only on the estimate built further down. The unique_ptr frees the half-built bill if something
// throws.
CBillMonth* CCust::BuildBillForDocument(const CDate& month) const {
    std::unique_ptr<CBillMonth> pBill(new CBillMonth);
    if (const CBillMonth* pIssued = FindBillOfMonth(month)) {
        for (INT_PTR i = 0; i < pIssued->m_arrLines.GetSize(); ++i) {
            CBill* pCopy = new CBill;
            *pCopy = *pIssued->m_arrLines[i];
            pBill->m_arrLines.Add(pCopy);
        }
        return pBill.release();
    }
    if (m_res.m_bBrokerageOnly || !m_bContracted)
        return pBill.release();

    // The items after renewal once the period has ended; a renewal not yet set up bills the
    // monthly items, which is what its first setting would copy.
    const BOOL bNoRenewalSettings = (GetAppEnv().m_dwOptions2 & ENV2_NO_RENT_AFTER_RENEWAL) != 0;
    // A lone 0-yen "更新料" is what older records kept for "not set up".
    const CItemArray& renewed = m_updating.m_arrItems;
    const BOOL bRenewalSetUp = renewed.GetSize() > 1 ||
                               (renewed.GetSize() == 1 &&
                                !(renewed[0]->m_strName == "更新料" && renewed[0]->m_nAmount == 0));
    // A tenancy without an end date (year 0) stays on its monthly items. So does one with a
    // confirmed move-out, since no renewal will follow.
    const BOOL bRenewed = m_dateEnd.m_nYear != 0 && month.IsAfter(m_dateEnd) &&
                          !IsMoveOutConfirmed() && !bNoRenewalSettings && bRenewalSetUp;
    const CItemArray& items = bRenewed ? renewed : m_res.m_arrMonthlyItems;
    int nPerBillSum = 0;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        AddItemLine(*this, *pBill, month, item);
        // Summed from the bare item amounts for the per-bill test further down. Items after
        // renewal are left out, so for a renewed tenancy the sum stays 0.
        if (!bRenewed && item.IsNotBilledOnContract())
            nPerBillSum += item.m_nAmount;
    }
    if (SameMonth(month, m_dateEnd) && !IsMoveOutConfirmed() && m_res.m_bRenewalFeeMonthly) {
        const CItemArray& renewal = m_res.m_arrRenewalItems;
        for (INT_PTR i = 0; i < renewal.GetSize(); ++i) {
            const CItem& item = *renewal[i];
            const int nTax = item.m_bAddTax ? CalcConsumptionTax(item.m_nAmount) : 0;
            AddLine(*pBill, CBill::kindRenewal, item.m_strName, item.m_nAmount, nTax,
                    item.m_strMemo);
        }
    }

    CDate today;
    today.SetToday();
    int nUnpaid = 0;
    for (INT_PTR i = 0; i < m_arrBills.GetSize(); ++i) {
        const CBillMonth& old = *m_arrBills[i];
        // Arrears are unpaid bills of earlier months whose due date has passed. The month being
        // built is excluded, as are bills still within their term.
        if (IsPaid(old) || MonthOrdinal(old.m_dateMonth) >= MonthOrdinal(month) ||
            !old.m_dateDue.IsBefore(today))
            continue;
        // Older bills may carry arrears lines of their own. Taking the total without them keeps a
        // month that was already carried forward from being counted twice.
        nUnpaid += old.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
    }
    // With 50,000 unpaid and 30,000 held, a "滞納分" line of 20,000 is added. With 30,000 unpaid and
    // 50,000 held, it is a "預り金" line of -20,000, which lowers the bill. Equal amounts add no
    // line.
    if (nUnpaid != m_nDepositBalance) {
        const int nCarried = nUnpaid - m_nDepositBalance;
        AddLine(*pBill, CBill::kindArrears, nCarried < 0 ? "預り金" : "滞納分", nCarried, 0, "");
    }

    // A bill that would carry nothing but per-bill charges (a transfer fee) bills nothing.
    if (pBill->m_arrLines.GetSize() != 0 && pBill->GetTotal(CBillMonth::totalAll) == nPerBillSum) {
        // Example: the other lines come to 0 and one untaxed transfer fee of 330 remains. The
        // total 330 equals the per-bill sum, so that line is set to 0 and the bill asks nothing.
        for (INT_PTR i = 0; i < pBill->m_arrLines.GetSize(); ++i) {
            CBill& line = *pBill->m_arrLines[i];
            if (line.m_nAmount == nPerBillSum)
                line.m_nAmount = 0;
        }
    }
    // Taken last, so that the total includes the arrears line and the zeroing above.
    pBill->m_nTotal = pBill->GetTotal(CBillMonth::totalAll);
    pBill->m_dateMonth = month;
    pBill->m_strTitle = CString(FormatDateText(month, TRUE)) + "分の" + GetBillTitle();
    return pBill.release();
}

// Adds up the unpaid bills up to the month, takes off the deposit balance and, when the building
// is given, adds the slip of an unpaid move-out settlement. The result is negative when more is
// held than owed, and callers must allow for that.
int CCust::GetUnpaidTotal(const CDate& month, const CBuilding* pBuilding) const {
    // Rooms that collect several months on one bill owe all of it at once.
    const BOOL bAll = m_bParkingHalfYear && m_nYearlyMonth != 0;
    int nTotal = 0;
    for (INT_PTR i = 0; i < m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *m_arrBills[i];
        if (IsPaid(bill))
            continue;
        // A bill without a month has ordinal 0 and therefore counts for any month asked. Asking
        // with an empty month leaves only such bills, unless bAll is set.
        if (!bAll && MonthOrdinal(bill.m_dateMonth) > MonthOrdinal(month))
            continue;
        nTotal += bill.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
    }
    nTotal -= m_nDepositBalance;
    if (pBuilding && IsMoveOutConfirmed() && !IsSettlementPaid()) {
        for (INT_PTR i = 0; i < pBuilding->m_arrFeeSlips.GetSize(); ++i) {
            const CBillMonth& slip = *pBuilding->m_arrFeeSlips[i];
            // UpdateSettlement writes the tenancy's id into m_nCustNo when it moves a slip to the
            // building, and this match relies on it. The first matching slip ends the search.
            if (slip.m_strTitle == kMoveOutSlipTitle &&
                static_cast<DWORD>(slip.m_nCustNo) == m_nCustId) {
                nTotal += slip.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
                break;
            }
        }
    }
    return nTotal;
}

namespace {

// The first character of a CP932 text, one or two bytes.
CString FirstCharacter(const CString& strText) {
    // The cast matters where char is signed: a lead byte such as 0x82 would otherwise be negative
    // and miss both ranges. The text must not be empty; the caller checks that.
    const BYTE c = static_cast<BYTE>(strText[0]);
    const BOOL bLead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    return strText.Left(bLead && strText.GetLength() >= 2 ? 2 : 1);
}

void Append(CString& strText, const CString& strWord) {
    if (!strText.IsEmpty())
        strText += ",";
    strText += strWord;
}

} // namespace

// Receipts are read in order. Those without a bill number pile up until a numbered one claims
// them. With 10,000 open, 20,000 for bill A, 5,000 open and 30,000 for bill B, asking for A
// returns 30,000 and asking for B returns 35,000. If no receipt names the bill, the open receipts
// after the last numbered one are returned.
int CCust::GetPaymentMethodText(LPCSTR lpszBillNumber, CString& strMethods,
                                CString& strDates) const {
    const CString strNumber = lpszBillNumber ? lpszBillNumber : "";
    int nTotal = 0;
    strMethods.Empty();
    strDates.Empty();
    for (INT_PTR i = 0; i < m_arrReceipts.GetSize(); ++i) {
        const CObvention& receipt = *m_arrReceipts[i];
        const BOOL bOpen = receipt.m_strBillNumbers.IsEmpty();
        const BOOL bThisBill =
            !bOpen && !strNumber.IsEmpty() && receipt.m_strBillNumbers.Find(strNumber) >= 0;
        if (!bOpen && !bThisBill) {
            // This receipt closes another bill, so the open ones gathered before it belonged to
            // that bill and are dropped.
            nTotal = 0;
            strMethods.Empty();
            strDates.Empty();
            continue;
        }
        CString strMethod;
        switch (receipt.m_nMethod) {
        case CObvention::methodAuto:
            strMethod = "自動";
            break;
        case CObvention::methodInPerson:
            strMethod = "持参";
            break;
        case CObvention::methodDebit: {
            const CString& strBank = m_account.m_strBankName;
            strMethod =
                m_res.m_bAutoDebit && !strBank.IsEmpty() ? FirstCharacter(strBank) + "引" : strBank;
            break;
        }
        // Receipts paid for the tenant or collected by the owner, and transfers, name
        // themselves rather than borrowing the word of the receipt before them.
        case CObvention::methodOnBehalf:
            strMethod = "代弁";
            break;
        case CObvention::methodByOwner:
            strMethod = "家主徴収";
            break;
        case CObvention::methodTransfer:
            strMethod = "振込";
            break;
        default:
            break;
        }
        nTotal += receipt.m_nAmount;
        Append(strMethods, strMethod);
        Append(strDates, FormatDateText(receipt.m_dateReceived, FALSE));
        // Later receipts belong to later bills, so the search ends with the one that names this
        // bill.
        if (bThisBill)
            break;
    }
    return nTotal;
}

// The name is taken by value because a leading "日割" is cut off, so "日割家賃" is looked up as "家賃".
// The lists are searched in the order monthly, move-in, renewal, and the first item of that name
// decides even if a later list has another nature for it. An unknown name gives FALSE.
BOOL CCust::IsOwnerItemLine(CString strLineName) const {
    const CString strProRata = "日割";
    if (strLineName.Left(strProRata.GetLength()) == strProRata)
        strLineName = strLineName.Mid(strProRata.GetLength());
    const CItemArray* lists[] = {&m_res.m_arrMonthlyItems, &m_res.m_arrMoveInItems,
                                 &m_res.m_arrRenewalItems};
    for (const CItemArray* pList : lists) {
        for (INT_PTR i = 0; i < pList->GetSize(); ++i) {
            const CItem& item = *(*pList)[i];
            if (item.m_strName != strLineName)
                continue;
            const int nNature = item.m_nNature & 0x0F;
            return nNature == CItem::natureToOwner || nNature == CItem::natureOwnerHeld;
        }
    }
    return FALSE;
}

// Colours are COLORREF values, 0x00BBGGRR, so 0x8080FF is a light red. The fixed-term bit wins
// over the top bit, and both win over the stage in bits 24 to 27. The overdue bits matter only in
// stages 3 and 4: flags 0x03100000 mean stage 3 overdue and give 0x8080FF.
COLORREF CCust::GetStateColor() const {
    const DWORD kFixedTermNotice = 0x00040000;
    const DWORD kOverdueBits = 0x00F00000;
    if (m_dwFlags & kFixedTermNotice)
        return 0xFF80FF;
    if (m_dwFlags & 0x80000000)
        return 0x808080;
    const BOOL bOverdue = (m_dwFlags & kOverdueBits) != 0;
    switch ((m_dwFlags >> 24) & 0x0F) {
    case 0:
        return 0x80FFFF;
    case 1:
        return 0x00FFFF;
    case 2:
        return 0x8080FF;
    case 3:
        return bOverdue ? 0x8080FF : 0xFFFFFF;
    case 4:
        return bOverdue ? 0x8080FF : 0x80FF80;
    case 5:
        return 0x00FF00;
    default:
        return 0xFFFFFF;
    }
}
