// Monthly bills of hand-worked tenancies: every line of the bill, the fee slip and the owner
// slip in yen, with the amounts worked out here from the billing rules (the clock stands at
// 2025-06-16 10:00, a Monday; tax 10 %).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/Cust.h"
#include "model/Env.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

// Dates compare and print as year, month and day in the expectations.
static bool operator==(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth && a.m_nDay == b.m_nDay;
}
// googletest finds this by the type of its argument. CDate is a global type, so the function
// stands outside the unnamed namespace below.
static void PrintTo(const CDate& d, std::ostream* os) {
    *os << d.m_nYear << "-" << d.m_nMonth << "-" << d.m_nDay;
}

namespace {

// An expected line. The kinds written as numbers in the tables are 2 for the renewal fee, 4 for
// the carried balance or credit and 5 for the office fee; M stands for the monthly kind.
struct Line {
    int kind;
    const char* name;
    int amount;
    int tax;
};

// The fee mode picks the source of the management fee: mode 1 takes the ratio, mode 0 the fixed
// amount. Rent of 50,000 at 5.0 gives 2,500, while the common fee with a fixed fee of 300 gives
// 300 whatever its amount.
CItem* MakeItem(const char* name, int amount, BYTE nature, BYTE feeMode = 0, double ratio = 0,
                int fixedFee = 0, BOOL tax = FALSE, BYTE kind = CItem::kindPlain) {
    CItem* p = new CItem;
    p->m_strName = name;
    p->m_nAmount = amount;
    p->m_nNature = nature;
    p->m_nFeeMode = feeMode;
    p->m_dRatio = ratio;
    p->m_nFixedFee = fixedFee;
    p->m_bAddTax = tax;
    p->m_nKind = kind;
    return p;
}

// Rent to the owner at a 5 % fee; common fee to the owner with a fixed fee of 0.
CItem* Rent(int amount = 50000) {
    return MakeItem("賃貸料", amount, CItem::natureToOwner, 1, 5.0);
}
CItem* CommonFee(int fixedFee = 0) {
    return MakeItem("共益費", 3000, CItem::natureToOwner, 0, 0, fixedFee);
}
// The agency keeps this charge, so it goes to the fee slip. The added flag marks it as a charge
// for each bill: it is not pro-rated and is left out of bills that catch up and of past months.
CItem* TransferFee(int amount) {
    return MakeItem("振替手数料", amount,
                    CItem::natureAgencySales | CItem::natureNotOnContractBill);
}

// A confirmed tenancy from April 2024, period to March 2026, nothing billed yet.
void MakeTenancy(CCust& c) {
    // A new record's room terms start with empty 賃貸料 and 共益費 items.
    DeleteRecords(c.m_res.m_arrMonthlyItems);
    DeleteRecords(c.m_res.m_arrRenewalItems);
    // Billing needs both the confirmed flag and a contract date that is not after the month asked
    // for. A test further down takes each of them away in turn.
    c.m_bContracted = TRUE;
    c.m_strContractDate = "2024/3/20";
    c.m_dateStart = CDate(2024, 4, 1);
    c.m_dateEnd = CDate(2026, 3, 31);
    c.m_dateMoveIn = CDate(2024, 4, 1);
    // Lets the move-in month be billed by its days. The other tests use months long after April
    // 2024, so it does not change their amounts.
    c.m_bProRata = TRUE;
    c.m_res.m_strBillIssueDay = "1日";
}

// Adds an earlier bill directly, without issuing it, so no number is drawn and no slips are made.
// State 0 means unpaid. An empty month stands for a move-in bill, which belongs to no billing
// month.
void AddOldBill(CCust& c, CDate month, CDate due, int rent, BYTE state = 0, int officeFee = 0) {
    CBillMonth* p = new CBillMonth;
    p->m_dateMonth = month;
    p->m_dateDue = due;
    p->m_nState = state;
    CBill* pLine = new CBill;
    pLine->m_nKind = CBill::kindMonthly;
    pLine->m_strName = "賃貸料";
    pLine->m_nAmount = rent;
    p->m_arrLines.Add(pLine);
    if (officeFee) {
        pLine = new CBill;
        pLine->m_nKind = CBill::kindOfficeFee;
        pLine->m_strName = "事務手数料";
        pLine->m_nAmount = officeFee;
        p->m_arrLines.Add(pLine);
    }
    // Worked out after the lines are in, so the optional office fee is part of the total.
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    c.m_arrBills.Add(p);
}

// A bill and its slips share one number, and that is their only link here. A null result means
// that the bill has no such slip, which some of the tests expect.
CBillMonth* SlipOf(const CBillMonthArray& slips, const CBillMonth& bill) {
    for (INT_PTR i = 0; i < slips.GetSize(); ++i)
        if (slips[i]->m_strNumber == bill.m_strNumber)
            return slips[i];
    return nullptr;
}

// Puts the record into words for the trace of a failed check. The names are converted to UTF-8 so
// that they can be read in the test output.
std::string Describe(const CBillMonth* p) {
    if (!p)
        return "(none)";
    std::string s;
    for (INT_PTR i = 0; i < p->m_arrLines.GetSize(); ++i) {
        const CBill& l = *p->m_arrLines[i];
        s += std::to_string(l.m_nKind) + " " + CStringToUtf8(l.m_strName) + " " +
             std::to_string(l.m_nAmount) + " " + std::to_string(l.m_nTax) + "; ";
    }
    return s + "total " + std::to_string(p->m_nTotal);
}

// Lines in order and the stored total; an empty expectation means no record at all.
void ExpectRecord(const char* what, const CBillMonth* p, const std::vector<Line>& lines,
                  int total) {
    SCOPED_TRACE(std::string(what) + ": " + Describe(p));
    // With no expected lines the total is not looked at. A record that exists but has no lines
    // therefore cannot be checked through this function; the move-out test counts its lines
    // directly.
    if (lines.empty()) {
        EXPECT_EQ(nullptr, p);
        return;
    }
    ASSERT_NE(nullptr, p);
    // Stops before the loop when the sizes differ, since the loop indexes both lists. A fatal
    // failure leaves only this function and the calling test goes on.
    ASSERT_EQ(lines.size(), static_cast<size_t>(p->m_arrLines.GetSize()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const CBill& l = *p->m_arrLines[i];
        EXPECT_EQ(lines[i].kind, l.m_nKind) << i;
        EXPECT_EQ(CString(lines[i].name), l.m_strName) << i;
        EXPECT_EQ(lines[i].amount, l.m_nAmount) << i;
        EXPECT_EQ(lines[i].tax, l.m_nTax) << i;
    }
    EXPECT_EQ(total, p->m_nTotal);
}

// Gives each test a data folder of its own, known settings and a tenancy ready to bill. Tests that
// run through a table make a fresh tenancy for each row instead of using m_cust, so bills of one
// row cannot count in the next.
class LedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drawing a bill number needs the data folder: a folder that does not exist makes billing
        // fail. A folder for each test also keeps the numbers of one test away from another.
        m_folder = TestSupport::MakeTempSubdir("ledger");
        m_savedDir = TestSupport::Agency().m_strDataDir;
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_strDataDir = ProgramPath(m_folder);
        // The first bill of a test gets number 00000001 unless the test sets the counter itself.
        TestSupport::Agency().m_env.m_nBillNo = 1;
        TestSupport::Agency().m_env.m_nTaxRate = 10;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
        MakeTenancy(m_cust);
    }
    void TearDown() override {
        TestSupport::Agency().m_strDataDir = m_savedDir;
        TestSupport::Agency().m_env = m_savedEnv;
    }
    // There is no check of the index, so the tests assert the number of bills before they call it.
    CBillMonth* Bill(int i) { return m_cust.m_arrBills[i]; }
    CBillMonth* FeeSlip(const CBillMonth* b) { return SlipOf(m_cust.m_arrFeeSlips, *b); }
    CBillMonth* OwnerSlip(const CBillMonth* b) { return SlipOf(m_cust.m_arrOwnerSlips, *b); }

