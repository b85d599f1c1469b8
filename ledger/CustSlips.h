#pragma once
// Helpers that the slip and payment operations of a tenancy share.
#include <vector>

#include "model/Cust.h"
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
// Puts a slip coming back into a tenancy's list before the first slip of a later billing
// month, so that the list keeps the order the bills were issued in.
void InsertInMonthOrder(CBillMonthArray& list, CBillMonth* pSlip);

// Hand corrections of a bill's slips, each made under the building's edit lock (re-read,
// changed, written by the unlock). Each is FALSE, with nothing changed and the user told,
// when the lock is refused (another PC holds the building) or, where money would go back,
// when a slip of the number is already remitted to the owner.
//
// The paid bill becomes unpaid again: its slips in the tenancy lose their paid bits and the
// first owner and fee slip of its number in the building come back into the tenancy.
BOOL ReopenPaidBill(CCust& cust, CBillMonth* pBill);
// Sets (bRemitted) or clears the remitted bit of the building's owner and fee slips of
// the number. FALSE too when the building holds no owner slip of it.
BOOL SetSlipsRemitted(CCust& cust, const CString& strNumber, BOOL bRemitted);
// The building's first owner and fee slips of the number, not remitted, come back into the
// tenancy to wait for the tenant's payment. FALSE too when there is no owner slip to take.
BOOL ReturnSlipsToTenancy(CCust& cust, const CString& strNumber);
