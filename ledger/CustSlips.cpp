// The fee slip and the owner slip of an existing bill: made for the parts of a split bill,
// made again for bills whose slips were lost, and removed with a cancelled bill. A slip line
// keeps the bill line's own amount and tax, so that a split or re-created slip never taxes
// a taxable line twice.
#include <memory>

#include "ledger/CustSlips.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"

// Unset, this leaves FindBuilding returning null, which the code below takes as a tenancy whose
// building is not loaded: CancelIssuedBill and ReopenPaidBill then work on the tenancy alone,
// while SetSlipsRemitted and ReturnSlipsToTenancy return FALSE.
CBuilding* (*CCust::s_pfnFindBuilding)(const CCust& cust) = nullptr;

CBuilding* CCust::FindBuilding() const {
    return s_pfnFindBuilding ? s_pfnFindBuilding(*this) : nullptr;
}

namespace {

const char kManagementFee[] = "管理手数料";
const char kHeld[] = "（預り金として）";
const char kFeeOf[] = "の手数料";
const char kProRata[] = "日割";
const char kBracket[] = "（";

// Allocates the line and hands the pointer to the slip's list. A deduction is passed as a negative
// amount, so a slip's management fee is a line of its own rather than a changed rent line.
void AddLine(CBillMonth& slip, BYTE nKind, const CString& strName, int nAmount, int nTax,
             const CString& strComment) {
    CBill* pLine = new CBill;
    pLine->m_nKind = nKind;
    pLine->m_strName = strName;
    pLine->m_nAmount = nAmount;
    pLine->m_nTax = nTax;
    pLine->m_strMemo = strComment;
    slip.m_arrLines.Add(pLine);
}

void AddCopy(CBillMonth& slip, const CBill& line) {
    AddLine(slip, line.m_nKind, line.m_strName, line.m_nAmount, line.m_nTax, line.m_strMemo);
}

// Exact match, first in list order; null when the name is not there. Callers rely on the null to
// try another list or to fall back to the fee slip.
CItem* FindByName(const CItemArray& items, const CString& strName) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i]->m_strName == strName)
            return items[i];
    return nullptr;
}

// The monthly item whose name a bill line carries, with its bracketed month cut off, with
// the "日割" of a pro-rated month in front, or against an item named with a bracket.
CItem* FindMonthlyItemByLineName(const CItemArray& items, CString strName) {
    // Cuts at the first bracket, so a line "水道料（5月分）" is compared as "水道料". The cut comes before
    // the pro-rata test, so "日割賃貸料（5月分）" loses its month first and its prefix afterwards.
    const int nBracket = strName.Find(kBracket);
    if (nBracket >= 0)
        strName = strName.Left(nBracket);
    // The length of the prefix in bytes without its terminating zero, used both to test for the
    // prefix with Left and to skip it with Mid.
    const int nProRata = static_cast<int>(sizeof kProRata) - 1;
    const BOOL bProRata = strName.Left(nProRata) == kProRata;
    // An item is tried against all three forms before the next item is looked at, so list order
    // decides and not the closeness of the match: an earlier item found by its bracketed name wins
    // over a later one with the exact name.
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CString& strItem = items[i]->m_strName;
        if (strItem == strName)
            return items[i];
        const int nItemBracket = strItem.Find(kBracket);
        if (nItemBracket >= 0 && strItem.Left(nItemBracket) == strName)
            return items[i];
        // "日割賃貸料" finds the item "賃貸料" here; an item that is itself named "日割賃貸料" was already
        // caught by the first test.
        if (bProRata && strItem == strName.Mid(nProRata))
            return items[i];
    }
    return nullptr;
}

// Mode 1 takes a percentage: 80000 at a ratio of 5 gives RoundYen(4000.0). In the other modes the
// fixed fee comes back whatever nValue is, even for a value of zero.
int ManagementFeeOn(const CItem& item, int nValue) {
    return item.m_nFeeMode == 1 ? RoundYen(nValue * item.m_dRatio / 100.0) : item.m_nFixedFee;
}

