#pragma once
// "清掃の詳細": one cleaning job of a building: its date, cleaner, place (from the cleaning
// places, which "例文に登録" adds to), description, the next cleaning date shown only while
// its box is checked, and the vendor.
#include "maintenance/MaintJobDetail.h"

class CCleaning;

class CCleaningDetail : public CMaintJobDetail {
    DECLARE_DYNAMIC(CCleaningDetail)
public:
    explicit CCleaningDetail(CWnd* pParent = nullptr);

    void FillFrom(const CCleaning& job);
    void CopyTo(CCleaning& job) const;

    CString m_strDate;
    CString m_strCleaner;
    CString m_strPlace;
    CString m_strNote;
    int m_bNextDate;
    CString m_strNext;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    UINT VendorComboId() const override;
    BOOL VoucherPlace(CString& strPlace, CString& strContent) override;
    CString& VoucherNoteField() override { return m_strNote; }
    CString DemandAddressee() const override { return CString(); }
    int GetDateFields(DateField* pFields, int nMax) override;
    BOOL ReloadVendorsForDetail() const override { return TRUE; }

    void EnableNextDate();

    afx_msg void OnDateButton();
    afx_msg void OnNextButton();
    afx_msg void OnNextDateCheck();
    afx_msg void OnRegisterPlace();

    DECLARE_MESSAGE_MAP()
};
