/*
 * Carries the basic data of a room between its tenancy record and the dialog controls. On opening,
 * OnInitDialog takes the tenancy from the host, fills the drop-down lists, copies the record into
 * the page members with FromRecord and pushes these to the controls. SaveData goes the other way,
 * comparing field by field and raising the record's flags when something differed. The owner
 * button works outside that path: it writes the chosen or edited owner into the tenancy at once,
 * without waiting for SaveData. Both writers do nothing when the host gave no tenancy.
 */
#include "editors/RoomBasic.h"

#include "editors/AccountPage.h"
#include "editors/OwnerPage.h"
#include "editors/SelectOwner.h"
#include "model/Agency.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/OwnerList.h"
#include "model/RecordFile.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "resources/tavelin/building_ids.h"
#include "resources/tavelin/owner_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CMenuResBasic, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuResBasic, "tavelin")

BEGIN_MESSAGE_MAP(CMenuResBasic, CMenuPage)
ON_BN_CLICKED(IDC_BASIC_OWNER_DETAIL, OnOwnerDetail)
ON_BN_CLICKED(IDC_BASIC_PARKING, OnParking)
ON_BN_CLICKED(IDC_ROOMBASIC_VACANT_CHOICE, OnVacantDate)
END_MESSAGE_MAP()

namespace {

const char kGuide[] = "物件の名称・場所・構造等の情報を入力してください";

// The preset entries of the drop-down lists, NULL-ended; the layout detail has none.
const char* const kStructures[] = {
    "---", "鉄筋コンクリート", "鉄筋鉄骨コンクリート", "鉄骨", "木造", nullptr};
const char* const kKinds[] = {"アパート", "マンション", "一戸建", "貸間", "店舗", "店舗事務所",
                              "事務所",   "倉庫",       "駐車場", "貸地", "工場", nullptr};
const char* const kLayoutTypes[] = {"1R",  "1DK",  "1LDK", "2K",   "2DK",  "2LDK",
                                    "3DK", "3LDK", "4DK",  "4LDK", "5LDK", nullptr};
const char* const kParkingForms[] = {"舗装", "未舗装",   "屋内", "屋根付",
                                     "地下", "立体施設", nullptr};
const char* const kLighting[] = {"東", "西", "南", "北", nullptr};

// The walk stops at the null entry, so a new list must end with nullptr or the loop runs past the
// array. Clearing first makes a second fill replace the entries instead of doubling them. The cast
// is unchecked: nID has to name a combo box.
void FillList(CWnd* pPage, UINT nID, const char* const* entries) {
    auto* pCombo = static_cast<CComboBox*>(pPage->GetDlgItem(static_cast<int>(nID)));
    if (!pCombo)
        return;
    pCombo->ResetContent();
    for (const char* const* p = entries; *p; ++p)
        pCombo->AddString(*p);
}

// Dereferences the pointer without a test, so the agency object must exist before SaveData or the
// owner button runs.
CAgency& Agency() {
    return *GetAgency();
}

} // namespace

// With no tenancy to load, these starting values are what the page shows: the first entry of
// kKinds, and both boxes unticked.
CMenuResBasic::CMenuResBasic(CMenuHost* pHost)
    : CMenuPage(IDD_ROOM_BASIC, pHost), m_pCust(nullptr), m_strKind("アパート"),
      m_bFixedTerm(FALSE), m_bParking(FALSE) {}

void CMenuResBasic::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ROOMBASIC_MGMT_NO, m_strMgmtNo);
    DDX_Text(pDX, IDC_BASIC_NAME, m_strName);
    DDX_Text(pDX, IDC_BASIC_OWNER, m_strOwner);
    DDX_Text(pDX, IDC_ADDR_POSTCODE, m_strPostCode);
    DDX_Text(pDX, IDC_ADDR_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_BASIC_LATITUDE, m_strLatitude);
    DDX_Text(pDX, IDC_BASIC_LONGITUDE, m_strLongitude);
    DDX_Text(pDX, IDC_ROOMBASIC_ACCESS, m_strAccess);
    DDX_Text(pDX, IDC_BASIC_STATION, m_strStation);
    DDX_Text(pDX, IDC_BASIC_WALK, m_strWalk);
    DDX_CBString(pDX, IDC_BASIC_STRUCTURE, m_strStructure);
    DDX_CBString(pDX, IDC_BASIC_KIND, m_strKind);
    DDX_Text(pDX, IDC_BASIC_FLOOR, m_strFloor);
    DDX_Text(pDX, IDC_ROOMBASIC_ROOM_NO, m_strRoomNo);
    DDX_Text(pDX, IDC_BASIC_BUILT, m_strBuilt);
    DDX_CBString(pDX, IDC_BASIC_LAYOUT_TYPE, m_strLayoutType);
    DDX_CBString(pDX, IDC_BASIC_LAYOUT_DETAIL, m_strLayoutDetail);
    DDX_Text(pDX, IDC_BASIC_AREA, m_strArea);
    DDX_Text(pDX, IDC_BASIC_PERIOD, m_strPeriod);
    DDX_Check(pDX, IDC_BASIC_FIXED_TERM, m_bFixedTerm);
    DDX_Check(pDX, IDC_BASIC_PARKING, m_bParking);
    DDX_Text(pDX, IDC_BASIC_PARKING_FEE, m_strParkingFee);
    DDX_CBString(pDX, IDC_BASIC_PARKING_FORM, m_strParkingForm);
    DDX_CBString(pDX, IDC_ROOMBASIC_LIGHTING, m_strLighting);
    DDX_Text(pDX, IDC_ROOMBASIC_PARKING_NOTE, m_strParkingNote);
    DDX_Text(pDX, IDC_BASIC_STAFF, m_strStaff);
    DDX_Text(pDX, IDC_ROOMBASIC_VACANT, m_strVacant);
    DDX_Text(pDX, IDC_BASIC_NOTE, m_strNote);
}