    std::string m_folder;
    CString m_savedDir;
    CEnv m_savedEnv;
    CCust m_cust;
};

// One hand-worked tenancy billed for one month.
struct BillCase {
    const char* title;
    std::function<void(CCust&, CEnv&)> setup;
    CDate month;
    std::vector<Line> bill;
    int billTotal;
    std::vector<Line> fee;
    int feeTotal;
    std::vector<Line> owner;
    int ownerTotal;
    int agentHeld = 0; // deposits billed, running totals of the tenancy
    int ownerHeld = 0;
};

const int M = CBill::kindMonthly;

std::vector<BillCase> BillCases() {
    // The clock stands in June, so the first date is the current month and the second is not.
    // Metered charges depend on that difference.
    const CDate june(2025, 6, 16), july(2025, 7, 1);
    return {
        {"rent and common fee, gross owner slip",
         [](CCust& c, CEnv&) {
             // The owner slip shows the fee as a line of its own before the rent: -2,500 + 50,000
             // + 3,000 = 50,500.
             c.m_res.m_arrMonthlyItems.Add(Rent());
             c.m_res.m_arrMonthlyItems.Add(CommonFee());
         },
         july,
         {{M, "賃貸料", 50000, 0}, {M, "共益費", 3000, 0}},
         53000,
         {{M, "賃貸料の手数料", 2500, 0}},
         2500,
         {{M, "管理手数料", -2500, 0}, {M, "賃貸料", 50000, 0}, {M, "共益費", 3000, 0}},
         50500},
        {"owner slip net of the management fee",
         [](CCust& c, CEnv& e) {
             // With this option the fee is taken out of the rent line instead: 50,000 - 2,500 =
             // 47,500. The owner's total stays at 50,500 and the fee slip does not change.
             e.m_dwOptions |= ENV_STATEMENT_WITHOUT_FEE;
             c.m_res.m_arrMonthlyItems.Add(Rent());
             c.m_res.m_arrMonthlyItems.Add(CommonFee());
         },
         july,
         {{M, "賃貸料", 50000, 0}, {M, "共益費", 3000, 0}},
         53000,
         {{M, "賃貸料の手数料", 2500, 0}},
         2500,
         {{M, "賃貸料", 47500, 0}, {M, "共益費", 3000, 0}},
         50500},
        {"ratio fee and fixed fee",
         [](CCust& c, CEnv&) {
             // Each item with a fee brings its own deduction just before it on the owner slip:
             // 53,000 - 2,500 - 300 = 50,200.
             c.m_res.m_arrMonthlyItems.Add(Rent());
             c.m_res.m_arrMonthlyItems.Add(CommonFee(300));
         },
         july,
         {{M, "賃貸料", 50000, 0}, {M, "共益費", 3000, 0}},
         53000,
         {{M, "賃貸料の手数料", 2500, 0}, {M, "共益費の手数料", 300, 0}},
         2800,
         {{M, "管理手数料", -2500, 0},
          {M, "賃貸料", 50000, 0},
          {M, "管理手数料", -300, 0},
          {M, "共益費", 3000, 0}},
         50200},
        // 12,345 × 10 % = 1,234.5 of tax; the fee 5 % of 12,345 = 617.25.
        {"taxed rent, tax cut",
         [](CCust& c, CEnv&) {
             // Both fractions are cut: the tax to 1,234 and the fee to 617. The tax goes to the
             // owner with the rent, so the slip comes to 12,345 + 1,234 - 617 = 12,962.
             c.m_res.m_arrMonthlyItems.Add(
                 MakeItem("賃貸料", 12345, CItem::natureToOwner, 1, 5.0, 0, TRUE));
         },
         july,
         {{M, "賃貸料", 12345, 1234}},
         13579,
         {{M, "賃貸料の手数料", 617, 0}},
         617,
         {{M, "管理手数料", -617, 0}, {M, "賃貸料", 12345, 1234}},
         12962},
        {"taxed rent, tax rounded",
         [](CCust& c, CEnv& e) {
             // The option moves only the tax, from 1,234 to 1,235. The fee of 617.25 stays at 617,
             // and both the bill and the owner slip rise by one yen.
             e.m_dwOptions2 |= ENV2_TAX_ROUND_HALF;
             c.m_res.m_arrMonthlyItems.Add(
                 MakeItem("賃貸料", 12345, CItem::natureToOwner, 1, 5.0, 0, TRUE));
         },
         july,
         {{M, "賃貸料", 12345, 1235}},
         13580,
         {{M, "賃貸料の手数料", 617, 0}},
         617,
         {{M, "管理手数料", -617, 0}, {M, "賃貸料", 12345, 1235}},
         12963},
        // Deposits: 10 % of 5,000 kept by the agent, a fixed 200 on 4,000 for the owner.
        {"deposits for the agent and the owner",
         [](CCust& c, CEnv&) {
             // The agent's deposit is on the fee slip together with its own fee, once deducted and
             // once earned: -500 + 5,000 + 500 + 200 = 5,200. The owner's deposit is on the owner
             // slip. The running totals take the full 5,000 and 4,000.
             c.m_res.m_arrMonthlyItems.Add(
                 MakeItem("敷金積立", 5000, CItem::natureAgencyHeld, 1, 10.0));
             c.m_res.m_arrMonthlyItems.Add(
                 MakeItem("修繕積立", 4000, CItem::natureOwnerHeld, 0, 0, 200));
         },
         july,
         {{M, "敷金積立", 5000, 0}, {M, "修繕積立", 4000, 0}},
         9000,
         {{M, "管理手数料", -500, 0},
          {M, "敷金積立（預り金として）", 5000, 0},
          {M, "敷金積立の手数料", 500, 0},
          {M, "修繕積立の手数料", 200, 0}},
         5200,
         {{M, "管理手数料", -200, 0}, {M, "修繕積立（預り金として）", 4000, 0}},
         3800,
         5000,
         4000},
        {"deposits net of the management fee",
         [](CCust& c, CEnv& e) {
             // Here the fee is taken out of the deposit lines, and the running totals follow the
             // net lines: 5,000 - 500 = 4,500 for the agent and 4,000 - 200 = 3,800 for the owner.
             e.m_dwOptions |= ENV_STATEMENT_WITHOUT_FEE;
             c.m_res.m_arrMonthlyItems.Add(
                 MakeItem("敷金積立", 5000, CItem::natureAgencyHeld, 1, 10.0));
             c.m_res.m_arrMonthlyItems.Add(
                 MakeItem("修繕積立", 4000, CItem::natureOwnerHeld, 0, 0, 200));
         },
         july,
         {{M, "敷金積立", 5000, 0}, {M, "修繕積立", 4000, 0}},
         9000,
         {{M, "敷金積立（預り金として）", 4500, 0},
          {M, "敷金積立の手数料", 500, 0},
          {M, "修繕積立の手数料", 200, 0}},
         5200,
         {{M, "修繕積立（預り金として）", 3800, 0}},
         3800,
         4500,
         3800},
        // Two unpaid bills past due: April's 50,000 due 20 May (27 days late: 1,000) and
        // May's 50,000 (its old 700 office fee not carried) due 10 June (6 days: 500). The
        // paid March bill and the move-in bill without a billing month do not count.
        {"carried arrears with the office fee",
         [](CCust& c, CEnv&) {
             // The carried line is 50,000 + 50,000 less the 10,000 held, so 90,000, and the fees
             // are 1,000 + 500. With the rent the bill comes to 141,500. Neither line reaches the
             // owner slip; the office fee goes to the agency.
             c.m_res.m_arrMonthlyItems.Add(Rent());
             c.m_res.m_arrPenaltyFees.Add(new CPenaltyFee);
             // The days are the upper end of a step: 6 days late falls in the first step of 10
             // days at 500, and 27 days in the second step of 30 days at 1,000.
             c.m_res.m_arrPenaltyFees[0]->m_nDays = 10;
             c.m_res.m_arrPenaltyFees[0]->m_nFee = 500;
             c.m_res.m_arrPenaltyFees.Add(new CPenaltyFee);
             c.m_res.m_arrPenaltyFees[1]->m_nDays = 30;
             c.m_res.m_arrPenaltyFees[1]->m_nFee = 1000;
             AddOldBill(c, CDate(), CDate(), 200000);
             AddOldBill(c, CDate(2025, 3, 31), CDate(2025, 2, 28), 50000, CBillMonth::statePaid);
             AddOldBill(c, CDate(2025, 4, 30), CDate(2025, 5, 20), 50000);
             AddOldBill(c, CDate(2025, 5, 31), CDate(2025, 6, 10), 50000, 0, 700);
             c.m_nDepositBalance = 10000;
         },
         june,
         {{M, "賃貸料", 50000, 0}, {4, "滞納分", 90000, 0}, {5, "事務手数料", 1500, 0}},
         141500,
         {{M, "賃貸料の手数料", 2500, 0}, {5, "事務手数料", 1500, 0}},
         4000,
         {{M, "管理手数料", -2500, 0}, {M, "賃貸料", 50000, 0}},
         47500},
        {"money held carried as a credit",
         [](CCust& c, CEnv&) {
             // Nothing is overdue, so the whole 120,000 comes off and the total turns negative:
             // 50,000 - 120,000 = -70,000. The slips are worked out from the rent alone and do not
             // see the credit.
             c.m_res.m_arrMonthlyItems.Add(Rent());
             c.m_nDepositBalance = 120000;
         },
         june,
         {{M, "賃貸料", 50000, 0}, {4, "預り金", -120000, 0}},
         -70000,
         {{M, "賃貸料の手数料", 2500, 0}},
         2500,
         {{M, "管理手数料", -2500, 0}, {M, "賃貸料", 50000, 0}},
         47500},
        // July is not the current month: water bills 0 and the transfer fee stands alone.
        {"a transfer fee alone bills nothing",
         [](CCust& c, CEnv&) {
             // The transfer fee is charged for collecting something. Since the only other line is
             // 0, its 300 becomes 0 as well. Both lines stay on the bill, but no slip is made.
             c.m_res.m_arrMonthlyItems.Add(
                 MakeItem("水道料", 0, CItem::natureToOwner, 0, 0, 0, FALSE, CItem::kindWater));
             c.m_res.m_arrMonthlyItems.Add(TransferFee(300));
         },
         july,
         {{M, "水道料", 0, 0}, {M, "振替手数料", 0, 0}},
         0,
         {},
         0,
         {},
         0},
        // June is current: metered water with the adjustment, usage 12.5 in the comment.
        {"metered water, electricity and gas in the current month",
         [](CCust& c, CEnv&) {
             // Water is 2,000 + 1,500 + 120 = 3,620. Electricity has a tax of 432.1, cut to 432,
             // and belongs to the agency, so 4,753 is on the fee slip. The owner gets 3,620 +
             // 2,600 = 6,220.
             c.m_res.m_arrMonthlyItems.Add(
                 MakeItem("水道料", 0, CItem::natureToOwner, 0, 0, 0, FALSE, CItem::kindWater));
             c.m_res.m_arrMonthlyItems.Add(MakeItem("電気料", 0, CItem::natureAgencySales, 0, 0, 0,
                                                    TRUE, CItem::kindElectricity));
             c.m_res.m_arrMonthlyItems.Add(
                 MakeItem("ガス料", 0, CItem::natureToOwner, 0, 0, 0, FALSE, CItem::kindGas));
             c.m_nWaterCharge = 2000;
             c.m_nSewerCharge = 1500;
             c.m_nWaterAdjust = 120;
             c.m_nElecCharge = 4321;
             c.m_nGasCharge = 2600;
         },
         june,
         {{M, "水道料", 3620, 0}, {M, "電気料", 4321, 432}, {M, "ガス料", 2600, 0}},
         10973,
         {{M, "電気料", 4321, 432}},
         4753,
         {{M, "水道料", 3620, 0}, {M, "ガス料", 2600, 0}},
         6220},
    };
}

