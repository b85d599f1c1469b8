#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetComplaintValue(CReplaceDoc& doc, const CString& strName,
                                          CString& strValue) {
    return CPlaceholderSource::GetComplaintValue(doc, strName, strValue);
}

int CPlaceholderValues::GetEstimateValue(CReplaceDoc& doc, const CString& strName,
                                         CString& strValue) {
    return CPlaceholderSource::GetEstimateValue(doc, strName, strValue);
}
