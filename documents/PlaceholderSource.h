#pragma once
// The value providers behind the placeholder categories. The generator picks one by the
// name's category word and calls it with the name, the value to fill and the record in
// context. Each returns 1 when the value is plain text (the engine escapes it for the
// output format), 0 when it is ready markup (a table, a picture) or nothing; a name it does
// not know leaves the value empty. The defaults here know no name at all: the providers of
// each category override them.
#include "platform/core/String.h"

class CBuilding;
class CCust;
class COutSource;
class COwner;
class CReplaceDoc;

class CPlaceholderSource {
public:
    virtual ~CPlaceholderSource() = default;

    // At the start and end of a document run: forgets the answers kept for it.
    virtual void ForgetRun() {}

    virtual int GetUserValue(CReplaceDoc& doc, const CString& strName, CString& strValue);
    virtual int GetPropertyValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                 CCust* pCust);
    virtual int GetBuildingPropertyValue(CReplaceDoc& doc, const CString& strName,
                                         CString& strValue, CBuilding* pBuilding);
    virtual int GetTenantValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                               CCust* pCust);
    virtual int GetRoommateValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                 CCust* pCust);
    virtual int GetOwnerValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                              COwner* pOwner);
    // 連帯保証人, 連帯保証人１ and 連帯保証人２ alike; the provider tells them apart by name.
    virtual int GetGuarantorValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                  CCust* pCust);
    virtual int GetRentValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                             CCust* pCust);
    virtual int GetDateValue(CReplaceDoc& doc, const CString& strName, CString& strValue);
    // 水道, 電気 and ガス.
    virtual int GetUtilityValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                CCust* pCust);
    virtual int GetBillValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                             CCust* pCust);
    virtual int GetDetailTable(CReplaceDoc& doc, const CString& strName, CString& strValue,
                               CCust* pCust);
    virtual int GetStatementTable(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                  CBuilding* pBuilding);
    virtual int GetArrearsValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                CCust* pCust);
    virtual int GetMovedOutValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                 CCust* pCust);
    virtual int GetTotalsValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                               CBuilding* pBuilding);
    virtual int GetManagementValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                   CBuilding* pBuilding);
    virtual int GetIncomeValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                               CBuilding* pBuilding);
    // The direct-debit record the calling dialog put in the agency's m_pDocRecord.
    virtual int GetTransferValue(CReplaceDoc& doc, const CString& strName, CString& strValue);
    // The complaint record in m_pDocRecord.
    virtual int GetComplaintValue(CReplaceDoc& doc, const CString& strName, CString& strValue);
    // The estimate or invoice in m_pDocRecord; its detail table is "見積の明細".
    virtual int GetEstimateValue(CReplaceDoc& doc, const CString& strName, CString& strValue);
    virtual int GetVendorValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                               COutSource* pVendor);
    // The transfer list of the bank-transfer dialog; the consignor code is
    // "振込の口座の委託者コード".
    virtual int GetRemittanceValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                   void* pTransferData);
};
