// Water and sewer charges of hand-worked tenancies: monthly, two-month halves, half-year fixed
// charges with their true-up, quick tables and formulas of the formula language, the formula
// picker, and the readings that must be refused with every charge left as it was (the clock
// stands at 2025-06-16 10:00).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/WaterFormula.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/RecordFile.h"
#include "model/RecordList.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/agency/FakeAgency.h"
#include "toolkit/CalcData.h"
#include "toolkit/CalcRule.h"

namespace {

CCalcRule* MakeFormula(const char* name, const char* source, const char* description = "") {
    CCalcRule* p = new CCalcRule;
    p->m_strFuncName = name;
    p->m_strSource = source;
    p->m_strDescription = description;
    return p;
}

// A quick table charging 10 yen a unit for usages 0 to 40.
CCalcRule* MakeQuickTable(const char* name) {
    CCalcRule* p = new CCalcRule;
    p->m_strFuncName = name;
    p->m_dwQuickTable = 1;
    for (int i = 0; i <= 40; ++i)
        p->m_arrQuickTable.Add(static_cast<DWORD>(i * 10));
    return p;
}

CItem* WaterItem() {
    CItem* p = new CItem;
    p->m_strName = "水道料";
    p->m_nKind = CItem::kindWater;
    return p;
}

void AddWaterBill(CCust& c, CDate month, int amount, const char* name = "水道料") {
    CBillMonth* p = new CBillMonth;
    p->m_dateMonth = month;
    CBill* pLine = new CBill;
    pLine->m_nKind = CBill::kindMonthly;
    pLine->m_strName = name;
    pLine->m_nAmount = amount;
    p->m_arrLines.Add(pLine);
    c.m_arrBills.Add(p);
}

// Every field a water calculation may change, to compare before and after.
struct WaterFields {
    int water, sewer, waterA, waterB, sewerA, sewerB, total, carry, prevTotal, prevCarry, prevWater;
    CDate half, prevHalf;
    DWORD flags;

    static WaterFields Of(const CCust& c) {
        return {c.m_nWaterCharge,      c.m_nSewerCharge,  c.m_nWaterChargeA,    c.m_nWaterChargeB,
                c.m_nSewerChargeA,     c.m_nSewerChargeB, c.m_nWaterHalfAmount, c.m_nWaterCarry,
                c.m_nPrevHalfAmount,   c.m_nPrevCarry,    c.m_nPrevWaterCharge, c.m_dateWaterHalf,
                c.m_datePrevWaterHalf, c.m_dwFlags};
    }
    bool operator==(const WaterFields& o) const {
        return water == o.water && sewer == o.sewer && waterA == o.waterA && waterB == o.waterB &&
               sewerA == o.sewerA && sewerB == o.sewerB && total == o.total && carry == o.carry &&
               prevTotal == o.prevTotal && prevCarry == o.prevCarry && prevWater == o.prevWater &&
               half.IsSame(o.half) && prevHalf.IsSame(o.prevHalf) && flags == o.flags;
    }
};

class WaterChargeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedEnv = TestSupport::Agency().m_env;
        TestSupport::Agency().m_env.m_dwOptions = ENV_DATE_YEAR4;
        TestSupport::Agency().m_env.m_dwOptions2 = 0;
        // No folder: the store is what the test puts in it, never read from a file.
        TestSupport::Agency().GetCalcData().SetFolder("");
        // Water: 100 yen a unit plus the pipe diameter, so that the diameter shows.
        AddRule(MakeFormula("w", "int w(int u, int d) { return u * 100 + d; }", "従量制"));
        AddRule(MakeFormula("s", "int s(int u, int d) { return u * 50; }", "下水従量"));
        AddRule(MakeFormula("flat", "int flat(int u, int d) { return u * 100; }"));
        AddRule(MakeFormula("m2", "int m2(int u, int d) { return 2000 + u * 100; }", "二か月"));
        AddRule(MakeFormula("m1", "int m1(int u, int d) { return 1000 + u * 100; }", "一か月"));
        AddRule(MakeQuickTable("qt"));
        AddRule(MakeFormula("broken", "int broken(int u { return u; }"));

