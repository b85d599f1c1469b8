#pragma once
// Carrying a building's changed terms into the terms of its rooms after the building menu
// window closed with changes. Which terms travel follows the window's change bits
// (BLD_CHANGE_*, editors/BldMenu.h); how each term travels (always, only into an empty room
// value, ...) is fixed per term in the tables of CarryTerms.cpp.
#include "platform/core/Types.h"

class CBuilding;
class CCust;

// The lengths of the building's three item lists when the window opened: building items at
// or past them were added in the window.
struct CARRY_ITEM_COUNTS {
    INT_PTR nMonthly;
    INT_PTR nMoveIn;
    INT_PTR nRenewal;
};

CARRY_ITEM_COUNTS CountBuildingItems(const CBuilding& building);

// Applies the terms of the bits to one tenancy. TRUE when a value of the tenancy changed;
// with bApply FALSE nothing is changed and the result says whether it would. A change of a
// term that listings show also marks the tenancy's listing as edited. The modified bit is
// set by the caller.
BOOL CarryBuildingTerms(const CBuilding& building, DWORD dwChangeBits,
                        const CARRY_ITEM_COUNTS& counts, CCust& cust, BOOL bApply);

// Every tenancy of the building whose terms change is read afresh, locked, changed and
// written, one at a time; the others are neither locked nor written. A room another PC
// holds gets the busy prompt: cancel skips it, read-only changes it in memory only. Returns
// how many tenancies were changed.
int CarryTermsIntoRooms(CBuilding& building, DWORD dwChangeBits, const CARRY_ITEM_COUNTS& counts);
