// The water usage statistics: which tenancies count, their monthly usage, the group of their
// layout, and the scores and deviation values of usage sets worked by hand, the degenerate
// groups (one member, all equal, none) among them; over a data folder, the tenancies given
// back after the start read for the figures and given back again.
#include <gtest/gtest.h>

#include <vector>

#include "ledger/WaterUsageStats.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/RecordFile.h"
#include "model/TenancyWalk.h"
#include "tests/model/BuildingStoreFixture.h"

namespace {

// The group codes double as positions in the expected tables and as indexes into m_figures, so a
// row tagged S is summed up in m_figures[S].
const int S = CWaterUsageStats::SINGLE;
const int F = CWaterUsageStats::FAMILY;

// A tenancy the statistics count: a metered water item, a tenant, a confirmed contract, an
// apartment; the meter read 100 then 130.
CCust* Metered(const char* tenant = "山田太郎", const char* layout = "2DK") {
    // The caller owns the record. The table tests delete it after their check; the store test puts
    // it into a building's tenant array instead. Each test starts from this countable state and
    // changes only what it is about.
    CCust* pCust = new CCust;
    pCust->m_strName = tenant;
    pCust->m_bContracted = TRUE;
    pCust->m_res.m_strPropertyKind = "アパート";
    pCust->m_res.m_strLayoutType = layout;
    // Only the items of this tenancy, not the terms' defaults.
    for (INT_PTR i = 0; i < pCust->m_res.m_arrMonthlyItems.GetSize(); ++i)
        delete pCust->m_res.m_arrMonthlyItems[i];
    // The loop above has freed the items, so the array must be emptied before new ones go in, or
    // it would still hold pointers to deleted items.
    pCust->m_res.m_arrMonthlyItems.RemoveAll();
    // The rent goes in first, so the water item sits at index 1, where the "no water item" case
    // reaches for it.
    CItem* pRent = new CItem;
    pRent->m_strName = "家賃";
    pRent->m_nAmount = 50000;
    pCust->m_res.m_arrMonthlyItems.Add(pRent);
    CItem* pWater = new CItem;
    pWater->m_strName = "水道料";
    // Kind 1 makes this the metered water item. The name does not decide it: with kind 2 and the
    // same name the tenancy is no longer counted.
    pWater->m_nKind = 1;
    pCust->m_res.m_arrMonthlyItems.Add(pWater);
    pCust->m_dWaterPrev = 100;
    pCust->m_dWaterNow = 130;
    // The fixed-charge cases that set no reading date of their own measure their months back from
    // this one, so moving it changes their expected usage.
    pCust->m_dateWaterRead = CDate(2025, 6, 10);
    return pCust;
}

TEST(WaterUsageStatsTest, OnlyHousingWithAMeteredTenantUnderContractCounts) {
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no std::function.
        void (*change)(CCust&);
        bool counted;
    } cases[] = {
        {"as made", [](CCust&) {}, true},
        {"no water item", [](CCust& c) { c.m_res.m_arrMonthlyItems[1]->m_nKind = 2; }, false},
        {"vacant", [](CCust& c) { c.m_strName.Empty(); }, false},
        {"contract not confirmed", [](CCust& c) { c.m_bContracted = FALSE; }, false},
        {"a shop", [](CCust& c) { c.m_res.m_strPropertyKind = "店舗"; }, false},
        {"a flat", [](CCust& c) { c.m_res.m_strPropertyKind = "賃貸マンション"; }, true},
        {"a house", [](CCust& c) { c.m_res.m_strPropertyKind = "一戸建て"; }, true},
        {"left: cancellation confirmed, the tenant is the move-out contact",
         [](CCust& c) {
             c.m_nMoveOut = 1;
             c.m_settlement.m_strName = c.m_strName;
         },
         false},
        // Whoever the settlement goes to, the tenant has left.
        {"cancellation confirmed, another move-out contact",
         [](CCust& c) {
             c.m_nMoveOut = 1;
             c.m_settlement.m_strName = "山田花子";
         },
         false},
    };
    for (const auto& test : cases) {
        // A fresh record for each case, so that one case's change cannot leak into the next.
        CCust* pCust = Metered();
        test.change(*pCust);
        // Comparing with FALSE turns the BOOL into a bool, so that any nonzero result equals true.
        // EXPECT rather than ASSERT lets a failing case still reach the delete and the remaining
        // cases run.
        EXPECT_EQ(test.counted, CWaterUsageStats::IsCounted(*pCust) != FALSE) << test.what;
        delete pCust;
    }
}

