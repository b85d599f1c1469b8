/*
 * Turns the direct-debit tenancies of a building store into bank or postal request records for one
 * billing month. Build and BuildPostal both run Collect first, which walks the buildings, copies
 * the tenancies with their bills into m_arrCandidates and fixes m_dateDebit. The records are then
 * made from those copies alone, since the walk has given the tenancies back by then. Once the file
 * is written, MarkWritten goes the other way: it takes the facts kept in the written records,
 * groups them by building and sets stateDebitRequested on the bills. m_strError and m_arrMessages
 * carry the outcome to the caller.
 */
#include "bank/DebitRun.h"

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/TenancyBatch.h"
#include "model/TenancyWalk.h"
#include "model/WidthFold.h"
#include "platform/core/FixedAlloc.h"
#include "toolkit/JobProgress.h"

namespace {

// Goes unchanged into the header and every record of a postal file, trailing space included. It
// does not pass through HalfWidth, so it must already be half-width kana.
const char kPostalBankName[] = "ﾕｳｾｲｼﾖｳﾁﾖｷﾝｷﾖｸ ";
// Compared exactly with the title of the building's slips; if the two texts differ, no move-out
// slip is found.
const char kMoveOutSlipTitle[] = "退去清算";
// Two customer codes of 10 characters each, as Build splits the padded number.
const int kContractWidth = 20;

// Lets codes be compared by value, so that "0009" equals "9". Text that does not start with a
// number, and empty text, gives 0.
long DecimalValue(const CString& strText) {
    return std::atol(strText);
}

// Looks for the word anywhere in the text; every other text, an empty one included, counts as type
// 1.
BYTE AccountTypeOf(const CString& strType) {
    return strType.Find("当座") >= 0 ? 2 : 1;
}

BOOL SameMonth(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth;
}

// Takes the text by value: the conversion works in place on this copy and leaves the caller's
// string as it was.
CString HalfWidth(CString strText) {
    ToHalfWidthKana(strText);
    return strText;
}

// Fills with zeros on the left: "123" becomes seventeen zeros and "123". A number of 20 characters
// or more comes back as it is.
CString PadContract(const CString& strNumber) {
    if (strNumber.GetLength() >= kContractWidth)
        return strNumber;
    return CString('0', kContractWidth - strNumber.GetLength()) + strNumber;
}

// The cast tests the top bit of the flags: a value such as 0x80000000 turns negative and rules the
// tenancy out, whatever its other bits say.
BOOL IsDebitTenancy(const CCust& cust) {
    return !cust.m_strName.IsEmpty() && static_cast<int>(cust.m_dwFlags) >= 0 &&
           !cust.m_res.m_bBrokerageOnly && cust.m_res.m_bAutoDebit;
}

// The per-bill charges of the room (a transfer fee and the like), tax included.
int GetPerBillCharges(const CCust& cust) {
    int nTotal = 0;
    for (INT_PTR i = 0; i < cust.m_res.m_arrMonthlyItems.GetSize(); ++i) {
        const CItem& item = *cust.m_res.m_arrMonthlyItems[i];
        // Of the two bits in 0x30 only the lower may be set: 0x10 counts, while 0x00, 0x20 and
        // 0x30 are passed over.
        if ((item.m_nNature & 0x30) != 0x10)
            continue;
        // Tax is worked out item by item, so any rounding happens per item and not on the sum.
        nTotal += item.m_nAmount + (item.m_bAddTax ? CalcConsumptionTax(item.m_nAmount) : 0);
    }
    return nTotal;
}

} // namespace

// The store, the settings and the progress object are held by reference or pointer and must
// outlive the run; the period and the account are copies. The progress object may be null.
CDebitRun::CDebitRun(CBuildingStore& store, const CDate& period, const CAccount& account, CEnv& env,
                     CJobProgress* pProgress)
    : m_bOneFile(FALSE), m_store(store), m_period(period), m_account(account), m_env(env),
      m_pProgress(pProgress) {}

