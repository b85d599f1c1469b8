#include "documents/placeholders/StatementTables.h"

#include "documents/placeholders/LedgerTable.h"

int GetArrearsSummaryTables(CReplaceDoc& doc, const CString& strName, CString& strValue,
                            CBuilding* /*pBuilding*/) {
    strValue.Empty();
    if (strName == "明細表の延滞のタイプ１")
        GetLedgerTable(doc, strValue, "滞納分");
    else if (strName == "明細表の過入金のタイプ１")
        GetLedgerTable(doc, strValue, "預り金");
    return 0;
}
