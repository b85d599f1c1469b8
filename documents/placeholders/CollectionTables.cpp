#include "documents/placeholders/StatementTables.h"

int GetCollectionTables(CReplaceDoc& /*doc*/, const CString& /*strName*/, CString& strValue,
                        CBuilding* /*pBuilding*/) {
    strValue.Empty();
    return 0;
}
