// The yearly income figures of each building from its remitted owner slips, the deduction
// slips of the same months and the settlement archive.
#include <gtest/gtest.h>

#include <vector>

#include "ledger/YearlyIncome.h"
#include "model/Building.h"
#include "model/BuildingArchive.h"
#include "model/BuildingStore.h"

namespace {

struct L {
    const char* name;
    int amount;
    int tax;
};

CBillMonth* Slip(const char* title, int year, int month, std::vector<L> lines) {
    CBillMonth* p = new CBillMonth;
    p->m_strTitle = title;
    p->m_dateMonth = CDate(static_cast<short>(year), static_cast<short>(month), 1);
    for (const L& l : lines) {
        CBill* pLine = new CBill;
        pLine->m_strName = l.name;
        pLine->m_nAmount = l.amount;
        pLine->m_nTax = l.tax;
        p->m_arrLines.Add(pLine);
    }
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    p->m_nState = CBillMonth::stateRemitted | 0x02; // left set by an earlier count
    return p;
}

CObvention* Remittance(int year, int month, const char* titles) {
    CObvention* p = new CObvention;
    p->m_dateReceived = CDate(static_cast<short>(year), static_cast<short>(month), 10);
    p->m_strContent = titles;
    return p;
}

class YearlyIncomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        CBuilding* a = new CBuilding;
        a->m_nBuildingId = 0x10;
        a->m_res.m_strBuildingName = "青葉荘";
        a->m_arrRemittances.Add(Remittance(2024, 12, "12月分の家賃等"));
        a->m_arrRemittances.Add(Remittance(2025, 3, "3月分の家賃等,3月分の家賃等"));
        a->m_arrRemittances.Add(Remittance(2025, 5, "5月分の家賃等"));
        // Counted: the title is remitted twice in March.
        a->m_arrOwnerSlips.Add(
            Slip("3月分の家賃等", 2025, 3,
                 {{"賃貸料", 50000, 0}, {"礼金", 100000, 0}, {"管理料", -2500, 0}}));
        a->m_arrOwnerSlips.Add(Slip("3月分の家賃等", 2025, 3, {{"賃貸料", 50000, 0}}));
        // A third of that title is not.
        a->m_arrOwnerSlips.Add(Slip("3月分の家賃等", 2025, 3, {{"賃貸料", 30000, 0}}));
        // Remitted in December of the year before.
        a->m_arrOwnerSlips.Add(Slip("12月分の家賃等", 2024, 12, {{"賃貸料", 45000, 0}}));
        a->m_arrOwnerSlips.Add(Slip("", 2025, 5, {{"賃貸料", 99999, 0}}));
        a->m_arrOwnerSlips.Add(Slip("5月分の家賃等", 2025, 5,
                                    {{"賃貸料", 50000, 0},
                                     {"敷金", 200000, 0},
                                     {"保証金", 50000, 0},
                                     {"更新料", 60000, 0}}));
        a->m_arrDeductionSlips.Add(Slip("3月分差引", 2025, 3,
                                        {{"送金手数料", 400, 40},
                                         {"管理手数料", 5000, 0},
                                         {"管理手数料の消費税", 500, 0},
                                         {"水道料金の管理手数料", 300, 0},
                                         {"清掃費", 3000, 0},
                                         {"返金", -1000, 0}}));
        // No owner slip of April is counted: adds nothing.
        a->m_arrDeductionSlips.Add(Slip("4月分差引", 2025, 4, {{"清掃費", 7000, 0}}));
        m_store.m_arrBuildings.Add(a);

        CBuilding* b = new CBuilding;
        b->m_nBuildingId = 0x20;
        b->m_res.m_strBuildingName = "緑ハイツ";
        m_store.m_arrBuildings.Add(b);

        CPayBuilding* p = new CPayBuilding;
        p->m_nBuildingId = 0x10;
        p->m_arrRemittances.Add(Remittance(2025, 7, "7月分の家賃等"));
        p->m_arrOwnerSlips.Add(Slip("7月分の家賃等", 2025, 7, {{"賃貸料", 70000, 0}}));
        p->m_arrDeductionSlips.Add(
            Slip("7月分差引", 2025, 7, {{"修繕費", 2000, 0}, {"調整", -3000, 0}}));
        m_archive.m_arrBuildings.Add(p);
    }
    void TearDown() override { m_store.RemoveAll(); }

    CBuildingStore m_store;
    CBuildingArchive m_archive;
};

