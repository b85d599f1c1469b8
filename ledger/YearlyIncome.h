#pragma once
// What each owner was paid over one calendar year, per building: the income of the owner
// slips remitted in that year with key money, deposits and renewal fees apart, and the fees
// and deductions of the same settlement months, from the buildings' own lists and the
// settlement archive. A remittance that names the slips it closed counts exactly those (the
// slips of every room it paid); an older one counts one slip per title it lists. Nothing is
// stored; the slips' transient state bit 0x02 marks what has been counted.
#include <vector>

#include "platform/core/String.h"

class CBuildingArchive;
class CBuildingStore;
class CJobProgress;

struct CYearlyIncomeRow {
    CString strBuildingName;
    int nIncome = 0;
    int nManagementFee = 0; // tax included
    int nTransferFee = 0;
    int nOtherDeductions = 0;
    int nKeyMoney = 0;
    int nDeposits = 0;
    int nRenewalFees = 0;
    int nTransferred = 0;
};

class CYearlyIncome {
public:
    // The archive is loaded by the caller (once; a missing file leaves it empty).
    CYearlyIncome(CBuildingStore& store, CBuildingArchive& archive,
                  CJobProgress* pProgress = nullptr);

    // One row per building of the store, in store order, for the year. FALSE when the
    // progress seam stopped it (the rows computed so far stay).
    BOOL Recalculate(int nYear);

    std::vector<CYearlyIncomeRow> m_arrRows;
    CYearlyIncomeRow m_total; // the columns over every building

private:
    CBuildingStore& m_store;
    CBuildingArchive& m_archive;
    CJobProgress* m_pProgress;
};