int TaxOf(const CItem& item, int nAmount) {
    return item.m_bAddTax ? CalcConsumptionTax(nAmount) : 0;
}

} // namespace

// The name is tried first and the amount is a fallback for a line whose name no longer matches an
// item. The amount cannot tell two items of the same price apart; the first in the list is taken.
// RebuildSlipsOfBill uses this, while BuildSlipsOfBill matches by name alone.
CItem* CCust::FindMonthlyItemForLine(CString strLineName, int nAmount) const {
    const CItemArray& items = m_res.m_arrMonthlyItems;
    if (CItem* pItem = FindMonthlyItemByLineName(items, strLineName))
        return pItem;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        if (items[i]->m_nAmount == nAmount)
            return items[i];
    return nullptr;
}

// Fills two slips supplied by the caller and appends to whatever lines they hold. Besides the
// slips it raises the tenancy's m_nAgentHeld and m_nOwnerHeld, so a second call for the same bill
// would count its deposits twice. The management fee is entered here with a tax of 0, unlike in
// RebuildSlipsOfBill.
void CCust::BuildSlipsOfBill(CBillMonth* pBill, CBillMonth* pOwnerSlip, CBillMonth* pFeeSlip) {
    CBillMonth* slips[] = {pOwnerSlip, pFeeSlip};
    // Both slips take the bill's number, which is how cancelling, reopening and returning find
    // them again later. The bill's state bits are not copied.
    for (CBillMonth* pSlip : slips) {
        pSlip->m_nCustNo = pBill->m_nCustNo;
        pSlip->m_strNote = pBill->m_strNote;
        pSlip->m_strTitle = pBill->m_strTitle;
        pSlip->m_strNumber = pBill->m_strNumber;
        pSlip->m_dateMonth = pBill->m_dateMonth;
        pSlip->m_dateRef = pBill->m_dateRef;
        pSlip->m_dateDue = pBill->m_dateDue;
        pSlip->m_dateBill = pBill->m_dateBill;
    }
    // Net mode folds the fee into the owner's line, otherwise the fee is a separate deduction. For
    // a rent of 80000 with a fee of 4000 the owner slip shows one line of 76000, or 80000 followed
    // by -4000; both come to 76000, and the fee slip gets 4000 either way.
    const BOOL bNet = (GetAppEnv().m_dwOptions & ENV_STATEMENT_WITHOUT_FEE) != 0;
    for (INT_PTR j = 0; j < pBill->m_arrLines.GetSize(); ++j) {
        const CBill& line = *pBill->m_arrLines[j];
        switch (line.m_nKind) {
        case CBill::kindMonthly:
        case CBill::kindRenewal:
        case CBill::kindMoveOut:
            break;
        // An office fee has no charge item to look up, so the line goes to the fee slip unchanged
        // and the item search below is passed over.
        case CBill::kindOfficeFee:
            AddCopy(*pFeeSlip, line);
            continue;
        default: // contract, carried arrears and advances feed no slip here
            continue;
        }
        // The order of the lists matters when a name is in more than one of them: the monthly item
        // decides the receiver and the fee, then the move-in item, then the renewal item.
        const CItem* pItem = FindByName(m_res.m_arrMonthlyItems, line.m_strName);
        if (!pItem)
            pItem = FindByName(m_res.m_arrMoveInItems, line.m_strName);
        if (!pItem)
            pItem = FindByName(m_res.m_arrRenewalItems, line.m_strName);
        // A pro-rated monthly line ("日割賃貸料") is still the owner's rent.
        if (!pItem && line.m_nKind == CBill::kindMonthly)
            pItem = FindMonthlyItemByLineName(m_res.m_arrMonthlyItems, line.m_strName);
        // A line with no matching item has no known receiver or fee rate. It goes whole to the fee
        // slip, filed as a monthly line even if the bill line was a renewal or move-out one, so
        // that its amount is not dropped from the slips.
        if (!pItem) {
            AddLine(*pFeeSlip, CBill::kindMonthly, line.m_strName, line.m_nAmount, line.m_nTax,
                    line.m_strMemo);
            continue;
        }
        const CItem& item = *pItem;
        const int v = line.GetValue();
        const int m = ManagementFeeOn(item, v);
        const CString& strMemo = item.m_strMemo;
        const BYTE k = line.m_nKind;
        // The low four bits name who receives the money; the higher bits of the nature play no
        // part in this choice.
        switch (item.m_nNature & 0x0F) {
        // The whole amount belongs on the fee slip, so no management fee is split off, even when
        // the item has a fee set.
        case CItem::natureAgencySales:
            AddLine(*pFeeSlip, k, item.m_strName, line.m_nAmount, line.m_nTax, strMemo);
            break;
        case CItem::natureToOwner:
            if (m != 0)
                AddLine(*pFeeSlip, k, item.m_strName + kFeeOf, m, 0, strMemo);
            AddLine(*pOwnerSlip, k, item.m_strName, bNet ? line.m_nAmount - m : line.m_nAmount,
                    line.m_nTax, strMemo);
            if (!bNet && m != 0)
                AddLine(*pOwnerSlip, k, kManagementFee, -m, 0, strMemo);
            break;
        case CItem::natureAgencyHeld: {
            // For 100000 with a fee of 5000, the fee slip gets 95000 and 5000 in net mode, or
            // 100000, -5000 and 5000 otherwise: 100000 both ways. The held deposit differs, rising
            // by 95000 in net mode and by 100000 otherwise, plus the line's tax.
            const int nHeld = bNet ? line.m_nAmount - m : line.m_nAmount;
            AddLine(*pFeeSlip, k, item.m_strName + kHeld, nHeld, line.m_nTax, strMemo);
            m_nAgentHeld += nHeld + line.m_nTax;
            if (!bNet && m != 0)
                AddLine(*pFeeSlip, k, kManagementFee, -m, 0, strMemo);
            if (m != 0)
                AddLine(*pFeeSlip, k, item.m_strName + kFeeOf, m, 0, strMemo);
            break;
        }
        case CItem::natureOwnerHeld: {
            if (m != 0)
                AddLine(*pFeeSlip, k, item.m_strName + kFeeOf, m, 0, strMemo);
            // The deposit goes to the owner slip and the fee to the fee slip. For 100000 with a
            // fee of 5000 the owner slip comes to 95000 in either mode, but m_nOwnerHeld rises by
            // 95000 in net mode and by 100000 otherwise, plus the line's tax.
            const int nHeld = bNet ? line.m_nAmount - m : line.m_nAmount;
            AddLine(*pOwnerSlip, k, item.m_strName + kHeld, nHeld, line.m_nTax, strMemo);
            m_nOwnerHeld += nHeld + line.m_nTax;
            if (!bNet && m != 0)
                AddLine(*pOwnerSlip, k, kManagementFee, -m, 0, strMemo);
            break;
        }
        default: // nature 2 feeds no slip
            break;
        }
    }
    // The totals are stored, so they have to be taken after the last line has been added.
    pOwnerSlip->m_nTotal = pOwnerSlip->GetTotal(CBillMonth::totalWithoutArrears);
    pFeeSlip->m_nTotal = pFeeSlip->GetTotal(CBillMonth::totalWithoutArrears);
    m_dwFlags |= RECORD_MODIFIED;
}

