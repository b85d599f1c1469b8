#pragma once
// Owner, fee and deduction slips of a building for the statement helpers and the totals
// values, and a scripted answerer of the generator's questions that notes what it was asked.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "documents/GenUi.h"
#include "model/Bill.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Obvention.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"

namespace TotalsFixture {

inline CBill* Line(LPCSTR lpszName, int nAmount, int nTax = 0, BYTE nKind = CBill::kindMonthly) {
    CBill* p = new CBill;
    p->m_nKind = nKind;
    p->m_strName = lpszName;
    p->m_nAmount = nAmount;
    p->m_nTax = nTax;
    return p;
}

// A slip of the billing month, its stored total the sum of its lines.
inline CBillMonth* Slip(int nYear, int nMonth, LPCSTR lpszNumber,
                        std::initializer_list<CBill*> lines, BYTE nState = 0, int nCustNo = 1,
                        LPCSTR lpszNote = "") {
    CBillMonth* p = new CBillMonth;
    p->m_dateMonth = CDate(static_cast<short>(nYear), static_cast<short>(nMonth), 1);
    p->m_strNumber = lpszNumber;
    p->m_nState = nState;
    p->m_nCustNo = nCustNo;
    p->m_strNote = lpszNote;
    for (CBill* pLine : lines)
        p->m_arrLines.Add(pLine);
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    return p;
}

// Freezes the clock at 10:00 local time of that day.
inline void SetToday(int nYear, int nMonth, int nDay) {
    Clock::Freeze(CTime(nYear, nMonth, nDay, 10, 0, 0).GetTime());
}

// A tenancy paying by direct debit from a bank, with its bills and receipts.
inline CCust* Tenancy(LPCSTR lpszBankCode, LPCSTR lpszConsignor) {
    CCust* p = new CCust;
    p->m_account.m_bDebit = 1;
    p->m_account.m_strBankCode = lpszBankCode;
    p->m_strDebitConsignor = lpszConsignor;
    return p;
}

inline void Receive(CCust* pCust, LPCSTR lpszNumbers, int nAmount, BYTE nMethod, int y, int m, int d) {
    CObvention* p = new CObvention;
    p->m_strBillNumbers = lpszNumbers;
    p->m_nAmount = nAmount;
    p->m_nMethod = nMethod;
    p->m_dateReceived = CDate(static_cast<short>(y), static_cast<short>(m), static_cast<short>(d));
    pCust->m_arrReceipts.Add(p);
}

// Building 0, the one the documents are for: slips of December and January, open and
// closed (the sums are worked out in the tests). Building 1 has debits on the same day,
// building 2 none.
inline void MakeStore(CBuildingStore& store) {
    CBuilding* pMain = new CBuilding;
    pMain->m_strMgmtNo = "B-012";
    pMain->m_res.m_strBuildingName = "グランドメゾン新宿御苑";
    pMain->m_owner.m_strName = "大家　三郎";
    pMain->m_res.m_strStatementDay = "25";
    pMain->m_res.m_strRemitDay = "月末";
    CBillMonthArray& owner = pMain->m_arrOwnerSlips;
    // Takes 4,400 from the owner; stored total 81,100.
    owner.Add(
        Slip(2025, 12, "00000101",
             {Line("家賃", 80000), Line("共益費", 5000, 500), Line("管理手数料", -4000, -400)}));
    // Takes 4,730; stored total 86,270.
    owner.Add(Slip(2026, 1, "00000102",
                   {Line("家賃", 80000), Line("駐車料", 10000, 1000),
                    Line("管理手数料", -4000, -400), Line("水道料金の管理手数料", -300, -30)}));
    owner.Add(Slip(2025, 11, "00000100", {Line("家賃", 70000), Line("管理手数料", -9999)},
                   CBillMonth::statePaid));
    CBillMonthArray& deductions = pMain->m_arrSettlements;
    // Stored total 9,040.
    deductions.Add(
        Slip(2025, 12, "00000201",
             {Line("管理手数料", 2000, 200), Line("管理手数料の消費税", 150),
              Line("送金手数料", 660), Line("清掃費", 5000, 500),
              Line("電球交換", 1200, 0, CBill::kindAdvance), Line("水道料金の管理手数料", 300, 30),
              Line("管理手数料（追加）", 1000), Line("返金", -2000)}));
    // Stored total 8,800.
    deductions.Add(Slip(2026, 1, "00000202", {Line("草刈り", 8000, 800)}));
    deductions.Add(Slip(2025, 10, "00000200", {Line("修繕費", 99999)}, CBillMonth::statePaid));

    // Debited through the first account (bank 0123, customer 456) on 27 January.
    CCust* pOver = Tenancy("123", ""); // 500 more than its bill
    pOver->m_arrBills.Add(
        Slip(2026, 1, "00000301",
             {Line("家賃", 60000), Line("共益費", 3000, 300), Line("駐車料", 5000, 500),
              Line("町内会費", 500), Line("滞納分", 2000, 0, CBill::kindArrears)},
             CBillMonth::statePaid));
    Receive(pOver, "00000301", 69800, CObvention::methodDebit, 2026, 1, 27);
    pMain->m_arrTenants.Add(pOver);
    CCust* pShort = Tenancy("0123", "456"); // 700 less
    pShort->m_arrBills.Add(
        Slip(2025, 12, "00000299", {Line("家賃", 50000)}, CBillMonth::statePaid));
    pShort->m_arrBills.Add(
        Slip(2026, 1, "00000302",
             {Line("家賃", 50000), Line("水道代", 2000, 200), Line("町内会費", 500)},
             CBillMonth::statePaid));
    Receive(pShort, "00000299", 50000, CObvention::methodDebit, 2025, 12, 26);
    Receive(pShort, "00000302", 52000, CObvention::methodDebit, 2026, 1, 27);
    pMain->m_arrTenants.Add(pShort);
    pMain->m_arrTenants.Add(nullptr); // a room whose tenancy is not loaded
    // The second account's debit is later, but of another account.
    CCust* pOther = Tenancy("1234", "789");
    pOther->m_arrBills.Add(Slip(2026, 2, "00000303", {Line("家賃", 40000)}, CBillMonth::statePaid));
    Receive(pOther, "00000303", 40000, CObvention::methodDebit, 2026, 2, 27);
    pMain->m_arrTenants.Add(pOther);
    // Its last receipt is a transfer: its earlier debit does not count.
    CCust* pPaidByHand = Tenancy("123", "");
    Receive(pPaidByHand, "", 30000, CObvention::methodDebit, 2026, 1, 28);
    Receive(pPaidByHand, "", 30000, CObvention::methodTransfer, 2026, 2, 10);
    pMain->m_arrTenants.Add(pPaidByHand);
    // Another consignor of the same bank.
    CCust* pOtherConsignor = Tenancy("123", "999");
    Receive(pOtherConsignor, "", 1000, CObvention::methodDebit, 2026, 1, 30);
    pMain->m_arrTenants.Add(pOtherConsignor);
    store.m_arrBuildings.Add(pMain);

    CBuilding* pSecond = new CBuilding;
    pSecond->m_strMgmtNo = "B-020";
    pSecond->m_res.m_strBuildingName = "コーポ荻窪";
    CCust* pExact = Tenancy("123", "");
    pExact->m_arrBills.Add(Slip(2026, 1, "00000401", {Line("賃料", 70000), Line("鍵保管料", 1000)},
                                CBillMonth::statePaid));
    Receive(pExact, "00000401", 71000, CObvention::methodDebit, 2026, 1, 27);
    pSecond->m_arrTenants.Add(pExact);
    CCust* pEarlier = Tenancy("123", "");
    pEarlier->m_arrBills.Add(
        Slip(2025, 12, "00000402", {Line("家賃", 45000)}, CBillMonth::statePaid));
    Receive(pEarlier, "00000402", 45000, CObvention::methodDebit, 2025, 12, 26);
    pSecond->m_arrTenants.Add(pEarlier);
    store.m_arrBuildings.Add(pSecond);

    CBuilding* pThird = new CBuilding;
    pThird->m_strMgmtNo = "B-030";
    store.m_arrBuildings.Add(pThird);
}

// Answers the period and the totals month from a script (FALSE: the user cancelled) and
// notes each question with what was preset; every other question is a fault of the test.
class ScriptedGenUi : public IGenUi {
public:
    struct Term {
        BOOL ok;
        CString from, to;
    };
    struct Month {
        BOOL ok;
        int nYear, nMonth;
    };
    std::deque<Term> terms;
    std::deque<Month> months;
    std::vector<std::pair<CString, CString>> termsAsked;
    int nMonthsAsked = 0;