// Starts from a clean state, so one run object can build again. On success m_arrCandidates holds
// the tenancies with a bill, paid and already requested ones included, and m_dateDebit is set; the
// Build methods do the filtering.
BOOL CDebitRun::Collect() {
    m_arrCandidates.clear();
    m_strError.Empty();
    m_arrMessages.RemoveAll();
    // A date later than any real due date, so that the first open bill replaces it. Its year
    // doubles as the mark for "no open bill found" after the loop.
    m_dateEarliest = CDate(2999, 12, 31);
    const int nBuildings = static_cast<int>(m_store.m_arrBuildings.GetSize());
    if (nBuildings == 0) {
        m_strError = "作成するデータはありません";
        return FALSE;
    }
    if (m_pProgress)
        m_pProgress->Begin(nBuildings);
    CDate today;
    today.SetToday();
    // One walk reads the tenancies ahead; each building's go back once its candidates are
    // copied (the reaper outlives the walk: every record handed over is deleted by the end).
    CTenancyReaper reaper;
    CTenancyWalk walk(m_store.m_arrBuildings, CTenancyWalk::readEmpty);
    for (int b = 0; b < nBuildings; ++b) {
        if (m_pProgress) {
            if (m_pProgress->IsCancelled()) {
                m_strError = "引落データの作成を中止しました";
                return FALSE;
            }
            m_pProgress->Step(b);
        }
        walk.Load(b);
        // Read from its file as before; the tenancies the walk read are taken over as they are.
        CBuilding* pBuilding = m_store.LockBuilding(b, FALSE, FALSE);
        if (pBuilding)
            CollectBuilding(*pBuilding, today);
        // Given back even when the building could not be locked, because Load has run for it
        // either way. Nothing may point into its tenancies after this.
        walk.GiveBack(b, &reaper);
    }
    // Still the starting date: each bill found was paid or already requested, or there was none.
    // Candidates may exist all the same, but without an open bill there is no date to debit on.
    if (m_dateEarliest.m_nYear == 2999) {
        m_strError = "作成するデータはありません";
        return FALSE;
    }
    // The earliest open due date serves the whole file, as the header carries a single debit date;
    // it is then moved by ToNextBusinessDay.
    m_dateDebit = m_dateEarliest;
    m_dateDebit.ToNextBusinessDay();
    return TRUE;
}

