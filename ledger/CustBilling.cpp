// The monthly bill of a tenancy with its two companion slips: the agent's fee slip and the
// owner slip, all three under one bill number. The slips split the bill's money line by line
// by each charge item's money nature and management-fee rule.
#include <memory>

#include "ledger/BillPreview.h"
#include "model/Agency.h"
#include "model/Cust.h"
#include "model/DailyTrial.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/WidthFold.h"

namespace {

const char kParkingNames[] = "駐車料|駐車代|駐車料金|駐車場|駐車場代|駐車場料金";
const char kMonthEnd[] = "月末";

BOOL SameMonth(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth;
}

int MonthOrdinal(const CDate& d) {
    return d.m_nYear * 12 + d.m_nMonth;
}

// The day number at the head of a day text such as "27日"; 0 for "月末" and for a text
// without a number, which the callers read as the month's last day.
int DayOfText(const CString& strDay) {
    CString strText = strDay;
    ToHalfWidthAlnum(strText);
    const int n = TakeLeadingNumber(strText);
    return n > 0 ? n : 0;
}

void AddLine(CBillMonth& record, BYTE nKind, const CString& strName, int nAmount, int nTax,
             const CString& strComment) {
    CBill* pLine = new CBill;
    pLine->m_nKind = nKind;
    pLine->m_strName = strName;
    pLine->m_nAmount = nAmount;
    pLine->m_nTax = nTax;
    pLine->m_strMemo = strComment;
    record.m_arrLines.Add(pLine);
}

// Everything one bill run needs besides the tenancy.
struct BillRun {
    CBillMonth* pBill;
    CBillMonth* pFeeSlip;
    CBillMonth* pOwnerSlip;
    CDate month;
    BOOL bRegular;
    BOOL bPrimary;
    BOOL bProRata; // the move-in month, billed for its days only
    int nDays;
    int nDivisor;
    BOOL bCurrent; // the month of today: metered charges are billed in it
    // The coming month's own bill, made after this month's water reading: the water entry
    // takes readings for the coming month's bill, so that bill carries them.
    BOOL bWaterReadFor;
    BOOL bRenewal; // the items after renewal are billed
    int nPerBillSum;
};

// Management fee on an item's billed amount.
int ManagementFee(const CItem& item, int nAmount, BOOL bProRataRules) {
    const double dRatioFee = nAmount * item.m_dRatio / 100.0;
    if (bProRataRules) {
        if ((GetAppEnv().m_dwOptions & ENV_NO_FEE_ON_PRORATA) || item.m_nFeeMode == 0)
            return 0;
        return RoundYen(dRatioFee);
    }
    return item.m_nFeeMode != 0 ? RoundYen(dRatioFee) : item.m_nFixedFee;
}

// One bill line as its slips show it.
struct SlipLine {
    BYTE nKind;
    CString strName;     // the line itself (natures 0 and 1)
    CString strHeldName; // the deposit line (natures 3 and 4)
    CString strFeeName;  // the agent's fee on it
    int nAmount;
    int nTax;
    int nFee;
    int nFeeTax; // tax on the agent's fee line of a nature-3 item
    CString strComment;
};

// The slip lines of one bill line by the item's money nature.
void AddSlipLines(CCust& cust, CBillMonth& feeSlip, CBillMonth& ownerSlip, const CItem& item,
                  const SlipLine& l) {
    const BOOL bNet = (GetAppEnv().m_dwOptions & ENV_STATEMENT_WITHOUT_FEE) != 0;
    const int nNature = item.m_nNature & 0x0F;
    int nFeeTax = 0;
    switch (nNature) {
    case CItem::natureAgencySales:
        AddLine(feeSlip, l.nKind, l.strName, l.nAmount, l.nTax, l.strComment);
        return;
    case CItem::natureToOwner:
        if (bNet) {
            AddLine(ownerSlip, l.nKind, l.strName, l.nAmount - l.nFee, l.nTax, l.strComment);
        } else {
            if (l.nFee != 0)
                AddLine(ownerSlip, l.nKind, "管理手数料", -l.nFee, 0, l.strComment);
            AddLine(ownerSlip, l.nKind, l.strName, l.nAmount, l.nTax, l.strComment);
        }
        break;
    case CItem::natureAgencyHeld:
    case CItem::natureOwnerHeld: {
        const BOOL bAgent = nNature == CItem::natureAgencyHeld;
        CBillMonth& target = bAgent ? feeSlip : ownerSlip;
        int nHeld;
        if (bNet) {
            nHeld = l.nAmount - l.nFee;
        } else {
            if (l.nFee != 0)
                AddLine(target, l.nKind, "管理手数料", -l.nFee, 0, l.strComment);
            nHeld = l.nAmount;
        }
        AddLine(target, l.nKind, l.strHeldName, nHeld, l.nTax, l.strComment);
        (bAgent ? cust.m_nAgentHeld : cust.m_nOwnerHeld) += nHeld + l.nTax;
        if (bAgent)
            nFeeTax = l.nFeeTax;
        break;
    }
    default: // nature 2 and unknown natures feed no slip
        return;
    }
    if (l.nFee != 0)
        AddLine(feeSlip, l.nKind, l.strFeeName, l.nFee, nFeeTax, l.strComment);
}

// A bill line made from an item, as the monthly run hands it to the slips.
void AddItemSlipLines(CCust& cust, BillRun& run, const CItem& item, BYTE nKind,
                      const CString& strName, int nAmount, int nTax, int nFee) {
    const SlipLine l = {nKind,
                        strName,
                        item.m_strName + "（預り金として）",
                        item.m_strName + "の手数料",
                        nAmount,
                        nTax,
                        nFee,
                        0,
                        item.m_strMemo};
    AddSlipLines(cust, *run.pFeeSlip, *run.pOwnerSlip, item, l);
}

CString UsageComment(double dNow, double dPrev) {
    return CString("当月分使用量　") + FormatDecimal4(CalcMeterUsage(dNow, dPrev));
}

// One monthly item (or item after renewal) onto the bill and its slips.
void BillItem(CCust& cust, BillRun& run, CItem& item) {
    item.m_nNature &= ~CItem::natureSeparateTransfer;
    const BOOL bPerBill = item.IsNotBilledOnContract();
    if (bPerBill && !run.bPrimary && cust.m_bParkingHalfYear)
        return;
    // The past months of a contract confirmation carry no per-bill charges; after renewal
    // they are billed all the same.
    if (bPerBill && !run.bRegular && !run.bRenewal)
        return;
    const CRes& res = cust.m_res;
    const int nKind = item.m_nKind & 0x0F;
    if (nKind == CItem::kindWater && (res.m_nWaterCycle & 3) != 0 && !res.m_bReadBimonthly &&
        !res.IsCycleMonth(run.month))
        return;

    CString strName = item.m_strName;
    CString strComment = item.m_strMemo;
    int nAmount = 0;
    switch (nKind) {
    case CItem::kindWater:
        if (cust.m_bWaterHalfYear)
            nAmount = cust.m_nSewerCharge + cust.m_nWaterCharge;
        else if (res.m_bReadBimonthly)
            nAmount = res.IsCycleMonth(run.month) ? cust.m_nSewerChargeA + cust.m_nWaterChargeA
                                                  : cust.m_nSewerChargeB + cust.m_nWaterChargeB;
        else if (run.bCurrent || run.bRenewal || run.bWaterReadFor) {
            nAmount = cust.m_nWaterAdjust + cust.m_nSewerCharge + cust.m_nWaterCharge;
            if (res.m_nWaterMode == 2)
                strComment = UsageComment(cust.m_dWaterNow, cust.m_dWaterPrev);
        }
        break;
    case CItem::kindElectricity:
        if (run.bCurrent) {
            nAmount = cust.m_nElecCharge;
            if (res.m_nElecMode == 2)
                strComment = UsageComment(cust.m_dElecNow, cust.m_dElecPrev);
        }
        break;
    case CItem::kindGas:
        if (run.bCurrent) {
            nAmount = cust.m_nGasCharge;
            if (res.m_nGasMode == 2)
                strComment = UsageComment(cust.m_dGasNow, cust.m_dGasPrev);
        }
        break;
    default:
        nAmount = item.m_nAmount;
        if (run.bProRata && !bPerBill) {
            strName = "日割" + item.m_strName;
            const double dPart = static_cast<double>(nAmount) * run.nDays / run.nDivisor;
            nAmount = run.bRenewal ? RoundYen(dPart) : RoundAmount(dPart);
        }
        if (bPerBill && !run.bRenewal)
            run.nPerBillSum += item.m_nAmount;
        break;
    }
    if (nAmount == 0 && !run.bRegular)
        return;
    const int nTax = item.m_bAddTax ? CalcConsumptionTax(nAmount) : 0;
    AddLine(*run.pBill, CBill::kindMonthly, strName, nAmount, nTax, strComment);
    const int nFee = ManagementFee(item, nAmount, run.bProRata && !run.bRenewal);
    AddItemSlipLines(cust, run, item, CBill::kindMonthly, run.bRenewal ? item.m_strName : strName,
                     nAmount, nTax, nFee);
}

void BillRenewal(CCust& cust, BillRun& run) {
    CItemArray& items = cust.m_updating.m_arrItems;
    if (items.GetSize() == 1 && items[0]->m_strName == "更新料" && items[0]->m_nAmount == 0) {
        delete items[0];
        items.RemoveAll();
    }
    if (items.GetSize() == 0) {
        const CItemArray& monthly = cust.m_res.m_arrMonthlyItems;
        for (INT_PTR i = 0; i < monthly.GetSize(); ++i) {
            CItem* pCopy = new CItem;
            *pCopy = *monthly[i];
            items.Add(pCopy);
        }
    }
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        BillItem(cust, run, *items[i]);

    const CItemArray& renewal = cust.m_res.m_arrRenewalItems;
    if (SameMonth(run.month, cust.m_dateEnd) && !cust.IsMoveOutConfirmed() &&
        cust.m_res.m_bRenewalFeeMonthly) {
        for (INT_PTR i = 0; i < renewal.GetSize(); ++i) {
            CItem& item = *renewal[i];
            item.m_nNature &= ~CItem::natureSeparateTransfer;
            if (item.m_nAmount == 0 && !run.bRegular)
                continue;
            const int nTax = item.m_bAddTax ? CalcConsumptionTax(item.m_nAmount) : 0;
            AddLine(*run.pBill, CBill::kindRenewal, item.m_strName, item.m_nAmount, nTax,
                    item.m_strMemo);
            AddItemSlipLines(cust, run, item, CBill::kindRenewal, item.m_strName, item.m_nAmount,
                             nTax, ManagementFee(item, item.m_nAmount, FALSE));
        }
    }

    // The contract period is not moved on here: the daily update moves it once its end has
    // come, together with the switch of the monthly items to the amounts after renewal. A
    // roll here, made when the end's month is billed (often ahead), would carry the end past
    // that switch, and the months after it would be billed at the old amounts again.
}

// A bill that would carry only per-bill charges (a transfer fee) bills nothing: those lines
// become 0 on the bill and its slips. Returns what the bill's total loses.
int ZeroLonePerBillCharges(BillRun& run) {
    int nCharges = 0;
    for (INT_PTR i = 0; i < run.pBill->m_arrLines.GetSize(); ++i) {
        const CBill& line = *run.pBill->m_arrLines[i];
        if (line.m_nKind != CBill::kindArrears)
            nCharges += line.GetValue();
    }
    if (nCharges != run.nPerBillSum || run.nPerBillSum == 0)
        return 0;
    int nLoss = 0;
    CBillMonth* records[] = {run.pBill, run.pFeeSlip, run.pOwnerSlip};
    for (CBillMonth* pRecord : records) {
        for (INT_PTR i = 0; i < pRecord->m_arrLines.GetSize(); ++i) {
            CBill& line = *pRecord->m_arrLines[i];
            // Carried balances and office fees are owed money, never a per-bill charge.
            if (line.m_nKind == CBill::kindArrears || line.m_nKind == CBill::kindOfficeFee)
                continue;
            if (line.m_nAmount != run.nPerBillSum)
                continue;
            line.m_nAmount = 0;
            if (pRecord == run.pBill)
                nLoss += run.nPerBillSum;
        }
    }
    return nLoss;
}

} // namespace

