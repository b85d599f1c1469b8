/*
 * Checks the CDate calendar type together with GetEquinoxDay and IsValidPeriodText, mostly by
 * running tables of inputs against dates written as text. D builds a date from plain ints and Text
 * turns a result back into a string, so a failed check prints a readable date. The tests build
 * their own dates and can run in any order, but two of them lean on state from outside: the
 * program clock, and the scripted message box that records what was shown. The later tests rest on
 * the earlier rules: holidays use the equinox days and weekday counts, and business days skip
 * holidays.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/Date.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/MemFile.h"

namespace {

// Zero padding gives normal dates a fixed width, so 2018-4-1 becomes "2018-04-01" and can be
// looked up in the holiday set. Fields are printed as they stand, so month 13 or year 0 stays
// visible. Three 16-bit values and two dashes fit well within 32 bytes.
std::string Text(const CDate& d)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
    return buf;
}

// Takes ints so that the tables need no casts. Nothing is range-checked here, because several
// tests need impossible dates such as month 13 or day 0x7FFF.
CDate D(int y, int m, int d)
{
    return CDate(static_cast<short>(y), static_cast<short>(m), static_cast<short>(d));
}

} // namespace

TEST(DateTest, ConstructionCopyAndAssignmentOfTheValidByte)
{
    CDate empty;
    EXPECT_EQ(1, empty.m_bValid);
    EXPECT_EQ(0, empty.GetYear());
    EXPECT_EQ(0, empty.GetMonth());
    EXPECT_EQ(0, empty.GetDay());

    // The value 7 tells copying from resetting: the copy constructor sets the byte to 1, while
    // assignment carries the 7 over. The stored-date test depends on the first of these.
    CDate odd = D(2018, 4, 16);
    odd.m_bValid = 7;
    CDate copy(odd);
    EXPECT_EQ(1, copy.m_bValid);
    // Declared first and assigned on its own line because "CDate assigned = odd" would run the
    // copy constructor instead of operator=.
    CDate assigned;
    assigned = odd;
    EXPECT_EQ(7, assigned.m_bValid);
    EXPECT_TRUE(assigned.IsSame(odd));
}

TEST(DateTest, CalendarArithmetic)
{
    // 1900 divides by 100 but not by 400, so it is a common year, while 2000 is a leap year.
    EXPECT_FALSE(D(1900, 1, 1).IsLeapYear());
    EXPECT_TRUE(D(2000, 1, 1).IsLeapYear());
    EXPECT_EQ(29, D(2000, 2, 1).GetDaysInMonth());
    EXPECT_EQ(28, D(2018, 2, 1).GetDaysInMonth());
    // A month outside 1..12 has 0 days instead of failing; the carrying in the step tests follows
    // from this.
    EXPECT_EQ(0, D(2018, 13, 1).GetDaysInMonth());
    // Day 1 is 1 January 1601, a Monday, so the day number modulo 7 gives the weekday with 0 for
    // Sunday. For 7 January 1989, 141721 = 7 * 20245 + 6, a Saturday.
    EXPECT_EQ(1, D(1601, 1, 1).GetDayNumber());
    EXPECT_EQ(141721, D(1989, 1, 7).GetDayNumber());
    EXPECT_EQ(6, D(1989, 1, 7).GetDayOfWeek());
    EXPECT_EQ(1, D(2018, 4, 16).GetDayNumber() % 7);
    // The result is the receiver minus the argument, so a later receiver gives a positive count.
    EXPECT_EQ(1, D(2018, 4, 16).DaysBetween(D(2018, 4, 15)));
    EXPECT_EQ(365, D(2019, 1, 1).DaysBetween(D(2018, 1, 1)));
    EXPECT_TRUE(D(2018, 1, 8).IsSecondMonday());
    EXPECT_TRUE(D(2018, 7, 16).IsThirdMonday());
    EXPECT_FALSE(D(2018, 7, 9).IsThirdMonday());
    EXPECT_TRUE(D(2000, 1, 10).IsSecondMonday()); // the 1st is a Saturday
}

TEST(DateTest, StepsAndTheirFunctionStaticResults)
{
    // Adding carries while the day exceeds its month's length, even for a step of 0: day 29 of
    // February 2018 becomes 1 March. Subtracting 0 changes nothing, and borrowing starts only when
    // the day falls below 1: 2018-13-05 less 10 is day -5, and the 31 days of December make it the
    // 26th.
    struct Case {
        CDate from;
        int n;
        const char* added;
        const char* subtracted;
    } cases[] = {
        {D(2018, 12, 31), 1, "2019-01-01", "2018-12-30"},
        {D(2018, 2, 29), 0, "2018-03-01", "2018-02-29"}, // a stored day past February's end
        {D(2018, 3, 1), 1, "2018-03-02", "2018-02-28"},
        {D(2020, 3, 1), 1, "2020-03-02", "2020-02-29"},
        {D(2018, 1, 1), 365, "2019-01-01", "2017-01-01"},
        // Stored months outside 1..12 have no days: the steps carry into a real month.
        {D(2018, 13, 5), 1, "2019-01-06", "2018-13-04"},
        {D(2018, 13, 5), 0, "2019-01-05", "2018-13-05"},
        {D(2018, 0, 5), 1, "2018-01-06", "2018-00-04"},
        {D(2018, 13, 5), 10, "2019-01-15", "2018-12-26"},
        {D(2018, 0, 5), 10, "2018-01-15", "2017-12-26"},
        {D(2018, 40, 1), 1, "2019-01-02", "2018-12-31"},
    };
    for (const Case& c : cases) {
        // The date in the table is const, so the result comes back through a pointer to another
        // object. Text copies it into a string at once, and no pointer is kept across the next
        // call.
        EXPECT_EQ(c.added, Text(*c.from.AddDays(c.n))) << Text(c.from);
        EXPECT_EQ(c.subtracted, Text(*c.from.SubtractDays(c.n))) << Text(c.from);
    }
    // An empty date's month has no days: a day later is January of year 0.
    EXPECT_EQ("0000-01-01", Text(*CDate().AddDays(1)));
    EXPECT_EQ("0000-01-05", Text(*CDate().AddDays(5)));

    // Stepping by a month keeps the day where it can and otherwise cuts it to the month's last
    // day: 31 January and 31 March both lead to 28 February in 2018.
    CDate d = D(2018, 1, 31);
    EXPECT_EQ("2018-02-28", Text(*d.NextMonth()));
    d = D(2018, 3, 31);
    EXPECT_EQ("2018-02-28", Text(*d.PrevMonth()));
    d = D(2018, 1, 15);
    EXPECT_EQ("2017-12-15", Text(*d.PrevMonth()));
    d = D(2018, 12, 31);
    EXPECT_EQ("2019-01-01", Text(*d.NextDay()));
    // An empty date stays empty under NextMonth and NextDay, unlike AddDays, which carries it into
    // January of year 0.
    CDate empty;
    EXPECT_EQ("0000-00-00", Text(*empty.NextMonth()));
    EXPECT_EQ("0000-00-00", Text(*empty.NextDay()));
}

TEST(DateTest, TodayComesFromTheProgramClock)
{
    CDate d;
    d.SetToday(); // the tests' clock stands at 2025-06-16 10:00 JST
    EXPECT_EQ("2025-06-16", Text(d));
}

TEST(DateTest, ComparisonsIgnoreTheValidByte)
{
    // Clearing the byte of b must not disturb its order: the comparisons look at year, month and
    // day alone.
    CDate a = D(2018, 4, 1), b = D(2018, 4, 2);
    b.m_bValid = 0;
    EXPECT_TRUE(a.IsBefore(b));
    EXPECT_TRUE(a.IsBeforeOrSame(a));
    EXPECT_TRUE(b.IsAfter(a));
    EXPECT_TRUE(b.IsAfterOrSame(b));
    EXPECT_TRUE(a.IsDifferent(b));
    // An empty date is all zeros, so it sorts before the first day of year 1.
    EXPECT_TRUE(CDate().IsBefore(D(1, 1, 1)));
}

TEST(DateTest, EquinoxDays)
{
    // The function returns only the day of the month, in March for FALSE and in September for
    // TRUE. The years sit where the day shifts, such as 1979 and 1980, when the pair goes from 21
    // and 24 to 20 and 23.
    struct Case {
        int year, vernal, autumnal;
    } cases[] = {{1948, 21, 23}, {1979, 21, 24}, {1980, 20, 23}, {2012, 20, 22}, {2016, 20, 22},
                 {2017, 20, 23}, {2018, 21, 23}, {2020, 20, 22}, {2023, 21, 23}, {2024, 20, 22},
                 {2025, 20, 23}, {2026, 20, 23}, {2027, 21, 23}, {2044, 20, 22}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.vernal, GetEquinoxDay(c.year, FALSE)) << c.year;
        EXPECT_EQ(c.autumnal, GetEquinoxDay(c.year, TRUE)) << c.year;
    }
}

// Every holiday of 2016 to 2026 as the Cabinet Office announced them, with the banks'
// closing days of 2 and 3 January; every other day of those years is checked to be none.
TEST(DateTest, HolidaysOf2016To2026DayByDay)
{
    const char* const kHolidays[] = {
        "2016-01-01", "2016-01-11", "2016-02-11", "2016-03-20", "2016-03-21", "2016-04-29",
        "2016-05-03", "2016-05-04", "2016-05-05", "2016-07-18", "2016-08-11", "2016-09-19",
        "2016-09-22", "2016-10-10", "2016-11-03", "2016-11-23", "2016-12-23",
        "2017-01-01", "2017-01-02", "2017-01-09", "2017-02-11", "2017-03-20", "2017-04-29",
        "2017-05-03", "2017-05-04", "2017-05-05", "2017-07-17", "2017-08-11", "2017-09-18",
        "2017-09-23", "2017-10-09", "2017-11-03", "2017-11-23", "2017-12-23",
        "2018-01-01", "2018-01-08", "2018-02-11", "2018-02-12", "2018-03-21", "2018-04-29",
        "2018-04-30", "2018-05-03", "2018-05-04", "2018-05-05", "2018-07-16", "2018-08-11",
        "2018-09-17", "2018-09-23", "2018-09-24", "2018-10-08", "2018-11-03", "2018-11-23",
        "2018-12-23", "2018-12-24",
        "2019-01-01", "2019-01-14", "2019-02-11", "2019-03-21", "2019-04-29", "2019-04-30",
        "2019-05-01", "2019-05-02", "2019-05-03", "2019-05-04", "2019-05-05", "2019-05-06",
        "2019-07-15", "2019-08-11", "2019-08-12", "2019-09-16", "2019-09-23", "2019-10-14",
        "2019-10-22", "2019-11-03", "2019-11-04", "2019-11-23",
        "2020-01-01", "2020-01-13", "2020-02-11", "2020-02-23", "2020-02-24", "2020-03-20",
        "2020-04-29", "2020-05-03", "2020-05-04", "2020-05-05", "2020-05-06", "2020-07-23",
        "2020-07-24", "2020-08-10", "2020-09-21", "2020-09-22", "2020-11-03", "2020-11-23",
        "2021-01-01", "2021-01-11", "2021-02-11", "2021-02-23", "2021-03-20", "2021-04-29",
        "2021-05-03", "2021-05-04", "2021-05-05", "2021-07-22", "2021-07-23", "2021-08-08",
        "2021-08-09", "2021-09-20", "2021-09-23", "2021-11-03", "2021-11-23",
        "2022-01-01", "2022-01-10", "2022-02-11", "2022-02-23", "2022-03-21", "2022-04-29",
        "2022-05-03", "2022-05-04", "2022-05-05", "2022-07-18", "2022-08-11", "2022-09-19",
        "2022-09-23", "2022-10-10", "2022-11-03", "2022-11-23",
        "2023-01-01", "2023-01-02", "2023-01-09", "2023-02-11", "2023-02-23", "2023-03-21",
        "2023-04-29", "2023-05-03", "2023-05-04", "2023-05-05", "2023-07-17", "2023-08-11",
        "2023-09-18", "2023-09-23", "2023-10-09", "2023-11-03", "2023-11-23",
        "2024-01-01", "2024-01-08", "2024-02-11", "2024-02-12", "2024-02-23", "2024-03-20",
        "2024-04-29", "2024-05-03", "2024-05-04", "2024-05-05", "2024-05-06", "2024-07-15",
        "2024-08-11", "2024-08-12", "2024-09-16", "2024-09-22", "2024-09-23", "2024-10-14",
        "2024-11-03", "2024-11-04", "2024-11-23",
        "2025-01-01", "2025-01-13", "2025-02-11", "2025-02-23", "2025-02-24", "2025-03-20",
        "2025-04-29", "2025-05-03", "2025-05-04", "2025-05-05", "2025-05-06", "2025-07-21",
        "2025-08-11", "2025-09-15", "2025-09-23", "2025-10-13", "2025-11-03", "2025-11-23",
        "2025-11-24",
        "2026-01-01", "2026-01-12", "2026-02-11", "2026-02-23", "2026-03-20", "2026-04-29",
        "2026-05-03", "2026-05-04", "2026-05-05", "2026-05-06", "2026-07-20", "2026-08-11",
        "2026-09-21", "2026-09-22", "2026-09-23", "2026-10-12", "2026-11-03", "2026-11-23",
    };
    // A set drops duplicates: 2 January 2017 and 2023 are already listed as substitute holidays
    // and are inserted again below, yet must count once in the final size check.
    std::set<std::string> expected(std::begin(kHolidays), std::end(kHolidays));
    for (int y = 2016; y <= 2026; ++y) {
        expected.insert(std::to_string(y) + "-01-02");
        expected.insert(std::to_string(y) + "-01-03");
    }
    int holidays = 0;
    // NextDay moves d itself, which is what ends the loop, at 1 January 2027.
    for (CDate d = D(2016, 1, 1); d.GetYear() <= 2026; d.NextDay()) {
        bool want = expected.count(Text(d)) != 0;
        EXPECT_EQ(want, d.IsHoliday() != FALSE) << Text(d);
        holidays += want;
    }
    // Catches mistakes in the table: a listed date that does not exist or lies outside the eleven
    // years is never visited, so the count would fall short of the set's size.
    EXPECT_EQ(static_cast<int>(expected.size()), holidays);
}

TEST(DateTest, HolidayRulesThroughTheYears)
{
    // Many rows sit on either side of a change in the law. In 2009, 3 May was a Sunday, so the
    // substitute day moved past the 4th and 5th to the 6th; in 2012 the 6th was itself a plain
    // Sunday. 22 September 2009 counts because it lies between a third Monday and the equinox.
    // Month 13 must simply answer no.
    struct Case {
        CDate date;
        bool holiday;
    } cases[] = {
        {D(1948, 7, 19), false},  {D(1948, 9, 23), true},   // the law took effect on 20 July 1948
        {D(1949, 1, 1), true},    {D(1966, 2, 11), false},  {D(1967, 2, 11), true},
        {D(1999, 1, 15), true},   {D(2000, 1, 15), false},  {D(2000, 1, 10), true},
        {D(1972, 5, 1), false},   {D(1973, 4, 30), true},   // first substitute day
        {D(1988, 5, 4), true},    {D(1986, 5, 4), false},   // a Sunday between two holidays
        {D(2009, 5, 6), true},    {D(2012, 5, 6), false},   {D(2009, 9, 22), true},
        {D(2015, 9, 22), true},   {D(1989, 2, 24), true},   {D(1959, 4, 10), true},
        {D(1988, 12, 23), false}, {D(2018, 12, 23), true},  {D(2019, 12, 23), false},
        {D(2019, 2, 23), false},  {D(2020, 2, 23), true},   {D(2015, 8, 11), false},
        {D(2002, 7, 20), true},   {D(2003, 7, 20), false},  {D(2003, 7, 21), true},
        {D(2020, 10, 12), false}, {D(2021, 10, 11), false}, {D(2031, 12, 23), false},
        {D(2030, 3, 20), true},   {D(2030, 9, 23), true},   {D(2018, 13, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.holiday, c.date.IsHoliday() != FALSE) << Text(c.date);
}

TEST(DateTest, NextBusinessDay)
{
    // A date that is already a business day stays put. Sundays are closed even when they are no
    // holiday, as 28 April 2019 shows, and 23 December 2018 passes over the substitute Monday to
    // reach the 25th.
    struct Case {
        CDate from;
        const char* to;
    } cases[] = {
        {D(2018, 12, 22), "2018-12-22"}, // a Saturday is a business day of this calendar
        {D(2018, 12, 23), "2018-12-25"},
        {D(2019, 4, 27), "2019-04-27"},
        {D(2019, 4, 28), "2019-05-07"},  // the ten days of the 2019 enthronement
        {D(2024, 12, 31), "2024-12-31"},
        {D(2025, 1, 1), "2025-01-04"},   // 1-3 January closed, the 4th a Saturday
    };
    for (const Case& c : cases) {
        // Works on a copy because the call changes the date in place and the table row is const.
        CDate d = c.from;
        d.ToNextBusinessDay();
        EXPECT_EQ(c.to, Text(d)) << Text(c.from);
    }
}

TEST(DateTest, ContractPeriods)
{
    // The result is the last day inside the period, one day before the date the period leads to: 1
    // April 2018 plus 2年 is 1 April 2020, giving 31 March. 半月 counts as 15 days, so 20 January
    // ends on 3 February. When the target month is too short, its last day is the answer with no
    // further day taken off: 31 December plus 2月 gives 28 February. Text without a usable number
    // shows the message and is treated as two years.
    struct Case {
        CDate from;
        const char* period;
        const char* last;
        bool message;
    } cases[] = {
        {D(2018, 4, 1), "2年", "2020-03-31", false},
        {D(2018, 4, 1), "12ヶ月", "2019-03-31", false},
        {D(2018, 4, 15), "2年", "2020-04-14", false},
        {D(2018, 8, 1), "半年", "2019-01-31", false},
        {D(2018, 3, 1), "12ヶ月", "2019-02-28", false},
        {D(2018, 1, 15), "30日", "2018-02-13", false},
        {D(2018, 1, 20), "半月", "2018-02-03", false},
        {D(2018, 1, 1), "２年", "2019-12-31", false},
        {D(2018, 5, 10), "2年6ヶ月", "2020-05-09", false},
        {D(2018, 11, 1), "3箇月", "2019-01-31", false},
        {D(2017, 12, 31), "2月", "2018-02-28", false}, // ends in a shorter February
        {D(2018, 4, 1), "0年", "2020-03-31", true},
        {D(2018, 4, 1), "ヶ月", "2020-03-31", true},
        {D(2018, 4, 1), "自動更新", "2020-03-31", true},
    };
    for (const Case& c : cases) {
        // The box keeps its record between calls, so it is emptied for each row to make the count
        // below belong to that row alone.
        AfxGetScriptedMessageBox().ClearShown();
        CDate d = c.from;
        d.AddPeriod(c.period);
        EXPECT_EQ(c.last, Text(d)) << c.period;
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        // Must be an ASSERT, since shown[0] is read next and would not exist if no message had
        // appeared.
        ASSERT_EQ(c.message ? 1u : 0u, shown.size()) << c.period;
        if (c.message) {
            EXPECT_EQ(CString("契約期間(物件情報・基本情報)の入力が正しくありません。"), shown[0].text);
        }
    }

    // The month counter is accepted in several spellings, and digits may be full-width.
    for (const char* ok : {"半月", "半年", "２年", "3箇月", "90日", "1か月", "1カ月", "1ヵ月"})
        EXPECT_TRUE(IsValidPeriodText(ok)) << ok;
    // Rejected are an empty text, a missing number, zero, a kanji numeral and an unknown unit.
    for (const char* bad : {"", "年", "0日", "二年", "2週"})
        EXPECT_FALSE(IsValidPeriodText(bad)) << bad;
    // The last row above left one message in the box, so a second one would mean that
    // IsValidPeriodText had shown a message of its own; it must only answer.
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().size() <= 1);
}

// Dates are stored as a valid byte and three 16-bit numbers; a load reads them the same
// wherever the read-ahead's refills cut them.
TEST(DateTest, StoredDatesReadBackAcrossEveryBufferCut)
{
    std::vector<CDate> dates;
    // Days stop at 28 so that each date exists whatever its month.
    for (int i = 0; i < 40; ++i)
        dates.push_back(D(1990 + i, 1 + i % 12, 1 + i % 28));
    dates.push_back(CDate());
    dates.push_back(D(-1, 13, 0x7FFF)); // whatever the file holds, read as it stands
    CMemFile out;
    {
        // The inner scope destroys the archive, which flushes its buffer to the file; without it
        // the length taken below could miss the last bytes.
        CArchive ar(&out, CArchive::store);
        for (CDate& d : dates) {
            // The marker shows where a record begins. If a load reads one byte too many or too
            // few, the next marker check fails at once. With it, a record takes 1 + 1 + 3 * 2 = 8
            // bytes.
            ar << static_cast<BYTE>(0xEE);
            d.Serialize(ar);
        }
    }
    const ULONGLONG nLength = out.GetLength();
    std::vector<BYTE> image(static_cast<size_t>(nLength));
    // Writing left the position at the end of the file, so reading has to start over from the
    // beginning.
    out.SeekToBegin();
    ASSERT_EQ(nLength, out.Read(image.data(), static_cast<UINT>(nLength)));
    ASSERT_EQ(8u * dates.size(), nLength);
    EXPECT_EQ(0xEE, image[8]);
    EXPECT_EQ(1, image[9]); // the valid byte of a copy
    // The year is stored low byte first: 1991 is 0x07C7, so 0xC7 comes before 0x07.
    EXPECT_EQ(1991 & 0xFF, image[10]);

    // 16 bytes hold exactly two records, while 21 end five bytes into the third, between the two
    // bytes of its month. 4096 take in the whole 336-byte image at once.
    for (int nBufSize : {16, 21, 64, 4096}) {
        SCOPED_TRACE(nBufSize);
        CMemFile in(image.data(), static_cast<UINT>(image.size()));
        CArchive ar(&in, CArchive::load, nBufSize);
        for (const CDate& expected : dates) {
            BYTE mark = 0;
            ar >> mark;
            // Stops at the first lost marker, as the later records would only repeat the same
            // failure.
            ASSERT_EQ(0xEE, mark);
            CDate d;
            d.Serialize(ar);
            EXPECT_EQ(expected.m_bValid, d.m_bValid);
            EXPECT_EQ(expected.GetYear(), d.GetYear());
            EXPECT_EQ(expected.GetMonth(), d.GetMonth());
            EXPECT_EQ(expected.GetDay(), d.GetDay());
        }
        // Nothing may be left over once the last date has been read.
        EXPECT_EQ(0u, ar.GetRemaining());
    }
}
