/*
 * Edits the basic data of a building, such as its name, address, owner, structure and layout, on a
 * page of the building window. The members are a copy: FromRecord fills them, UpdateData moves
 * them to and from the controls, and SaveData writes back what differs and reports changes that
 * the rooms take over. The owner commands are the exception and write into the building at once.
 * Handlers read the controls before they change members and show them again, so that typed text is
 * not lost. Without a building the page opens empty and saves nothing.
 */
#include "editors/BldBasic.h"

#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "editors/BldMenu.h"
#include "editors/Geocode.h"
#include "editors/OwnerSheet.h"
#include "editors/SelectOwner.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/building_ids.h"
#include "resources/tavelin/owner_ids.h"
#include "search/PostCodeBook.h"

IMPLEMENT_DYNAMIC(CMenuBldBasic, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuBldBasic, "tavelin")

BEGIN_MESSAGE_MAP(CMenuBldBasic, CMenuPage)
ON_BN_CLICKED(IDC_BLDBASIC_OWNER_DOCS, OnOwnerDocuments)
ON_BN_CLICKED(IDC_ADDR_FIND_CODE, OnPostCodeButton)
ON_BN_CLICKED(IDC_ADDR_PICKER, OnAddressButton)
ON_BN_CLICKED(IDC_ADDR_PICKER_CHOICE, OnPickerChosen)
ON_BN_CLICKED(IDC_ADDR_PICKER_CLOSED, OnPickerClosed)
ON_EN_KILLFOCUS(IDC_ADDR_POSTCODE, OnKillFocusPostCode)
ON_BN_CLICKED(IDC_BASIC_PARKING, OnParking)
ON_BN_CLICKED(IDC_BASIC_OWNER_DETAIL, OnOwnerDetail)
ON_BN_CLICKED(IDC_BLDBASIC_OWNER_CHANGE, OnOwnerChange)
ON_BN_CLICKED(IDC_BLDBASIC_GET_LATLNG, OnGetLatLng)
ON_CBN_KILLFOCUS(IDC_BASIC_LAYOUT_TYPE, OnLayoutTypeKillFocus)
END_MESSAGE_MAP()

