// The 賃料, 日付, 水道, 電気 and ガス values of a tenancy, one table per category.
#include <gtest/gtest.h>

#include "tests/placeholders/BillFixture.h"

namespace {

using namespace BillFixture;

// The month in view has no bill of its own.
void NoBill(CCust& c) {
    c.m_dateBillMonth = CDate(2025, 8, 1);
}
// Water is billed in odd months only: June is a month without water.
void OddMonths(CCust& c) {
    c.m_res.m_nWaterCycle = 2;
}
// Read every second month, billed every month in halves: 1,000 + 500 in a billed month,
// 900 + 400 in the other.
void Bimonthly(CCust& c) {
    c.m_res.m_bReadBimonthly = TRUE;
    c.m_nWaterChargeA = 1000;
    c.m_nSewerChargeA = 500;
    c.m_nWaterChargeB = 900;
    c.m_nSewerChargeB = 400;
}

TEST(RentValuesTest, RentOfTheBillInView) {
    const Row rows[] = {
        {"賃料", kPlain, kRtf, "家賃等", kPlainText, kForgets},
        {"賃料の科目", kPlain, kRtf, "家賃等", kPlainText, kForgets},
        {"賃料の支払期限", kPlain, kRtf, "令和7年5月31日", kPlainText, kForgets},
        {"賃料の合計", kPlain, kRtf, "68,120", kPlainText, kForgets},
        {"賃料の合計", kPlain, kXlsx, "68120", kPlainText, kForgets},
        {"賃料の合計", kPlain, kDocx, "68,120", kPlainText, kForgets},
        {"賃料の明細", kProRata, kRtf,
         "日割家賃\t     25,000\t          0\t6/16から\r"
         "日割共益費\t      1,500\t        150\t\r"
         "駐車場\t      5,000\t        500\t\r"
         "合計\t     31,500\t        650\t\r",
         kPlainText, kForgets},
        // A month without a bill shows nothing, yet the names still start a new block.
        {"賃料", kMovedOut, kRtf, "", kPlainText, kForgets},
        {"賃料の合計", kMovedOut, kRtf, "", kPlainText, kForgets},
        {"賃料の明細", kPlain, kRtf, "", kPlainText, kForgets, NoBill},
        {"賃料の何か", kPlain, kRtf, "", kPlainText, kKeeps},
    };
    for (const Row& row : rows)
        CheckRow(row);
}

struct DateRow {
    const char* name;
    int y, m, d;
    const char* expected;
    bool forgets;
};

TEST(RentValuesTest, DatesOfToday) {
    const DateRow rows[] = {
        // The era changes: 平成 begins on 8 January 1989, 令和 on 1 May 2019.
        {"日付の今日", 1989, 1, 7, "昭和64年1月7日", kForgets},
        {"日付の今日", 1989, 1, 8, "平成1年1月8日", kForgets},
        {"日付の今日", 2019, 4, 30, "平成31年4月30日", kForgets},
        {"日付の今日", 2019, 5, 1, "令和1年5月1日", kForgets},
        {"日付の明日", 1989, 1, 7, "平成1年1月8日", kForgets},
        {"日付の明日", 2019, 4, 30, "令和1年5月1日", kForgets},
        {"日付の明後日", 2025, 12, 30, "令和8年1月1日", kForgets},
        {"日付の来週", 2025, 12, 28, "令和8年1月4日", kForgets},
        {"日付の来月", 2025, 1, 31, "令和7年2月28日", kForgets},
        {"日付の来月", 2024, 1, 31, "令和6年2月29日", kForgets},
        {"日付の月末", 2025, 1, 31, "令和7年1月31日", kForgets},
        {"日付の月末", 2024, 2, 3, "令和6年2月29日", kForgets},
        {"日付の吉日", 2019, 5, 1, "令和1年5月吉日", kForgets},
        {"日付の当月", 2019, 4, 30, "平成31年4月", kForgets},
        {"日付の請求月", 2025, 3, 15, "令和7年3月", kForgets},
        {"日付の請求月", 2025, 3, 16, "令和7年4月", kForgets},
        {"日付の請求月", 2025, 12, 20, "令和8年1月", kForgets},
        {"日付の短縮", 2019, 4, 30, "4/30", kKeeps},
        {"日付の時刻", 2019, 4, 30, "2019/04/30 10:00:00", kKeeps},
        {"日付の昨日", 2019, 4, 30, "", kKeeps},
    };
    CReplaceDoc& doc = TestSupport::Agency().GetReplaceDoc();
    for (const DateRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.name << " " << row.y << "-" << row.m << "-" << row.d);
        SetToday(row.y, row.m, row.d);
        doc.m_nChiefIndex = 1;
        doc.m_nAccountIndex = 1;
        CString strValue = "stale";
        EXPECT_EQ(1, doc.GetPlaceholderValue(row.name, strValue, nullptr, nullptr));
        EXPECT_EQ(CString(row.expected), strValue);
        EXPECT_EQ(row.forgets ? -1 : 1, doc.m_nAccountIndex);
        EXPECT_EQ(row.forgets ? -1 : 1, doc.m_nChiefIndex);
    }
}