void CCust::IssueMonthlyBill(const CDate& issueDate, CDate& month, BOOL bRegular) {
    CreateMonthlyBill(issueDate, month, bRegular, TRUE);
    // Catching up counts months on from this one, which needs a real month.
    if (month.m_nYear == 0 || month.m_nMonth < 1 || month.m_nMonth > 12)
        return;
    if (m_bParkingHalfYear) {
        // An index outside 0-5 names no collection month: nothing to catch up to.
        if (m_nParkingMonth < 0 || m_nParkingMonth > 5)
            return;
        auto isCollectionMonth = [this](const CDate& d) {
            return (d.m_nMonth - 1) % 6 == m_nParkingMonth;
        };
        if (isCollectionMonth(month) || !m_res.FindItemByNames(kParkingNames))
            return;
        CDate next = month;
        next.NextMonth();
        while (!isCollectionMonth(next)) {
            CreateMonthlyBill(issueDate, next, FALSE, FALSE);
            next.NextMonth();
        }
        CreateMonthlyBill(issueDate, next, FALSE, FALSE);
    } else if (m_nYearlyMonth >= 1 && m_nYearlyMonth <= 12) {
        CDate next = month;
        next.NextMonth();
        while (next.m_nMonth != m_nYearlyMonth) {
            CreateMonthlyBill(issueDate, next, FALSE, FALSE);
            next.NextMonth();
        }
    }
}

