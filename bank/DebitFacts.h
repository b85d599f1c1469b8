#pragma once
// What a direct-debit record carries of the tenancy and the bill it was made from: the debit
// list of the documents shows it and the run marks the bill by it once the file is written.
// Copied while the run held the tenancy, so that the record outlives the tenancy records the
// run gives back; a record read from a file has none (every field empty or 0).
#include "model/Date.h"
#include "platform/core/String.h"

class CBillMonth;
class CCust;

struct CDebitFacts {
    // The bill's parts as the debit list's columns name them: rent, common fee, parking,
    // water, sanitation, transfer fee.
    enum { kParts = 6 };

    DWORD nBuildingId = 0;
    DWORD nCustId = 0; // 0: no tenancy (a record read from a file)
    CDate month;       // the billing month of the bill
    BOOL bMoveOutSlip = FALSE; // the bill is the building's move-out slip, never marked
    CString strMgmtNo;
    CString strBuildingName; // as the tenancy names its building
    int anParts[kParts] = {0, 0, 0, 0, 0, 0};
    int nArrears = 0; // the bill's arrears lines

    // The copies of the tenancy and its bill.
    void Take(DWORD nBuilding, const CCust& cust, const CBillMonth& bill, BOOL bSlip);
};

// The bill-line names of each part, '|' between them.
extern const char* const kDebitPartNames[CDebitFacts::kParts];
