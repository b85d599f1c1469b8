/*
 * Edits one tenancy record through a copy of its fields. OnInitDialog copies the record into the
 * page's members and from there into the controls; SaveData reads the controls back, merges what
 * changed in the record meanwhile, and writes only the differences. The merge depends on a
 * snapshot of page and record that RememberSynced takes after opening and after each store. The
 * workplace and account dialogs bypass this path and write to the record as soon as they are
 * confirmed.
 */
#include "editors/TenantPage.h"

#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "bank/UserAccount.h"
#include "editors/CorpInfo.h"
#include "model/Agency.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/owner_ids.h"
#include "resources/tavelin/tenant_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "search/PostCodeBook.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CMenuCustBasic, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuCustBasic, "tavelin")

namespace {

// The bit of the operator rights that every write to the record on this page is tested against.
const DWORD kRightTenant = 0x4;

// Sets bChanged but never clears it, so one flag can collect the result of a whole run of calls.
template <class T> void StoreIfDiffers(T& stored, const T& value, BOOL& bChanged) {
    if (stored != value) {
        stored = value;
        bChanged = TRUE;
    }
}

} // namespace

const char* const CMenuCustBasic::kDebitDays[] = {"1日",  "2日",  "3日",  "4日",  "5日",  "6日",
                                                  "7日",  "8日",  "9日",  "10日", "20日", "25日",
                                                  "26日", "27日", "28日", "月末"};
// Counted here because the header declares the array without a size; a day added to the list is
// picked up by the combo loop by itself.
const int CMenuCustBasic::kDebitDayCount =
    static_cast<int>(sizeof kDebitDays / sizeof kDebitDays[0]);

BEGIN_MESSAGE_MAP(CMenuCustBasic, CMenuPage)
ON_BN_CLICKED(IDC_TENANT_MAKE_DOC, OnMakeDocument)
ON_BN_CLICKED(IDC_ADDR_FIND_CODE, OnPostCodeButton)
ON_BN_CLICKED(IDC_ADDR_PICKER, OnAddressButton)
ON_EN_KILLFOCUS(IDC_ADDR_POSTCODE, OnKillFocusPostCode)
ON_BN_CLICKED(IDC_ADDR_PICKER_CLOSED, OnPickerClosed)
ON_BN_CLICKED(IDC_ADDR_PICKER_CHOICE, OnPickerChosen)
ON_BN_CLICKED(IDC_TENANT_BIRTH_CHOICE, OnBirthDateButton)
ON_EN_KILLFOCUS(IDC_TENANT_BIRTH, OnKillFocusBirth)
ON_BN_CLICKED(IDC_TENANT_WORKPLACE_DETAIL, OnWorkplace)
ON_BN_CLICKED(IDC_TENANT_ACCOUNT_DETAIL, OnBankAccount)
END_MESSAGE_MAP()

CMenuCustBasic::CMenuCustBasic(CMenuHost* pHost)
    : CMenuPage(IDD_TENANT_BASIC, pHost), m_pCust(nullptr), m_pCorp(nullptr), m_bAutoDebit(0),
      m_bSyncedAutoDebitShown(0), m_bSyncedAutoDebit(0) {}

void CMenuCustBasic::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PERSON_NAME, m_editName);
    DDX_Text(pDX, IDC_PERSON_NAME, m_strName);
    DDX_Text(pDX, IDC_PERSON_KANA, m_strKana);
    DDX_Text(pDX, IDC_ADDR_POSTCODE, m_strPostCode);
    DDX_Text(pDX, IDC_ADDR_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_PERSON_ADDRESS2, m_strAddress2);
    DDX_Text(pDX, IDC_PERSON_TEL, m_strTel);
    DDX_Text(pDX, IDC_TENANT_MOBILE, m_strMobile);
    DDX_Text(pDX, IDC_TENANT_MAIL, m_strMail);
    DDX_Text(pDX, IDC_TENANT_BIRTH, m_strBirthDate);
    DDX_Text(pDX, IDC_TENANT_DOMICILE, m_strDomicile);
    DDX_Text(pDX, IDC_TENANT_WORKPLACE, m_strWorkplace);
    DDX_Text(pDX, IDC_TENANT_ACCOUNT, m_strAccount);
    DDX_Check(pDX, IDC_TENANT_AUTO_DEBIT, m_bAutoDebit);
    DDX_CBString(pDX, IDC_TENANT_DEBIT_DAY, m_strDebitDay);
    DDX_Text(pDX, IDC_PERSON_REMARKS, m_strRemarks);
}