TEST(WaterUsageStatsTest, MonthlyUsageFollowsTheReadingCycleAndTheFixedChargePeriod) {
    const struct {
        const char* what;
        double prev, now;
        void (*change)(CCust&);
        // Whole units per month. The two ways of dividing round differently: a two-month cycle
        // cuts (31 / 2 = 15.5 gives 15), while a fixed charge rounds to the nearest (32 / 3 =
        // 10.67 gives 11). A wrapped meter gets 10,000 added: 20 - 9990 + 10000 = 30.
        int usage;
    } cases[] = {
        {"monthly", 100, 130, [](CCust&) {}, 30},
        {"meter wrapped at 10,000", 9990, 20, [](CCust&) {}, 30},
        {"read every two months: half", 100, 131, [](CCust& c) { c.m_res.m_nWaterCycle = 1; }, 15},
        {"odd months, parity swapped", 100, 131, [](CCust& c) { c.m_res.m_nWaterCycle = 2 | 8; },
         15},
        {"only the parity bit: monthly", 100, 131, [](CCust& c) { c.m_res.m_nWaterCycle = 8; }, 31},
        {"fixed charge, December to March: 3 months (32 / 3 = 10.67)", 100, 132,
         [](CCust& c) {
             // Months are counted by the calendar, not by days: 20 December to 5 March is 75 days
             // but three month steps, and the year boundary between them must not turn the count
             // negative.
             c.m_bWaterHalfYear = TRUE;
             c.m_dateWaterRead = CDate(2025, 3, 5);
             c.m_dateReserved1 = CDate(2024, 12, 20);
         },
         11},
        {"fixed charge, the previous date is this reading's: the period the charge counted", 100,
         130,
         [](CCust& c) {
             // With the previous date equal to the reading date the span would be zero months. The
             // period comes from the two half-year dates instead: January to March is 2 months,
             // and 30 / 2 = 15. Falling back to one month would give 30.
             c.m_bWaterHalfYear = TRUE;
             c.m_dateWaterRead = CDate(2025, 3, 5);
             c.m_dateReserved1 = c.m_dateWaterRead;
             c.m_dateWaterHalf = c.m_dateWaterRead;
             c.m_datePrevWaterHalf = CDate(2025, 1, 5);
         },
         15},
        {"fixed charge, ten years between the readings: 120 months", 34, 1234,
         [](CCust& c) {
             // The years must enter the count: June to June is zero by month number alone, but 10
             // x 12 = 120 months here, and 1200 / 120 = 10.
             c.m_bWaterHalfYear = TRUE;
             c.m_dateWaterRead = CDate(2025, 6, 10);
             c.m_dateReserved1 = CDate(2015, 6, 10);
         },
         10},
        {"fixed charge without a reading date: the half year", 100, 160,
         [](CCust& c) {
             // An earlier date alone gives no span, so the divisor is six months: 60 / 6 = 10.
             c.m_bWaterHalfYear = TRUE;
             c.m_dateWaterRead = CDate();
             c.m_dateReserved1 = CDate(2025, 1, 10);
         },
         10},
        {"fixed charge without any earlier date: the half year", 100, 160,
         [](CCust& c) { c.m_bWaterHalfYear = TRUE; }, 10},
        {"fixed charge, previous date after the reading: one month", 100, 160,
         [](CCust& c) {
             // September lies three months after the June reading, so the span would be -3. It is
             // raised to one month, which gives 60; the six months used when dates are missing
             // would give 10.
             c.m_bWaterHalfYear = TRUE;
             c.m_dateReserved1 = CDate(2025, 9, 1);
         },
         60},
        {"fixed charge, both in one month", 100, 125,
         [](CCust& c) {
             // 1 June and 10 June are zero calendar months apart. The span is held at one month at
             // least, which also keeps the division away from zero.
             c.m_bWaterHalfYear = TRUE;
             c.m_dateReserved1 = CDate(2025, 6, 1);
         },
         25},
    };
    for (const auto& test : cases) {
        CCust* pCust = Metered();
        pCust->m_dWaterPrev = test.prev;
        pCust->m_dWaterNow = test.now;
        // Runs after the readings are set, so a case may override anything prepared before it.
        test.change(*pCust);
        EXPECT_EQ(test.usage, CWaterUsageStats::MonthlyUsage(*pCust)) << test.what;
        delete pCust;
    }
}

