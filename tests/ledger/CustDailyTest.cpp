// The daily update: a table of tenancies taken through a year day by day (payments on time,
// arrears, a prepaid balance, a renewal, a move-out with the next tenant), the ledger checked
// in yen at each month's end; and the single rules of one run.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/CustArchive.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "platform/core/Clock.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace ledgertest;

const DWORD kStageMask = 0x0F000000;
const DWORD kOverdue = 0x00100000;
const DWORD kFixedTermNotice = 0x00040000;

int StageOf(const CCust& cust) {
    return static_cast<int>((cust.m_dwFlags & kStageMask) >> 24);
}

__time64_t At(const char* text) {
    __time64_t t = 0;
    EXPECT_TRUE(Clock::ParseLocal(text, &t)) << text;
    return t;
}

CDate Today() {
    CDate d;
    d.SetToday();
    return d;
}

std::string DateText(const CDate& d) {
    return std::to_string(d.m_nYear) + "-" + std::to_string(d.m_nMonth) + "-" +
           std::to_string(d.m_nDay);
}

// What a tenancy's ledger shows at a month's end.
struct MonthEnd {
    int bills;
    int unpaid; // the unpaid bills without their carried lines
    int balance;
    bool overdue;
    int stage;
};

class DailyTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        AfxGetScriptedMessageBox().ClearShown();
        m_building.m_res.m_strBuildingName = "メゾン青葉";
        TestSupport::Agency().GetCustArchive().RemoveAll();
    }
    void TearDown() override {
        TestSupport::Agency().GetCustArchive().RemoveAll();
        LedgerFixture::TearDown();
    }
    // A tenancy of the building's cache: rent 50,000 to the owner at 5 %, common fee 3,000.
    CCust* AddTenancy(DWORD nId, const char* room, const char* name, CDate start, CDate end) {
        CCust* p = new CCust;
        p->m_nCustId = nId;
        p->m_strName = name;
        p->m_bContracted = TRUE;
        p->m_strContractDate = "2024/3/20";
        p->m_dateStart = start;
        p->m_dateEnd = end;
        p->m_dateMoveIn = start;
        p->m_res.m_strBuildingName = "メゾン青葉";
        p->m_res.m_strRoomNo = room;
        p->m_res.m_strBillIssueDay = "1日";
        p->m_res.m_strRemitDay = "10日";
        p->m_res.m_strContractPeriod = "2年";
        DeleteRecords(p->m_res.m_arrMonthlyItems);
        p->m_res.m_arrMonthlyItems.Add(MakeItem("賃貸料", 50000, CItem::natureToOwner, 1, 5.0));
        p->m_res.m_arrMonthlyItems.Add(MakeItem("共益費", 3000, CItem::natureToOwner));
        m_building.m_arrTenants.Add(p);
        return p;
    }
    static MonthEnd Observe(const CCust& cust) {
        MonthEnd m = {static_cast<int>(cust.m_arrBills.GetSize()), 0, cust.m_nDepositBalance,
                      (cust.m_dwFlags & kOverdue) != 0, StageOf(cust)};
        for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i)
            if (!(cust.m_arrBills[i]->m_nState & CBillMonth::statePaid))
                m.unpaid += cust.m_arrBills[i]->GetTotal(CBillMonth::totalWithoutArrears);
        return m;
    }
    static void Pay(CCust& cust, int nAmount) {
        cust.ApplyPayment(Today(), nAmount, CObvention::methodInPerson, "", "", FALSE);
    }
};

