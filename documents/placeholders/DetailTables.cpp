#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetDetailTable(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                       CCust* pCust) {
    return CPlaceholderSource::GetDetailTable(doc, strName, strValue, pCust);
}
