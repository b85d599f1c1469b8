// The two money events that frame a tenancy besides its monthly bills: the move-in money
// as one bill "入居契約金" with its slips, and the move-out statement as the "退去清算"
// slips, whose deduction lines go into the building's open deduction slip. Completing the
// settlement closes every open slip with one receipt.
#include <memory>

#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"

// Sorts the items of a tenancy onto an agency fee slip, an owner slip and, at move-out, the
// building's deduction slip, by the low four bits of each item's nature. The records of one event
// are built aside under one bill number and handed over only when their total is not zero. Changes
// to the building run between BeginBuildingEdit and EndBuildingEdit, which use these two hooks
// when set and the agency otherwise. BuildMoveOutLines serves both the making and the removal of
// the statement, so a removal finds its deduction lines only while the items, the held amounts and
// the options are unchanged.
CBuilding* (*CCust::s_pfnLockBuilding)(const CCust& cust) = nullptr;
void (*CCust::s_pfnUnlockBuilding)(CBuilding* pBuilding) = nullptr;

// Gives the building for writing, or null when there is none or it may not be changed. A non-null
// result must go back through EndBuildingEdit on every path out, after the last change to it.
CBuilding* CCust::BeginBuildingEdit() const {
    CBuilding* pBuilding = nullptr;
    if (s_pfnLockBuilding) {
        pBuilding = s_pfnLockBuilding(*this);
    } else if (CAgency* pAgency = GetAgency()) {
        pBuilding = pAgency->FindBuildingOfCust(this, TRUE);
    }
    // A read-only copy (another PC holds the building) takes no change.
    if (pBuilding && pBuilding->m_bReadOnly) {
        // Closed here, because the caller gets null and would have nothing left to close.
        EndBuildingEdit(pBuilding);
        return nullptr;
    }
    return pBuilding;
}

// Must close by the same way the building was opened, so the two hooks are to be set and cleared
// as a pair. Null is accepted, which lets a failed edit call this without asking whether the
// building was had.
void CCust::EndBuildingEdit(CBuilding* pBuilding) const {
    if (!pBuilding)
        return;
    if (s_pfnUnlockBuilding)
        s_pfnUnlockBuilding(pBuilding);
    else if (CAgency* pAgency = GetAgency())
        pAgency->CloseBuildingInAllDocs(pBuilding);
}

