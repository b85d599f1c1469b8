#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetRemittanceValue(CReplaceDoc& doc, const CString& strName,
                                           CString& strValue, void* pTransferData) {
    return CPlaceholderSource::GetRemittanceValue(doc, strName, strValue, pTransferData);
}