namespace {

// The slips of one bill as RebuildSlips makes them; FALSE when a line cannot be placed.
BOOL RebuildSlipsOfBill(CCust& cust, const CBillMonth& bill, CBillMonth& owner, CBillMonth& fee) {
    // Held deposits are raised on cust line by line, before it is known whether a later line will
    // be refused. On FALSE the caller therefore has to restore both counters and throw away the
    // partly filled slips.
    const BOOL bNet = (GetAppEnv().m_dwOptions & ENV_STATEMENT_WITHOUT_FEE) != 0;
    const CRes& res = cust.m_res;
    for (INT_PTR j = 0; j < bill.m_arrLines.GetSize(); ++j) {
        const CBill& line = *bill.m_arrLines[j];
        const CItem* pItem = nullptr;
        switch (line.m_nKind) {
        case CBill::kindMonthly:
            // Monthly lines get the wider search, which copes with months in brackets, pro-rated
            // names and, last, equal amounts; contract and renewal lines need the exact item name.
            pItem = cust.FindMonthlyItemForLine(line.m_strName, line.m_nAmount);
            break;
        // Contract lines are placed here through the move-in items, whereas BuildSlipsOfBill
        // passes them over.
        case CBill::kindContract:
            pItem = FindByName(res.m_arrMoveInItems, line.m_strName);
            break;
        case CBill::kindRenewal:
            pItem = FindByName(res.m_arrRenewalItems, line.m_strName);
            break;
        case CBill::kindOfficeFee:
            AddCopy(fee, line);
            continue;
        case CBill::kindArrears:
            continue;
        default: // move-out and advance lines are not made from charge items
            return FALSE;
        }
        // With no item there is neither a receiver nor a fee, so the line keeps its kind, name,
        // amount and tax on the fee slip.
        if (!pItem) {
            AddCopy(fee, line);
            continue;
        }
        const CItem& item = *pItem;
        const int m = ManagementFeeOn(item, line.GetValue());
        // The fee carries a tax of its own when the item is taxable. It has to be taken off the
        // owner's side together with the fee, or the two slips would no longer add up to the bill
        // line.
        const int mTax = TaxOf(item, m);
        const BYTE k = line.m_nKind;
        const CString& strMemo = item.m_strMemo;
        // The copy keeps the line's own amount and tax; net of the fee it loses the fee only.
        const int nAmount = bNet ? line.m_nAmount - m : line.m_nAmount;
        // Take a line of 100000 with tax 10000, a fee of 5000 and a fee tax of 500. Net mode gives
        // one line of 95000 with tax 9500; otherwise 100000 with 10000 is followed by -5000 with
        // -500. Both come to 104500.
        const int nTax = bNet ? line.m_nTax - mTax : line.m_nTax;
        // The main line keeps the bill line's own name, including a month in brackets, while the
        // fee line is named after the item.
        switch (item.m_nNature & 0x0F) {
        case CItem::natureAgencySales:
            AddLine(fee, k, line.m_strName, line.m_nAmount, line.m_nTax, strMemo);
            break;
        case CItem::natureToOwner:
            AddLine(owner, k, line.m_strName, nAmount, nTax, strMemo);
            if (!bNet && m != 0)
                AddLine(owner, k, kManagementFee, -m, -mTax, strMemo);
            if (m != 0)
                AddLine(fee, k, item.m_strName + kFeeOf, m, mTax, strMemo);
            break;
        case CItem::natureAgencyHeld:
            AddLine(fee, k, line.m_strName, nAmount, nTax, strMemo);
            cust.m_nAgentHeld += nAmount + nTax;
            if (!bNet && m != 0)
                AddLine(fee, k, kManagementFee, -m, -mTax, strMemo);
            if (m != 0)
                AddLine(fee, k, item.m_strName + kFeeOf, m, mTax, strMemo);
            break;
        case CItem::natureOwnerHeld:
            AddLine(owner, k, line.m_strName, nAmount, nTax, strMemo);
            cust.m_nOwnerHeld += nAmount + nTax;
            if (!bNet && m != 0)
                AddLine(owner, k, kManagementFee, -m, -mTax, strMemo);
            if (m != 0)
                AddLine(fee, k, item.m_strName + kFeeOf, m, mTax, strMemo);
            break;
        // A nature without a known receiver stops the rebuild, and the message names the line so
        // that the user can correct the item in the ledger. BuildSlipsOfBill passes over such a
        // line instead.
        default: {
            CString strMessage;
            strMessage.Format("%sの受取人が不明です。家賃台帳を修正してください",
                              static_cast<LPCSTR>(line.m_strName));
            AfxMessageBox(strMessage, MB_OK);
            return FALSE;
        }
        }
    }
    return TRUE;
}

} // namespace