namespace {

// The title is also the key: RemoveMoveOutSlips and CompleteSettlement know the statement's slips
// by this exact text, so slips stored under another title would no longer be found.
const char kMoveOutTitle[] = "退去清算";
// Slips have no state of their own for "closed"; the paid bit of the bill month stands for it.
const BYTE kClosed = CBillMonth::statePaid;

// The new line belongs to the record from here on. Code that takes it off again must either delete
// it or hand it to another record, as RemoveMoveOutSlips and CreateMoveOutSettlement do.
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

// Takes the next number and pads it to eight digits: 123 gives "00000123". Without an agency or
// with a counter of 0 the text is empty, which the callers take as the sign to make no slip.
CString NextNumberText() {
    CAgency* pAgency = GetAgency();
    const int nNumber = pAgency ? pAgency->NextBillNumber() : 0;
    CString str;
    if (nNumber != 0)
        str.Format("%08ld", static_cast<LONG>(nNumber));
    return str;
}

CDate Today() {
    CDate d;
    d.SetToday();
    return d;
}

// A text shorter than the head compares unequal, since Left then gives the whole text.
BOOL StartsWith(const CString& str, LPCSTR lpszHead) {
    const CString strHead(lpszHead);
    return str.Left(strHead.GetLength()) == strHead;
}

// Each memo is added once, however many lines carry it. The test is for a part of the text, so a
// memo already contained in a longer one is not added either; no separator is put between memos.
void AppendNote(CString& strNote, const CString& strMemo) {
    if (strNote.Find(strMemo) < 0)
        strNote += strMemo;
}

// The slip lines of a move-in item by its money nature: every line of kind 0, nothing
// pro-rated, the management fee by the item's fee mode.
void AddMoveInSlipLines(CCust& cust, CBillMonth& feeSlip, CBillMonth& ownerSlip, const CItem& item,
                        int nTax) {
    const BOOL bNet = (GetAppEnv().m_dwOptions & ENV_STATEMENT_WITHOUT_FEE) != 0;
    const BYTE nKind = CBill::kindContract;
    const int nAmount = item.m_nAmount;
    // Any fee mode but 0 takes a percentage of the amount, mode 0 the fixed sum. An amount of
    // 100000 with a ratio of 5 gives a fee of 5000.
    const int nFee =
        item.m_nFeeMode != 0 ? RoundYen(nAmount * item.m_dRatio / 100.0) : item.m_nFixedFee;
    const CString& strMemo = item.m_strMemo;
    // Only the low four bits of the nature choose the slip; higher bits must not disturb the
    // choice.
    switch (item.m_nNature & 0x0F) {
    case CItem::natureAgencySales:
        // The whole amount is the agency's own income, so the method returns before the fee line
        // below, which would count the fee on top of it.
        AddLine(feeSlip, nKind, item.m_strName, nAmount, nTax, strMemo);
        return;
    case CItem::natureToOwner:
        // Both forms leave the owner the same total. With 100000 and a fee of 5000, the net form
        // writes one line of 95000, the other writes -5000 and 100000. The 5000 reaches the fee
        // slip below, so the two slips together make up the 100000 billed.
        if (bNet) {
            AddLine(ownerSlip, nKind, item.m_strName, nAmount - nFee, nTax, strMemo);
        } else {
            if (nFee != 0)
                AddLine(ownerSlip, nKind, "管理手数料", -nFee, 0, strMemo);
            AddLine(ownerSlip, nKind, item.m_strName, nAmount, nTax, strMemo);
        }
        break;
    case CItem::natureAgencyHeld:
    case CItem::natureOwnerHeld: {
        // Both held natures are written alike and differ only in who keeps the money: that choice
        // picks the slip here and the running held total below.
        const BOOL bAgent = (item.m_nNature & 0x0F) == CItem::natureAgencyHeld;
        CBillMonth& target = bAgent ? feeSlip : ownerSlip;
        int nHeld = nAmount;
        if (bNet)
            nHeld = nAmount - nFee;
        else if (nFee != 0)
            AddLine(target, nKind, "管理手数料", -nFee, 0, strMemo);
        AddLine(target, nKind, item.m_strName + "（預り金として）", nHeld, nTax, strMemo);
        (bAgent ? cust.m_nAgentHeld : cust.m_nOwnerHeld) += nHeld + nTax;
        break;
    }
    // Other natures appear on the tenant's bill alone and leave no line on either slip.
    default:
        return;
    }
    if (nFee != 0)
        AddLine(feeSlip, nKind, item.m_strName + "の手数料", nFee, 0, strMemo);
}

// The open deduction slip of the building that takes the move-out's deduction lines: the
// first open one, else one made for this month or, when this month's is closed, the next.
CBillMonth* OpenDeductionSlip(CBuilding& building) {
    // An open slip of any month is taken before a new one is made, so the lines join the first one
    // still open in the array's order.
    for (INT_PTR i = 0; i < building.m_arrSettlements.GetSize(); ++i)
        if (!(building.m_arrSettlements[i]->m_nState & kClosed))
            return building.m_arrSettlements[i];
    const CDate today = Today();
    CDate month = today;
    // Each round makes the month's slip if need be and looks it up again; a closed one sends the
    // search a month on. The limit of 24 months keeps the loop finite, and null then tells the
    // caller that nothing can be written.
    for (int n = 0; n < 24; ++n) {
        building.MakeDeductions(today, month);
        CBillMonth* pSlip = building.FindSettlementMonth(month);
        if (!pSlip)
            return nullptr; // a brokerage-only building keeps no deduction slips
        if (!(pSlip->m_nState & kClosed))
            return pSlip;
        month.NextMonth();
    }
    return nullptr;
}

// Without pCustId every slip of the title goes, closed ones too, as fits the tenancy's own lists.
// With it only open slips of that tenancy go, because a building's lists hold slips of other
// tenants and closed ones must stay.
void RemoveTitledSlips(CBillMonthArray& slips, LPCSTR lpszTitle, const DWORD* pCustId) {
    // Runs from the end, so that RemoveAt does not shift slips still to be looked at.
    for (INT_PTR i = slips.GetSize() - 1; i >= 0; --i) {
        CBillMonth* pSlip = slips[i];
        if (pSlip->m_strTitle != lpszTitle)
            continue;
        if (pCustId &&
            ((pSlip->m_nState & kClosed) || static_cast<DWORD>(pSlip->m_nCustNo) != *pCustId))
            continue;
        slips.RemoveAt(i);
        delete pSlip;
    }
}

} // namespace

