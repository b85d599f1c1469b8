/*
 * Checks CTime and CTimeSpan: conversion between local calendar parts and seconds since 1970 in
 * UTC, formatting, arithmetic and the current time. Tables pair an input with a value worked out
 * beforehand, and a loop compares them row by row. The expected seconds hold only in the fixed UTC
 * + 9 zone. The last test also needs the platform clock to stand at TestSupport::DefaultNow() when
 * it starts, since it compares with that before it freezes another time.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "tests/support/TestEnvironment.h"

// Tests run with TZ=JST-9: local time is UTC + 9 hours, without daylight saving.

TEST(TimeTest, PartsGiveTheLocalInstantAndBack)
{
    struct Case {
        int y, mo, d, h, mi, s;
        // Nine hours less than the same parts read as UTC: 1970-01-01 00:00 local gives 0 - 9 x
        // 3600 = -32400.
        __time64_t expected;
        int dayOfWeek; // 1 = Sunday
    } cases[] = {
        {2025, 6, 16, 10, 0, 0, 1750035600, 2},   // a Monday
        {1980, 1, 1, 0, 0, 0, 315500400, 3},      // the "never loaded" file time of the lists
        {1970, 1, 1, 0, 0, 0, -32400, 5},         // before the epoch in UTC
        {2024, 2, 29, 23, 59, 59, 1709218799, 5}, // leap day
        {2038, 1, 19, 12, 14, 7, 2147483647, 3},  // the last 32-bit second
    };
    for (const Case& c : cases) {
        // Adds the row's date to a failure below, which would otherwise not tell which row it came
        // from.
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d);
        CTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(c.expected, t.GetTime());
        EXPECT_EQ(c.y, t.GetYear());
        EXPECT_EQ(c.mo, t.GetMonth());
        EXPECT_EQ(c.d, t.GetDay());
        EXPECT_EQ(c.h, t.GetHour());
        EXPECT_EQ(c.mi, t.GetMinute());
        EXPECT_EQ(c.s, t.GetSecond());
        EXPECT_EQ(c.dayOfWeek, t.GetDayOfWeek());
    }
}

TEST(TimeTest, TimesPastThe32BitRangeKeepTheirValue)
{
    // 32-bit seconds end in January 2038, so a value cut to an int anywhere on the way would fail
    // here.
    CTime t(2100, 12, 31, 23, 59, 59);
    EXPECT_GT(t.GetTime(), static_cast<__time64_t>(INT_MAX));
    EXPECT_EQ(2100, t.GetYear());
    EXPECT_EQ(6, t.GetDayOfWeek()); // a Friday
    EXPECT_EQ(CString("2100/12/31 23:59:59"), t.Format("%Y/%m/%d %H:%M:%S"));
}

TEST(TimeTest, OutOfRangePartsAreCarriedOverLikeMktime)
{
    // A part outside its range carries into the larger ones: 2 x 86400 seconds from 30 June are
    // two days and give 2 July.
    struct Case {
        int y, mo, d, h, mi, s;
        const char* expected;
    } cases[] = {
        {2025, 13, 1, 0, 0, 0, "2026-01-01 00:00:00"},
        {2025, 2, 29, 0, 0, 0, "2025-03-01 00:00:00"},
        {2024, 3, 0, 0, 0, 0, "2024-02-29 00:00:00"}, // day 0 is the last of the month before
        {2025, 6, 16, 24, 0, 0, "2025-06-17 00:00:00"},
        {2025, 1, 1, 0, -1, 0, "2024-12-31 23:59:00"},
        {2025, 6, 30, 0, 0, 86400 * 2, "2025-07-02 00:00:00"},
    };
    for (const Case& c : cases) {
        CTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(CString(c.expected), t.Format("%Y-%m-%d %H:%M:%S"))
            << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s;
    }
}

TEST(TimeTest, FormatUsesStrftimeConversionsAndKeepsCp932Text)
{
    // 16 June is day 167 of the year (151 days up to the end of May, plus 16), which %j must
    // print.
    CTime t(2025, 6, 16, 10, 5, 9);
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        // The mail header's date: English names whatever the locale.
        {"%a, %d %b %Y %H:%M:%S ", "Mon, 16 Jun 2025 10:05:09 "},
        {"%A %B %y %j %p %I", "Monday June 25 167 AM 10"},
        {"%Y年%m月%d日（%H時%M分）", "2025年06月16日（10時05分）"},
        // "表" and "ソ" end in the byte 0x5C; the literal text passes through untouched.
        {"表ソ\\%d", "表ソ\\16"},
        {"%z", "+0900"},
        {"100%%", "100%"},
        {"%c", "Mon Jun 16 10:05:09 2025"},
        {"%x %X", "06/16/25 10:05:09"},
        {"", ""},
        {"50%", "50%"}, // a lone "%" at the end stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.expected), t.Format(c.format)) << c.format;
}

TEST(TimeTest, ATimeWithoutALocalFormGivesZerosAndEmptyText)
{
    // This many seconds reach a year too large for the int in struct tm. Month and weekday then
    // give 0, which no real time yields, as both count from 1.
    CTime t(LLONG_MAX);
    EXPECT_EQ(0, t.GetYear());
    EXPECT_EQ(0, t.GetMonth());
    EXPECT_EQ(0, t.GetDayOfWeek());
    EXPECT_EQ(CString(), t.Format("%Y"));
    struct tm tm;
    EXPECT_EQ(nullptr, t.GetLocalTm(&tm));
}

TEST(TimeTest, ArithmeticAndSpans)
{
    CTime start(2025, 6, 16, 10, 0, 0);
    // The span's arguments are days, hours, minutes and seconds: 86400 + 7200 + 180 + 4 = 93784
    // seconds.
    CTime later = start + CTimeSpan(1, 2, 3, 4);
    EXPECT_EQ(CString("2025-06-17 12:03:04"), later.Format("%Y-%m-%d %H:%M:%S"));

    CTimeSpan elapsed = later - start;
    EXPECT_EQ(93784, elapsed.GetTotalSeconds());
    EXPECT_EQ(1, elapsed.GetDays());
    EXPECT_EQ(26, elapsed.GetTotalHours());
    EXPECT_EQ(2, elapsed.GetHours()); // whole hours modulo 24
    EXPECT_EQ(1563, elapsed.GetTotalMinutes());
    EXPECT_EQ(3, elapsed.GetMinutes());
    EXPECT_EQ(4, elapsed.GetSeconds());

    // A negative span's parts all carry its sign.
    CTimeSpan back = start - later;
    // Division truncates towards zero: -93784 / 86400 is -1. Rounding down would give -2 days and
    // break the shared sign.
    EXPECT_EQ(-1, back.GetDays());
    EXPECT_EQ(-2, back.GetHours());
    EXPECT_EQ(-3, back.GetMinutes());
    EXPECT_EQ(-4, back.GetSeconds());

    CTime t = start;
    t += CTimeSpan(0, 0, 0, 30);
    t -= CTimeSpan(0, 0, 1, 0);
    // 30 seconds forward and 60 back leave 30 back; a span built from one argument counts seconds.
    EXPECT_EQ(start - CTimeSpan(30), t);
    EXPECT_LT(t, start);
    EXPECT_EQ(CTimeSpan(-1, 0, 0, 0), CTimeSpan(0, -24, 0, 0));
}

TEST(TimeTest, CurrentTimeReadsThePlatformClock)
{
    EXPECT_EQ(TestSupport::DefaultNow(), CTime::GetCurrentTime().GetTime());
    EXPECT_EQ(CString("2025-06-16 10:00:00"), CTime::GetCurrentTime().Format("%Y-%m-%d %H:%M:%S"));
    Clock::Freeze(CTime(2030, 1, 2, 3, 4, 5).GetTime());
    EXPECT_EQ(CTime(2030, 1, 2, 3, 4, 5), CTime::GetCurrentTime());
}