// Makes a fee slip and an owner slip for each bill carrying one of the numbers and appends them
// without looking for slips that already exist. The first bill that is refused ends the work;
// slips added for bills before it stay in the lists. TRUE needs at least one bill found and none
// refused.
BOOL CCust::RebuildSlips(CString strBillNumbers) {
    BOOL bFound = FALSE;
    BOOL bResult = TRUE;
    for (const CString& strNumber : SplitBillNumbers(strBillNumbers)) {
        for (INT_PTR i = m_arrBills.GetSize() - 1; i >= 0 && bResult; --i) {
            const CBillMonth& bill = *m_arrBills[i];
            if (bill.m_strNumber != strNumber)
                continue;
            bFound = TRUE;
            // The slips are owned here until both are complete, so the break after a refusal
            // deletes them. The release calls further down pass ownership to the tenancy's lists.
            std::unique_ptr<CBillMonth> pFee(new CBillMonth);
            std::unique_ptr<CBillMonth> pOwner(new CBillMonth);
            for (CBillMonth* pSlip : {pFee.get(), pOwner.get()}) {
                pSlip->m_dateBill = bill.m_dateBill;
                pSlip->m_dateMonth = bill.m_dateMonth;
                pSlip->m_nCustNo = bill.m_nCustNo;
                pSlip->m_strNote = bill.m_strNote;
                pSlip->m_strTitle = bill.m_strTitle;
                pSlip->m_strNumber = bill.m_strNumber;
            }
            // Deposits raised by a bill that cannot be rebuilt are not kept.
            const int nAgentHeld = m_nAgentHeld, nOwnerHeld = m_nOwnerHeld;
            if (!RebuildSlipsOfBill(*this, bill, *pOwner, *pFee)) {
                m_nAgentHeld = nAgentHeld;
                m_nOwnerHeld = nOwnerHeld;
                bResult = FALSE;
                break;
            }
            pFee->m_nTotal = pFee->GetTotal(CBillMonth::totalAll);
            pOwner->m_nTotal = pOwner->GetTotal(CBillMonth::totalAll);
            // The two slips fall due on different days: the agency's fee on the bill date itself,
            // the owner's money on the remittance date worked out from it.
            pFee->m_dateDue = bill.m_dateBill;
            pOwner->m_dateDue = GetRemittanceDate(bill.m_dateBill);
            m_arrFeeSlips.Add(pFee.release());
            m_arrOwnerSlips.Add(pOwner.release());
        }
        if (!bResult)
            break;
    }
    m_dwFlags |= RECORD_MODIFIED;
    return bFound && bResult;
}

