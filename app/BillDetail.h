#pragma once
// "請求明細": one line of a bill or slip, with its kind, name, amount, tax and comment. The
// caller fills the texts before DoModal and reads m_nAmount and m_nTax after OK; an amount or
// tax that is not a number is refused and the dialog stays open.
#include "platform/ui/Dialog.h"

class CBillDetail : public CDialog {
    DECLARE_DYNAMIC(CBillDetail)
public:
    explicit CBillDetail(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    BOOL m_bTaxEnabled;
    int m_nAmount;
    int m_nTax;
    CString m_strName;
    CString m_strAmount;
    CString m_strTax;
    CString m_strComment;
    int m_nKind; // 0-6: 契約, 月額, 更新, 退去, 滞納, 事務, 立替

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnTaxCalc();
    DECLARE_MESSAGE_MAP()
};
