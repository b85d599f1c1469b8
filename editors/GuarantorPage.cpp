/*
 * Edits the two guarantors of a tenancy, the guarantee company and the choice of contact.
 * OnInitDialog copies the record into m_groups, the handlers work on those copies, and SaveData
 * writes back what differs; the workplace is the exception and goes into the record from its own
 * dialog. Index 0 or 1 selects the same guarantor in kGroups, m_groups and Comaker. One address
 * picker at a time can be open for both groups, and m_nPickerState says which kind it is and whom
 * it serves.
 */
#include "editors/GuarantorPage.h"

#include <algorithm>

#include "editors/AddressFields.h"
#include "editors/CorpInfo.h"
#include "model/Agency.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Styles.h"
#include "resources/tavelin/owner_ids.h"
#include "resources/tavelin/picker_ids.h"
#include "resources/tavelin/tenant_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "search/AddressChoice.h"
#include "search/PostCodeBook.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CMenuCustComaker, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuCustComaker, "tavelin")

namespace {

const DWORD kRightTenant = 0x4;
// The first tenancy layout that holds the guarantee company.
const BYTE kGuaranteeVersion = 16;

CString AgeOf(const CString& strBirth) {
    CDate date;
    ParseDateText(strBirth, date, TRUE);
    return GetAgeText(date);
}

// Sets bChanged but never clears it, so one flag can collect the result of a whole chain of calls.
void StoreText(CString& stored, const CString& value, BOOL& bChanged) {
    if (stored != value) {
        stored = value;
        bChanged = TRUE;
    }
}

} // namespace

// The record keeps the chosen company as text, not as an index into this list, so adding or moving
// entries does not change what stored records say.
const char* const CMenuCustComaker::kCompanies[] = {
    "なし",         "全保連(株)",     "(株)フェアー信用保証",
    "(株)レキオス", "琉球セーフティ", "リクルートフォレントインシュア"};
const int CMenuCustComaker::kCompanyCount =
    static_cast<int>(sizeof kCompanies / sizeof kCompanies[0]);

// The values are matched to the members of GroupIds by position alone, so both rows must keep the
// order in which that struct declares them.
const CMenuCustComaker::GroupIds CMenuCustComaker::kGroups[2] = {
    {IDC_COMAKER1_NAME, IDC_COMAKER1_KANA, IDC_COMAKER1_RELATION, IDC_COMAKER1_POSTCODE,
     IDC_COMAKER1_FIND_CODE, IDC_COMAKER1_ADDRESS, IDC_COMAKER1_PICKER, IDC_COMAKER1_ADDRESS2,
     IDC_COMAKER1_TEL, IDC_COMAKER1_MOBILE, IDC_COMAKER1_BIRTH, IDC_COMAKER1_BIRTH_CHOICE,
     IDC_COMAKER1_AGE, IDC_COMAKER1_WORKPLACE, IDC_COMAKER1_WORKPLACE_DETAIL, IDC_COMAKER1_REMARKS},
    {IDC_COMAKER2_NAME, IDC_COMAKER2_KANA, IDC_COMAKER2_RELATION, IDC_COMAKER2_POSTCODE,
     IDC_COMAKER2_FIND_CODE, IDC_COMAKER2_ADDRESS, IDC_COMAKER2_PICKER, IDC_COMAKER2_ADDRESS2,
     IDC_COMAKER2_TEL, IDC_COMAKER2_MOBILE, IDC_COMAKER2_BIRTH, IDC_COMAKER2_BIRTH_CHOICE,
     IDC_COMAKER2_AGE, IDC_COMAKER2_WORKPLACE, IDC_COMAKER2_WORKPLACE_DETAIL, IDC_COMAKER2_REMARKS},
};

