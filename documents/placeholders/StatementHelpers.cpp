#include "documents/placeholders/StatementTables.h"

void MergeStatementRefunds(CBuilding& /*building*/) {}

int SumAgencyCollectedItems(CBuilding* /*pBuilding*/, const char* /*pszNames*/) {
    return 0;
}

int AddIncomeColumns(CBillMonth* /*pSlip*/, int* /*pSums*/, BOOL /*bDepositWithGuarantee*/) {
    return 0;
}