TEST(RentValuesTest, WaterReadingsShowOnlyInAMonthWithWater) {
    const Row rows[] = {
        {"水道の検針日", kPlain, kRtf, "令和7年6月5日", kPlainText, kForgets},
        {"水道の今回指針", kPlain, kRtf, "1234", kPlainText, kForgets},
        {"水道の前回指針", kPlain, kRtf, "1134", kPlainText, kForgets},
        {"水道の使用量", kPlain, kRtf, "100", kPlainText, kForgets},
        {"水道の水道料", kPlain, kRtf, "3,300", kPlainText, kForgets},
        {"水道の下水料", kPlain, kRtf, "2,200", kPlainText, kForgets},
        {"水道の今回指針", kPlain, kRtf, "", kPlainText, kForgets,
         [](CCust& c) { c.m_dWaterNow = 0.75; }},
        {"水道の検針日", kPlain, kRtf, "", kPlainText, kForgets, OddMonths},
        {"水道の今回指針", kPlain, kRtf, "", kPlainText, kForgets, OddMonths},
        {"水道の前回指針", kPlain, kRtf, "", kPlainText, kForgets, OddMonths},
        {"水道の使用量", kPlain, kRtf, "", kPlainText, kForgets, OddMonths},
        {"水道の水道料", kPlain, kRtf, "", kPlainText, kForgets, OddMonths},
        {"水道の下水料", kPlain, kRtf, "", kPlainText, kForgets, OddMonths},
        // Half-yearly reading bills water every month.
        {"水道の使用量", kPlain, kRtf, "100", kPlainText, kForgets,
         [](CCust& c) {
             c.m_bWaterHalfYear = TRUE;
             c.m_nWaterHalfMonth = 0; // January and July: June is not a reading month
         }},
        // The 最終 names always show.
        {"水道の最終の検針日", kPlain, kRtf, "令和7年6月5日", kPlainText, kForgets, OddMonths},
        {"水道の最終の今回指針", kPlain, kRtf, "1234", kPlainText, kForgets, OddMonths},
        {"水道の最終の前回指針", kPlain, kRtf, "1134", kPlainText, kForgets, OddMonths},
        {"水道の最終の使用量", kPlain, kRtf, "100", kPlainText, kForgets, OddMonths},
        {"水道の最終の水道料", kPlain, kRtf, "3,300", kPlainText, kForgets, OddMonths},
        {"水道の最終の下水料", kPlain, kRtf, "2,200", kPlainText, kForgets, OddMonths},
        // The charge of the bill in view, else the readings' charge with tax.
        {"水道の最終の料金", kPlain, kRtf, "4,400", kPlainText, kForgets},
        {"水道の最終の料金", kPlain, kXlsx, "5610", kPlainText, kForgets, NoBill},
        {"水道の料金", kPlain, kRtf, "5,610", kPlainText, kForgets, OddMonths},
        {"水道の料金", kPlain, kRtf, "5,100", kPlainText, kForgets,
         [](CCust& c) { c.m_res.m_arrMonthlyItems[2]->m_bAddTax = FALSE; }},
        // Alternate mode: the billed month's halves, else the other month's.
        {"水道の水道料", kPlain, kRtf, "1,100", kPlainText, kForgets, Bimonthly},
        {"水道の下水料", kPlain, kRtf, "550", kPlainText, kForgets, Bimonthly},
        {"水道の料金", kPlain, kRtf, "1,650", kPlainText, kForgets, Bimonthly},
        {"水道の水道料", kPlain, kRtf, "990", kPlainText, kForgets,
         [](CCust& c) {
             Bimonthly(c);
             OddMonths(c);
         }},
        {"水道の料金", kPlain, kRtf, "1,430", kPlainText, kForgets,
         [](CCust& c) {
             Bimonthly(c);
             OddMonths(c);
         }},
        {"水道の何か", kPlain, kRtf, "", kPlainText, kForgets},
    };
    for (const Row& row : rows)
        CheckRow(row);
}

