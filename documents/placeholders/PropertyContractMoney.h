#pragma once
// The money a tenant pays at contract, from the room's charge items and the tenancy's
// move-in terms: the lines of "物件の契約金明細", the sum of "物件の契約金合計", and the
// contract-time calculation statement "物件の契約時計算書１" drawn through the generator's
// table.
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CCust;
class CReplaceDoc;

// The months paid ahead at contract, counted from the month after the move-in month up to
// and including the month where the collection falls. The stored month must be one the
// editors offer: a parking offset of 0-5 in the six-month cycle ((month - 1) mod 6), a
// yearly month of 1-12. An offset or month outside that, or a move-in without a month,
// counts as not set: FALSE at once, no months. The count never runs past twelve months.
BOOL GetParkingPrepaidMonths(int nMoveInMonth, int nOffset, std::vector<int>& months);
BOOL GetYearlyPrepaidMonths(int nMoveInMonth, int nMonth, std::vector<int>& months);

// The lines of the contract money (TAB between fields, CR after each line) into *pLines
// when given, and the sums of their amount and tax fields, the earnest money not taken off.
void BuildContractMoney(const CCust& cust, CString* pLines, LONGLONG& nAmounts, LONGLONG& nTaxes);

// Draws the calculation statement into the generator's table in its output kind and puts
// the rendered table into strValue (a workbook gets its cells in the sheet instead).
void RenderContractStatement(CReplaceDoc& doc, const CCust& cust, CString& strValue);