TEST_F(DailyTest, AYearOfDailyUpdatesKeepsEveryLedgerRightInYen) {
    CCust& onTime = *AddTenancy(0x61, "101", "山田太郎", CDate(2024, 10, 1), CDate(2026, 9, 30));
    CCust& late = *AddTenancy(0x62, "102", "佐藤花子", CDate(2024, 10, 1), CDate(2026, 9, 30));
    CCust& prepaid = *AddTenancy(0x63, "103", "田中実", CDate(2024, 10, 1), CDate(2026, 9, 30));
    CCust& renewing = *AddTenancy(0x64, "104", "伊藤守", CDate(2024, 1, 1), CDate(2025, 12, 31));
    CCust& leaving = *AddTenancy(0x65, "105", "鈴木一郎", CDate(2024, 10, 1), CDate(2026, 9, 30));
    renewing.m_res.m_bRenewalFeeMonthly = TRUE;
    renewing.m_res.m_arrRenewalItems.Add(MakeItem("更新料", 50000, CItem::natureAgencySales));
    prepaid.m_nDepositBalance = 120000;

    // Events by day ("MM-DD"), before that day's update.
    std::map<std::string, std::function<void()>> events;
    for (const char* day : {"04-05", "05-05", "06-05", "07-05", "08-05", "09-05", "10-05", "11-05",
                            "12-05", "01-05", "02-05", "03-05"}) {
        const std::string d(day);
        events[d] = [&, d] {
            Pay(onTime, 53000);
            if (d != "06-05" && d != "07-05")
                Pay(late, d == "08-05" ? 159000 : 53000);
            if (d >= "08-05" || d < "04-00")
                Pay(prepaid, 53000);
            Pay(renewing, d == "12-05" ? 103000 : 53000);
            if (d <= "09-05" && d >= "04-00")
                Pay(leaving, 53000);
            if (d >= "12-05" || d < "04-00")
                Pay(leaving, 53000); // the next tenant
        };
    }
    events["07-03"] = [&] { Pay(prepaid, 92000); };
    events["09-12"] = [&] {
        // The move-out is confirmed with its settlement: the tenant pays the days of
        // September up to the 20th.
        leaving.m_nMoveOut = 1;
        leaving.m_settlement.m_strName = leaving.m_strName;
        leaving.m_settlement.m_dateMoveOut = CDate(2025, 9, 20);
        leaving.m_settlement.m_bChargeProRata = TRUE;
        leaving.m_settlement.m_arrItems.Add(MakeItem("日割家賃", -10000, CItem::natureToOwner));
        leaving.RemoveMoveOutSlips();
        leaving.CreateMoveOutSettlement();
    };
    events["09-25"] = [&] {
        leaving.CompleteSettlement();
        leaving.m_settlement.m_bPaid = TRUE;
    };
    events["11-20"] = [&] {
        // The next tenant's contract is confirmed for 1 December.
        leaving.m_strName = "高橋花子";
        leaving.m_bContracted = TRUE;
        leaving.m_strContractDate = "2025/12/1";
        leaving.m_dateStart = CDate(2025, 12, 1);
        leaving.m_dateEnd = CDate(2027, 11, 30);
        leaving.m_dateMoveIn = CDate(2025, 12, 1);
        leaving.m_res.m_arrMoveInItems.Add(MakeItem("敷金", 100000, CItem::natureOwnerHeld));
        leaving.m_res.m_arrMoveInItems.Add(MakeItem("礼金", 50000, CItem::natureToOwner));
        leaving.ClearLedger();
        leaving.CreateMoveInBill();
    };
    events["11-25"] = [&] { Pay(leaving, 150000); };

    // Month ends from April 2025 to March 2026.
    const MonthEnd kNone = {0, 0, 0, false, 0};
    struct Row {
        const char* who;
        CCust* pCust;
        MonthEnd at[12];
    };
    const Row rows[] = {
        {"on time",
         &onTime,
         {{1, 0, 0, false, 3},
          {2, 0, 0, false, 3},
          {3, 0, 0, false, 3},
          {4, 0, 0, false, 3},
          {5, 0, 0, false, 3},
          {6, 0, 0, false, 3},
          {7, 0, 0, false, 3},
          {8, 0, 0, false, 3},
          {9, 0, 0, false, 3},
          {10, 0, 0, false, 3},
          {11, 0, 0, false, 3},
          {12, 0, 0, false, 3}}},
        {"two months late",
         &late,
         {{1, 0, 0, false, 3},
          {2, 0, 0, false, 3},
          {3, 53000, 0, true, 3},
          {4, 106000, 0, true, 3},
          {5, 0, 0, false, 3},
          {6, 0, 0, false, 3},
          {7, 0, 0, false, 3},
          {8, 0, 0, false, 3},
          {9, 0, 0, false, 3},
          {10, 0, 0, false, 3},
          {11, 0, 0, false, 3},
          {12, 0, 0, false, 3}}},
        {"prepaid",
         &prepaid,
         {{1, 0, 67000, false, 3},
          {2, 0, 14000, false, 3},
          {3, 53000, 14000, true, 3},
          {4, 0, 0, false, 3},
          {5, 0, 0, false, 3},
          {6, 0, 0, false, 3},
          {7, 0, 0, false, 3},
          {8, 0, 0, false, 3},
          {9, 0, 0, false, 3},
          {10, 0, 0, false, 3},
          {11, 0, 0, false, 3},
          {12, 0, 0, false, 3}}},
        {"renewing",
         &renewing,
         {{1, 0, 0, false, 3},
          {2, 0, 0, false, 3},
          {3, 0, 0, false, 3},
          {4, 0, 0, false, 3},
          {5, 0, 0, false, 3},
          {6, 0, 0, false, 3},
          {7, 0, 0, false, 3},
          {8, 0, 0, false, 4},
          // The contract's last day: the period rolls on that day, and the stage is judged on
          // the new one, as every later run of the day judges it.
          {9, 0, 0, false, 3},
          {10, 0, 0, false, 3},
          {11, 0, 0, false, 3},
          {12, 0, 0, false, 3}}},
        {"moving out, then the next tenant",
         &leaving,
         {{1, 0, 0, false, 3},
          {2, 0, 0, false, 3},
          {3, 0, 0, false, 3},
          {4, 0, 0, false, 3},
          {5, 0, 0, false, 3},
          {6, 0, 0, false, 5},
          kNone,
          {1, 0, 0, false, 3},
          {2, 0, 0, false, 3},
          {3, 0, 0, false, 3},
          {4, 0, 0, false, 3},
          {5, 0, 0, false, 3}}},
    };
    MonthEnd vacant = kNone;
    vacant.stage = 1;

    CString strLog;
    __time64_t t = At("2025-04-01 09:00");
    const __time64_t tEnd = At("2026-03-31 09:00");
    int nMonth = 0;
    for (; t <= tEnd; t += 24 * 60 * 60) {
        Clock::Freeze(t);
        const CDate today = Today();
        char key[16];
        snprintf(key, sizeof key, "%02d-%02d", today.m_nMonth, today.m_nDay);
        SCOPED_TRACE(DateText(today));
        if (events.count(key))
            events[key]();
        // The owner settlement of the 10th takes the paid slips into the building.
        if (today.m_nDay == 10)
            m_building.UpdateSettlement(FALSE);
        for (INT_PTR i = 0; i < m_building.m_arrTenants.GetSize(); ++i)
            EXPECT_EQ(1, m_building.m_arrTenants[i]->RunDailyUpdate(&strLog) ||
                             !m_building.m_arrTenants[i]->m_bContracted);

        // Details of the days that matter.
        if (DateText(today) == "2025-7-1") {
            ExpectLines("late July bill", late.FindBillOfMonth(today),
                        {{1, "賃貸料", 50000, 0}, {1, "共益費", 3000, 0}, {4, "滞納分", 53000, 0}},
                        106000);
            ExpectLines("prepaid July bill", prepaid.FindBillOfMonth(today),
                        {{1, "賃貸料", 50000, 0}, {1, "共益費", 3000, 0}, {4, "滞納分", 39000, 0}},
                        92000);
        }
        if (DateText(today) == "2025-4-1") {
            ExpectLines(
                "prepaid April bill", prepaid.FindBillOfMonth(today),
                {{1, "賃貸料", 50000, 0}, {1, "共益費", 3000, 0}, {4, "預り金", -120000, 0}},
                -67000);
            EXPECT_EQ(11, prepaid.m_nDebitResult);
            ASSERT_EQ(1, prepaid.m_arrReceipts.GetSize());
            EXPECT_EQ(CString("預り金から相殺"), prepaid.m_arrReceipts[0]->m_strMemo);
            EXPECT_EQ(0, prepaid.m_arrReceipts[0]->m_nAmount);
            // The co-resident list starts with the tenant.
            ASSERT_EQ(1, onTime.m_arrRoommates.GetSize());
            EXPECT_EQ(CString("本人"), onTime.m_arrRoommates[0]->m_strRelation);
            EXPECT_EQ(CString("山田太郎"), onTime.m_arrRoommates[0]->m_strName);
        }
        if (DateText(today) == "2025-6-10") {
            EXPECT_FALSE(late.m_dwFlags & kOverdue); // due 31 May, 10 days ago
        }
        if (DateText(today) == "2025-6-11") {
            EXPECT_TRUE(late.m_dwFlags & kOverdue);
        }
        if (DateText(today) == "2025-11-30") {
            EXPECT_EQ(4, StageOf(renewing)); // a month before the end: 更新手続中
        }
        if (DateText(today) == "2025-12-1") {
            ExpectLines("renewal month", renewing.FindBillOfMonth(today),
                        {{1, "賃貸料", 50000, 0}, {1, "共益費", 3000, 0}, {2, "更新料", 50000, 0}},
                        103000);
            // The period moves on when its end has come, not when its last month is billed.
            EXPECT_TRUE(renewing.m_dateEnd.IsSame(CDate(2025, 12, 31)))
                << DateText(renewing.m_dateEnd);
        }
        if (DateText(today) == "2025-12-31") {
            EXPECT_TRUE(renewing.m_dateStart.IsSame(CDate(2026, 1, 1)))
                << DateText(renewing.m_dateStart);
            EXPECT_TRUE(renewing.m_dateEnd.IsSame(CDate(2027, 12, 31)))
                << DateText(renewing.m_dateEnd);
        }
        if (DateText(today) == "2025-9-21") {
            // Gone, but the settlement slip waits for the building: the record is kept.
            EXPECT_EQ(CString("鈴木一郎"), leaving.m_strName);
            EXPECT_NE(-1, leaving.m_strHistory.Find("延期"));
            EXPECT_NE(-1, strLog.Find("物件へ移していない伝票が1件ある"));
            EXPECT_EQ(6, leaving.m_arrBills.GetSize());
        }
        if (DateText(today) == "2025-10-9") {
            EXPECT_EQ(CString("鈴木一郎"), leaving.m_strName);
            EXPECT_EQ(nullptr, leaving.FindBillOfMonth(today)); // no bill after the move-out
            // The note is in the history once, not once a day.
            const int nFirst = leaving.m_strHistory.Find("延期");
            EXPECT_EQ(-1, leaving.m_strHistory.Find("延期", nFirst + 1));
        }
        if (DateText(today) == "2025-10-10") {
            // The settlement took the slip: the old ledger is archived and the room emptied.
            EXPECT_TRUE(leaving.m_strName.IsEmpty());
            EXPECT_EQ(0, leaving.m_arrBills.GetSize());
            EXPECT_EQ(0, StageOf(leaving));
            EXPECT_EQ(0, leaving.m_nMoveOut); // the next tenant starts without it
            ASSERT_EQ(1, TestSupport::Agency().GetCustArchive().m_arrCusts.GetSize());
            const CPayCust& kept = *TestSupport::Agency().GetCustArchive().m_arrCusts[0];
            EXPECT_EQ(0x65u, kept.m_nCustId);
            EXPECT_EQ(6, kept.m_arrBills.GetSize());
            EXPECT_EQ(7, kept.m_arrReceipts.GetSize()); // six payments and 清算完了
            CCustArchive reread;
            ASSERT_TRUE(reread.Load());
            EXPECT_EQ(1, reread.m_arrCusts.GetSize());
        }
        if (DateText(today) == "2025-11-20") {
            // The move-in money is due at once.
            EXPECT_TRUE(leaving.m_dwFlags & kOverdue);
            EXPECT_EQ(150000, leaving.m_arrBills[0]->m_nTotal);
        }

        CDate tomorrow = today;
        tomorrow.NextDay();
        if (tomorrow.m_nMonth == today.m_nMonth)
            continue;
        for (const Row& row : rows) {
            MonthEnd want = row.at[nMonth];
            if (row.pCust == &leaving && nMonth == 6)
                want = vacant;
            const MonthEnd got = Observe(*row.pCust);
            SCOPED_TRACE(row.who);
            EXPECT_EQ(want.bills, got.bills);
            EXPECT_EQ(want.unpaid, got.unpaid);
            EXPECT_EQ(want.balance, got.balance);
            EXPECT_EQ(want.overdue, got.overdue);
            EXPECT_EQ(want.stage, got.stage);
        }
        ++nMonth;
    }
    EXPECT_EQ(12, nMonth);
    // Paid slips went to the building month by month; the open ones are this month's.
    int nOwnerSlips = 0;
    for (INT_PTR i = 0; i < m_building.m_arrOwnerSlips.GetSize(); ++i)
        nOwnerSlips += m_building.m_arrOwnerSlips[i]->m_nTotal;
    EXPECT_LT(0, nOwnerSlips);
    EXPECT_TRUE(Shown().empty()) << CStringToUtf8(Shown()[0].text);
}

