/*
 * Checks the stored bytes of CItem and CPenaltyFee, the limit put on an item's ratio, and the tax
 * and late fees worked out from them. The record tests load a hand-built image, look at the
 * members and store the record again, expecting the same bytes except where loading changes a
 * value. The tax test works through the shared agency settings, so it resets them before each case
 * and again at the end.
 */
#include <gtest/gtest.h>

#include <utility>

#include "model/Item.h"
#include "model/PenaltyFee.h"
#include "model/RecordList.h"
#include "tests/model/RecordTestUtil.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

ArchiveBytes ItemImage(BYTE nVersion, double dRatio) {
    ArchiveBytes b;
    b.Byte(nVersion)
        .Str("賃貸料")
        .Long(65000)
        .Byte(1)
        .Long(1)
        .Byte(0x11)
        .Byte(1)
        .Double(dRatio)
        .Long(-300)
        .Str("口座振替");
    return b;
}

} // namespace

TEST(ItemTest, NewItemsAndTheirStoredForm) {
    CItem item("共益費");
    EXPECT_EQ(1, item.m_nVersion);
    EXPECT_EQ(CString("共益費"), item.m_strName);
    EXPECT_EQ(0, item.m_nAmount);
    EXPECT_EQ(0.0, item.m_dRatio);

    item.m_strName = "賃貸料";
    item.m_nAmount = 65000;
    item.m_nKind = 1;
    item.m_bAddTax = 1;
    item.m_nNature = 0x11;
    item.m_nFeeMode = 1;
    item.m_dRatio = 5.5;
    item.m_nFixedFee = -300;
    item.m_strMemo = "口座振替";
    EXPECT_EQ(ItemImage(1, 5.5).bytes(), Store(item));
}

// Loading cuts a ratio above 100 down to 100 but lets a negative one through: 150.0 is held as
// 100.0, -2.5 stays. Storing writes the held value, so 150.0 does not come back, while the version
// byte returns as it was read.
TEST(ItemTest, LoadKeepsTheVersionAndLimitsTheRatio) {
    struct Case {
        BYTE nVersion;
        double dStored, dHeld;
    } cases[] = {{1, 150.0, 100.0}, {3, 100.0, 100.0}, {1, -2.5, -2.5}, {2, 7.25, 7.25}};
    for (const Case& c : cases) {
        CItem item;
        EXPECT_EQ(0u, Load(item, ItemImage(c.nVersion, c.dStored).bytes()));
        EXPECT_EQ(c.nVersion, item.m_nVersion);
        EXPECT_EQ(c.dHeld, item.m_dRatio);
        EXPECT_EQ(CString("口座振替"), item.m_strMemo);
        EXPECT_EQ(-300, item.m_nFixedFee);
        EXPECT_EQ(ItemImage(c.nVersion, c.dHeld).bytes(), Store(item)) << c.dStored;
    }
}

TEST(ItemTest, NatureFlagForTheContractBill) {
    CItem item;
    item.m_nNature = 0x11;
    EXPECT_EQ(CItem::natureToOwner, item.m_nNature & 0x0F);
    EXPECT_TRUE(item.IsNotBilledOnContract());
    // 0x31 contains the bit 0x10 just as 0x11 does, so the answer cannot come from that bit alone:
    // an upper digit of 1 gives true, 3 and 0 give false.
    item.m_nNature = 0x31;
    EXPECT_FALSE(item.IsNotBilledOnContract());
    item.m_nNature = 0x01;
    EXPECT_FALSE(item.IsNotBilledOnContract());
}

TEST(ItemTest, AssignmentCopiesEveryFieldAndListsCopyDeep) {
    CItem src;
    Load(src, ItemImage(3, 12.0).bytes());
    CItem copy;
    copy = src;
    EXPECT_EQ(Store(src), Store(copy));

    CTypedPtrArray<CObArray, CItem*> a, b;
    a.Add(new CItem("敷金"));
    CopyRecords(b, a);
    ASSERT_EQ(1, b.GetSize());
    // The arrays hold plain pointers. If the copy shared them, b would point at a deleted item
    // once a is cleared, and the second DeleteRecords would free it again.
    EXPECT_NE(a.GetAt(0), b.GetAt(0));
    DeleteRecords(a);
    EXPECT_EQ(CString("敷金"), b.GetAt(0)->m_strName);
    DeleteRecords(b);
}

TEST(ItemTest, CutShortImagesFail) {
    ExpectEveryCutFails<CItem>(ItemImage(1, 5.0).bytes());
}

TEST(PenaltyFeeTest, StoredFormKeepsTheVersion) {
    ArchiveBytes b;
    b.Byte(4).Long(30).Long(3000);
    CPenaltyFee fee;
    EXPECT_EQ(1, fee.m_nVersion);
    Load(fee, b.bytes());
    EXPECT_EQ(4, fee.m_nVersion);
    EXPECT_EQ(30, fee.m_nDays);
    EXPECT_EQ(3000, fee.m_nFee);
    EXPECT_EQ(b.bytes(), Store(fee));
    ExpectEveryCutFails<CPenaltyFee>(b.bytes());
}

TEST(PenaltyFeeTest, FeeOfTheFirstRuleThatReachesTheDays) {
    CPenaltyFeeArray rules;
    EXPECT_EQ(0, CPenaltyFee::FeeForDays(rules, 5));
    for (auto [nDays, nFee] : {std::pair{10, 1000}, std::pair{30, 3000}}) {
        CPenaltyFee* p = new CPenaltyFee;
        p->m_nDays = nDays;
        p->m_nFee = nFee;
        rules.Add(p);
    }
    // The rules stand in rising order of days, and the first whose days are not below the delay
    // sets the fee: 10 days still cost 1000, 11 go on to the 30-day rule. Past the last rule its
    // fee stays, so 45 days cost 3000; without rules the fee is 0.
    const std::pair<int, int> cases[] = {{5, 1000}, {10, 1000}, {11, 3000}, {30, 3000}, {45, 3000}};
    for (auto [nLate, nFee] : cases)
        EXPECT_EQ(nFee, CPenaltyFee::FeeForDays(rules, nLate)) << nLate << " days";
    DeleteRecords(rules);
}

TEST(ItemTest, AmountWithTaxFollowsTheFlagRateAndFractionRule) {
    struct Case {
        BOOL bAddTax;
        int nRate;
        DWORD dwOptions2; // 0x8 rounds the tax's fraction half up instead of cutting it
        int nAmount, nWithTax;
    } cases[] = {
        {TRUE, 8, 0, 10000, 10800}, {FALSE, 8, 0, 10000, 10000}, {TRUE, 8, 0, 1234, 1332},
        {TRUE, 8, 0x8, 1234, 1333}, {FALSE, 8, 0x8, 1234, 1234},  {TRUE, 0, 0, 5000, 5000},
        {TRUE, 10, 0, -1234, -1357}, {TRUE, 10, 0, 0, 0},
    };
    CEnv& env = TestSupport::Agency().m_env;
    for (const auto& c : cases) {
        env = CEnv();
        env.m_nTaxRate = c.nRate;
        env.m_dwOptions2 = c.dwOptions2;
        CItem item("賃貸料");
        item.m_nAmount = c.nAmount;
        item.m_bAddTax = c.bAddTax;
        EXPECT_EQ(c.nWithTax, item.GetAmountWithTax())
            << c.bAddTax << " " << c.nRate << "% " << c.dwOptions2 << " " << c.nAmount;
    }
    env = CEnv();
}
