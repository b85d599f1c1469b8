// The daily update of a tenancy. Nothing runs in the background: the main list runs this on
// every tenancy it shows, and the room window before it opens and after it closes, so each
// run brings the record up to today: the month's bill, due bills settled from the money
// held, the overdue flag and the processing stage, the renewal and contract period, a
// finished move-out and the purifier cartridge.
#include <memory>

#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/CustArchive.h"
#include "model/DailyTrial.h"
#include "model/DateText.h"
#include "model/Env.h"
#include "model/PaymentArchive.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "model/SharedList.h"
#include "model/WidthFold.h"

namespace {

const DWORD kStageMask = 0x0F000000;
const DWORD kOverdue = 0x00100000;
const DWORD kFixedTermNotice = 0x00040000;
const int kPayResultFromDeposit = 11;

enum Stage {
    stageRegistering = 0,
    stageVacant = 1,
    stageContracting = 2,
    stageRunning = 3,
    stageRenewing = 4,
    stageMovingOut = 5
};

void SetStage(DWORD& dwFlags, int nStage) {
    dwFlags = (dwFlags & ~kStageMask) | (static_cast<DWORD>(nStage) << 24);
}

int MonthOrdinal(const CDate& d) {
    return d.m_nYear * 12 + d.m_nMonth;
}

// A period text without a unit ("2") is read as years, as the room pages mean it.
BOOL CompletePeriodText(CString& strPeriod) {
    if (strPeriod.Find("月") >= 0 || strPeriod.Find("年") >= 0 || strPeriod.Find("日") >= 0)
        return FALSE;
    strPeriod.Trim(" \r\n");
    strPeriod += "年";
    return TRUE;
}

// Whether the contract can move on by the period: a text the date type cannot read, or a
// period of no length ("0年", "0ヶ月"), would leave the contract where it is however often
// it is rolled, asking about the text each time.
BOOL PeriodAdvances(const CDate& start, const CString& strPeriod) {
    if (!IsValidPeriodText(strPeriod))
        return FALSE;
    CDate end = start;
    end.AddPeriod(strPeriod);
    return !end.IsBefore(start);
}

// Rolls the period on until its end is after today.
BOOL RollContractPeriod(CCust& cust, const CDate& today) {
    BOOL bRolled = FALSE;
    while (!cust.m_dateEnd.IsAfter(today)) {
        CDate start = cust.m_dateEnd;
        start.NextDay();
        cust.m_dateStart = start;
        start.AddPeriod(cust.m_res.m_strContractPeriod);
        cust.m_dateEnd = start;
        bRolled = TRUE;
    }
    return bRolled;
}

CString RoomLabel(const CCust& cust) {
    CString str = cust.m_res.m_strBuildingName;
    if (!cust.m_res.m_strRoomNo.IsEmpty())
        str += " " + cust.m_res.m_strRoomNo;
    return str;
}

void AppendLog(CString* pLog, const CString& strText) {
    if (!pLog)
        return;
    if (!pLog->IsEmpty())
        *pLog += "\n\r";
    *pLog += strText;
}

void NoteZeroPeriod(const CCust& cust, CString* pLog) {
    CString str;
    str.Format("[%s] 契約期間「%s」は長さがないため、契約期間を更新していません。"
               "契約期間を確認してください。",
               static_cast<LPCSTR>(RoomLabel(cust)),
               static_cast<LPCSTR>(cust.m_res.m_strContractPeriod));
    AppendLog(pLog, str);
}

// Why the departed tenant's record cannot be emptied yet; "" when it can. Emptying it
// deletes the bills and slips, so money still owed or slips the owner settlement has not
// taken yet would be lost.
CString ReasonToKeepLedger(const CCust& cust) {
    int nUnpaid = 0;
    if (!cust.m_settlement.m_bPaid) {
        for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
            const CBillMonth& bill = *cust.m_arrBills[i];
            if (!(bill.m_nState & CBillMonth::statePaid) &&
                bill.GetTotal(CBillMonth::totalAll) != 0)
                ++nUnpaid;
        }
    }
    const INT_PTR nSlips = cust.m_arrOwnerSlips.GetSize() + cust.m_arrFeeSlips.GetSize();
    CString str;
    if (nUnpaid != 0 && nSlips != 0)
        str.Format("未入金の請求が%d件、物件へ移していない伝票が%d件あるため", nUnpaid,
                   static_cast<int>(nSlips));
    else if (nUnpaid != 0)
        str.Format("未入金の請求が%d件あるため", nUnpaid);
    else if (nSlips != 0)
        str.Format("物件へ移していない伝票が%d件あるため", static_cast<int>(nSlips));
    return str;
}

