/*
 * Fills the three condition combos of a mail rule and turns their choices into the rule's name.
 * Closing a combo's list pulls the controls into the members, which then drive both the enabling
 * of the combos and the wording; the new name goes back to its member and edit box. Choices travel
 * as list indexes, so the order of the strings added at start-up must agree with the cases of the
 * naming switch.
 */
#include "app/MailUserSetting.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/usermail_ids.h"

IMPLEMENT_DYNAMIC(CMailUserSetting, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CMailUserSetting, "tavelin")

BEGIN_MESSAGE_MAP(CMailUserSetting, CDialog)
ON_CBN_CLOSEUP(IDC_TMAIL_TARGET, OnTargetCloseUp)
ON_CBN_CLOSEUP(IDC_TMAIL_BANK, OnConditionCloseUp)
ON_CBN_CLOSEUP(IDC_TMAIL_ARREARS, OnConditionCloseUp)
END_MESSAGE_MAP()

namespace {

const char kDebitAll[] = "口座振替を行う入居者全て";
const char kDebitArrears[] = "口座振替を行っている入居者で現在滞納状態になっている方";
const char kNoDebit[] = "口座振替を行っていない入居者";
const char kNoDebitArrears[] = "口座振替を行っていなくて現在滞納状態になっている方";

} // namespace

CMailUserSetting::CMailUserSetting(CWnd* pParent)
    : CDialog(IDD_MAIL_USER_SETTING, pParent), m_nTarget(0), m_nBank(0), m_nArrears(0) {}

void CMailUserSetting::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_TMAIL_TARGET, m_nTarget);
    DDX_CBIndex(pDX, IDC_TMAIL_BANK, m_nBank);
    DDX_CBIndex(pDX, IDC_TMAIL_ARREARS, m_nArrears);
    DDX_Text(pDX, IDC_TMAIL_RULE_NAME, m_strName);
    DDX_Text(pDX, IDC_TMAIL_RULE_BODY, m_strBody);
}

BOOL CMailUserSetting::OnInitDialog() {
    // The lists are filled before the base call, because that call runs DoDataExchange and an
    // index can only be selected once its entry exists.
    CComboBox* pTarget = static_cast<CComboBox*>(GetDlgItem(IDC_TMAIL_TARGET));
    for (LPCSTR psz : {"全て", "口座振替を行う入居者", "口座振替を行わない入居者"})
        pTarget->AddString(psz);
    CComboBox* pBank = static_cast<CComboBox*>(GetDlgItem(IDC_TMAIL_BANK));
    for (const CMailBankChoice& bank : m_banks.m_arr)
        pBank->AddString(bank.strText);
    CComboBox* pArrears = static_cast<CComboBox*>(GetDlgItem(IDC_TMAIL_ARREARS));
    for (LPCSTR psz : {"全て", "滞納状態"})
        pArrears->AddString(psz);
    CDialog::OnInitDialog();
    EnableConditions();
    return TRUE;
}

void CMailUserSetting::EnableConditions() {
    // With target 0 the two combos keep their values: a rule "全て" may still ask for
    // tenants in arrears.
    GetDlgItem(IDC_TMAIL_BANK)->EnableWindow(m_nTarget != 0);
    GetDlgItem(IDC_TMAIL_ARREARS)->EnableWindow(m_nTarget != 0);
}

CString CMailUserSetting::ComposeRuleName(int nTarget, int nBank, int nArrears,
                                          const CString& strName, const CMailBankChoices& banks) {
    // An index outside the list, such as -1 for no selection, gives an empty prefix instead of
    // reading past the array.
    const CString strPrefix = nBank >= 0 && static_cast<size_t>(nBank) < banks.m_arr.size()
                                  ? banks.m_arr[nBank].strPrefix
                                  : CString();
    switch (nTarget) {
    case 0:
        return strName.IsEmpty() ? CString("全て") : strName;
    case 1:
        // Target 1 with bank 2 and arrears 1 gives banks.m_arr[2].strPrefix followed by
        // kDebitArrears.
        return strPrefix + (nArrears != 0 ? kDebitArrears : kDebitAll);
    case 2:
        // Here entry 0 of the bank list adds no prefix; for target 1 its prefix is used.
        return (nBank == 0 ? CString() : strPrefix) + (nArrears != 0 ? kNoDebitArrears : kNoDebit);
    default:
        return strName;
    }
}

void CMailUserSetting::ComposeName() {
    m_strName = ComposeRuleName(m_nTarget, m_nBank, m_nArrears, m_strName, m_banks);
    SetDlgItemText(IDC_TMAIL_RULE_NAME, m_strName);
}

void CMailUserSetting::OnTargetCloseUp() {
    // Comes first, as EnableConditions and ComposeName read the members, not the controls.
    UpdateData(TRUE);
    EnableConditions();
    ComposeName();
}

void CMailUserSetting::OnConditionCloseUp() {
    UpdateData(TRUE);
    ComposeName();
}