namespace {

const char kGuide[] = "物件の名称・場所・構造等の情報を入力してください";
const char kNoRights[] = "操作許可がありません";
// As an owner name this counts like an empty one: OnOwnerDetail then offers the owner list instead
// of the owner sheet.
const char kUnregistered[] = "未登録";

// The preset entries of the drop-down lists, NULL-ended.
const char* const kStructures[] = {
    "---", "鉄筋コンクリート", "鉄筋鉄骨コンクリート", "鉄骨", "木造", nullptr};
// This list and the other preset lists go into the record as text, not as an index, so their
// entries can change place without affecting stored buildings.
const char* const kKinds[] = {"アパート", "マンション", "一戸建", "貸間", "店舗", "店舗事務所",
                              "事務所",   "倉庫",       "駐車場", "貸地", "工場", nullptr};
const char* const kLayoutTypes[] = {"1R",  "1DK",  "1LDK", "2K",   "2DK",  "2LDK",
                                    "3DK", "3LDK", "4DK",  "4LDK", "5LDK", nullptr};
const char* const kParkingForms[] = {"舗装", "未舗装",   "屋内", "屋根付",
                                     "地下", "立体施設", nullptr};
const char* const kAccess[] = {"バス", "電車", nullptr};

// The detail presets of each layout type, by every spelling of the type.
struct LAYOUT_ROW {
    // Both arrays end with a null entry. A key must match the whole type text.
    const char* const* keys;
    const char* const* presets;
};
// Half-width and full-width spellings are different strings to the comparison, so each one has to
// be listed.
const char* const k1RKeys[] = {"1R", "1Room", "ワンルーム", "１ルーム", nullptr};
const char* const k1R[] = {"洋8", "洋9", "洋10", "洋11", "洋12", "洋13", nullptr};
// 1K is not offered by kLayoutTypes, so this row serves only a type text that came from elsewhere,
// for instance from the stored record.
const char* const k1KKeys[] = {"1K", "１Ｋ", nullptr};
const char* const k1K[] = {"洋9K2", "洋8K3", "洋4.5K3", nullptr};
const char* const k1DKKeys[] = {"1DK", "１ＤＫ", nullptr};
const char* const k1DK[] = {"洋8DK4", "洋9DK4", "洋10DK4", "洋11DK4", nullptr};
const char* const k1LDKKeys[] = {"1LDK", "１ＬＤＫ", nullptr};
const char* const k1LDK[] = {"洋4.5LDK8", "洋6LDK8", "洋8LDK8", "洋10LDK8", nullptr};
const char* const k2KKeys[] = {"2K", "２Ｋ", nullptr};
const char* const k2K[] = {"和6和6K2", "和6和6K3", nullptr};
const char* const k2DKKeys[] = {"2DK", "２ＤＫ", nullptr};
const char* const k2DK[] = {"和6和6DK4", "和6洋6DK4", "和6和8DK6", "洋6洋6DK4", nullptr};
const char* const k2LDKKeys[] = {"2LDK", "２ＬＤＫ", nullptr};
const char* const k2LDK[] = {"和6和6LDK8", "和6和6LDK10", "和6洋6LDK8",  "和6洋6LDK10",
                             "洋6洋6LDK8", "洋6洋6LDK10", "洋6洋6LDK12", nullptr};
const char* const k3DKKeys[] = {"3DK", "３ＤＫ", nullptr};
const char* const k3DK[] = {"和6和6洋6DK6", "和6洋6洋6DK6", "和4.5和6洋6DK6", "和4.5洋6洋6DK6",
                            nullptr};
const char* const k3LDKKeys[] = {"3LDK", "３ＬＤＫ", nullptr};
const char* const k3LDK[] = {"和6和6洋6LDK8", "和6和6洋6LDK10", "和6洋6洋6LDK8", "和6洋6洋6LDK10",
                             nullptr};
const char* const k4DKKeys[] = {"4DK", "４ＤＫ", nullptr};
const char* const k4DK[] = {"和4.5洋6洋6洋4.5DK6", nullptr};
const char* const k4LDKKeys[] = {"4LDK", "４ＬＤＫ", nullptr};
const char* const k4LDK[] = {"和6和6洋6洋6LDK8", "和6和4.5洋6洋6LDK10", "和6洋6洋6洋10LDK8",
                             "和6洋6洋6洋4.5LDK10", nullptr};
const char* const k5LDKKeys[] = {"5LDK", "５ＬＤＫ", nullptr};
const char* const k5LDK[] = {"和6和6洋6洋6洋6LDK8", nullptr};

// A further layout type needs its keys, its presets and a row here; a type without a row has no
// presets. The first row with a matching key wins, so no spelling should appear in two rows.
const LAYOUT_ROW kLayoutRows[] = {
    {k1RKeys, k1R},     {k1KKeys, k1K},   {k1DKKeys, k1DK},   {k1LDKKeys, k1LDK},
    {k2KKeys, k2K},     {k2DKKeys, k2DK}, {k2LDKKeys, k2LDK}, {k3DKKeys, k3DK},
    {k3LDKKeys, k3LDK}, {k4DKKeys, k4DK}, {k4LDKKeys, k4LDK}, {k5LDKKeys, k5LDK},
};

void FillList(CWnd* pPage, UINT nID, const char* const* entries) {
    auto* pCombo = static_cast<CComboBox*>(pPage->GetDlgItem(static_cast<int>(nID)));
    // A missing control is skipped, so one list less on the dialog does not stop the others from
    // being filled.
    if (!pCombo)
        return;
    pCombo->ResetContent();
    for (const char* const* p = entries; *p; ++p)
        pCombo->AddString(*p);
}

CAgency& Agency() {
    // Needs a running agency, as the pointer is not tested. Code that may run without one has to
    // ask GetAgency itself, as OnOwnerDocuments does.
    return *GetAgency();
}

} // namespace