// Every item with an amount is written twice: once on the tenant's bill, once shared out between
// the fee and owner slips. The three records stay in unique_ptr until stored, so one that comes to
// nothing is freed on return.
void CCust::CreateMoveInBill() {
    const CString strNumber = NextNumberText();
    if (strNumber.IsEmpty())
        return; // the counter could not be had (the user was told): no bill without a number
    std::unique_ptr<CBillMonth> pBill(new CBillMonth);
    std::unique_ptr<CBillMonth> pFeeSlip(new CBillMonth);
    std::unique_ptr<CBillMonth> pOwnerSlip(new CBillMonth);
    // Bill and slips carry the same number, by which they can be matched later.
    for (CBillMonth* p : {pBill.get(), pFeeSlip.get(), pOwnerSlip.get()}) {
        p->m_strNumber = strNumber;
        p->m_dateRef = m_dateMoveIn;
        p->m_dateBill = m_dateMoveIn;
        p->m_nCustNo = static_cast<int>(m_nCustId);
        // No billing month and no due date: the monthly and arrears rules pass it by.
        p->m_dateDue = CDate(0, 0, 0);
        p->m_dateMonth = CDate(0, 0, 0);
    }
    // AddMoveInSlipLines adds to these totals, so they start at zero or the sums of an earlier run
    // would be counted again.
    m_nAgentHeld = 0;
    m_nOwnerHeld = 0;

    const CItemArray& items = m_res.m_arrMoveInItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        if (item.m_nAmount == 0)
            continue;
        const int nTax = item.m_bAddTax ? CalcConsumptionTax(item.m_nAmount) : 0;
        AddLine(*pBill, CBill::kindContract, item.m_strName, item.m_nAmount, nTax, item.m_strMemo);
        AddMoveInSlipLines(*this, *pFeeSlip, *pOwnerSlip, item, nTax);
    }

    const int nTotal = pBill->GetTotal(CBillMonth::totalAll);
    // Total and title are set before release(), which hands the record to the array and leaves the
    // pointer null. The two slips below follow the same pattern.
    if (nTotal != 0) {
        pBill->m_nTotal = nTotal;
        pBill->m_strTitle = "入居契約金";
        m_arrBills.Add(pBill.release());
    }
    const int nFeeTotal = pFeeSlip->GetTotal(CBillMonth::totalAll);
    if (nFeeTotal != 0) {
        pFeeSlip->m_nTotal = nFeeTotal;
        pFeeSlip->m_strTitle = "入居契約金の手数料他";
        m_arrFeeSlips.Add(pFeeSlip.release());
    }
    const int nOwnerTotal = pOwnerSlip->GetTotal(CBillMonth::totalAll);
    if (nOwnerTotal != 0) {
        pOwnerSlip->m_nTotal = nOwnerTotal;
        pOwnerSlip->m_strTitle = "入居契約金";
        m_arrOwnerSlips.Add(pOwnerSlip.release());
    }
    m_dwFlags |= RECORD_MODIFIED;
}

