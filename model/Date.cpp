#include "model/Date.h"

#include <cstring>
#include <ctime>

#include "model/WidthFold.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CDate, CObject, 1)

namespace {

bool Leap(int y) { return (y % 400 == 0) || (y % 100 != 0 && y % 4 == 0); }

int DaysIn(int y, int m)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12)
        return 0;
    return (m == 2 && Leap(y)) ? 29 : kDays[m - 1];
}

int DayNumber(int y, int m, int d)
{
    int n = y - 1601;
    int days = 365 * n + n / 4 - n / 100 + n / 400;
    for (int i = 1; i < m && i <= 12; ++i)
        days += DaysIn(y, i);
    return days + d;
}

// Weekday of a date, 0 Sunday.
int Weekday(int y, int m, int d) { return DayNumber(y, m, d) % 7; }

// The n-th Monday of a month.
int NthMonday(int y, int m, int n)
{
    int w = Weekday(y, m, 1);
    int first = 1 + (8 - w) % 7;
    return first + 7 * (n - 1);
}

struct Ymd {
    int y, m, d;
};

Ymd Step(Ymd v, int delta)
{
    v.d += delta;
    while (v.d > DaysIn(v.y, v.m)) {
        v.d -= DaysIn(v.y, v.m);
        if (++v.m > 12) {
            v.m = 1;
            ++v.y;
        }
    }
    while (v.d < 1) {
        if (--v.m < 1) {
            v.m = 12;
            --v.y;
        }
        v.d += DaysIn(v.y, v.m);
    }
    return v;
}

bool OnOrAfter(int y, int m, int d, int y0, int m0, int d0)
{
    if (y != y0)
        return y > y0;
    if (m != m0)
        return m > m0;
    return d >= d0;
}

bool National(Ymd v) { return IsNationalHoliday(v.y, v.m, v.d) != FALSE; }

// 振替休日: from 12 April 1973 the Monday after a holiday that falls on a Sunday; from 2007
// the first day after such a holiday that is not a holiday itself.
bool IsSubstitute(Ymd v)
{
    if (!OnOrAfter(v.y, v.m, v.d, 1973, 4, 12) || National(v))
        return false;
    if (v.y < 2007) {
        Ymd prev = Step(v, -1);
        return Weekday(v.y, v.m, v.d) == 1 && National(prev);
    }
    for (Ymd p = Step(v, -1); National(p); p = Step(p, -1)) {
        if (Weekday(p.y, p.m, p.d) == 0)
            return true;
    }
    return false;
}

// 国民の休日: a day between two holidays, from 27 December 1985. Until 2006 a Sunday or a
// substitute day did not count as one.
bool IsBetweenHolidays(Ymd v)
{
    if (!OnOrAfter(v.y, v.m, v.d, 1985, 12, 27) || National(v))
        return false;
    if (!National(Step(v, -1)) || !National(Step(v, 1)))
        return false;
    if (v.y < 2007)
        return Weekday(v.y, v.m, v.d) != 0 && !IsSubstitute(v);
    return true;
}

// The digits and the unit of a contract-period text.
struct Period {
    bool readable = false;
    int number = 0;
    enum { kDays, kMonths, kYears } unit = kYears;
};

bool StartsWith(const CString& s, int pos, LPCSTR word)
{
    return s.Mid(pos).Find(word) == 0;
}

Period ReadPeriod(CString text)
{
    Period p;
    ToHalfWidthAlnum(text);
    if (text == "半月") {
        p.readable = true;
        p.number = 15;
        p.unit = Period::kDays;
        return p;
    }
    if (text == "半年") {
        p.readable = true;
        p.number = 6;
        p.unit = Period::kMonths;
        return p;
    }
    int i = 0;
    long long n = 0;
    while (i < text.GetLength() && text[i] >= '0' && text[i] <= '9') {
        n = n * 10 + (text[i] - '0');
        if (n > 100000)
            n = 100000; // no contract runs longer; keeps the arithmetic in range
        ++i;
    }
    p.number = static_cast<int>(n);
    if (StartsWith(text, i, "日")) {
        p.unit = Period::kDays;
    } else if (StartsWith(text, i, "ヶ月") || StartsWith(text, i, "箇月") ||
               StartsWith(text, i, "ヵ月") || StartsWith(text, i, "か月") ||
               StartsWith(text, i, "カ月") || StartsWith(text, i, "月")) {
        p.unit = Period::kMonths;
    } else if (StartsWith(text, i, "年")) {
        p.unit = Period::kYears;
    } else {
        return p;
    }
    p.readable = p.number != 0;
    return p;
}

} // namespace

CDate::CDate() : m_bValid(1), m_nYear(0), m_nMonth(0), m_nDay(0) {}

CDate::CDate(short nYear, short nMonth, short nDay)
    : m_bValid(1), m_nYear(nYear), m_nMonth(nMonth), m_nDay(nDay) {}

CDate::CDate(const CDate& other)
    : CObject(), m_bValid(1), m_nYear(other.m_nYear), m_nMonth(other.m_nMonth),
      m_nDay(other.m_nDay) {}