// Finds the bill of a tenancy in three steps: its own bill of the period, else the building's
// move-out slip if it moved out in that month, else a bill issued on the spot. Whatever is found
// is copied at the end of the loop, before the caller gives the building back.
void CDebitRun::CollectBuilding(CBuilding& building, const CDate& today) {
    for (INT_PTR t = 0; t < building.m_arrTenants.GetSize(); ++t) {
        CCust* pCust = building.m_arrTenants[t];
        if (!pCust || !IsDebitTenancy(*pCust))
            continue;
        CBillMonth* pBill = pCust->FindBillOfMonth(m_period);
        BOOL bMoveOutSlip = FALSE;
        // Someone who left within the period and is charged pro rata is billed by the settlement
        // slip. No ordinary monthly bill is issued in its place, since that would charge the month
        // by another reckoning.
        if (!pBill && pCust->IsMoveOutConfirmed() && pCust->m_settlement.m_bChargeProRata &&
            SameMonth(pCust->m_settlement.m_dateMoveOut, m_period)) {
            for (INT_PTR s = 0; s < building.m_arrOwnerSlips.GetSize(); ++s) {
                CBillMonth* pSlip = building.m_arrOwnerSlips[s];
                // The title alone is not enough, as the slips belong to the building: the tenancy
                // number picks out the one made for this tenancy.
                if (pSlip->m_strTitle == kMoveOutSlipTitle &&
                    static_cast<DWORD>(pSlip->m_nCustNo) == pCust->m_nCustId) {
                    pBill = pSlip;
                    bMoveOutSlip = TRUE;
                    break;
                }
            }
            if (!pBill)
                continue;
        }
        if (!pBill) {
            // The month's bill is made now, under the tenancy's lock, and written.
            CCust* pLocked = building.LockTenant(static_cast<int>(t));
            // A read-only record cannot take the new bill, so it counts as a failed lock; it is
            // still unlocked before the tenancy is passed over.
            if (!pLocked || pLocked->m_bReadOnly) {
                if (pLocked)
                    building.UnlockTenant(pLocked);
                m_arrMessages.Add(pCust->m_strName +
                                  "の部屋のファイルを開けないため、引落データに入れません");
                continue;
            }
            // Handing over a copy keeps m_period out of the call's reach, as the rest of the run
            // depends on it.
            CDate month = m_period;
            pLocked->IssueMonthlyBill(today, month, TRUE);
            building.UnlockTenant(pLocked);
            // From here on the locked record is the one to read, because the new bill was issued
            // into it.
            pCust = pLocked;
            // Looked up again because issuing may have made no bill for the month; the tenancy
            // then has nothing to debit.
            pBill = pLocked->FindBillOfMonth(m_period);
            if (!pBill)
                continue;
        }
        // Paid and already requested bills do not pull the debit date forward. For example, with a
        // requested bill due on the 5th and an open one due on the 27th, the date starts from the
        // 27th. The requested bill still becomes a candidate below.
        if (!(pBill->m_nState & (CBillMonth::statePaid | CBillMonth::stateDebitRequested)) &&
            pBill->m_dateDue.IsBefore(m_dateEarliest))
            m_dateEarliest = pBill->m_dateDue;
        Candidate c;
        c.facts.Take(building.m_nBuildingId, *pCust, *pBill, bMoveOutSlip);
        c.strName = pCust->m_strName;
        c.strRoomNo = pCust->m_res.m_strRoomNo;
        c.strBuildingName = building.m_res.m_strBuildingName;
        c.account = pCust->m_account;
        c.strDebitConsignor = pCust->m_strDebitConsignor;
        c.nBillState = pBill->m_nState;
        // All three amounts are worked out now, while the bills can still be read. Which one
        // applies depends on a setting that may be reloaded before the records are made, so
        // GetAmount chooses later.
        c.nAmountAll = pBill->GetTotal(CBillMonth::totalAll);
        c.nAmountBank = AmountWithoutArrears(*pCust, *pBill, FALSE);
        c.nAmountPostal = AmountWithoutArrears(*pCust, *pBill, TRUE);
        m_arrCandidates.push_back(c);
    }
}

namespace {

// Whether a bill of an earlier month (or the move-in bill) is still unpaid.
BOOL HasUnpaidBefore(const CCust& cust, const CBillMonth& bill) {
    // Months become one running number so that they compare across years: December 2023 gives
    // 24288 and January 2024 gives 24289.
    const int nMonth = bill.m_dateMonth.m_nYear * 12 + bill.m_dateMonth.m_nMonth;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth& other = *cust.m_arrBills[i];
        if (&other != &bill && !(other.m_nState & CBillMonth::statePaid) &&
            other.m_dateMonth.m_nYear * 12 + other.m_dateMonth.m_nMonth < nMonth)
            return TRUE;
    }
    return FALSE;
}

} // namespace

int CDebitRun::AmountWithoutArrears(const CCust& cust, const CBillMonth& bill, BOOL bPostal) const {
    // Starts from the bill without arrears and fees, adds later months collected with it, takes
    // off the money held and last applies the rule on bare charges. The order matters: that rule
    // must see what is really left to debit.
    int nAmount = bill.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
    if (cust.m_bParkingHalfYear || cust.m_nYearlyMonth != 0) {
        // Collected several months at once: the later bills go into this debit.
        const int nPeriod = m_period.m_nYear * 12 + m_period.m_nMonth;
        // Only bills that already exist are added, and only unpaid ones after the period. With a
        // period of April and unpaid bills for May and June, all three months go into one debit.
        for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
            const CBillMonth& later = *cust.m_arrBills[i];
            if (!(later.m_nState & CBillMonth::statePaid) &&
                later.m_dateMonth.m_nYear * 12 + later.m_dateMonth.m_nMonth > nPeriod)
                nAmount += later.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
        }
    }
    // An arrears line netted the money held when the bill was made; once the months it
    // carried are paid it stands for nothing, and the money held pays this bill.
    if (!bill.HasArrears() || !HasUnpaidBefore(cust, bill))
        nAmount -= cust.m_nDepositBalance;
    // Nothing left but the per-bill charges (the transfer fee itself): no debit. Any
    // amount counts, not only one below 100 yen: a fee of 300 yen alone is not debited.
    if (!bPostal && nAmount > 0 && nAmount == GetPerBillCharges(cust))
        return 0;
    // Can be 0 or negative: a bill of 50,000 yen with 60,000 yen held gives -10,000. The callers
    // leave out anything below 1.
    return nAmount;
}