// The lines of the move-out statement on the settlement's three slips: the owner's, the
// building's deductions and the agent's fee slip.
void BuildMoveOutLines(const CCust& cust, CBillMonth* pOwnerSlip, CBillMonth* pDeductions,
                       CBillMonth* pFeeSlip, CString& strOwnerNote, CString& strFeeNote) {
    const DWORD dwOptions = GetAppEnv().m_dwOptions;
    const BOOL bNet = (dwOptions & ENV_STATEMENT_WITHOUT_FEE) != 0;
    const BOOL bWriteOff = (dwOptions & ENV_DEPOSIT_AMORTIZE) != 0;
    const CItemArray& items = cust.m_settlement.m_arrItems;

    // With this option the deposit is settled by lines of its own: the write-off is the sum of the
    // items whose name starts with the text below, and the deposit is the owner-held total
    // gathered at move-in.
    if (bWriteOff) {
        int nWriteOff = 0;
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            if (StartsWith(items[i]->m_strName, "敷金の償却"))
                nWriteOff += items[i]->m_nAmount;
        const CItemArray& moveIn = cust.m_res.m_arrMoveInItems;
        // The first move-in item decides who holds the deposit. With no move-in items the value is
        // -1, which matches neither case, so no deposit line is written.
        const int nDepositNature = moveIn.GetSize() > 0 ? (moveIn[0]->m_nNature & 0x0F) : -1;
        if (nDepositNature == CItem::natureOwnerHeld) {
            AddLine(*pDeductions, CBill::kindMoveOut, "敷金償却", nWriteOff, 0, "");
            AddLine(*pDeductions, CBill::kindMoveOut, "敷金", cust.m_nOwnerHeld, 0, "");
        } else if (nDepositNature == CItem::natureAgencyHeld) {
            AddLine(*pDeductions, CBill::kindMoveOut, "敷金償却", nWriteOff, 0, "");
        }
    }

    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        // CompleteSettlement leaves out the same two values when it adds up the items; the two
        // tests must stay alike, or the difference it works out would include items that never
        // reached a slip.
        if (item.m_nNature == 0 || item.m_nNature == 5)
            continue;
        // Matched by the full name, not by its beginning: the block above already deals with the
        // deposit, and these items would bring it in again.
        if (bWriteOff && (item.m_strName == "敷金" || item.m_strName == "敷金償却"))
            continue;
        // The slips count in the opposite direction to the settlement's items: an item of 10000
        // becomes -10000.
        const int nA = -item.m_nAmount;
        switch (item.m_nNature & 0x0F) {
        case CItem::natureToOwner: {
            // Only fee mode 1 bears a fee here, and the option can switch that off; a fixed fee is
            // not taken into account at move-out.
            const int nFee = (item.m_nFeeMode == 1 && !(dwOptions & ENV_NO_FEE_ON_PRORATA2))
                                 ? RoundYen(item.m_nAmount * item.m_dRatio / 100.0)
                                 : 0;
            const BOOL bCollected = cust.m_settlement.m_bChargeProRata;
            int nAmount = nA;
            if (bNet) {
                nAmount = nA - nFee;
            } else if (nFee != 0) {
                // When the pro-rata is not charged, the fee is given back. An untaxed item of
                // 10000 named "日割..." with a ratio of 5 puts 500 and -10000 on the owner slip and
                // -500 on the fee slip, so the two slips together still show -10000.
                if (bCollected)
                    AddLine(*pOwnerSlip, CBill::kindOfficeFee, "管理手数料", -nFee, 0,
                            item.m_strMemo);
                else
                    AddLine(*pOwnerSlip, CBill::kindOfficeFee, "管理手数料戻し", nFee, 0,
                            item.m_strMemo);
            }
            const int nTax = item.m_bAddTax ? CalcConsumptionTax(nAmount) : 0;
            // Pro-rata items stay on the owner slip. Others become deductions with the sign turned
            // back, so an item of 30000 without a fee, held as -30000 in nAmount, is written as
            // 30000.
            if (StartsWith(item.m_strName, "日割"))
                AddLine(*pOwnerSlip, CBill::kindMoveOut, item.m_strName, nAmount, nTax,
                        item.m_strMemo);
            else
                AddLine(*pDeductions, CBill::kindMoveOut, item.m_strName, -nAmount, -nTax,
                        item.m_strMemo);
            if (nFee != 0) {
                if (bCollected)
                    AddLine(*pFeeSlip, CBill::kindOfficeFee, item.m_strName + "の手数料", nFee, 0,
                            item.m_strMemo);
                else
                    AddLine(*pFeeSlip, CBill::kindOfficeFee, item.m_strName + "の手数料の戻し",
                            -nFee, 0, item.m_strMemo);
                AppendNote(strFeeNote, item.m_strMemo);
            }
            AppendNote(strOwnerNote, item.m_strMemo);
            break;
        }
        case CItem::natureAgencySales:
            AddLine(*pFeeSlip, CBill::kindMoveOut, item.m_strName, nA,
                    item.m_bAddTax ? CalcConsumptionTax(nA) : 0, item.m_strMemo);
            AppendNote(strFeeNote, item.m_strMemo);
            break;
        default:
            break;
        }
    }
}