BOOL CMenuCustBasic::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide("賃借人の情報を入力してください");
    // Without a host there is no tenancy: the page then opens empty, and the handlers that need
    // the record return early.
    m_pCust = m_pHost ? m_pHost->m_pCust : nullptr;
    m_editName.m_hKanaWnd = GetDlgItem(IDC_PERSON_KANA)->GetSafeHwnd();
    // Without the picture the button keeps its mark, which works as well.
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_TENANT_BIRTH_CHOICE)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_TENANT_DEBIT_DAY))) {
        // Clears the combo first, so that it offers exactly the entries of kDebitDays and no entry
        // twice.
        pCombo->ResetContent();
        for (int i = 0; i < kDebitDayCount; ++i)
            pCombo->AddString(kDebitDays[i]);
    }
    EnableDocButton(this, IDC_TENANT_MAKE_DOC, docValuesCore);
    if (m_pCust) {
        const CCust& cust = *m_pCust;
        m_strName = cust.m_strName;
        m_strKana = cust.m_strReading;
        m_strMail = cust.m_strMail;
        m_strPostCode = cust.m_strBillPostCode;
        m_strAddress = cust.m_strBillAddress;
        m_strAddress2 = cust.m_strBillBuilding;
        m_strBirthDate = FormatDateText(cust.m_dateBirth, FALSE);
        m_strDomicile = cust.m_strDomicile;
        m_strTel = cust.m_strTel;
        m_strRemarks = cust.m_strNote;
        // Workplace and account are shown as summaries only. SaveData does not write them back;
        // they change through their own dialogs.
        m_strWorkplace = cust.m_corp.m_strName;
        m_pCorp = &m_pCust->m_corp;
        m_bAutoDebit = cust.m_res.m_bAutoDebit ? 1 : 0;
        m_strDebitDay = cust.m_res.m_strDebitDay;
        m_strAccount = cust.m_account.GetSummaryText();
        m_strMobile = cust.m_strMobile;
    }
    UpdateData(FALSE);
    // Page and record agree at this point, which makes it the baseline for the first store. The
    // snapshot reads through m_pCust, so it needs a tenancy.
    if (m_pCust)
        RememberSynced();
    AddressFields::Book().OpenIfNeeded();
    return TRUE;
}

BOOL CMenuCustBasic::DestroyWindow() {
    m_bmpCalendar.DeleteObject();
    return CMenuPage::DestroyWindow();
}

void CMenuCustBasic::OnDestroy() {
    // Before the window's owned pickers go with it, so that none is left behind half gone.
    m_picker.Close();
    CMenuPage::OnDestroy();
}

void CMenuCustBasic::OnPostCodeButton() {
    // Reads every control first, because UpdateData(FALSE) below rewrites them all from the
    // members and would otherwise undo what was typed in the other boxes.
    UpdateData(TRUE);
    if (AddressFields::FindPostCode(m_strPostCode, m_strAddress))
        UpdateData(FALSE);
}

void CMenuCustBasic::OnAddressButton() {
    UpdateData(TRUE);
    m_picker.Open(this, m_strAddress);
}

void CMenuCustBasic::OnKillFocusPostCode() {
    // Closes an open picker before the address is filled from the postal code, so that the two do
    // not work on the address at once.
    OnPickerClosed();
    UpdateData(TRUE);
    if (AddressFields::FillAddress(m_strPostCode, m_strAddress))
        UpdateData(FALSE);
}

// Serves both as the handler of the picker's notice and as a helper for the postal code box and
// SaveData, so it has to do nothing when no picker is open.
void CMenuCustBasic::OnPickerClosed() {
    if (m_picker.m_nState == 0)
        return;
    // What the user typed into the address meanwhile stays.
    UpdateData(TRUE);
    m_picker.Close();
}

void CMenuCustBasic::OnPickerChosen() {
    // Writes the address box alone. A full UpdateData(FALSE) would put old member values over text
    // typed in other boxes since the last read.
    if (m_picker.OnChoice(m_strAddress))
        SetDlgItemText(IDC_ADDR_ADDRESS, m_strAddress);
}