TEST_F(LedgerTest, HandWorkedTenanciesBillEveryLineInYen) {
    for (const BillCase& c : BillCases()) {
        SCOPED_TRACE(c.title);
        CCust cust;
        MakeTenancy(cust);
        CEnv& env = TestSupport::Agency().m_env;
        // Some rows switch options on. Both words are set again before each setup so that a row
        // does not inherit them.
        env.m_dwOptions = ENV_DATE_YEAR4;
        env.m_dwOptions2 = 0;
        c.setup(cust, env);
        // A setup may have added old bills. The new one is appended after them, so its index is
        // the former size.
        const INT_PTR nOld = cust.m_arrBills.GetSize();
        // Issuing moves the month passed in to its last day, so it gets a copy and the table keeps
        // its date.
        CDate month = c.month;
        cust.IssueMonthlyBill(month, month, TRUE);
        ASSERT_EQ(nOld + 1, cust.m_arrBills.GetSize());
        const CBillMonth* pBill = cust.m_arrBills[nOld];
        ExpectRecord("bill", pBill, c.bill, c.billTotal);
        ExpectRecord("fee slip", SlipOf(cust.m_arrFeeSlips, *pBill), c.fee, c.feeTotal);
        ExpectRecord("owner slip", SlipOf(cust.m_arrOwnerSlips, *pBill), c.owner, c.ownerTotal);
        EXPECT_EQ(c.agentHeld, cust.m_nAgentHeld);
        EXPECT_EQ(c.ownerHeld, cust.m_nOwnerHeld);
        // The flag marks the tenancy as changed. A billed tenancy without it would look as if
        // there were nothing to save.
        EXPECT_NE(0u, cust.m_dwFlags & RECORD_MODIFIED);
    }
}