// Needs a non-null m_pCust. The management number, owner name and vacancy date come from the
// tenancy itself, the rest from its m_res. Building name, postcode, address, coordinates, access,
// station, walk, built and staff are loaded here but not copied back by SaveData. A new editable
// field therefore needs a line here, one in DoDataExchange and one in SaveData.
void CMenuResBasic::FromRecord() {
    const CCust& c = *m_pCust;
    const CRes& r = c.m_res;
    m_strMgmtNo = c.m_strMgmtNo;
    m_strName = r.m_strBuildingName;
    m_strOwner = c.m_owner.m_strName;
    m_strPostCode = r.m_strPostCode;
    m_strAddress = r.m_strAddress;
    m_strLatitude = r.m_strLatitude;
    m_strLongitude = r.m_strLongitude;
    m_strAccess = r.m_strAccess;
    m_strStation = r.m_strStation;
    m_strWalk = r.m_strWalkMinutes;
    m_strStructure = r.m_strStructure;
    m_strKind = r.m_strPropertyKind;
    m_strFloor = r.m_strFloor;
    m_strRoomNo = r.m_strRoomNo;
    m_strBuilt = r.m_strBuilt;
    m_strLayoutType = r.m_strLayoutType;
    m_strLayoutDetail = r.m_strLayoutDetail;
    m_strArea = r.m_strArea;
    m_strPeriod = r.m_strContractPeriod;
    m_bFixedTerm = r.m_bFixedTermLease ? TRUE : FALSE;
    m_bParking = r.m_bParking ? TRUE : FALSE;
    // The record holds a number and the page a money text; SaveData parses the text again and
    // compares the amounts as numbers, so another spelling of the same amount is no change.
    m_strParkingFee = FormatMoney(static_cast<LONGLONG>(r.m_nParkingFee));
    m_strParkingForm = r.m_strParkingForm;
    m_strLighting = r.m_strLighting;
    m_strParkingNote = r.m_strParkingNote;
    m_strStaff = r.m_strStaff;
    // An empty date shows an empty field.
    m_strVacant = FormatDateText(c.m_dateVacant, FALSE);
    m_strNote = r.m_strNote;
}

BOOL CMenuResBasic::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide(kGuide);
    m_pCust = m_pHost ? m_pHost->m_pCust : nullptr;
    // Without the picture the button keeps its mark, which works as well.
    if (m_bmpDate.GetSafeHandle() || AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpDate))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_ROOMBASIC_VACANT_CHOICE)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpDate.GetSafeHandle()));
    // The lists are filled before the closing UpdateData(FALSE), because ResetContent would wipe a
    // value already put into a combo box.
    FillList(this, IDC_BASIC_STRUCTURE, kStructures);
    FillList(this, IDC_BASIC_KIND, kKinds);
    FillList(this, IDC_BASIC_LAYOUT_TYPE, kLayoutTypes);
    FillList(this, IDC_BASIC_PARKING_FORM, kParkingForms);
    FillList(this, IDC_ROOMBASIC_LIGHTING, kLighting);
    if (m_pCust)
        FromRecord();
    // Works from m_bParking, so it has to follow FromRecord; without a record the box is FALSE and
    // both fields start disabled.
    EnableParking();
    UpdateData(FALSE);
    return TRUE;
}

// Disabling does not clear the fields. Their texts still come back through UpdateData, and
// SaveData stores fee and note even when the parking box is unticked.
void CMenuResBasic::EnableParking() {
    GetDlgItem(IDC_BASIC_PARKING_FEE)->EnableWindow(m_bParking);
    GetDlgItem(IDC_ROOMBASIC_PARKING_NOTE)->EnableWindow(m_bParking);
}

void CMenuResBasic::OnParking() {
    // EnableParking looks at the member, not at the control, so the new tick must be fetched
    // first.
    UpdateData(TRUE);
    EnableParking();
}

void CMenuResBasic::OnVacantDate() {
    RunDateChoice(this, m_strVacant);
}

