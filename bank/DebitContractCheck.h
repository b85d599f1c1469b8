#pragma once
// The data check of the contract numbers (契約者番号) that direct-debit files use to find a
// tenancy: tenancies paying by direct debit without a number, and numbers given to more
// than one of them. It changes nothing.
#include "platform/core/String.h"

class CBuildingStore;

// The report: first every tenancy without a number, then every pair with the same number
// (the earlier tenancy first), in the store's order of buildings and each building's room
// order; tenancies not loaded are left out. Empty when all is well.
CString BuildDebitContractReport(const CBuildingStore& store);
// The report in a message box, or "二重登録はありません" when it is empty.
void CheckDebitContractNumbers(const CBuildingStore& store);