TEST_F(LedgerTest, MeteredChargesCarryTheUsageInTheComment) {
    m_cust.m_res.m_arrMonthlyItems.Add(
        MakeItem("水道料", 0, CItem::natureToOwner, 0, 0, 0, FALSE, CItem::kindWater));
    m_cust.m_res.m_nWaterMode = 2;
    m_cust.m_dWaterNow = 9990.0;
    // The usage comes from the two readings, as no usage field is set. The month must be the
    // current one, or the water would not be charged.
    m_cust.m_dWaterPrev = 9977.5; // 12.5 used
    m_cust.m_nWaterCharge = 1000;
    CDate june(2025, 6, 16);
    m_cust.IssueMonthlyBill(june, june, TRUE);
    ASSERT_EQ(1, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(CString("当月分使用量　12.5"), Bill(0)->m_arrLines[0]->m_strMemo);
}

TEST_F(LedgerTest, BillNumberDatesAndTitlesOfABillAndItsSlips) {
    m_cust.m_res.m_arrMonthlyItems.Add(Rent(80000));
    m_cust.m_res.m_arrMonthlyItems.Add(CommonFee());
    m_cust.m_res.m_strRemitDay = "10日";
    TestSupport::Agency().m_env.m_nBillNo = 41;
    // Issue date and billing month are separate here, unlike in many of the other tests. The slips
    // then carry the issue date, 16 June.
    CDate issue(2025, 6, 16);
    CDate month(2025, 7, 5);
    m_cust.IssueMonthlyBill(issue, month, TRUE);
    EXPECT_EQ(CDate(2025, 7, 31), month); // the caller's month ends on its last day
    ASSERT_EQ(1, m_cust.m_arrBills.GetSize());
    const CBillMonth* pBill = Bill(0);
    // The number is padded with zeros to eight digits.
    EXPECT_EQ(CString("00000041"), pBill->m_strNumber);
    EXPECT_EQ(CDate(2025, 6, 16), pBill->m_dateBill);
    EXPECT_EQ(CDate(2025, 6, 30), pBill->m_dateDue); // 月末 of June
    EXPECT_EQ(CDate(2025, 7, 31), pBill->m_dateMonth);
    EXPECT_EQ(0, pBill->m_nState);
    EXPECT_EQ(CString("2025年7月分の賃貸料等として"), pBill->m_strTitle);
    const CBillMonth* pFee = FeeSlip(pBill);
    ASSERT_NE(nullptr, pFee);
    EXPECT_EQ(CString("2025年7月分の手数料他"), pFee->m_strTitle);
    EXPECT_EQ(CDate(2025, 6, 16), pFee->m_dateBill);
    // The fee slip falls due on its own date, while the tenant's bill has until the end of the
    // month.
    EXPECT_EQ(CDate(2025, 6, 16), pFee->m_dateDue);
    const CBillMonth* pOwner = OwnerSlip(pBill);
    ASSERT_NE(nullptr, pOwner);
    EXPECT_EQ(CString("2025年7月分の賃貸料等"), pOwner->m_strTitle);
    // Remittance on the 10th after 16 June: 10 July, a Thursday.
    EXPECT_EQ(CDate(2025, 7, 10), pOwner->m_dateDue);
}

TEST_F(LedgerTest, OneDateForIssueAndMonthDatesTheSlipsAtTheMonthsEnd) {
    m_cust.m_res.m_arrMonthlyItems.Add(Rent());
    CDate today(2025, 6, 16);
    // The same variable is given for both dates. The bill keeps 16 June, but the slips are dated
    // 30 June, where the test before this one had 16 June for them.
    m_cust.IssueMonthlyBill(today, today, TRUE);
    ASSERT_EQ(1, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(CDate(2025, 6, 16), Bill(0)->m_dateBill);
    EXPECT_EQ(CDate(2025, 6, 30), FeeSlip(Bill(0))->m_dateBill);
    EXPECT_EQ(CDate(2025, 6, 30), OwnerSlip(Bill(0))->m_dateBill);
}

TEST_F(LedgerTest, SameMonthBilledTwiceGivesOneBill) {
    m_cust.m_res.m_arrMonthlyItems.Add(Rent());
    for (int i = 0; i < 2; ++i) {
        // Made anew in each pass because the call changes it to the last day of the month.
        CDate month(2025, 7, 1);
        m_cust.IssueMonthlyBill(month, month, TRUE);
    }
    EXPECT_EQ(1, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(1, m_cust.m_arrFeeSlips.GetSize());
    EXPECT_EQ(1, m_cust.m_arrOwnerSlips.GetSize());
    EXPECT_EQ(CString("00000001"), Bill(0)->m_strNumber);
    // This check draws a number itself, so it comes last. A result of 2 means that just number 1
    // had been used.
    EXPECT_EQ(2, TestSupport::Agency().NextBillNumber()); // the second call took no number
}

TEST_F(LedgerTest, NothingIsBilledWithoutAConfirmedContractABrokerageOnlyRoomOrANumber) {
    m_cust.m_res.m_arrMonthlyItems.Add(Rent());
    // Each row takes away one condition of a tenancy that could otherwise be billed, so a bill
    // that appears points to the row's condition.
    struct {
        const char* title;
        std::function<void(CCust&)> change;
    } cases[] = {
        {"contract not confirmed", [](CCust& c) { c.m_bContracted = FALSE; }},
        {"brokerage only", [](CCust& c) { c.m_res.m_bBrokerageOnly = TRUE; }},
        {"month before the contract date", [](CCust& c) { c.m_strContractDate = "2025/7/2"; }},
        {"no bill number",
         [](CCust&) { TestSupport::Agency().m_strDataDir = "/nonexistent/DATA"; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.title);
        CCust cust;
        MakeTenancy(cust);
        cust.m_res.m_arrMonthlyItems.Add(Rent());
        c.change(cust);
        // The contract date in the third row is 2 July, one day after this date. The month is
        // refused although its last day lies after the contract.
        CDate month(2025, 7, 1);
        cust.IssueMonthlyBill(month, month, TRUE);
        EXPECT_EQ(0, cust.m_arrBills.GetSize());
        EXPECT_EQ(0, cust.m_arrFeeSlips.GetSize());
        // A refused bill must not mark the tenancy as changed, or an untouched record would be
        // saved.
        EXPECT_EQ(0u, cust.m_dwFlags & RECORD_MODIFIED);
        // The last row points the agency at a folder that does not exist. The real one is put back
        // for whatever runs next.
        TestSupport::Agency().m_strDataDir = ProgramPath(m_folder);
    }
    // The unavailable counter was reported once.
    EXPECT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
}

// An empty month bills nothing and catches nothing up; the move-in bill, which has no
// billing month, is never taken for the bill of a month.
TEST_F(LedgerTest, EmptyMonthBillsNothingAndNeverMatchesTheMoveInBill) {
    m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("駐車料", 10000, CItem::natureToOwner));
    m_cust.m_res.m_arrPenaltyFees.Add(new CPenaltyFee);
    m_cust.m_res.m_arrPenaltyFees[0]->m_nDays = 10;
    m_cust.m_res.m_arrPenaltyFees[0]->m_nFee = 500;
    // This bill has no month and is long overdue. It is the one record that an empty month could
    // match by mistake, and the penalty table above makes sure that a fee would be charged if it
    // did.
    AddOldBill(m_cust, CDate(), CDate(2025, 4, 1), 200000);
    // The first pass sets up half-yearly parking and the second a yearly collection. Both normally
    // bill further months, so a catch-up starting from an empty date would show as extra bills.
    for (int nCase = 0; nCase < 2; ++nCase) {
        m_cust.m_bParkingHalfYear = nCase == 0;
        m_cust.m_nParkingMonth = 3;
        m_cust.m_nYearlyMonth = nCase == 1 ? 9 : 0;
        CDate issue(2025, 6, 16), empty;
        m_cust.IssueMonthlyBill(issue, empty, TRUE);
        EXPECT_EQ(1, m_cust.m_arrBills.GetSize());
    }
    EXPECT_EQ(nullptr, m_cust.FindBillOfMonth(CDate()));
    EXPECT_FALSE(m_cust.ApplyArrearsFee(CDate()));
    // One line means that no office fee was added to the move-in bill, although it is past due and
    // a fee is defined.
    EXPECT_EQ(1, Bill(0)->m_arrLines.GetSize());
}

// Move-in on 25 February 2026 (28 days), rent 50,000 at a 5 % fee: the move-in month is
// billed for its days, due on the contract date.
TEST_F(LedgerTest, MoveInMonthIsProRatedByEachMethodAndRounding) {
    // From the 25th to the 28th are 4 days; counted in a month of 30 days they are 6, hence 50,000
    // × 6 ÷ 30 = 10,000. The fee is taken from the rent already rounded: 5 % of 7,140 is 357 and 5
    // % of 7,100 is 355.
    struct {
        const char* title;
        DWORD options;
        int rent; // 50,000 × days ÷ divisor, rounded
        int fee;  // 5 % of that, rounded by RoundYen
    } cases[] = {
        {"actual days, as is", 0x000, 7142, 357},                // 4/28: 7,142.86
        {"30 days every month", 0x200, 10000, 500},              // 6/30
        {"30 days at most, from the divisor", 0x300, 7142, 357}, // 4/28
        {"30-day divisor, actual days", 0x400, 6666, 333},       // 4/30: 6,666.67
        {"month length up to 30", 0x500, 7142, 357},             // 4/28
        {"rounded to 10 yen", 0x100000, 7140, 357},              // 714.29 → 714 × 10
        {"raised to the yen", 0x300000, 7143, 358},              // 357.15 raised
        {"cut below 10 yen", 0x400000, 7140, 357},               // 7,143 → 7,140
        {"cut below 100 yen", 0x500000, 7100, 355},              // 7,143 → 7,100
        {"no fee on pro-rated rents", ENV_NO_FEE_ON_PRORATA, 7142, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.title);
        CCust cust;
        MakeTenancy(cust);
        cust.m_dateMoveIn = CDate(2026, 2, 25);
        // The bill falls due on this date and not at the end of a month, as the move-in month is
        // paid with the contract.
        cust.m_strContractDate = "2026/1/30";
        cust.m_res.m_arrMonthlyItems.Add(Rent());
        cust.m_res.m_arrMonthlyItems.Add(TransferFee(200));
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4 | c.options;
        CDate issue(2025, 6, 16), month(2026, 2, 1);
        cust.IssueMonthlyBill(issue, month, TRUE);
        ASSERT_EQ(1, cust.m_arrBills.GetSize());
        const CBillMonth* pBill = cust.m_arrBills[0];
        EXPECT_EQ(CDate(2026, 1, 30), pBill->m_dateDue);
        // The per-bill transfer fee is never pro-rated.
        ExpectRecord("bill", pBill, {{M, "日割賃貸料", c.rent, 0}, {M, "振替手数料", 200, 0}},
                     c.rent + 200);
        // These are the slips without a management fee: the owner gets the whole rent and no
        // deduction line appears. A row with a fee replaces both lists just below.
        std::vector<Line> fee = {{M, "振替手数料", 200, 0}};
        std::vector<Line> owner = {{M, "日割賃貸料", c.rent, 0}};
        if (c.fee) {
            fee = {{M, "賃貸料の手数料", c.fee, 0}, {M, "振替手数料", 200, 0}};
            owner = {{M, "管理手数料", -c.fee, 0}, {M, "日割賃貸料", c.rent, 0}};
        }
        ExpectRecord("fee slip", SlipOf(cust.m_arrFeeSlips, *pBill), fee, 200 + c.fee);
        ExpectRecord("owner slip", SlipOf(cust.m_arrOwnerSlips, *pBill), owner, c.rent - c.fee);
    }
}

// Parking collected for "4月と10月" (index 3), billed in May: May with the per-bill
// charge, then June to October without it.
TEST_F(LedgerTest, HalfYearParkingCatchesUpToTheCollectionMonth) {
    m_cust.m_bParkingHalfYear = TRUE;
    // An index into the list of collection months, not a month number. With index 3 the months
    // after April are collected up to October, so billing in May gives six bills.
    m_cust.m_nParkingMonth = 3;
    m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("駐車料", 10000, CItem::natureToOwner));
    m_cust.m_res.m_arrMonthlyItems.Add(TransferFee(200));
    CDate issue(2025, 5, 20), month(2025, 5, 1);
    m_cust.IssueMonthlyBill(issue, month, TRUE);
    ASSERT_EQ(6, m_cust.m_arrBills.GetSize());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CBillMonth* pBill = Bill(i);
        EXPECT_EQ(2025, pBill->m_dateMonth.m_nYear);
        EXPECT_EQ(5 + i, pBill->m_dateMonth.m_nMonth);
        if (i == 0) {
            ExpectRecord("bill", pBill, {{M, "駐車料", 10000, 0}, {M, "振替手数料", 200, 0}},
                         10200);
            ExpectRecord("fee slip", FeeSlip(pBill), {{M, "振替手数料", 200, 0}}, 200);
        } else {
            // The parking item has no management fee, and the transfer fee is on the first bill
            // only. The later bills therefore leave nothing for a fee slip, and none is made.
            ExpectRecord("bill", pBill, {{M, "駐車料", 10000, 0}}, 10000);
            ExpectRecord("fee slip", FeeSlip(pBill), {}, 0);
        }
        ExpectRecord("owner slip", OwnerSlip(pBill), {{M, "駐車料", 10000, 0}}, 10000);
    }
    // Billing June now finds its bill there already.
    CDate june(2025, 6, 16);
    // An existing bill ends the call before any catching up. Without that, June would start a
    // second series up to October.
    m_cust.IssueMonthlyBill(june, june, TRUE);
    EXPECT_EQ(6, m_cust.m_arrBills.GetSize());
}

TEST_F(LedgerTest, HalfYearParkingWithoutAParkingItemOrInItsCollectionMonthBillsOneMonth) {
    // Each pass lacks one thing the catch-up needs: pass 0 has no parking item, pass 1 bills
    // April, which is itself a collection month, and pass 2 has an index for which no month was
    // chosen.
    for (int nCase = 0; nCase < 3; ++nCase) {
        SCOPED_TRACE(nCase);
        CCust cust;
        MakeTenancy(cust);
        cust.m_bParkingHalfYear = TRUE;
        cust.m_nParkingMonth = nCase == 2 ? 6 : 3; // 6: no collection month chosen
        cust.m_res.m_arrMonthlyItems.Add(
            MakeItem(nCase == 0 ? "賃貸料" : "駐車場", 10000, CItem::natureToOwner));
        CDate month(2025, nCase == 1 ? 4 : 5, 1);
        cust.IssueMonthlyBill(month, month, TRUE);
        EXPECT_EQ(1, cust.m_arrBills.GetSize());
    }
}

// A whole year collected in September, billed in June: June, July and August.
TEST_F(LedgerTest, YearlyCollectionBillsUpToTheMonthBeforeIt) {
    // Here the value is the month itself, unlike the parking index. September begins the next
    // collection, so the bills stop at August.
    m_cust.m_nYearlyMonth = 9;
    // The rent counts as the agency's own income in this test. The bills are what is checked, with
    // the transfer fee on the first one alone.
    m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("賃貸料", 50000, CItem::natureAgencySales));
    m_cust.m_res.m_arrMonthlyItems.Add(TransferFee(300));
    CDate june(2025, 6, 16);
    m_cust.IssueMonthlyBill(june, june, TRUE);
    ASSERT_EQ(3, m_cust.m_arrBills.GetSize());
    ExpectRecord("June", Bill(0), {{M, "賃貸料", 50000, 0}, {M, "振替手数料", 300, 0}}, 50300);
    ExpectRecord("July", Bill(1), {{M, "賃貸料", 50000, 0}}, 50000);
    ExpectRecord("August", Bill(2), {{M, "賃貸料", 50000, 0}}, 50000);
    EXPECT_EQ(8, Bill(2)->m_dateMonth.m_nMonth);
}