// When arrears are debited too, the whole bill is taken for bank and postal files alike, and
// neither the money held nor later months change it.
int CDebitRun::GetAmount(const Candidate& c, BOOL bPostal) const {
    // The settings as they stand when the file is built (Build reloads them after Collect).
    if (m_env.m_dwOptions & ENV_DEBIT_ARREARS)
        return c.nAmountAll;
    return bPostal ? c.nAmountPostal : c.nAmountBank;
}

// Needs an empty file. TRUE means the header is good and the candidates were gone through, not
// that there are records: all of them may have been filtered out. Tenancies that cannot be used
// are reported in m_arrMessages and do not stop the build.
BOOL CDebitRun::Build(CFbFile& file) {
    if (!Collect())
        return FALSE;
    CFbHeaderRecord& header = file.m_header;
    header.m_nTypeCode = CFbHeaderRecord::kDirectDebit;
    header.m_strRequesterCode = m_account.m_strCustomerNo;
    header.m_strRequesterName = m_account.m_strHolderKana;
    header.m_strBankCode = m_account.m_strBankCode;
    header.m_strBankName = m_account.m_strBankKana;
    header.m_strBranchCode = m_account.m_strBranchCode;
    header.m_strBranchName = m_account.m_strBranchKana;
    header.m_nAccountType = AccountTypeOf(m_account.m_strAccountType);
    header.m_strAccountNumber = m_account.m_strAccountNo;
    header.m_date = m_dateDebit;
    // Checked before the first record is made, so a refused account leaves the file without
    // records.
    if (!header.IsValid()) {
        m_strError = "会社の口座情報が不正確です。";
        return FALSE;
    }

    // The agency's debit contracts at this bank: a tenancy names the one it pays to by its
    // debit code (never the transfer code, which the bank knows under another contract), or
    // by that account's number.
    m_env.ReloadIfChanged();
    // Points into the settings' accounts, so it is gathered after the reload and used only within
    // this call.
    std::vector<const CAccount*> sameBank;
    CString strDefaultCode;
    for (INT_PTR i = 0; i < m_env.m_arrAccounts.GetSize(); ++i) {
        const CAccount* pOwn = m_env.m_arrAccounts[i];
        if (pOwn->m_strBankCode != m_account.m_strBankCode)
            continue;
        sameBank.push_back(pOwn);
        // The first account of this bank with a code stands in for tenancies that name no
        // contract.
        if (strDefaultCode.IsEmpty())
            strDefaultCode = pOwn->m_strCustomerNo;
    }
    // With a single contract at the bank there is nothing to tell apart, and the bank code alone
    // decides.
    const BOOL bSeveralCodes = sameBank.size() > 1;
    const long nBankCode = DecimalValue(m_account.m_strBankCode);

    // Bank and branch names seen in this file with their codes, to catch mistyped codes.
    std::map<CString, CString> bankCodes;
    std::map<CString, CString> branchCodes;
    for (const Candidate& c : m_arrCandidates) {
        const CAccount& debit = c.account;
        if (c.nBillState & CBillMonth::statePaid)
            continue;
        if (!m_bOneFile) {
            // Compared as numbers, so that leading zeros entered on one side only do not exclude a
            // tenancy.
            if (DecimalValue(debit.m_strBankCode) != nBankCode)
                continue;
            if (bSeveralCodes) {
                // Brought to a contract code before comparing. If an account has number 1234567
                // and code 222, a tenancy naming "1234567" becomes "222" and goes only into the
                // file of that account.
                CString strCode = c.strDebitConsignor;
                if (strCode.IsEmpty())
                    strCode = strDefaultCode;
                for (const CAccount* pOwn : sameBank)
                    if (strCode == pOwn->m_strAccountNo)
                        strCode = pOwn->m_strCustomerNo;
                if (strCode != m_account.m_strCustomerNo)
                    continue;
            }
        }
        const int nAmount = GetAmount(c, FALSE);
        if (nAmount < 1)
            continue;
        // Tested after the amount, so that a tenancy with nothing to debit causes no message.
        if (debit.m_strCustomerNo.IsEmpty()) {
            m_arrMessages.Add(c.strBuildingName + " " + c.strRoomNo + "号室 " + c.strName +
                              "の契約番号が入力されていません");
            continue;
        }
        CFbDataRecord* pRecord = new CFbDataRecord;
        pRecord->m_strName = HalfWidth(debit.m_strHolderKana);
        pRecord->m_strBankName = HalfWidth(debit.m_strBankKana);
        pRecord->m_strBranchName = HalfWidth(debit.m_strBranchKana);
        pRecord->m_strBankCode = debit.m_strBankCode;
        pRecord->m_strBranchCode = debit.m_strBranchCode;
        pRecord->m_nAccountType = AccountTypeOf(debit.m_strAccountType);
        pRecord->m_strAccountNumber = debit.m_strAccountNo;
        pRecord->m_nAmount = nAmount;
        // The debit list of the documents names the tenancy of each record.
        pRecord->m_facts = c.facts;
        // A bill requested earlier enters as already written, so a write limited to new records
        // passes it over while the list still shows it.
        pRecord->m_bWritten = (c.nBillState & CBillMonth::stateDebitRequested) ? 1 : 0;
        if (m_bOneFile) {
            pRecord->m_strCustomerCode1 = m_account.m_strCustomerNo;
            pRecord->m_strCustomerCode2 = debit.m_strCustomerNo;
        } else {
            // "123" gives ten zeros as the first code and "0000000123" as the second.
            const CString strPadded = PadContract(debit.m_strCustomerNo);
            pRecord->m_strCustomerCode1 = strPadded.Left(10);
            pRecord->m_strCustomerCode2 = strPadded.Right(10);
        }

        const CString strWhere = c.strName + "(物件名：" + c.strBuildingName + " " + c.strRoomNo;
        // The first record with a given bank name sets the code expected of the later ones, and
        // branches work likewise. A different code only raises a warning; the record still goes
        // into the file if it is valid.
        auto bank = bankCodes.find(pRecord->m_strBankName);
        if (bank == bankCodes.end()) {
            bankCodes[pRecord->m_strBankName] = pRecord->m_strBankCode;
        } else if (DecimalValue(bank->second) != DecimalValue(pRecord->m_strBankCode)) {
            m_arrMessages.Add(strWhere + "）の銀行コードが不正です。");
        } else {
            auto branch = branchCodes.find(pRecord->m_strBranchName);
            if (branch == branchCodes.end())
                branchCodes[pRecord->m_strBranchName] = pRecord->m_strBranchCode;
            else if (DecimalValue(branch->second) != DecimalValue(pRecord->m_strBranchCode))
                m_arrMessages.Add(strWhere + "）の支店コードが不正です。");
        }

        // Until it is added, the record belongs to this method and must be deleted here; from Add
        // on the file owns it.
        if (!pRecord->IsValid()) {
            m_arrMessages.Add(c.strName + "の口座情報が不正です");
            delete pRecord;
            continue;
        }
        file.m_arrRecords.Add(pRecord);
    }
    ReleaseCandidates();
    return TRUE;
}