TEST(WaterUsageStatsTest, LayoutsWithOneRoomAreSingle) {
    const struct {
        const char* layout;
        // Full-width and half-width spellings must land in the same group. Family is the fallback:
        // an empty layout, or one not recognised as a single room, goes there.
        int group;
    } cases[] = {
        {"１ＬＤＫ", S},
        {"1K", S},
        {"ワンルーム", S},
        {"ﾜﾝﾙｰﾑ", S},
        {"2DK", F},
        {"３ＬＤＫ", F},
        {"", F},
        // "緯" ends in the byte of "ﾜ": a byte search would find "ﾜﾝ" across the two.
        {"緯ﾝ", F},
    };
    for (const auto& test : cases)
        EXPECT_EQ(test.group, CWaterUsageStats::GroupOfLayout(test.layout)) << test.layout;
}

TEST(WaterUsageStatsTest, ScoresAndDeviationValuesOfUsageSets) {
    // score = 100 - (usage - min) x 100 / (max - min), truncated; deviation value =
    // (score - mean) / standard deviation x 10 + 50, truncated.
    const struct {
        const char* what;
        // Parallel lists: entry i of each belongs to the same tenancy. Rows stay in input order
        // even when the groups are mixed, so the results can be compared index by index.
        std::vector<int> usages, groups, scores, deviations;
    } cases[] = {
        {"one tenant", {12}, {S}, {100}, {50}},
        {"all equal", {20, 20, 20}, {F, F, F}, {100, 100, 100}, {50, 50, 50}},
        // Scores 100, 50, 0: mean 50, sd sqrt(5000 / 3) = 40.82; 50 / 40.82 x 10 = 12.25.
        {"the family group empty", {10, 20, 30}, {S, S, S}, {100, 50, 0}, {62, 50, 37}},
        // Family 15 and 45: scores 100 and 0, mean 50, sd 50.
        {"both groups, each on its own",
         {10, 15, 20, 45, 30},
         {S, F, S, F, S},
         {100, 100, 50, 0, 0},
         {62, 60, 50, 40, 37}},
        // 17: 100 - 700 / 30 = 76.67 -> 76; mean 58.67, sd 42.62; (76 - 58.67) / 42.62 x 10
        // = 4.07 -> 54; (0 - 58.67) / 42.62 x 10 = -13.76 -> 36.24 -> 36.
        {"fractions are cut", {10, 17, 40}, {F, F, F}, {100, 76, 0}, {59, 54, 36}},
        // Two at the minimum: scores 100, 100, 0; mean 66.67, sd 47.14.
        {"ties at the minimum", {7, 7, 9}, {S, S, S}, {100, 100, 0}, {57, 57, 35}},
    };
    // The standard deviation divides by the number of members, not by one less. The cut to a whole
    // number comes after the 50 is added: for a score of 0 in the group 100, 50, 0 that is 50 -
    // 12.25 = 37.75, so 37, where cutting -12.25 first would give 38. A group without spread has a
    // zero divisor in both formulas and gets the fixed values 100 and 50.
    for (const auto& test : cases) {
        CWaterUsageStats stats;
        stats.Rate(test.usages, test.groups);
        // ASSERT, because the loop below indexes m_rows by the size of the input.
        ASSERT_EQ(test.usages.size(), stats.m_rows.size()) << test.what;
        for (size_t i = 0; i < test.usages.size(); ++i) {
            EXPECT_EQ(test.scores[i], stats.m_rows[i].nScore) << test.what << " #" << i;
            EXPECT_EQ(test.deviations[i], stats.m_rows[i].nDeviation) << test.what << " #" << i;
        }
    }
}

