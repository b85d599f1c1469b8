// Payments of a tenancy: every receipt goes into the deposit balance and the balance settles
// the unpaid bills oldest first; a bill it covers only in part may be split into a paid part
// and a remainder. Cancelling a day's receipts gives back exactly what they took: the bills
// reopen, the slips come back from the building and the balance loses the receipt's deposit.
#include <memory>

#include "ledger/CustSlips.h"
#include "ledger/LedgerStage.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"

namespace {

const DWORD kArrearsFlag = 0x00100000;
const int kPayResultCancelled = 13;
const char kOwnerCollected[] = "家主徴収";
const char kProRata[] = "日割";
const BYTE kSlipPaid = CBillMonth::statePaid | CBillMonth::stateSlipPaid;

int DayNumberOfText(const CString& strDay) {
    CString strText = strDay;
    ToHalfWidthAlnum(strText);
    const int n = TakeLeadingNumber(strText);
    return n > 0 ? n : 0;
}

BOOL HasProRataLine(const CBillMonth& bill) {
    const int n = static_cast<int>(sizeof kProRata) - 1;
    for (INT_PTR i = 0; i < bill.m_arrLines.GetSize(); ++i)
        if (bill.m_arrLines[i]->m_strName.Left(n) == kProRata)
            return TRUE;
    return FALSE;
}

INT_PTR FindNumbered(const CBillMonthArray& list, const CString& strNumber) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i]->m_strNumber == strNumber)
            return i;
    return -1;
}

void AppendListed(CString& strList, const CString& strItem) {
    if (!strList.IsEmpty())
        strList += ",";
    strList += strItem;
}

// The first slip of the number gets the paid flags; its total counts as advanced to the
// owner when a copy already went to the building.
int FlagSlipPaid(CBillMonthArray& list, const CString& strNumber) {
    const INT_PTR i = FindNumbered(list, strNumber);
    if (i < 0)
        return 0;
    CBillMonth& slip = *list[i];
    slip.m_nState |= kSlipPaid;
    return (slip.m_nState & CBillMonth::stateAdvanceSlip) ? slip.m_nTotal : 0;
}

CBill* CopyLine(const CBill& line) {
    CBill* p = new CBill;
    *p = line;
    return p;
}

LPCSTR MethodWord(BYTE nMethod, LPCSTR lpszMethodText) {
    switch (nMethod) {
    case CObvention::methodInPerson:
        return "持参";
    case CObvention::methodDebit:
        return "口座引落";
    case CObvention::methodOnBehalf:
        return "代弁";
    case CObvention::methodByOwner:
        return "家主徴収";
    case CObvention::methodTransfer:
        return "振込";
    default:
        return lpszMethodText ? lpszMethodText : "";
    }
}

} // namespace