// Takes the same steps as Build for postal accounts. There is no choice between contracts here:
// the postal bank code alone selects the candidates.
BOOL CDebitRun::BuildPostal(CFbYubinFile& file) {
    if (!Collect())
        return FALSE;
    CFbYubinHeaderRecord& header = file.m_header;
    header.m_nKind = m_env.m_nYubinContractKind;
    header.m_nCenter = m_env.m_nYubinCenterCode;
    header.m_strRequesterCode = m_account.m_strCustomerNo;
    header.m_strRequesterName = m_account.m_strHolderKana;
    header.m_dateDebit = m_dateDebit;
    header.m_strBankName = kPostalBankName;
    header.m_strBankCode = POSTAL_BANK_CODE;
    header.m_strSymbol = m_account.m_strBranchKana;
    header.m_strNumber = m_account.m_strAccountNo;
    // Counted from the debit date by the days in the settings, then moved to a business day of its
    // own.
    header.m_dateRetransfer = *m_dateDebit.AddDays(m_env.m_nYubinRetransferDays);
    header.m_dateRetransfer.ToNextBusinessDay();
    if (!header.IsValid()) {
        m_strError = "会社の郵便局口座情報が不正確です。";
        return FALSE;
    }
    for (const Candidate& c : m_arrCandidates) {
        const CAccount& debit = c.account;
        if (debit.m_strBankCode != POSTAL_BANK_CODE || (c.nBillState & CBillMonth::statePaid))
            continue;
        // The postal amount keeps a remainder made up of per-bill charges alone, which a bank file
        // drops: 300 yen left of a 300 yen fee is debited here.
        const int nAmount = GetAmount(c, TRUE);
        if (nAmount < 1)
            continue;
        CFbYubinDataRecord* pRecord = new CFbYubinDataRecord;
        pRecord->m_strName = HalfWidth(debit.m_strHolderKana);
        pRecord->m_strBankName = kPostalBankName;
        pRecord->m_strBankCode = POSTAL_BANK_CODE;
        pRecord->m_strSymbol = HalfWidth(debit.m_strBranchKana);
        pRecord->m_strNumber = debit.m_strAccountNo;
        pRecord->m_nAmount = nAmount;
        pRecord->m_strCustomerNumber = PadContract(debit.m_strCustomerNo);
        pRecord->m_facts = c.facts;
        pRecord->m_bWritten = (c.nBillState & CBillMonth::stateDebitRequested) ? 1 : 0;
        // Symbol and number must each give a value other than 0, so text that is not a number is
        // refused just like an empty field.
        if (pRecord->m_strNumber.IsEmpty() || DecimalValue(pRecord->m_strNumber) == 0 ||
            pRecord->m_strSymbol.IsEmpty() || DecimalValue(pRecord->m_strSymbol) == 0 ||
            pRecord->m_strName.IsEmpty() || debit.m_strCustomerNo.IsEmpty()) {
            m_arrMessages.Add(c.strName + "の口座情報が不正です");
            delete pRecord;
            continue;
        }
        file.m_arrRecords.Add(pRecord);
    }
    ReleaseCandidates();
    return TRUE;
}

