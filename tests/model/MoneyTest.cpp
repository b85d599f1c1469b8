/*
 * Pins the exact results of the money helpers: rounding, consumption tax, meter usage, number
 * formatting and text parsing. The settings behind a result live in one fake agency shared by the
 * tests, so a test writes tax rate, option bits or document kind there and then calls a free
 * function that takes just the value. Most tests walk a table of inputs and expected results and
 * stream the input into the failure message. The fixture restores the shared settings before and
 * after each test, so a case can rely on defaults it doesn't set.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "model/Money.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

class MoneyTest : public ::testing::Test {
protected:
    // Replaces the three-bit rounding field and leaves the other option bits as they were, so s
    // must lie within 0x700000.
    void SetRounding(DWORD s) { app.m_env.m_dwOptions = (app.m_env.m_dwOptions & ~0x700000u) | s; }
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Runs on both sides of a test because app refers to an object that outlives the fixture. A
    // document kind left at docOutputXlsx would otherwise strip the commas from a later test's
    // amounts.
    void Reset() {
        app.m_env = CEnv();
        app.m_nDocOutputKind = docOutputRtf;
    }
    TestSupport::CFakeAgency& app = TestSupport::FakeAgency();
};

} // namespace

TEST_F(MoneyTest, RoundHalfAway) {
    struct Case {
        double x, r;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-2.4999, -2}, {0.5, 1}, {0, 0}, {7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(c.r, RoundHalfAway(c.x)) << c.x;
    // Zero comes back as negative zero. The table can't show this, since 0 == -0.0 holds, so the
    // sign bit is read directly.
    EXPECT_TRUE(std::signbit(RoundHalfAway(0.0)));
}

TEST_F(MoneyTest, ConsumptionTaxByRateAndFractionOption) {
    // 8% of 1234 is 98.72: without the option the fraction is dropped, giving 98, and with it the
    // tax rounds to 99. Negative amounts mirror this, so -98.72 is cut toward zero to -98. In the
    // last row amount times rate is 20,000,000,000, more than a 32-bit int holds, though the tax
    // itself fits.
    struct Case {
        int rate;
        bool round;
        int amount, tax;
    } cases[] = {
        {8, false, 1234, 98},   {8, true, 1234, 99},
        {10, false, 999, 99},   {10, true, 999, 100},
        {10, true, 994, 99},    {0, true, 999, 0},
        {8, false, -1234, -98}, {8, true, -1234, -99},
        {5, false, 0, 0},       {10, false, 2000000000, 200000000},
    };
    for (const auto& c : cases) {
        app.m_env.m_nTaxRate = c.rate;
        app.m_env.m_dwOptions2 = c.round ? 0x8 : 0;
        EXPECT_EQ(c.tax, CalcConsumptionTax(c.amount))
            << c.rate << " " << c.round << " " << c.amount;
    }
    // Other bits of the second option word do not touch the rule.
    app.m_env.m_nTaxRate = 8;
    // Every bit except 0x8 is set, so the fraction of 98.72 must still be dropped.
    app.m_env.m_dwOptions2 = 0xFFFFFFF7u;
    EXPECT_EQ(98, CalcConsumptionTax(1234));
}

TEST_F(MoneyTest, RoundAmountAndRoundYenByTheRoundingSetting) {
    // Field 0 floors, so -1234.5 gives -1235, and 0x300000 takes the ceiling. 0x100000 rounds to
    // tens in one step: 1234.5 gives 1230, where going through 1235 would give 1240. 0x400000 and
    // 0x500000 do round to whole yen first and then cut toward zero to tens or hundreds, so 1239.5
    // becomes 1240 but 1239.4 becomes 1230. RoundYen never goes coarser than one yen: it floors
    // under those two and rounds half away from zero under 0x100000.
    struct Case {
        DWORD s;
        double x;
        int amount, yen;
    } cases[] = {
        {0x000000, 1234.5, 1234, 1234},
        {0x000000, -1234.5, -1235, -1235},
        {0x000000, 1234.99, 1234, 1234},
        {0x100000, 1234, 1230, 1234},
        {0x100000, 1235, 1240, 1235},
        {0x100000, 1234.5, 1230, 1235},
        {0x100000, -1235, -1240, -1235},
        {0x100000, -1234.5, -1230, -1235},
        {0x300000, 1234.01, 1235, 1235},
        {0x300000, -1234.9, -1234, -1234},
        {0x400000, 1239.5, 1240, 1239},
        {0x400000, 1239.4, 1230, 1239},
        {0x400000, -1239.4, -1230, -1240},
        {0x500000, 1249.5, 1200, 1249},
        {0x500000, 1299.5, 1300, 1299},
        {0x500000, -1250, -1200, -1250},
        {0x400000, 9.4, 0, 9},
        {0x500000, 99.4, 0, 99},
    };
    for (const auto& c : cases) {
        SetRounding(c.s);
        EXPECT_EQ(c.amount, RoundAmount(c.x)) << std::hex << c.s << " " << c.x;
        EXPECT_EQ(c.yen, RoundYen(c.x)) << std::hex << c.s << " " << c.x;
    }
    // Other option bits leave the rule alone.
    app.m_env.m_dwOptions = 0xFF8FFFFFu | 0x100000;
    EXPECT_EQ(1240, RoundAmount(1235));
}

TEST_F(MoneyTest, RoundAmountSaturatesOutOfRangeAmountsUnderEveryRule) {
    // The rules that cut to tens or hundreds cut the saturated amount too.
    struct Case {
        DWORD s;
        int hi, lo;
    } cases[] = {
        {0x000000, INT_MAX, INT_MIN},        {0x100000, INT_MAX, INT_MIN},
        {0x300000, INT_MAX, INT_MIN},        {0x400000, 2147483640, -2147483640},
        {0x500000, 2147483600, -2147483600},
    };
    for (const auto& c : cases) {
        SetRounding(c.s);
        // The three sizes are past int, past any 64-bit integer, and infinite, so the range has to
        // be checked while the value is still a double.
        for (double x : {3e9, 1e300, HUGE_VAL}) {
            EXPECT_EQ(c.hi, RoundAmount(x)) << std::hex << c.s << " " << x;
            EXPECT_EQ(c.lo, RoundAmount(-x)) << std::hex << c.s << " " << -x;
        }
        // NaN compares false with both limits, so it needs its own path to 0.
        EXPECT_EQ(0, RoundAmount(std::nan(""))) << std::hex << c.s;
    }
    // Ten-yen rounding that carries past the top of int.
    SetRounding(0x100000);
    // 2147483645 would round up to 2147483650, which int can't hold, so the result is the limit
    // itself and not a multiple of ten. 2147483644 rounds down and stays in range.
    EXPECT_EQ(INT_MAX, RoundAmount(2147483645.0));
    EXPECT_EQ(INT_MIN, RoundAmount(-2147483646.0));
    EXPECT_EQ(2147483640, RoundAmount(2147483644.0));
    EXPECT_EQ(-2147483640, RoundAmount(-2147483644.0));
}

TEST_F(MoneyTest, MeterUsageRollsOverAtTheMetersTop) {
    // A current reading below the previous one means the meter passed its top, taken as the power
    // of ten above the previous reading: 3 after 98 is 100 - 98 + 3 = 5, and 20 after 100 is 1000
    // - 100 + 20 = 920. An eight-digit previous reading gets no such correction and the plain
    // negative difference comes back.
    struct Case {
        double current, previous, usage;
    } cases[] = {
        {120, 100, 20}, {100, 100, 0}, {3, 98, 5},      {20, 100, 920},
        {10, 9999, 11}, {5, 99999, 6}, {0, 9999999, 1}, {5, 12000000, -11999995},
        {1.5, 99.5, 2},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.usage, CalcMeterUsage(c.current, c.previous))
            << c.current << " " << c.previous;
}

TEST_F(MoneyTest, FormatMoneyAndYen) {
    // At most four commas are set, counted from the right, so digits beyond the fifth group stay
    // together in front, as in 12345,678,901,234,567. The last row is the lowest 64-bit value,
    // whose magnitude has no positive counterpart; it is written as a subtraction because the
    // literal itself would not fit.
    struct Case {
        LONGLONG v;
        const char* money;
    } cases[] = {
        {0, "0"},
        {-5, "-5"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {1234567, "1,234,567"},
        {1000000, "1,000,000"},
        {1000000000000LL, "1,000,000,000,000"},
        {12345678901234567LL, "12345,678,901,234,567"},
        {1000000001, "1,000,000,001"},
        {-9223372036854775807LL - 1, "-9223372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.money), CString(FormatMoney(c.v))) << c.v;
        EXPECT_EQ(CString(c.money) + "円", CString(FormatYen(c.v))) << c.v;
    }

    // A workbook generation takes plain digits, and the whole of a large sum.
    app.m_nDocOutputKind = docOutputXlsx;
    // For a workbook FormatYen drops the 円 as well as the commas. 4294967301 would come out as 5
    // if the value were narrowed to 32 bits.
    struct Plain {
        LONGLONG v;
        const char* text;
    } plain[] = {{1234567, "1234567"},
                 {-1000, "-1000"},
                 {4294967296LL + 5, "4294967301"},
                 {3000000000LL, "3000000000"},
                 {-3000000000LL, "-3000000000"}};
    for (const auto& c : plain) {
        EXPECT_EQ(CString(c.text), CString(FormatMoney(c.v))) << c.v;
        EXPECT_EQ(CString(c.text), CString(FormatYen(c.v))) << c.v;
    }
    app.m_nDocOutputKind = docOutputDocx;
    EXPECT_EQ(CString("1,234円"), CString(FormatYen(1234)));
}

TEST_F(MoneyTest, FormatIntDecimalsAndDoubles) {
    EXPECT_EQ(CString(""), CString(FormatIntOrEmpty(0, FALSE)));
    EXPECT_EQ(CString("0"), CString(FormatIntOrEmpty(0, TRUE)));
    EXPECT_EQ(CString("-12"), CString(FormatIntOrEmpty(-12, FALSE)));

    // Four decimals are kept and the rest is cut, not rounded: 1.23456 gives 1.2345. Trailing
    // zeros go, and -0.5 keeps its sign although its integer part is zero.
    struct Case {
        double x;
        const char* text;
    } decimals[] = {
        {3.25, "3.25"},     {0.05, "0.05"},     {-0.5, "-0.5"},           {-3.25, "-3.25"},
        {7.0, "7"},         {0, "0"},           {250000.25, "250000.25"}, {-0.25, "-0.25"},
        {0.0001, "0.0001"}, {1.1004, "1.1004"}, {1.23456, "1.2345"},      {-7, "-7"},
    };
    for (const auto& c : decimals)
        EXPECT_EQ(CString(c.text), CString(FormatDecimal4(c.x))) << c.x;

    // Unlike FormatDecimal4 this rounds, at six decimals: 1.23456789 gives 1.234568.
    struct Case2 {
        double x;
        const char* text;
    } doubles[] = {{12.5, "12.5"},           {3.0, "3"},     {0.0, "0"},
                   {1.23456789, "1.234568"}, {-2.5, "-2.5"}, {100, "100"}};
    for (const auto& c : doubles)
        EXPECT_EQ(CString(c.text), CString(FormatDouble(c.x))) << c.x;
}

TEST_F(MoneyTest, ParseAmountText) {
    // Digits are gathered across commas, currency marks and letters, and a point ends the number,
    // so 12.5 gives 12 and not 125. A minus counts even after a digit, as in 1-2, and two of them
    // cancel out.
    struct Case {
        const char* text;
        int amount;
    } cases[] = {
        {"1,234円", 1234},
        {"\\12,000", 12000},
        {"12.5", 12},
        {"", 0},
        {"--5", 5},
        {"1-2", -12},
        {"ｱ100", 100},
        {"－１００", 100}, // a full-width minus before any digit is no sign
        {"１，２３４円", 1234},
        {"-１，０００", -1000},
        {"12,345,678円", 12345678},
        {"abc", 0},
        {"\\\\5", 5},
        {"4294967297", 1}, // wraps past 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.amount, ParseAmountText(c.text)) << c.text;
}

TEST_F(MoneyTest, ParseNumberText) {
    // A second point starts the tenths again, so 1.2.3 reads as 1 + 0.2 + 0.3 = 1.5.
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"1,234.5", 1234.5},
                 {"-0.25", -0.25},
                 {"1.2.3", 1.5},
                 {"", 0},
                 {"abc", 0},
                 {"12", 12},
                 {"--3", 3},
                 {"0.05", 0.05},
                 // No folding here: a field that takes full-width digits folds them first.
                 {"１２．５", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.value, ParseNumberText(c.text)) << c.text;
}
