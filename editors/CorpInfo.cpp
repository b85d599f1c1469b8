/*
 * Edits one workplace or school record in a dialog with a post code lookup and an address picker.
 * FromCorp has to run before the dialog opens, because initialisation copies the members into the
 * controls, and ToCorp belongs after it has closed. In between, the post code handlers read the
 * controls into the members, let AddressFields work on the address and redraw only when it reports
 * a result. Leaving the post code field and destroying the window both close the picker.
 */
#include "editors/CorpInfo.h"

#include "editors/AddressFields.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/owner_ids.h"

IMPLEMENT_DYNAMIC(CCorpInfo, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CCorpInfo, "tavelin")

BEGIN_MESSAGE_MAP(CCorpInfo, CDialog)
    ON_BN_CLICKED(IDC_ADDR_FIND_CODE, OnPostCodeButton)
    ON_EN_KILLFOCUS(IDC_ADDR_POSTCODE, OnKillFocusPostCode)
    ON_BN_CLICKED(IDC_ADDR_PICKER, OnAddressPicker)
    ON_BN_CLICKED(IDC_ADDR_PICKER_CHOICE, OnPickerChoice)
    ON_BN_CLICKED(IDC_ADDR_PICKER_CLOSED, OnPickerClosed)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CCorpInfo::CCorpInfo(CWnd* pParent) : CDialog(IDD_CORP_INFO, pParent) {}

// Several fields change name on the way: kana is the reading, address2 the building and section
// the department. ToCorp must mirror this list, or a field would be shown but not taken back.
void CCorpInfo::FromCorp(const CCorp& corp) {
    m_strName = corp.m_strName;
    m_strKana = corp.m_strReading;
    m_strPostCode = corp.m_strPostCode;
    m_strAddress = corp.m_strAddress;
    m_strAddress2 = corp.m_strBuilding;
    m_strSection = corp.m_strDepartment;
    m_strTitle = corp.m_strTitle;
    m_strTel = corp.m_strTel;
    m_strRemarks = corp.m_strNote;
}

void CCorpInfo::ToCorp(CCorp& corp) const {
    corp.m_strName = m_strName;
    corp.m_strReading = m_strKana;
    corp.m_strPostCode = m_strPostCode;
    corp.m_strAddress = m_strAddress;
    corp.m_strBuilding = m_strAddress2;
    corp.m_strDepartment = m_strSection;
    corp.m_strTitle = m_strTitle;
    corp.m_strTel = m_strTel;
    corp.m_strNote = m_strRemarks;
}

void CCorpInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PERSON_NAME, m_editName);
    DDX_Text(pDX, IDC_PERSON_NAME, m_strName);
    DDX_Text(pDX, IDC_PERSON_KANA, m_strKana);
    DDX_Text(pDX, IDC_ADDR_POSTCODE, m_strPostCode);
    DDX_Text(pDX, IDC_ADDR_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_PERSON_ADDRESS2, m_strAddress2);
    DDX_Text(pDX, IDC_CORP_SECTION, m_strSection);
    DDX_Text(pDX, IDC_CORP_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_PERSON_TEL, m_strTel);
    DDX_Text(pDX, IDC_PERSON_REMARKS, m_strRemarks);
}

BOOL CCorpInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    // The kana control has a window only after the base call.
    m_editName.m_hKanaWnd = GetDlgItem(IDC_PERSON_KANA)->GetSafeHwnd();
    return TRUE;
}

void CCorpInfo::OnPostCodeButton() {
    UpdateData(TRUE);
    if (AddressFields::FindPostCode(m_strPostCode, m_strAddress))
        UpdateData(FALSE);
}

void CCorpInfo::OnAddressPicker() {
    UpdateData(TRUE);
    m_picker.Open(this, m_strAddress);
}

void CCorpInfo::OnPickerChoice() {
    // Only the address control is written, so text typed into the other fields but not yet read is
    // not overwritten.
    if (m_picker.OnChoice(m_strAddress))
        SetDlgItemText(IDC_ADDR_ADDRESS, m_strAddress);
}

void CCorpInfo::OnPickerClosed() {
    if (m_picker.m_nState == 0)
        return;
    // What the user typed into the address meanwhile stays.
    UpdateData(TRUE);
    m_picker.Close();
}

void CCorpInfo::OnDestroy() {
    m_picker.Close();
    CDialog::OnDestroy();
}

void CCorpInfo::OnKillFocusPostCode() {
    // The picker goes first, so that it is not left open over an address that the post code may
    // now replace.
    OnPickerClosed();
    UpdateData(TRUE);
    if (AddressFields::FillAddress(m_strPostCode, m_strAddress))
        UpdateData(FALSE);
}