// Swapping with an empty vector frees the buffer, which clear() would keep. The records are
// unaffected, as they hold copies of the facts.
void CDebitRun::ReleaseCandidates() {
    // A copy of every debit tenancy: their memory goes back to the system with the file
    // built, not when the window closes.
    std::vector<Candidate>().swap(m_arrCandidates);
    AfxGiveFreePagesBack();
}

namespace {

// The records of a file that went out and stand for a tenancy's own bill.
template <class File>
std::vector<const CDebitFacts*> WrittenBills(const File& file) {
    // The pointers lead into the file's records, so the file must stay alive and unchanged until
    // marking is done.
    std::vector<const CDebitFacts*> marked;
    for (INT_PTR i = 0; i < file.m_arrRecords.GetSize(); ++i) {
        const auto& r = *file.m_arrRecords[i];
        if (r.m_bWritten && r.m_facts.nCustId != 0 && !r.m_facts.bMoveOutSlip)
            marked.push_back(&r.m_facts);
    }
    return marked;
}

} // namespace

int CDebitRun::MarkWritten(const CFbFile& file) {
    return MarkBills(WrittenBills(file));
}

int CDebitRun::MarkWritten(const CFbYubinFile& file) {
    return MarkBills(WrittenBills(file));
}

// Groups the facts by building first, so that a building is read and locked once however many of
// its bills went out.
int CDebitRun::MarkBills(const std::vector<const CDebitFacts*>& marked) {
    // The records stand for their tenancies directly: no bank code or contract number is
    // compared again, so what is marked is exactly what went out.
    std::map<DWORD, std::vector<const CDebitFacts*>> byBuilding;
    for (const CDebitFacts* p : marked)
        byBuilding[p->nBuildingId].push_back(p);
    std::vector<INT_PTR> indexes; // in the store
    CBuildingArray buildings;
    for (INT_PTR b = 0; b < m_store.m_arrBuildings.GetSize(); ++b)
        if (byBuilding.count(m_store.m_arrBuildings[b]->m_nBuildingId)) {
            // Position w of the walk belongs to indexes[w] of the store: with store buildings 2
            // and 5 marked, walk position 1 goes with LockBuilding(5). The two numbers must not be
            // mixed up.
            indexes.push_back(b);
            buildings.Add(m_store.m_arrBuildings[b]);
        }
    int nMarked = 0;
    // The buildings marked in are read again through one walk and given back once written.
    CTenancyReaper reaper;
    CTenancyWalk walk(buildings, CTenancyWalk::readEmpty);
    for (size_t w = 0; w < indexes.size(); ++w) {
        walk.Load(static_cast<INT_PTR>(w));
        CBuilding* pBuilding = m_store.LockBuilding(indexes[w], FALSE, FALSE);
        if (pBuilding)
            nMarked += MarkBuilding(*pBuilding, byBuilding[pBuilding->m_nBuildingId]);
        walk.GiveBack(static_cast<INT_PTR>(w), &reaper);
    }
    return nMarked;
}