    BOOL AskText(const CString&, const CString&, CString&) override { return Unexpected(); }
    BOOL AskNumber(const CString&, CString&) override { return Unexpected(); }
    BOOL AskChoice(const CString&, const CStringArray&, int&) override { return Unexpected(); }
    BOOL AskSeveral(const CString&, const CString&, CString&) override { return Unexpected(); }
    BOOL AskDay(const std::vector<int>&, BOOL, int&) override { return Unexpected(); }
    BOOL AskMonth(const CString&, const CString&, CString&) override { return Unexpected(); }
    BOOL AskTerm(CString& strFrom, CString& strTo) override {
        termsAsked.emplace_back(strFrom, strTo);
        if (terms.empty())
            return Unexpected();
        Term t = terms.front();
        terms.pop_front();
        if (t.ok) {
            strFrom = t.from;
            strTo = t.to;
        }
        return t.ok;
    }

    BOOL AskTotalsMonth(int& nYear, int& nMonth) override {
        ++nMonthsAsked;
        if (months.empty())
            return Unexpected();
        Month m = months.front();
        months.pop_front();
        if (m.ok) {
            nYear = m.nYear;
            nMonth = m.nMonth;
        }
        return m.ok;
    }

private:
    BOOL Unexpected() {
        ADD_FAILURE() << "a question the script does not answer";
        return FALSE;
    }
};

} // namespace TotalsFixture