CDate& CDate::operator=(const CDate& other)
{
    m_bValid = other.m_bValid;
    m_nYear = other.m_nYear;
    m_nMonth = other.m_nMonth;
    m_nDay = other.m_nDay;
    return *this;
}

void CDate::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_bValid << m_nYear << m_nMonth << m_nDay;
    } else if (const BYTE* p = ar.TakeBuffered(7)) {
        // Records hold dates by the score: one look at the read-ahead for all four fields.
        m_bValid = p[0];
        memcpy(&m_nYear, p + 1, 2);
        memcpy(&m_nMonth, p + 3, 2);
        memcpy(&m_nDay, p + 5, 2);
    } else {
        ar >> m_bValid >> m_nYear >> m_nMonth >> m_nDay;
    }
}

BOOL CDate::IsLeapYear() const { return Leap(m_nYear); }

int CDate::GetDaysInMonth() const { return DaysIn(m_nYear, m_nMonth); }

int CDate::GetDayNumber() const { return DayNumber(m_nYear, m_nMonth, m_nDay); }

int CDate::DaysBetween(const CDate& other) const
{
    return GetDayNumber() - other.GetDayNumber();
}

BOOL CDate::IsSecondMonday() const
{
    return m_nMonth >= 1 && m_nMonth <= 12 && m_nDay == NthMonday(m_nYear, m_nMonth, 2);
}

BOOL CDate::IsThirdMonday() const
{
    return m_nMonth >= 1 && m_nMonth <= 12 && m_nDay == NthMonday(m_nYear, m_nMonth, 3);
}

int GetEquinoxDay(int nYear, BOOL bAutumn)
{
    // The usual approximation of the equinox days, in millionths of a day so that the
    // arithmetic is exact: day = floor(base + 0.242194 (Y - 1980) - floor((Y - ref) / 4)).
    long long base;
    int ref;
    if (nYear < 1980) {
        base = bAutumn ? 23258800 : 20835700;
        ref = 1983;
    } else if (nYear < 2100) {
        base = bAutumn ? 23248800 : 20843100;
        ref = 1980;
    } else {
        base = bAutumn ? 24248800 : 21851000;
        ref = 1980;
    }
    long long diff = nYear - ref;
    long long leapCorrection = diff / 4; // truncated toward zero, as the formula has it
    long long v = base + 242194LL * (nYear - 1980) - 1000000LL * leapCorrection;
    return static_cast<int>(v / 1000000);
}

BOOL IsNationalHoliday(int y, int m, int d)
{
    if (m < 1 || m > 12 || d < 1 || d > DaysIn(y, m))
        return FALSE;
    // The holiday law took effect on 20 July 1948.
    if (!OnOrAfter(y, m, d, 1948, 7, 20))
        return FALSE;
    // Days of the imperial family, each made a holiday by a law of its own.
    static const Ymd kSpecial[] = {{1959, 4, 10}, {1989, 2, 24}, {1990, 11, 12},
                                   {1993, 6, 9},  {2019, 5, 1},  {2019, 10, 22}};
    for (const Ymd& s : kSpecial) {
        if (s.y == y && s.m == m && s.d == d)
            return TRUE;
    }
    switch (m) {
    case 1:
        if (d == 1)
            return TRUE; // 元日
        return y < 2000 ? d == 15 : d == NthMonday(y, 1, 2); // 成人の日
    case 2:
        if (d == 11 && y >= 1967)
            return TRUE; // 建国記念の日
        return d == 23 && y >= 2020; // 天皇誕生日
    case 3:
        return d == GetEquinoxDay(y, FALSE); // 春分の日
    case 4:
        return d == 29; // 天皇誕生日, みどりの日, 昭和の日
    case 5:
        return d == 3 || d == 5 || (d == 4 && y >= 2007); // 憲法記念日, こどもの日, みどりの日
    case 7:
        // 海の日, and in 2020 and 2021 the days moved for the Olympic Games
        if (y == 2020)
            return d == 23 || d == 24;
        if (y == 2021)
            return d == 22 || d == 23;
        if (y >= 1996 && y <= 2002)
            return d == 20;
        return y >= 2003 && d == NthMonday(y, 7, 3);
    case 8:
        // 山の日
        if (y == 2020)
            return d == 10;
        if (y == 2021)
            return d == 8;
        return y >= 2016 && d == 11;
    case 9:
        if (d == GetEquinoxDay(y, TRUE))
            return TRUE; // 秋分の日
        if (y >= 1966 && y <= 2002)
            return d == 15; // 敬老の日
        return y >= 2003 && d == NthMonday(y, 9, 3);
    case 10:
        // 体育の日, スポーツの日 (in July in 2020 and 2021)
        if (y >= 1966 && y <= 1999)
            return d == 10;
        return y >= 2000 && y != 2020 && y != 2021 && d == NthMonday(y, 10, 2);
    case 11:
        return d == 3 || d == 23; // 文化の日, 勤労感謝の日
    case 12:
        return d == 23 && y >= 1989 && y <= 2018; // 天皇誕生日
    default:
        return FALSE;
    }
}

