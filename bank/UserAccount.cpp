/*
 * Edits one account through string members that UpdateData moves to and from the controls. The
 * caller sets m_nMode and the texts, usually by FromAccount, before DoModal, since OnInitDialog
 * derives captions, enabled fields and lists from them. Choosing a bank or branch, or leaving a
 * code field, completes the related texts from the agency's bank master. ApplyPostalLayout then
 * adapts the form to the bank code and offers the company's debit contracts. The handlers share
 * one pattern: read the controls, change the members, show them again.
 */
#include "bank/UserAccount.h"

#include "bank/AccountTexts.h"
#include "bank/BankInfo.h"
#include "bank/BankItem.h"
#include "bank/BranchItem.h"
#include "model/Account.h"
#include "model/Agency.h"
#include "platform/core/StringArray.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/account_ids.h"

IMPLEMENT_DYNAMIC(CUserAccount, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CUserAccount, "tavelin")

BEGIN_MESSAGE_MAP(CUserAccount, CDialog)
ON_CBN_CLOSEUP(IDC_ACCOUNT_BANK, OnCloseUpBank)
ON_CBN_CLOSEUP(IDC_ACCOUNT_BRANCH, OnCloseUpBranch)
ON_EN_KILLFOCUS(IDC_ACCOUNT_BANK_CODE, OnKillFocusBankCode)
ON_EN_KILLFOCUS(IDC_ACCOUNT_BRANCH_CODE, OnKillFocusBranchCode)
END_MESSAGE_MAP()

namespace {

// The pointer is dereferenced at once, so an agency has to be running before the dialog opens.
CAgency& Agency() {
    return *GetAgency();
}

CBankInfo& Banks() {
    return Agency().GetBankInfo();
}

} // namespace

CUserAccount::CUserAccount(CWnd* pParent)
    : CDialog(IDD_USER_ACCOUNT, pParent), m_nMode(modeOther), m_bConsignorChoice(FALSE) {}

CUserAccount::~CUserAccount() = default;

// The last text stands for the account's consignor code in every mode. A mode that disables the
// field still carries the value through, so ToAccount gives it back unchanged.
void CUserAccount::FromAccount(const CAccount& account) {
    CopyAccountTexts(account, *this);
    m_strCustomerNo = account.m_strCustomerNo;
    m_strLastText = account.m_strConsignorCode;
}

void CUserAccount::ToAccount(CAccount& account) const {
    CopyAccountTexts(*this, account);
    account.m_strCustomerNo = m_strCustomerNo;
    account.m_strConsignorCode = m_strLastText;
}

void CUserAccount::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The combo members are attached before any text is exchanged; OnInitDialog and the handlers
    // use them directly from then on.
    DDX_Control(pDX, IDC_ACCOUNT_BANK, m_comboBank);
    DDX_Control(pDX, IDC_ACCOUNT_BRANCH, m_comboBranch);
    DDX_Control(pDX, IDC_ACCOUNT_TYPE, m_comboType);
    DDX_Control(pDX, IDC_UACCOUNT_CONSIGNOR, m_comboConsignor);
    DDX_CBString(pDX, IDC_ACCOUNT_BANK, m_strBankName);
    DDX_Text(pDX, IDC_ACCOUNT_BANK_KANA, m_strBankKana);
    DDX_Text(pDX, IDC_ACCOUNT_BANK_CODE, m_strBankCode);
    DDX_CBString(pDX, IDC_ACCOUNT_BRANCH, m_strBranchName);
    DDX_Text(pDX, IDC_ACCOUNT_BRANCH_KANA, m_strBranchKana);
    DDX_Text(pDX, IDC_ACCOUNT_BRANCH_CODE, m_strBranchCode);
    DDX_CBString(pDX, IDC_ACCOUNT_TYPE, m_strAccountType);
    DDX_Text(pDX, IDC_ACCOUNT_NUMBER, m_strAccountNo);
    DDX_Text(pDX, IDC_ACCOUNT_HOLDER, m_strHolder);
    DDX_Text(pDX, IDC_ACCOUNT_HOLDER_KANA, m_strHolderKana);
    DDX_Text(pDX, IDC_UACCOUNT_CUSTOMER_NO, m_strCustomerNo);
    DDX_Text(pDX, IDC_UACCOUNT_LAST_TEXT, m_strLastText);
}