// Builds all lines aside first, then writes to the building, then to the tenancy. That order
// matters because the building step is the one that can be refused, and by then nothing has been
// stored.
void CCust::CreateMoveOutSettlement() {
    const CString strNumber = NextNumberText();
    if (strNumber.IsEmpty())
        return;
    const CDate today = Today();
    std::unique_ptr<CBillMonth> pOwnerSlip(new CBillMonth);
    std::unique_ptr<CBillMonth> pDeductions(new CBillMonth);
    std::unique_ptr<CBillMonth> pFeeSlip(new CBillMonth);
    for (CBillMonth* p : {pOwnerSlip.get(), pDeductions.get(), pFeeSlip.get()}) {
        p->m_strNumber = strNumber;
        p->m_nCustNo = static_cast<int>(m_nCustId);
        p->m_dateRef = today;
    }
    CString strOwnerNote, strFeeNote;
    BuildMoveOutLines(*this, pOwnerSlip.get(), pDeductions.get(), pFeeSlip.get(), strOwnerNote,
                      strFeeNote);

    // The deduction lines go first: when the building cannot be changed nothing is made,
    // so that the settlement can simply be made again.
    if (pDeductions->GetTotal(CBillMonth::totalAll) != 0) {
        CBuilding* pBuilding = BeginBuildingEdit();
        CBillMonth* pTarget = pBuilding ? OpenDeductionSlip(*pBuilding) : nullptr;
        if (!pTarget) {
            EndBuildingEdit(pBuilding);
            AfxMessageBox("物件の差引費用伝票に書き込めないため、退去清算伝票を作成できません"
                          "でした。しばらくしてから、もう一度行ってください。",
                          MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        pTarget->m_nState &= static_cast<BYTE>(~kClosed);
        // The line pointers move to the building's slip. The source array is emptied straight
        // after, or pDeductions would still hold lines that now belong to another record.
        for (INT_PTR i = 0; i < pDeductions->m_arrLines.GetSize(); ++i)
            pTarget->m_arrLines.Add(pDeductions->m_arrLines[i]);
        pDeductions->m_arrLines.RemoveAll();
        // Summed over all lines of the slip, since it may already have held others before these
        // were added.
        pTarget->m_nTotal = pTarget->GetTotal(CBillMonth::totalAll);
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
        EndBuildingEdit(pBuilding);
    }

    const int nOwnerTotal = pOwnerSlip->GetTotal(CBillMonth::totalAll);
    if (nOwnerTotal != 0) {
        pOwnerSlip->m_nTotal = nOwnerTotal;
        pOwnerSlip->m_strTitle = kMoveOutTitle;
        pOwnerSlip->m_dateBill = today;
        pOwnerSlip->m_dateDue = GetRemittanceDate(today);
        pOwnerSlip->m_strNote = strOwnerNote;
        // Stored as closed from the start, so CompleteSettlement passes this slip by and does not
        // add it to the receipt's amount; the fee slip below is treated alike.
        pOwnerSlip->m_nState |= kClosed;
        m_arrOwnerSlips.Add(pOwnerSlip.release());
    }
    const int nFeeTotal = pFeeSlip->GetTotal(CBillMonth::totalAll);
    if (nFeeTotal != 0) {
        pFeeSlip->m_nTotal = nFeeTotal;
        pFeeSlip->m_strTitle = kMoveOutTitle;
        pFeeSlip->m_dateBill = today;
        pFeeSlip->m_dateDue = GetRemittanceDate(today);
        pFeeSlip->m_strNote = strFeeNote;
        pFeeSlip->m_nState |= kClosed;
        m_arrFeeSlips.Add(pFeeSlip.release());
    }
    m_dwFlags |= RECORD_MODIFIED;
}

// Takes back what CreateMoveOutSettlement stored: the titled slips of the tenancy, those already
// moved to the building and still open, and the deduction lines. The tenancy's part is done even
// when the building cannot be opened for writing.
void CCust::RemoveMoveOutSlips() {
    RemoveTitledSlips(m_arrOwnerSlips, kMoveOutTitle, nullptr);
    RemoveTitledSlips(m_arrFeeSlips, kMoveOutTitle, nullptr);
    m_dwFlags |= RECORD_MODIFIED;
    // Only look for the building's copies under its lock when it holds any.
    const CBuilding* pLoaded = FindBuilding();
    if (!pLoaded)
        return;
    auto holdsOne = [this](const CBillMonthArray& slips) {
        for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
            const CBillMonth* p = slips[i];
            if (p->m_strTitle == kMoveOutTitle && !(p->m_nState & kClosed) &&
                static_cast<DWORD>(p->m_nCustNo) == m_nCustId)
                return true;
        }
        return false;
    };
    // The deduction lines the statement put on the building's open deduction slip carry no
    // tenancy number: they are found again as the statement makes them, one for one.
    CBillMonth owner, deductions, fee;
    CString strOwnerNote, strFeeNote;
    BuildMoveOutLines(*this, &owner, &deductions, &fee, strOwnerNote, strFeeNote);
    // Looks for one line equal in kind, name, amount, tax and memo, on open slips only. Each slip
    // is read from its end, so the line added last is found first.
    auto findLine = [&deductions](const CBuilding& building, INT_PTR nLine, INT_PTR* pnSlip,
                                  INT_PTR* pnAt) {
        const CBill& want = *deductions.m_arrLines[nLine];
        for (INT_PTR s = 0; s < building.m_arrSettlements.GetSize(); ++s) {
            const CBillMonth& slip = *building.m_arrSettlements[s];
            if (slip.m_nState & kClosed)
                continue;
            for (INT_PTR i = slip.m_arrLines.GetSize() - 1; i >= 0; --i) {
                const CBill& l = *slip.m_arrLines[i];
                if (l.m_nKind == want.m_nKind && l.m_strName == want.m_strName &&
                    l.m_nAmount == want.m_nAmount && l.m_nTax == want.m_nTax &&
                    l.m_strMemo == want.m_strMemo) {
                    *pnSlip = s;
                    *pnAt = i;
                    return true;
                }
            }
        }
        return false;
    };
    BOOL bDeductions = FALSE;
    // One match is enough to make the edit worthwhile, so this search on the loaded copy stops at
    // the first.
    for (INT_PTR i = 0; i < deductions.m_arrLines.GetSize() && !bDeductions; ++i) {
        INT_PTR nSlip = 0, nAt = 0;
        bDeductions = findLine(*pLoaded, i, &nSlip, &nAt);
    }
    if (!bDeductions && !holdsOne(pLoaded->m_arrOwnerSlips) && !holdsOne(pLoaded->m_arrFeeSlips))
        return;
    CBuilding* pBuilding = BeginBuildingEdit();
    if (!pBuilding)
        return;
    // The counts before and after tell whether a slip was removed, so an unchanged building is not
    // marked as modified.
    const INT_PTR nBefore =
        pBuilding->m_arrOwnerSlips.GetSize() + pBuilding->m_arrFeeSlips.GetSize();
    RemoveTitledSlips(pBuilding->m_arrOwnerSlips, kMoveOutTitle, &m_nCustId);
    RemoveTitledSlips(pBuilding->m_arrFeeSlips, kMoveOutTitle, &m_nCustId);
    if (pBuilding->m_arrOwnerSlips.GetSize() + pBuilding->m_arrFeeSlips.GetSize() != nBefore)
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
    // The positions are searched afresh, since the building opened for editing need not be the
    // copy looked at above. Each found line is deleted before the next search, so two equal lines
    // in the statement take away two lines and not the same one twice.
    for (INT_PTR i = 0; i < deductions.m_arrLines.GetSize(); ++i) {
        INT_PTR nSlip = 0, nAt = 0;
        if (!findLine(*pBuilding, i, &nSlip, &nAt))
            continue;
        CBillMonth& slip = *pBuilding->m_arrSettlements[nSlip];
        delete slip.m_arrLines[nAt];
        slip.m_arrLines.RemoveAt(nAt);
        // The stored total has to follow its lines; the slip itself stays, as it may hold other
        // deductions.
        slip.m_nTotal = slip.GetTotal(CBillMonth::totalAll);
        pBuilding->m_dwFlags |= RECORD_MODIFIED;
    }
    EndBuildingEdit(pBuilding);
}

// Works in three steps: an adjustment slip where the owner slip and the items disagree, then the
// held money set to zero, then one receipt over all slips that are still open.
void CCust::CompleteSettlement() {
    const CDate today = Today();
    const CBillMonth* pSettlement = nullptr;
    for (INT_PTR i = 0; i < m_arrOwnerSlips.GetSize() && !pSettlement; ++i)
        if (m_arrOwnerSlips[i]->m_strTitle == kMoveOutTitle)
            pSettlement = m_arrOwnerSlips[i];
    // The statement's owner slip may already have been moved to the building. There it must be
    // open and bear this tenancy's number, as other tenants' slips share the title.
    if (!pSettlement) {
        if (const CBuilding* pBuilding = FindBuilding()) {
            for (INT_PTR i = 0; i < pBuilding->m_arrOwnerSlips.GetSize() && !pSettlement; ++i) {
                const CBillMonth* p = pBuilding->m_arrOwnerSlips[i];
                if (!(p->m_nState & kClosed) && p->m_strTitle == kMoveOutTitle &&
                    static_cast<DWORD>(p->m_nCustNo) == m_nCustId)
                    pSettlement = p;
            }
        }
    }
    if (pSettlement) {
        int nSettled = 0;
        const CItemArray& items = m_settlement.m_arrItems;
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            const CItem& item = *items[i];
            if (item.m_nNature == 0 || item.m_nNature == 5)
                continue;
            const int nTax = item.m_bAddTax ? CalcConsumptionTax(item.m_nAmount) : 0;
            // Signs are reversed as on the slips. Untaxed items of 50000 and -20000 give -30000;
            // against an owner slip of -35000 the difference is 5000, which becomes the
            // adjustment.
            nSettled -= item.m_nAmount + nTax;
        }
        const int nDifference = nSettled - pSettlement->m_nTotal;
        if (nDifference != 0) {
            const CString strNumber = NextNumberText();
            // Without a number only the adjustment is left out; the settlement is still completed.
            if (!strNumber.IsEmpty()) {
                CBillMonth* pAdjust = new CBillMonth;
                pAdjust->m_strNumber = strNumber;
                pAdjust->m_strNote = m_res.m_strBuildingName + "(" + m_res.m_strRoomNo + ")";
                pAdjust->m_dateRef = today;
                pAdjust->m_dateBill = today;
                pAdjust->m_nCustNo = static_cast<int>(m_nCustId);
                AddLine(*pAdjust, CBill::kindMoveOut, "精算金調整", nDifference, 0, "");
                pAdjust->m_nTotal = nDifference;
                pAdjust->m_strTitle = "精算金調整";
                pAdjust->m_dateDue = GetRemittanceDate(today);
                // Closed at once, so the loop below does not count the adjustment in the receipt.
                pAdjust->m_nState |= kClosed;
                m_arrOwnerSlips.Add(pAdjust);
            }
        }
    }

    // The settlement uses up all money held for the tenant. A balance left here could still be set
    // against bills by the daily update.
    m_nOwnerHeld = 0;
    m_nAgentHeld = 0;
    m_nDepositBalance = 0;
    m_nGarageDeposit = 0;

    int nCompleted = 0;
    CString strTitles, strNumbers;
    for (INT_PTR i = 0; i < m_arrOwnerSlips.GetSize(); ++i) {
        CBillMonth& slip = *m_arrOwnerSlips[i];
        if (slip.m_nState & kClosed)
            continue;
        nCompleted += slip.m_nTotal;
        slip.m_nState |= kClosed;
        // A title shared by several slips is listed once, while the number of each slip closed
        // here is added.
        if (strTitles.Find(slip.m_strTitle) < 0) {
            if (!strTitles.IsEmpty())
                strTitles += ",";
            strTitles += slip.m_strTitle;
        }
        if (!strNumbers.IsEmpty())
            strNumbers += ",";
        strNumbers += slip.m_strNumber;
    }
    // Slips that were closed before stay out of the sum, as in the loop above.
    for (INT_PTR i = 0; i < m_arrFeeSlips.GetSize(); ++i) {
        CBillMonth& slip = *m_arrFeeSlips[i];
        if (slip.m_nState & kClosed)
            continue;
        nCompleted += slip.m_nTotal;
        slip.m_nState |= kClosed;
    }

    // Made even when no slip was open: the amount is then 0 and the receipt simply records that
    // the settlement was completed.
    CObvention* pReceipt = new CObvention;
    pReceipt->m_strBillNumbers = strNumbers;
    pReceipt->m_strContent = strTitles;
    pReceipt->m_nMethod = CObvention::methodInPerson;
    pReceipt->m_dateReceived = today;
    pReceipt->m_nAmount = nCompleted;
    pReceipt->m_nDaysLate = 0;
    pReceipt->m_timeEntered = CTime::GetCurrentTime();
    pReceipt->m_strMemo = "清算完了";
    m_arrReceipts.Add(pReceipt);
    // This call also sets RECORD_MODIFIED, which nothing else in this method does; without it the
    // changes above would not be marked for saving.
    AddHistory("清算完了");
}