TEST(WaterUsageStatsTest, GroupFiguresAndAnEmptyGroup) {
    CWaterUsageStats stats;
    stats.Rate({10, 15, 20, 45, 31}, {S, F, S, F, S});
    const CWaterUsageStats::Figures& single = stats.m_figures[S];
    EXPECT_EQ(3, single.nCount);
    EXPECT_EQ(61, single.nTotal);
    EXPECT_EQ(20, single.nAverage); // 20.33
    EXPECT_EQ(10, single.nMinimum);
    EXPECT_EQ(31, single.nMaximum);
    const CWaterUsageStats::Figures& family = stats.m_figures[F];
    EXPECT_EQ(2, family.nCount);
    EXPECT_EQ(30, family.nAverage); // 30.0
    EXPECT_EQ(15, family.nMinimum);
    EXPECT_EQ(45, family.nMaximum);

    // The same object is rated again on purpose: the figures of the first run must be cleared, and
    // a group without members must report a minimum of 0, not a leftover or a starting value.
    stats.Rate({}, {});
    for (const CWaterUsageStats::Figures& f : stats.m_figures) {
        EXPECT_EQ(0, f.nCount);
        EXPECT_EQ(0, f.nTotal);
        EXPECT_EQ(0, f.nAverage);
        EXPECT_EQ(0, f.nMinimum);
        EXPECT_EQ(0, f.nMaximum);
    }
}

TEST(WaterUsageStatsTest, TheStoreIsWalkedInOrderAndTheTenanciesKeepTheirValuesUnmodified) {
    CBuildingStore store;
    CBuilding* pFirst = new CBuilding;
    pFirst->m_arrTenants.Add(Metered("山田", "1K")); // 30
    pFirst->m_arrTenants.Add(nullptr);               // a room whose tenancy is not loaded
    CCust* pShop = Metered("店子", "1K");
    // The shop would otherwise count with a usage of 30; only its kind keeps it out. It still
    // occupies index 2 of its building.
    pShop->m_res.m_strPropertyKind = "店舗";
    pFirst->m_arrTenants.Add(pShop);
    CBuilding* pSecond = new CBuilding;
    CCust* pIdle = Metered("鈴木", "1K");
    // If it were rated, the single group's minimum would drop to 0 and the score of the usage 10
    // would fall from 100 to 66. It keeps index 0 of its building, so the next tenancy is expected
    // at index 1: a row holds array positions, not a running number.
    pIdle->m_dWaterNow = pIdle->m_dWaterPrev; // used nothing: left out
    pSecond->m_arrTenants.Add(pIdle);
    CCust* pSmall = Metered("佐藤", "ワンルーム");
    pSmall->m_dWaterNow = 110; // 10
    pSecond->m_arrTenants.Add(pSmall);
    CCust* pFamily = Metered("田中", "3LDK");
    pFamily->m_bWaterHalfYear = TRUE;
    // A stale value that Compute must overwrite; as the only family member this tenancy ends at
    // 50.
    pFamily->m_nWaterScore = 99;
    pSecond->m_arrTenants.Add(pFamily);
    store.m_arrBuildings.Add(pFirst);
    store.m_arrBuildings.Add(pSecond);

    CWaterUsageStats stats;
    stats.Compute(store);
    ASSERT_EQ(3u, stats.m_rows.size());
    const struct {
        // The single group has usages 30 and 10, hence scores 0 and 100 with mean 50 and deviation
        // 50, which gives 40 and 60.
        INT_PTR building, cust;
        int group, usage, score, deviation;
        BOOL fixed;
    } expected[] = {
        {0, 0, S, 30, 0, 40, FALSE},
        {1, 1, S, 10, 100, 60, FALSE},
        // Fixed charge without earlier dates: 30 over the half year.
        {1, 2, F, 5, 100, 50, TRUE},
    };
    for (size_t i = 0; i < 3; ++i) {
        const CWaterUsageStats::Row& row = stats.m_rows[i];
        EXPECT_EQ(expected[i].building, row.nBuilding) << i;
        EXPECT_EQ(expected[i].cust, row.nCust) << i;
        EXPECT_EQ(expected[i].group, row.nGroup) << i;
        EXPECT_EQ(expected[i].usage, row.nUsage) << i;
        EXPECT_EQ(expected[i].score, row.nScore) << i;
        EXPECT_EQ(expected[i].deviation, row.nDeviation) << i;
        EXPECT_EQ(expected[i].fixed, row.bFixedCharge) << i;
        // The two positions in a row are enough to find its tenancy again in the store.
        const CCust& cust = *store.m_arrBuildings[row.nBuilding]->m_arrTenants[row.nCust];
        EXPECT_EQ(row.nUsage, cust.m_nStatUsage) << i;
        EXPECT_EQ(row.nScore, cust.m_nStatScore) << i;
        // Mind the names: m_nWaterScore receives the deviation value, while the score itself goes
        // to m_nStatScore.
        EXPECT_EQ(row.nDeviation, cust.m_nWaterScore) << i;
        // Writing the statistics into a tenancy is not an edit, so it must not mark the record as
        // modified.
        EXPECT_EQ(0u, cust.m_dwFlags & RECORD_MODIFIED) << i;
    }
    // Tenancies left out of the rows are not written to either and keep their zeros.
    EXPECT_EQ(0, pIdle->m_nStatUsage);
    EXPECT_EQ(0, pShop->m_nWaterScore);
}

