#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetTransferValue(CReplaceDoc& doc, const CString& strName,
                                         CString& strValue) {
    return CPlaceholderSource::GetTransferValue(doc, strName, strValue);
}
