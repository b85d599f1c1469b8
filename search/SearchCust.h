#pragma once
// Page 入居者 of the search form: one of eleven kinds of tenant condition, each with its own
// controls, enabled only while its kind is chosen.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"

class CSearchCust : public CDialog {
    DECLARE_DYNAMIC(CSearchCust)
public:
    explicit CSearchCust(CWnd* pParent = nullptr);

    int m_nSubKind;
    CString m_strName;
    int m_nRenewalMonth;
    BOOL m_bSpecifiedMonth;
    BOOL m_bFixedTermOnly;
    int m_nMoveOutMonth;
    CString m_strGuarantor;
    int m_nArrearsTarget;
    CString m_strDebitBank;
    CString m_strExcludeBank;
    CString m_strInsurer;
    int m_nInsuranceMonth;
    int m_nCartridgeMonth;
    CString m_strAccountNo;
    CString m_strBirthFrom;
    CString m_strBirthTo;
    BOOL m_bWithFamily;
    CString m_strPhone;
    int m_nHalfYearMonth;
    CBitmap m_bmpCalendar;

    BOOL DestroyWindow() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnKindChange();
    afx_msg void OnSpecifiedMonth();
    afx_msg void OnBirthFrom();
    afx_msg void OnBirthTo();

    DECLARE_MESSAGE_MAP()

private:
    void FillRenewalMonths();
    void EnableKindControls();
};