// The blank date form prints the era year of the reading day.
void ReadOn(CCust& c, short y, short m, short d) {
    c.m_dateWaterRead = CDate(y, m, d);
}

TEST(RentValuesTest, WaterDatesAndHalfYearFigures) {
    const Row rows[] = {
        {"水道の検針日付", kPlain, kRtf, " 7   6   5", kPlainText, kForgets},
        {"水道の検針日付", kPlain, kRtf, "31   4  30", kPlainText, kForgets,
         [](CCust& c) { ReadOn(c, 2019, 4, 30); }},
        {"水道の検針日付", kPlain, kRtf, " 1   5   1", kPlainText, kForgets,
         [](CCust& c) { ReadOn(c, 2019, 5, 1); }},
        {"水道の検針日付", kPlain, kRtf, "64   1   7", kPlainText, kForgets,
         [](CCust& c) { ReadOn(c, 1989, 1, 7); }},
        {"水道の検針日付", kPlain, kRtf, " 1   1   8", kPlainText, kForgets,
         [](CCust& c) { ReadOn(c, 1989, 1, 8); }},
        {"水道の検針日付", kPlain, kRtf, "", kPlainText, kForgets, OddMonths},
        {"水道の検針日付", kPlain, kRtf, "", kPlainText, kForgets,
         [](CCust& c) { c.m_dateWaterRead = CDate(); }},
        // December to June: six months; December is followed by January.
        {"水道の前回検針日", kPlain, kRtf, "令和6年12月3日", kPlainText, kForgets},
        {"水道の月平均使用量", kPlain, kRtf, "17", kPlainText, kForgets},
        {"水道の月平均使用量", kPlain, kRtf, "100", kPlainText, kForgets,
         [](CCust& c) { c.m_dateWaterHalf = CDate(2025, 6, 1); }},
        {"水道の月平均使用量", kPlain, kRtf, "9", kPlainText, kForgets,
         [](CCust& c) { c.m_dateWaterHalf = CDate(2024, 7, 1); }},
        // A stored month outside the calendar is no reading: nothing, and no endless count.
        {"水道の月平均使用量", kPlain, kRtf, "", kPlainText, kForgets,
         [](CCust& c) { c.m_dateWaterHalf = CDate(2024, 13, 1); }},
        {"水道の月平均使用量", kPlain, kRtf, "", kPlainText, kForgets,
         [](CCust& c) { c.m_dateWaterHalf = CDate(); }},
        {"水道の半年請求額", kPlain, kRtf, "", kPlainText, kForgets,
         [](CCust& c) { c.m_dateWaterHalf = CDate(2024, 0, 1); }},
        // The previous reading is the current one (the calculation ran): the one before.
        {"水道の前回検針日", kPlain, kRtf, "令和6年12月3日", kPlainText, kForgets,
         [](CCust& c) {
             c.m_datePrevWaterHalf = c.m_dateWaterHalf;
             c.m_dateWaterHalf = c.m_dateWaterRead;
         }},
        // January to June billed 0 + 0 + 0 + 0 + 4,400 + 4,400.
        {"水道の半年請求額", kPlain, kRtf, "8,800", kPlainText, kForgets},
        {"水道の前回繰越金", kPlain, kRtf, "120", kPlainText, kForgets,
         [](CCust& c) { c.m_nWaterCarry = 120; }},
        {"水道の半年計算額", kPlain, kRtf, "9,000", kPlainText, kForgets,
         [](CCust& c) { c.m_nWaterHalfAmount = 9000; }},
        // 8,800 + the carry − 9,000: the earlier carry before the calculation ran…
        {"水道の今回繰越額", kPlain, kRtf, "-150", kPlainText, kForgets,
         [](CCust& c) {
             c.m_nWaterHalfAmount = 9000;
             c.m_nWaterCarry = 120;
             c.m_nPrevCarry = 50;
         }},
        // …the stored one once it has.
        {"水道の今回繰越額", kPlain, kRtf, "-80", kPlainText, kForgets,
         [](CCust& c) {
             c.m_nWaterHalfAmount = 9000;
             c.m_nWaterCarry = 120;
             c.m_nPrevCarry = 50;
             c.m_datePrevWaterHalf = c.m_dateWaterHalf;
             c.m_dateWaterHalf = c.m_dateWaterRead;
         }},
    };
    for (const Row& row : rows)
        CheckRow(row);
}

