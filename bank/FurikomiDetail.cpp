/*
 * Edits one transfer request held as text members: the caller fills them before DoModal and takes
 * them back only on IDOK. DoDataExchange moves them both ways between members and controls.
 * Leaving the owner number field overwrites the name and account fields from the owner list, and
 * OnOK lets the dialog close only with a positive amount. The caller's request itself is not
 * touched here.
 */
#include "bank/FurikomiDetail.h"

#include <cstdlib>

#include "model/Agency.h"
#include "model/Money.h"
#include "model/OwnerList.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/remit_ids.h"

IMPLEMENT_DYNAMIC(CFurikomiDetail, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CFurikomiDetail, "tavelin")

BEGIN_MESSAGE_MAP(CFurikomiDetail, CDialog)
ON_EN_KILLFOCUS(IDC_FKD_OWNER_NO, OnOwnerNumberChanged)
END_MESSAGE_MAP()

CFurikomiDetail::CFurikomiDetail(CWnd* pParent)
    : CDialog(IDD_FURIKOMI_DETAIL, pParent), m_bWritten(FALSE) {}

void CFurikomiDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_FKD_WRITTEN, m_bWritten);
    DDX_Text(pDX, IDC_FKD_OWNER_NO, m_strOwnerNo);
    DDX_Text(pDX, IDC_FKD_OWNER_NAME, m_strOwnerName);
    DDX_Text(pDX, IDC_FKD_BANK_CODE, m_strBankCode);
    DDX_Text(pDX, IDC_FKD_BANK_NAME, m_strBankName);
    DDX_Text(pDX, IDC_FKD_BANK_KANA, m_strBankKana);
    DDX_Text(pDX, IDC_FKD_BRANCH_CODE, m_strBranchCode);
    DDX_Text(pDX, IDC_FKD_BRANCH_NAME, m_strBranchName);
    DDX_Text(pDX, IDC_FKD_BRANCH_KANA, m_strBranchKana);
    DDX_Text(pDX, IDC_FKD_ACCOUNT_TYPE, m_strAccountType);
    DDX_Text(pDX, IDC_FKD_ACCOUNT_NO, m_strAccountNo);
    DDX_Text(pDX, IDC_FKD_HOLDER_KANA, m_strHolderKana);
    DDX_Text(pDX, IDC_FKD_AMOUNT, m_strAmount);
}

BOOL CFurikomiDetail::OnInitDialog() {
    CDialog::OnInitDialog();
    // Done here because the control has no window yet in the constructor; the amount's text still
    // travels through m_strAmount.
    m_editAmount.SubclassDlgItem(IDC_FKD_AMOUNT, this);
    return TRUE;
}

void CFurikomiDetail::OnOwnerNumberChanged() {
    // Reads all the controls first: UpdateData(FALSE) at the end writes every member back and
    // would otherwise undo an amount typed in the meantime.
    if (!UpdateData(TRUE))
        return;
    CAgency* pAgency = GetAgency();
    if (!pAgency || m_strOwnerNo.IsEmpty())
        return;
    pAgency->GetOwnerList().Load();
    // The number is compared by value, so "007" finds owner 7.
    const COwner* pOwner = pAgency->GetOwnerList().FindByNumber(std::atol(m_strOwnerNo));
    if (!pOwner)
        return;
    const CAccount& account = pOwner->m_account;
    m_strOwnerName = pOwner->m_strName;
    m_strBankCode = account.m_strBankCode;
    m_strBankName = account.m_strBankName;
    m_strBankKana = account.m_strBankKana;
    m_strBranchCode = account.m_strBranchCode;
    m_strBranchName = account.m_strBranchName;
    m_strBranchKana = account.m_strBranchKana;
    m_strAccountType = account.m_strAccountType;
    m_strAccountNo = account.m_strAccountNo;
    m_strHolderKana = account.m_strHolderKana;
    UpdateData(FALSE);
}

void CFurikomiDetail::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // A transfer of nothing or of a debt cannot go to a bank.
    if (ParseAmountText(CNumEdit::FormatTyped(m_strAmount)) <= 0) {
        AfxMessageBox("振込金額は1円以上で入力してください", MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* pEdit = GetDlgItem(IDC_FKD_AMOUNT))
            pEdit->SetFocus();
        return;
    }
    // The base call reads the controls once more and ends the dialog with IDOK.
    CDialog::OnOK();
}
