#pragma once
// The page "銀行口座情報": a bank account with the bank and branch masters to choose from.
// Like the owner page it works on its members only (FromAccount/ToAccount for a CAccount);
// the debit flag and customer number are not on it.
#include "model/Account.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/PropertyPage.h"

class CBankItem;

class CAccountPage : public CPropertyPage {
    DECLARE_DYNAMIC(CAccountPage)
public:
    CAccountPage();

    void FromAccount(const CAccount& account);
    void ToAccount(CAccount& account) const;

    CString m_strBankName;
    CString m_strBankKana;
    CString m_strBankCode;
    CString m_strBranchName;
    CString m_strBranchKana;
    CString m_strBranchCode;
    CString m_strAccountType;
    CString m_strAccountNo;
    CString m_strHolder;
    CString m_strHolderKana;
    CComboBox m_comboBank;
    CComboBox m_comboBranch;
    CComboBox m_comboType;

    BOOL OnApply() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCloseUpBank();
    afx_msg void OnCloseUpBranch();
    afx_msg void OnKillFocusBankCode();
    afx_msg void OnKillFocusBranchCode();

    DECLARE_MESSAGE_MAP()

private:
    // The bank selected in the bank list; NULL when none.
    CBankItem* SelectedBank() const;
    void FillBranches(const CBankItem* pBank);
};