void CCust::CreateMonthlyBill(const CDate& issueDate, CDate& month, BOOL bRegular, BOOL bPrimary) {
    if (m_res.m_bBrokerageOnly || !m_bContracted || FindBillOfMonth(month))
        return;
    if (month.m_nMonth < 1 || month.m_nMonth > 12)
        return;
    CDate dateContract;
    ParseDateText(m_strContractDate, dateContract, FALSE);
    if (m_strContractDate.IsEmpty())
        dateContract = CDate();
    if (month.IsBefore(dateContract))
        return;
    // Once the move-out is confirmed the tenant is billed no month after the one he leaves
    // in: what he still owes is the settlement's, and a bill would go to a room he has left.
    const CDate& moveOut = m_settlement.m_dateMoveOut;
    if (IsMoveOutConfirmed() && moveOut.m_nYear != 0 &&
        month.m_nYear * 12 + month.m_nMonth > moveOut.m_nYear * 12 + moveOut.m_nMonth)
        return;

    if (CDailyTrial::IsOn(*this)) {
        m_dwFlags |= RECORD_MODIFIED; // the bill is made, with its number, under the lock
        return;
    }
    CAgency* pAgency = GetAgency();
    const int nNumber = pAgency ? pAgency->NextBillNumber() : 0;
    if (nNumber == 0)
        return; // the counter could not be had (the user was told): no bill without a number

    std::unique_ptr<CBillMonth> pBill(new CBillMonth);
    std::unique_ptr<CBillMonth> pFeeSlip(new CBillMonth);
    std::unique_ptr<CBillMonth> pOwnerSlip(new CBillMonth);
    BuildMonthlyBill(*this, issueDate, month, bRegular, bPrimary, *pBill, *pFeeSlip, *pOwnerSlip);
    pBill->m_strNumber.Format("%08ld", static_cast<LONG>(nNumber));
    const CString strNumber = pBill->m_strNumber;
    m_arrBills.Add(pBill.release());
    if (pFeeSlip->m_nTotal != 0) {
        pFeeSlip->m_strNumber = strNumber;
        m_arrFeeSlips.Add(pFeeSlip.release());
    }
    if (pOwnerSlip->m_nTotal != 0) {
        pOwnerSlip->m_strNumber = strNumber;
        m_arrOwnerSlips.Add(pOwnerSlip.release());
    }
    m_dwFlags |= RECORD_MODIFIED;
}