BEGIN_MESSAGE_MAP(CMenuCustComaker, CMenuPage)
ON_BN_CLICKED(IDC_COMAKER1_FIND_CODE, OnPostCodeButton1)
ON_BN_CLICKED(IDC_COMAKER2_FIND_CODE, OnPostCodeButton2)
ON_BN_CLICKED(IDC_COMAKER1_PICKER, OnAddressButton1)
ON_BN_CLICKED(IDC_COMAKER2_PICKER, OnAddressButton2)
ON_EN_KILLFOCUS(IDC_COMAKER1_POSTCODE, OnKillFocusPostCode1)
ON_EN_KILLFOCUS(IDC_COMAKER2_POSTCODE, OnKillFocusPostCode2)
ON_BN_CLICKED(IDC_COMAKER1_BIRTH_CHOICE, OnBirthDateButton1)
ON_BN_CLICKED(IDC_COMAKER2_BIRTH_CHOICE, OnBirthDateButton2)
ON_EN_KILLFOCUS(IDC_COMAKER1_BIRTH, OnKillFocusBirthDate1)
ON_EN_KILLFOCUS(IDC_COMAKER2_BIRTH, OnKillFocusBirthDate2)
ON_BN_CLICKED(IDC_COMAKER1_WORKPLACE_DETAIL, OnWorkplace1)
ON_BN_CLICKED(IDC_COMAKER2_WORKPLACE_DETAIL, OnWorkplace2)
ON_BN_CLICKED(IDC_ADDR_PICKER_CHOICE, OnPickerChosen)
ON_BN_CLICKED(IDC_ADDR_PICKER_CLOSED, OnPickerClosed)
END_MESSAGE_MAP()

CMenuCustComaker::CMenuCustComaker(CMenuHost* pHost)
    : CMenuPage(IDD_TENANT_COMAKER, pHost), m_pCust(nullptr), m_nContact(0), m_nPickerState(0),
      m_pList(nullptr), m_pKeypad(nullptr) {}

// OnDestroy sets both pointers to null, so there is work left here only if the page goes without
// having passed through it.
CMenuCustComaker::~CMenuCustComaker() {
    // The pickers delete themselves with their windows.
    if (m_pList)
        m_pList->DestroyWindow();
    if (m_pKeypad)
        m_pKeypad->DestroyWindow();
}

// Needs a non-null m_pCust. The reference leads into the record itself, so writing through it
// changes the record at once.
CComaker& CMenuCustComaker::Comaker(int nGroup) const {
    return nGroup == 0 ? m_pCust->m_comaker1 : m_pCust->m_comaker2;
}

void CMenuCustComaker::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    // The name boxes are also bound as controls because OnInitDialog gives each the window of its
    // kana box.
    DDX_Control(pDX, IDC_COMAKER1_NAME, m_editName1);
    DDX_Control(pDX, IDC_COMAKER2_NAME, m_editName2);
    for (int g = 0; g < 2; ++g) {
        const GroupIds& ids = kGroups[g];
        Group& group = m_groups[g];
        DDX_Text(pDX, ids.nName, group.strName);
        DDX_Text(pDX, ids.nKana, group.strKana);
        DDX_Text(pDX, ids.nRelation, group.strRelation);
        DDX_Text(pDX, ids.nPostCode, group.strPostCode);
        DDX_Text(pDX, ids.nAddress, group.strAddress);
        DDX_Text(pDX, ids.nAddress2, group.strAddress2);
        DDX_Text(pDX, ids.nTel, group.strTel);
        DDX_Text(pDX, ids.nMobile, group.strMobile);
        DDX_Text(pDX, ids.nBirth, group.strBirthDate);
        DDX_Text(pDX, ids.nAge, group.strAge);
        DDX_Text(pDX, ids.nWorkplace, group.strWorkplace);
        DDX_Text(pDX, ids.nRemarks, group.strRemarks);
    }
    DDX_CBString(pDX, IDC_COMAKER_COMPANY, m_strCompany);
    // Gives the index of the chosen button counted from 0, or -1 when none is chosen. A stored
    // value without a button of its own shows no choice, comes back as -1, and SaveData then keeps
    // the stored value.
    DDX_Radio(pDX, IDC_COMAKER_CONTACT1, m_nContact);
}