BOOL CDate::IsHoliday() const
{
    int y = m_nYear, m = m_nMonth, d = m_nDay;
    if (m < 1 || m > 12 || d < 1 || d > DaysIn(y, m))
        return FALSE;
    if (!OnOrAfter(y, m, d, 1948, 7, 20))
        return FALSE;
    // The banks are closed on 2 and 3 January.
    if (m == 1 && (d == 2 || d == 3))
        return TRUE;
    Ymd v{y, m, d};
    return National(v) || IsSubstitute(v) || IsBetweenHolidays(v);
}

CDate* CDate::AddDays(int n) const
{
    static CDate result;
    result = *this;
    result.m_bValid = 1;
    int y = m_nYear, m = m_nMonth, d = m_nDay + n;
    // A month outside 1..12 has no days, so the loop walks on into a real month and ends.
    while (d > DaysIn(y, m)) {
        d -= DaysIn(y, m);
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    result.m_nYear = static_cast<short>(y);
    result.m_nMonth = static_cast<short>(m);
    result.m_nDay = static_cast<short>(d);
    return &result;
}

CDate* CDate::SubtractDays(int n) const
{
    static CDate result;
    result = *this;
    result.m_bValid = 1;
    int y = m_nYear, m = m_nMonth, d = m_nDay - n;
    // Month 13 or more steps down through empty months to December; below 1 it wraps at once.
    while (d < 1) {
        if (--m < 1) {
            m = 12;
            --y;
        }
        d += DaysIn(y, m);
    }
    result.m_nYear = static_cast<short>(y);
    result.m_nMonth = static_cast<short>(m);
    result.m_nDay = static_cast<short>(d);
    return &result;
}

CDate* CDate::NextMonth()
{
    if (m_nYear == 0 || m_nMonth == 0)
        return this;
    if (++m_nMonth > 12) {
        m_nMonth = 1;
        ++m_nYear;
    }
    if (m_nDay > GetDaysInMonth())
        m_nDay = static_cast<short>(GetDaysInMonth());
    return this;
}

CDate* CDate::PrevMonth()
{
    if (m_nYear == 0 || m_nMonth == 0)
        return this;
    if (--m_nMonth < 1) {
        m_nMonth = 12;
        --m_nYear;
    }
    if (m_nDay > GetDaysInMonth())
        m_nDay = static_cast<short>(GetDaysInMonth());
    return this;
}

CDate* CDate::NextDay()
{
    if (m_nYear == 0 || m_nMonth == 0)
        return this;
    if (++m_nDay > GetDaysInMonth()) {
        m_nDay = 1;
        if (++m_nMonth > 12) {
            m_nMonth = 1;
            ++m_nYear;
        }
    }
    return this;
}

void CDate::SetToday()
{
    time_t now = static_cast<time_t>(_time64(nullptr));
    struct tm tm;
    if (!localtime_r(&now, &tm)) {
        m_nYear = m_nMonth = m_nDay = 0;
        return;
    }
    m_nYear = static_cast<short>(tm.tm_year + 1900);
    m_nMonth = static_cast<short>(tm.tm_mon + 1);
    m_nDay = static_cast<short>(tm.tm_mday);
}

int CDate::Compare(const CDate& other) const
{
    if (m_nYear != other.m_nYear)
        return m_nYear < other.m_nYear ? -1 : 1;
    if (m_nMonth != other.m_nMonth)
        return m_nMonth < other.m_nMonth ? -1 : 1;
    if (m_nDay != other.m_nDay)
        return m_nDay < other.m_nDay ? -1 : 1;
    return 0;
}

void CDate::ToNextBusinessDay()
{
    if (m_nMonth < 1 || m_nMonth > 12)
        return;
    while (GetDayOfWeek() == 0 || IsHoliday()) {
        if (++m_nDay > GetDaysInMonth()) {
            m_nDay = 1;
            if (++m_nMonth > 12) {
                m_nMonth = 1;
                ++m_nYear;
            }
        }
    }
}

CDate* CDate::AddPeriod(LPCSTR lpszPeriod)
{
    Period p = ReadPeriod(CString(lpszPeriod));
    if (!p.readable) {
        AfxMessageBox("契約期間(物件情報・基本情報)の入力が正しくありません。", MB_OK);
        p.number = 2;
        p.unit = Period::kYears;
    }
    if (p.unit == Period::kDays) {
        *this = *AddDays(p.number - 1);
        return this;
    }
    int months = p.unit == Period::kYears ? p.number * 12 : p.number;
    int y = m_nYear + months / 12;
    int m = m_nMonth + months % 12;
    if (m > 12) {
        m -= 12;
        ++y;
    }
    int d = m_nDay - 1;
    if (d == 0) {
        if (--m < 1) {
            m = 12;
            --y;
        }
        d = DaysIn(y, m);
    } else if (d > DaysIn(y, m)) {
        // A period from the 30th or 31st that ends in a shorter month ends on its last day.
        d = DaysIn(y, m);
    }
    m_nYear = static_cast<short>(y);
    m_nMonth = static_cast<short>(m);
    m_nDay = static_cast<short>(d);
    return this;
}

BOOL IsValidPeriodText(CString strPeriod) { return ReadPeriod(strPeriod).readable; }
