/*
 * Lets the user edit the texts of a bank account on a property page, with help from the agency's
 * bank master. FromAccount loads the page's members, UpdateData moves them to and from the
 * controls, and ToAccount copies them back. Choosing a bank or branch fills in its kana and code;
 * leaving a code field looks up the name instead. The lookups treat a position in a combo as the
 * position in the master's array, so the lists must keep the master's order.
 */
#include "editors/AccountPage.h"

#include "bank/AccountTexts.h"
#include "bank/BankItem.h"
#include "bank/BranchItem.h"
#include "editors/OwnerPage.h"
#include "model/Agency.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/owner_ids.h"

IMPLEMENT_DYNAMIC(CAccountPage, CPropertyPage)
IMPLEMENT_DIALOG_RESOURCES(CAccountPage, "tavelin")

BEGIN_MESSAGE_MAP(CAccountPage, CPropertyPage)
    ON_CBN_CLOSEUP(IDC_ACCOUNT_BANK, OnCloseUpBank)
    ON_CBN_CLOSEUP(IDC_ACCOUNT_BRANCH, OnCloseUpBranch)
    ON_EN_KILLFOCUS(IDC_ACCOUNT_BANK_CODE, OnKillFocusBankCode)
    ON_EN_KILLFOCUS(IDC_ACCOUNT_BRANCH_CODE, OnKillFocusBranchCode)
END_MESSAGE_MAP()

namespace {

// Reaches up to the agency's bank master.
CBankInfo& Banks() {
    // An agency must be loaded before the page is used, since the pointer is followed without a
    // test.
    return GetAgency()->GetBankInfo();
}

} // namespace

CAccountPage::CAccountPage() : CPropertyPage(IDD_ACCOUNT_PAGE) {}

// Changes the members only. If the page is already on screen, the controls show the new texts
// after UpdateData(FALSE).
void CAccountPage::FromAccount(const CAccount& account) {
    CopyAccountTexts(account, *this);
}

// Copies the members as they stood at the last UpdateData(TRUE); text typed since then is not in
// them.
void CAccountPage::ToAccount(CAccount& account) const {
    CopyAccountTexts(*this, account);
}

void CAccountPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // The combos are attached before the string exchanges, and the first pass comes from the base
    // OnInitDialog, so they can be used right after that call.
    DDX_Control(pDX, IDC_ACCOUNT_BANK, m_comboBank);
    DDX_Control(pDX, IDC_ACCOUNT_BRANCH, m_comboBranch);
    DDX_Control(pDX, IDC_ACCOUNT_TYPE, m_comboType);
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
}

BOOL CAccountPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    Banks().LoadIfChanged();
    m_comboType.ResetContent();
    m_comboType.AddString("普通預金");
    m_comboType.AddString("当座預金");
    m_comboBank.ResetContent();
    int nBank = -1;
    for (INT_PTR i = 0; i < Banks().m_arrBanks.GetSize(); ++i) {
        // SelectedBank later uses the combo position as an index into the master, so the items
        // must be added in the master's order and the combo must not sort them.
        int n = m_comboBank.AddString(Banks().m_arrBanks[i]->m_strName);
        // The last bank of that name, as the master lists it.
        if (Banks().m_arrBanks[i]->m_strName == m_strBankName)
            nBank = n;
    }
    // The bank has to be selected before the branches are filled, because SelectedBank reads the
    // combo. A value of -1 leaves nothing selected, and the branch list is then empty.
    m_comboBank.SetCurSel(nBank);
    FillBranches(SelectedBank());
    int nBranch = -1;
    for (int i = 0; i < m_comboBranch.GetCount(); ++i) {
        CString s;
        m_comboBranch.GetLBText(i, s);
        if (s == m_strBranchName)
            nBranch = i;
    }
    m_comboBranch.SetCurSel(nBranch);
    // Names the master does not list stay as they were.
    UpdateData(FALSE);
    return TRUE;
}

BOOL CAccountPage::OnApply() {
    // A FALSE from the helper ends the apply here, before the base class gets to it.
    if (!MoveFocusInsteadOfApply(*this))
        return FALSE;
    return CPropertyPage::OnApply();
}

CBankItem* CAccountPage::SelectedBank() const {
    // No selection gives -1, which the range test turns into null together with positions beyond
    // the master's list.
    int n = m_comboBank.GetCurSel();
    if (n < 0 || n >= Banks().m_arrBanks.GetSize())
        return nullptr;
    return Banks().m_arrBanks[n];
}

void CAccountPage::FillBranches(const CBankItem* pBank) {
    // Cleared before the test for a bank, so that no branches of an earlier bank remain when there
    // is none.
    m_comboBranch.ResetContent();
    if (!pBank)
        return;
    for (INT_PTR i = 0; i < pBank->m_arrBranches.GetSize(); ++i)
        m_comboBranch.AddString(pBank->m_arrBranches[i]->m_strName);
}

void CAccountPage::OnCloseUpBank() {
    // Takes in what the user has typed in the other fields first; otherwise the UpdateData(FALSE)
    // at the end would write old texts over it.
    UpdateData(TRUE);
    CBankItem* pBank = SelectedBank();
    if (!pBank)
        return;
    m_strBankName = pBank->m_strName;
    m_strBankKana = pBank->m_strKana;
    m_strBankCode = pBank->m_strCode;
    FillBranches(pBank);
    UpdateData(FALSE);
}

void CAccountPage::OnCloseUpBranch() {
    UpdateData(TRUE);
    CBankItem* pBank = SelectedBank();
    int n = m_comboBranch.GetCurSel();
    // The branch position is an index into the selected bank's own array, so it means nothing
    // without that bank.
    if (!pBank || n < 0 || n >= pBank->m_arrBranches.GetSize())
        return;
    m_strBranchName = pBank->m_arrBranches[n]->m_strName;
    m_strBranchKana = pBank->m_arrBranches[n]->m_strKana;
    m_strBranchCode = pBank->m_arrBranches[n]->m_strCode;
    UpdateData(FALSE);
}

void CAccountPage::OnKillFocusBankCode() {
    UpdateData(TRUE);
    // The code fills in the bank only while the name is empty; a name already there is never
    // replaced.
    if (!m_strBankName.IsEmpty() || m_strBankCode.IsEmpty())
        return;
    const INT_PTR i = FindBankByCodeText(Banks(), m_strBankCode);
    if (i < 0)
        return;
    CBankItem* pBank = Banks().m_arrBanks[i];
    m_strBankName = pBank->m_strName;
    m_strBankKana = pBank->m_strKana;
    // Selecting the bank here is what lets the branch handlers find it afterwards through
    // SelectedBank.
    m_comboBank.SetCurSel(static_cast<int>(i));
    FillBranches(pBank);
    UpdateData(FALSE);
}

void CAccountPage::OnKillFocusBranchCode() {
    UpdateData(TRUE);
    // The bank comes from the combo's selection, not from the code field: a code without a
    // selected bank finds no branch.
    CBankItem* pBank = SelectedBank();
    if (m_strBankCode.IsEmpty() || !m_strBranchName.IsEmpty() || m_strBranchCode.IsEmpty() ||
        !pBank)
        return;
    if (CBranchItem* pBranch = FindBranchByCodeText(*pBank, m_strBranchCode)) {
        m_strBranchName = pBranch->m_strName;
        m_strBranchKana = pBranch->m_strKana;
        UpdateData(FALSE);
    }
}
