#pragma once
// Helpers that the slip and payment operations of a tenancy share.
#include <vector>

#include "platform/core/String.h"

class CBuilding;

// The numbers of a receipt's or caller's bill-number text ("," between numbers).
std::vector<CString> SplitBillNumbers(const CString& strNumbers);
// TRUE, after telling the user which remittance paid it out, when the building holds a
// closed (remitted) owner or fee slip of one of the numbers: money the owner has received
// is not taken back by a reversal. FALSE without a building.
BOOL RefuseRemittedSlips(const CBuilding* pBuilding, const std::vector<CString>& numbers);
