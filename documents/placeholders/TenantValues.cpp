#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetTenantValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                       CCust* pCust) {
    return CPlaceholderSource::GetTenantValue(doc, strName, strValue, pCust);
}
