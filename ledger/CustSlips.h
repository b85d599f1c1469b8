#pragma once
// Helpers that the slip and payment operations of a tenancy share.
#include <vector>

#include "platform/core/String.h"

class CBuilding;
class CCust;

// The numbers of a receipt's or caller's bill-number text ("," between numbers).
std::vector<CString> SplitBillNumbers(const CString& strNumbers);
// TRUE, after telling the user which remittance paid it out, when the building holds a
// closed (remitted) owner or fee slip of one of the numbers: money the owner has received
// is not taken back by a reversal. FALSE without a building.
BOOL RefuseRemittedSlips(const CBuilding* pBuilding, const std::vector<CString>& numbers);
// Cancels the one receipt at nIndex of the tenancy's receipts under the building's edit lock:
// the bills it paid reopen, their slips come back from the building, the deposit loses the
// receipt's deposit part, and a bill the payment split is one bill again. FALSE, with
// nothing changed and the user told, when the lock is refused or a slip is already remitted.
BOOL CancelReceiptOfTenancy(CCust& cust, INT_PTR nIndex);
