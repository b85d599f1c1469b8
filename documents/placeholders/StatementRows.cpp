#include "documents/placeholders/StatementTables.h"

int FillRowWithTotal(CReplaceDoc& /*doc*/, int /*nRow*/, const char* /*pszCaption*/,
                     const char* /*pszNames*/, CBuilding* /*pBuilding*/, BOOL /*bNoSpacing*/,
                     int /*nSpacing*/) {
    return 0;
}

CBillMonth* FindFeeSlipByNumber(CBuilding* /*pBuilding*/, const char* /*pszSlipNumber*/) {
    return nullptr;
}

CBillMonth* FindMonthItemByName(CBuilding* /*pBuilding*/, const char* /*pszSlipNumber*/) {
    return nullptr;
}

void EnsureTermSelected(CReplaceDoc& /*doc*/) {}