// The contract ends 30 June 2025: June bills the items after renewal and, with
// "更新料も月々", the renewal fee. The period stays: the daily update moves it on when the
// end has come, together with the monthly items.
TEST_F(LedgerTest, RenewalMonthBillsTheNewAmountsAndTheRenewalFeeAndLeavesThePeriod) {
    m_cust.m_dateEnd = CDate(2025, 6, 30);
    m_cust.m_res.m_bRenewalFeeMonthly = TRUE;
    m_cust.m_res.m_arrMonthlyItems.Add(Rent(50000));
    m_cust.m_res.m_arrRenewalItems.Add(MakeItem("更新料", 50000, CItem::natureAgencySales));
    // The items after renewal, with a rent different from the current one so that the bill shows
    // which list was used. The fee follows the new rent: 5 % of 52,000 is 2,600, and 52,000 -
    // 2,600 leaves the owner 49,400.
    m_cust.m_updating.m_arrItems.Add(Rent(52000));
    CDate june(2025, 6, 16);
    m_cust.IssueMonthlyBill(june, june, TRUE);
    ASSERT_EQ(1, m_cust.m_arrBills.GetSize());
    ExpectRecord("bill", Bill(0), {{M, "賃貸料", 52000, 0}, {2, "更新料", 50000, 0}}, 102000);
    ExpectRecord("fee slip", FeeSlip(Bill(0)),
                 {{M, "賃貸料の手数料", 2600, 0}, {2, "更新料", 50000, 0}}, 52600);
    ExpectRecord("owner slip", OwnerSlip(Bill(0)),
                 {{M, "管理手数料", -2600, 0}, {M, "賃貸料", 52000, 0}}, 49400);
    EXPECT_EQ(CDate(2024, 4, 1), m_cust.m_dateStart);
    EXPECT_EQ(CDate(2025, 6, 30), m_cust.m_dateEnd);
    ASSERT_EQ(1, m_cust.m_res.m_arrMonthlyItems.GetSize());
    // The old rent is still in the monthly items. Billing reads the new amounts but does not carry
    // out the renewal.
    EXPECT_EQ(50000, m_cust.m_res.m_arrMonthlyItems[0]->m_nAmount);
}

