#pragma once
// The program's placeholder values: one provider per category word, each in a file of its
// own (agency, persons, rent and dates, bills, tenant, detail tables, property, totals). The
// generator of the application holds one; tests put it on theirs.
#include "documents/PlaceholderSource.h"
#include "documents/placeholders/ValuesUi.h"

class CPlaceholderValues : public CPlaceholderSource {
public:
    // Who answers the manager and account questions; NULL puts back the program's dialogs.
    // Not owned.
    void SetUi(IValuesUi* pUi) { m_pUi = pUi; }
    IValuesUi& Ui();

    // The manager (doc.m_nChiefIndex) and the agency account (doc.m_nAccountIndex) a
    // document names, each picked apart: none of an empty list (-1, the pick kept), the only
    // one (the pick cleared), the one remembered, else the user's choice through Ui(),
    // remembered; -1 when the user chose none. A remembered index past the end of its list
    // is never read: the user is asked again. Every provider that names either asks here.
    int PickManager(CReplaceDoc& doc);
    int PickAccount(CReplaceDoc& doc);
    // After the values that start a new person's block: the next manager or account value
    // takes the run's answer again (CReplaceDoc::m_nRunChief, m_nRunAccount), or asks when
    // the run has none; leaving the question ends the document (CDocumentCancelled).
    static void ForgetPicks(CReplaceDoc& doc);

    // 利用者 (AgencyValues.cpp): plain texts of the settings; "利用者の銀行口座一覧", which no
    // template can name yet, is a table of the agency's accounts.
    int GetUserValue(CReplaceDoc& doc, const CString& strName, CString& strValue) override;

    // 家主, 連帯保証人, 同居人 and 退去者 (PersonValues.cpp): plain texts, but the owner's photo
    // is a picture (0).
    int GetOwnerValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                      COwner* pOwner) override;
    int GetGuarantorValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                          CCust* pCust) override;
    int GetRoommateValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                         CCust* pCust) override;
    int GetMovedOutValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                         CCust* pCust) override;

    // 賃料, 日付, 水道, 電気 and ガス (RentValues.cpp)
    int GetRentValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                     CCust* pCust) override;
    int GetDateValue(CReplaceDoc& doc, const CString& strName, CString& strValue) override;
    int GetUtilityValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                        CCust* pCust) override;

    // 請求 and 滞納 (BillValues.cpp)
    int GetBillValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                     CCust* pCust) override;
    int GetArrearsValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                        CCust* pCust) override;

    // 賃借人 (TenantValues.cpp)
    int GetTenantValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                       CCust* pCust) override;

    // 明細表 of a tenancy (DetailTables.cpp)
    int GetDetailTable(CReplaceDoc& doc, const CString& strName, CString& strValue,
                       CCust* pCust) override;

    // 明細表 of a building (StatementTables.cpp and the block files it names)
    int GetStatementTable(CReplaceDoc& doc, const CString& strName, CString& strValue,
                          CBuilding* pBuilding) override;

    // 物件 of a room and of a building (PropertyValues.cpp)
    int GetPropertyValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                         CCust* pCust) override;
    int GetBuildingPropertyValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                 CBuilding* pBuilding) override;

    // 集計 of a building (TotalsValues.cpp)
    int GetTotalsValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                       CBuilding* pBuilding) override;
    // The month the totals are for, asked once and kept for the rest of the run (0: not
    // asked yet, or the question was cancelled).
    int m_nTotalsYear = 0;
    int m_nTotalsMonth = 0;
    void ForgetRun() override {
        m_nTotalsYear = 0;
        m_nTotalsMonth = 0;
    }

    // 振替 (TransferValues.cpp)
    int GetTransferValue(CReplaceDoc& doc, const CString& strName, CString& strValue) override;

    // クレーム and 見積 (ComplaintValues.cpp)
    int GetComplaintValue(CReplaceDoc& doc, const CString& strName, CString& strValue) override;
    int GetEstimateValue(CReplaceDoc& doc, const CString& strName, CString& strValue) override;

    // 業者 (VendorValues.cpp)
    int GetVendorValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                       COutSource* pVendor) override;

    // 振込 (RemittanceValues.cpp)
    int GetRemittanceValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                           void* pTransferData) override;

    // 管理 and 収支 (ManagementValues.cpp)
    int GetManagementValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                           CBuilding* pBuilding) override;
    int GetIncomeValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                       CBuilding* pBuilding) override;

private:
    IValuesUi* m_pUi = nullptr;
};
