// The office fee of late bills, the due and remittance dates of bills, and the tenancy
// history, judged against a clock set for each case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Cust.h"
#include "model/Env.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "platform/core/Clock.h"
#include "platform/io/File.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

// Two dates are equal when year, month and day agree. The operator stands at global scope because
// EXPECT_EQ compares inside gtest's own templates, which find it through the namespace of CDate;
// inside the unnamed namespace below they would not.
static bool operator==(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth && a.m_nDay == b.m_nDay;
}
// gtest calls this when a comparison fails, so the message shows 2025-6-5 (no padding) and not the
// raw bytes of the object.
static void PrintTo(const CDate& d, std::ostream* os) {
    *os << d.m_nYear << "-" << d.m_nMonth << "-" << d.m_nDay;
}

namespace {

// Takes local time. A text that cannot be parsed ends only this helper, not the calling test, and
// leaves the clock where it stood.
void SetNow(const char* text) {
    __time64_t t = 0;
    ASSERT_TRUE(Clock::ParseLocal(text, &t)) << text;
    Clock::Freeze(t);
}

// Empties the list before filling it, so a loop can call this for each case without rules piling
// up. Each pair is a limit in days and a fee, and the pairs keep their order because the order
// decides which rule applies.
void SetRules(CCust& c, std::vector<std::pair<int, int>> rules) {
    DeleteRecords(c.m_res.m_arrPenaltyFees);
    for (auto& r : rules) {
        CPenaltyFee* p = new CPenaltyFee;
        p->m_nDays = r.first;
        p->m_nFee = r.second;
        c.m_res.m_arrPenaltyFees.Add(p);
    }
}

// A negative n gives a later date: 16 June with -3 becomes 19 June, which the cases use for a bill
// not yet due.
CDate DaysBefore(const CDate& d, int n) {
    return *d.SubtractDays(n);
}

class ArrearsTest : public ::testing::Test {
protected:
    // The agency object is shared by the whole test program, so its folder and settings are kept
    // aside first and then set to known values. The options are assigned whole, which drops any
    // flag an earlier test may have left.
    void SetUp() override {
        m_savedDir = TestSupport::Agency().m_strDataDir;
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("arrears"));
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
        m_cust.m_res.m_strBillIssueDay = "1日";
    }
    // Puts back the clock as well as the agency, because SetNow and the settings outlive the
    // fixture and would reach later tests.
    void TearDown() override {
        Clock::Freeze(TestSupport::DefaultNow());
        TestSupport::Agency().m_strDataDir = m_savedDir;
        TestSupport::Agency().m_env = m_savedEnv;
    }
    CString m_savedDir;
    CEnv m_savedEnv;
    CCust m_cust;
};

// Today 16 June 2025; the invoice-issue day "1日" leaves the reference day at today.
TEST_F(ArrearsTest, FeeIsThatOfTheFirstRuleReachingTheDaysOverdueInListOrder) {
    // Must agree with the frozen clock: GetArrearsFee receives only the due date and takes the
    // current day from the clock.
    const CDate today(2025, 6, 16);
    // A limit includes its own day: 10 days late still costs 500, while 11 days passes on to the
    // 30-day rule and costs 1000.
    const std::vector<std::pair<int, int>> three = {{10, 500}, {30, 1000}, {9999, 2000}};
    // There is no catch-all rule here. 400 days lies beyond both limits, and the fee expected is
    // still the 1000 of the last rule.
    const std::vector<std::pair<int, int>> two = {{10, 500}, {30, 1000}};
    // Five days fits both limits, but the 30-day rule stands first and gives 1000, so the list
    // must not be sorted on the way.
    const std::vector<std::pair<int, int>> reversed = {{30, 1000}, {10, 500}};
    struct {
        std::vector<std::pair<int, int>> rules;
        int daysLate; // due this many days before today
        int fee;
    } cases[] = {
        {three, 5, 500},
        {three, 10, 500},
        {three, 11, 1000},
        {three, 400, 2000},
        {two, 400, 1000},
        {reversed, 5, 1000},
        {{}, 400, 0},
        // Not overdue: due today or later carries no fee at all.
        {three, 0, 0},
        {three, -3, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.daysLate);
        SetRules(m_cust, c.rules);
        EXPECT_EQ(c.fee, m_cust.GetArrearsFee(DaysBefore(today, c.daysLate)));
    }
}