// Empty pieces are dropped and blanks are not trimmed: "12,,15," gives "12" and "15", and an empty
// text gives an empty list.
std::vector<CString> SplitBillNumbers(const CString& strNumbers) {
    std::vector<CString> numbers;
    int nStart = 0;
    while (nStart < strNumbers.GetLength()) {
        int nComma = strNumbers.Find(',', nStart);
        // The last piece has no comma after it and runs to the end of the text; nStart then lies
        // past the end, which finishes the loop.
        if (nComma < 0)
            nComma = strNumbers.GetLength();
        if (nComma > nStart)
            numbers.push_back(strNumbers.Mid(nStart, nComma - nStart));
        nStart = nComma + 1;
    }
    return numbers;
}

// Callers run this after taking the lock and before changing anything, so a refusal needs nothing
// undone except the lock. The first remitted slip found is reported and ends the search.
BOOL RefuseRemittedSlips(const CBuilding* pBuilding, const std::vector<CString>& numbers) {
    if (!pBuilding)
        return FALSE;
    for (const CString& strNumber : numbers) {
        for (const CBillMonthArray* pList :
             {&pBuilding->m_arrOwnerSlips, &pBuilding->m_arrFeeSlips}) {
            for (INT_PTR i = 0; i < pList->GetSize(); ++i) {
                const CBillMonth& slip = *pList->GetAt(i);
                if (slip.m_strNumber != strNumber || !(slip.m_nState & CBillMonth::statePaid))
                    continue;
                // The remittance that closed it names the slip's number; older remittances
                // name only titles, which several rooms' slips share.
                const CObvention* pRemittance = nullptr;
                // Searched from the end of the list, so when several remittances name the slip,
                // the last one in the list is quoted to the user.
                for (INT_PTR r = pBuilding->m_arrRemittances.GetSize() - 1; r >= 0; --r) {
                    const CObvention* p = pBuilding->m_arrRemittances[r];
                    if (p->HasClosedSlip(slip.m_strNumber)) {
                        pRemittance = p;
                        break;
                    }
                }
                // Runs only when no remittance named the number. Those that do list closed slip
                // numbers are left out, since for them a missing number means that they did not
                // close this slip.
                for (INT_PTR r = pBuilding->m_arrRemittances.GetSize() - 1; !pRemittance && r >= 0;
                     --r) {
                    const CObvention* p = pBuilding->m_arrRemittances[r];
                    // The empty-title test is needed because an empty text would be found in any
                    // content.
                    if (p->m_strClosedSlips.IsEmpty() && !slip.m_strTitle.IsEmpty() &&
                        p->m_strContent.Find(slip.m_strTitle) >= 0)
                        pRemittance = p;
                }
                CString strMessage;
                if (pRemittance)
                    strMessage.Format("伝票番号%sは%sの送金（%s）で家主に支払済みのため、"
                                      "取り消すことができません",
                                      static_cast<LPCSTR>(strNumber),
                                      FormatDateText(pRemittance->m_dateReceived, FALSE),
                                      static_cast<LPCSTR>(pRemittance->m_strBillNumbers));
                else
                    strMessage.Format("伝票番号%sは家主に送金済みのため、取り消すことができません",
                                      static_cast<LPCSTR>(strNumber));
                AfxMessageBox(strMessage, MB_OK);
                return TRUE;
            }
        }
    }
    return FALSE;
}