void CCust::ApplyPayment(const CDate& date, int nAmount, BYTE nMethod, LPCSTR lpszMethodText,
                         LPCSTR lpszNote, BOOL bOwnerCollected) {
    std::unique_ptr<CObvention> pReceipt(new CObvention);
    pReceipt->m_dateReceived = date;
    pReceipt->m_timeEntered = CTime::GetCurrentTime();
    pReceipt->m_nAmount = nAmount;
    const int nBefore = m_nDepositBalance;
    m_nDepositBalance += nAmount;
    int nWork = m_nDepositBalance;
    CString strNote = lpszNote ? lpszNote : "";
    const BOOL bNoteGiven = !strNote.IsEmpty();
    CString strNumbers;
    CDate earliestDue(2100, 12, 31);
    int nAdvance = 0;

    // Without its building loaded the tenancy's own room terms stand in for the building's.
    const CBuilding* pBuilding = FindBuilding();
    const CRes& terms = pBuilding ? pBuilding->m_res : m_res;
    const BOOL bPrepay = terms.m_bAdvanceRentToOwner;
    const BOOL bAdvancePay = (pBuilding && pBuilding->m_bAdvancePayment) || m_bAdvance;
    CDate closing(date.m_nYear, date.m_nMonth,
                  static_cast<short>(DayNumberOfText(terms.m_strRemitDay)));
    BOOL bSettled = FALSE;
    BOOL bShort = FALSE;

    for (INT_PTR i = 0; i < m_arrBills.GetSize(); ++i) {
        CBillMonth& bill = *m_arrBills[i];
        if (bill.m_nState & CBillMonth::statePaid)
            continue;
        const BOOL bNotDue = bill.m_dateDue.IsAfter(date);
        // A payment of nothing (the daily update's) settles only bills already due: no money
        // of it waits as a deposit for a coming month, so there is nothing to tell the user.
        if (bNotDue && nAmount == 0)
            continue;
        // A coming month's rent waits until this month is remitted to the owner.
        if (bNotDue && !bPrepay && !HasProRataLine(bill)) {
            if (date.IsAfter(closing) && closing.m_nYear != 0 && closing.m_nMonth != 0) {
                const short nDay = closing.m_nDay;
                closing.m_nDay = 1;
                closing.NextMonth();
                const int nLength = closing.GetDaysInMonth();
                closing.m_nDay = static_cast<short>(nDay < nLength ? nDay : nLength);
            }
            if (bill.m_dateDue.IsAfter(closing)) {
                AfxMessageBox("今月の清算が終わっていないので、一旦預り金として処理します。",
                              MB_OK);
                continue;
            }
        }
        if (bNotDue && (m_bParkingHalfYear || m_nYearlyMonth != 0) &&
            bill.m_dateMonth.m_nYear != 0 &&
            !(bill.m_dateMonth.m_nYear == date.m_nYear &&
              bill.m_dateMonth.m_nMonth == date.m_nMonth))
            continue;
        const int nTotal = bill.GetTotal(CBillMonth::totalWithoutArrears);
        if (nWork < nTotal) {
            bShort = TRUE;
            break;
        }
        bill.m_nState |= CBillMonth::statePaid;
        nWork -= nTotal;
        bSettled = TRUE;
        if (bOwnerCollected) {
            for (CBillMonthArray* pList : {&m_arrOwnerSlips, &m_arrFeeSlips}) {
                for (INT_PTR s = 0; s < pList->GetSize(); ++s) {
                    CBillMonth& slip = *pList->GetAt(s);
                    if (slip.m_strNumber != bill.m_strNumber)
                        continue;
                    slip.m_nTotal = slip.GetTotal(CBillMonth::totalAll);
                    slip.m_strNote = kOwnerCollected;
                }
            }
        }
        nAdvance += FlagSlipPaid(m_arrOwnerSlips, bill.m_strNumber);
        nAdvance += FlagSlipPaid(m_arrFeeSlips, bill.m_strNumber);
        if (!bNoteGiven && strNote.Find(bill.m_strTitle) < 0)
            AppendListed(strNote, bill.m_strTitle);
        AppendListed(strNumbers, bill.m_strNumber);
        if (bill.m_dateDue.IsBefore(earliestDue))
            earliestDue = bill.m_dateDue;
    }

    const DWORD dwOptions = GetAppEnv().m_dwOptions;
    if (nWork > 0 && (dwOptions & ENV_SETTLE_PARTIAL) && !bAdvancePay) {
        const BOOL bFromTop = (dwOptions & ENV_SETTLE_FROM_TOP) != 0;
        for (INT_PTR i = 0; i < m_arrBills.GetSize() && nWork > 0; ++i) {
            CBillMonth* pBill = m_arrBills[i];
            if ((pBill->m_nState & CBillMonth::statePaid) ||
                pBill->GetTotal(CBillMonth::totalWithoutArrears) <= nWork)
                continue;
            if (nMethod != 0 && pBill->m_dateDue.IsAfter(date)) {
                CString strQuestion;
                strQuestion.Format("支払期限は%sです。一旦預り金にして残りの入金を待ちますか？",
                                   FormatDateText(pBill->m_dateDue, FALSE));
                if (AfxMessageBox(strQuestion, MB_YESNO) == IDYES)
                    continue;
            }
            std::unique_ptr<CBillMonth> pPaid(new CBillMonth);
            std::unique_ptr<CBillMonth> pRest(new CBillMonth);
            for (CBillMonth* pPart : {pPaid.get(), pRest.get()}) {
                pPart->m_nCustNo = pBill->m_nCustNo;
                pPart->m_nState = pBill->m_nState;
                pPart->m_nVersion = pBill->m_nVersion;
                pPart->m_strNote = pBill->m_strNote;
                pPart->m_strTitle = pBill->m_strTitle;
                pPart->m_strNumber = pBill->m_strNumber;
                pPart->m_dateMonth = pBill->m_dateMonth;
                pPart->m_dateRef = pBill->m_dateRef;
                pPart->m_dateDue = pBill->m_dateDue;
                pPart->m_dateBill = pBill->m_dateBill;
            }
            const INT_PTR nLines = pBill->m_arrLines.GetSize();
            for (INT_PTR n = 0; n < nLines; ++n) {
                const CBill& line = *pBill->m_arrLines[bFromTop ? n : nLines - 1 - n];
                if (line.m_nKind == CBill::kindArrears)
                    continue;
                const int v = line.GetValue();
                if (v <= nWork) {
                    pPaid->m_arrLines.InsertAt(0, CopyLine(line));
                    nWork -= v;
                } else if (nWork <= 0) {
                    pRest->m_arrLines.InsertAt(0, CopyLine(line));
                } else {
                    CBill* pPart = CopyLine(line);
                    pPart->m_nAmount = nWork;
                    pPart->m_nTax = 0;
                    pPart->m_strMemo = "一部入金";
                    pPaid->m_arrLines.InsertAt(0, pPart);
                    pPart = CopyLine(line);
                    pPart->m_nAmount = v - nWork;
                    pPart->m_nTax = 0;
                    pPart->m_strMemo = "残金";
                    pRest->m_arrLines.InsertAt(0, pPart);
                    nWork = 0;
                }
            }
            // The receipt keeps the bills it settled in full and adds the split one.
            AppendListed(strNumbers, pBill->m_strNumber);
            pPaid->m_nState |= CBillMonth::statePaid;
            pPaid->m_nTotal = pPaid->GetTotal(CBillMonth::totalWithoutArrears);
            pRest->m_nTotal = pRest->GetTotal(CBillMonth::totalWithoutArrears);
            // A bill reopened by a cancel and split again must not take the number of the
            // remainder its first split left.
            do
                pRest->m_strNumber += "A";
            while (
                FindNumbered(m_arrBills, pRest->m_strNumber) >= 0 ||
                FindNumbered(m_arrOwnerSlips, pRest->m_strNumber) >= 0 ||
                FindNumbered(m_arrFeeSlips, pRest->m_strNumber) >= 0 ||
                (pBuilding && FindNumbered(pBuilding->m_arrOwnerSlips, pRest->m_strNumber) >= 0));
            bSettled = TRUE;

            // The deposits of the bill were counted when it was issued; its parts add none.
            const int nAgentHeld = m_nAgentHeld, nOwnerHeld = m_nOwnerHeld;
            CBillMonth* parts[2][2];
            for (int p = 0; p < 2; ++p) {
                parts[p][0] = new CBillMonth;
                parts[p][1] = new CBillMonth;
                BuildSlipsOfBill(p == 0 ? pPaid.get() : pRest.get(), parts[p][0], parts[p][1]);
            }
            m_nAgentHeld = nAgentHeld;
            m_nOwnerHeld = nOwnerHeld;
            CBillMonthArray* lists[2] = {&m_arrOwnerSlips, &m_arrFeeSlips};
            for (int l = 0; l < 2; ++l) {
                CBillMonth* pPaidSlip = parts[0][l];
                CBillMonth* pRestSlip = parts[1][l];
                const INT_PTR s = FindNumbered(*lists[l], pBill->m_strNumber);
                if (s < 0) {
                    delete pPaidSlip;
                    delete pRestSlip;
                    continue;
                }
                pPaidSlip->m_nState |= kSlipPaid;
                if (bOwnerCollected) {
                    for (INT_PTR n = 0; n < pPaidSlip->m_arrLines.GetSize(); ++n) {
                        CBill& line = *pPaidSlip->m_arrLines[n];
                        if (line.m_strName != "管理手数料")
                            continue;
                        line.m_nAmount = 0;
                        line.m_nTax = 0;
                        line.m_strMemo = kOwnerCollected;
                    }
                    pPaidSlip->m_nTotal = pPaidSlip->GetTotal(CBillMonth::totalWithoutArrears);
                }
                delete lists[l]->GetAt(s);
                lists[l]->SetAt(s, pPaidSlip);
                lists[l]->InsertAt(s + 1, pRestSlip);
            }
            m_arrBills.SetAt(i, pPaid.release());
            m_arrBills.InsertAt(i + 1, pRest.release());
            delete pBill;
            ++i; // the remainder is not settled by what is left
        }
    }

    pReceipt->m_nAppliedAdvances = nAdvance;
    pReceipt->m_nToDeposit = nWork - nBefore;
    pReceipt->m_nAppliedBills = nAmount + nBefore - nAdvance - nWork;
    pReceipt->m_strContent = strNote;
    pReceipt->m_strBillNumbers = strNumbers;
    pReceipt->m_nDaysLate = static_cast<short>(date.GetDayNumber() - earliestDue.GetDayNumber());
    pReceipt->m_nMethod = nMethod;
    pReceipt->m_strMemo = MethodWord(nMethod, lpszMethodText);
    CObvention* pStored = pReceipt.release();
    m_arrReceipts.Add(pStored);
    if (!bShort)
        m_dwFlags &= ~kArrearsFlag;
    m_dwFlags |= RECORD_MODIFIED;

    BOOL bAllPaid = TRUE;
    for (INT_PTR i = 0; i < m_arrBills.GetSize() && bAllPaid; ++i)
        bAllPaid = (m_arrBills[i]->m_nState & CBillMonth::statePaid) != 0;
    if (bAllPaid && bSettled && bPrepay && nWork > 0) {
        CDate month = date;
        month.m_nDay = 1;
        month.NextMonth();
        month.m_nDay = date.m_nDay;
        if (month.m_nDay > month.GetDaysInMonth())
            month.m_nDay = static_cast<short>(month.GetDaysInMonth());
        int nMonthly = m_res.GetMonthlyTotal();
        CDate today;
        today.SetToday();
        // The advance makes only the months the daily update would bill: none after the
        // contract's end or the tenant's move-out.
        const BOOL bDeparting = IsMoveOutConfirmed() && m_settlement.m_dateMoveOut.m_nYear != 0;
        while (nMonthly != 0 && nWork >= nMonthly) {
            const CDate first(month.m_nYear, month.m_nMonth, 1);
            if ((m_dateEnd.m_nYear != 0 && first.IsAfter(m_dateEnd)) ||
                (bDeparting && first.IsAfter(m_settlement.m_dateMoveOut)))
                break;
            // A month billed ahead is settled like a new one and the advance goes on.
            const int nWorkBefore = nWork;
            BOOL bMade = FALSE;
            if (!FindBillOfMonth(month)) {
                const INT_PTR nBills = m_arrBills.GetSize();
                CDate billMonth = month;
                IssueMonthlyBill(today, billMonth, TRUE);
                // A month that makes no bill (no number, no contract) ends the advance.
                if (m_arrBills.GetSize() == nBills)
                    break;
                bMade = TRUE;
            }
            BOOL bUnpaidLeft = FALSE;
            for (INT_PTR i = 0; i < m_arrBills.GetSize(); ++i) {
                CBillMonth& bill = *m_arrBills[i];
                if (bill.m_nState & CBillMonth::statePaid)
                    continue;
                const int nTotal = bill.GetTotal(CBillMonth::totalWithoutArrears);
                if (nTotal > nWork) {
                    bUnpaidLeft = TRUE;
                    break;
                }
                bill.m_nState |= CBillMonth::statePaid;
                nWork -= nTotal;
                FlagSlipPaid(m_arrOwnerSlips, bill.m_strNumber);
                FlagSlipPaid(m_arrFeeSlips, bill.m_strNumber);
                // Listed on the receipt so that cancelling it reopens these months too.
                AppendListed(pStored->m_strBillNumbers, bill.m_strNumber);
                pStored->m_nAppliedBills += nTotal;
                pStored->m_nToDeposit -= nTotal;
            }
            // A bill the money left cannot pay whole waits for its own payment; making
            // further months would only leave more unpaid bills. A new month that took
            // nothing from the money would not end the advance either.
            if (bUnpaidLeft || (bMade && nWork == nWorkBefore))
                break;
            month.m_nDay = 1;
            month.NextMonth();
            month.m_nDay = date.m_nDay;
            if (month.m_nDay > month.GetDaysInMonth())
                month.m_nDay = static_cast<short>(month.GetDaysInMonth());
            nMonthly = m_res.GetMonthlyTotal();
        }
    }

    if (!bShort) {
        m_nLedgerStart = kStagePaid;
        if (const CDate* pNext = GetNextDateWithDay(date, m_res.m_strStatementDay))
            m_dateLedgerStart = *pNext;
    }
    m_dwFlags |= RECORD_MODIFIED;
    m_nDepositBalance = nWork;
}

