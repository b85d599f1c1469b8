#include "model/DateText.h"

#include <climits>
#include <cstring>

#include "model/Agency.h"
#include "model/Env.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"

namespace {

struct Era {
    const char* name;
    char upper;
    char lower;
    int offset;
    // First day of the era.
    int year, month, day;
    // "元年" is read after the name (so often written for these two).
    bool firstYearWord;
};

// Newest first, so that the era of a date is the first whose first day it reaches. The
// initials are tested H, S, T, M and then R (kInitialOrder).
const Era kEras[] = {
    {"令和", 'R', 'r', 2018, 2019, 5, 1, true},    {"平成", 'H', 'h', 1988, 1989, 1, 8, true},
    {"昭和", 'S', 's', 1925, 1926, 12, 25, false}, {"大正", 'T', 't', 1911, 1912, 7, 30, false},
    {"明治", 'M', 'm', 1867, 1868, 1, 25, false},
};
const char kInitialOrder[] = "HSTMR";

enum Part { kNone = -1, kYear, kMonth, kDay, kHour, kMinute, kSecond };

bool StartsWith(const CString& s, const char* prefix) {
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

bool TakePrefix(CString& s, const char* prefix) {
    if (!StartsWith(s, prefix))
        return false;
    s = s.Mid(static_cast<int>(strlen(prefix)));
    return true;
}

bool TakeSeparator(CString& s) {
    char ch = s.GetAt(0);
    if (ch == ':' || ch == '/' || ch == '-' || ch == '.') {
        s = s.Mid(1);
        return true;
    }
    return false;
}

int DaysIn(int y, int m) {
    return CDate(static_cast<short>(y), static_cast<short>(m), 1).GetDaysInMonth();
}

// A two-digit year as the two-digit date style writes it: within the next twenty years,
// else in the century before.
int FullYearOfTwoDigits(int n) {
    CDate today;
    today.SetToday();
    int y = 2000 + n % 100;
    return y > today.GetYear() + 20 ? y - 100 : y;
}

// The era step of one pass: an era name, an era initial or the apostrophe of two-digit
// years, each with the year that follows. TRUE when one of them started the text.
bool TakeEra(CString& s, int& year, int& p) {
    for (const Era& era : kEras) {
        if (!TakePrefix(s, era.name))
            continue;
        if (era.firstYearWord && TakePrefix(s, "元年")) {
            year = era.offset + 1;
            p = kYear;
            return true;
        }
        int n = TakeLeadingNumber(s);
        if (n >= 0) {
            year = n + era.offset;
            p = kYear;
            // After a name only "年" goes: "平成30/4/16" is no date.
            TakePrefix(s, "年");
        }
        return true;
    }
    char ch = s.GetAt(0);
    for (const char* pc = kInitialOrder; *pc; ++pc) {
        for (const Era& era : kEras) {
            if (era.upper != *pc || (ch != era.upper && ch != era.lower))
                continue;
            s = s.Mid(1);
            int n = TakeLeadingNumber(s);
            if (n >= 0) {
                year = n + era.offset;
                p = kYear;
                if (!TakePrefix(s, "年"))
                    TakeSeparator(s);
            }
            return true;
        }
    }
    if (ch == '\'') {
        s = s.Mid(1);
        int n = TakeLeadingNumber(s);
        if (n >= 0) {
            year = FullYearOfTwoDigits(n);
            p = kYear;
            if (!TakePrefix(s, "年"))
                TakeSeparator(s);
        }
        return true;
    }
    return false;
}

const Era* EraOfDate(int y, int m, int d) {
    long key = (y * 100L + m) * 100L + d;
    for (const Era& era : kEras)
        if (key >= (era.year * 100L + era.month) * 100L + era.day)
            return &era;
    return nullptr;
}

BOOL IsEmptyDate(const CDate& date) {
    return date.m_nYear <= 1900 || date.m_nMonth == 0 || date.m_nDay == 0 ||
           (date.m_nYear == 1970 && date.m_nMonth == 1 && date.m_nDay == 1);
}

} // namespace

int TakeLeadingNumber(CString& strText) {
    strText.TrimLeft(' ');
    int i = 0;
    long long n = 0;
    while (strText.GetAt(i) >= '0' && strText.GetAt(i) <= '9') {
        // A run of digits longer than any date part stays at the largest int.
        n = n * 10 + (strText.GetAt(i) - '0');
        if (n > INT_MAX)
            n = INT_MAX;
        ++i;
    }
    if (i == 0)
        return -1;
    strText = strText.Mid(i);
    return static_cast<int>(n);
}

namespace {

// The year, month and day parts of a typed date, read as far as the text is a date. False
// when the reading stopped at something that is no part of a date.
bool ReadDateParts(LPCSTR lpszText, int part[3]) {
    CString s(lpszText);
    ToHalfWidthAlnum(s);
    int p = kNone;
    while (!s.IsEmpty()) {
        TakeEra(s, part[kYear], p);
        int n = TakeLeadingNumber(s);
        if (n < 0)
            return false;
        if (TakePrefix(s, "年")) {
            part[kYear] = n;
            p = kYear;
        } else if (TakePrefix(s, "月")) {
            part[kMonth] = n;
            p = kMonth;
        } else if (TakePrefix(s, "日")) {
            part[kDay] = n;
            p = kDay;
        } else if (TakeSeparator(s)) {
            p = p == kYear ? kMonth : p == kMonth ? kDay : kYear;
            part[p] = n;
        } else if (p == kYear) {
            part[kMonth] = n;
        } else if (p == kMonth) {
            part[kDay] = n;
        }
    }
    return true;
}

} // namespace

void ParseDateText(LPCSTR lpszText, CDate& dateOut, BOOL bShowError) {
    int part[3] = {0, 0, 0};
    auto deliver = [&]() {
        dateOut.m_nYear = static_cast<short>(part[kYear]);
        dateOut.m_nMonth = static_cast<short>(part[kMonth]);
        dateOut.m_nDay = static_cast<short>(part[kDay]);
    };
    if (!ReadDateParts(lpszText, part)) {
        if (bShowError)
            AfxMessageBox("日付の指定が不正です", MB_OK);
        deliver();
        return;
    }
    if (part[kMonth] <= 0 || part[kMonth] > 12)
        part[kMonth] = 1;
    if (part[kDay] <= 0 || part[kDay] > 31)
        part[kDay] = 1;
    // 2018/2/31 is the last day of February, not a date that exists nowhere.
    int nDays = DaysIn(part[kYear], part[kMonth]);
    if (nDays > 0 && part[kDay] > nDays)
        part[kDay] = nDays;
    deliver();
}

BOOL ReadWholeDate(LPCSTR lpszText, CDate& date) {
    CString strText(lpszText);
    strText.Trim();
    int part[3] = {0, 0, 0};
    if (strText.IsEmpty() || !ReadDateParts(strText, part))
        return FALSE;
    // No date here is older than the first era's first year; a plain two-digit year
    // ("27/3/31") would otherwise be the year 27.
    if (part[kYear] < 1868 || part[kYear] > 9999 || part[kMonth] < 1 || part[kMonth] > 12 ||
        part[kDay] < 1 || part[kDay] > DaysIn(part[kYear], part[kMonth]))
        return FALSE;
    date.m_nYear = static_cast<short>(part[kYear]);
    date.m_nMonth = static_cast<short>(part[kMonth]);
    date.m_nDay = static_cast<short>(part[kDay]);
    return TRUE;
}

CTime ParseDateTimeText(LPCSTR lpszText) {
    CString s(lpszText);
    if (s.IsEmpty())
        return CTime(-1);
    ToHalfWidthAlnum(s);
    int part[6] = {0, 0, 0, 0, 0, 0};
    int p = kNone;
    auto fillNext = [&](int n) {
        if (p == kSecond)
            return;
        p = p + 1;
        part[p] = n;
    };
    while (!s.IsEmpty()) {
        if (!TakeEra(s, part[kYear], p)) {
            int nAdd = TakePrefix(s, "午前") ? 0 : TakePrefix(s, "午後") ? 12 : -1;
            if (nAdd >= 0) {
                int n = TakeLeadingNumber(s);
                if (n >= 0) {
                    part[kHour] = n + nAdd;
                    p = kHour;
                    if (!TakePrefix(s, "時"))
                        TakePrefix(s, "：");
                }
            }
        }
        int n = TakeLeadingNumber(s);
        if (n < 0) {
            // Whatever cannot be read (a bracketed weekday) is skipped a character at a time.
            s = s.Mid(IsDBCSLeadByte(static_cast<BYTE>(s.GetAt(0))) && s.GetLength() > 1 ? 2 : 1);
            continue;
        }
        static const char* const kUnits[] = {"年", "月", "日", "時", "分", "秒"};
        int unit = kNone;
        for (int i = kYear; i <= kSecond && unit == kNone; ++i)
            if (TakePrefix(s, kUnits[i]))
                unit = i;
        if (unit == kNone && TakePrefix(s, "："))
            unit = kHour;
        if (unit != kNone) {
            part[unit] = n;
            p = unit;
        } else if (TakeSeparator(s) || (p == kMonth && TakePrefix(s, " ")) || s.IsEmpty()) {
            fillNext(n);
        } else {
            AfxMessageBox("日時の指定が不正です", MB_OK);
            return CTime(-1);
        }
    }
    int& y = part[kYear];
    if (y == 0 && part[kMonth] == 0 && part[kDay] == 0)
        return CTime(0);
    if (y < 1970 || y > 2037) {
        AfxMessageBox("Windowsで扱える年は1970～2037年です", MB_OK);
        return CTime(-1);
    }
    if (part[kMonth] <= 0 || part[kMonth] > 12)
        part[kMonth] = 1;
    if (part[kDay] <= 0 || part[kDay] > 31)
        part[kDay] = 1;
    if (part[kDay] > DaysIn(y, part[kMonth]))
        part[kDay] = DaysIn(y, part[kMonth]);
    // 24 o'clock and a 60th minute or second are no clock times: they read as 0.
    if (part[kHour] >= 24)
        part[kHour] = 0;
    if (part[kMinute] >= 60)
        part[kMinute] = 0;
    if (part[kSecond] >= 60)
        part[kSecond] = 0;
    if (y == 1970 && part[kMonth] == 1 && part[kDay] == 1 && part[kHour] == 0 &&
        part[kMinute] == 0 && part[kSecond] == 0)
        return CTime(0);
    return CTime(y, part[kMonth], part[kDay], part[kHour], part[kMinute], part[kSecond], 0);
}

LPCSTR FormatDateText(const CDate& date, BOOL bYearMonthOnly) {
    static CString s_strText;
    if (IsEmptyDate(date))
        return "";
    int y = date.m_nYear, m = date.m_nMonth, d = date.m_nDay;
    switch (GetAppEnv().m_dwOptions & ENV_DATE_STYLE_MASK) {
    case ENV_DATE_YEAR4:
        if (bYearMonthOnly)
            s_strText.Format("%4d年%d月", y, m);
        else
            s_strText.Format("%4d年%d月%d日", y, m, d);
        break;
    case ENV_DATE_YEAR2:
        if (bYearMonthOnly)
            s_strText.Format("'%2d年%d月", y % 100, m);
        else
            s_strText.Format("'%2d年%d月%d日", y % 100, m, d);
        break;
    default: {
        const Era* era = EraOfDate(y, m, d);
        if (bYearMonthOnly)
            s_strText.Format("%s%d年%d月", era->name, y - era->offset, m);
        else
            s_strText.Format("%s%d年%d月%d日", era->name, y - era->offset, m, d);
        break;
    }
    }
    return s_strText;
}

char GetEraInitial(int nYear, int nMonth, int nDay, int* pnEraYear) {
    const Era* era = EraOfDate(nYear, nMonth, nDay);
    if (pnEraYear)
        *pnEraYear = era ? nYear - era->offset : 0;
    return era ? era->upper : '\0';
}

LPCSTR FormatMonthDay(const CDate& date, BOOL bMonthDay) {
    static CString s_strText;
    if (date.m_nYear <= 1900 || date.m_nMonth == 0 || date.m_nDay == 0)
        return "";
    if (bMonthDay)
        s_strText.Format("%d月%d日", date.m_nMonth, date.m_nDay);
    else
        s_strText.Format("%d年%d月", date.m_nYear, date.m_nMonth);
    return s_strText;
}

int DayTextToNumber(const CString& strDay) {
    if (strDay == "月末") {
        CDate today;
        today.SetToday();
        return today.GetDaysInMonth();
    }
    return _ttoi(strDay);
}

CDate* GetNextDateWithDay(CDate from, const CString& strDay) {
    static CDate s_date;
    int d = strDay == "月末" ? from.GetDaysInMonth() : _ttoi(strDay);
    int y = from.m_nYear, m = from.m_nMonth;
    if (d < from.m_nDay && y != 0 && m != 0) {
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    // The 31st of a month of 30 days is its last day.
    int nDays = DaysIn(y, m);
    if (nDays > 0 && d > nDays)
        d = nDays;
    s_date.m_nYear = static_cast<short>(y);
    s_date.m_nMonth = static_cast<short>(m);
    s_date.m_nDay = static_cast<short>(d);
    s_date.m_bValid = from.m_bValid;
    return &s_date;
}

LPCSTR GetAgeText(const CDate& dateBirth) {
    static CString s_strText;
    if (dateBirth.m_nYear == 0 || dateBirth.m_nMonth == 0 || dateBirth.m_nDay == 0)
        return "";
    CDate today;
    today.SetToday();
    int age = today.m_nYear - dateBirth.m_nYear;
    if (today.m_nMonth < dateBirth.m_nMonth ||
        (today.m_nMonth == dateBirth.m_nMonth && today.m_nDay < dateBirth.m_nDay))
        --age;
    // A birth date after today has no age yet; "-1" would print as "（-1歳）".
    if (age < 0)
        return "";
    s_strText.Format("%d", age);
    return s_strText;
}

void GetProRataDays(const CDate& date, int* pnDays, int* pnDivisor) {
    int L = date.GetDaysInMonth();
    int d = date.m_nDay;
    int divisor, days;
    switch (GetAppEnv().m_dwOptions & ENV_PRORATA_MASK) {
    case 0x200:
        divisor = 30;
        days = 30 - d + 1;
        break;
    case 0x300:
        divisor = L > 30 ? 30 : L;
        days = divisor - d + 1;
        break;
    case 0x400:
        divisor = 30;
        days = L - d + 1;
        break;
    case 0x500:
        divisor = L > 30 ? 30 : L;
        days = L - d + 1;
        break;
    default:
        divisor = L;
        days = L - d + 1;
        break;
    }
    if (days > divisor)
        days = divisor;
    *pnDays = days;
    *pnDivisor = divisor;
}
