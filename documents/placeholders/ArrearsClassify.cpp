#include "documents/placeholders/StatementTables.h"

CObvention* CollectBillPayment(CCust* /*pCust*/, CBillMonth* /*pBill*/) {
    return nullptr;
}

void ClassifySubject(CReplaceDoc& /*doc*/, CCust* /*pCust*/, CBillMonth* /*pBill*/,
                     int* /*pSlots*/) {}

void ClassifyMonthItems(CReplaceDoc& /*doc*/, CCust* /*pCust*/, const char* /*pszBillNumber*/,
                        int* /*pSlots*/) {}
