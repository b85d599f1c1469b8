#pragma once
// The deduction-item dialog "差引費用の設定" and the special management-fee dialog
// "特別な管理手数料" of the owner-statement deductions page. The caller copies the item into
// the members before DoModal and back after IDOK.
#include "platform/ui/Dialog.h"

class CComItem : public CDialog {
    DECLARE_DYNAMIC(CComItem)
public:
    CComItem();

    CString m_strName;
    CString m_strAmount;
    int m_bAddTax;
    CString m_strMemo;
    int m_bPerRoom;
    int m_bMoveInMonth;
    int m_bMoveOutMonth;
    int m_bPerRental;
    // The low four bits of the item's nature, carried for the caller.
    int m_nNature;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPerRoom();
    afx_msg void OnPerRental();
    // The month boxes count only for the two count modes.
    void EnableMonthBoxes();

    DECLARE_MESSAGE_MAP()
};

class CComItemSpecial : public CDialog {
    DECLARE_DYNAMIC(CComItemSpecial)
public:
    CComItemSpecial();

    int m_nFeeMode;
    CString m_strFixedFee;
    CString m_strRatio;
    CString m_strName;
    CString m_strMemo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnFeeMode();
    void EnableFeeEdits();

    DECLARE_MESSAGE_MAP()
};