// Keeps the departed tenant's bills and receipts in "ARCHIVE.CUT" before the record is
// emptied; FALSE (the lists untouched) when the archive could not be read or saved.
BOOL ArchiveLedger(CCust& cust) {
    if (cust.m_arrBills.GetSize() == 0 && cust.m_arrReceipts.GetSize() == 0)
        return TRUE;
    CAgency* pAgency = GetAgency();
    if (!pAgency)
        return FALSE;
    CSharedListLock lock;
    if (!LockArchiveFile("ARCHIVE.CUT", lock))
        return FALSE;
    CCustArchive& archive = pAgency->GetCustArchive();
    if (!archive.Load())
        return FALSE;
    CPayCust* pGroup = new CPayCust;
    pGroup->m_nCustId = cust.m_nCustId;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i)
        pGroup->m_arrBills.Add(cust.m_arrBills[i]);
    for (INT_PTR i = 0; i < cust.m_arrReceipts.GetSize(); ++i)
        pGroup->m_arrReceipts.Add(cust.m_arrReceipts[i]);
    archive.m_arrCusts.Add(pGroup);
    if (!archive.Save()) {
        // The records stay with the tenancy; the group only borrowed them.
        archive.m_arrCusts.RemoveAt(archive.m_arrCusts.GetSize() - 1);
        pGroup->m_arrBills.RemoveAll();
        pGroup->m_arrReceipts.RemoveAll();
        delete pGroup;
        return FALSE;
    }
    cust.m_arrBills.RemoveAll();
    cust.m_arrReceipts.RemoveAll();
    return TRUE;
}

} // namespace

int CCust::RunDailyUpdate() {
    CBuilding* pBuilding = FindBuilding();
    return RunDailyUpdate(pBuilding ? &pBuilding->m_strLoadLog : nullptr);
}

