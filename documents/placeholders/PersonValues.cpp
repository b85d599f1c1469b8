#include "documents/placeholders/PlaceholderValues.h"

int CPlaceholderValues::GetOwnerValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                      COwner* pOwner) {
    return CPlaceholderSource::GetOwnerValue(doc, strName, strValue, pOwner);
}

int CPlaceholderValues::GetGuarantorValue(CReplaceDoc& doc, const CString& strName,
                                          CString& strValue, CCust* pCust) {
    return CPlaceholderSource::GetGuarantorValue(doc, strName, strValue, pCust);
}

int CPlaceholderValues::GetRoommateValue(CReplaceDoc& doc, const CString& strName,
                                         CString& strValue, CCust* pCust) {
    return CPlaceholderSource::GetRoommateValue(doc, strName, strValue, pCust);
}

int CPlaceholderValues::GetMovedOutValue(CReplaceDoc& doc, const CString& strName,
                                         CString& strValue, CCust* pCust) {
    return CPlaceholderSource::GetMovedOutValue(doc, strName, strValue, pCust);
}