// Two buildings written to a data folder: the figures over the tenancies given back are those
// over the tenancies held, and the walk keeps none of them; a building open before keeps its
// own, with the values written into them.
class WaterUsageStatsWalkTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        // The ids given to the rooms here must match those in kTenancies below, since each tenancy
        // is saved under its own id.
        MakeBuilding(0x5E000010, "メゾン青葉", "1",
                     {{0x5E000011, "101", "山田"}, {0x5E000012, "102", "店子"}});
        MakeBuilding(0x5E000020, "けやき荘", "2",
                     {{0x5E000021, "201", "佐藤"}, {0x5E000022, "202", "田中"}});
        const struct {
            DWORD nId;
            const char *building, *room, *tenant, *layout;
            // The previous reading stays at 100 from Metered, so the usages are 30, 0, 10 and 60.
            double dNow;
        } kTenancies[] = {
            {0x5E000011, "メゾン青葉", "101", "山田", "1K", 130},
            {0x5E000012, "メゾン青葉", "102", "店子", "1K", 100}, // used nothing
            {0x5E000021, "けやき荘", "201", "佐藤", "ワンルーム", 110},
            {0x5E000022, "けやき荘", "202", "田中", "3LDK", 160},
        };
        for (const auto& t : kTenancies) {
            CCust* pCust = Metered(t.tenant, t.layout);
            pCust->m_nCustId = t.nId;
            pCust->m_res.m_strBuildingName = t.building;
            pCust->m_res.m_strRoomNo = t.room;
            pCust->m_dWaterNow = t.dNow;
            // A fatal failure in SetUp makes gtest skip the test body, so no test runs over a
            // half-written folder.
            ASSERT_TRUE(pCust->SaveToFile());
            delete pCust;
        }
        // Loading comes after the files are written. Sorting by number then fixes メゾン青葉 at index 0
        // and けやき荘 at index 1, which the test relies on.
        m_store.LoadAll();
        m_store.SortByNumber();
    }
    CBuilding& Building(INT_PTR b) { return *m_store.m_arrBuildings[b]; }
    // The rows as the list shows them.
    std::vector<std::string> Rows(const CWaterUsageStats& stats) {
        // One string per row, for example "0:0 メゾン青葉 山田 30/0/40", so that two runs compare with a
        // single EXPECT_EQ and a mismatch prints readable text.
        std::vector<std::string> rows;
        for (const auto& r : stats.m_rows)
            rows.push_back(std::to_string(r.nBuilding) + ":" + std::to_string(r.nCust) + " " +
                           std::string(r.strBuilding) + " " + std::string(r.strTenant) + " " +
                           std::to_string(r.nUsage) + "/" + std::to_string(r.nScore) + "/" +
                           std::to_string(r.nDeviation));
        return rows;
    }

    CBuildingStore m_store;
};