BOOL CMenuCustComaker::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide("賃借人の連帯保証人の情報を入力してください");
    m_pCust = m_pHost ? m_pHost->m_pCust : nullptr;
    m_editName1.m_hKanaWnd = GetDlgItem(IDC_COMAKER1_KANA)->GetSafeHwnd();
    m_editName2.m_hKanaWnd = GetDlgItem(IDC_COMAKER2_KANA)->GetSafeHwnd();
    // Without the picture the buttons keep their mark, which works as well.
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        for (const GroupIds& ids : kGroups)
            if (auto* pButton =
                    static_cast<CButton*>(GetDlgItem(static_cast<int>(ids.nBirthChoice))))
                pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    AddressFields::Book().OpenIfNeeded();
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_COMAKER_COMPANY))) {
        pCombo->ResetContent();
        for (int i = 0; i < kCompanyCount; ++i)
            pCombo->AddString(kCompanies[i]);
    }
    if (m_pCust) {
        for (int g = 0; g < 2; ++g) {
            CComaker& comaker = Comaker(g);
            Group& group = m_groups[g];
            group.strName = comaker.m_strName;
            group.strKana = comaker.m_strReading;
            group.strPostCode = comaker.m_strPostCode;
            group.strAddress = comaker.m_strAddress;
            group.strAddress2 = comaker.m_strBuilding;
            group.strBirthDate = FormatDateText(comaker.m_dateBirth, FALSE);
            group.strTel = comaker.m_strTel;
            group.strRemarks = comaker.m_strNote;
            group.strWorkplace = comaker.m_corp.m_strName;
            // Points into the record, not to a copy, so it must not be used after the record is
            // gone.
            group.pCorp = &comaker.m_corp;
            group.strRelation = comaker.m_strRelation;
            group.strMobile = comaker.m_strMobile;
        }
        // The age is worked out from the birth date for display and is not stored by SaveData.
        for (Group& group : m_groups)
            group.strAge = AgeOf(group.strBirthDate);
        m_nContact = m_pCust->m_nContactComaker;
        m_strCompany = m_pCust->m_strGuaranteeCompany;
    }
    UpdateData(FALSE);
    return TRUE;
}

BOOL CMenuCustComaker::DestroyWindow() {
    // OnInitDialog loads the picture anew each time, so the old handle is released here.
    m_bmpCalendar.DeleteObject();
    return CMenuPage::DestroyWindow();
}

void CMenuCustComaker::OnDestroy() {
    // Before the window's owned pickers go with it, so that none is left behind half gone.
    if (m_pList)
        m_pList->DestroyWindow();
    if (m_pKeypad)
        m_pKeypad->DestroyWindow();
    // The picker objects are gone with their windows. Null pointers keep the destructor away from
    // them, and state 0 makes a late message from a picker return at once.
    m_pList = nullptr;
    m_pKeypad = nullptr;
    m_nPickerState = 0;
    CMenuPage::OnDestroy();
}
// Covers the buttons of both guarantors, because m_nPickerState and the two picker pointers can
// describe only one open picker.
void CMenuCustComaker::EnableAddressButtons(BOOL bEnable) {
    for (const GroupIds& ids : kGroups)
        for (UINT nID : {ids.nFindCode, ids.nPicker})
            if (CWnd* pButton = GetDlgItem(static_cast<int>(nID)))
                pButton->EnableWindow(bEnable);
}

void CMenuCustComaker::OnPostCodeButton(int nGroup) {
    UpdateData(TRUE);
    Group& group = m_groups[nGroup];
    if (AddressFields::FindPostCode(group.strPostCode, group.strAddress))
        UpdateData(FALSE);
}