TEST_F(ArrearsTest, DaysOverdueCountFromTheInvoiceIssueDayKeptWithinTheMonth) {
    struct {
        const char* now;
        const char* issueDay;
        CDate due;
        int fee;
    } cases[] = {
        // 27 July to 25 August: 29 days.
        {"2025-08-03 10:00", "25日", CDate(2025, 7, 27), 900},
        // Past the issue day the reference is today: 27 July to 26 August, 30 days.
        {"2025-08-26 10:00", "25日", CDate(2025, 7, 27), 1000},
        // Due on 20 August, seen on 3 August: not late, although the issue day lies after it.
        {"2025-08-03 10:00", "25日", CDate(2025, 8, 20), 0},
        // "31日" in June is 30 June: 30 days after 31 May.
        {"2025-06-03 10:00", "31日", CDate(2025, 5, 31), 1000},
        {"2025-06-03 10:00", "月末", CDate(2025, 5, 31), 1000},
    };
    // Limits of 29 and 30 make a count wrong by one day visible: 29 days costs 900, 30 days 1000
    // and 31 days 2000.
    SetRules(m_cust, {{29, 900}, {30, 1000}, {9999, 2000}});
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.now) + " " + c.issueDay);
        SetNow(c.now);
        m_cust.m_res.m_strBillIssueDay = c.issueDay;
        EXPECT_EQ(c.fee, m_cust.GetArrearsFee(c.due));
    }
}

class ApplyFeeTest : public ArrearsTest {
protected:
    // Builds a tenancy with a single rent of 50000 and issues its July bill, so each test starts
    // from a bill of 50000 and a fee slip of 2500, which is 5 percent of the rent.
    void SetUp() override {
        ArrearsTest::SetUp();
        // Items already on the room would add to the totals the tests work out by hand.
        DeleteRecords(m_cust.m_res.m_arrMonthlyItems);
        m_cust.m_bContracted = TRUE;
        CItem* pRent = new CItem;
        pRent->m_strName = "賃貸料";
        pRent->m_nAmount = 50000;
        pRent->m_nNature = CItem::natureToOwner;
        pRent->m_nFeeMode = 1;
        pRent->m_dRatio = 5.0;
        m_cust.m_res.m_arrMonthlyItems.Add(pRent);
        CDate issue(2025, 6, 16);
        m_month = CDate(2025, 7, 1);
        m_cust.IssueMonthlyBill(issue, m_month, TRUE);
        // A fatal failure in SetUp keeps the test body from running, so the tests may index
        // element 0 of both lists without checking.
        ASSERT_EQ(1, m_cust.m_arrBills.GetSize());
        ASSERT_EQ(1, m_cust.m_arrFeeSlips.GetSize());
        m_pBill = m_cust.m_arrBills[0];
        // Clears what issuing may have marked, so that RECORD_MODIFIED seen later can only come
        // from the fee.
        m_cust.m_dwFlags = 0;
    }
    // Walks through all lines and doesn't stop at the first match, so that a second office-fee
    // line is reported. Returns null when there is none.
    CBill* OfficeFeeLine(CBillMonth* p) {
        CBill* pFound = nullptr;
        for (INT_PTR i = 0; i < p->m_arrLines.GetSize(); ++i)
            if (p->m_arrLines[i]->m_nKind == CBill::kindOfficeFee) {
                EXPECT_EQ(nullptr, pFound) << "one office-fee line only";
                pFound = p->m_arrLines[i];
            }
        return pFound;
    }
    CDate m_month;
    CBillMonth* m_pBill = nullptr;
};

// Takes one bill through four calls in turn: not late, late, the same lateness again, and later
// still. Each step relies on the state the one before it left.
TEST_F(ApplyFeeTest, OverdueBillGetsTheFeeOnItsTotalAndItsFeeSlip) {
    SetRules(m_cust, {{10, 500}, {30, 800}});
    m_pBill->m_dateDue = CDate(2025, 6, 16); // due today: not yet late
    EXPECT_FALSE(m_cust.ApplyArrearsFee(m_month));
    EXPECT_EQ(nullptr, OfficeFeeLine(m_pBill));
    EXPECT_EQ(0u, m_cust.m_dwFlags & RECORD_MODIFIED);

    m_pBill->m_dateDue = CDate(2025, 6, 15); // one day late: 500
    EXPECT_TRUE(m_cust.ApplyArrearsFee(m_month));
    // This pointer is used again after the later calls, which holds because the fee is expected to
    // change the existing slip and not to replace it.
    CBillMonth* pFeeSlip = m_cust.m_arrFeeSlips[0];
    ASSERT_NE(nullptr, OfficeFeeLine(m_pBill));
    EXPECT_EQ(CString("事務手数料"), OfficeFeeLine(m_pBill)->m_strName);
    EXPECT_EQ(500, OfficeFeeLine(m_pBill)->m_nAmount);
    EXPECT_EQ(50500, m_pBill->m_nTotal);
    ASSERT_NE(nullptr, OfficeFeeLine(pFeeSlip));
    EXPECT_EQ(500, OfficeFeeLine(pFeeSlip)->m_nAmount);
    EXPECT_EQ(2500 + 500, pFeeSlip->m_nTotal);
    EXPECT_NE(0u, m_cust.m_dwFlags & RECORD_MODIFIED);

    // The same fee again changes nothing.
    m_cust.m_dwFlags = 0;
    // The return value tells whether anything changed, not whether a fee is due: the 500 still
    // stands on the bill.
    EXPECT_FALSE(m_cust.ApplyArrearsFee(m_month));
    EXPECT_EQ(0u, m_cust.m_dwFlags & RECORD_MODIFIED);

    // Later, 11 days late: the line grows to 800 on both.
    m_pBill->m_dateDue = CDate(2025, 6, 5);
    // 11 days passes the 10-day limit and reaches the 800 rule. The new fee replaces the old one,
    // so the total is 50800 and not 51300.
    EXPECT_TRUE(m_cust.ApplyArrearsFee(m_month));
    EXPECT_EQ(800, OfficeFeeLine(m_pBill)->m_nAmount);
    EXPECT_EQ(50800, m_pBill->m_nTotal);
    EXPECT_EQ(800, OfficeFeeLine(pFeeSlip)->m_nAmount);
    EXPECT_EQ(3300, pFeeSlip->m_nTotal);
    EXPECT_EQ(1, m_cust.m_arrFeeSlips.GetSize());
}