void BuildMonthlyBill(CCust& cust, const CDate& issueDate, CDate& month, BOOL bRegular,
                      BOOL bPrimary, CBillMonth& bill, CBillMonth& feeSlip,
                      CBillMonth& ownerSlip) {
    CDate dateContract;
    ParseDateText(cust.m_strContractDate, dateContract, FALSE);
    if (cust.m_strContractDate.IsEmpty())
        dateContract = CDate();
    CBillMonth* const pBill = &bill;
    CBillMonth* const pFeeSlip = &feeSlip;
    CBillMonth* const pOwnerSlip = &ownerSlip;
    pBill->m_dateBill = issueDate;

    // The caller's month ends on its last day from here on; a caller that passed the same
    // date as issue date sees it too, and so do the slips' dates.
    month.m_nDay = static_cast<short>(month.GetDaysInMonth());
    CDate lastOfPrevious = month;
    lastOfPrevious.PrevMonth();
    lastOfPrevious.m_nDay = static_cast<short>(lastOfPrevious.GetDaysInMonth());
    pBill->m_dateDue = cust.GetDueDate(lastOfPrevious);
    pBill->m_dateMonth = month;
    pFeeSlip->m_dateMonth = month;
    pOwnerSlip->m_dateMonth = month;
    pFeeSlip->m_dateBill = issueDate;
    pOwnerSlip->m_dateBill = issueDate;

    BillRun run = {pBill, pFeeSlip, pOwnerSlip, month, bRegular, bPrimary, FALSE, 0, 1, FALSE,
                   FALSE, FALSE, 0};
    if (cust.m_bProRata && SameMonth(cust.m_dateMoveIn, month)) {
        int nDays = 0, nDivisor = 0;
        GetProRataDays(cust.m_dateMoveIn, &nDays, &nDivisor);
        if (nDivisor > 0) {
            run.bProRata = TRUE;
            run.nDays = nDays;
            run.nDivisor = nDivisor;
            pBill->m_dateDue = dateContract;
        }
    }
    CDate today;
    today.SetToday();
    run.bCurrent = SameMonth(month, today);
    CDate nextMonth = today;
    nextMonth.NextMonth();
    // Readings older than this month were billed on this month's bill already.
    run.bWaterReadFor = bPrimary && SameMonth(month, nextMonth) &&
                        SameMonth(cust.m_dateWaterRead, today);

    const BOOL bNoRenewalSettings = (GetAppEnv().m_dwOptions2 & ENV2_NO_RENT_AFTER_RENEWAL) != 0;
    // A tenancy without a contract end has no period to renew.
    if (cust.m_dateEnd.m_nYear != 0 && month.IsAfterOrSame(cust.m_dateEnd) &&
        !cust.IsMoveOutConfirmed() && !bNoRenewalSettings) {
        run.bRenewal = TRUE;
        BillRenewal(cust, run);
    } else if (!(cust.IsMoveOutConfirmed() && cust.m_settlement.m_bChargeProRata &&
                 SameMonth(month, cust.m_settlement.m_dateMoveOut))) {
        // (The move-out month charged pro rata is billed by the move-out settlement.)
        for (INT_PTR i = 0; i < cust.m_res.m_arrMonthlyItems.GetSize(); ++i)
            BillItem(cust, run, *cust.m_res.m_arrMonthlyItems[i]);
    }

    if (bRegular) {
        int nUnpaid = 0;
        int nOfficeFee = 0;
        for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
            const CBillMonth& old = *cust.m_arrBills[i];
            if ((old.m_nState & CBillMonth::statePaid) || old.m_dateMonth.m_nYear == 0)
                continue;
            if (MonthOrdinal(old.m_dateMonth) >= MonthOrdinal(month) ||
                !old.m_dateDue.IsBefore(today))
                continue;
            nUnpaid += old.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
            nOfficeFee += cust.GetArrearsFee(old.m_dateDue);
        }
        const int nCarried = nUnpaid - cust.m_nDepositBalance;
        if (nCarried != 0)
            AddLine(*pBill, CBill::kindArrears, nCarried < 0 ? "預り金" : "滞納分", nCarried, 0,
                    "");
        if (nOfficeFee != 0) {
            AddLine(*pBill, CBill::kindOfficeFee, "事務手数料", nOfficeFee, 0, "");
            AddLine(*pFeeSlip, CBill::kindOfficeFee, "事務手数料", nOfficeFee, 0, "");
        }
    }

    int nTotal = pBill->GetTotal(CBillMonth::totalAll);
    nTotal -= ZeroLonePerBillCharges(run);

    const CString strMonth = FormatDateText(month, TRUE);
    const CString strSubject = cust.GetBillTitle();
    pBill->m_nTotal = nTotal;
    pBill->m_strTitle = strMonth + "分の" + strSubject + "として";

    pFeeSlip->m_nTotal = pFeeSlip->GetTotal(CBillMonth::totalAll);
    if (pFeeSlip->m_nTotal != 0) {
        pFeeSlip->m_strTitle = strMonth + "分の手数料他";
        pFeeSlip->m_dateBill = issueDate;
        pFeeSlip->m_dateDue = issueDate;
    }
    pOwnerSlip->m_nTotal = pOwnerSlip->GetTotal(CBillMonth::totalAll);
    if (pOwnerSlip->m_nTotal != 0) {
        pOwnerSlip->m_strTitle = strMonth + "分の" + strSubject;
        pOwnerSlip->m_dateBill = issueDate;
        pOwnerSlip->m_dateDue = cust.GetRemittanceDate(issueDate);
    }
}