// One run's rules on a single tenancy.
class DailyRulesTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        m_cust.m_strName = "山田太郎";
        m_cust.m_res.m_strBuildingName = "メゾン青葉";
        m_cust.m_res.m_strRoomNo = "101";
        m_cust.m_res.m_strContractPeriod = "2年";
    }
};

TEST_F(DailyRulesTest, AnUnconfirmedContractOnlySetsTheStage) {
    struct Case {
        const char* name;
        const char* building;
        bool items;
        int stage;
    } cases[] = {{"山田太郎", "メゾン青葉", true, 2},
                 {"", "メゾン青葉", true, 1},
                 {"", "", true, 0},
                 {"山田太郎", "メゾン青葉", false, 0}};
    m_cust.m_bContracted = FALSE;
    for (const Case& c : cases) {
        m_cust.m_strName = c.name;
        m_cust.m_res.m_strBuildingName = c.building;
        if (!c.items)
            DeleteRecords(m_cust.m_res.m_arrMonthlyItems);
        m_cust.m_dwFlags = 0x05000000;
        EXPECT_EQ(0, m_cust.RunDailyUpdate());
        EXPECT_EQ(c.stage, StageOf(m_cust)) << c.name << c.building;
        EXPECT_EQ(0, m_cust.m_arrBills.GetSize());
    }
}