BOOL CUserAccount::OnInitDialog() {
    // The base call runs the first exchange, which attaches the combos; filling them has to come
    // after it.
    CDialog::OnInitDialog();
    // The template's own captions stand until the mode is known.
    switch (m_nMode) {
    case modeCompany:
        // Both fields hold a requester code the bank gave: the caption says which.
        SetDlgItemText(IDC_UACCOUNT_CUSTOMER_LABEL, "委託者コード（引落用）：");
        SetDlgItemText(IDC_UACCOUNT_LAST_LABEL, "委託者コード（振込用）：");
        break;
    case modeTenancy:
        SetDlgItemText(IDC_UACCOUNT_CUSTOMER_LABEL, "契約者番号：");
        SetDlgItemText(IDC_UACCOUNT_LAST_LABEL, "");
        GetDlgItem(IDC_UACCOUNT_LAST_TEXT)->EnableWindow(FALSE);
        break;
    default:
        SetDlgItemText(IDC_UACCOUNT_CUSTOMER_LABEL, "");
        SetDlgItemText(IDC_UACCOUNT_LAST_LABEL, "");
        GetDlgItem(IDC_UACCOUNT_CUSTOMER_NO)->EnableWindow(FALSE);
        GetDlgItem(IDC_UACCOUNT_LAST_TEXT)->EnableWindow(FALSE);
        break;
    }
    m_comboType.ResetContent();
    m_comboType.AddString("普通預金");
    m_comboType.AddString("当座預金");

    Banks().LoadIfChanged();
    m_comboBank.ResetContent();
    for (INT_PTR i = 0; i < Banks().m_arrBanks.GetSize(); ++i)
        m_comboBank.AddString(Banks().m_arrBanks[i]->m_strName);
    // The branches come with the next choice of a bank, even for an account that has one.
    m_comboBranch.ResetContent();
    // Works from the members, not the controls, so it can run before the texts are shown.
    ApplyPostalLayout();
    // Shown a second time because the type and bank lists were still empty during the first
    // exchange, and a name can be selected only once its row exists.
    UpdateData(FALSE);
    return TRUE;
}

// The row number serves directly as an index of m_arrBanks, so the combo must hold the banks in
// master order. A name typed without a selected row gives nullptr.
CBankItem* CUserAccount::SelectedBank() const {
    const int n = m_comboBank.GetCurSel();
    if (n < 0 || n >= Banks().m_arrBanks.GetSize())
        return nullptr;
    return Banks().m_arrBanks[n];
}

void CUserAccount::FillBranches(const CBankItem* pBank) {
    m_comboBranch.ResetContent();
    // Tests the member, not pBank, so callers must have m_strBankCode up to date first. The postal
    // bank gets an empty list.
    if (!pBank || m_strBankCode == POSTAL_BANK_CODE)
        return;
    for (INT_PTR i = 0; i < pBank->m_arrBranches.GetSize(); ++i)
        m_comboBranch.AddString(pBank->m_arrBranches[i]->m_strName);
}

void CUserAccount::ApplyPostalLayout() {
    const BOOL bPostal = m_strBankCode == POSTAL_BANK_CODE;
    SetDlgItemText(IDC_UACCOUNT_BRANCH_LABEL, bPostal ? "" : "支店名：");
    GetDlgItem(IDC_ACCOUNT_BRANCH)->EnableWindow(!bPostal);
    // The kana field is reused for the passbook symbol and therefore stays enabled, unlike the
    // branch name, branch code and account type.
    SetDlgItemText(IDC_UACCOUNT_BRANCH_KANA_LABEL, bPostal ? "通帳記号：" : "ﾌﾘｶﾞﾅ：");
    GetDlgItem(IDC_ACCOUNT_BRANCH_CODE)->EnableWindow(!bPostal);
    GetDlgItem(IDC_ACCOUNT_TYPE)->EnableWindow(!bPostal);
    SetDlgItemText(IDC_UACCOUNT_NUMBER_LABEL, bPostal ? "通帳番号：" : "口座番号：");

    m_bConsignorChoice = FALSE;
    CStringArray arrCodes;
    if (m_nMode == modeTenancy) {
        // The company's debit contracts at this bank: an empty bank name is contained in
        // every name, so then all of them are offered.
        const CEnv& env = Agency().m_env;
        for (INT_PTR i = 0; i < env.m_arrAccounts.GetSize(); ++i)
            if (env.m_arrAccounts[i]->m_strBankName.Find(m_strBankName) >= 0)
                arrCodes.Add(env.m_arrAccounts[i]->m_strCustomerNo);
        // A choice needs at least two contracts. With one match or none the combo is hidden, and
        // OnOK then leaves m_strConsignorNo empty.
        m_bConsignorChoice = arrCodes.GetSize() >= 2;
    }
    m_comboConsignor.ResetContent();
    if (m_bConsignorChoice) {
        for (INT_PTR i = 0; i < arrCodes.GetSize(); ++i) {
            const int n = m_comboConsignor.AddString(arrCodes[i]);
            // Two contracts can carry the same code; the check on the current selection keeps the
            // first match. If m_strConsignorNo matches none, nothing is preselected.
            if (arrCodes[i] == m_strConsignorNo && m_comboConsignor.GetCurSel() < 0)
                m_comboConsignor.SetCurSel(n);
        }
    }
    const int nShow = m_bConsignorChoice ? SW_SHOW : SW_HIDE;
    GetDlgItem(IDC_UACCOUNT_CHOICE_LABEL)->ShowWindow(nShow);
    m_comboConsignor.ShowWindow(nShow);
    m_comboConsignor.EnableWindow(m_bConsignorChoice);
    Invalidate();
}