int CCust::RunDailyUpdate(CString* pLoadLog) {
    const DWORD dwShownBefore = m_dwFlags & (kStageMask | kOverdue | kFixedTermNotice);
    CDate today;
    today.SetToday();

    if (!m_bContracted) {
        int nStage = stageRegistering;
        if (!m_res.m_strBuildingName.IsEmpty() && m_res.m_arrMonthlyItems.GetSize() > 0)
            nStage = m_strName.IsEmpty() ? stageVacant : stageContracting;
        SetStage(m_dwFlags, nStage);
        // The stage is stored: other PCs colour their lists by it.
        if ((m_dwFlags & (kStageMask | kOverdue | kFixedTermNotice)) != dwShownBefore)
            m_dwFlags |= RECORD_MODIFIED;
        return 0;
    }

    if (m_arrRoommates.GetSize() == 0) {
        CRoommate* pSelf = new CRoommate;
        pSelf->m_strName = m_strName;
        pSelf->m_strReading = m_strReading;
        pSelf->m_strRelation = "本人";
        pSelf->m_dateBirth = m_dateBirth;
        pSelf->m_corp = m_corp;
        m_arrRoommates.Add(pSelf);
        m_dwFlags |= RECORD_MODIFIED;
    }

    if (DayTextToNumber(m_res.m_strBillIssueDay) <= 0) {
        m_res.m_strBillIssueDay = "25日";
        m_dwFlags |= RECORD_MODIFIED;
    }

    // A move-out left on the record by an earlier tenant of the room: kept, it would show
    // the new tenancy as moving out, and its renewal would never come. Paid, it has nothing
    // more to hold: its ledger went to ARCHIVE.CUT when the record was emptied.
    if (IsEarlierTenantsSettlement()) {
        if (m_nMoveOut) {
            m_nMoveOut = 0;
            m_dwFlags |= RECORD_MODIFIED;
        }
        if (m_settlement.m_bPaid) {
            m_settlement.Clear();
            m_dwFlags |= RECORD_MODIFIED;
        }
    }
    // A paid move-out whose flag an earlier version cleared on payment is taken up again, so
    // that the room is emptied and its tenant billed no further.
    RecoverMoveOutFlag();

    // The period is repaired and rolled on before the month is billed and the stage judged:
    // done after them, a contract past its end would get its month's bill and its stage
    // only from the next run, and a second run on the same day would change the record.
    if (!IsMoveOutConfirmed()) {
        // Records of old versions have no contract end: it is worked out from the start.
        if (m_dateEnd.m_nYear < 2000) {
            if (m_dateStart.m_nYear < 1900 || m_dateStart.m_nMonth <= 0 ||
                m_dateStart.m_nDay <= 0) {
                if (!m_strContractDate.IsEmpty()) {
                    ParseDateText(m_strContractDate, m_dateStart, TRUE);
                } else {
                    m_dateStart = m_dateMoveIn;
                    m_strContractDate = FormatDateText(m_dateMoveIn, FALSE);
                }
                m_dwFlags |= RECORD_MODIFIED;
            }
            if (CompletePeriodText(m_res.m_strContractPeriod))
                m_dwFlags |= RECORD_MODIFIED;
            if (!PeriodAdvances(m_dateStart, m_res.m_strContractPeriod)) {
                NoteZeroPeriod(*this, pLoadLog);
            } else {
                CDate end = m_dateStart;
                end.AddPeriod(m_res.m_strContractPeriod);
                if (end.IsDifferent(m_dateEnd))
                    m_dwFlags |= RECORD_MODIFIED;
                m_dateEnd = end;
                if (RollContractPeriod(*this, today))
                    m_dwFlags |= RECORD_MODIFIED;
            }
        }

        if (today.IsAfterOrSame(m_dateEnd)) {
            CItemArray& renewed = m_updating.m_arrItems;
            if (!(GetAppEnv().m_dwOptions2 & ENV2_NO_RENT_AFTER_RENEWAL) && renewed.GetSize() > 0) {
                DeleteRecords(m_res.m_arrMonthlyItems);
                for (INT_PTR i = 0; i < renewed.GetSize(); ++i) {
                    CItem* pCopy = new CItem;
                    *pCopy = *renewed[i];
                    m_res.m_arrMonthlyItems.Add(pCopy);
                }
                DeleteRecords(renewed);
                AddHistory("月額を更新後の設定に変更しました");
            }
            if (CompletePeriodText(m_res.m_strContractPeriod))
                m_dwFlags |= RECORD_MODIFIED;
            // The length of the period, not its number, guards the roll: "半年" has no
            // number. An end the repair above could not set was noted there.
            if (PeriodAdvances(m_dateStart, m_res.m_strContractPeriod)) {
                if (RollContractPeriod(*this, today))
                    m_dwFlags |= RECORD_MODIFIED;
            } else if (m_dateEnd.m_nYear >= 2000) {
                NoteZeroPeriod(*this, pLoadLog);
            }
        }
    }

    // A tenant whose move-out date has passed is billed no further month: the settlement
    // covers the rest, and the bill would only wait unpaid until the record is emptied.
    const BOOL bDeparted = IsMoveOutConfirmed() && m_settlement.m_dateMoveOut.m_nYear != 0 &&
                           today.IsAfter(m_settlement.m_dateMoveOut);
    if (!bDeparted && !FindBillOfMonth(today) && today.IsBefore(m_dateEnd)) {
        // One date serves as issue date and month, as every caller of the bill run does:
        // the new slips are dated at the month's end.
        IssueMonthlyBill(today, today, TRUE);
        today.SetToday();
    }

    const CBuilding* pBuilding = FindBuilding();
    const BOOL bAdvancePay = (pBuilding && pBuilding->m_bAdvancePayment) || m_bAdvance;
    const CEnv& env = GetAppEnv();
    BOOL bOverdue = FALSE;
    const CDate overdueBefore = *today.SubtractDays(env.m_nArrearsDays);
    // Settles from the balance through a payment of nothing. When an older bill the balance
    // cannot cover stands first, nothing is settled: the receipt of nothing is taken back,
    // or every day would add one.
    auto settleFromBalance = [this, &today](LPCSTR lpszMethodText) {
        const INT_PTR nBills = m_arrBills.GetSize();
        const INT_PTR nReceipts = m_arrReceipts.GetSize();
        const DWORD dwModified = m_dwFlags & RECORD_MODIFIED;
        int nPaid = 0;
        for (INT_PTR i = 0; i < nBills; ++i)
            nPaid += (m_arrBills[i]->m_nState & CBillMonth::statePaid) ? 1 : 0;
        ApplyPayment(today, 0, CObvention::methodAuto, lpszMethodText, "", FALSE);
        int nPaidAfter = 0;
        for (INT_PTR i = 0; i < m_arrBills.GetSize(); ++i)
            nPaidAfter += (m_arrBills[i]->m_nState & CBillMonth::statePaid) ? 1 : 0;
        if (nPaidAfter != nPaid || m_arrBills.GetSize() != nBills)
            return true;
        while (m_arrReceipts.GetSize() > nReceipts) {
            delete m_arrReceipts[m_arrReceipts.GetSize() - 1];
            m_arrReceipts.RemoveAt(m_arrReceipts.GetSize() - 1);
        }
        m_dwFlags = (m_dwFlags & ~RECORD_MODIFIED) | dwModified;
        return false;
    };
    for (INT_PTR i = 0; i < m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *m_arrBills[i];
        if ((bill.m_nState & CBillMonth::statePaid) || !bill.m_dateDue.IsBefore(today))
            continue;
        const CDate due = bill.m_dateDue; // a split replaces the bill
        const int nDueTotal = bill.GetTotal(CBillMonth::totalWithoutArrears);
        bool bSettled = false;
        if (bill.GetTotal(CBillMonth::totalAll) == 0) {
            bSettled = settleFromBalance("");
        } else if (nDueTotal > 0 && nDueTotal <= m_nDepositBalance) {
            bSettled = settleFromBalance("預り金から相殺");
            if (bSettled)
                m_nDebitResult = kPayResultFromDeposit;
        } else if (m_nDepositBalance > 0 && (env.m_dwOptions & ENV_SETTLE_PARTIAL) &&
                   !bAdvancePay) {
            bSettled = settleFromBalance("預り金から相殺（一部入金）");
            if (bSettled)
                m_nDebitResult = kPayResultFromDeposit;
        }
        if (!bSettled && due.IsBefore(overdueBefore)) {
            bOverdue = TRUE;
            break;
        }
    }
    if (bOverdue)
        m_dwFlags |= kOverdue;
    else
        m_dwFlags &= ~kOverdue;

    if (!IsMoveOutConfirmed()) {
        CDate notice = m_dateEnd;
        if (notice.m_nMonth <= 0 || notice.m_nDay <= 0) {
            if (m_dateStart.m_nMonth <= 0)
                m_dateStart.m_nMonth = 1;
            if (m_dateStart.m_nYear <= 0)
                m_dateStart.m_nDay = 1;
            // Read as the repair above completes it, so that "2" asks no question here.
            CString strPeriod = m_res.m_strContractPeriod;
            CompletePeriodText(strPeriod);
            if (!PeriodAdvances(m_dateStart, strPeriod))
                strPeriod = "2年"; // what the date type reads such a text as
            notice = m_dateStart;
            notice.AddPeriod(strPeriod);
            notice = *notice.SubtractDays(1);
        }
        notice.PrevMonth();

        SetStage(m_dwFlags, stageRunning);
        m_dwFlags &= ~kFixedTermNotice;
        if (today.IsAfterOrSame(notice)) {
            SetStage(m_dwFlags, stageRenewing);
        } else if (m_res.m_bFixedTermLease && !m_updating.m_bNotified) {
            CDate early = notice;
            for (int n = 0; n < 6; ++n)
                early.PrevMonth();
            if (today.IsAfterOrSame(early)) {
                SetStage(m_dwFlags, stageRenewing);
                m_dwFlags |= kFixedTermNotice;
            }
        }
    }

    // The day after the move-out the ledger goes to ARCHIVE.CUT and the record is emptied,
    // whoever the settlement is sent to and whether it was paid before or after; a paid
    // settlement is emptied with it, never before, an open one stays to be paid.
    if (IsMoveOutConfirmed()) {
        SetStage(m_dwFlags, stageMovingOut);
        const CDate& moveOut = m_settlement.m_dateMoveOut;
        if (moveOut.m_nYear != 0 && today.IsAfter(moveOut)) {
            CString strReason = ReasonToKeepLedger(*this);
            if (strReason.IsEmpty() && CDailyTrial::IsOn(*this)) {
                // The archive is written and the record emptied once, under the lock.
                m_dwFlags |= RECORD_MODIFIED;
            } else {
                if (strReason.IsEmpty() && !ArchiveLedger(*this))
                    strReason = "入金記録を保存（ARCHIVE.CUT）できないため";
                if (!strReason.IsEmpty()) {
                    const CString strNote =
                        strReason + "、次の入居者のための記録の消去を延期しています。";
                    // Said once in the history; the load log says it on every refresh.
                    if (m_strHistory.Find(strNote) < 0)
                        AddHistory(strNote);
                    AppendLog(pLoadLog, "[" + RoomLabel(*this) + "] " + strNote);
                } else {
                    ClearForNextTenant();
                    SetStage(m_dwFlags, stageMovingOut);
                    if (m_settlement.m_bPaid) {
                        SetStage(m_dwFlags, stageRegistering);
                        m_settlement.Clear();
                        // Nothing of the move-out is left: the next tenant starts without it.
                        m_nMoveOut = 0;
                    }
                    m_dwFlags |= RECORD_MODIFIED;
                }
            }
        }
    }

    // An empty cartridge date has no cycle to follow.
    if (m_bPurifier && m_dateCartridge.m_nYear != 0) {
        CDate next = m_dateCartridge;
        for (int n = 0; n < m_nCartridgeCycle; ++n)
            next.NextMonth();
        CDate now;
        now.SetToday();
        if (m_nCartridgeCycle > 0 && MonthOrdinal(next) + 1 <= MonthOrdinal(now)) {
            m_dateCartridge = next;
            m_dwFlags |= RECORD_MODIFIED;
        }
    }

    if ((m_dwFlags & (kStageMask | kOverdue | kFixedTermNotice)) != dwShownBefore)
        m_dwFlags |= RECORD_MODIFIED;
    return 1;
}