CMenuBldBasic::CMenuBldBasic(CMenuHost* pHost)
    : CMenuPage(IDD_BLD_BASIC, pHost), m_pBuilding(nullptr), m_nUnits(0), m_bFixedTerm(FALSE),
      m_bParking(FALSE) {}

const char* const* CMenuBldBasic::LayoutPresets(const CString& strLayoutType) {
    // Compares the type with every key of every row. "２ＤＫ" matches the second key of the 2DK row
    // and returns the list that starts with "和6和6DK4". The result points to a static table, so the
    // caller does not free it; no match gives null.
    for (const LAYOUT_ROW& row : kLayoutRows)
        for (const char* const* p = row.keys; *p; ++p)
            if (strLayoutType == *p)
                return row.presets;
    return nullptr;
}

BOOL CMenuBldBasic::HasRights() {
    return (Agency().m_nRights & 0x1) != 0;
}

void CMenuBldBasic::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BLDBASIC_ACCESS, m_comboAccess);
    // Bound as a control besides its text below, because OnLayoutTypeKillFocus rebuilds its
    // entries.
    DDX_Control(pDX, IDC_BASIC_LAYOUT_DETAIL, m_comboLayoutDetail);
    DDX_Text(pDX, IDC_BLDBASIC_MGMT_NO, m_strMgmtNo);
    DDX_Text(pDX, IDC_BASIC_NAME, m_strName);
    DDX_Text(pDX, IDC_BASIC_OWNER, m_strOwner);
    DDX_Text(pDX, IDC_ADDR_POSTCODE, m_strPostCode);
    DDX_Text(pDX, IDC_ADDR_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_BLDBASIC_DISTRICT, m_strDistrict);
    DDX_Text(pDX, IDC_BASIC_LATITUDE, m_strLatitude);
    DDX_Text(pDX, IDC_BASIC_LONGITUDE, m_strLongitude);
    DDX_Text(pDX, IDC_BLDBASIC_ELEM_SCHOOL, m_strElemSchool);
    DDX_Text(pDX, IDC_BLDBASIC_ELEM_WALK, m_strElemWalk);
    DDX_Text(pDX, IDC_BLDBASIC_JUNIOR_SCHOOL, m_strJuniorSchool);
    DDX_Text(pDX, IDC_BLDBASIC_JUNIOR_WALK, m_strJuniorWalk);
    DDX_CBString(pDX, IDC_BLDBASIC_ACCESS, m_strAccess);
    DDX_Text(pDX, IDC_BASIC_STATION, m_strStation);
    DDX_Text(pDX, IDC_BASIC_WALK, m_strWalk);
    DDX_CBString(pDX, IDC_BASIC_STRUCTURE, m_strStructure);
    DDX_CBString(pDX, IDC_BASIC_KIND, m_strKind);
    DDX_Text(pDX, IDC_BASIC_FLOOR, m_strFloors);
    DDX_Text(pDX, IDC_BASIC_BUILT, m_strBuilt);
    DDX_CBString(pDX, IDC_BASIC_LAYOUT_TYPE, m_strLayoutType);
    DDX_CBString(pDX, IDC_BASIC_LAYOUT_DETAIL, m_strLayoutDetail);
    DDX_Text(pDX, IDC_BASIC_AREA, m_strArea);
    DDX_Text(pDX, IDC_BASIC_PERIOD, m_strPeriod);
    DDX_Check(pDX, IDC_BASIC_FIXED_TERM, m_bFixedTerm);
    DDX_Check(pDX, IDC_BASIC_PARKING, m_bParking);
    DDX_Text(pDX, IDC_BASIC_PARKING_FEE, m_strParkingFee);
    DDX_CBString(pDX, IDC_BASIC_PARKING_FORM, m_strParkingForm);
    DDX_Text(pDX, IDC_BASIC_STAFF, m_strStaff);
    DDX_Text(pDX, IDC_BASIC_NOTE, m_strNote);
    // Last, so that a count that is no number stops the reading after every other field.
    DDX_Text(pDX, IDC_BLDBASIC_UNITS, m_nUnits);
}

