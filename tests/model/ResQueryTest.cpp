/*
 * Exercises the questions a CRes answers from its own lists and meter settings: which item has a
 * name or kind, whether a month bills utilities, what the monthly sum is, and how the management
 * fee reads as text. Most tests begin with EmptyRes, add the items a case needs and compare the
 * answer with a literal result. Near misses stand beside the hits to mark the border of each rule.
 * The monthly sum also depends on the agency's shared tax rate, which its test resets before and
 * after.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/Res.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// The item goes into the record's list as a raw pointer. The returned pointer is for setting more
// fields or comparing identity, and the caller must not delete it.
CItem* AddItem(CRes& res, const char* name, int nAmount = 0, BYTE nKind = 0) {
    CItem* pItem = new CItem(name);
    pItem->m_nAmount = nAmount;
    pItem->m_nKind = nKind;
    res.m_arrMonthlyItems.Add(pItem);
    return pItem;
}

// A record whose monthly items are exactly the ones the test adds.
struct EmptyRes : CRes {
    // A new CRes already holds a rent and a common-charge item, which would disturb sums and
    // lookups. They are deleted before the list is emptied so that neither objects nor dangling
    // pointers remain. The default move-in items stay.
    EmptyRes() {
        for (INT_PTR i = 0; i < m_arrMonthlyItems.GetSize(); ++i)
            delete m_arrMonthlyItems.GetAt(i);
        m_arrMonthlyItems.RemoveAll();
    }
};

// The amount stays 0, since the fee text is made from the ratio and the fixed fee.
CItem* AddOwnerItem(CRes& res, const char* name, BYTE nFeeMode, double dRatio, int nFixedFee) {
    CItem* pItem = AddItem(res, name);
    pItem->m_nNature = CItem::natureToOwner;
    pItem->m_nFeeMode = nFeeMode;
    pItem->m_dRatio = dRatio;
    pItem->m_nFixedFee = nFixedFee;
    return pItem;
}

} // namespace

TEST(ResQueryTest, ItemsAreFoundByExactNameInListOrder) {
    EmptyRes res;
    AddItem(res, "駐車代");
    CItem* pParking = AddItem(res, "駐車料");
    AddItem(res, "");
    // ポ ends in the byte of the bar: the split must not cut the name there.
    CItem* pPump = AddItem(res, "ポンプ代");

    // Each item in list order is held against the whole set of names, so the first item that fits
    // any piece is the answer. An empty piece is a name like the others, which is why found
    // separates NULL from an empty string.
    struct Case {
        const char* names;
        const char* found; // NULL: none
    } cases[] = {
        {"駐車料|駐車代", "駐車代"}, // the list order wins over the order of the names
        {"駐車料", "駐車料"},
        {"駐車料金|駐車場", nullptr},
        {"駐車", nullptr},     // no partial match
        {"駐車料|", "駐車料"}, // the empty piece matches the empty name, later in the list
        {"|", ""},
        {"ポンプ代|x", "ポンプ代"},
        {"ﾎﾟﾝﾌﾟ代", nullptr}, // width counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        CItem* pItem = res.FindItemByNames(c.names);
        if (!c.found) {
            EXPECT_EQ(nullptr, pItem);
            continue;
        }
        ASSERT_NE(nullptr, pItem);
        EXPECT_EQ(CString(c.found), pItem->m_strName);
    }
    // Comparing pointers proves that the item in the list is returned, not an equal one.
    EXPECT_EQ(pParking, res.FindItemByNames("駐車料"));
    EXPECT_EQ(pPump, res.FindItemByNames("ポンプ代"));

    EXPECT_TRUE(res.HasItemNamed("駐車代"));
    EXPECT_TRUE(res.HasItemNamed(""));
    EXPECT_FALSE(res.HasItemNamed("駐車"));
    EXPECT_FALSE(res.HasItemNamed("ポンプ代 "));

    // The move-in items are not searched.
    CRes fresh;
    // A plain CRes starts with 敷金 and 礼金 among its move-in items, so these misses come from the
    // list being searched, not from absent names.
    EXPECT_FALSE(fresh.HasItemNamed("敷金"));
    EXPECT_EQ(nullptr, fresh.FindItemByNames("敷金|礼金"));
}

TEST(ResQueryTest, KindQueriesTestTheWholeKindByteOfMonthlyItems) {
    EmptyRes res;
    EXPECT_FALSE(res.HasItemOfKind1() || res.HasItemOfKind2() || res.HasItemOfKind3());
    AddItem(res, "水道代", 0, 1);
    AddItem(res, "ガス代", 0, 0x13); // high bits set: not gas by this query
    EXPECT_TRUE(res.HasItemOfKind1());
    EXPECT_FALSE(res.HasItemOfKind2());
    // The low four bits of 0x13 are 3, so a query that masked the byte would wrongly answer yes
    // here.
    EXPECT_FALSE(res.HasItemOfKind3());
    res.m_arrMoveInItems.Add(new CItem("電気代"));
    // The record already has default move-in items, so the new one is found at the end of the
    // list.
    res.m_arrMoveInItems.GetAt(res.m_arrMoveInItems.GetSize() - 1)->m_nKind = 2;
    EXPECT_FALSE(res.HasItemOfKind2());
    AddItem(res, "電気代", 0, 2);
    AddItem(res, "ガス代", 0, 3);
    EXPECT_TRUE(res.HasItemOfKind2());
    EXPECT_TRUE(res.HasItemOfKind3());
}

TEST(ResQueryTest, UtilityAndCycleMonthsFollowTheMetersAndTheWaterCycle) {
    // The cycle answer depends on the cycle and the month alone, even with nothing metered: 1 and
    // 9 accept the even months tried, 2 the odd one, and 0 none. The utility answer applies the
    // cycle to water only; with cycle 0 water counts in the month tried, and electricity or gas
    // counts whatever the cycle says.
    struct Case {
        const char* what;
        BYTE nItemKind; // 0: no metered item
        short nWaterMode, nElecMode, nGasMode, nWaterCycle;
        int nMonth;
        BOOL bUtility, bCycle;
    } cases[] = {
        {"nothing metered", 0, 0, 0, 0, 1, 6, FALSE, TRUE},
        {"monthly water", 1, 0, 0, 0, 0, 7, TRUE, FALSE},
        {"even months, read in the month", 1, 0, 0, 0, 9, 6, TRUE, TRUE},
        {"even months, odd month", 1, 0, 0, 0, 9, 7, FALSE, FALSE},
        {"odd months", 1, 0, 0, 0, 2, 7, TRUE, TRUE},
        {"odd months, even month", 1, 0, 0, 0, 2, 12, FALSE, FALSE},
        {"cycle 3", 1, 0, 0, 0, 3, 7, FALSE, FALSE},
        {"water sub-meter without an item", 0, 2, 0, 0, 1, 8, TRUE, TRUE},
        {"water allocated without an item", 0, 3, 0, 0, 1, 9, FALSE, FALSE},
        {"own water meter only", 0, 1, 0, 0, 0, 9, FALSE, FALSE},
        {"electricity by use", 2, 0, 0, 0, 2, 12, TRUE, FALSE},
        {"gas by use", 3, 0, 0, 0, 3, 5, TRUE, FALSE},
        {"electricity sub-meter", 0, 0, 2, 0, 2, 12, TRUE, FALSE},
        {"gas allocated", 0, 0, 0, 3, 1, 1, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyRes res;
        // An ordinary item is present in each case, so a FALSE does not come from an empty list.
        AddItem(res, "賃貸料", 50000);
        if (c.nItemKind)
            AddItem(res, "使用料", 0, c.nItemKind);
        res.m_nWaterMode = c.nWaterMode;
        res.m_nElecMode = c.nElecMode;
        res.m_nGasMode = c.nGasMode;
        res.m_nWaterCycle = c.nWaterCycle;
        CDate date(2025, static_cast<short>(c.nMonth), 1);
        EXPECT_EQ(c.bUtility, res.IsUtilityMonth(date));
        EXPECT_EQ(c.bCycle, res.IsCycleMonth(date));
    }
}

TEST(ResQueryTest, MonthlyTotalAddsTaxAndIsZeroWithChargesByUse) {
    // The settings are shared with other tests, so they start from defaults here and return to
    // them at the end.
    TestSupport::Agency().m_env = CEnv();
    TestSupport::Agency().m_env.m_nTaxRate = 10;
    EmptyRes res;
    EXPECT_EQ(0, res.GetMonthlyTotal());
    AddItem(res, "賃貸料", 50000);
    EXPECT_EQ(50000, res.GetMonthlyTotal());
    CItem* pFee = AddItem(res, "管理費", 3000);
    pFee->m_bAddTax = TRUE;
    // The rent has no tax flag and counts as 50000; the fee becomes 3000 + 300. The literal 53300
    // on the next check keeps a wrong GetAmountWithTax from confirming itself.
    EXPECT_EQ(50000 + pFee->GetAmountWithTax(), res.GetMonthlyTotal());
    EXPECT_EQ(53300, res.GetMonthlyTotal());
    AddItem(res, "水道代", 2000, 1);
    // One item of kind 1 turns the whole sum into 0 instead of adding its 2000, as a charge by use
    // has no fixed monthly amount.
    EXPECT_EQ(0, res.GetMonthlyTotal());
    TestSupport::Agency().m_env = CEnv();
}

TEST(ResQueryTest, PenaltyFeesSortByAscendingDays) {
    CRes res;
    // Days and fees are paired by index. The two entries of 10 days must come out as 1000, then
    // 1500, which is both the order they were added in and ascending by fee.
    const int days[] = {30, 10, 60, 10, 0};
    const int fees[] = {3000, 1000, 5000, 1500, 500};
    for (int i = 0; i < 5; ++i) {
        CPenaltyFee* pFee = new CPenaltyFee;
        pFee->m_nDays = days[i];
        pFee->m_nFee = fees[i];
        res.m_arrPenaltyFees.Add(pFee);
    }
    res.SortPenaltyFees();
    const int sortedDays[] = {0, 10, 10, 30, 60};
    const int sortedFees[] = {500, 1000, 1500, 3000, 5000};
    ASSERT_EQ(5, res.m_arrPenaltyFees.GetSize());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sortedDays[i], res.m_arrPenaltyFees[i]->m_nDays) << i;
        EXPECT_EQ(sortedFees[i], res.m_arrPenaltyFees[i]->m_nFee) << i;
    }
    CRes empty;
    empty.SortPenaltyFees();
    EXPECT_EQ(0, empty.m_arrPenaltyFees.GetSize());
}

TEST(ResQueryTest, DocAssignmentNeedsBothNameAndDefinitionFile) {
    CRes res;
    EXPECT_EQ(nullptr, res.FindDocAssignment("契約書", "契約書.TXT"));
    // The first entry shares only the name with the third and the second only the file, so a
    // lookup testing just one of them would stop too early.
    const char* entries[][2] = {
        {"契約書", "A.TXT"}, {"重要事項", "契約書.TXT"}, {"契約書", "契約書.TXT"}};
    for (auto& e : entries) {
        CGenItem* pItem = new CGenItem;
        pItem->m_strDocName = e[0];
        pItem->m_strDefFile = e[1];
        res.m_arrDocAssigns.Add(pItem);
    }
    EXPECT_EQ(res.m_arrDocAssigns[2], res.FindDocAssignment("契約書", "契約書.TXT"));
    EXPECT_EQ(res.m_arrDocAssigns[0], res.FindDocAssignment("契約書", "A.TXT"));
    // The file name is compared with regard to case.
    EXPECT_EQ(nullptr, res.FindDocAssignment("契約書", "a.txt"));
    // Both texts occur in the list, but in different entries.
    EXPECT_EQ(nullptr, res.FindDocAssignment("重要事項", "A.TXT"));
}

TEST(ResQueryTest, ManagementFeeRatesGroupEqualRatiosOfTheOwnersItems) {
    struct Item {
        const char* name;
        BYTE nNature;
        BYTE nFeeMode;
        double dRatio;
        int nFixedFee;
    };
    // Neighbouring items with the same ratio share one group: their first two bytes, one Japanese
    // character, are joined by ＋ before the rate. Fee mode 0 ignores the ratio and adds the fixed
    // fee to a sum printed last, as 2000 + 1500 gives 3,500; a sum of zero prints nothing.
    struct Case {
        const char* what;
        std::vector<Item> items;
        const char* text;
    } cases[] = {
        {"one group and a fixed fee",
         {{"賃貸料", 1, 1, 5, 0}, {"共益費", 1, 1, 5, 0}, {"駐車代", 1, 0, 0, 1000}},
         "賃＋共＊率 5%固定管理1,000"},
        {"two groups",
         {{"賃貸料", 1, 1, 5, 0}, {"共益費", 1, 1, 5, 0}, {"管理費", 1, 1, 3, 0}},
         "賃＋共＊率 5%管＊率 3%"},
        {"a later item of the first ratio starts a new group",
         {{"賃貸料", 1, 1, 5, 0}, {"管理費", 1, 1, 3, 0}, {"共益費", 1, 1, 5, 0}},
         "賃＊率 5%管＊率 3%共＊率 5%"},
        {"the ratio is cut to whole percent", {{"賃貸料", 1, 2, 5.9, 0}}, "賃＊率 5%"},
        {"only the owner's plain items count",
         {{"仲介料", 0, 1, 5, 0},
          {"敷金", 4, 1, 5, 0},
          {"振替料", 0x11, 1, 5, 0},
          {"賃貸料", 1, 1, 8, 0}},
         "賃＊率 8%"},
        {"fixed fees only",
         {{"賃貸料", 1, 0, 5, 2000}, {"共益費", 1, 0, 0, 1500}},
         "固定管理3,500"},
        {"a single-byte name gives its first two bytes", {{"PARK", 1, 1, 10, 0}}, "PA＊率 10%"},
        {"a one-byte name whole", {{"P", 1, 1, 10, 0}}, "P＊率 10%"},
        {"fixed fees that sum to zero", {{"賃貸料", 1, 0, 0, 0}}, ""},
        {"no items", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyRes res;
        // The nature set by AddOwnerItem is overwritten with the case's own. In the table 0x11 is
        // left out although its low bits are 1, so the whole byte has to match.
        for (const Item& it : c.items)
            AddOwnerItem(res, it.name, it.nFeeMode, it.dRatio, it.nFixedFee)->m_nNature =
                it.nNature;
        // A grouping that marked items as handled, or reordered them, would show up in the second
        // call.
        EXPECT_EQ(CString(c.text), res.FormatManagementFeeRates());
        // The same text on a second call.
        EXPECT_EQ(CString(c.text), res.FormatManagementFeeRates());
    }
}