namespace {

// Cancels receipt r of the tenancy (see CCust::CancelReceipt); bBuildingChanged is set when
// slips went back out of the building.
BOOL CancelOneReceipt(CCust& cust, INT_PTR r, CBuilding* pBuilding, BOOL& bBuildingChanged) {
    CObvention* pReceipt = cust.m_arrReceipts[r];
    const std::vector<CString> numbers = SplitBillNumbers(pReceipt->m_strBillNumbers);
    if (RefuseRemittedSlips(pBuilding, numbers))
        return FALSE;
    int nSettled = 0;
    for (const CString& strNumber : numbers) {
        for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
            CBillMonth& bill = *cust.m_arrBills[i];
            if (bill.m_strNumber != strNumber || !(bill.m_nState & CBillMonth::statePaid))
                continue;
            bill.m_nState &= ~CBillMonth::statePaid;
            nSettled += bill.GetTotal(CBillMonth::totalWithoutArrears);
        }
        CBillMonthArray* ownLists[2] = {&cust.m_arrOwnerSlips, &cust.m_arrFeeSlips};
        for (CBillMonthArray* pList : ownLists)
            for (INT_PTR i = 0; i < pList->GetSize(); ++i)
                if (pList->GetAt(i)->m_strNumber == strNumber)
                    pList->GetAt(i)->m_nState &= ~kSlipPaid;
        if (!pBuilding)
            continue;
        // The settlement took the paid slips into the building: the owner must not be
        // paid for money that was never received.
        CBillMonthArray* buildingLists[2] = {&pBuilding->m_arrOwnerSlips,
                                             &pBuilding->m_arrFeeSlips};
        for (int l = 0; l < 2; ++l) {
            CBillMonthArray& list = *buildingLists[l];
            for (INT_PTR i = 0; i < list.GetSize();) {
                CBillMonth* pSlip = list[i];
                if (pSlip->m_strNumber != strNumber) {
                    ++i;
                    continue;
                }
                list.RemoveAt(i);
                bBuildingChanged = TRUE;
                // The settlement marks the tenancy's own slip, not the copy it gives the
                // building: while the tenancy still holds a marked slip of the number, the
                // building's one is that copy and must not come back beside it.
                const INT_PTR s = FindNumbered(*ownLists[l], strNumber);
                const BOOL bOwnMarked =
                    s >= 0 && (ownLists[l]->GetAt(s)->m_nState & CBillMonth::stateAdvanceSlip);
                if ((pSlip->m_nState & CBillMonth::stateAdvanceSlip) || bOwnMarked) {
                    // An advance copy goes; the tenancy's slip may be advanced again.
                    delete pSlip;
                    if (s >= 0)
                        ownLists[l]->GetAt(s)->m_nState &= ~CBillMonth::stateAdvanceSlip;
                    continue;
                }
                pSlip->m_nState &= ~kSlipPaid;
                InsertInMonthOrder(*ownLists[l], pSlip);
            }
        }
    }
    // Receipts of old records hold no deposit part: what they did not settle went there.
    int nToDeposit = pReceipt->m_nToDeposit;
    if (nToDeposit == 0 && pReceipt->m_nAppliedAdvances == 0 &&
        pReceipt->m_nAppliedBills == pReceipt->m_nAmount)
        nToDeposit = pReceipt->m_nAmount - nSettled;
    cust.m_nDepositBalance -= nToDeposit;
    cust.m_arrReceipts.RemoveAt(r);
    delete pReceipt;
    cust.m_dwFlags |= RECORD_MODIFIED;
    cust.m_nDebitResult = kPayResultCancelled;
    return TRUE;
}

} // namespace

