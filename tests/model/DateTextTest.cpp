/*
 * Pins down how Japanese date texts turn into CDate values and back, and the day counts and ages
 * derived from them. Most tests walk a table of cases through one function and compare the result
 * as a plain year-month-day string. The fixture shares one agency object, whose option bits choose
 * the text style and the pro-rata method, so a test sets those bits before it calls the code. The
 * scripted message box records what the user would have been told, which lets a test check both
 * that a message came and that none did.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/DateText.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Prints the three fields as they stand, without checking them, so a half-read date stays visible:
// year 2018 with no month or day gives "2018-00-00".
std::string Ymd(const CDate& d) {
    char buf[32];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
    return buf;
}

// The casts spare the tables from narrowing int literals to the short parameters one by one.
CDate D(int y, int m, int d) {
    return CDate(static_cast<short>(y), static_cast<short>(m), static_cast<short>(d));
}

// Only the last message counts here. An empty result means no message since the list was last
// cleared, so loops that check messages clear it first.
std::string Shown() {
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    return shown.empty() ? "" : std::string(shown.back().text);
}

// The environment is replaced before and after each test because the agency object outlives the
// fixture; option bits set by one test would otherwise steer the next.
class DateTextTest : public ::testing::Test {
protected:
    // The style sits in the lowest three bits. They are cleared before the new value goes in, so
    // going from 1 to 2 does not end up as 3, and the other options stay.
    void SetStyle(DWORD style) { app.m_env.m_dwOptions = (app.m_env.m_dwOptions & ~7u) | style; }
    // The method is passed already shifted into bits 8 to 10, as 0x300 and not 3.
    void SetProRata(DWORD method) {
        app.m_env.m_dwOptions = (app.m_env.m_dwOptions & ~0x700u) | method;
    }
    void SetUp() override { app.m_env = CEnv(); }
    void TearDown() override { app.m_env = CEnv(); }
    CAgency& app = TestSupport::Agency();
};

} // namespace

// The number is cut off the front of the string passed in and the rest stays there for the next
// step. Leading blanks are skipped, -1 means no digit was found and the text is left alone, and a
// minus sign is not part of a number. Too many digits give the largest int, yet all of them are
// consumed, so "99999999999x" leaves "x".
TEST_F(DateTextTest, TakeLeadingNumber) {
    struct Case {
        const char* in;
        int n;
        const char* rest;
    } cases[] = {
        {"  12年", 12, "年"}, {"0007/", 7, "/"}, {"年", -1, "年"},
        {"", -1, ""},         {"-5", -1, "-5"},  {"99999999999x", 2147483647, "x"},
    };
    for (const auto& c : cases) {
        // The call changes its argument, so each case works on a fresh copy.
        CString s(c.in);
        EXPECT_EQ(c.n, TakeLeadingNumber(s)) << c.in;
        EXPECT_EQ(CString(c.rest), s) << c.in;
    }
}

// Era years are counted from the era's first year, so 平成30 is 1988 + 30 = 2018. A text read to its
// end is then corrected: month 13 with day 40 becomes January 1st, while a day from 29 to 31 that
// the month lacks falls back to its last day. "4/16" is read as year 4, month 16, which ends as
// 0004-01-01; with 月 and 日 the numbers find their places and the year is 0.
TEST_F(DateTextTest, ParseDateTextReadsEveryForm) {
    struct Case {
        const char* text;
        const char* date;
    } cases[] = {
        {"平成30年4月16日", "2018-04-16"},
        {"H30.4.16", "2018-04-16"},
        {"h30/4/16", "2018-04-16"},
        {"2018/4/16", "2018-04-16"},
        {"2018-4-16", "2018-04-16"},
        {"2018年4月16日", "2018-04-16"},
        {"２０１８年４月１６日", "2018-04-16"},
        {"Ｈ３０．４．１６", "2018-04-16"},
        {"平成元年5月1日", "1989-05-01"},
        {"令和元年5月1日", "2019-05-01"},
        {"令和7年6月16日", "2025-06-16"},
        {"R1.5.1", "2019-05-01"},
        {"r2/1/2", "2020-01-02"},
        {"Ｒ２．１．２", "2020-01-02"},
        {"H31.4.30", "2019-04-30"},
        {"H32.1.1", "2020-01-01"}, // 平成 years past 31 still read
        {"S64.1.7", "1989-01-07"},
        {"昭和64年1月7日", "1989-01-07"},
        {"T15.12.24", "1926-12-24"},
        {"M45.7.29", "1912-07-29"},
        {"2018/13/40", "2018-01-01"},
        {"2018/2/31", "2018-02-28"}, // clamped to the month's last day
        {"2020/2/30", "2020-02-29"},
        {"2018/4/31", "2018-04-30"},
        {"4/16", "0004-01-01"},
        {"18/4/16", "0018-04-16"},      // a Western year is taken as written
        {"'18年4月16日", "2018-04-16"}, // the two-digit style reads back
        {"' 5年4月1日", "2005-04-01"},
        {"'95年1月2日", "1995-01-02"},
        {"'18/4/16", "2018-04-16"},
        {"4月16日", "0000-04-16"},
        {"", "0000-01-01"},
    };
    for (const auto& c : cases) {
        CDate d = D(1, 1, 1);
        // An odd value in the flag shows that parsing writes year, month and day but leaves
        // m_bValid to the caller.
        d.m_bValid = 5;
        ParseDateText(c.text, d, TRUE);
        EXPECT_EQ(c.date, Ymd(d)) << c.text;
        EXPECT_EQ(5, d.m_bValid) << c.text;
    }
    // Corrected dates count as accepted: 2018/2/31 is changed without telling the user.
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty()) << Shown();
}

// On failure the date receives the parts read before the stop, with 0 for the others, and the
// correction step is skipped. So "2018/2/31x" keeps the 31st, where "2018/2/31" would have given
// the 28th. A caller cannot count on its old date surviving a failure.
TEST_F(DateTextTest, ParseDateTextFailuresDeliverWhatWasRead) {
    struct Case {
        const char* text;
        const char* date;
    } cases[] = {
        {"平成30/4/16", "2018-00-00"}, // after an era name only "年" is taken
        {"昭和元年", "0000-00-00"},    // 元年 belongs to 平成 and 令和
        {"2018/4/16 ", "2018-04-16"},  // a trailing space fails, uncorrected
        {"2018/2/31x", "2018-02-31"},  {"abc", "0000-00-00"}, {"H", "0000-00-00"},
    };
    for (const auto& c : cases) {
        AfxGetScriptedMessageBox().ClearShown();
        // A start date that matches no expected result shows that the old fields are overwritten,
        // even when nothing could be read.
        CDate d = D(1999, 9, 9);
        ParseDateText(c.text, d, TRUE);
        EXPECT_EQ(c.date, Ymd(d)) << c.text;
        EXPECT_EQ("日付の指定が不正です", Shown()) << c.text;

        AfxGetScriptedMessageBox().ClearShown();
        // The last argument decides about the message alone; with FALSE the same texts fail
        // silently.
        ParseDateText(c.text, d, FALSE);
        EXPECT_EQ(c.date, Ymd(d)) << c.text;
        EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty()) << c.text;
    }
}

// An empty text gives -1 without a message, a year outside the range or a malformed text gives -1
// with one, and a time without a date gives 0. Hour 24, minute 60 and second 60 each drop to 0
// instead of carrying over, so the date stays the 16th. "4月1日" has year 0 and so meets the range
// message, not the format one.
TEST_F(DateTextTest, ParseDateTimeText) {
    struct Case {
        const char* text;
        __time64_t expected; // 0 and -1 as such, else from `when`
        const char* when;
        const char* message;
    } cases[] = {
        {"2018/4/16 10:30", 1, "2018-04-16 10:30:00", ""},
        {"平成30年4月16日午後3時5分", 1, "2018-04-16 15:05:00", ""},
        {"平成30年4月16日午前9時", 1, "2018-04-16 09:00:00", ""},
        {"2018年4月16日(月) 9時", 1, "2018-04-16 09:00:00", ""},
        {"R2.1.2 8：15", 1, "2020-01-02 08:15:00", ""},
        {"2018/4/16 10:30:45", 1, "2018-04-16 10:30:45", ""},
        {"2018/2/31", 1, "2018-02-28 00:00:00", ""}, // clamped, not run on into March
        {"2018/4/16 24:60:60", 1, "2018-04-16 00:00:00", ""},
        {"2037/12/31 23:59:59", 1, "2037-12-31 23:59:59", ""},
        {"10時", 0, nullptr, ""},
        {"1970/1/1", 0, nullptr, ""},
        {"", -1, nullptr, ""},
        {"1969/12/31", -1, nullptr, "Windowsで扱える年は1970～2037年です"},
        {"2038/1/1", -1, nullptr, "Windowsで扱える年は1970～2037年です"},
        {"4月1日", -1, nullptr, "Windowsで扱える年は1970～2037年です"},
        {"2018/4/16x10", -1, nullptr, "日時の指定が不正です"},
    };
    for (const auto& c : cases) {
        AfxGetScriptedMessageBox().ClearShown();
        __time64_t expected = c.expected;
        // The 1 in the table only marks such a row and is replaced here. Going through the clock's
        // own local time keeps the expected seconds in step with the time zone in use.
        if (c.when) {
            ASSERT_TRUE(Clock::ParseLocal(c.when, &expected)) << c.when;
        }
        EXPECT_EQ(expected, ParseDateTimeText(c.text).GetTime()) << c.text;
        EXPECT_EQ(c.message, Shown()) << c.text;
    }
}

// Pairs of neighbouring days fix where an era changes: 1989-01-07 is still 昭和64 and the next day
// is 平成1. The era's first year is written as 1年, although the reader also takes 元年 for 平成 and 令和.
// Style 2 pads the year to two places with a blank, as in "' 5年". Dates in 1900, 1970-01-01 in
// style 1, and a month or day of 0 give an empty text.
TEST_F(DateTextTest, FormatDateTextByStyle) {
    struct Case {
        DWORD style;
        CDate date;
        BOOL yearMonth;
        const char* text;
    } cases[] = {
        {0, D(1989, 1, 7), FALSE, "昭和64年1月7日"},
        {0, D(1989, 1, 8), FALSE, "平成1年1月8日"},
        {0, D(2019, 4, 30), FALSE, "平成31年4月30日"},
        {0, D(2019, 5, 1), FALSE, "令和1年5月1日"},
        {0, D(2025, 6, 16), FALSE, "令和7年6月16日"},
        {0, D(2018, 4, 16), TRUE, "平成30年4月"},
        {0, D(2019, 5, 1), TRUE, "令和1年5月"},
        {0, D(2019, 4, 1), TRUE, "平成31年4月"},
        {0, D(1926, 12, 25), FALSE, "昭和1年12月25日"},
        {0, D(1926, 12, 24), FALSE, "大正15年12月24日"},
        {0, D(1912, 7, 30), FALSE, "大正1年7月30日"},
        {0, D(1912, 7, 29), FALSE, "明治45年7月29日"},
        {0, D(1901, 1, 1), FALSE, "明治34年1月1日"},
        {1, D(2018, 4, 16), FALSE, "2018年4月16日"},
        {1, D(2018, 4, 16), TRUE, "2018年4月"},
        {2, D(2018, 4, 16), FALSE, "'18年4月16日"},
        {2, D(2005, 4, 1), FALSE, "' 5年4月1日"},
        {2, D(2018, 4, 16), TRUE, "'18年4月"},
        {0, D(1900, 5, 5), FALSE, ""},
        {1, D(1970, 1, 1), FALSE, ""},
        {0, D(2018, 0, 16), FALSE, ""},
        {0, D(2018, 4, 0), FALSE, ""},
        {0, CDate(), FALSE, ""},
    };
    for (const auto& c : cases) {
        SetStyle(c.style);
        EXPECT_EQ(CString(c.text), CString(FormatDateText(c.date, c.yearMonth)))
            << c.style << " " << Ymd(c.date);
    }
}

// Guards the pairing of writer and reader: a change to one that the other does not follow shows up
// here. The dates include both sides of era changes and both ends of the two-digit window, 1946
// and 2045.
TEST_F(DateTextTest, EveryStyleReadsBackToTheSameDate) {
    // Two digits name a year of the eighty before and the twenty after today (2025).
    const CDate dates[] = {D(1926, 12, 24), D(1926, 12, 25), D(1946, 1, 1), D(1989, 1, 7),
                           D(1989, 1, 8),   D(2019, 4, 30),  D(2019, 5, 1), D(1995, 1, 2),
                           D(2005, 4, 1),   D(2045, 12, 31)};
    for (DWORD style : {0u, 1u, 2u}) {
        SetStyle(style);
        for (const CDate& date : dates) {
            // Two digits cannot carry these years: 1926 would be written as '26 and read back as
            // 2026.
            if (style == 2 && date.GetYear() < 1946)
                continue;
            CString text = FormatDateText(date, FALSE);
            CDate back;
            ParseDateText(text, back, TRUE);
            EXPECT_EQ(Ymd(date), Ymd(back)) << style << " " << text;
        }
    }
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty()) << Shown();
}

// The flag of FormatMonthDay picks month and day when TRUE, year and month when FALSE. The age is
// the difference of the years, less one while this year's birthday is still ahead: on 2025-06-16 a
// birth on 2000-06-16 gives 25 and one on 2000-06-17 gives 24. A birth in the future or an empty
// date gives an empty text.
TEST_F(DateTextTest, MonthDayDayTextsAndAge) {
    EXPECT_EQ(CString("4月16日"), CString(FormatMonthDay(D(2018, 4, 16), TRUE)));
    EXPECT_EQ(CString("2018年4月"), CString(FormatMonthDay(D(2018, 4, 16), FALSE)));
    EXPECT_EQ(CString(""), CString(FormatMonthDay(D(1900, 4, 16), TRUE)));

    // Today is 2025-06-16.
    EXPECT_EQ(30, DayTextToNumber("月末"));
    EXPECT_EQ(25, DayTextToNumber("25"));
    EXPECT_EQ(7, DayTextToNumber(" 7日"));
    // A word that is neither a number nor 月末 gives 0, which callers must be ready for.
    EXPECT_EQ(0, DayTextToNumber("末日"));

    struct Age {
        CDate birth;
        const char* text;
    } ages[] = {{D(2000, 6, 16), "25"}, {D(2000, 6, 17), "24"}, {D(2000, 5, 31), "25"},
                {D(2000, 7, 1), "24"},  {D(2026, 1, 1), ""},    {CDate(), ""}};
    for (const auto& a : ages)
        EXPECT_EQ(CString(a.text), CString(GetAgeText(a.birth))) << Ymd(a.birth);

    __time64_t t;
    ASSERT_TRUE(Clock::ParseLocal("2018-04-16", &t));
    // From here on today is 2018-04-16, so the same rule gives 18 for a birthday today and 17 for
    // one tomorrow.
    Clock::Freeze(t);
    EXPECT_EQ(CString("18"), CString(GetAgeText(D(2000, 4, 16))));
    EXPECT_EQ(CString("17"), CString(GetAgeText(D(2000, 4, 17))));
    EXPECT_EQ(30, DayTextToNumber("月末"));
}

// The result is the first date on or after the start that has the wanted day, so the same day
// stays put and an earlier one moves to the next month, across the year's end if need be. The day
// is limited after the step: from 2018-01-31, day 30 leads to February and ends as the 28th. An
// unreadable day counts as 0, which lies before the 16th and gives 2018-05-00.
TEST_F(DateTextTest, NextDateWithDay) {
    struct Case {
        CDate from;
        const char* day;
        const char* next;
    } cases[] = {
        {D(2018, 4, 16), "25", "2018-04-25"},
        {D(2018, 4, 16), "16", "2018-04-16"},
        {D(2018, 4, 16), "10", "2018-05-10"},
        {D(2018, 4, 16), "月末", "2018-04-30"},
        {D(2018, 12, 20), "5", "2019-01-05"},
        {D(2018, 4, 16), "31", "2018-04-30"}, // within the month
        {D(2018, 1, 31), "30", "2018-02-28"},
        {D(2020, 1, 31), "30", "2020-02-29"},
        {D(2018, 4, 16), "abc", "2018-05-00"},
        {D(2018, 0, 16), "10", "2018-00-10"}, // no month to step from
    };
    for (const auto& c : cases) {
        CDate* next = GetNextDateWithDay(c.from, c.day);
        EXPECT_EQ(c.next, Ymd(*next)) << Ymd(c.from) << " " << c.day;
    }
}

// The days run from the date to the month's end, both included: February 25th to 28th is 4. Method
// 0x200 treats the month as 30 days, giving 30 - 25 + 1 = 6, and 0 on the 31st. Method 0x400
// counts real days up to 30 but divides by 30. Method 0x300 caps both numbers at 30, so March 1st
// gives 30 of 30 where 0x100 gives 31 of 31.
TEST_F(DateTextTest, ProRataDaysByMethod) {
    struct Case {
        DWORD method;
        CDate date;
        int days, divisor;
    } cases[] = {
        {0x100, D(2018, 2, 25), 4, 28}, {0x200, D(2018, 2, 25), 6, 30},
        {0x300, D(2018, 2, 25), 4, 28}, {0x400, D(2018, 2, 25), 4, 30},
        {0x500, D(2018, 2, 25), 4, 28}, {0x000, D(2018, 2, 25), 4, 28},
        {0x700, D(2018, 2, 25), 4, 28}, {0x100, D(2020, 2, 25), 5, 29},
        {0x400, D(2020, 2, 25), 5, 30}, {0x300, D(2020, 2, 25), 5, 29},
        {0x400, D(2018, 3, 1), 30, 30}, {0x200, D(2018, 3, 31), 0, 30},
        {0x100, D(2018, 3, 1), 31, 31}, {0x300, D(2018, 3, 1), 30, 30},
        {0x500, D(2018, 3, 2), 30, 30}, {0x500, D(2018, 4, 1), 30, 30},
    };
    for (const auto& c : cases) {
        SetProRata(c.method);
        // Zero is a valid day count, so the start value is one that no case expects; an output
        // left unwritten then shows.
        int days = -9, divisor = -9;
        GetProRataDays(c.date, &days, &divisor);
        EXPECT_EQ(c.days, days) << std::hex << c.method << " " << Ymd(c.date);
        EXPECT_EQ(c.divisor, divisor) << std::hex << c.method << " " << Ymd(c.date);
    }
}

// Fields that must name one real day take a text only when all of it is that day.
TEST_F(DateTextTest, ReadWholeDateTakesOnlyADateThatExists) {
    // Blanks around the date are accepted, but anything else left over refuses the text, even a
    // weekday that the date and time reader would skip.
    struct Case {
        const char* text;
        const char* date; // nullptr: refused, the date untouched
    } cases[] = {
        {"2025/6/16", "2025-06-16"},
        {" 令和7年6月16日 ", "2025-06-16"},
        {"Ｒ７．６．１６", "2025-06-16"},
        {"'25/6/16", "2025-06-16"},
        {"平成元年1月8日", "1989-01-08"},
        {"2024/2/29", "2024-02-29"},
        {"", nullptr},
        {"   ", nullptr},
        {"あした", nullptr},
        {"令和", nullptr},
        {"2025/6", nullptr},    // no day
        {"6月16日", nullptr},   // no year
        {"25/6/16", nullptr},   // the year 25
        {"2025/13/1", nullptr}, // the lenient reader makes January of it
        {"2025/2/29", nullptr}, // ... or the 28th
        {"2025/6/0", nullptr},
        {"2025/6/16x", nullptr}, // the lenient reader stops and keeps the 16th
        {"2025/6/1h", nullptr},  // an era initial with no year after it
        {"平成30/4/16", nullptr},
        {"2025年6月末", nullptr},
        {"2025/6/16 (月)", nullptr},
    };
    for (const auto& c : cases) {
        // Unlike ParseDateText, a refused text must leave this date as it was, so the caller can
        // go on using the old value.
        CDate d = D(1999, 9, 9);
        EXPECT_EQ(c.date != nullptr, ReadWholeDate(c.text, d) != FALSE) << c.text;
        EXPECT_EQ(c.date ? c.date : "1999-09-09", Ymd(d)) << c.text;
    }
    // Refusal is told by the return value alone; the caller has to do its own reporting.
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty()) << Shown();
}