TEST_F(ApplyFeeTest, BillWithoutAFeeSlipGetsOneForTheFee) {
    SetRules(m_cust, {{10, 500}});
    // The array holds plain pointers, so the slip is freed before RemoveAll drops the pointer.
    delete m_cust.m_arrFeeSlips[0];
    m_cust.m_arrFeeSlips.RemoveAll();
    // 15 days late, beyond the only limit of 10, and still charged 500.
    m_pBill->m_dateDue = CDate(2025, 6, 1);
    EXPECT_TRUE(m_cust.ApplyArrearsFee(m_month));
    ASSERT_EQ(1, m_cust.m_arrFeeSlips.GetSize());
    CBillMonth* pSlip = m_cust.m_arrFeeSlips[0];
    EXPECT_EQ(m_pBill->m_strNumber, pSlip->m_strNumber);
    EXPECT_EQ(CString("2025年7月分の手数料他"), pSlip->m_strTitle);
    EXPECT_EQ(m_pBill->m_dateMonth, pSlip->m_dateMonth);
    ASSERT_EQ(1, pSlip->m_arrLines.GetSize());
    // The new slip carries the office fee alone; the management fee of 2500 that was on the
    // deleted slip is not made again.
    EXPECT_EQ(500, pSlip->m_nTotal);
}

TEST_F(ApplyFeeTest, NoRulesNoBillOrNoLateness) {
    // 46 days late, so the refusals below come from the missing rules and the missing month, not
    // from the date.
    m_pBill->m_dateDue = CDate(2025, 5, 1);
    EXPECT_FALSE(m_cust.ApplyArrearsFee(m_month)); // the room has no rules
    SetRules(m_cust, {{10, 500}});
    EXPECT_FALSE(m_cust.ApplyArrearsFee(CDate(2025, 8, 1))); // no bill of August
    EXPECT_EQ(nullptr, OfficeFeeLine(m_pBill));
    EXPECT_EQ(50000, m_pBill->m_nTotal);
}

// A paid bill is settled money: a fee on it could never be paid nor reach the building.
TEST_F(ApplyFeeTest, PaidBillIsRefused) {
    SetRules(m_cust, {{10, 500}});
    // 15 days late with a rule in place would bring 500, so only the paid state can cause the
    // refusal.
    m_pBill->m_dateDue = CDate(2025, 6, 1);
    m_pBill->m_nState |= CBillMonth::statePaid;
    m_cust.m_arrFeeSlips[0]->m_nState |= CBillMonth::statePaid | CBillMonth::stateSlipPaid;
    EXPECT_FALSE(m_cust.ApplyArrearsFee(m_month));
    EXPECT_EQ(nullptr, OfficeFeeLine(m_pBill));
    EXPECT_EQ(50000, m_pBill->m_nTotal);
    EXPECT_EQ(nullptr, OfficeFeeLine(m_cust.m_arrFeeSlips[0]));
    EXPECT_EQ(2500, m_cust.m_arrFeeSlips[0]->m_nTotal);
    EXPECT_EQ(0u, m_cust.m_dwFlags & RECORD_MODIFIED);
}