        m_cust.m_strContractDate = "2024/3/20";
        m_cust.m_res.m_arrMonthlyItems.Add(WaterItem());
        m_cust.m_res.m_strAddress = "東京都港区1-1";
        m_cust.m_dateWaterRead = CDate(2025, 6, 10);
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        for (CCalcRule* p : m_rules) {
            CTypedPtrArray<CObArray, CCalcRule*>& rules =
                TestSupport::Agency().GetCalcData().m_arrRules;
            for (INT_PTR i = rules.GetSize() - 1; i >= 0; --i)
                if (rules[i] == p)
                    rules.RemoveAt(i);
            delete p;
        }
        SetCalcRulePicker(CalcRulePicker());
        TestSupport::Agency().m_env = m_savedEnv;
    }
    void AddRule(CCalcRule* p) {
        m_rules.push_back(p);
        TestSupport::Agency().GetCalcData().m_arrRules.Add(p);
    }
    void Readings(double now, double prev, const char* water, const char* sewer, short bore) {
        m_cust.m_dWaterNow = now;
        m_cust.m_dWaterPrev = prev;
        m_cust.m_res.m_strWaterFormula = water;
        m_cust.m_res.m_strSewerFormula = sewer;
        m_cust.m_res.m_nWaterBore = bore;
    }
    size_t MessagesShown() const { return AfxGetScriptedMessageBox().GetShown().size(); }

    CCust m_cust;
    CEnv m_savedEnv;
    std::vector<CCalcRule*> m_rules;
};