TEST(RentValuesTest, WaterRatingByDeviation) {
    const struct {
        int nDeviation;
        const char* rating;
        const char* value;
    } rows[] = {
        {75, "節水王", "75"},
        {60, "節水王", "60"},
        {59, "節水上手", "59"},
        {55, "節水上手", "55"},
        {54, "平均的（やや良い）", "54"},
        {50, "平均的（やや良い）", "50"},
        {49, "平均的（やや悪い）", "49"},
        {45, "平均的（やや悪い）", "45"},
        {44, "もう一歩", "44"},
        {40, "もう一歩", "40"},
        {39, "いまいち", "39"},
        {0, "いまいち", ""},
    };
    for (const auto& r : rows) {
        auto set = [&r](CCust& c) { c.m_nWaterScore = r.nDeviation; };
        CheckRow({"水道の評価", kPlain, kRtf, r.rating, kPlainText, kForgets, set});
        CheckRow({"水道の偏差値", kPlain, kRtf, r.value, kPlainText, kForgets, set});
    }
}

TEST(RentValuesTest, ElectricityAndGas) {
    const Row rows[] = {
        {"電気の検針日", kPlain, kRtf, "令和7年6月5日", kPlainText, kForgets},
        // Electricity and gas keep the decimals of their readings.
        {"電気の今回指針", kPlain, kRtf, "1234.5", kPlainText, kForgets},
        {"電気の前回指針", kPlain, kRtf, "1200.25", kPlainText, kForgets},
        {"電気の使用量", kPlain, kRtf, "34.25", kPlainText, kForgets},
        // The bill in view has "電気代" 2,000 + 200.
        {"電気の料金", kPlain, kRtf, "2,200", kPlainText, kForgets},
        {"電気の料金", kPlain, kRtf, "2,500", kPlainText, kForgets, NoBill},
        {"ガスの検針日", kPlain, kRtf, "令和7年6月6日", kPlainText, kForgets},
        {"ガスの使用量", kPlain, kRtf, "10", kPlainText, kForgets},
        // No gas line in the bill: the charge, taxed as the gas item says.
        {"ガスの料金", kPlain, kRtf, "1,800", kPlainText, kForgets},
        {"ガスの料金", kPlain, kXlsx, "1980", kPlainText, kForgets,
         [](CCust& c) { c.m_res.m_arrMonthlyItems.Add(Item("ガス代", 0, CItem::kindGas, TRUE)); }},
        {"電気の何か", kPlain, kRtf, "", kPlainText, kForgets},
    };
    for (const Row& row : rows)
        CheckRow(row);
}

} // namespace