// The address box is measured in screen coordinates, and the picker is shown only once it has its
// place.
void CMenuCustComaker::PlaceBelowAddress(CWnd* pPicker, int nGroup) {
    RECT rect;
    GetDlgItem(static_cast<int>(kGroups[nGroup].nAddress))->GetWindowRect(&rect);
    PlaceDialogBelow(pPicker, rect);
    pPicker->ShowWindow(SW_SHOW);
}

void CMenuCustComaker::OpenKeypad(int nGroup, const CString& strAddress) {
    m_pKeypad = new CAddressChoice2Dlg(this);
    // Must be set before Create, which runs the dialog's initialization before it returns.
    m_pKeypad->m_strAddressText = strAddress;
    m_pKeypad->Create(IDD_ADDRESS_CHOICE2, this);
    PlaceBelowAddress(m_pKeypad, nGroup);
    // The states are 1 for the list and 2 for the keypad of the first guarantor, 3 and 4 for those
    // of the second, and 0 when no picker is open.
    m_nPickerState = nGroup == 0 ? 2 : 4;
}

void CMenuCustComaker::OnAddressButton(int nGroup) {
    UpdateData(TRUE);
    const CString& strAddress = m_groups[nGroup].strAddress;
    // The list opens only if the book offers candidates for the address typed so far; otherwise
    // the keypad opens directly.
    CString strCandidates = AddressFields::Book().GetCandidates(strAddress);
    if (!strCandidates.IsEmpty()) {
        m_pList = new CAddressChoice1Dlg(this);
        m_pList->m_strCandidates = strCandidates;
        m_pList->m_strAddressText = strAddress;
        m_pList->Create(IDD_ADDRESS_CHOICE1, this);
        PlaceBelowAddress(m_pList, nGroup);
        m_nPickerState = nGroup == 0 ? 1 : 3;
    } else {
        OpenKeypad(nGroup, strAddress);
    }
    EnableAddressButtons(FALSE);
}

// Takes over the picker's address and keeps a picker open for the next step. While the new address
// still has candidates, the same list is refilled; when there are none, the keypad replaces it and
// the state goes from 1 to 2 or from 3 to 4. Reading the screen first keeps text typed into the
// other boxes.
void CMenuCustComaker::OnPickerChosen() {
    if (m_nPickerState == 0)
        return;
    UpdateData(TRUE);
    const int nGroup = PickerGroup();
    CString& strAddress = m_groups[nGroup].strAddress;
    if ((m_nPickerState == 1 || m_nPickerState == 3) && m_pList) {
        strAddress = m_pList->m_strAddressText;
        UpdateData(FALSE);
        CString strCandidates = AddressFields::Book().GetCandidates(strAddress);
        if (!strCandidates.IsEmpty()) {
            m_pList->m_strCandidates = strCandidates;
            m_pList->FillCandidates();
        } else {
            m_pList->DestroyWindow();
            m_pList = nullptr;
            OpenKeypad(nGroup, strAddress);
        }
    } else if ((m_nPickerState == 2 || m_nPickerState == 4) && m_pKeypad) {
        strAddress = m_pKeypad->m_strAddressText;
        UpdateData(FALSE);
    }
}

// Also called by SaveData and when a post code box loses the focus, often with no picker open; the
// test for state 0 makes that call do nothing.
void CMenuCustComaker::OnPickerClosed() {
    if (m_nPickerState == 0)
        return;
    // What the user typed into the address meanwhile stays.
    UpdateData(TRUE);
    if (m_pList)
        m_pList->DestroyWindow();
    if (m_pKeypad)
        m_pKeypad->DestroyWindow();
    m_pList = nullptr;
    m_pKeypad = nullptr;
    m_nPickerState = 0;
    EnableAddressButtons(TRUE);
}

void CMenuCustComaker::OnKillFocusPostCode(int nGroup) {
    OnPickerClosed();
    // Not a repetition: OnPickerClosed returns before reading the screen when no picker is open.
    UpdateData(TRUE);
    Group& group = m_groups[nGroup];
    if (AddressFields::FillAddress(group.strPostCode, group.strAddress))
        UpdateData(FALSE);
}

