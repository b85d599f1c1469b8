#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetRentValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                     CCust* pCust) {
    return CPlaceholderSource::GetRentValue(doc, strName, strValue, pCust);
}

int CPlaceholderValues::GetDateValue(CReplaceDoc& doc, const CString& strName, CString& strValue) {
    return CPlaceholderSource::GetDateValue(doc, strName, strValue);
}

int CPlaceholderValues::GetUtilityValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                        CCust* pCust) {
    return CPlaceholderSource::GetUtilityValue(doc, strName, strValue, pCust);
}