void CMenuCustBasic::OnBirthDateButton() {
    RunDateChoice(this, m_strBirthDate);
    TellFutureBirth(m_strBirthDate);
}

const char CMenuCustBasic::kFutureBirth[] =
    "生年月日に今日より後の日付は入力できません。正しい日付を入力してください。";

// Answers TRUE only for a complete date later than today. A text that yields a year and a month
// but day 0 gives FALSE, so an incomplete date is not refused here. If today is 10 May, 11 May
// gives TRUE and 10 May gives FALSE.
BOOL CMenuCustBasic::IsFutureBirth(const CString& strText, CDate* pDate) {
    CDate date;
    ParseDateText(strText, date, FALSE);
    if (date.m_nYear == 0 || date.m_nMonth == 0 || date.m_nDay == 0)
        return FALSE;
    // Filled for any complete date, past ones included, so the caller must go by the return value
    // and not by *pDate to tell a future date. An incomplete date leaves *pDate untouched.
    if (pDate)
        *pDate = date;
    CDate today;
    today.SetToday();
    return date.IsAfter(today);
}

// Said where the date was typed: the age on the documents would read "（-1歳）". The text
// stays in the box to be corrected; the store keeps the date stored before.
void CMenuCustBasic::TellFutureBirth(const CString& strText) {
    if (IsFutureBirth(strText))
        AfxMessageBox(kFutureBirth, MB_OK | MB_ICONEXCLAMATION);
}

void CMenuCustBasic::OnKillFocusBirth() {
    CString strText;
    // Reads just this box and leaves the members alone; m_strBirthDate follows at the next
    // UpdateData(TRUE).
    GetDlgItemText(IDC_TENANT_BIRTH, strText);
    TellFutureBirth(strText);
}

void CMenuCustBasic::OnWorkplace() {
    if (!m_pCust)
        return;
    UpdateData(TRUE);
    CCorpInfo dlg(this);
    dlg.FromCorp(m_pCust->m_corp);
    if (dlg.DoModal() != IDOK)
        return;
    // The right is tested after the dialog, so an operator without it can still look at the
    // workplace, but OK then changes nothing.
    if (!(static_cast<DWORD>(GetAppRights()) & kRightTenant)) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    // Goes into the record at once and not at the next SaveData, so the record has to be marked
    // modified here as well.
    dlg.ToCorp(m_pCust->m_corp);
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    m_strWorkplace = m_pCust->m_corp.m_strName;
    UpdateData(FALSE);
}

void CMenuCustBasic::OnBankAccount() {
    if (!m_pCust)
        return;
    UpdateData(TRUE);
    CCust& cust = *m_pCust;
    CUserAccount dlg(this);
    dlg.m_nMode = CUserAccount::modeTenancy;
    dlg.FromAccount(cust.m_account);
    // The consignor number is kept on the tenancy and not in the account, so it is carried into
    // the dialog and back separately from FromAccount and ToAccount.
    dlg.m_strConsignorNo = cust.m_strDebitConsignor;
    // The holder defaults to the tenant as stored, not to a name typed but not yet stored.
    if (dlg.m_strHolder.IsEmpty())
        dlg.m_strHolder = cust.m_strName;
    // The defaults fill only the dialog's copy and reach the record on OK. The kana is converted
    // after copying, so the tenant's own reading keeps its width.
    if (dlg.m_strHolderKana.IsEmpty()) {
        dlg.m_strHolderKana = cust.m_strReading;
        ToHalfWidthKana(dlg.m_strHolderKana);
    }
    if (dlg.m_strAccountType.IsEmpty())
        dlg.m_strAccountType = "普通預金";
    if (dlg.DoModal() != IDOK)
        return;
    if (!(static_cast<DWORD>(GetAppRights()) & kRightTenant)) {
        AfxMessageBox("操作許可がありません", MB_OK);
        return;
    }
    // The debit flag and the company's consignor code are not the tenant's to edit here.
    const CString strConsignorCode = cust.m_account.m_strConsignorCode;
    dlg.ToAccount(cust.m_account);
    cust.m_account.m_strConsignorCode = strConsignorCode;
    cust.m_strDebitConsignor = dlg.m_strConsignorNo;
    cust.m_dwFlags |= RECORD_MODIFIED;
    m_strAccount = cust.m_account.GetSummaryText();
    UpdateData(FALSE);
}