TEST_F(YearlyIncomeTest, SumsTheRemittedSlipsAndTheirMonthsDeductions) {
    CYearlyIncome income(m_store, m_archive);
    ASSERT_TRUE(income.Recalculate(2025));
    ASSERT_EQ(2u, income.m_arrRows.size());
    const CYearlyIncomeRow& a = income.m_arrRows[0];
    EXPECT_EQ(CString("青葉荘"), a.strBuildingName);
    // 50,000 + 50,000 + 50,000 of the building, 70,000 archived and the archived negative
    // line's 3,000.
    EXPECT_EQ(223000, a.nIncome);
    EXPECT_EQ(2500 + 5000 + 300 + 500, a.nManagementFee);
    EXPECT_EQ(440, a.nTransferFee);
    EXPECT_EQ(3000 + 2000, a.nOtherDeductions);
    EXPECT_EQ(100000, a.nKeyMoney);
    EXPECT_EQ(250000, a.nDeposits);
    EXPECT_EQ(60000, a.nRenewalFees);
    EXPECT_EQ(223000 + 100000 + 250000 + 60000 - 8300 - 440 - 5000, a.nTransferred);

    const CYearlyIncomeRow& b = income.m_arrRows[1];
    EXPECT_EQ(CString("緑ハイツ"), b.strBuildingName);
    EXPECT_EQ(0, b.nIncome);
    EXPECT_EQ(0, b.nTransferred);
    EXPECT_EQ(a.nTransferred, income.m_total.nTransferred);

    // Computed again, the transient marks of the first count do not hide anything.
    ASSERT_TRUE(income.Recalculate(2025));
    EXPECT_EQ(223000, income.m_arrRows[0].nIncome);

    // Last year: only December's remittance.
    ASSERT_TRUE(income.Recalculate(2024));
    EXPECT_EQ(45000, income.m_arrRows[0].nIncome);
    EXPECT_EQ(0, income.m_arrRows[0].nKeyMoney);
}

} // namespace