void CMenuBldBasic::FromRecord() {
    // The caller must have checked m_pBuilding. Most values come from the building's own CRes; the
    // management number, the owner, the two school districts and the unit count belong to the
    // building itself.
    const CBuilding& b = *m_pBuilding;
    const CRes& r = b.m_res;
    m_strMgmtNo = b.m_strMgmtNo;
    m_strName = r.m_strBuildingName;
    m_strOwner = b.m_owner.m_strName;
    m_strPostCode = r.m_strPostCode;
    m_strAddress = r.m_strAddress;
    // The district is kept in this general field. SaveData writes it back to the same place, and
    // the two must stay paired.
    m_strDistrict = r.m_strExtra11;
    m_strLatitude = r.m_strLatitude;
    m_strLongitude = r.m_strLongitude;
    m_strElemSchool = b.m_strSchoolDistrict;
    m_strElemWalk = r.m_strWalkElementary;
    m_strJuniorSchool = b.m_strJuniorSchoolDistrict;
    m_strJuniorWalk = r.m_strWalkJuniorHigh;
    m_strAccess = r.m_strAccess;
    m_strStation = r.m_strStation;
    m_strWalk = r.m_strWalkMinutes;
    m_strStructure = r.m_strStructure;
    m_strKind = r.m_strPropertyKind;
    m_strFloors = r.m_strFloor;
    // The unit count of the page is stored as m_nRoomsPerFloor, here and in SaveData.
    m_nUnits = b.m_nRoomsPerFloor;
    m_strBuilt = r.m_strBuilt;
    m_strLayoutType = r.m_strLayoutType;
    m_strLayoutDetail = r.m_strLayoutDetail;
    m_strArea = r.m_strArea;
    m_strPeriod = r.m_strContractPeriod;
    // Brought to TRUE or FALSE, since a check box takes 2 as its third, undetermined state.
    m_bFixedTerm = r.m_bFixedTermLease ? TRUE : FALSE;
    m_bParking = r.m_bParking ? TRUE : FALSE;
    // On the page the fee is formatted text; SaveData turns it back into a number with
    // ParseAmountText.
    m_strParkingFee = FormatMoney(r.m_nParkingFee);
    m_strParkingForm = r.m_strParkingForm;
    m_strStaff = r.m_strStaff;
    m_strNote = r.m_strNote;
}

BOOL CMenuBldBasic::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide(kGuide);
    // Stays null without a host or a loaded building, and the handlers that touch the building
    // test for that.
    m_pBuilding = m_pHost ? m_pHost->m_pBuilding : nullptr;
    FillList(this, IDC_BASIC_STRUCTURE, kStructures);
    FillList(this, IDC_BASIC_KIND, kKinds);
    FillList(this, IDC_BASIC_LAYOUT_TYPE, kLayoutTypes);
    FillList(this, IDC_BASIC_PARKING_FORM, kParkingForms);
    FillList(this, IDC_BLDBASIC_ACCESS, kAccess);
    if (m_pBuilding)
        FromRecord();
    // This exchange is the one that shows the record, so it follows both the filling of the lists
    // and FromRecord.
    UpdateData(FALSE);
    // FillAddress and the picker host use the dictionary without calling OpenIfNeeded, so it is
    // opened along with the page.
    AddressFields::Book().OpenIfNeeded();
    GetDlgItem(IDC_BASIC_PARKING_FEE)->EnableWindow(m_bParking);
    // Without a server named in the profile the address goes nowhere.
    GetDlgItem(IDC_BLDBASIC_GET_LATLNG)->EnableWindow(!CGeocodeRequest::Endpoint().IsEmpty());
    EnableDocButton(this, IDC_BLDBASIC_OWNER_DOCS, docValuesCore);
    return TRUE;
}