// Pairs each text member of the page with its field in the record. The pointers lead to the live
// values, so writing through pShown changes the page. The index also addresses the snapshot
// arrays, so a new pair needs a larger kTextFields and a StoreIfDiffers call in SaveData. Needs
// m_pCust and room for kTextFields entries.
void CMenuCustBasic::GetTextFields(TextField* pFields) {
    CCust& cust = *m_pCust;
    const TextField fields[kTextFields] = {
        {&m_strName, &cust.m_strName},
        {&m_strKana, &cust.m_strReading},
        {&m_strMail, &cust.m_strMail},
        {&m_strPostCode, &cust.m_strBillPostCode},
        {&m_strAddress, &cust.m_strBillAddress},
        {&m_strAddress2, &cust.m_strBillBuilding},
        {&m_strTel, &cust.m_strTel},
        {&m_strDomicile, &cust.m_strDomicile},
        {&m_strRemarks, &cust.m_strNote},
        {&m_strMobile, &cust.m_strMobile},
        {&m_strDebitDay, &cust.m_res.m_strDebitDay},
    };
    for (int i = 0; i < kTextFields; ++i)
        pFields[i] = fields[i];
}

// Keeps the page's side and the record's side separately, because they can differ even after a
// store: a future birth date stays in the box while the record keeps its earlier date.
void CMenuCustBasic::RememberSynced() {
    TextField fields[kTextFields];
    GetTextFields(fields);
    for (int i = 0; i < kTextFields; ++i) {
        m_arrSyncedShown[i] = *fields[i].pShown;
        m_arrSyncedRecord[i] = *fields[i].pRecord;
    }
    m_strSyncedBirthShown = m_strBirthDate;
    m_syncedBirth = m_pCust->m_dateBirth;
    m_bSyncedAutoDebitShown = m_bAutoDebit;
    m_bSyncedAutoDebit = m_pCust->m_res.m_bAutoDebit;
}

// Must run after the controls are read and before anything is stored. Say a billing address was
// empty at the snapshot and the record has since received X. If the box is still empty, the page
// takes X; without this step the store would write the empty text over X. If the user typed Y, the
// box differs from its snapshot and Y wins.
void CMenuCustBasic::TakeChangesBehindPage() {
    TextField fields[kTextFields];
    GetTextFields(fields);
    for (int i = 0; i < kTextFields; ++i)
        if (*fields[i].pShown == m_arrSyncedShown[i] && *fields[i].pRecord != m_arrSyncedRecord[i])
            *fields[i].pShown = *fields[i].pRecord;
    const CDate& birth = m_pCust->m_dateBirth;
    // The box is compared as text and the record by year, month and day, so the date is formatted
    // again only when the record's date really moved.
    if (m_strBirthDate == m_strSyncedBirthShown &&
        (birth.m_nYear != m_syncedBirth.m_nYear || birth.m_nMonth != m_syncedBirth.m_nMonth ||
         birth.m_nDay != m_syncedBirth.m_nDay))
        m_strBirthDate = FormatDateText(birth, FALSE);
    if (m_bAutoDebit == m_bSyncedAutoDebitShown &&
        m_pCust->m_res.m_bAutoDebit != m_bSyncedAutoDebit)
        m_bAutoDebit = m_pCust->m_res.m_bAutoDebit ? 1 : 0;
}