int CDebitRun::MarkBuilding(CBuilding& building, const std::vector<const CDebitFacts*>& marked) {
    // The building's marked tenancies are held and written together.
    CTenancyBatch batch(&building);
    std::vector<std::pair<CCust*, BOOL>> locked; // the tenancy, whether it has the bill
    for (const CDebitFacts* p : marked) {
        // Stays -1 when the tenancy is no longer in the building; the message then has no name to
        // show.
        int t = -1;
        for (INT_PTR k = 0; k < building.m_arrTenants.GetSize(); ++k)
            if (building.m_arrTenants[k] && building.m_arrTenants[k]->m_nCustId == p->nCustId)
                t = static_cast<int>(k);
        CCust* pCust = t >= 0 ? batch.Lock(t, FALSE, nullptr, nullptr) : nullptr;
        if (!pCust) {
            m_arrMessages.Add((t >= 0 ? building.m_arrTenants[t]->m_strName : CString()) +
                              "の請求に引落データ作成済みの印を付けられませんでした");
            continue;
        }
        CBillMonth* pBill = pCust->FindBillOfMonth(p->month);
        // A bill that has the bit already is left alone, so its tenancy is not flagged as changed
        // for nothing.
        if (pBill && !(pBill->m_nState & CBillMonth::stateDebitRequested)) {
            pBill->m_nState |= CBillMonth::stateDebitRequested;
            pCust->m_dwFlags |= RECORD_MODIFIED;
        }
        locked.emplace_back(pCust, pBill != nullptr);
    }
    // Must come before the count: the loop below takes a RECORD_MODIFIED still set as a tenancy
    // not written, and newly marked ones carry it until then. A bill marked earlier counts too.
    batch.Commit();
    int nMarked = 0;
    for (const auto& one : locked)
        if (one.second && !(one.first->m_dwFlags & RECORD_MODIFIED))
            ++nMarked;
    return nMarked;
}