BOOL CMenuBldBasic::DestroyWindow() {
    // Closing the picker enables two buttons of this page, so it has to happen while the page's
    // window and controls still exist.
    m_picker.Close();
    return CMenuPage::DestroyWindow();
}

void CMenuBldBasic::SaveData() {
    // An open picker is closed before the fields are read and stored.
    OnPickerClosed();
    UpdateData(TRUE);
    // The message appears whether or not anything was edited, and the record stays as it was.
    if (!HasRights()) {
        AfxMessageBox(kNoRights, MB_OK);
        return;
    }
    if (!m_pBuilding)
        return;
    CBuilding& b = *m_pBuilding;
    CRes& r = b.m_res;
    BOOL bChanged = FALSE;
    BOOL bCarried = FALSE; // a field the rooms take over
    // Stores a text only when it differs. bCarry tells whether the rooms take the field over: a
    // new note sets bChanged alone, while a new address sets bCarried as well and so leads to
    // NoteChange below.
    auto text = [&](CString& rRecord, const CString& strPage, BOOL bCarry) {
        if (rRecord == strPage)
            return;
        rRecord = strPage;
        bChanged = TRUE;
        if (bCarry)
            bCarried = TRUE;
    };
    // Numbers never set bCarried, so a change of the unit count or the parking fee marks the
    // building but is not reported to the window.
    auto number = [&](int& rRecord, int nPage) {
        if (rRecord == nPage)
            return;
        rRecord = nPage;
        bChanged = TRUE;
    };
    number(b.m_nRoomsPerFloor, m_nUnits);
    text(b.m_strMgmtNo, m_strMgmtNo, FALSE);
    text(r.m_strBuildingName, m_strName, TRUE);
    text(r.m_strPropertyKind, m_strKind, FALSE);
    text(r.m_strPostCode, m_strPostCode, TRUE);
    text(r.m_strAddress, m_strAddress, TRUE);
    text(r.m_strLatitude, m_strLatitude, TRUE);
    text(r.m_strLongitude, m_strLongitude, TRUE);
    text(r.m_strArea, m_strArea, TRUE);
    text(r.m_strContractPeriod, m_strPeriod, FALSE);
    text(r.m_strBuilt, m_strBuilt, TRUE);
    text(r.m_strFloor, m_strFloors, FALSE);
    text(r.m_strLayoutType, m_strLayoutType, FALSE);
    text(r.m_strLayoutDetail, m_strLayoutDetail, FALSE);
    text(r.m_strAccess, m_strAccess, TRUE);
    text(r.m_strStation, m_strStation, TRUE);
    text(r.m_strWalkMinutes, m_strWalk, TRUE);
    text(r.m_strStructure, m_strStructure, TRUE);
    text(r.m_strNote, m_strNote, FALSE);
    // The comparison is between plain integers, so the tick is reduced to TRUE or FALSE first.
    number(r.m_bParking, m_bParking ? TRUE : FALSE);
    // Compared after parsing, so another spelling of the same amount is not a change.
    number(r.m_nParkingFee, ParseAmountText(m_strParkingFee));
    number(r.m_bFixedTermLease, m_bFixedTerm ? TRUE : FALSE);
    text(r.m_strParkingForm, m_strParkingForm, FALSE);
    text(b.m_strSchoolDistrict, m_strElemSchool, TRUE);
    text(b.m_strJuniorSchoolDistrict, m_strJuniorSchool, TRUE);
    text(r.m_strExtra11, m_strDistrict, TRUE);
    text(r.m_strStaff, m_strStaff, TRUE);
    text(r.m_strWalkElementary, m_strElemWalk, TRUE);
    text(r.m_strWalkJuniorHigh, m_strJuniorWalk, TRUE);
    if (bChanged)
        b.m_dwFlags |= RECORD_MODIFIED;
    // The cast is unchecked: this page may only be hosted by a CBldMenu window.
    if (bCarried && m_pHost && m_pHost->m_pWindow)
        static_cast<CBldMenu*>(m_pHost->m_pWindow)->NoteChange(BLD_CHANGE_BASIC);
}