void CUserAccount::OnCloseUpBank() {
    // Reads every field first; the UpdateData(FALSE) below writes all members back and would
    // otherwise undo what was typed elsewhere.
    UpdateData(TRUE);
    CBankItem* pBank = SelectedBank();
    if (pBank) {
        m_strBankName = pBank->m_strName;
        m_strBankKana = pBank->m_strKana;
        m_strBankCode = pBank->m_strCode;
    }
    // Comes after the code is taken over, because FillBranches looks at m_strBankCode to recognise
    // the postal bank.
    FillBranches(pBank);
    UpdateData(FALSE);
    ApplyPostalLayout();
}

void CUserAccount::OnCloseUpBranch() {
    UpdateData(TRUE);
    CBankItem* pBank = SelectedBank();
    const int n = m_comboBranch.GetCurSel();
    // Closing the list without a choice leaves the branch texts as they were.
    if (!pBank || n < 0 || n >= pBank->m_arrBranches.GetSize())
        return;
    m_strBranchName = pBank->m_arrBranches[n]->m_strName;
    m_strBranchKana = pBank->m_arrBranches[n]->m_strKana;
    m_strBranchCode = pBank->m_arrBranches[n]->m_strCode;
    UpdateData(FALSE);
}

void CUserAccount::OnKillFocusBankCode() {
    UpdateData(TRUE);
    // Only an empty name is completed, so a bank already named is not replaced by changing its
    // code. A code the master does not know stays as typed.
    if (!m_strBankName.IsEmpty() || m_strBankCode.IsEmpty())
        return;
    const INT_PTR i = FindBankByCodeText(Banks(), m_strBankCode);
    if (i < 0)
        return;
    CBankItem* pBank = Banks().m_arrBanks[i];
    m_strBankName = pBank->m_strName;
    m_strBankKana = pBank->m_strKana;
    FillBranches(pBank);
    // Showing the name selects the bank, so that a branch code typed next finds its branch.
    // The labels follow at the next choice of a bank.
    UpdateData(FALSE);
}

void CUserAccount::OnKillFocusBranchCode() {
    UpdateData(TRUE);
    CBankItem* pBank = SelectedBank();
    // The branch is looked up within the selected bank, since a branch code means something only
    // together with its bank. As with the bank, a name already present wins over the code.
    if (m_strBankCode.IsEmpty() || !m_strBranchName.IsEmpty() || m_strBranchCode.IsEmpty() ||
        !pBank)
        return;
    if (CBranchItem* pBranch = FindBranchByCodeText(*pBank, m_strBranchCode)) {
        m_strBranchName = pBranch->m_strName;
        m_strBranchKana = pBranch->m_strKana;
        UpdateData(FALSE);
    }
}

void CUserAccount::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Emptied first so that a number given by the caller does not survive when no choice is shown
    // or no row is selected.
    m_strConsignorNo.Empty();
    if (m_bConsignorChoice) {
        const int n = m_comboConsignor.GetCurSel();
        if (n >= 0)
            m_comboConsignor.GetLBText(n, m_strConsignorNo);
    }
    // Ends the dialog directly, as the fields were already read above; a failed read returns
    // earlier and keeps the dialog open.
    EndDialog(IDOK);
}
