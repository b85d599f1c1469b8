#pragma once
// Utility charges of the meter readings a tenancy holds, for the current-bill page: water and
// sewer through the ledger's water charge, electricity and gas through the formula the room
// names (its quick table or the formula language). A charge that cannot be worked out is
// told to the user and leaves the tenancy's charge as it was.
#include "platform/core/String.h"

class CCust;

// CCust::CalcWaterCharge(FALSE), telling the user when the room names no formula the store
// has and none was picked. FALSE when nothing could be charged for that reason.
BOOL CalcWaterChargeOfReadings(CCust& cust);

// The charge of nUtility (2 electricity, 3 gas) for the tenancy's stored readings into
// nCharge. FALSE, with the user told and nCharge unchanged, without a formula, with a usage
// below zero, a usage outside the quick table or a formula that fails.
BOOL CalcMeterCharge(const CCust& cust, int nUtility, int& nCharge);
