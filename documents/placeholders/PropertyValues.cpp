#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetPropertyValue(CReplaceDoc& doc, const CString& strName,
                                         CString& strValue, CCust* pCust) {
    return CPlaceholderSource::GetPropertyValue(doc, strName, strValue, pCust);
}

int CPlaceholderValues::GetBuildingPropertyValue(CReplaceDoc& doc, const CString& strName,
                                                 CString& strValue, CBuilding* pBuilding) {
    return CPlaceholderSource::GetBuildingPropertyValue(doc, strName, strValue, pBuilding);
}