TEST(DueDateTest, DueDateFollowsTheMonthsEndOrTheDebitDay) {
    // These tests have no fixture, so the settings are copied here and put back at the end. The
    // checks in between are EXPECT, which does not return early.
    CEnv saved = TestSupport::Agency().m_env;
    struct {
        CDate date;
        BOOL debit;
        const char* debitDay;
        // With ENV2_DUE_IS_DEBIT_DAY the debit day counts even for a tenant without direct debit:
        // 27 March in place of 31 March.
        DWORD options2;
        CDate due;
    } cases[] = {
        {CDate(2025, 3, 31), FALSE, "27日", 0, CDate(2025, 3, 31)}, // no debit: month's end
        {CDate(2025, 3, 31), TRUE, "27日", 0, CDate(2025, 3, 27)},
        {CDate(2025, 3, 31), TRUE, "5日", 0, CDate(2025, 4, 5)}, // early day: next month
        {CDate(2025, 3, 31), TRUE, "月末", 0, CDate(2025, 3, 31)},
        {CDate(2025, 3, 31), FALSE, "27日", ENV2_DUE_IS_DEBIT_DAY, CDate(2025, 3, 27)},
        {CDate(2018, 2, 28), TRUE, "月末", 0, CDate(2018, 2, 28)},
        {CDate(2025, 2, 28), TRUE, "31日", 0, CDate(2025, 2, 28)}, // kept within February
        {CDate(2025, 12, 31), TRUE, "10日", 0, CDate(2026, 1, 10)},
    };
    // One customer serves all cases, since each case sets every input that varies.
    CCust cust;
    for (auto& c : cases) {
        SCOPED_TRACE(c.debitDay);
        TestSupport::Agency().m_env.m_dwOptions2 = c.options2;
        cust.m_res.m_bAutoDebit = c.debit;
        cust.m_res.m_strDebitDay = c.debitDay;
        EXPECT_EQ(c.due, cust.GetDueDate(c.date));
    }
    TestSupport::Agency().m_env = saved;
}

// The remittance day must lie strictly after the bill date: a bill of 9 May is remitted on 10 May,
// one of 10 May on 10 June. The day is first kept within its month and then moved forward past
// Sundays and holidays.
TEST(DueDateTest, RemittanceFallsOnTheNextRemitDayOnABusinessDay) {
    struct {
        const char* remitDay;
        CDate billDate;
        CDate remit;
    } cases[] = {
        {"10日", CDate(2025, 5, 10), CDate(2025, 6, 10)}, // the same day: next month
        {"10日", CDate(2025, 5, 9), CDate(2025, 5, 10)},  // a Saturday is a business day
        {"25日", CDate(2025, 5, 10), CDate(2025, 5, 26)}, // 25 May is a Sunday
        {"5日", CDate(2025, 4, 20), CDate(2025, 5, 7)},   // 5 and 6 May are holidays
        {"月末", CDate(2025, 5, 31), CDate(2025, 6, 30)}, // not 31 June
        {"31日", CDate(2025, 6, 5), CDate(2025, 6, 30)},
        {"", CDate(2025, 6, 5), CDate(2025, 6, 30)},       // no day: the month's end
        {"10日", CDate(2025, 12, 15), CDate(2026, 1, 10)}, // December into January
    };
    CCust cust;
    for (auto& c : cases) {
        SCOPED_TRACE(c.remitDay);
        cust.m_res.m_strRemitDay = c.remitDay;
        EXPECT_EQ(c.remit, cust.GetRemittanceDate(c.billDate));
    }
}

TEST(HistoryTest, LinesAreDatedAndTheNewestComesFirst) {
    CCust cust;
    // Starts from empty text, because the whole history is compared below.
    cust.m_strHistory = "";
    __time64_t t = 0;
    ASSERT_TRUE(Clock::ParseLocal("2018-04-03 09:05", &t));
    Clock::Freeze(t);
    cust.AddHistory("清算完了");
    // Month and day are written without a leading zero, hour and minute with one, and each entry
    // ends with CR LF.
    EXPECT_EQ(CString("2018/4/3(09:05)に清算完了\r\n"), cust.m_strHistory);
    EXPECT_EQ(static_cast<DWORD>(t), cust.m_timeStamp);
    EXPECT_NE(0u, cust.m_dwFlags & RECORD_MODIFIED);

    // One minute later, so the two entries differ in their time and the order of the lines can be
    // told.
    Clock::Freeze(t + 60);
    cust.AddHistory("月額を更新後の設定に変更しました");
    EXPECT_EQ(CString("2018/4/3(09:06)に月額を更新後の設定に変更しました\r\n"
                      "2018/4/3(09:05)に清算完了\r\n"),
              cust.m_strHistory);
    EXPECT_EQ(static_cast<DWORD>(t + 60), cust.m_timeStamp);
    // Without a fixture the clock has to be put back by hand.
    Clock::Freeze(TestSupport::DefaultNow());
}

} // namespace
