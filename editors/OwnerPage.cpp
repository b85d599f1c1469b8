/*
 * Shows an owner's data as texts and hands them back to an owner record. FromOwner and ToOwner
 * touch only the page members, so FromOwner has to run before the page opens for OnInitDialog to
 * show the values, and ToOwner delivers what the last exchange read. The handlers mostly follow
 * one pattern: read the controls, change a member, write back. Skipping the first step would
 * overwrite what the user has typed since the last exchange.
 */
#include "editors/OwnerPage.h"

#include "editors/AddressFields.h"
#include "model/DateText.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/owner_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "search/PostCodeBook.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(COwnerPage, CPropertyPage)
IMPLEMENT_DIALOG_RESOURCES(COwnerPage, "tavelin")

BEGIN_MESSAGE_MAP(COwnerPage, CPropertyPage)
    ON_BN_CLICKED(IDC_ADDR_FIND_CODE, OnFindPostCode)
    ON_EN_KILLFOCUS(IDC_ADDR_POSTCODE, OnKillFocusPostCode)
    ON_BN_CLICKED(IDC_ADDR_PICKER, OnAddressPicker)
    ON_BN_CLICKED(IDC_ADDR_PICKER_CHOICE, OnPickerChoice)
    ON_BN_CLICKED(IDC_ADDR_PICKER_CLOSED, OnPickerClosed)
    ON_WM_DESTROY()
    ON_EN_KILLFOCUS(IDC_OWNER_BIRTH, OnKillFocusBirth)
    ON_BN_CLICKED(IDC_OWNER_BIRTH_CHOICE, OnBirthChoice)
    ON_BN_CLICKED(IDC_OWNER_PICTURE_BROWSE, OnBrowsePicture)
    ON_EN_KILLFOCUS(IDC_OWNER_PICTURE_FILE, OnKillFocusPictureFile)
END_MESSAGE_MAP()

namespace {

CString AgeOf(const CString& strBirth) {
    CDate date;
    ParseDateText(strBirth, date, TRUE);
    return GetAgeText(date);
}

} // namespace

// Returns FALSE to refuse the apply while the focus is in a control of the page, and moves it to
// the next tab stop; the kill-focus handler of the field left then runs. Pressing Enter in a field
// leads here. A click on the sheet's own button takes the focus out of the page, so TRUE lets the
// apply go on. TRUE also comes back when there is no other tab stop.
BOOL MoveFocusInsteadOfApply(CPropertyPage& page) {
    CWnd* pFocus = CWnd::GetFocus();
    if (pFocus && pFocus != &page && page.IsChild(pFocus)) {
        CWnd* pNext = page.GetNextDlgTabItem(pFocus);
        if (pNext && pNext != pFocus) {
            pNext->SetFocus();
            return FALSE;
        }
    }
    return TRUE;
}

COwnerPage::COwnerPage() : CPropertyPage(IDD_OWNER_PAGE) {}

void COwnerPage::FromOwner(const COwner& owner) {
    m_strName = owner.m_strName;
    m_strKana = owner.m_strReading;
    m_strManagementNo = owner.m_strMgmtNo;
    m_strPostCode = owner.m_strPostCode;
    m_strAddress = owner.m_strAddress;
    m_strAddress2 = owner.m_strAddress2;
    m_strTel = owner.m_strTel;
    m_strFax = owner.m_strFax;
    m_strMobile = owner.m_strMobile;
    m_strBirthDate = FormatDateText(owner.m_dateBirth, FALSE);
    m_strRemarks = owner.m_strNote;
    m_strPictureFile = owner.m_strPhotoFile;
}

// The age is not handed back, as it is derived from the birth date.
void COwnerPage::ToOwner(COwner& owner) const {
    owner.m_strName = m_strName;
    owner.m_strReading = m_strKana;
    owner.m_strMgmtNo = m_strManagementNo;
    owner.m_strPostCode = m_strPostCode;
    owner.m_strAddress = m_strAddress;
    owner.m_strAddress2 = m_strAddress2;
    owner.m_strTel = m_strTel;
    owner.m_strFax = m_strFax;
    owner.m_strMobile = m_strMobile;
    ParseDateText(m_strBirthDate, owner.m_dateBirth, TRUE);
    owner.m_strNote = m_strRemarks;
    owner.m_strPhotoFile = m_strPictureFile;
}

void COwnerPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PERSON_NAME, m_editName);
    DDX_Control(pDX, IDC_OWNER_PICTURE, m_boxPicture);
    DDX_Text(pDX, IDC_PERSON_NAME, m_strName);
    DDX_Text(pDX, IDC_PERSON_KANA, m_strKana);
    DDX_Text(pDX, IDC_OWNER_MGMT_NO, m_strManagementNo);
    DDX_Text(pDX, IDC_ADDR_POSTCODE, m_strPostCode);
    DDX_Text(pDX, IDC_ADDR_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_PERSON_ADDRESS2, m_strAddress2);
    DDX_Text(pDX, IDC_PERSON_TEL, m_strTel);
    DDX_Text(pDX, IDC_OWNER_FAX, m_strFax);
    DDX_Text(pDX, IDC_OWNER_MOBILE, m_strMobile);
    DDX_Text(pDX, IDC_OWNER_BIRTH, m_strBirthDate);
    DDX_Text(pDX, IDC_OWNER_AGE, m_strAge);
    DDX_Text(pDX, IDC_PERSON_REMARKS, m_strRemarks);
    DDX_Text(pDX, IDC_OWNER_PICTURE_FILE, m_strPictureFile);
}

BOOL COwnerPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_editName.m_hKanaWnd = GetDlgItem(IDC_PERSON_KANA)->GetSafeHwnd();
    AddressFields::Book().OpenIfNeeded();
    // Without the picture the button keeps its mark, which works as well.
    if (m_bmpCalendar.GetSafeHandle() || AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_OWNER_BIRTH_CHOICE)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    // Worked out before UpdateData(FALSE), which puts it on the screen with the other texts.
    m_strAge = AgeOf(m_strBirthDate);
    UpdateData(FALSE);
    if (!m_strPictureFile.IsEmpty())
        ShowPicture();
    return TRUE;
}

BOOL COwnerPage::OnApply() {
    if (!MoveFocusInsteadOfApply(*this))
        return FALSE;
    return CPropertyPage::OnApply();
}

void COwnerPage::OnFindPostCode() {
    UpdateData(TRUE);
    // The controls are written only when the search reports success; otherwise they stay as typed.
    if (AddressFields::FindPostCode(m_strPostCode, m_strAddress))
        UpdateData(FALSE);
}

void COwnerPage::OnAddressPicker() {
    // The picker opens with m_strAddress, so the address typed so far has to be read first.
    UpdateData(TRUE);
    m_picker.Open(this, m_strAddress);
}

void COwnerPage::OnPickerChoice() {
    // Writes the address alone. UpdateData(FALSE) would also reset other fields, whose latest text
    // has not been read here.
    if (m_picker.OnChoice(m_strAddress))
        SetDlgItemText(IDC_ADDR_ADDRESS, m_strAddress);
}

void COwnerPage::OnPickerClosed() {
    // OnKillFocusPostCode calls this whether or not the picker is in use, so state 0 has to pass
    // without effect.
    if (m_picker.m_nState == 0)
        return;
    // What the user typed into the address meanwhile stays.
    UpdateData(TRUE);
    m_picker.Close();
}

void COwnerPage::OnDestroy() {
    // Closed before the base class handles the destruction of the page, which was given to the
    // picker as its owner in Open.
    m_picker.Close();
    CPropertyPage::OnDestroy();
}

void COwnerPage::OnKillFocusPostCode() {
    // The picker is closed before the address is filled in from the post code, so the two do not
    // work on m_strAddress at the same time.
    OnPickerClosed();
    UpdateData(TRUE);
    if (AddressFields::FillAddress(m_strPostCode, m_strAddress))
        UpdateData(FALSE);
}

void COwnerPage::OnKillFocusBirth() {
    UpdateData(TRUE);
    m_strAge = AgeOf(m_strBirthDate);
    UpdateData(FALSE);
}

void COwnerPage::OnBirthChoice() {
    // The age follows only when the field is left.
    RunDateChoice(this, m_strBirthDate);
}

void COwnerPage::OnBrowsePicture() {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                    "画像ﾌｧｲﾙ|*.bmp;*.gif;*.jpg;*.png;*.ico;*.emf;*.wmf||", this);
    if (dlg.DoModal() != IDOK)
        return;
    // Read after the dialog and before the path is set: later, it would replace the chosen path
    // with the old text, and without it the final UpdateData(FALSE) would discard unread input.
    // Cancelling leaves everything as it was.
    UpdateData(TRUE);
    m_strPictureFile = dlg.GetPathName();
    ShowPicture();
    UpdateData(FALSE);
}

void COwnerPage::OnKillFocusPictureFile() {
    UpdateData(TRUE);
    // Called for an emptied name too, so that the old picture does not stay beside an empty field.
    ShowPicture();
}

void COwnerPage::ShowPicture() {
    if (!m_boxPicture.GetSafeHwnd())
        return;
    // The box drops its old picture first, so a failed load leaves it empty.
    m_boxPicture.LoadPicture(m_strPictureFile);
    m_boxPicture.Invalidate();
}