void CMenuCustComaker::OnBirthDateButton(int nGroup) {
    Group& group = m_groups[nGroup];
    if (RunDateChoice(this, group.strBirthDate) != IDOK)
        return;
    group.strAge = AgeOf(group.strBirthDate);
    UpdateData(FALSE);
}

void CMenuCustComaker::OnKillFocusBirthDate(int nGroup) {
    UpdateData(TRUE);
    Group& group = m_groups[nGroup];
    group.strAge = AgeOf(group.strBirthDate);
    UpdateData(FALSE);
}

// The dialog edits a copy, and the right is tested only after OK, so an operator without it can
// look but not store. An accepted change goes straight into the record, which is why the modified
// bit is set here. SaveData does not write the workplace.
void CMenuCustComaker::OnWorkplace(int nGroup) {
    if (!m_pCust)
        return;
    UpdateData(TRUE);
    CCorp& corp = Comaker(nGroup).m_corp;
    CCorpInfo dlg(this);
    dlg.FromCorp(corp);
    if (dlg.DoModal() != IDOK)
        return;
    if (!(static_cast<DWORD>(GetAppRights()) & kRightTenant)) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    dlg.ToCorp(corp);
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    m_groups[nGroup].strWorkplace = corp.m_strName;
    UpdateData(FALSE);
}

void CMenuCustComaker::SaveData() {
    // Closes an open picker first, so that it cannot change the address after the save.
    OnPickerClosed();
    UpdateData(TRUE);
    // Without the right the entries are dropped with no message, unlike in OnWorkplace.
    if (!m_pCust || !(static_cast<DWORD>(GetAppRights()) & kRightTenant))
        return;
    CCust& cust = *m_pCust;
    BOOL bChanged = FALSE;
    for (int g = 0; g < 2; ++g) {
        CComaker& comaker = Comaker(g);
        const Group& group = m_groups[g];
        StoreText(comaker.m_strName, group.strName, bChanged);
        StoreText(comaker.m_strReading, group.strKana, bChanged);
        StoreText(comaker.m_strPostCode, group.strPostCode, bChanged);
        StoreText(comaker.m_strAddress, group.strAddress, bChanged);
        StoreText(comaker.m_strBuilding, group.strAddress2, bChanged);
        CDate birth;
        // Dates are compared as year, month and day, not as text, so the same date written in
        // another form does not count as a change.
        ParseDateText(group.strBirthDate, birth, FALSE);
        if (birth.m_nYear != comaker.m_dateBirth.m_nYear ||
            birth.m_nMonth != comaker.m_dateBirth.m_nMonth ||
            birth.m_nDay != comaker.m_dateBirth.m_nDay) {
            comaker.m_dateBirth = birth;
            bChanged = TRUE;
        }
        StoreText(comaker.m_strTel, group.strTel, bChanged);
        StoreText(comaker.m_strNote, group.strRemarks, bChanged);
        StoreText(comaker.m_strRelation, group.strRelation, bChanged);
        StoreText(comaker.m_strMobile, group.strMobile, bChanged);
    }
    // A stored choice the radio group cannot show (neither guarantor) stays as it is.
    const BYTE nContact = m_nContact < 0 ? cust.m_nContactComaker : static_cast<BYTE>(m_nContact);
    if (cust.m_nContactComaker != nContact) {
        cust.m_nContactComaker = nContact;
        bChanged = TRUE;
    }
    StoreText(cust.m_strGuaranteeCompany, m_strCompany, bChanged);
    // A changed record is raised to at least layout 16: version 12 becomes 16, while 18 stays 18.
    // An unchanged record keeps its version and is not marked.
    if (bChanged) {
        // A record of a newer layout keeps it.
        cust.m_nVersion = std::max(cust.m_nVersion, kGuaranteeVersion);
        cust.m_dwFlags |= RECORD_MODIFIED;
    }
}
