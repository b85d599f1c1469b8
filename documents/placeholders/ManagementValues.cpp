#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetManagementValue(CReplaceDoc& doc, const CString& strName,
                                           CString& strValue, CBuilding* pBuilding) {
    return CPlaceholderSource::GetManagementValue(doc, strName, strValue, pBuilding);
}

int CPlaceholderValues::GetIncomeValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                       CBuilding* pBuilding) {
    return CPlaceholderSource::GetIncomeValue(doc, strName, strValue, pBuilding);
}