BOOL CCust::CancelReceiptsOfDate(CDate date, BOOL* pbRefused) {
    auto ofDate = [&date](const CObvention& receipt) {
        const CDate& d = receipt.m_dateReceived;
        return d.m_nYear == date.m_nYear && d.m_nMonth == date.m_nMonth && d.m_nDay == date.m_nDay;
    };
    BOOL bAny = FALSE;
    for (INT_PTR r = 0; r < m_arrReceipts.GetSize() && !bAny; ++r)
        bAny = ofDate(*m_arrReceipts[r]);
    if (!bAny)
        return FALSE;
    // The slips come back out of the building under its edit lock: re-read, changed, and
    // written by the unlock. A refused lock changes nothing here either, or the tenancy's
    // bills would reopen while the building still pays their slips out to the owner.
    CBuilding* pBuilding = nullptr;
    if (FindBuilding()) {
        pBuilding = BeginBuildingEdit();
        if (!pBuilding) {
            AfxMessageBox("物件ファイルを編集できないため、入金を取り消せませんでした。"
                          "しばらくしてから、もう一度行ってください。",
                          MB_OK | MB_ICONEXCLAMATION);
            if (pbRefused)
                *pbRefused = TRUE;
            return FALSE;
        }
    }
    BOOL bRemoved = FALSE;
    BOOL bBuildingChanged = FALSE;
    for (INT_PTR r = m_arrReceipts.GetSize() - 1; r >= 0; --r) {
        if (ofDate(*m_arrReceipts[r]) && CancelOneReceipt(*this, r, pBuilding, bBuildingChanged))
            bRemoved = TRUE;
    }
    if (bBuildingChanged)
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
    EndBuildingEdit(pBuilding);
    return bRemoved;
}