// Past the end (31 May) with only a zero "更新料" after renewal: the monthly items are
// taken over and no renewal fee is billed outside the end's month.
TEST_F(LedgerTest, RenewalWithoutNewAmountsTakesTheMonthlyItems) {
    m_cust.m_dateEnd = CDate(2025, 5, 31);
    m_cust.m_res.m_bRenewalFeeMonthly = TRUE;
    m_cust.m_res.m_arrMonthlyItems.Add(Rent(50000));
    m_cust.m_res.m_arrRenewalItems.Add(MakeItem("更新料", 50000, CItem::natureAgencySales));
    // A renewal list without any amount counts as not filled in. The monthly items then replace
    // it, so the zero line is gone afterwards and the rent is the single entry.
    m_cust.m_updating.m_arrItems.Add(MakeItem("更新料", 0, CItem::natureAgencySales));
    CDate june(2025, 6, 16);
    m_cust.IssueMonthlyBill(june, june, TRUE);
    ASSERT_EQ(1, m_cust.m_arrBills.GetSize());
    // June is after the month in which the contract ended, so the 50,000 renewal fee is missing
    // although the option is on.
    ExpectRecord("bill", Bill(0), {{M, "賃貸料", 50000, 0}}, 50000);
    ASSERT_EQ(1, m_cust.m_updating.m_arrItems.GetSize());
    EXPECT_EQ(CString("賃貸料"), m_cust.m_updating.m_arrItems[0]->m_strName);
    EXPECT_EQ(CDate(2025, 5, 31), m_cust.m_dateEnd);
}

