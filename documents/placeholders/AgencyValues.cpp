#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetUserValue(CReplaceDoc& doc, const CString& strName, CString& strValue) {
    return CPlaceholderSource::GetUserValue(doc, strName, strValue);
}
