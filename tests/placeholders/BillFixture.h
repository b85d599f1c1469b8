#pragma once
// Tenancies with bills, receipts and meter readings for the rent, utility, bill and arrears
// values, and the agency's accounts and invoice notes they name. Every figure here is one
// the tests expect back, so the comments give the sums.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "documents/ReplaceDoc.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/RecordList.h"
#include "model/Room.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "tests/support/agency/FakeAgency.h"

namespace BillFixture {

enum Tenancy {
    kPlain,     // pays by transfer; bills of April (paid), May (paid), June (open)
    kDebit,     // the same bills, paid by direct debit on the 27th
    kProRata,   // moved in 16 June: one pro-rated bill
    kMovedOut,  // the month in view (July) has no bill: the monthly items stand in
    kAllUnpaid, // kPlain with no bill paid
};

inline CBill* Line(LPCSTR lpszName, int nAmount, int nTax = 0, BYTE nKind = CBill::kindMonthly,
                   LPCSTR lpszMemo = "") {
    CBill* p = new CBill;
    p->m_nKind = nKind;
    p->m_strName = lpszName;
    p->m_nAmount = nAmount;
    p->m_nTax = nTax;
    p->m_strMemo = lpszMemo;
    return p;
}

inline CBillMonth* Bill(int nYear, int nMonth, LPCSTR lpszNumber, BYTE nState,
                        std::initializer_list<CBill*> lines) {
    CBillMonth* p = new CBillMonth;
    p->m_dateMonth = CDate(static_cast<short>(nYear), static_cast<short>(nMonth), 1);
    p->m_strNumber = lpszNumber;
    p->m_strTitle = "家賃等";
    p->m_nState = nState;
    for (CBill* pLine : lines)
        p->m_arrLines.Add(pLine);
    return p;
}

inline CItem* Item(LPCSTR lpszName, int nAmount, BYTE nKind = CItem::kindPlain, BOOL bTax = FALSE) {
    CItem* p = new CItem(lpszName);
    p->m_nAmount = nAmount;
    p->m_nKind = nKind;
    p->m_bAddTax = bTax;
    return p;
}

inline void Receive(CCust& cust, LPCSTR lpszNumbers, int nAmount, BYTE nMethod, CDate date) {
    CObvention* p = new CObvention;
    p->m_strBillNumbers = lpszNumbers;
    p->m_nAmount = nAmount;
    p->m_nMethod = nMethod;
    p->m_dateReceived = date;
    cust.m_arrReceipts.Add(p);
}

// June's bill of kPlain: total 68,120; without the carried 1,500 of arrears 66,620.
inline CBillMonth* JuneBill(BYTE nState) {
    CBillMonth* p =
        Bill(2025, 6, "A3", nState,
             {Line("家賃", 50000), Line("共益費", 3000, 300), Line("駐車料", 5000, 500),
              Line("水道代", 4000, 400), Line("電気代", 2000, 200), Line("振替手数料", 200, 20),
              Line("衛生費", 1000), Line("滞納分", 1500, 0, CBill::kindArrears)});
    p->m_dateDue = CDate(2025, 5, 31);
    return p;
}

inline std::unique_ptr<CCust> Make(Tenancy kind) {
    auto p = std::make_unique<CCust>();
    CCust& c = *p;
    c.m_nCustId = 0x101;
    c.m_strName = "山田太郎";
    DeleteRecords(c.m_res.m_arrMonthlyItems);
    c.m_res.m_arrMonthlyItems.Add(Item("家賃", 50000));
    c.m_res.m_arrMonthlyItems.Add(Item("共益費", 3000, CItem::kindPlain, TRUE));
    c.m_res.m_arrMonthlyItems.Add(Item("水道代", 0, CItem::kindWater, TRUE));
    c.m_res.m_arrMonthlyItems.Add(Item("電気代", 0, CItem::kindElectricity));
    c.m_res.m_arrMonthlyItems.Add(Item("駐車料", 5000));
    c.m_res.m_bWaterItem = TRUE;
    c.m_res.m_bElecItem = TRUE;
    c.m_res.m_strDebitDay = "27日";
    c.m_owner.m_strName = "大家一郎";
    // Water 100 (3,000 + sewer 2,000 + 100 shared; 5,610 with tax), electricity 34.25
    // (2,500), gas 1,800.
    c.m_dWaterNow = 1234.5;
    c.m_dWaterPrev = 1134.5;
    c.m_dElecNow = 1234.5;
    c.m_dElecPrev = 1200.25;
    c.m_dGasNow = 50;
    c.m_dGasPrev = 40;
    c.m_nWaterCharge = 3000;
    c.m_nSewerCharge = 2000;
    c.m_nWaterAdjust = 100;
    c.m_nElecCharge = 2500;
    c.m_nGasCharge = 1800;
    c.m_dateWaterRead = CDate(2025, 6, 5);
    c.m_dateElecRead = CDate(2025, 6, 5);
    c.m_dateGasRead = CDate(2025, 6, 6);
    c.m_dateWaterHalf = CDate(2024, 12, 3);
    c.m_nWaterScore = 45;
    c.m_dateBillMonth = CDate(2025, 6, 0);

    const BYTE paid = kind == kAllUnpaid ? 0 : CBillMonth::statePaid;
    switch (kind) {
    case kPlain:
    case kDebit:
    case kAllUnpaid:
        // April 53,300 + 2,000 carried in; May 57,700.
        c.m_arrBills.Add(Bill(2025, 4, "A1", paid,
                              {Line("家賃", 50000), Line("共益費", 3000, 300),
                               Line("滞納分", 2000, 0, CBill::kindArrears)}));
        c.m_arrBills.Add(
            Bill(2025, 5, "A2", paid,
                 {Line("家賃", 50000), Line("共益費", 3000, 300), Line("水道代", 4000, 400)}));
        c.m_arrBills.Add(JuneBill(0));
        if (kind != kAllUnpaid) {
            Receive(c, "A1", 55300, CObvention::methodInPerson, CDate(2025, 4, 27));
            Receive(c, "A2", 57700, CObvention::methodTransfer, CDate(2025, 5, 26));
        }
        if (kind == kDebit)
            c.m_res.m_bAutoDebit = TRUE;
        break;
    case kProRata: {
        c.m_dateMoveIn = CDate(2025, 6, 16);
        c.m_bProRata = TRUE;
        // 25,000 + 1,650 + 5,500 = 32,150.
        CBillMonth* pBill = Bill(2025, 6, "P1", 0,
                                 {Line("日割家賃", 25000, 0, CBill::kindMonthly, "6/16から"),
                                  Line("日割共益費", 1500, 150), Line("駐車場", 5000, 500)});
        pBill->m_dateDue = CDate(2025, 6, 30);
        c.m_arrBills.Add(pBill);
        break;
    }
    case kMovedOut:
        c.m_nMoveOut = 1;
        c.m_arrBills.Add(JuneBill(CBillMonth::statePaid));
        c.m_dateBillMonth = CDate(2025, 7, 1);
        break;
    }
    return p;
}

// The agency's name, accounts (the first nAccounts of four) and invoice notes.
inline void SetAgencyAccounts(int nAccounts) {
    CEnv& env = TestSupport::Agency().m_env;
    env.m_strCompany = "青葉不動産";
    env.m_strInvoiceMsg[0] = "自動振替の方へ";
    env.m_strInvoiceMsg[1] = "管理物件の方へ";
    env.m_strInvoiceMsg[2] = "自社物件の方へ";
    DeleteRecords(env.m_arrAccounts);
    const char* const rows[4][5] = {
        {"青葉銀行", "本店", "普通預金", "1234567", "アオバフドウサン"},
        {"港信用金庫", "駅前支店", "当座預金", "7654321", "アオバフドウサン"},
        {"北郵便", "東支店", "普通預金", "1111111", "ヤマダ"},
        {"南銀行", "西支店", "普通預金", "2222222", "ヤマダ"},
    };
    for (int i = 0; i < nAccounts; ++i) {
        CAccount* p = new CAccount;
        p->m_strBankName = rows[i][0];
        p->m_strBranchName = rows[i][1];
        p->m_strAccountType = rows[i][2];
        p->m_strAccountNo = rows[i][3];
        p->m_strHolder = rows[i][4];
        env.m_arrAccounts.Add(p);
    }
}

// A store with the tenancy's building, its management account of that type (none when
// NULL).
class BuildingOf {
public:
    BuildingOf(const CCust& cust, LPCSTR lpszAccountType) {
        CBuilding* pBuilding = new CBuilding;
        CRoom* pRoom = new CRoom;
        pRoom->m_nCustId = cust.m_nCustId;
        pBuilding->m_arrRooms.Add(pRoom);
        if (lpszAccountType) {
            pBuilding->m_bHasAccount = TRUE;
            pBuilding->m_account.m_strBankName = "みどり銀行";
            pBuilding->m_account.m_strBranchName = "中央支店";
            pBuilding->m_account.m_strAccountType = lpszAccountType;
            pBuilding->m_account.m_strAccountNo = "7777777";
        }
        m_store.m_arrBuildings.Add(pBuilding);
        TestSupport::FakeAgency().m_pStore = &m_store;
    }
    ~BuildingOf() { TestSupport::FakeAgency().m_pStore = nullptr; }

private:
    CBuildingStore m_store;
};

// Freezes the clock at 10:00 local time of that day.
inline void SetToday(int nYear, int nMonth, int nDay) {
    Clock::Freeze(CTime(nYear, nMonth, nDay, 10, 0, 0).GetTime());
}

} // namespace BillFixture

