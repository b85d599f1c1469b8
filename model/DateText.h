#pragma once
// Japanese date texts: reading what users type (era names and initials, Western years,
// slashes, hyphens, dots), writing a date in the agency's date style, and the small date
// functions of the billing screens. The eras are 明治, 大正, 昭和, 平成 and 令和 with their
// real first days.
//
// The text results live in function-static buffers that the next call of the same function
// overwrites: callers copy them at once.
#include "model/Date.h"
#include "platform/core/Time.h"

// The number at the start of the text (after ASCII spaces), removed from it; -1 when none.
int TakeLeadingNumber(CString& strText);

// Reads a date. A day past the month's end becomes its last day. A text that cannot be read
// gives what was read so far, with "日付の指定が不正です" when bShowError is set.
void ParseDateText(LPCSTR lpszText, CDate& dateOut, BOOL bShowError);
// Reads a date typed into a field that must name one real day: TRUE, with the date set, only
// when the whole text (spaces around it aside) is a date with its year, a month of 1-12 and a
// day the month has. Otherwise FALSE and the date untouched; no message (callers name the field).
BOOL ReadWholeDate(LPCSTR lpszText, CDate& date);
// Reads a local date and time: 0 for a text without a date, -1 (after a message) when the
// text cannot be read or the year lies outside 1970-2037, -1 without a message when empty.
CTime ParseDateTimeText(LPCSTR lpszText);

// The date in the date style of the settings ("" for an empty date).
LPCSTR FormatDateText(const CDate& date, BOOL bYearMonthOnly);
// The initial of the era of a real date (M, T, S, H, R) with the year within that era in
// *pnEraYear; '\0' (and 0) for a date before 明治.
char GetEraInitial(int nYear, int nMonth, int nDay, int* pnEraYear);
// "%d月%d日" (bMonthDay) or "%d年%d月" ("" for an empty date).
LPCSTR FormatMonthDay(const CDate& date, BOOL bMonthDay);

// "月末" is the last day of today's month; otherwise the text's leading number.
int DayTextToNumber(const CString& strDay);
// The first date on or after `from` on the named day of the month, the day kept within the
// month's length (function-static result).
CDate* GetNextDateWithDay(CDate from, const CString& strDay);
// Full years of age today ("" for an empty date or one after today).
LPCSTR GetAgeText(const CDate& dateBirth);
// The pro-rata fraction days / divisor of a month from the date on, by the settings'
// pro-rata method.
void GetProRataDays(const CDate& date, int* pnDays, int* pnDivisor);