void CMenuResBasic::SaveData() {
    UpdateData(TRUE);
    // The controls are read before this test, so the page members are current even when nothing
    // may be stored.
    if (!(Agency().m_nRights & 0x1) || !m_pCust)
        return;
    CCust& c = *m_pCust;
    CRes& r = c.m_res;
    BOOL bChanged = FALSE;
    // Both helpers write on a difference alone and share bChanged by reference; one differing
    // field is enough to flag the whole record at the end.
    auto text = [&](CString& rRecord, const CString& strPage) {
        if (rRecord == strPage)
            return;
        rRecord = strPage;
        bChanged = TRUE;
    };
    auto number = [&](int& rRecord, int nPage) {
        if (rRecord == nPage)
            return;
        rRecord = nPage;
        bChanged = TRUE;
    };
    text(c.m_strMgmtNo, m_strMgmtNo);
    text(r.m_strRoomNo, m_strRoomNo);
    text(r.m_strPropertyKind, m_strKind);
    text(r.m_strArea, m_strArea);
    text(r.m_strContractPeriod, m_strPeriod);
    text(r.m_strFloor, m_strFloor);
    text(r.m_strLayoutType, m_strLayoutType);
    text(r.m_strLayoutDetail, m_strLayoutDetail);
    text(r.m_strStructure, m_strStructure);
    text(r.m_strNote, m_strNote);
    number(r.m_bParking, m_bParking ? TRUE : FALSE);
    number(r.m_nParkingFee, ParseAmountText(m_strParkingFee));
    number(r.m_bFixedTermLease, m_bFixedTerm ? TRUE : FALSE);
    // The reader tells of a date it cannot read and gives back what it read. A field that
    // still shows the stored date is no change: an unset date shows empty, and an empty
    // field read back would otherwise mark every room opened as edited.
    CDate date = c.m_dateVacant;
    if (m_strVacant != FormatDateText(c.m_dateVacant, FALSE))
        ParseDateText(m_strVacant, date, TRUE);
    // The local date starts as the stored one, so a skipped parse compares equal here. Going from
    // 31 March to 1 April differs in month and day and is stored.
    if (date.m_nYear != c.m_dateVacant.m_nYear || date.m_nMonth != c.m_dateVacant.m_nMonth ||
        date.m_nDay != c.m_dateVacant.m_nDay) {
        c.m_dateVacant = date;
        bChanged = TRUE;
    }
    text(r.m_strParkingNote, m_strParkingNote);
    text(r.m_strParkingForm, m_strParkingForm);
    text(r.m_strLighting, m_strLighting);
    if (!bChanged)
        return;
    // The bits are added with OR, so marks set earlier by other edits stay.
    c.m_dwFlags |= CCust::EDIT | RECORD_MODIFIED;
    c.m_dwChangeBits |= 0x22222;
}

void CMenuResBasic::OnOwnerDetail() {
    // Fetches what the user has typed so far; the UpdateData(FALSE) further down rewrites all the
    // controls and would otherwise put old values over unsaved input.
    UpdateData(TRUE);
    if (!m_pCust)
        return;
    COwner& owner = m_pCust->m_owner;
    // The text shown in the owner field decides the branch, not the owner id: an empty field or
    // this marker leads to the selection dialog, anything else to the property sheet for the owner
    // already held.
    if (m_strOwner.IsEmpty() || m_strOwner == "未登録") {
        CSelectOwner dlg(this);
        if (dlg.DoModal() != IDOK || !dlg.m_pOwner)
            return;
        // The whole owner is assigned into the tenancy's own m_owner, and its id goes into the
        // room data as well. Unlike SaveData, this sets neither the EDIT flag nor the change bits.
        owner = *dlg.m_pOwner;
        m_pCust->m_res.m_nHead1 = static_cast<int>(owner.m_nOwnerId);
        m_strOwner = owner.m_strName;
        m_pCust->m_dwFlags |= RECORD_MODIFIED;
        UpdateData(FALSE);
        return;
    }
    COwnerPage ownerPage;
    CAccountPage accountPage;
    // The pages are loaded before the sheet runs and written back after IDOK, so cancelling leaves
    // the owner as it was. They are declared ahead of the sheet, which uses them by pointer, and
    // so outlive it.
    ownerPage.FromOwner(owner);
    accountPage.FromAccount(owner.m_account);
    CPropertySheet sheet("オーナー情報");
    sheet.AddPage(&ownerPage);
    sheet.AddPage(&accountPage);
    if (sheet.DoModal() != IDOK)
        return;
    ownerPage.ToOwner(owner);
    accountPage.ToAccount(owner.m_account);
    // An id of 0 marks an owner without a number. If the list entry received 57, the tenancy's
    // copy takes over 57 and the next edit skips this block. An owner that already has an id is
    // changed here in the tenancy's copy, not in the list.
    if (owner.m_nOwnerId == 0) {
        // New to the owner list: numbered after a fresh read of the list and added to it at
        // once, so that another PC's owners keep their numbers.
        COwnerList& list = Agency().GetOwnerList();
        COwner* pListed = list.AddAndSave(owner);
        if (!pListed && list.GetSize() > 0)
            pListed = list[list.GetSize() - 1];
        if (pListed)
            owner.m_nOwnerId = pListed->m_nOwnerId;
    }
    m_strOwner = owner.m_strName;
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    UpdateData(FALSE);
}