namespace BillFixture {

// One case of a value table: the name asked for the tenancy (after the tweak), the output
// kind, the value and result expected, and whether the remembered manager and account
// picks are forgotten (the "†" names) or kept.
struct Row {
    const char* name;
    Tenancy tenancy;
    int kind;
    const char* expected;
    int result;
    bool forgets;
    std::function<void(CCust&)> tweak = nullptr;
};

enum { kPlainText = 1, kMarkup = 0 };
const bool kForgets = true, kKeeps = false;
const int kRtf = CReplaceDoc::kRtf, kDocx = CReplaceDoc::kDocx, kXlsx = CReplaceDoc::kXlsx;

inline void CheckRow(const Row& row) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<CCust> pCust = Make(row.tenancy);
    if (row.tweak)
        row.tweak(*pCust);
    CReplaceDoc& doc = TestSupport::Agency().GetReplaceDoc();
    doc.m_nOutputKind = row.kind;
    doc.m_nChiefIndex = 1;
    doc.m_nAccountIndex = 1;
    CString strValue = "stale";
    const int nResult = doc.GetPlaceholderValue(row.name, strValue, pCust.get(), nullptr);
    EXPECT_EQ(CString(row.expected), strValue);
    EXPECT_EQ(row.result, nResult);
    EXPECT_EQ(row.forgets ? -1 : 1, doc.m_nAccountIndex) << "account pick";
    EXPECT_EQ(row.forgets ? -1 : 1, doc.m_nChiefIndex) << "manager pick";
}

} // namespace BillFixture