TEST_F(WaterChargeTest, MonthlyReadingChargesTheUsageByFormulaOrQuickTable) {
    struct Case {
        const char* what;
        double now, prev;
        const char* water;
        const char* sewer;
        short bore;
        int waterCharge, sewerCharge;
    } cases[] = {
        // Usage 34 is argument 1, the diameter 20 argument 2.
        {"formula with diameter", 1234, 1200, "w", "s", 20, 3420, 1700},
        // The meter rolled over from 9,990 to 10: usage 20.
        {"meter rolled over", 10, 9990, "w", "s", 13, 2013, 1000},
        {"quick table", 1234, 1200, "qt", "qt", 20, 340, 340},
        {"quick table at its last entry", 40, 0, "qt", "", 20, 400, 0},
        {"fractional readings are cut to whole units", 12.9, 2.5, "flat", "", 0, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_cust.m_dwFlags = 0;
        m_cust.m_nSewerCharge = 777;
        Readings(c.now, c.prev, c.water, c.sewer, c.bore);
        m_cust.CalcWaterCharge(FALSE);
        EXPECT_EQ(c.waterCharge, m_cust.m_nWaterCharge);
        EXPECT_EQ(c.sewerCharge, m_cust.m_nSewerCharge);
        EXPECT_TRUE(m_cust.m_dwFlags & RECORD_MODIFIED);
        EXPECT_EQ(0u, MessagesShown());
    }
}

TEST_F(WaterChargeTest, TwoMonthReadingBillsTwoHalvesTheLargerFirst) {
    m_cust.m_res.m_bReadBimonthly = TRUE;
    struct Case {
        const char* what;
        double now;
        const char* water;
        const char* sewer;
        int waterA, waterB, sewerA, sewerB;
    } cases[] = {
        // Usage 35: 18 then 17. The second run of the pair is given the usage only; the
        // formula still sees the diameter of the first run.
        {"formula", 35, "w", "s", 1820, 1720, 900, 850},
        {"quick table", 35, "qt", "qt", 180, 170, 180, 170},
        {"even usage", 36, "flat", "", 1800, 1800, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_cust.m_nSewerChargeA = m_cust.m_nSewerChargeB = -1;
        Readings(c.now, 0, c.water, c.sewer, 20);
        m_cust.CalcWaterCharge(FALSE);
        EXPECT_EQ(c.waterA, m_cust.m_nWaterChargeA);
        EXPECT_EQ(c.waterB, m_cust.m_nWaterChargeB);
        EXPECT_EQ(c.waterA + c.waterB, m_cust.m_nWaterCharge);
        EXPECT_EQ(c.sewerA + c.sewerB, m_cust.m_nSewerCharge);
        if (*c.sewer) {
            EXPECT_EQ(c.sewerA, m_cust.m_nSewerChargeA);
            EXPECT_EQ(c.sewerB, m_cust.m_nSewerChargeB);
        } else {
            // Without a sewer formula the halves of the sewer are not touched.
            EXPECT_EQ(-1, m_cust.m_nSewerChargeA);
        }
    }
}

TEST_F(WaterChargeTest, HalfYearReadingSetsTheMonthlyChargeAndCarriesTheDifference) {
    // Period 2024-12-10 to 2025-06-10: six months, usage 100 → 17 a month, 15 the last.
    // Formula 100 yen a unit: T = 5 × 1,700 + 1,500 = 10,000.
    struct Case {
        const char* what;
        const char* sewer;
        std::vector<int> billed; // water lines of January to June 2025
        int carry;
        BOOL moveOut;
        int total, newCarry, charge;
    } cases[] = {
        // S = 12,000: monthly = floor((20,000 − 500 − 12,000) / 6) = 1,250;
        // carry = 500 + 7,500 − 10,000 = −2,000.
        {"even months", "", {2000, 2000, 2000, 2000, 2000, 2000}, 500, FALSE, 10000, -2000, 1250},
        // Sewer 50 a unit: 5 × 850 + 750 = 5,000, T = 15,000:
        // monthly = (30,000 − 0 − 12,000) / 6 = 3,000, carry 18,000 − 15,000.
        {"with sewer", "s", {2000, 2000, 2000, 2000, 2000, 2000}, 0, FALSE, 15000, 3000, 3000},
        // Unequal months: the billed sum 13,000 becomes the total and the carry 0:
        // monthly = floor(13,000 / 6) = 2,166, carry 12,996 − 13,000.
        {"uneven months", "", {2000, 2000, 2000, 2000, 2000, 3000}, 500, FALSE, 13000, -4, 2166},
        // Moving out: what is still owed, T − A − S.
        {"move-out", "", {2000, 2000, 2000, 2000, 2000, 2000}, 500, TRUE, 10000, 0, -2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteRecords(m_cust.m_arrBills);
        CDate month(2025, 1, 1);
        for (int amount : c.billed) {
            AddWaterBill(m_cust, month, amount);
            month.NextMonth();
        }
        m_cust.m_bWaterHalfYear = TRUE;
        m_cust.m_dateWaterHalf = CDate(2024, 12, 10);
        m_cust.m_nWaterHalfAmount = 11111;
        m_cust.m_nWaterCarry = c.carry;
        m_cust.m_nWaterCharge = 1900;
        m_cust.m_nSewerCharge = 55;
        Readings(100, 0, "flat", c.sewer, 20);
        m_cust.CalcWaterCharge(c.moveOut);
        EXPECT_EQ(c.total, m_cust.m_nWaterHalfAmount);
        EXPECT_EQ(c.newCarry, m_cust.m_nWaterCarry);
        EXPECT_EQ(c.charge, m_cust.m_nWaterCharge);
        EXPECT_EQ(0, m_cust.m_nSewerCharge);
        EXPECT_TRUE(m_cust.m_dateWaterHalf.IsSame(CDate(2025, 6, 10)));
        // The copy taken before: what a second calculation of this reading starts from.
        EXPECT_EQ(11111, m_cust.m_nPrevHalfAmount);
        EXPECT_EQ(c.carry, m_cust.m_nPrevCarry);
        EXPECT_EQ(1900, m_cust.m_nPrevWaterCharge);
        EXPECT_TRUE(m_cust.m_datePrevWaterHalf.IsSame(CDate(2024, 12, 10)));

        // The same reading calculated again gives the same result, not a second true-up.
        const WaterFields first = WaterFields::Of(m_cust);
        m_cust.CalcWaterCharge(c.moveOut);
        EXPECT_TRUE(WaterFields::Of(m_cust) == first);
    }
}

TEST_F(WaterChargeTest, CorrectedHalfYearReadingStartsFromTheCopyTakenBefore) {
    CDate month(2025, 1, 1);
    for (int i = 0; i < 6; ++i, month.NextMonth())
        AddWaterBill(m_cust, month, 2000);
    m_cust.m_bWaterHalfYear = TRUE;
    m_cust.m_dateWaterHalf = CDate(2024, 12, 10);
    m_cust.m_nWaterCarry = 500;
    Readings(100, 0, "flat", "", 0);
    m_cust.CalcWaterCharge(FALSE);
    ASSERT_EQ(-2000, m_cust.m_nWaterCarry);
    // The reading was 160, not 100: 27 a month and 25 the last, T = 16,000; from the carry
    // of 500 that stood before: monthly = floor((32,000 − 500 − 12,000) / 6) = 3,250,
    // carry = 500 + 19,500 − 16,000.
    m_cust.m_dWaterNow = 160;
    m_cust.CalcWaterCharge(FALSE);
    EXPECT_EQ(16000, m_cust.m_nWaterHalfAmount);
    EXPECT_EQ(3250, m_cust.m_nWaterCharge);
    EXPECT_EQ(4000, m_cust.m_nWaterCarry);
    EXPECT_EQ(500, m_cust.m_nPrevCarry);
}

TEST_F(WaterChargeTest, HalfYearPeriodsOfOneMonthAndWithoutAnEarlierReading) {
    m_cust.m_bWaterHalfYear = TRUE;
    Readings(30, 0, "flat", "", 0);
    // The earlier reading in the same month counts as one month: T = 3,000,
    // monthly = 2 × 3,000 = 6,000 with nothing billed, carry 3,000.
    m_cust.m_dateWaterHalf = CDate(2025, 6, 1);
    m_cust.CalcWaterCharge(FALSE);
    EXPECT_EQ(3000, m_cust.m_nWaterHalfAmount);
    EXPECT_EQ(6000, m_cust.m_nWaterCharge);
    EXPECT_EQ(3000, m_cust.m_nWaterCarry);

    // No earlier reading date: the period is the half year the reading closes, not the
    // thousands of months since year 0. Usage 60 over 6 months: 10 a month, T = 6,000;
    // January to June billed 1,000 each: monthly = (12,000 − 6,000) / 6 = 1,000, carry 0.
    DeleteRecords(m_cust.m_arrBills);
    CDate month(2025, 1, 1);
    for (int i = 0; i < 6; ++i, month.NextMonth())
        AddWaterBill(m_cust, month, 1000);
    m_cust.m_dateWaterHalf = CDate();
    m_cust.m_nWaterCarry = 0;
    Readings(60, 0, "flat", "", 0);
    m_cust.CalcWaterCharge(FALSE);
    EXPECT_EQ(6000, m_cust.m_nWaterHalfAmount);
    EXPECT_EQ(1000, m_cust.m_nWaterCharge);
    EXPECT_EQ(0, m_cust.m_nWaterCarry);
    EXPECT_EQ(0u, MessagesShown());
}

TEST_F(WaterChargeTest, ReadingsThatCannotBeChargedAreRefusedWithEveryChargeKept) {
    struct Case {
        const char* what;
        double now, prev;
        const char* water;
        BOOL halfYear, biMonthly;
        CDate half, read;
    } cases[] = {
        {"usage past the quick table", 41, 0, "qt", FALSE, FALSE, CDate(), CDate(2025, 6, 10)},
        {"a half past the quick table", 82, 0, "qt", FALSE, TRUE, CDate(), CDate(2025, 6, 10)},
        // A previous reading above the highest roll-over point cannot have rolled over.
        {"previous reading above the new one", 5, 20000000, "w", FALSE, FALSE, CDate(),
         CDate(2025, 6, 10)},
        {"negative usage on a quick table", 5, 20000000, "qt", FALSE, FALSE, CDate(),
         CDate(2025, 6, 10)},
        // Usage 3 over 6 months: 1 a month makes the last month −2.
        {"half-year last month below the table", 3, 0, "qt", TRUE, FALSE, CDate(2024, 12, 10),
         CDate(2025, 6, 10)},
        {"half-year reading before the last one", 30, 0, "w", TRUE, FALSE, CDate(2025, 7, 10),
         CDate(2025, 6, 10)},
        {"half-year reading without a date", 30, 0, "w", TRUE, FALSE, CDate(2025, 1, 10), CDate()},
        {"half-year period of years", 30, 0, "w", TRUE, FALSE, CDate(2019, 6, 10),
         CDate(2025, 6, 10)},
        {"formula that does not compile", 30, 0, "broken", FALSE, FALSE, CDate(),
         CDate(2025, 6, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AfxGetScriptedMessageBox().ClearShown();
        m_cust.m_bWaterHalfYear = c.halfYear;
        m_cust.m_res.m_bReadBimonthly = c.biMonthly;
        m_cust.m_dateWaterHalf = c.half;
        m_cust.m_dateWaterRead = c.read;
        m_cust.m_nWaterCharge = 1234;
        m_cust.m_nSewerCharge = 567;
        m_cust.m_nWaterChargeA = 11;
        m_cust.m_nWaterChargeB = 12;
        m_cust.m_nWaterHalfAmount = 7000;
        m_cust.m_nWaterCarry = 30;
        m_cust.m_nPrevHalfAmount = 6000;
        m_cust.m_nPrevCarry = 20;
        m_cust.m_dwFlags = 0;
        Readings(c.now, c.prev, c.water, "qt", 20);
        const WaterFields before = WaterFields::Of(m_cust);
        m_cust.CalcWaterCharge(FALSE);
        EXPECT_TRUE(WaterFields::Of(m_cust) == before);
        EXPECT_GE(MessagesShown(), 1u);
    }
}

TEST_F(WaterChargeTest, FormulaMissingFromTheStoreIsPickedOrTheCalculationStops) {
    std::vector<CString> asked;
    CCalcRule* pChoice = m_rules[0]; // "w"
    SetCalcRulePicker([&](LPCSTR kind, LPCSTR address, int cycle) -> CCalcRule* {
        CString strCycle;
        strCycle.Format("%d", cycle);
        asked.push_back(CString(kind) + " " + address + " " + strCycle);
        return pChoice;
    });
    Readings(1234, 1200, "gone", "gone too", 20);
    m_cust.CalcWaterCharge(FALSE);
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ(CString("上水道 東京都港区1-1 0"), asked[0]);
    EXPECT_EQ(CString("下水道 東京都港区1-1 0"), asked[1]);
    EXPECT_EQ(3420, m_cust.m_nWaterCharge);
    EXPECT_EQ(3420, m_cust.m_nSewerCharge);
    // The chosen formula serves this time only; the room keeps its name.
    EXPECT_EQ(CString("gone"), m_cust.m_res.m_strWaterFormula);

    // Cancel on the water formula: nothing changes.
    pChoice = nullptr;
    asked.clear();
    m_cust.m_nWaterCharge = 1;
    m_cust.m_nSewerCharge = 2;
    m_cust.m_dwFlags = 0;
    m_cust.CalcWaterCharge(FALSE);
    EXPECT_EQ(1u, asked.size());
    EXPECT_EQ(1, m_cust.m_nWaterCharge);
    EXPECT_EQ(2, m_cust.m_nSewerCharge);
    EXPECT_EQ(0u, m_cust.m_dwFlags);

    // Cancel on the sewer formula alone: water charged, no sewer charge.
    Readings(1234, 1200, "w", "gone too", 20);
    m_cust.CalcWaterCharge(FALSE);
    EXPECT_EQ(3420, m_cust.m_nWaterCharge);
    EXPECT_EQ(0, m_cust.m_nSewerCharge);

    // Without a picker installed the pick counts as cancelled.
    SetCalcRulePicker(CalcRulePicker());
    Readings(1234, 1200, "gone", "", 20);
    m_cust.m_nWaterCharge = 9;
    m_cust.CalcWaterCharge(FALSE);
    EXPECT_EQ(9, m_cust.m_nWaterCharge);
}

TEST_F(WaterChargeTest, TwoMonthFormulaGivesWayToItsOneMonthTwinForAShortFirstPeriod) {
    struct Case {
        const char* what;
        const char* contract;
        CDate read;
        BOOL moveOut;
        const char* name;
    } cases[] = {
        {"read 20 days after the contract", "2025/5/21", CDate(2025, 6, 10), FALSE, "m1"},
        {"read 40 days after the contract", "2025/5/1", CDate(2025, 6, 10), FALSE, "m2"},
        // Moving out within a month of the reading (today 2025-06-16): one month's usage.
        {"moving out soon after the reading", "2024/3/20", CDate(2025, 6, 10), TRUE, "m1"},
        {"moving out long after the reading", "2024/3/20", CDate(2025, 4, 10), TRUE, "m2"},
        {"no contract date", "", CDate(2025, 6, 10), FALSE, "m2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_cust.m_strContractDate = c.contract;
        m_cust.m_dateWaterRead = c.read;
        Readings(10, 0, "m2", "m2", 0);
        EXPECT_EQ(CString(c.name), m_cust.GetFormulaName(0, c.moveOut));
        EXPECT_EQ(CString(c.name), m_cust.GetFormulaName(1, c.moveOut));
        m_cust.CalcWaterCharge(c.moveOut);
        EXPECT_EQ(CString(c.name) == "m1" ? 2000 : 3000, m_cust.m_nWaterCharge);
        if (!c.moveOut) {
            EXPECT_EQ(CString(c.name), m_cust.GetWaterFormulaName());
            EXPECT_EQ(CString(c.name) == "m1" ? CString("一か月") : CString("二か月"),
                      m_cust.GetWaterFormulaTitle());
        }
    }
    // A name without "2" stands; an empty or unknown name has the title "不明".
    m_cust.m_res.m_strWaterFormula = "w";
    m_cust.m_res.m_strSewerFormula = "";
    EXPECT_EQ(CString("w"), m_cust.GetWaterFormulaName());
    EXPECT_EQ(CString("従量制"), m_cust.GetWaterFormulaTitle());
    EXPECT_EQ(CString("不明"), m_cust.GetSewerFormulaTitle());
    m_cust.m_res.m_strSewerFormula = "none";
    EXPECT_EQ(CString("不明"), m_cust.GetSewerFormulaTitle());
    m_cust.m_res.m_strElecFormula = "e2";
    m_cust.m_dateElecRead = CDate(2025, 8, 1);
    m_cust.m_strContractDate = "2025/5/21";
    EXPECT_EQ(CString("e2"), m_cust.GetFormulaName(2, FALSE));
}

TEST_F(WaterChargeTest, WaterIsBilledInTheMonthsOfItsCycle) {
    struct Case {
        const char* what;
        short cycle;
        BOOL halfYear;
        short halfMonth;
        CDate month;
        BOOL billed;
    } cases[] = {
        {"every month", 0, FALSE, 0, CDate(2025, 5, 1), TRUE},
        {"even months: April", 1, FALSE, 0, CDate(2025, 4, 1), TRUE},
        {"even months: May", 1, FALSE, 0, CDate(2025, 5, 1), FALSE},
        {"odd months: May", 2, FALSE, 0, CDate(2025, 5, 1), TRUE},
        {"odd months: April", 2, FALSE, 0, CDate(2025, 4, 1), FALSE},
        {"even months read and billed the other way: May", 1 | 0x8, FALSE, 0, CDate(2025, 5, 1),
         TRUE},
        {"even months read and billed the other way: April", 1 | 0x8, FALSE, 0, CDate(2025, 4, 1),
         FALSE},
        {"odd months the other way: April", 2 | 0x8, FALSE, 0, CDate(2025, 4, 1), TRUE},
        {"unknown cycle", 3, FALSE, 0, CDate(2025, 4, 1), FALSE},
        // Read in January and July: billed the month after.
        {"half year: February", 0, TRUE, 0, CDate(2025, 2, 1), TRUE},
        {"half year: August", 0, TRUE, 0, CDate(2025, 8, 1), TRUE},
        {"half year: March", 0, TRUE, 0, CDate(2025, 3, 1), FALSE},
        {"half year: January follows December", 0, TRUE, 5, CDate(2025, 1, 1), TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_cust.m_res.m_nWaterCycle = c.cycle;
        m_cust.m_bWaterHalfYear = c.halfYear;
        m_cust.m_nWaterHalfMonth = c.halfMonth;
        EXPECT_EQ(c.billed, m_cust.IsWaterBilledInMonth(c.month));
    }
    m_cust.m_res.m_nWaterCycle = 0;
    m_cust.m_bWaterHalfYear = FALSE;
    m_cust.m_res.m_bBrokerageOnly = TRUE;
    EXPECT_FALSE(m_cust.IsWaterBilledInMonth(CDate(2025, 4, 1)));
    m_cust.m_res.m_bBrokerageOnly = FALSE;
    m_cust.FindMonthlyItemByKind(CItem::kindWater)->m_nKind = CItem::kindPlain;
    EXPECT_FALSE(m_cust.IsWaterBilledInMonth(CDate(2025, 4, 1)));
}

TEST_F(WaterChargeTest, WaterChargeOfAMonthAddsItsBillsWaterLines) {
    AddWaterBill(m_cust, CDate(2025, 3, 31), 1000);
    AddWaterBill(m_cust, CDate(2025, 4, 30), 2000, "水道料金");
    AddWaterBill(m_cust, CDate(2025, 4, 30), 300, "水道代");
    AddWaterBill(m_cust, CDate(2025, 4, 30), 999, "下水道料");
    AddWaterBill(m_cust, CDate(2025, 5, 31), 4000);
    m_cust.m_arrBills[1]->m_arrLines[0]->m_nTax = 200;
    EXPECT_EQ(2500, m_cust.GetWaterChargeOfMonth(CDate(2025, 4, 1)));
    EXPECT_EQ(1000, m_cust.GetWaterChargeOfMonth(CDate(2025, 3, 15)));
    EXPECT_EQ(4000, m_cust.GetWaterChargeOfMonth(CDate(2025, 5, 1)));
    EXPECT_EQ(0, m_cust.GetWaterChargeOfMonth(CDate(2025, 6, 1)));
    EXPECT_EQ(0, m_cust.GetWaterChargeOfMonth(CDate(2025, 2, 1)));
}

TEST_F(WaterChargeTest, ContractConfirmationStartsTheMetersAfresh) {
    m_cust.m_dWaterNow = 120;
    m_cust.m_dWaterPrev = 100;
    m_cust.m_dElecNow = m_cust.m_dElecPrev = 5;
    m_cust.m_dGasNow = m_cust.m_dGasPrev = 7;
    m_cust.m_nElecCharge = 300;
    m_cust.m_nWaterAdjust = -50;
    m_cust.m_dwFlags = 0;
    m_cust.ClearMeterReadings();
    EXPECT_TRUE(m_cust.m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(120, m_cust.m_dWaterPrev);
    EXPECT_EQ(0, m_cust.m_nElecCharge);
    EXPECT_EQ(0, m_cust.m_nWaterAdjust);

    // Nothing to clear: the record stays unmodified.
    m_cust.m_dwFlags = 0;
    m_cust.ClearMeterReadings();
    EXPECT_EQ(0u, m_cust.m_dwFlags);
}

} // namespace
