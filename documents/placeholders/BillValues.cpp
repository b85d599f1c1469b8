#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetBillValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                     CCust* pCust) {
    return CPlaceholderSource::GetBillValue(doc, strName, strValue, pCust);
}

int CPlaceholderValues::GetArrearsValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                        CCust* pCust) {
    return CPlaceholderSource::GetArrearsValue(doc, strName, strValue, pCust);
}
