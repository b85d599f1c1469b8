#include "bank/SelAccount.h"

#include "model/Account.h"
#include "model/Agency.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/account_ids.h"

IMPLEMENT_DYNAMIC(CSelAccount, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelAccount, "tavelin")

namespace {

BOOL EndsWith(const CString& str, LPCSTR lpszEnd) {
    const int n = static_cast<int>(strlen(lpszEnd));
    return str.GetLength() >= n && str.Right(n) == lpszEnd;
}

} // namespace

CSelAccount::CSelAccount(CWnd* pParent) : CDialog(IDD_SEL_ACCOUNT, pParent), m_nSel(0) {}

CString CSelAccount::FormatLine(const CAccount& account) {
    // The clerk reads the bank and branch as they are written on a passbook: a credit union
    // or the head office is not a "銀行" or a "支店" of anything.
    CString strLine = account.m_strBankName;
    if (!EndsWith(strLine, "銀行") && !EndsWith(strLine, "郵便局") && !EndsWith(strLine, "金庫") &&
        !EndsWith(strLine, "組合"))
        strLine += "銀行";
    const CString& strBranch = account.m_strBranchName;
    if (!strBranch.IsEmpty()) {
        strLine += " " + strBranch;
        if (!EndsWith(strBranch, "店") && !EndsWith(strBranch, "出張所") &&
            !EndsWith(strBranch, "営業部"))
            strLine += "支店";
    }
    strLine += "\t(" + account.m_strCustomerNo + ")";
    return strLine;
}

void CSelAccount::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_LBIndex(pDX, IDC_SELACCOUNT_LIST, m_nSel);
}

BOOL CSelAccount::OnInitDialog() {
    CListBox* pList = static_cast<CListBox*>(GetDlgItem(IDC_SELACCOUNT_LIST));
    pList->ResetContent();
    const CEnv& env = GetAgency()->m_env;
    for (INT_PTR i = 0; i < env.m_arrAccounts.GetSize(); ++i)
        pList->AddString(FormatLine(*env.m_arrAccounts[i]));
    // Nothing is chosen until the user picks a line.
    m_nSel = -1;
    CDialog::OnInitDialog();
    return TRUE;
}
