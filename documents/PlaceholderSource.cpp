/*
 * Supplies the fallback answer for each placeholder category: the value is emptied and 0 is
 * returned, whatever the name or record. A provider class derives from CPlaceholderSource and
 * overrides the categories it serves, and the rest fall through to these bodies, so a document run
 * can call any category without testing whether it is served. The bodies keep no state and touch
 * neither the document nor the record, which is why their parameters are unnamed and the record
 * classes need only forward declarations.
 */
#include "documents/PlaceholderSource.h"

// Emptying strValue matters because the caller may pass a string that still holds the previous
// placeholder's value. An override that does not know a name can call this base method to get the
// same result.
int CPlaceholderSource::GetUserValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                     CString& strValue) {
    strValue.Empty();
    return 0;
}

// The record pointer is not looked at, so a null one does no harm here; an override that reads the
// record has to settle that case itself.
int CPlaceholderSource::GetPropertyValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                         CString& strValue, CCust* /*pCust*/) {
    strValue.Empty();
    return 0;
}

// Takes a building where GetPropertyValue takes a CCust. An override must repeat the exact
// parameter types, or it becomes a separate method and this default keeps answering.
int CPlaceholderSource::GetBuildingPropertyValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                                 CString& strValue, CBuilding* /*pBuilding*/) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetTenantValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                       CString& strValue, CCust* /*pCust*/) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetRoommateValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                         CString& strValue, CCust* /*pCust*/) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetOwnerValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                      CString& strValue, COwner* /*pOwner*/) {
    strValue.Empty();
    return 0;
}

// One method serves several guarantor names, so an override has to look at strName before it
// chooses a person.
int CPlaceholderSource::GetGuarantorValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                          CString& strValue, CCust* /*pCust*/) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetRentValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                     CString& strValue, CCust* /*pCust*/) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetDateValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                     CString& strValue) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetUtilityValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                        CString& strValue, CCust* /*pCust*/) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetBillValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                     CString& strValue, CCust* /*pCust*/) {
    strValue.Empty();
    return 0;
}

// A table is ready markup, so an override returns 0 even when it has filled strValue; returning 1
// would have the markup escaped and shown as text.
int CPlaceholderSource::GetDetailTable(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                       CString& strValue, CCust* /*pCust*/) {
    strValue.Empty();
    return 0;
}

// Follows the same return rule as GetDetailTable, but works from a building.
int CPlaceholderSource::GetStatementTable(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                          CString& strValue, CBuilding* /*pBuilding*/) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetArrearsValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                        CString& strValue, CCust* /*pCust*/) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetMovedOutValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                         CString& strValue, CCust* /*pCust*/) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetTotalsValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                       CString& strValue, CBuilding* /*pBuilding*/) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetManagementValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                           CString& strValue, CBuilding* /*pBuilding*/) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetIncomeValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                       CString& strValue, CBuilding* /*pBuilding*/) {
    strValue.Empty();
    return 0;
}

// No record is passed in, here or in the complaint and estimate methods, so an override has to
// fetch it from the agency's m_pDocRecord, which the caller must have set beforehand.
int CPlaceholderSource::GetTransferValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                         CString& strValue) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetComplaintValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                          CString& strValue) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetEstimateValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                         CString& strValue) {
    strValue.Empty();
    return 0;
}

int CPlaceholderSource::GetVendorValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                       CString& strValue, COutSource* /*pVendor*/) {
    strValue.Empty();
    return 0;
}

// The void pointer carries no type, so an override must cast it to exactly the type its caller
// passed; the compiler cannot check that the two agree.
int CPlaceholderSource::GetRemittanceValue(CReplaceDoc& /*doc*/, const CString& /*strName*/,
                                           CString& strValue, void* /*pTransferData*/) {
    strValue.Empty();
    return 0;
}
