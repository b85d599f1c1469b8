#pragma once
// "口座情報": the one editor of a bank or postal account. It works on its own copies of
// twelve texts of a CAccount (all but the debit flag); the caller fills them before DoModal
// and reads them back after OK. The mode chosen by the caller says what the two number
// fields at the bottom mean: 0 any other account (neither is edited), 1 a company account
// (the consignor codes for direct debit and for transfers), 2 the account of a tenancy (the
// contract number, and the choice among the company's debit contracts when there is one).
// Bank and branch come from the agency's bank master; bank code "9900" is the postal
// savings bank, whose accounts have a passbook symbol and number instead.
//
// Asks the running agency (model/Agency.h) for the bank master (m_bankInfo) and, in mode 2,
// the company accounts (m_env).
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CAccount;
class CBankItem;

class CUserAccount : public CDialog {
    DECLARE_DYNAMIC(CUserAccount)
public:
    enum { modeOther = 0, modeCompany = 1, modeTenancy = 2 };

    explicit CUserAccount(CWnd* pParent = nullptr);
    ~CUserAccount() override;

    // The twelve texts from and into an account; the debit flag is left alone.
    void FromAccount(const CAccount& account);
    void ToAccount(CAccount& account) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Labels, enabling and, in mode 2, the choice of the company's debit contract for the
    // bank code in the texts.
    void ApplyPostalLayout();

    CString m_strBankName;
    CString m_strBankKana;
    CString m_strBankCode;
    CString m_strBranchName;
    CString m_strBranchKana; // postal: the passbook symbol
    CString m_strBranchCode;
    CString m_strAccountType;
    CString m_strAccountNo; // postal: the passbook number
    CString m_strHolder;
    CString m_strHolderKana;
    CString m_strCustomerNo; // mode 1: debit consignor code; mode 2: contract number
    CString m_strLastText;   // mode 1: transfer consignor code

    BYTE m_nMode;
    // Mode 2: the company debit consignor code this tenant is debited under.
    CString m_strConsignorNo;
    // The choice "振替を行う委託番号" is shown.
    BOOL m_bConsignorChoice;

    CComboBox m_comboBank;
    CComboBox m_comboBranch;
    CComboBox m_comboType;
    CComboBox m_comboConsignor;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnCloseUpBank();
    afx_msg void OnCloseUpBranch();
    afx_msg void OnKillFocusBankCode();
    afx_msg void OnKillFocusBranchCode();
    DECLARE_MESSAGE_MAP()

private:
    CBankItem* SelectedBank() const;
    // Empties the branch list and, for a bank account, fills it with the bank's branches.
    void FillBranches(const CBankItem* pBank);
};