namespace {

void DeleteSlipsNumbered(CBillMonthArray& slips, const CString& strNumber) {
    for (INT_PTR i = slips.GetSize() - 1; i >= 0; --i) {
        if (slips[i]->m_strNumber == strNumber) {
            delete slips[i];
            slips.RemoveAt(i);
        }
    }
}

// Keeps the list in bill-date order: before the first slip dated later.
void InsertByBillDate(CBillMonthArray& slips, CBillMonth* pSlip) {
    INT_PTR i = 0;
    while (i < slips.GetSize() && !slips[i]->m_dateBill.IsAfter(pSlip->m_dateBill))
        ++i;
    slips.InsertAt(i, pSlip);
}

} // namespace

void CCust::ReformBillSlips(CBillMonth* pBill) {
    if (!pBill)
        return;
    DeleteSlipsNumbered(m_arrFeeSlips, pBill->m_strNumber);
    DeleteSlipsNumbered(m_arrOwnerSlips, pBill->m_strNumber);
    std::unique_ptr<CBillMonth> pFeeSlip(new CBillMonth);
    std::unique_ptr<CBillMonth> pOwnerSlip(new CBillMonth);

    const CItemArray& items = m_res.m_arrMonthlyItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        for (INT_PTR j = 0; j < pBill->m_arrLines.GetSize(); ++j) {
            const CBill& line = *pBill->m_arrLines[j];
            if (line.m_strName != item.m_strName)
                continue;
            const int nFee = item.m_nFeeMode != 0 ? RoundYen(line.m_nAmount * item.m_dRatio / 100.0)
                                                  : item.m_nFixedFee;
            const SlipLine l = {line.m_nKind,
                                line.m_strName,
                                line.m_strName + "（預り金として）",
                                item.m_strName + "の手数料",
                                line.m_nAmount,
                                line.m_nTax,
                                nFee,
                                item.m_bAddTax ? CalcConsumptionTax(nFee) : 0,
                                line.m_strMemo};
            AddSlipLines(*this, *pFeeSlip, *pOwnerSlip, item, l);
            break;
        }
    }
    for (INT_PTR j = 0; j < pBill->m_arrLines.GetSize(); ++j) {
        const CBill& line = *pBill->m_arrLines[j];
        // A carried balance belongs to the older bills' slips, not to this bill's income.
        if (line.m_nKind == CBill::kindArrears)
            continue;
        BOOL bItem = FALSE;
        for (INT_PTR i = 0; i < items.GetSize() && !bItem; ++i)
            bItem = items[i]->m_strName == line.m_strName;
        if (!bItem) {
            CBill* pCopy = new CBill;
            *pCopy = line;
            pFeeSlip->m_arrLines.Add(pCopy);
        }
    }

    const int nFeeTotal = pFeeSlip->GetTotal(CBillMonth::totalAll);
    if (nFeeTotal != 0) {
        pFeeSlip->m_nTotal = nFeeTotal;
        pFeeSlip->m_strTitle = pBill->m_strTitle + "手数料他";
        pFeeSlip->m_strNumber = pBill->m_strNumber;
        pFeeSlip->m_dateBill = pBill->m_dateBill;
        pFeeSlip->m_dateDue = pBill->m_dateBill;
        pFeeSlip->m_dateMonth = pBill->m_dateMonth;
        InsertByBillDate(m_arrFeeSlips, pFeeSlip.release());
    }
    const int nOwnerTotal = pOwnerSlip->GetTotal(CBillMonth::totalAll);
    if (nOwnerTotal != 0) {
        pOwnerSlip->m_nTotal = nOwnerTotal;
        pOwnerSlip->m_strTitle = pBill->m_strTitle;
        pOwnerSlip->m_strNumber = pBill->m_strNumber;
        pOwnerSlip->m_dateBill = pBill->m_dateBill;
        pOwnerSlip->m_dateDue = GetRemittanceDate(pBill->m_dateBill);
        pOwnerSlip->m_dateMonth = pBill->m_dateMonth;
        InsertByBillDate(m_arrOwnerSlips, pOwnerSlip.release());
    }
    m_dwFlags |= RECORD_MODIFIED;
}