namespace {

// A cancel that reopened bill N while its remainder N + "A" is still open gives back the one
// bill the payment split: the remainder's lines join N's, and N gets one pair of slips again.
// A remainder that another receipt paid stays apart, or its money would be reopened too.
void RejoinSplitBill(CCust& cust, const CString& strNumber, CBuilding* pBuilding,
                     BOOL& bBuildingChanged) {
    const INT_PTR nBill = FindNumbered(cust.m_arrBills, strNumber);
    const CString strRest = strNumber + "A";
    const INT_PTR nRest = FindNumbered(cust.m_arrBills, strRest);
    if (nBill < 0 || nRest < 0)
        return;
    CBillMonth* pBill = cust.m_arrBills[nBill];
    CBillMonth* pRest = cust.m_arrBills[nRest];
    if ((pBill->m_nState | pRest->m_nState) & CBillMonth::statePaid)
        return;
    for (INT_PTR i = 0; i < pRest->m_arrLines.GetSize(); ++i) {
        const CBill& line = *pRest->m_arrLines[i];
        CBill* pSame = nullptr;
        for (INT_PTR j = 0; j < pBill->m_arrLines.GetSize() && !pSame; ++j)
            if (pBill->m_arrLines[j]->m_strName == line.m_strName)
                pSame = pBill->m_arrLines[j];
        if (!pSame) {
            pBill->m_arrLines.Add(CopyLine(line));
            continue;
        }
        pSame->m_nAmount += line.m_nAmount;
        pSame->m_nTax += line.m_nTax;
        pSame->m_strMemo.Empty();
    }
    pBill->m_nTotal = pBill->GetTotal(CBillMonth::totalWithoutArrears);
    cust.m_arrBills.RemoveAt(nRest);
    delete pRest;

    CBillMonthArray* ownLists[2] = {&cust.m_arrOwnerSlips, &cust.m_arrFeeSlips};
    for (CBillMonthArray* pList : ownLists) {
        for (INT_PTR i = pList->GetSize() - 1; i >= 0; --i) {
            if (pList->GetAt(i)->m_strNumber != strNumber &&
                pList->GetAt(i)->m_strNumber != strRest)
                continue;
            delete pList->GetAt(i);
            pList->RemoveAt(i);
        }
    }
    if (pBuilding) {
        for (CBillMonthArray* pList : {&pBuilding->m_arrOwnerSlips, &pBuilding->m_arrFeeSlips}) {
            for (INT_PTR i = pList->GetSize() - 1; i >= 0; --i) {
                if (pList->GetAt(i)->m_strNumber != strNumber &&
                    pList->GetAt(i)->m_strNumber != strRest)
                    continue;
                delete pList->GetAt(i);
                pList->RemoveAt(i);
                bBuildingChanged = TRUE;
            }
        }
    }
    // The bill's deposits were counted when it was issued; making its slips again adds none.
    const int nAgentHeld = cust.m_nAgentHeld, nOwnerHeld = cust.m_nOwnerHeld;
    CBillMonth* slips[2] = {new CBillMonth, new CBillMonth};
    cust.BuildSlipsOfBill(pBill, slips[0], slips[1]);
    cust.m_nAgentHeld = nAgentHeld;
    cust.m_nOwnerHeld = nOwnerHeld;
    for (int l = 0; l < 2; ++l)
        InsertInMonthOrder(*ownLists[l], slips[l]);
}

// Whether a slip of any of the numbers stands in the tenancy or in its building.
BOOL AnySlipOf(const CCust& cust, const CBuilding* pBuilding, const std::vector<CString>& numbers) {
    std::vector<const CBillMonthArray*> lists = {&cust.m_arrOwnerSlips, &cust.m_arrFeeSlips};
    if (pBuilding) {
        lists.push_back(&pBuilding->m_arrOwnerSlips);
        lists.push_back(&pBuilding->m_arrFeeSlips);
    }
    for (const CString& strNumber : numbers)
        for (const CBillMonthArray* pList : lists)
            if (FindNumbered(*pList, strNumber) >= 0)
                return TRUE;
    return FALSE;
}

} // namespace