// After renewal the water charge is billed whatever the month; electricity still only in
// the current month. July, past the end of 30 June, is not the end's month: no renewal fee.
TEST_F(LedgerTest, AfterRenewalWaterIsBilledOutsideTheCurrentMonth) {
    m_cust.m_dateEnd = CDate(2025, 6, 30);
    m_cust.m_res.m_bRenewalFeeMonthly = TRUE;
    m_cust.m_res.m_arrRenewalItems.Add(MakeItem("更新料", 50000, CItem::natureAgencySales));
    m_cust.m_updating.m_arrItems.Add(
        MakeItem("水道料", 0, CItem::natureToOwner, 0, 0, 0, FALSE, CItem::kindWater));
    m_cust.m_updating.m_arrItems.Add(
        MakeItem("電気料", 0, CItem::natureToOwner, 0, 0, 0, FALSE, CItem::kindElectricity));
    // Both kinds of charge are set to amounts above zero. The electricity line of 0 then comes
    // from the rule on the month and not from an empty meter, while the water is 2,000 + 1,500 +
    // 120 = 3,620.
    m_cust.m_nWaterCharge = 2000;
    m_cust.m_nSewerCharge = 1500;
    m_cust.m_nWaterAdjust = 120;
    m_cust.m_nElecCharge = 4000;
    CDate issue(2025, 6, 16), july(2025, 7, 1);
    m_cust.IssueMonthlyBill(issue, july, TRUE);
    ASSERT_EQ(1, m_cust.m_arrBills.GetSize());
    ExpectRecord("bill", Bill(0), {{M, "水道料", 3620, 0}, {M, "電気料", 0, 0}}, 3620);
}

TEST_F(LedgerTest, RenewalIsSkippedWhenTheOptionIsOffOrTheMoveOutIsConfirmed) {
    for (int nCase = 0; nCase < 2; ++nCase) {
        SCOPED_TRACE(nCase);
        CCust cust;
        MakeTenancy(cust);
        cust.m_dateEnd = CDate(2025, 6, 30);
        cust.m_res.m_arrMonthlyItems.Add(Rent(50000));
        // The two rents differ so that the bill tells the lists apart: 50,000 means that the
        // renewal was passed over.
        cust.m_updating.m_arrItems.Add(Rent(52000));
        if (nCase == 0)
            TestSupport::Agency().m_env.m_dwOptions2 = ENV2_NO_RENT_AFTER_RENEWAL;
        else
            cust.m_nMoveOut = 1;
        CDate june(2025, 6, 16);
        cust.IssueMonthlyBill(june, june, TRUE);
        ASSERT_EQ(1, cust.m_arrBills.GetSize());
        ExpectRecord("bill", cust.m_arrBills[0], {{M, "賃貸料", 50000, 0}}, 50000);
        EXPECT_EQ(CDate(2025, 6, 30), cust.m_dateEnd);
        // Cleared so that the second pass rests on the confirmed move-out alone.
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
    }
}

// The move-out month charged pro rata is the settlement's; the bill has no month lines.
TEST_F(LedgerTest, MoveOutMonthChargedProRataBillsNoMonthlyItems) {
    m_cust.m_nMoveOut = 1;
    m_cust.m_settlement.m_bChargeProRata = TRUE;
    // The move-out lies within the month billed below, which is what hands that month's rent over
    // to the settlement.
    m_cust.m_settlement.m_dateMoveOut = CDate(2025, 7, 15);
    m_cust.m_res.m_arrMonthlyItems.Add(Rent());
    CDate july(2025, 7, 1);
    m_cust.IssueMonthlyBill(july, july, TRUE);
    ASSERT_EQ(1, m_cust.m_arrBills.GetSize());
    // The bill itself exists, with its place in the month taken, but without lines. Nothing was
    // charged, so there is no slip.
    EXPECT_EQ(0, Bill(0)->m_arrLines.GetSize());
    EXPECT_EQ(0, m_cust.m_arrFeeSlips.GetSize());
}

// A confirmed move-out bills no month after the move-out month, whatever asks for it (the
// daily update, the rent account, an invoice run, a yearly item's catching up); the
// move-out month itself is still billed. A move-out not yet confirmed, or one without its
// date, stops nothing.
TEST_F(LedgerTest, ConfirmedMoveOutBillsNoMonthAfterTheMoveOutMonth) {
    // The third row moves out on the last day of July and asks for January, so the limit holds
    // across the year's end. In the fourth, collection in October would bill July to September,
    // but the catch-up stops after July. The last two rows show what does not set a limit.
    const struct {
        BYTE nMoveOut;
        CDate moveOut;
        int nYearlyMonth;
        CDate month;
        std::vector<int> billedMonths;
    } rows[] = {
        {1, CDate(2025, 7, 20), 0, CDate(2025, 7, 1), {7}},
        {1, CDate(2025, 7, 20), 0, CDate(2025, 8, 1), {}},
        {1, CDate(2025, 7, 31), 0, CDate(2026, 1, 1), {}},
        {1, CDate(2025, 7, 20), 10, CDate(2025, 7, 1), {7}},
        {0, CDate(2025, 7, 20), 0, CDate(2025, 8, 1), {8}},
        {1, CDate(), 0, CDate(2025, 8, 1), {8}},
    };
    for (const auto& row : rows) {
        // The flag is a byte and would print as a character, so it is turned into a number for the
        // trace.
        SCOPED_TRACE(testing::Message() << "move-out " << int(row.nMoveOut) << " "
                                        << row.moveOut.m_nYear << "-" << row.moveOut.m_nMonth
                                        << " month " << row.month.m_nMonth);
        CCust cust;
        MakeTenancy(cust);
        cust.m_res.m_arrMonthlyItems.Add(Rent());
        cust.m_nMoveOut = row.nMoveOut;
        cust.m_settlement.m_dateMoveOut = row.moveOut;
        cust.m_nYearlyMonth = row.nYearlyMonth;
        CDate month = row.month;
        cust.IssueMonthlyBill(CDate(2025, 6, 16), month, TRUE);
        std::vector<int> billed;
        for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i)
            billed.push_back(cust.m_arrBills[i]->m_dateMonth.m_nMonth);
        EXPECT_EQ(row.billedMonths, billed);
    }
}

// Past months entered at contract confirmation: no per-bill charges, no zero lines, no
// carried balance.
TEST_F(LedgerTest, PastMonthsAtConfirmationBillOnlyWhatIsOwed) {
    m_cust.m_res.m_arrMonthlyItems.Add(Rent());
    m_cust.m_res.m_arrMonthlyItems.Add(
        MakeItem("水道料", 0, CItem::natureToOwner, 0, 0, 0, FALSE, CItem::kindWater));
    m_cust.m_res.m_arrMonthlyItems.Add(TransferFee(300));
    // The balance and the unpaid March bill are there to be ignored. Were the carrying not
    // switched off, either of them would add a line to the April bill.
    m_cust.m_nDepositBalance = 5000;
    AddOldBill(m_cust, CDate(2025, 3, 31), CDate(2025, 2, 28), 50000);
    CDate issue(2025, 6, 16), april(2025, 4, 1);
    // The FALSE marks a past month entered at confirmation. The water line of 0 and the transfer
    // fee of 300 both disappear, which leaves the rent.
    m_cust.IssueMonthlyBill(issue, april, FALSE);
    ASSERT_EQ(2, m_cust.m_arrBills.GetSize());
    ExpectRecord("bill", Bill(1), {{M, "賃貸料", 50000, 0}}, 50000);
}