void CMenuBldBasic::OnParking() {
    // Brings the new tick into m_bParking before the fee field is enabled or disabled by it.
    UpdateData(TRUE);
    GetDlgItem(IDC_BASIC_PARKING_FEE)->EnableWindow(m_bParking);
}

// ---- the address fields ------------------------------------------------------------------

void CMenuBldBasic::OnPostCodeButton() {
    // The look-up works on the members, so the typed address has to be read first. The controls
    // are rewritten only when something was found.
    UpdateData(TRUE);
    if (AddressFields::FindPostCode(m_strPostCode, m_strAddress))
        UpdateData(FALSE);
}

void CMenuBldBasic::OnAddressButton() {
    UpdateData(TRUE);
    m_picker.Open(this, m_strAddress);
}

void CMenuBldBasic::OnPickerChosen() {
    // The page is not read: while a picker is active nothing on it can be edited.
    if (m_picker.OnChoice(m_strAddress))
        SetDlgItemText(IDC_ADDR_ADDRESS, m_strAddress);
}

void CMenuBldBasic::OnPickerClosed() {
    // SaveData and leaving the postal code call this too, often with no picker open; nothing is
    // read or closed then.
    if (m_picker.m_nState == 0)
        return;
    UpdateData(TRUE);
    m_picker.Close();
}

void CMenuBldBasic::OnKillFocusPostCode() {
    // The picker goes first, as a later choice in it would replace the address filled in here.
    OnPickerClosed();
    UpdateData(TRUE);
    if (AddressFields::FillAddress(m_strPostCode, m_strAddress))
        UpdateData(FALSE);
}

// ---- the owner ---------------------------------------------------------------------------

int CMenuBldBasic::ChooseOwner() {
    // Returns -1 when the dialog is cancelled, 0 after OK without a pick or without a building,
    // and 1 when an owner was taken. The callers treat 0 differently: OnOwnerDetail stops there,
    // while OnOwnerChange goes on.
    CSelectOwner dlg(this);
    if (dlg.DoModal() != IDOK)
        return -1;
    if (!dlg.m_pOwner || !m_pBuilding)
        return 0;
    // The building gets the whole owner, and the owner's number goes into its CRes as well; the
    // two have to change together. Marking the record and showing the new name are left to the
    // caller.
    m_pBuilding->m_owner = *dlg.m_pOwner;
    m_pBuilding->m_res.m_nHead1 = static_cast<int>(dlg.m_pOwner->m_nOwnerId);
    m_strOwner = m_pBuilding->m_owner.m_strName;
    return 1;
}

void CMenuBldBasic::OnOwnerDetail() {
    // Reading first keeps text typed elsewhere on the page, because UpdateData(FALSE) at the end
    // writes every field again.
    UpdateData(TRUE);
    if (!HasRights()) {
        AfxMessageBox(kNoRights, MB_OK);
        return;
    }
    if (!m_pBuilding)
        return;
    // The name shown on the page decides here, not the owner's number.
    if (m_strOwner.IsEmpty() || m_strOwner == kUnregistered) {
        // Nobody to show yet: the owner is chosen from the list instead. Closing the choice
        // without a pick changes nothing.
        if (ChooseOwner() <= 0)
            return;
        m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
        UpdateData(FALSE);
        return;
    }
    // The sheet numbers a new owner and puts the owner into the shared list at once.
    if (!EditOwnerSheet(m_pBuilding->m_owner))
        return;
    // The name may have been edited in the sheet, so the page takes it over again. A sheet that
    // returns FALSE leaves the page and the modified mark as they were.
    m_strOwner = m_pBuilding->m_owner.m_strName;
    m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
    // Reported at once instead of from SaveData, which does not compare the owner and so could not
    // notice this change.
    if (m_pHost && m_pHost->m_pWindow)
        static_cast<CBldMenu*>(m_pHost->m_pWindow)->NoteChange(BLD_CHANGE_BASIC);
    UpdateData(FALSE);
}