BOOL CancelReceiptOfTenancy(CCust& cust, INT_PTR nIndex) {
    if (nIndex < 0 || nIndex >= cust.m_arrReceipts.GetSize())
        return FALSE;
    // Only the building's edit lock may take its slips back: re-read, changed, written by
    // the unlock. A building another PC holds changes nothing, the tenancy included.
    CBuilding* pBuilding = nullptr;
    if (cust.FindBuilding()) {
        pBuilding = cust.BeginBuildingEdit();
        if (!pBuilding) {
            AfxMessageBox("物件ファイルを編集できないため、入金を取り消せませんでした。"
                          "しばらくしてから、もう一度行ってください。",
                          MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    CObvention* pReceipt = cust.m_arrReceipts[nIndex];
    const std::vector<CString> numbers = SplitBillNumbers(pReceipt->m_strBillNumbers);
    if (!numbers.empty() && pReceipt->m_nAmount != 0 && !AnySlipOf(cust, pBuilding, numbers)) {
        // The receipt's slips are in neither the tenancy nor the building (archived, or lost
        // to an earlier fault): reopening its bills now would leave the owner's account
        // without them. They are made again first; the user then cancels once more.
        BOOL bRemoved = FALSE;
        if (cust.RebuildSlips(pReceipt->m_strBillNumbers)) {
            AfxMessageBox("データを修復しました。もう一度取り消しを行ってください", MB_OK);
        } else if (AfxMessageBox("データは修復できませんでした。この伝票を取り消しますか？",
                                 MB_YESNO | MB_ICONQUESTION) == IDYES) {
            cust.m_arrReceipts.RemoveAt(nIndex);
            delete pReceipt;
            cust.m_dwFlags |= RECORD_MODIFIED;
            bRemoved = TRUE;
        }
        cust.EndBuildingEdit(pBuilding);
        return bRemoved;
    }
    BOOL bBuildingChanged = FALSE;
    const BOOL bRemoved = CancelOneReceipt(cust, nIndex, pBuilding, bBuildingChanged);
    // A payment splits at most its last bill.
    if (bRemoved && !numbers.empty())
        RejoinSplitBill(cust, numbers.back(), pBuilding, bBuildingChanged);
    if (bBuildingChanged)
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
    cust.EndBuildingEdit(pBuilding);
    return bRemoved;
}

BOOL CCust::CancelReceipt(INT_PTR nIndex) {
    if (nIndex < 0 || nIndex >= m_arrReceipts.GetSize())
        return FALSE;
    CBuilding* pBuilding = FindBuilding();
    BOOL bBuildingChanged = FALSE;
    const BOOL bRemoved = CancelOneReceipt(*this, nIndex, pBuilding, bBuildingChanged);
    if (bBuildingChanged)
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
    return bRemoved;
}