TEST_F(WaterUsageStatsWalkTest,
       TheFiguresOfTenanciesGivenBackAreThoseOfTenanciesHeldAndNoneIsKept) {
    for (INT_PTR b = 0; b < 2; ++b)
        Building(b).LoadTenants();
    CWaterUsageStats held;
    held.Compute(m_store);
    // Three rows from four tenancies, as 店子 used nothing. Row 1 is therefore the first tenancy of
    // the second building.
    ASSERT_EQ(3u, held.m_rows.size());
    EXPECT_EQ(CString("けやき荘"), held.m_rows[1].strBuilding);
    EXPECT_EQ(CString("佐藤"), held.m_rows[1].strTenant);

    // Both buildings must really be empty before the second run, or it would only repeat the
    // first. The rows of the first run stay usable because they carry the names themselves.
    for (INT_PTR b = 0; b < 2; ++b)
        ASSERT_TRUE(Building(b).ReleaseTenants());
    // Taken after the release and before Compute, so that any record the walk leaves alive raises
    // the count, even one no building holds.
    const long long nLive = CCust::GetLiveCount();
    CWaterUsageStats givenBack;
    givenBack.Compute(m_store);
    EXPECT_EQ(Rows(held), Rows(givenBack));
    EXPECT_EQ(0, CountTenanciesHeld(m_store.m_arrBuildings));
    EXPECT_EQ(nLive, CCust::GetLiveCount()) << "no record kept anywhere else";

    // けやき荘 open in the tree: its tenancies stay, with their values; メゾン青葉's go back.
    Building(1).LoadTenants();
    // Kept to show below that Compute worked on this very record and did not replace it with one
    // read anew.
    CCust* pSato = Building(1).m_arrTenants.Raw()[0];
    ASSERT_NE(nullptr, pSato);
    CWaterUsageStats open;
    open.Compute(m_store);
    EXPECT_EQ(Rows(held), Rows(open));
    // Both belong to けやき荘; the two of メゾン青葉 were read for the figures and given back.
    EXPECT_EQ(2, CountTenanciesHeld(m_store.m_arrBuildings));
    EXPECT_TRUE(Building(0).m_arrTenants.IsReleased());
    EXPECT_EQ(pSato, Building(1).m_arrTenants.Raw()[0]);
    EXPECT_EQ(open.m_rows[1].nDeviation, pSato->m_nWaterScore);
    EXPECT_EQ(open.m_rows[1].nScore, pSato->m_nStatScore);
    EXPECT_EQ(0u, pSato->m_dwFlags & RECORD_MODIFIED);

    // A row read again takes its values with it.
    Building(0).LoadTenants();
    // Read from its file again, so the values from the runs above are gone: they were written to
    // the record in memory, not saved.
    CCust& yamada = *Building(0).m_arrTenants[0];
    EXPECT_EQ(0, yamada.m_nWaterScore) << "as its file holds it";
    // Stamp copies the row's values into the record without a new computation. 山田 has usage 30,
    // score 0 and deviation value 40, so the two nonzero values are the ones that show the copy.
    open.m_rows[0].Stamp(yamada);
    EXPECT_EQ(open.m_rows[0].nDeviation, yamada.m_nWaterScore);
    EXPECT_EQ(open.m_rows[0].nUsage, yamada.m_nStatUsage);
}

} // namespace
