#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetVendorValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                       COutSource* pVendor) {
    return CPlaceholderSource::GetVendorValue(doc, strName, strValue, pVendor);
}