void CMenuBldBasic::OnOwnerChange() {
    UpdateData(TRUE);
    if (!HasRights()) {
        AfxMessageBox(kNoRights, MB_OK);
        return;
    }
    if (!m_pBuilding || ChooseOwner() < 0)
        return;
    // OK without a pick still marks the building.
    m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
    UpdateData(FALSE);
}

// ---- the map position --------------------------------------------------------------------

void CMenuBldBasic::OnGetLatLng() {
    UpdateData(TRUE);
    // One filled coordinate is enough to refuse, so an existing position is not overwritten. To
    // fetch it again, both fields must be emptied first.
    if (!m_strLatitude.IsEmpty() || !m_strLongitude.IsEmpty()) {
        AfxMessageBox("緯度経度が空欄の場合のみ取得します", MB_OK);
        return;
    }
    if (m_strAddress.IsEmpty()) {
        AfxMessageBox("先に住所を入力してください", MB_OK);
        return;
    }
    CGeocodeRequest request;
    request.m_strUrl = CGeocodeRequest::Endpoint();
    // The button was enabled according to the setting at page start; the setting is read again
    // here and may be empty by now.
    if (request.m_strUrl.IsEmpty())
        return;
    // The wait cursor lasts until this object goes out of scope at the end of the method.
    CWaitCursor wait;
    // m_strResult has two uses: the message to show when sending fails, and the reply to parse
    // when it succeeds. Without a building, 0 is sent as its number.
    if (!request.Send(m_strAddress, m_pBuilding ? m_pBuilding->m_nBuildingId : 0)) {
        AfxMessageBox(request.m_strResult, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Longitude comes before latitude in this call. Both are CString, so the compiler would not
    // notice a swap. The result reaches only the page; SaveData stores it.
    if (CGeocodeRequest::ParseReply(request.m_strResult, m_strLongitude, m_strLatitude))
        UpdateData(FALSE);
    else
        AfxMessageBox(request.m_strResult, MB_OK);
}

// ---- the layout presets ------------------------------------------------------------------

void CMenuBldBasic::OnLayoutTypeKillFocus() {
    UpdateData(TRUE);
    // A type without presets leaves the detail list as it is, including entries from an earlier
    // type.
    const char* const* presets = LayoutPresets(m_strLayoutType);
    if (!presets)
        return;
    // The old entries go before the new ones are added. With type "2LDK" and the detail
    // "和6和6LDK7", the list ends up with eight entries: the typed text at index 0, then the seven
    // presets. An empty detail gives the presets alone and nothing selected.
    m_comboLayoutDetail.ResetContent();
    if (!m_strLayoutDetail.IsEmpty())
        m_comboLayoutDetail.AddString(m_strLayoutDetail);
    for (const char* const* p = presets; *p; ++p)
        m_comboLayoutDetail.AddString(*p);
    // The detail typed so far stays in the field as the first entry.
    if (!m_strLayoutDetail.IsEmpty())
        m_comboLayoutDetail.SetCurSel(0);
}

// The page's fields are neither read nor written: the documents see the building as stored.
void CMenuBldBasic::OnOwnerDocuments() {
    CAgency* pAgency = GetAgency();
    if (!m_pBuilding || !pAgency)
        return;
    // The first room's tenancy when the building holds it, without reading any.
    const CCustArray& tenants = m_pBuilding->m_arrTenants.Raw();
    // Null when no tenancy is held, and it is passed on like that, so the document is then
    // requested for the building alone.
    CCust* pFirst = tenants.GetSize() > 0 ? tenants[0] : nullptr;
    pAgency->GetReplaceDoc().GenerateForButton("建物/物件情報/基本情報", "印刷", "*オーナー*",
                                               m_pBuilding, pFirst, 0, 0);
}