namespace {

// One remittance paid both rooms' May slips, which share their title: named by number, both
// count; a slip it did not name waits for the remittance that did.
TEST_F(YearlyIncomeTest, ARemittanceNamingItsSlipsCountsEveryRoomsSlip) {
    CBuilding* c = new CBuilding;
    c->m_nBuildingId = 0x30;
    c->m_res.m_strBuildingName = "桜コーポ";
    const char* numbers[] = {"601", "602", "603"};
    for (const char* number : numbers) {
        CBillMonth* p = Slip("6月分の家賃等", 2025, 6, {{"賃貸料", 40000, 0}});
        p->m_strNumber = number;
        c->m_arrOwnerSlips.Add(p);
    }
    CObvention* pJune = Remittance(2025, 6, "6月分の家賃等");
    pJune->m_strClosedSlips = "601,602";
    c->m_arrRemittances.Add(pJune);
    CObvention* pJuly = Remittance(2026, 7, "6月分の家賃等");
    pJuly->m_strClosedSlips = "603";
    c->m_arrRemittances.Add(pJuly);
    m_store.m_arrBuildings.Add(c);

    CYearlyIncome income(m_store, m_archive);
    ASSERT_TRUE(income.Recalculate(2025));
    ASSERT_EQ(3u, income.m_arrRows.size());
    EXPECT_EQ(80000, income.m_arrRows[2].nIncome);
    ASSERT_TRUE(income.Recalculate(2026));
    EXPECT_EQ(40000, income.m_arrRows[2].nIncome);
    // The other buildings' older remittances count by title as before.
    ASSERT_TRUE(income.Recalculate(2025));
    EXPECT_EQ(223000, income.m_arrRows[0].nIncome);
}

// Every figure of a building is what its remittances paid, slip for slip: the owner's
// deduction slips the remittances closed (named by number, or, for an older remittance
// that lists titles only, those of the months it paid) go into the columns, so the amount
// transferred is the sum of the remittances.
TEST_F(YearlyIncomeTest, TheAmountTransferredIsWhatTheRemittancesPaid) {
    CBuilding* d = new CBuilding;
    d->m_nBuildingId = 0x40;
    d->m_res.m_strBuildingName = "楓マンション";
    auto slip = [](CBillMonthArray& list, const char* number, const char* title, int month,
                   std::vector<L> lines) {
        CBillMonth* p = Slip(title, 2025, month, lines);
        p->m_nState = 0;
        p->m_strNumber = number;
        p->m_dateDue = CDate(2025, static_cast<short>(month + 1), 10);
        list.Add(p);
        return p;
    };
    // May as the clerk saw it: 25,806 less the fee 1,290 less cleaning 3,000 + tax 300.
    slip(d->m_arrOwnerSlips, "501", "5月分の家賃等", 5,
         {{"賃貸料", 25806, 0}, {"管理手数料", -1290, 0}});
    slip(d->m_arrSettlements, "S05", "2025年5月分の差引費用", 5, {{"清掃費", 3000, 300}});
    d->CreateOwnerTransfer(CDate(2025, 6, 10), FALSE, FALSE, nullptr);
    ASSERT_EQ(1, d->m_arrRemittances.GetSize());
    ASSERT_EQ(21216, d->m_arrRemittances[0]->m_nAmount);
    // June: every kind of line of a deduction slip, a refund among them.
    slip(d->m_arrOwnerSlips, "601", "6月分の家賃等", 6,
         {{"賃貸料", 60000, 0}, {"礼金", 100000, 0}, {"管理手数料", -3000, 0}});
    slip(d->m_arrSettlements, "S06", "2025年6月分の差引費用", 6,
         {{"送金手数料", 440, 0},
          {"管理手数料", 1000, 0},
          {"管理手数料の消費税", 400, 0},
          {"修繕費", 5500, 0},
          {"返金", -2000, 0}});
    d->CreateOwnerTransfer(CDate(2025, 7, 10), FALSE, FALSE, nullptr);
    // August, remitted by an older version that listed titles only.
    slip(d->m_arrOwnerSlips, "", "8月分の家賃等", 8, {{"賃貸料", 40000, 0}})->m_nState =
        CBillMonth::statePaid;
    slip(d->m_arrSettlements, "", "2025年8月分の差引費用", 8, {{"清掃費", 2000, 200}})->m_nState =
        CBillMonth::statePaid;
    CObvention* pOld = Remittance(2025, 9, "8月分の家賃等");
    pOld->m_nAmount = 40000 - 2200;
    d->m_arrRemittances.Add(pOld);
    // An open deduction slip of September was paid by nobody yet.
    slip(d->m_arrSettlements, "S09", "2025年9月分の差引費用", 9, {{"清掃費", 9999, 0}});
    m_store.m_arrBuildings.Add(d);

    CYearlyIncome income(m_store, m_archive);
    for (int pass = 0; pass < 2; ++pass) { // the transient marks of a count hide nothing
        ASSERT_TRUE(income.Recalculate(2025));
        ASSERT_EQ(3u, income.m_arrRows.size());
        const CYearlyIncomeRow& row = income.m_arrRows[2];
        long paid = 0;
        for (INT_PTR i = 0; i < d->m_arrRemittances.GetSize(); ++i)
            paid += d->m_arrRemittances[i]->m_nAmount;
        EXPECT_EQ(21216 + 151660 + 37800, paid);
        EXPECT_EQ(paid, row.nTransferred);
        EXPECT_EQ(25806 + 60000 + 2000 + 40000, row.nIncome);
        EXPECT_EQ(1290 + 3000 + 1000 + 400, row.nManagementFee);
        EXPECT_EQ(440, row.nTransferFee);
        EXPECT_EQ(3300 + 5500 + 2200, row.nOtherDeductions);
        EXPECT_EQ(100000, row.nKeyMoney);
    }
}

} // namespace
