#pragma once
// Yen amounts: consumption tax, the agency's rounding of computed amounts, meter usage with
// roll-over, and amounts and decimal numbers to and from text. Amounts are whole yen.
//
// The text results live in function-static buffers that the next call overwrites: callers
// copy them at once.
#include "platform/core/String.h"

// Halves away from zero.
double RoundHalfAway(double x);
// The tax on an amount at the settings' rate, its fraction cut or rounded by the settings.
int CalcConsumptionTax(int nAmount);
// Computed charges (pro-rata rents, settlements, payments), by the rounding setting.
int RoundAmount(double x);
// Percentages and shares of another amount made whole yen, by the rounding setting.
int RoundYen(double x);
// The usage between two readings; a meter that rolled over counts from its top.
double CalcMeterUsage(double dCurrent, double dPrevious);

// "1,234,567"; in a workbook generation plain digits.
LPCSTR FormatMoney(LONGLONG nValue);
// FormatMoney's text with "円"; in a workbook generation plain digits.
LPCSTR FormatYen(LONGLONG nValue);
// "%d", or "" for 0 unless bShowZero.
LPCSTR FormatIntOrEmpty(int n, BOOL bShowZero);
// At most four decimals, cut (not rounded), no trailing zeros.
LPCSTR FormatDecimal4(double x);
// "%f" without trailing zeros.
LPCSTR FormatDouble(double x);

// The amount typed: full-width digits, separators, "円" and a leading yen sign allowed.
int ParseAmountText(CString strText);
// The decimal number typed; every other character is skipped.
double ParseNumberText(LPCSTR lpszText);