// The user lowered the rent to 48,000 and added a key exchange of 15,000 that no item names.
TEST_F(LedgerTest, EditedBillGetsItsSlipsMadeAnewInBillDateOrder) {
    m_cust.m_res.m_arrMonthlyItems.Add(Rent());
    m_cust.m_res.m_arrMonthlyItems.Add(CommonFee(300));
    // The deposit is taxed here, so the amount held after the first issue is 5,000 + 500 = 5,500.
    m_cust.m_res.m_arrMonthlyItems.Add(
        MakeItem("敷金積立", 5000, CItem::natureAgencyHeld, 1, 10.0, 0, TRUE));
    m_cust.m_res.m_strRemitDay = "10日";
    CDate issue(2025, 6, 16), month(2025, 7, 1);
    m_cust.IssueMonthlyBill(issue, month, TRUE);
    ASSERT_EQ(1, m_cust.m_arrBills.GetSize());
    EXPECT_EQ(5500, m_cust.m_nAgentHeld);
    CBillMonth* pBill = Bill(0);
    ASSERT_EQ(3, pBill->m_arrLines.GetSize());
    pBill->m_arrLines[0]->m_nAmount = 48000;
    CBill* pKey = new CBill;
    pKey->m_nKind = CBill::kindMonthly;
    // No monthly item has this name, so nothing says who it belongs to. The remade slips give the
    // whole 15,000 to the agency.
    pKey->m_strName = "鍵交換";
    pKey->m_nAmount = 15000;
    pBill->m_arrLines.Add(pKey);
    // Two unrelated slips, one dated before the bill's 16 June and one after it. The remade slip
    // has to land between them, and the pointer checks show that the two were neither replaced nor
    // moved out of order.
    CBillMonth* pEarly = new CBillMonth;
    pEarly->m_strNumber = "X1";
    pEarly->m_dateBill = CDate(2025, 6, 1);
    m_cust.m_arrFeeSlips.InsertAt(0, pEarly);
    CBillMonth* pLate = new CBillMonth;
    pLate->m_strNumber = "X2";
    pLate->m_dateBill = CDate(2025, 7, 1);
    m_cust.m_arrFeeSlips.Add(pLate);
    // Issuing the bill already set the flag. It is cleared so that the check at the end speaks for
    // ReformBillSlips alone.
    m_cust.m_dwFlags = 0;

    m_cust.ReformBillSlips(pBill);
    ASSERT_EQ(3, m_cust.m_arrFeeSlips.GetSize());
    EXPECT_EQ(pEarly, m_cust.m_arrFeeSlips[0]);
    EXPECT_EQ(pLate, m_cust.m_arrFeeSlips[2]);
    ASSERT_EQ(1, m_cust.m_arrOwnerSlips.GetSize());
    const CBillMonth* pFee = m_cust.m_arrFeeSlips[1];
    // 5 % of 48,000; the fixed 300; 10 % of 5,000 with its tax of 50.
    ExpectRecord("fee slip", pFee,
                 {{M, "賃貸料の手数料", 2400, 0},
                  {M, "共益費の手数料", 300, 0},
                  {M, "管理手数料", -500, 0},
                  {M, "敷金積立（預り金として）", 5000, 500},
                  {M, "敷金積立の手数料", 500, 50},
                  {M, "鍵交換", 15000, 0}},
                 23250);
    // A remade fee slip takes the bill's own title with an ending added, so it reads differently
    // from the title given at the first issue.
    EXPECT_EQ(CString("2025年7月分の賃貸料等として手数料他"), pFee->m_strTitle);
    EXPECT_EQ(pBill->m_strNumber, pFee->m_strNumber);
    EXPECT_EQ(CDate(2025, 6, 16), pFee->m_dateDue);
    const CBillMonth* pOwner = m_cust.m_arrOwnerSlips[0];
    // 48,000 - 2,400 + 3,000 - 300 = 48,300. The deposit for the agent and the key exchange do not
    // appear, as neither belongs to the owner.
    ExpectRecord("owner slip", pOwner,
                 {{M, "管理手数料", -2400, 0},
                  {M, "賃貸料", 48000, 0},
                  {M, "管理手数料", -300, 0},
                  {M, "共益費", 3000, 0}},
                 48300);
    EXPECT_EQ(pBill->m_strTitle, pOwner->m_strTitle);
    EXPECT_EQ(CDate(2025, 7, 10), pOwner->m_dateDue); // remittance on the 10th after 16 June
    EXPECT_EQ(11000, m_cust.m_nAgentHeld); // the deposit line counts again, as it was made again
    EXPECT_NE(0u, m_cust.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(LedgerTest, ItemQueriesAndTheBillSubject) {
    m_cust.m_res.m_arrMonthlyItems.Add(
        MakeItem("賃貸料", 80000, CItem::natureToOwner, 0, 0, 0, TRUE));
    m_cust.m_res.m_arrMonthlyItems.Add(
        MakeItem("水道料", 0, CItem::natureToOwner, 0, 0, 0, FALSE, CItem::kindWater));
    m_cust.m_nWaterCharge = 1000;
    m_cust.m_nSewerCharge = 800;
    m_cust.m_nWaterAdjust = -50;
    // The amount includes the tax: 80,000 + 8,000. Water is put together from its three parts,
    // 1,000 + 800 - 50 = 1,750, and an index past the last item gives 0.
    EXPECT_EQ(88000, m_cust.GetItemAmount(0));
    EXPECT_EQ(1750, m_cust.GetItemAmount(1));
    EXPECT_EQ(0, m_cust.GetItemAmount(2));
    EXPECT_EQ(m_cust.m_res.m_arrMonthlyItems[1], m_cust.FindMonthlyItemByKind(0x21));
    EXPECT_EQ(nullptr, m_cust.FindMonthlyItemByKind(CItem::kindGas));
    // The water item does not add 等 to the title, but the common fee added next does.
    EXPECT_EQ(CString("賃貸料"), m_cust.GetBillTitle());
    m_cust.m_res.m_arrMonthlyItems.Add(MakeItem("共益費", 3000, CItem::natureToOwner));
    EXPECT_EQ(CString("賃貸料等"), m_cust.GetBillTitle());

    // A tenancy with nothing but a small transfer fee has no item to name the bill after, so a
    // general title is used.
    CCust small;
    small.m_res.m_arrMonthlyItems.Add(MakeItem("振替手数料", 299, CItem::natureAgencySales));
    EXPECT_EQ(CString("家賃等"), small.GetBillTitle());
}

TEST_F(LedgerTest, InvoicesAreIssuedByTheRoomsMode) {
    // In mode 1 the invoice goes out until three months after the start, that day included. A
    // start on 16 March reaches exactly to today; a start on 15 March ended yesterday. Mode 0
    // refuses even within that time.
    m_cust.m_dateStart = CDate(2025, 3, 16); // three months on: 16 June, today
    m_cust.m_res.m_nBillIssue = 0;
    EXPECT_FALSE(m_cust.IsInvoiceIssued());
    m_cust.m_res.m_nBillIssue = 2;
    EXPECT_TRUE(m_cust.IsInvoiceIssued());
    m_cust.m_res.m_nBillIssue = 1;
    EXPECT_TRUE(m_cust.IsInvoiceIssued());
    m_cust.m_dateStart = CDate(2025, 3, 15);
    EXPECT_FALSE(m_cust.IsInvoiceIssued());
}

} // namespace
