#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetTotalsValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                       CBuilding* pBuilding) {
    return CPlaceholderSource::GetTotalsValue(doc, strName, strValue, pBuilding);
}
