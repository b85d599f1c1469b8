/*
 * Edits the name, reading and code of one branch and refuses a code that is malformed or already
 * used in the same bank. OnOK runs CheckBranchCode, which first has CheckCodeDigits tidy and test
 * the text. The bank and branch pointers serve the comparison alone; the results stay in the text
 * members for the caller.
 */
#include "app/BranchDetail.h"

#include "bank/BankInfo.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/account_ids.h"

IMPLEMENT_DYNAMIC(CBranchDetail, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CBranchDetail, "tavelin")

BEGIN_MESSAGE_MAP(CBranchDetail, CDialog)
END_MESSAGE_MAP()

CString CheckCodeDigits(CString& strCode, int nMaxDigits, LPCSTR lpszWhat) {
    // Changes the caller's string: full-width "０１０" comes back as "010". An empty return value
    // means the code is accepted.
    ToHalfWidthAlnum(strCode);
    strCode.Trim();
    CString strMessage;
    if (strCode.IsEmpty()) {
        strMessage.Format("%sを入力してください。", lpszWhat);
        return strMessage;
    }
    // The limit counts characters, leading zeros included: with three digits allowed, "0010" is
    // refused although its value is 10.
    bool bDigits = strCode.GetLength() <= nMaxDigits;
    for (int i = 0; bDigits && i < strCode.GetLength(); ++i)
        bDigits = strCode[i] >= '0' && strCode[i] <= '9';
    if (!bDigits)
        strMessage.Format("%sは%d桁以内の数字で入力してください。", lpszWhat, nMaxDigits);
    return strMessage;
}

CBranchDetail::CBranchDetail(CWnd* pParent)
    : CDialog(IDD_BRANCH_DETAIL, pParent), m_pBank(nullptr), m_pBranch(nullptr) {}

void CBranchDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BANKITEM_NAME, m_strName);
    DDX_Text(pDX, IDC_BANKITEM_KANA, m_strKana);
    DDX_Text(pDX, IDC_BANKITEM_CODE, m_strCode);
}

CString CBranchDetail::CheckBranchCode(CString& strCode, const CBankItem* pBank,
                                       const CBranchItem* pBranch) {
    CString strMessage = CheckCodeDigits(strCode, 3, "支店コード");
    // Without a bank there is nothing to compare with, and the digit check alone decides.
    if (!strMessage.IsEmpty() || !pBank)
        return strMessage;
    // Codes are compared as numbers, as the look-ups find them: 010 and 10 are one branch.
    const long nCode = BankCodeValue(strCode);
    for (INT_PTR i = 0; i < pBank->m_arrBranches.GetSize(); ++i) {
        const CBranchItem* pOther = pBank->m_arrBranches[i];
        // The branch being edited is exempt, so it can keep its own code; with a null pBranch the
        // code is compared with every branch of the bank.
        if (pOther != pBranch && BankCodeValue(pOther->m_strCode) == nCode) {
            strMessage.Format("支店コード%sはこの銀行の「%s」で既に使われています。",
                              static_cast<LPCSTR>(strCode), static_cast<LPCSTR>(pOther->m_strName));
            break;
        }
    }
    return strMessage;
}

void CBranchDetail::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // The check tidies a copy, so a refused code stays in m_strCode as typed; the tidied form is
    // taken over on success.
    CString strCode = m_strCode;
    const CString strMessage = CheckBranchCode(strCode, m_pBank, m_pBranch);
    if (!strMessage.IsEmpty()) {
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        if (CEdit* pEdit = static_cast<CEdit*>(GetDlgItem(IDC_BANKITEM_CODE))) {
            pEdit->SetFocus();
            // Selects the whole code, so that typing replaces it.
            pEdit->SetSel(0, -1);
        }
        return;
    }
    m_strCode = strCode;
    EndDialog(IDOK);
}