CDate& CCust::GetDueDate(const CDate& date) const {
    static CDate s_date;
    const int nLength = date.GetDaysInMonth();
    int nDay = nLength;
    if (m_res.m_bAutoDebit || (GetAppEnv().m_dwOptions2 & ENV2_DUE_IS_DEBIT_DAY)) {
        const int n = DayOfText(m_res.m_strDebitDay);
        if (n > 0)
            nDay = n;
    }
    // A debit day past the month's end ("31日" in a short month) falls on its last day.
    if (nDay > nLength)
        nDay = nLength;
    s_date = CDate(date.m_nYear, date.m_nMonth, static_cast<short>(nDay));
    if (nDay < date.m_nDay && nDay < 15)
        s_date.NextMonth();
    return s_date;
}

CDate& CCust::GetRemittanceDate(const CDate& date) const {
    static CDate s_date;
    int nDay = DayOfText(m_res.m_strRemitDay);
    if (nDay == 0)
        nDay = date.GetDaysInMonth();
    s_date = CDate(date.m_nYear, date.m_nMonth, 1);
    if (nDay <= date.m_nDay)
        s_date.NextMonth();
    // "月末" of a 31-day month or "31日" lands on the last day of a shorter month.
    const int nLength = s_date.GetDaysInMonth();
    s_date.m_nDay = static_cast<short>(nDay > nLength ? nLength : nDay);
    s_date.ToNextBusinessDay();
    return s_date;
}