// Today is 16 June 2025: a move-out confirmed for May bills June no more; one for the end of
// June still bills June, its move-out month.
TEST_F(DailyRulesTest, AConfirmedMoveOutIsBilledNoMonthAfterItsMonth) {
    const struct {
        CDate moveOut;
        int nBills;
    } cases[] = {{CDate(2025, 5, 20), 0}, {CDate(2025, 6, 30), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(DateText(c.moveOut));
        DeleteRecords(m_cust.m_arrBills);
        // The tenant again: the May move-out empties the record for the next tenant.
        m_cust.m_strName = "山田太郎";
        m_cust.m_bContracted = TRUE;
        m_cust.m_dateMoveIn = CDate(2024, 1, 1);
        m_cust.m_dateStart = CDate(2024, 1, 1);
        m_cust.m_dateEnd = CDate(2026, 12, 31);
        m_cust.m_nMoveOut = 1;
        m_cust.m_settlement.m_dateMoveOut = c.moveOut;
        m_cust.RunDailyUpdate(nullptr);
        EXPECT_EQ(c.nBills, m_cust.m_arrBills.GetSize());
    }
}

TEST_F(DailyRulesTest, StageFollowsTheContractEnd) {
    // Today is 16 June 2025.
    struct Case {
        CDate end;
        bool fixedTerm;
        bool notified;
        int stage;
        bool notice;
    } cases[] = {
        {CDate(2025, 7, 15), false, false, 4, false}, // notice date 15 June: past
        {CDate(2025, 7, 16), false, false, 4, false}, // on the notice date
        {CDate(2025, 7, 17), false, false, 3, false},
        {CDate(2026, 1, 16), true, false, 4, true}, // fixed term: six months earlier still
        {CDate(2026, 1, 17), true, false, 3, false},
        {CDate(2026, 1, 16), true, true, 3, false}, // the tenant has been told
    };
    for (const Case& c : cases) {
        m_cust.m_dateEnd = c.end;
        m_cust.m_dateStart = CDate(2024, 1, 1);
        m_cust.m_res.m_bFixedTermLease = c.fixedTerm;
        m_cust.m_updating.m_bNotified = c.notified;
        m_cust.RunDailyUpdate(nullptr);
        SCOPED_TRACE(DateText(c.end));
        EXPECT_EQ(c.stage, StageOf(m_cust));
        EXPECT_EQ(c.notice, (m_cust.m_dwFlags & kFixedTermNotice) != 0);
    }
}

TEST_F(DailyRulesTest, AFixedTermLeaseEndingInMarchIsFlaggedFromLateAugust) {
    m_cust.m_dateStart = CDate(2024, 4, 1);
    m_cust.m_dateEnd = CDate(2026, 3, 31);
    m_cust.m_res.m_bFixedTermLease = TRUE;
    for (const char* day : {"2025-08-27", "2025-08-28"}) {
        Clock::Freeze(At((std::string(day) + " 09:00").c_str()));
        m_cust.RunDailyUpdate(nullptr);
        EXPECT_EQ(std::string(day) == "2025-08-28", (m_cust.m_dwFlags & kFixedTermNotice) != 0)
            << day;
    }
}

TEST_F(DailyRulesTest, ContractPeriodsAreRepairedAndRolledButNeverLoopOnAnEmptyPeriod) {
    struct Case {
        const char* period;
        CDate start;
        CDate end;
        const char* periodAfter;
        CDate startAfter;
        CDate endAfter;
        bool noted;
    } cases[] = {
        // Old records without an end: from the start, rolled past today.
        {"2", CDate(2021, 4, 1), CDate(), "2年", CDate(2025, 4, 1), CDate(2027, 3, 31), false},
        {"1年", CDate(2023, 7, 1), CDate(1999, 1, 1), "1年", CDate(2024, 7, 1), CDate(2025, 6, 30),
         false},
        // A period of no length stays as it is, said in the log.
        {"0年", CDate(2024, 4, 1), CDate(), "0年", CDate(2024, 4, 1), CDate(), true},
        {"年", CDate(2024, 4, 1), CDate(2025, 3, 31), "年", CDate(2024, 4, 1), CDate(2025, 3, 31),
         true},
        {"0ヶ月", CDate(2023, 4, 1), CDate(2025, 3, 31), "0ヶ月", CDate(2023, 4, 1),
         CDate(2025, 3, 31), true},
        // An ended contract moves on by whole periods, half years too.
        {"半年", CDate(2024, 4, 1), CDate(2024, 9, 30), "半年", CDate(2025, 4, 1),
         CDate(2025, 9, 30), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        m_cust.m_res.m_strContractPeriod = c.period;
        m_cust.m_dateStart = c.start;
        m_cust.m_dateEnd = c.end;
        CString strLog;
        EXPECT_EQ(1, m_cust.RunDailyUpdate(&strLog));
        EXPECT_EQ(CString(c.periodAfter), m_cust.m_res.m_strContractPeriod);
        EXPECT_TRUE(m_cust.m_dateStart.IsSame(c.startAfter)) << DateText(m_cust.m_dateStart);
        EXPECT_TRUE(m_cust.m_dateEnd.IsSame(c.endAfter)) << DateText(m_cust.m_dateEnd);
        EXPECT_EQ(c.noted, strLog.Find("契約期間「") >= 0) << CStringToUtf8(strLog);
        if (c.noted) {
            EXPECT_NE(-1, strLog.Find("メゾン青葉 101"));
        }
    }
    EXPECT_TRUE(Shown().empty());
}

TEST_F(DailyRulesTest, TheRenewedMonthlyItemsReplaceTheOldOnesWhenTheContractHasEnded) {
    m_cust.m_dateStart = CDate(2023, 6, 16);
    m_cust.m_dateEnd = CDate(2025, 6, 15);
    m_cust.m_updating.m_arrItems.Add(MakeItem("賃貸料", 52000, CItem::natureToOwner, 1, 5.0));
    m_cust.RunDailyUpdate(nullptr);
    // The period moves on first, so the month is billed at the new amount in the same run.
    ASSERT_EQ(1, m_cust.m_res.m_arrMonthlyItems.GetSize());
    EXPECT_EQ(52000, m_cust.m_res.m_arrMonthlyItems[0]->m_nAmount);
    EXPECT_EQ(0, m_cust.m_updating.m_arrItems.GetSize());
    EXPECT_NE(-1, m_cust.m_strHistory.Find("月額を更新後の設定に変更しました"));
    EXPECT_TRUE(m_cust.m_dateEnd.IsSame(CDate(2027, 6, 15))) << DateText(m_cust.m_dateEnd);
    ASSERT_EQ(1, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(52000, m_cust.m_arrBills[0]->m_nTotal);
    EXPECT_EQ(3, StageOf(m_cust)) << "judged on the new period";
    // A second run on the same day finds nothing to do.
    m_cust.m_dwFlags &= ~RECORD_MODIFIED;
    m_cust.RunDailyUpdate(nullptr);
    EXPECT_EQ(1, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(0u, m_cust.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(DailyRulesTest, SmallRulesOfOneRun) {
    m_cust.m_res.m_strBillIssueDay = "";
    m_cust.m_bPurifier = TRUE;
    m_cust.m_nCartridgeCycle = 3;
    m_cust.m_dateCartridge = CDate(2025, 1, 10);
    Clock::Freeze(At("2025-05-20 09:00"));
    m_cust.RunDailyUpdate(nullptr);
    EXPECT_EQ(CString("25日"), m_cust.m_res.m_strBillIssueDay);
    EXPECT_TRUE(m_cust.m_dateCartridge.IsSame(CDate(2025, 4, 10)))
        << DateText(m_cust.m_dateCartridge);
    m_cust.RunDailyUpdate(nullptr);
    EXPECT_TRUE(m_cust.m_dateCartridge.IsSame(CDate(2025, 4, 10))); // next in August
    EXPECT_EQ(1, m_cust.m_arrRoommates.GetSize());                  // added once
}

TEST_F(DailyRulesTest, AZeroBillIsSettledWithAReceiptOfNothing) {
    AddBill("00000101", CDate(2025, 6, 30), CDate(2025, 5, 31), {{1, "振替手数料", 0, 0}});
    m_cust.m_dateEnd = CDate(2026, 3, 31);
    m_cust.m_arrBills[0]->m_nTotal = 0;
    Clock::Freeze(At("2025-06-16 09:00"));
    m_cust.RunDailyUpdate(nullptr);
    EXPECT_TRUE(m_cust.m_arrBills[0]->m_nState & CBillMonth::statePaid);
    ASSERT_EQ(1, m_cust.m_arrReceipts.GetSize());
    EXPECT_EQ(0, m_cust.m_arrReceipts[0]->m_nAmount);
    EXPECT_FALSE(m_cust.m_dwFlags & kOverdue);
}

TEST_F(DailyRulesTest, APartialBalanceSettlesPartOfTheBillOnlyWhenTheOptionSaysSo) {
    for (bool bPartial : {false, true}) {
        SCOPED_TRACE(bPartial);
        DeleteRecords(m_cust.m_arrBills);
        DeleteRecords(m_cust.m_arrOwnerSlips);
        DeleteRecords(m_cust.m_arrFeeSlips);
        DeleteRecords(m_cust.m_arrReceipts);
        m_cust.m_dateEnd = CDate(2026, 3, 31);
        AddMonth("00000106", 6, 1);
        m_cust.m_nDepositBalance = 20000;
        m_cust.m_nDebitResult = 0;
        TestSupport::Agency().m_env.m_dwOptions =
            ENV_DATE_YEAR4 | (bPartial ? ENV_SETTLE_PARTIAL : 0);
        m_cust.RunDailyUpdate(nullptr);
        EXPECT_EQ(bPartial ? 0 : 20000, m_cust.m_nDepositBalance);
        EXPECT_EQ(bPartial ? 11 : 0, m_cust.m_nDebitResult);
        EXPECT_EQ(bPartial ? 1 : 0, m_cust.m_arrReceipts.GetSize());
        // Due 1 June: 15 days overdue either way (the rest is unpaid).
        EXPECT_TRUE(m_cust.m_dwFlags & kOverdue);
    }
}

TEST_F(DailyRulesTest, ABalanceThatCannotPassAnOlderBillLeavesNoReceiptOfNothing) {
    m_cust.m_dateEnd = CDate(2026, 3, 31);
    // Both due, neither overdue yet (today is the 16th).
    AddBill("00000105", CDate(2025, 5, 31), CDate(2025, 6, 10), {{1, "賃貸料", 60000, 0}});
    AddBill("00000106", CDate(2025, 6, 30), CDate(2025, 6, 15), {{1, "共益費", 10000, 0}});
    m_cust.m_nDepositBalance = 20000;
    for (int nRun = 0; nRun < 3; ++nRun) {
        m_cust.m_dwFlags &= ~RECORD_MODIFIED;
        m_cust.RunDailyUpdate(nullptr);
        EXPECT_EQ(0, m_cust.m_arrReceipts.GetSize()) << nRun;
        EXPECT_EQ(20000, m_cust.m_nDepositBalance);
        EXPECT_FALSE(m_cust.m_dwFlags & kOverdue);
    }
    EXPECT_FALSE(m_cust.m_dwFlags & RECORD_MODIFIED); // nothing to write on later days
}

TEST_F(DailyRulesTest, ADepartedTenantsRecordWaitsForUnpaidBills) {
    m_cust.m_dateEnd = CDate(2026, 3, 31);
    AddMonth("00000105", 5, 1); // unpaid
    DeleteRecords(m_cust.m_arrOwnerSlips);
    DeleteRecords(m_cust.m_arrFeeSlips);
    m_cust.m_nMoveOut = 1;
    m_cust.m_settlement.m_strName = m_cust.m_strName;
    m_cust.m_settlement.m_dateMoveOut = CDate(2025, 5, 31);
    CString strLog;
    m_cust.RunDailyUpdate(&strLog);
    EXPECT_EQ(CString("山田太郎"), m_cust.m_strName);
    EXPECT_EQ(1, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(5, StageOf(m_cust));
    EXPECT_NE(-1, strLog.Find("未入金の請求が1件ある"));

    // Once the settlement is paid the unpaid bill is the settlement's: archived with the rest.
    m_cust.m_settlement.m_bPaid = TRUE;
    m_cust.RunDailyUpdate(nullptr);
    EXPECT_TRUE(m_cust.m_strName.IsEmpty());
    EXPECT_EQ(0, StageOf(m_cust));
    ASSERT_EQ(1, TestSupport::Agency().GetCustArchive().m_arrCusts.GetSize());
    EXPECT_EQ(1, TestSupport::Agency().GetCustArchive().m_arrCusts[0]->m_arrBills.GetSize());
    TestSupport::Agency().GetCustArchive().RemoveAll();
}

// A move-out whose settlement was still open when the record was emptied stays on the empty
// record (the vacancy lists read it), but not on the next tenant's: that tenancy is billed
// and shown as running.
TEST_F(DailyRulesTest, AMoveOutLeftOnTheEmptiedRecordDoesNotPassToTheNextTenant) {
    m_cust.m_nMoveOut = 1;
    m_cust.m_settlement.m_strName = m_cust.m_strName;
    m_cust.m_settlement.m_dateMoveOut = CDate(2025, 5, 31);
    m_cust.RunDailyUpdate(nullptr);
    ASSERT_TRUE(m_cust.m_strName.IsEmpty());
    EXPECT_EQ(1, m_cust.m_nMoveOut);
    EXPECT_EQ(CString("山田太郎"), m_cust.m_settlement.m_strName);

    // The next tenant's contract is confirmed from 1 June.
    m_cust.m_strName = "高橋花子";
    m_cust.m_bContracted = TRUE;
    m_cust.m_strContractDate = "2025/6/1";
    m_cust.m_dateStart = CDate(2025, 6, 1);
    m_cust.m_dateEnd = CDate(2027, 5, 31);
    m_cust.m_dateMoveIn = CDate(2025, 6, 1);
    m_cust.m_bProRata = FALSE;
    EXPECT_EQ(1, m_cust.RunDailyUpdate(nullptr));
    EXPECT_EQ(0, m_cust.m_nMoveOut);
    EXPECT_EQ(3, StageOf(m_cust));
    ExpectLines("June", m_cust.FindBillOfMonth(Today()),
                {{1, "賃貸料", 50000, 0}, {1, "共益費", 3000, 0}}, 53000);
    // The old tenant's settlement is still there to be completed.
    EXPECT_EQ(CString("山田太郎"), m_cust.m_settlement.m_strName);

    // Paid on the page (the flag set again there), it has nothing more to hold: its ledger
    // went to ARCHIVE.CUT when the record was emptied. The new tenancy runs on.
    m_cust.m_settlement.m_bPaid = TRUE;
    m_cust.m_nMoveOut = 1;
    EXPECT_FALSE(m_cust.IsMoveOutConfirmed());
    m_cust.RunDailyUpdate(nullptr);
    EXPECT_TRUE(m_cust.m_settlement.m_strName.IsEmpty());
    EXPECT_FALSE(m_cust.m_settlement.m_bPaid);
    EXPECT_EQ(0, m_cust.m_nMoveOut);
    EXPECT_EQ(CString("高橋花子"), m_cust.m_strName);
    EXPECT_EQ(3, StageOf(m_cust));
}

// Bills of coming months (billed ahead) wait for their months; the daily update settling the
// due one from the balance says nothing about them.
TEST_F(DailyRulesTest, BillsOfComingMonthsGiveTheDailyUpdateNoMessage) {
    AddMonth("00000106", 6, 1);
    AddMonth("00000107", 7, 31);
    m_cust.m_arrBills[1]->m_dateDue = CDate(2025, 6, 30);
    AddMonth("00000108", 8, 31);
    m_cust.m_arrBills[2]->m_dateDue = CDate(2025, 7, 31);
    m_cust.m_nDepositBalance = 53000;
    m_cust.RunDailyUpdate(nullptr);
    EXPECT_TRUE(Shown().empty()) << CStringToUtf8(Shown()[0].text);
    EXPECT_NE(0, m_cust.m_arrBills[0]->m_nState & CBillMonth::statePaid);
    EXPECT_EQ(0, m_cust.m_arrBills[1]->m_nState & CBillMonth::statePaid);
    EXPECT_EQ(0, m_cust.m_arrBills[2]->m_nState & CBillMonth::statePaid);
    EXPECT_EQ(0, m_cust.m_nDepositBalance);
}

// A tenancy taken day by day across the end of its contract (31 March 2026), each bill paid
// the day it is made: the contract's last month bills the amounts after renewal with the
// renewal fee, and every month after it keeps the new amounts, whether the bills are made by
// the daily update on the 1st or billed ahead on the 25th. The period and the monthly items
// move on together on the contract's last day.
TEST_F(DailyRulesTest, ATenancyTakenAcrossItsRenewalKeepsTheNewAmountsInYen) {
    struct Month {
        int month;
        std::vector<Line> lines;
        int total, ownerSlip, feeSlip;
    };
    const std::vector<Line> kOld = {{1, "賃貸料", 50000, 0}, {1, "共益費", 3000, 0}};
    const std::vector<Line> kNew = {{1, "賃貸料", 52000, 0}, {1, "共益費", 3000, 0}};
    std::vector<Line> renewal = kNew;
    renewal.push_back({2, "更新料", 50000, 0});
    const Month months[] = {{2, kOld, 53000, 50500, 2500},
                            {3, renewal, 105000, 52400, 52600},
                            {4, kNew, 55000, 52400, 2600},
                            {5, kNew, 55000, 52400, 2600},
                            {6, kNew, 55000, 52400, 2600}};
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "billed ahead on the 25th" : "billed by the daily update");
        TearDown();
        m_cust.RemoveAllLists();
        m_cust.m_strHistory.Empty();
        SetUp();
        m_cust.m_res.m_bRenewalFeeMonthly = TRUE;
        m_cust.m_res.m_arrRenewalItems.Add(
            MakeItem("更新料", 50000, CItem::natureAgencySales));
        m_cust.m_updating.m_arrItems.Add(
            MakeItem("賃貸料", 52000, CItem::natureToOwner, 1, 5.0));
        m_cust.m_updating.m_arrItems.Add(MakeItem("共益費", 3000, CItem::natureToOwner));

        for (__time64_t t = At("2026-02-01 09:00"); t <= At("2026-06-30 09:00");
             t += 24 * 60 * 60) {
            Clock::Freeze(t);
            const CDate today = Today();
            SCOPED_TRACE(DateText(today));
            if (ahead && today.m_nDay == 25) {
                CDate next(today.m_nYear, today.m_nMonth, 1);
                next.NextMonth();
                m_cust.IssueMonthlyBill(today, next, TRUE);
            }
            EXPECT_EQ(1, m_cust.RunDailyUpdate(nullptr));
            int nOwed = 0;
            for (INT_PTR i = 0; i < m_cust.m_arrBills.GetSize(); ++i)
                if (!(m_cust.m_arrBills[i]->m_nState & CBillMonth::statePaid))
                    nOwed += m_cust.m_arrBills[i]->GetTotal(CBillMonth::totalWithoutArrears);
            if (nOwed != 0)
                m_cust.ApplyPayment(today, nOwed, CObvention::methodInPerson, "", "", FALSE);

            const int nRent = m_cust.m_res.m_arrMonthlyItems[0]->m_nAmount;
            if (DateText(today) == "2026-3-30") {
                EXPECT_TRUE(m_cust.m_dateEnd.IsSame(CDate(2026, 3, 31)))
                    << DateText(m_cust.m_dateEnd);
                EXPECT_EQ(50000, nRent);
            }
            if (DateText(today) == "2026-3-31") {
                EXPECT_TRUE(m_cust.m_dateStart.IsSame(CDate(2026, 4, 1)))
                    << DateText(m_cust.m_dateStart);
                EXPECT_TRUE(m_cust.m_dateEnd.IsSame(CDate(2028, 3, 31)))
                    << DateText(m_cust.m_dateEnd);
                EXPECT_EQ(52000, nRent);
                EXPECT_EQ(0, m_cust.m_updating.m_arrItems.GetSize());
                EXPECT_NE(-1, m_cust.m_strHistory.Find("月額を更新後の設定に変更しました"));
            }
        }
        ASSERT_EQ(ahead ? 6 : 5, m_cust.m_arrBills.GetSize()); // and July's, billed ahead
        for (const Month& m : months) {
            SCOPED_TRACE(m.month);
            const CBillMonth* pBill =
                m_cust.FindBillOfMonth(CDate(2026, static_cast<short>(m.month), 1));
            ExpectLines("bill", pBill, m.lines, m.total);
            ASSERT_NE(nullptr, pBill);
            EXPECT_NE(0, pBill->m_nState & CBillMonth::statePaid);
            const CBillMonth* pOwner = Numbered(m_cust.m_arrOwnerSlips, pBill->m_strNumber);
            const CBillMonth* pFee = Numbered(m_cust.m_arrFeeSlips, pBill->m_strNumber);
            ASSERT_NE(nullptr, pOwner);
            ASSERT_NE(nullptr, pFee);
            EXPECT_EQ(m.ownerSlip, pOwner->m_nTotal);
            EXPECT_EQ(m.feeSlip, pFee->m_nTotal);
        }
        EXPECT_EQ(0, m_cust.m_nDepositBalance);
        EXPECT_TRUE(Shown().empty()) << CStringToUtf8(Shown()[0].text);
    }
}

void FillAccount(CAccount& a) {
    a.m_strBankCode = "0001";
    a.m_strBankName = "みずな銀行";
    a.m_strBankKana = "ﾐｽﾞﾅ";
    a.m_strBranchCode = "001";
    a.m_strBranchName = "本店";
    a.m_strBranchKana = "ﾎﾝﾃﾝ";
    a.m_strAccountType = "普通";
    a.m_strAccountNo = "1234567";
    a.m_strHolder = "山田太郎";
    a.m_strHolderKana = "ﾔﾏﾀﾞﾀﾛｳ";
}

TEST_F(DailyRulesTest, ReadinessForBillingNamesTheFirstMissingStep) {
    // A room and tenancy with everything in place; each case takes one thing away.
    auto complete = [this] {
        m_cust.m_owner.m_strMgmtNo = "12";
        FillAccount(m_cust.m_owner.m_account);
        m_cust.m_res.m_bAutoDebit = TRUE;
        FillAccount(m_cust.m_account);
        m_cust.m_comaker1.m_strName = "山田一郎";
        m_cust.m_comaker1.m_strAddress = "札幌市中央区1-1";
        m_cust.m_comaker1.m_strTel = "011-000-0000";
        m_cust.m_strName = "山田太郎";
        m_cust.m_bContracted = TRUE;
        m_cust.m_res.m_strBillIssueDay = "25日"; // today, the 16th, is outside the week before
        m_cust.m_res.m_nBillIssue = 2;
        m_cust.m_res.m_arrMonthlyItems[0]->m_nAmount = 50000;
        m_cust.m_res.m_nWaterMode = 0;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        UINT job;
        UINT code;
        const char* message;
    } cases[] = {
        {"complete", [] {}, 0, 0x630000, ""},
        {"no owner", [this] { m_cust.m_owner.m_strMgmtNo.Empty(); }, 0, 0,
         "家主が設定されていません。"},
        {"owner without account", [this] { m_cust.m_owner.m_account.m_strAccountNo.Empty(); }, 0, 0,
         "家主の口座情報が設定されていません。"},
        {"no owner, asked from the rent on", [this] { m_cust.m_owner.m_strMgmtNo.Empty(); }, 1,
         0x630000, ""},
        {"no rent", [this] { m_cust.m_res.m_arrMonthlyItems[0]->m_nAmount = 0; }, 0, 1,
         "家賃の設定が行われていません。"},
        {"metered water without formula", [this] { m_cust.m_res.m_nWaterMode = 2; }, 2, 2,
         "水道料金の計算式が設定されていません。"},
        {"no tenant", [this] { m_cust.m_strName.Empty(); }, 0x10000, 0x630000, ""},
        {"debit without account", [this] { m_cust.m_account.m_strHolder.Empty(); }, 0x10000,
         0x10000, "引落用の口座情報が入力されていません"},
        {"no guarantor", [this] { m_cust.m_comaker1.m_strTel.Empty(); }, 0x10000, 0x10001,
         "連帯保証人が設定されていません。"},
        {"started, not confirmed", [this] { m_cust.m_bContracted = FALSE; }, 0x10001, 0x20001,
         "契約状態になっていません。"},
        {"sub-step past the step", [this] { m_cust.m_bContracted = FALSE; }, 0x10005, 0x20001,
         "契約状態になっていません。"},
        {"invoice week", [this] { m_cust.m_res.m_strBillIssueDay = "20日"; }, 0x30000, 0x30000,
         "請求書が発行されていません。"},
        {"step past the last", [this] { m_cust.m_owner.m_strMgmtNo.Empty(); }, 0x40000, 0x630000,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        complete();
        c.change();
        CString strMessage;
        EXPECT_EQ(c.code, m_cust.CheckReadyForBilling(strMessage, c.job));
        EXPECT_EQ(CString(c.message), strMessage);
    }
}

} // namespace
