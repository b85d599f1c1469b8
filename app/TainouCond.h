#pragma once
// "滞納者の条件指定": which tenants the arrears list shows (all, or those paying by direct
// debit from a bank, or those not paying by direct debit with an account at a bank), the days
// in arrears, the advance-payment setting, and the document to make for each. The document
// combo offers only "作成しない" until the arrears ledger values its documents use exist.
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CTainouCond : public CDialog {
    DECLARE_DYNAMIC(CTainouCond)
public:
    explicit CTainouCond(CWnd* pParent = nullptr);

    CString m_strDefFile;   // the chosen definition file; "" for "作成しない"
    int m_nTarget;          // 0 all, 1 by direct debit at m_strDebitBank, 2 not, at m_strOtherBank
    CString m_strDebitBank;
    CString m_strOtherBank;
    int m_nDaysFrom;        // the caller sets the default
    int m_nDaysTo;
    int m_nAdvance;         // 0 気にしない, 1 立替払いをする, 2 立替払いをしない
    int m_nDocument;        // 0 作成しない
    CComboBox m_comboDoc;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTargetAll();
    afx_msg void OnTargetDebit();
    afx_msg void OnTargetNoDebit();
    void EnableBanks(int nTarget);
    DECLARE_MESSAGE_MAP()
};
