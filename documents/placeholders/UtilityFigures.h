#pragma once
// The meter readings and charges of a tenancy as its documents show them: the 水道, 電気 and
// ガス values, and the figures the bill values share with them.
#include "platform/core/String.h"

class CCust;
class CDate;

// The amount with the consumption tax when the tenancy bills that metering kind (1 water,
// 2 electricity, 3 gas) as a taxable monthly item.
int WithMeterTax(const CCust& cust, int nKind, int nAmount);

// The amount with tax of the first line whose name holds the word, in the newest bill of the
// month in view that has one: FALSE when no such bill has such a line.
BOOL FindBilledUtility(const CCust& cust, LPCSTR lpszWord, int& nValue);

// Months the last water reading covers, from the month of the previous reading (the one
// before when the previous one is the current one) to the current reading's month, at least
// 1; *pFrom gets the previous reading's date. 0 when either month is not a real month.
int GetWaterReadingMonths(const CCust& cust, CDate* pFrom);

// A "水道…" value (the text stays empty for a name it does not know).
void GetWaterText(const CCust& cust, const CString& strName, CString& strValue);
// An electricity or gas value by the name's rest after the category word ("の検針日" …).
void GetMeterText(const CCust& cust, int nKind, const CString& strField, CString& strValue);