void CMenuCustBasic::SaveData() {
    // Closes the picker first, even for an operator without the right, and so before the page is
    // left.
    OnPickerClosed();
    if (!m_pCust || !(static_cast<DWORD>(GetAppRights()) & kRightTenant))
        return;
    UpdateData(TRUE);
    TakeChangesBehindPage();
    CCust& cust = *m_pCust;
    BOOL bChanged = FALSE;

    // The old name is still in the record here. Both tests compare it with the new one, so they
    // must come before the name is stored below. Changing one name into another takes neither
    // branch and leaves the listing state alone.
    if (!cust.m_strName.IsEmpty() && m_strName.IsEmpty()) {
        // The room became vacant: the feed lists it again.
        cust.m_dwFlags = (cust.m_dwFlags & ~(CCust::EDIT | CCust::REMOVE)) | CCust::ADD;
        // Works on the five low hex digits alike: bits 2 and 4 are cleared, bit 1 is set and bit 8
        // is kept. A digit 4 becomes 1, and C becomes 9.
        cust.m_dwChangeBits = (cust.m_dwChangeBits & ~0x66666u) | 0x11111u;
        cust.m_bRecruiting = 0;
        bChanged = TRUE;
    } else if (cust.m_strName.IsEmpty() && !m_strName.IsEmpty()) {
        // The room became occupied: the feed takes it down.
        cust.m_dwFlags = (cust.m_dwFlags & ~(CCust::ADD | CCust::EDIT)) | CCust::REMOVE;
        // The counterpart for an occupied room: bits 1 and 2 are cleared, bit 4 is set and bit 8
        // is kept. A digit 1 becomes 4, and 9 becomes C.
        cust.m_dwChangeBits = (cust.m_dwChangeBits & ~0x33333u) | 0x44444u;
        cust.m_bRecruiting = 0;
        bChanged = TRUE;
    }

    StoreIfDiffers(cust.m_strName, m_strName, bChanged);
    StoreIfDiffers(cust.m_strReading, m_strKana, bChanged);
    StoreIfDiffers(cust.m_strMail, m_strMail, bChanged);
    StoreIfDiffers(cust.m_strBillPostCode, m_strPostCode, bChanged);
    StoreIfDiffers(cust.m_strBillAddress, m_strAddress, bChanged);
    StoreIfDiffers(cust.m_strBillBuilding, m_strAddress2, bChanged);
    StoreIfDiffers(cust.m_strTel, m_strTel, bChanged);
    StoreIfDiffers(cust.m_strDomicile, m_strDomicile, bChanged);
    // A box that still shows the stored date is no change: a date never set shows empty,
    // and reading the empty box back would mark every tenancy opened as modified.
    CDate birth = cust.m_dateBirth;
    if (m_strBirthDate != FormatDateText(cust.m_dateBirth, FALSE) && !IsFutureBirth(m_strBirthDate))
        ParseDateText(m_strBirthDate, birth, FALSE);
    // birth starts as the stored date, so a refused future date compares equal here and neither
    // changes the record nor marks it.
    if (birth.m_nYear != cust.m_dateBirth.m_nYear || birth.m_nMonth != cust.m_dateBirth.m_nMonth ||
        birth.m_nDay != cust.m_dateBirth.m_nDay) {
        cust.m_dateBirth = birth;
        bChanged = TRUE;
    }
    StoreIfDiffers(cust.m_strNote, m_strRemarks, bChanged);
    StoreIfDiffers(cust.m_strMobile, m_strMobile, bChanged);
    // Brought to 0 or 1, the same form in which the page loads it, so an untouched box equals a
    // stored 0 or 1.
    const BOOL bAutoDebit = m_bAutoDebit ? 1 : 0;
    StoreIfDiffers(cust.m_res.m_bAutoDebit, bAutoDebit, bChanged);
    StoreIfDiffers(cust.m_res.m_strDebitDay, m_strDebitDay, bChanged);

    // Opening a tenancy and leaving it unchanged must not mark it, so the flag depends on a real
    // difference.
    if (bChanged)
        cust.m_dwFlags |= RECORD_MODIFIED;
    // Shows the values taken over from the record, then makes this state the new baseline. With
    // the old baseline, the next store would take the user's already stored edits for fresh ones
    // and miss later changes behind the page.
    UpdateData(FALSE);
    RememberSynced();
}

// Documents see the record as last stored (a tab change, a category change or OK): the
// page is not stored first. The tenancy's building goes with it, as on the other room pages:
// the application form lists the property, whose phrases need the building.
void CMenuCustBasic::OnMakeDocument() {
    CAgency* pAgency = GetAgency();
    if (!m_pCust || !pAgency)
        return;
    // Passes the record and not the page's members. Workplace and account changes are therefore
    // included as soon as their dialogs are confirmed, while text typed on the page waits for a
    // store.
    pAgency->GetReplaceDoc().GenerateForButton("処理/入居者情報/基本情報", "書類作成", "*.txt",
                                               pAgency->FindBuildingOfCust(m_pCust, FALSE), m_pCust,
                                               0, 0);
}
