#pragma once
// Redoing part of a building's monthly settlement from the remittance tab, each under the
// building's edit lock, written when the lock lets go: this month's slips reopened, this
// month's owner and fee slips rebuilt from the tenancies' bills, and the deduction slip
// made anew from the building's deduction items.
#include <vector>

#include "model/Date.h"
#include "platform/core/StringArray.h"

class CBuilding;
class CBuildingStore;

// This month's remitted slips of the building open again: the owner and fee slips of the
// month's bills and this month's deduction slips, and the settlement is brought up to
// date. The receipts of the remittance stay. TRUE when anything changed.
BOOL ReopenMonth(CBuilding& building, const CDate& today);
// Rebuilds the open owner and fee slips of this month's bills from the tenancies' bills;
// slips already remitted are left as they are, and the building is named in arrRemitted.
// Tenancies are locked while their slips are rebuilt. TRUE when anything changed.
BOOL RecalcMonth(CBuilding& building, const CDate& today, CStringArray& arrRemitted);
// Deletes the open deduction slips with their agent's deduction slips and makes this
// month's again from the building's items.
void RemakeDeductions(CBuilding& building, const CDate& today);

// The same over store indexes, each under its building's lock; a building whose lock is
// refused is named in arrSkipped. Return how many buildings changed.
int ReopenMonthIn(CBuildingStore& store, const std::vector<INT_PTR>& indexes,
                  CStringArray& arrSkipped);
int RecalcMonthIn(CBuildingStore& store, const std::vector<INT_PTR>& indexes,
                  CStringArray& arrSkipped, CStringArray& arrRemitted);
BOOL RemakeDeductionsIn(CBuildingStore& store, INT_PTR nIndex);
