#pragma once
// The one calendar date of the system: year, month and day, an empty date being 0/0/0.
// Besides day arithmetic it knows Japan's public holidays (with the banks' closing days of
// 2 and 3 January, since due dates follow the banks' calendar) and the contract-period
// texts of the building and room pages.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CArchive;

class CDate : public CObject {
    DECLARE_SERIAL(CDate)
public:
    CDate();
    CDate(short nYear, short nMonth, short nDay);
    // The valid byte of a copy is always 1; assignment copies it.
    CDate(const CDate& other);
    CDate& operator=(const CDate& other);

    void Serialize(CArchive& ar) override;

    int GetYear() const { return m_nYear; }
    int GetMonth() const { return m_nMonth; }
    int GetDay() const { return m_nDay; }

    BOOL IsLeapYear() const;
    int GetDaysInMonth() const;
    // 1601-01-01 is day 1 (a Monday); modulo 7 gives the weekday, 0 Sunday.
    int GetDayNumber() const;
    int DaysBetween(const CDate& other) const;
    int GetDayOfWeek() const { return GetDayNumber() % 7; }
    BOOL IsSecondMonday() const;
    BOOL IsThirdMonday() const;
    BOOL IsHoliday() const;

    // Each returns a function-static date that the next call of the same function
    // overwrites: callers copy it at once.
    CDate* AddDays(int n) const;
    CDate* SubtractDays(int n) const;

    CDate* NextMonth();
    CDate* PrevMonth();
    CDate* NextDay();
    void SetToday();

    BOOL IsBefore(const CDate& other) const { return Compare(other) < 0; }
    BOOL IsBeforeOrSame(const CDate& other) const { return Compare(other) <= 0; }
    BOOL IsAfter(const CDate& other) const { return Compare(other) > 0; }
    BOOL IsAfterOrSame(const CDate& other) const { return Compare(other) >= 0; }
    BOOL IsSame(const CDate& other) const { return Compare(other) == 0; }
    BOOL IsDifferent(const CDate& other) const { return Compare(other) != 0; }

    void ToNextBusinessDay();
    // Turns this date, the first day of the period, into the period's last day.
    CDate* AddPeriod(LPCSTR lpszPeriod);

    BYTE m_bValid;
    short m_nYear;
    short m_nMonth;
    short m_nDay;

private:
    int Compare(const CDate& other) const;
};

// TRUE when CDate::AddPeriod can read the text ("半月", "半年", or a number with a unit).
BOOL IsValidPeriodText(CString strPeriod);

// The national holidays of the law alone (no substitute days, no days between two
// holidays, no bank closing days), for tests and for the holiday test itself.
BOOL IsNationalHoliday(int nYear, int nMonth, int nDay);
// The day of March (vernal) or September (autumnal) of the equinox holiday of a year.
int GetEquinoxDay(int nYear, BOOL bAutumn);