CBillMonth* CCust::FindBillOfMonth(const CDate& date) const {
    // The move-in bill has no billing month; no month asked for is an empty one.
    if (date.m_nYear == 0 && date.m_nMonth == 0)
        return nullptr;
    for (INT_PTR i = m_arrBills.GetSize() - 1; i >= 0; --i) {
        CBillMonth* pBill = m_arrBills[i];
        if (SameMonth(pBill->m_dateMonth, date))
            return pBill;
    }
    return nullptr;
}

int CCust::GetItemAmount(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_res.m_arrMonthlyItems.GetSize())
        return 0;
    const CItem& item = *m_res.m_arrMonthlyItems[nIndex];
    int nAmount;
    switch (item.m_nKind & 0x0F) {
    case CItem::kindWater:
        nAmount = m_nWaterAdjust + m_nSewerCharge + m_nWaterCharge;
        break;
    case CItem::kindElectricity:
        nAmount = m_nElecCharge;
        break;
    case CItem::kindGas:
        nAmount = m_nGasCharge;
        break;
    default:
        nAmount = item.m_nAmount;
        break;
    }
    if (item.m_bAddTax)
        nAmount += CalcConsumptionTax(nAmount);
    return nAmount;
}

BOOL CCust::IsInvoiceIssued() const {
    switch (m_res.m_nBillIssue) {
    case 2:
        return TRUE;
    case 1: {
        CDate limit = m_dateStart;
        limit.NextMonth();
        limit.NextMonth();
        limit.NextMonth();
        CDate today;
        today.SetToday();
        return !today.IsAfter(limit);
    }
    default:
        return FALSE;
    }
}

CItem* CCust::FindMonthlyItemByKind(BYTE nKind) const {
    for (INT_PTR i = 0; i < m_res.m_arrMonthlyItems.GetSize(); ++i) {
        CItem* pItem = m_res.m_arrMonthlyItems[i];
        if ((pItem->m_nKind & 0x0F) == (nKind & 0x0F))
            return pItem;
    }
    return nullptr;
}

LPCSTR CCust::GetBillTitle() const {
    static CString s_strTitle;
    // Small items (a transfer fee) do not name a bill.
    const int kNamingAmount = 300;
    s_strTitle = "家賃等";
    BOOL bFound = FALSE;
    for (INT_PTR i = 0; i < m_res.m_arrMonthlyItems.GetSize(); ++i) {
        const CItem& item = *m_res.m_arrMonthlyItems[i];
        if (item.m_nAmount < kNamingAmount)
            continue;
        if (bFound) {
            s_strTitle += "等";
            break;
        }
        s_strTitle = item.m_strName;
        bFound = TRUE;
    }
    return s_strTitle;
}
