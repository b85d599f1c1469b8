#include "documents/placeholders/StatementTables.h"

int GetOwnerPaymentTable(CReplaceDoc& /*doc*/, const CString& /*strName*/, CString& strValue,
                         CBuilding* /*pBuilding*/) {
    strValue.Empty();
    return 0;
}
