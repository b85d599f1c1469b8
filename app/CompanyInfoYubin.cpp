/*
 * Runs the dialog for the postal transfer options. Its members are exchanged with the controls,
 * and the codes and days are checked on the way back, so the caller gets values that fit the
 * record's small fields. The choice in the list decides whether the days can be edited.
 */
#include "app/CompanyInfoYubin.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/company_ids.h"

IMPLEMENT_DYNAMIC(CYubinOption, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CYubinOption, "tavelin")

BEGIN_MESSAGE_MAP(CYubinOption, CDialog)
ON_CBN_CLOSEUP(IDC_YUBIN_RETRANSFER, OnCloseUpRetransfer)
END_MESSAGE_MAP()

namespace {

// The codes go into two columns of the file's header and into one byte of the record:
// anything but up to two digits would be cut short without a word.
void DDV_TwoDigitCode(CDataExchange* pDX, const CString& strCode, LPCSTR lpszMessage) {
    // Values on their way into the controls are not checked, only those read back.
    if (!pDX->m_bSaveAndValidate)
        return;
    // An empty code passes, as do "7" and "42"; "123" fails on its length and "4a" on its second
    // character.
    BOOL bDigits = strCode.GetLength() <= 2;
    for (int i = 0; bDigits && i < strCode.GetLength(); ++i)
        bDigits = strCode[i] >= '0' && strCode[i] <= '9';
    if (!bDigits)
        pDX->FailWith(lpszMessage);
}

} // namespace

CYubinOption::CYubinOption(CWnd* pParent)
    : CDialog(IDD_YUBIN_OPTION, pParent), m_nRetransfer(0), m_nDays(0) {}

void CYubinOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_YUBIN_CENTER, m_strCenterCode);
    // Trimming comes before the check, so blanks around a code do not count towards its two
    // characters.
    m_strCenterCode.Trim();
    DDV_TwoDigitCode(pDX, m_strCenterCode,
                     "受入事務センターコードは２桁までの数字で入力してください。");
    DDX_Text(pDX, IDC_YUBIN_KIND, m_strKindCode);
    m_strKindCode.Trim();
    DDV_TwoDigitCode(pDX, m_strKindCode, "契約種別コードは２桁までの数字で入力してください。");
    DDX_CBIndex(pDX, IDC_YUBIN_RETRANSFER, m_nRetransfer);
    DDX_Text(pDX, IDC_YUBIN_DAYS, m_nDays);
    // The record keeps the days in 16 bits.
    DDV_MinMaxInt(pDX, m_nDays, 0, 999);
    DDX_Text(pDX, IDC_YUBIN_FILE, m_strFile);
}

BOOL CYubinOption::OnInitDialog() {
    CComboBox* pList = static_cast<CComboBox*>(GetDlgItem(IDC_YUBIN_RETRANSFER));
    pList->AddString("しない");
    pList->AddString("する");
    // The list must be filled before the base class runs its data exchange, which selects the
    // entry by index: 0 for the first string, 1 for the second.
    CDialog::OnInitDialog();
    EnableDays();
    return TRUE;
}

// With no selection GetCurSel gives -1 and the days are closed as well. A disabled edit keeps its
// number, which is still read and checked on OK.
void CYubinOption::EnableDays() {
    const int nSel = static_cast<CComboBox*>(GetDlgItem(IDC_YUBIN_RETRANSFER))->GetCurSel();
    GetDlgItem(IDC_YUBIN_DAYS)->EnableWindow(nSel == 1);
}

void CYubinOption::OnCloseUpRetransfer() {
    EnableDays();
}
