#include "documents/placeholders/StatementTables.h"

int GetBillingByRoomTable(CReplaceDoc& /*doc*/, const CString& /*strName*/, CString& strValue,
                          CBuilding* /*pBuilding*/) {
    strValue.Empty();
    return 0;
}
