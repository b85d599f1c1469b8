#include "documents/placeholders/StatementTables.h"

int GetOwnerIncomeTables(CReplaceDoc& /*doc*/, const CString& /*strName*/, CString& strValue,
                         CBuilding* /*pBuilding*/) {
    strValue.Empty();
    return 0;
}
