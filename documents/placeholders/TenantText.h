#pragma once
// What the tenant's documents reckon from a tenancy: contract-time money (pro-rated first
// month, move-in items, totals), month counts between contract dates, the prepaid months of
// item 1, the co-residents a table lists and the tenant's rent-guarantee company. Read-only:
// nothing here changes the tenancy.
#include <vector>

#include "model/Cust.h"

class COutSource;

// A date a calendar has: a year, a month of 1-12 and a day the month has.
BOOL IsRealDate(const CDate& date);

// A date typed into a text field ("2021/04/01"), written as the documents write dates so it
// reads like the dates beside it; a text that is not one whole date stays as typed.
CString TypedDateText(const CString& strTyped);

// The number of one-month steps (CDate::NextMonth) from `from` while it is still before
// `before`; 0 when `from` is no real date (a step from it would never move).
int CountMonthSteps(const CDate& from, const CDate& before);

// The name holds the text, compared by whole CP932 characters.
BOOL NameContains(const CString& strName, LPCSTR lpszPart);

// An amount of the item with consumption tax added when the item is taxed.
int TaxedAmount(const CItem& item, int nAmount);
// A monthly item the contract bills: a non-zero amount not kept off the contract bill.
BOOL IsCountableMonthlyItem(const CItem& item);
// The amount pro-rated from the move-in date when the tenancy pro-rates its first month,
// else the amount. Without a move-in date there is nothing to pro-rate from: the whole
// amount.
int ProRatedAmount(const CCust& cust, int nAmount);
// The pro-rata day count of the move-in month (0 without a move-in date).
int ProRataDays(const CCust& cust);

// Over the countable monthly items: the taxed pro-rated amounts, plus the taxed full
// amounts when the next month is collected at contract.
LONGLONG FirstMonthSum(const CCust& cust);
// Every monthly item's taxed amount.
LONGLONG MonthlyTotal(const CCust& cust);
// Every move-in item's taxed amount.
LONGLONG MoveInSum(const CCust& cust);

// The month of the parking fee's half-yearly collection (0-5, m - 1 mod 6 of its month) when
// the tenancy collects parking for half a year at contract, else -1: a stored month outside
// 0-5 means that no month was chosen.
int ParkingCollectionOffset(const CCust& cust);
// The month (1-12) up to which a whole year is collected at contract, else 0; a stored
// month outside 1-12 counts as none.
int PrepaidUntilMonth(const CCust& cust);
// Months of parking collected at contract: from nFirstMonth (1-12) on, up to the first
// month whose (month - 1) mod 6 is the offset. At most six; 0 for a month or offset out of
// range.
int ParkingPrepaidMonths(int nFirstMonth, int nOffset);
// Months from nFirstMonth (1-12) up to and including the first month numbered nUntil. At
// most twelve; 0 for a month out of range.
int PrepaidMonths(int nFirstMonth, int nUntil);

// The co-residents a table lists: the tenancy's own, or, when it has none, the tenant as
// "本人" (made in `self`, which the caller keeps while the rows are used). The tenancy stays
// as it was.
std::vector<const CRoommate*> RoommateRows(const CCust& cust, CRoommate& self);

// The rent-guarantee company of the tenancy in the vendor list (read again first): the first vendor
// of kind "家賃保証" whose name is the tenancy's company; NULL when there is none, or the tenancy
// names no company.
COutSource* FindRentGuarantor(const CCust& cust);