UINT CCust::CheckReadyForBilling(CString& strMessage, UINT nJob) const {
    const UINT kNothingMissing = 0x630000;
    UINT nStep = nJob >> 16;
    UINT nSub = nJob & 0xFFFF;
    if (nStep > 3 || (nStep == 3 && nSub != 0))
        return kNothingMissing;
    // A sub-step past the last of its step goes on with the next step.
    if ((nStep == 0 && nSub > 2) || ((nStep == 1 || nStep == 2) && nSub > 1)) {
        ++nStep;
        nSub = 0;
    }
    auto fail = [&strMessage](LPCSTR lpszMessage, UINT nCode) {
        strMessage = lpszMessage;
        return nCode;
    };
    const CRes& res = m_res;
    if (nStep == 0) {
        if (nSub == 0) {
            if (m_owner.m_nOwnerId == 0 && m_owner.m_strMgmtNo.IsEmpty())
                return fail("家主が設定されていません。", 0x00000);
            if (m_owner.m_account.IsIncomplete())
                return fail("家主の口座情報が設定されていません。", 0x00000);
        }
        if (nSub <= 1 &&
            (res.m_arrMonthlyItems.GetSize() == 0 || res.m_arrMonthlyItems[0]->m_nAmount == 0))
            return fail("家賃の設定が行われていません。", 0x00001);
        if (res.m_nWaterMode >= 2 &&
            (res.m_strWaterFormula.IsEmpty() || res.m_strSewerFormula.IsEmpty()))
            return fail("水道料金の計算式が設定されていません。", 0x00002);
        if (res.m_nGasMode >= 2 && res.m_strGasFormula.IsEmpty())
            return fail("ガス料金の計算式が設定されていません。", 0x00002);
        if (res.m_nElecMode >= 2 && res.m_strElecFormula.IsEmpty())
            return fail("電気料金の計算式が設定されていません。", 0x00002);
        nStep = 1;
        nSub = 0;
    }
    // Past the room's set-up everything concerns the tenant.
    if (m_strName.IsEmpty())
        return kNothingMissing;
    if (nStep == 1) {
        if (nSub == 0 && res.m_bAutoDebit && m_account.IsIncomplete())
            return fail("引落用の口座情報が入力されていません", 0x10000);
        if (m_comaker1.m_strName.IsEmpty() || m_comaker1.m_strAddress.IsEmpty() ||
            m_comaker1.m_strTel.IsEmpty())
            return fail("連帯保証人が設定されていません。", 0x10001);
        nStep = 2;
    }
    CDate today;
    today.SetToday();
    if (nStep == 2) {
        if (m_dateStart.IsBeforeOrSame(today) && !m_bContracted)
            return fail("契約状態になっていません。", 0x20001);
    }
    // The reminder window: the week up to the invoice day, while next month has no bill.
    const int nInvoiceDay = DayTextToNumber(res.m_strBillIssueDay);
    CDate next = today;
    next.m_nDay = 1;
    next.NextMonth();
    if (today.m_nDay >= nInvoiceDay - 7 && today.m_nDay <= nInvoiceDay && !FindBillOfMonth(next)) {
        if (res.IsUtilityMonth(next))
            return fail("水道等の検針結果が入力されていません。", 0x30000);
        if (IsInvoiceIssued())
            return fail("請求書が発行されていません。", 0x30000);
    }
    return kNothingMissing;
}