// On TRUE the bill has been deleted, so the caller must drop its pointer. On FALSE the bill and
// its slips are as they were: the null, lock and remittance checks all come before the first
// removal.
BOOL CCust::CancelIssuedBill(CBillMonth* pBill) {
    if (!pBill)
        return FALSE;
    const CString strNumber = pBill->m_strNumber;
    // The building's slips change only under its edit lock: re-read, changed, and written by
    // the unlock, so that another PC's changes to it are not lost. Without its building
    // loaded the slips stay: the building's copies could not be matched.
    CBuilding* pBuilding = nullptr;
    if (FindBuilding()) {
        pBuilding = BeginBuildingEdit();
        if (!pBuilding) {
            AfxMessageBox("物件ファイルを編集できないため、請求書を取り消せませんでした。"
                          "しばらくしてから、もう一度行ってください。",
                          MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    // Without a building this returns FALSE, so the unlock inside is reached only with a locked
    // building.
    if (RefuseRemittedSlips(pBuilding, {strNumber})) {
        EndBuildingEdit(pBuilding);
        return FALSE;
    }
    // Takes the pointer out of the list while the object lives on until the delete near the end.
    // Going backwards keeps the remaining indexes right after a removal.
    for (INT_PTR i = m_arrBills.GetSize() - 1; i >= 0; --i)
        if (m_arrBills[i] == pBill)
            m_arrBills.RemoveAt(i);
    if (pBuilding) {
        BOOL bChanged = FALSE;
        // The tenancy's own two lists are cleared together with the building's, but only a removal
        // from the building's lists marks the building as changed. The mark must be set before
        // EndBuildingEdit, which does the writing.
        for (CBillMonthArray* pList : {&pBuilding->m_arrOwnerSlips, &pBuilding->m_arrFeeSlips,
                                       &m_arrOwnerSlips, &m_arrFeeSlips}) {
            for (INT_PTR i = pList->GetSize() - 1; i >= 0; --i) {
                if (pList->GetAt(i)->m_strNumber != strNumber)
                    continue;
                delete pList->GetAt(i);
                pList->RemoveAt(i);
                if (pList == &pBuilding->m_arrOwnerSlips || pList == &pBuilding->m_arrFeeSlips)
                    bChanged = TRUE;
            }
        }
        if (bChanged)
            pBuilding->m_dwFlags |= RECORD_MODIFIED;
        EndBuildingEdit(pBuilding);
    }
    delete pBill;
    AddHistory("発行済み請求書を取り消しました");
    return TRUE;
}

// The list takes over the pointer. Only a strictly later month stops the search, so a June slip
// put into May, June, July lands after the existing June and before July.
void InsertInMonthOrder(CBillMonthArray& list, CBillMonth* pSlip) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (list[i]->m_dateMonth.IsAfter(pSlip->m_dateMonth)) {
            list.InsertAt(i, pSlip);
            return;
        }
    }
    list.Add(pSlip);
}

namespace {

const BYTE kSlipPaidBits = CBillMonth::statePaid | CBillMonth::stateSlipPaid;

// The building under its edit lock, or NULL after telling the user what could not be done;
// *pbNone is set when the tenancy's building is not loaded at all.
CBuilding* LockForSlips(const CCust& cust, LPCSTR lpszWhat, BOOL* pbNone) {
    *pbNone = cust.FindBuilding() == nullptr;
    // No message is shown in this case; *pbNone lets the caller tell it from a refused lock. After
    // a non-null return the caller must call EndBuildingEdit on every way out.
    if (*pbNone)
        return nullptr;
    CBuilding* pBuilding = cust.BeginBuildingEdit();
    if (!pBuilding) {
        CString strMessage;
        strMessage.Format("物件ファイルを編集できないため、%s。"
                          "しばらくしてから、もう一度行ってください。",
                          lpszWhat);
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    }
    return pBuilding;
}

// Takes the building's first slip of the number (an advance copy stays: the owner was paid
// it ahead) into the tenancy's list with its paid bits cleared.
BOOL TakeSlipBack(CBillMonthArray& from, CBillMonthArray& to, const CString& strNumber) {
    // The settlement marks the tenancy's slip, not its copy: while the tenancy holds a
    // marked slip of the number, the building's one is the copy.
    for (INT_PTR i = 0; i < to.GetSize(); ++i)
        if (to[i]->m_strNumber == strNumber && (to[i]->m_nState & CBillMonth::stateAdvanceSlip))
            return FALSE;
    for (INT_PTR i = 0; i < from.GetSize(); ++i) {
        CBillMonth* pSlip = from[i];
        if (pSlip->m_strNumber != strNumber || (pSlip->m_nState & CBillMonth::stateAdvanceSlip))
            continue;
        // The slip leaves the building's list before it enters the tenancy's, so that one list
        // holds the pointer. One call moves one slip; further slips of the same number stay in the
        // building.
        from.RemoveAt(i);
        pSlip->m_nState &= ~kSlipPaidBits;
        InsertInMonthOrder(to, pSlip);
        return TRUE;
    }
    return FALSE;
}

} // namespace

BOOL ReopenPaidBill(CCust& cust, CBillMonth* pBill) {
    if (!pBill)
        return FALSE;
    BOOL bNone = FALSE;
    CBuilding* pBuilding = LockForSlips(cust, "未入金に戻せませんでした", &bNone);
    // A building that is not loaded does not stop the reopening: the bill and the tenancy's own
    // slips are still corrected. A refused lock does stop it, before anything has changed.
    if (!pBuilding && !bNone)
        return FALSE;
    if (RefuseRemittedSlips(pBuilding, {pBill->m_strNumber})) {
        cust.EndBuildingEdit(pBuilding);
        return FALSE;
    }
    pBill->m_nState &= ~CBillMonth::statePaid;
    // A slip left flagged paid would go to the owner with the next settlement.
    for (CBillMonthArray* pList : {&cust.m_arrOwnerSlips, &cust.m_arrFeeSlips})
        for (INT_PTR i = 0; i < pList->GetSize(); ++i)
            if (pList->GetAt(i)->m_strNumber == pBill->m_strNumber)
                pList->GetAt(i)->m_nState &= ~kSlipPaidBits;
    if (pBuilding) {
        BOOL bTaken =
            TakeSlipBack(pBuilding->m_arrOwnerSlips, cust.m_arrOwnerSlips, pBill->m_strNumber);
        // The |= makes this call run even when the owner slip was taken; a short-circuiting ||
        // would leave the fee slip behind in the building.
        bTaken |= TakeSlipBack(pBuilding->m_arrFeeSlips, cust.m_arrFeeSlips, pBill->m_strNumber);
        if (bTaken)
            pBuilding->m_dwFlags |= RECORD_MODIFIED;
        cust.EndBuildingEdit(pBuilding);
    }
    cust.m_dwFlags |= RECORD_MODIFIED;
    return TRUE;
}

// Does not ask RefuseRemittedSlips, since the bit changed here is the very one that check reads:
// setting it blocks a later cancel, reopen or return of the slip, and clearing it lifts that
// block.
BOOL SetSlipsRemitted(CCust& cust, const CString& strNumber, BOOL bRemitted) {
    BOOL bNone = FALSE;
    CBuilding* pBuilding = LockForSlips(cust, "送金の状態を変更できませんでした", &bNone);
    if (!pBuilding)
        return FALSE;
    BOOL bOwner = FALSE;
    // The break ends the search at the first slip of the number, separately in the owner list and
    // in the fee list.
    for (CBillMonthArray* pList : {&pBuilding->m_arrOwnerSlips, &pBuilding->m_arrFeeSlips}) {
        for (INT_PTR i = 0; i < pList->GetSize(); ++i) {
            CBillMonth& slip = *pList->GetAt(i);
            if (slip.m_strNumber != strNumber)
                continue;
            if (bRemitted)
                slip.m_nState |= CBillMonth::statePaid;
            else
                slip.m_nState &= ~CBillMonth::statePaid;
            bOwner |= pList == &pBuilding->m_arrOwnerSlips;
            break;
        }
    }
    if (bOwner)
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
    cust.EndBuildingEdit(pBuilding);
    return bOwner;
}

BOOL ReturnSlipsToTenancy(CCust& cust, const CString& strNumber) {
    BOOL bNone = FALSE;
    CBuilding* pBuilding = LockForSlips(cust, "振替伝票を戻せませんでした", &bNone);
    if (!pBuilding)
        return FALSE;
    // Re-read under the lock: a remittance another PC made meanwhile closes the slip.
    if (RefuseRemittedSlips(pBuilding, {strNumber})) {
        cust.EndBuildingEdit(pBuilding);
        return FALSE;
    }
    // The owner slip decides. If none can be taken, because it is missing or an advance copy, the
    // fee slip stays in the building too, so the pair is not split. Both records are marked, as
    // the slip leaves one and enters the other.
    const BOOL bOwner = TakeSlipBack(pBuilding->m_arrOwnerSlips, cust.m_arrOwnerSlips, strNumber);
    if (bOwner) {
        TakeSlipBack(pBuilding->m_arrFeeSlips, cust.m_arrFeeSlips, strNumber);
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
        cust.m_dwFlags |= RECORD_MODIFIED;
    }
    cust.EndBuildingEdit(pBuilding);
    return bOwner;
}
