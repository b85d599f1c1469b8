/*
 * Runs the page where a search for vacant rooms is typed in and keeps its controls and members in
 * step through DoDataExchange. OnInitDialog fills the building type list, lets the base class
 * carry the members to the controls, and then puts a picture on the date button. The picture
 * belongs to the page and lives until DestroyWindow.
 */
#include "search/SearchRes.h"

#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/search_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CSearchRes, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSearchRes, "tavelin")

BEGIN_MESSAGE_MAP(CSearchRes, CDialog)
ON_BN_CLICKED(IDC_SEARCH_MOVE_IN_CHOICE, OnMoveInDate)
END_MESSAGE_MAP()

const char* const CSearchRes::kBuildingTypes[] = {
    "全て",       "アパート", "マンション", "一戸建", "貸間", "店舗",
    "店舗事務所", "事務所",   "倉庫",       "駐車場", "貸地", "工場",
};
// The class declares the array without a size, so the count has to be taken here, after the
// definition; the list above gives 12.
const int CSearchRes::kBuildingTypeCount =
    static_cast<int>(sizeof(kBuildingTypes) / sizeof(kBuildingTypes[0]));

const UINT CSearchRes::kEquipIds[CSearchCond::equipCount] = {
    IDC_SEARCH_PETS,           IDC_SEARCH_INSTRUMENTS,   IDC_SEARCH_MONTHLY,
    IDC_SEARCH_SYSTEM_KITCHEN, IDC_SEARCH_HOT_WATER,     IDC_SEARCH_BATHTUB,
    IDC_SEARCH_HEATING,        IDC_SEARCH_COOLING,       IDC_SEARCH_CATV,
    IDC_SEARCH_FLOORING,       IDC_SEARCH_SEPARATE_BATH, IDC_SEARCH_AUTO_LOCK,
    IDC_SEARCH_ELEVATOR,       IDC_SEARCH_LOFT,          IDC_SEARCH_PARKING,
    IDC_SEARCH_PARKING_TWO,    IDC_SEARCH_INTERNET,      IDC_SEARCH_INTERNET_FREE,
    IDC_SEARCH_STORE_NEAR,     IDC_SEARCH_BARRIER_FREE,
};

CSearchRes::CSearchRes(CWnd* pParent)
    : CDialog(IDD_SEARCH_RES, pParent), m_strBuildingType("アパート"), m_bEquip(),
      m_hCalendarBitmap(nullptr) {}

void CSearchRes::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SEARCH_MOVE_IN, m_strMoveInDate);
    DDX_Text(pDX, IDC_SEARCH_AREA, m_strArea);
    DDX_CBString(pDX, IDC_SEARCH_TYPE, m_strBuildingType);
    DDX_Text(pDX, IDC_SEARCH_FEATURE, m_strFeature);
    DDX_Text(pDX, IDC_SEARCH_RENT_CEILING, m_strRentCeiling);
    // Box i of the table belongs to m_bEquip[i]; changing the order of kEquipIds alone would tick
    // the wrong conditions.
    for (int i = 0; i < CSearchCond::equipCount; ++i)
        DDX_Check(pDX, static_cast<int>(kEquipIds[i]), m_bEquip[i]);
}

BOOL CSearchRes::OnInitDialog() {
    // Filled before the base class call, which runs DoDataExchange: the preset アパート can be
    // selected only once the list holds it.
    if (auto* pTypes = static_cast<CComboBox*>(GetDlgItem(IDC_SEARCH_TYPE))) {
        pTypes->ResetContent();
        for (int i = 0; i < kBuildingTypeCount; ++i)
            pTypes->AddString(kBuildingTypes[i]);
    }
    CDialog::OnInitDialog();
    // Without the picture the button keeps its mark, which works as well.
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar)) {
        m_hCalendarBitmap = static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle());
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_SEARCH_MOVE_IN_CHOICE)))
            pButton->SetBitmap(m_hCalendarBitmap);
    }
    return TRUE;
}

void CSearchRes::OnMoveInDate() {
    RunDateChoice(this, m_strMoveInDate);
}

BOOL CSearchRes::DestroyWindow() {
    // The window goes first, so the button no longer shows the bitmap when it is deleted.
    BOOL bDone = CDialog::DestroyWindow();
    m_hCalendarBitmap = nullptr;
    m_bmpCalendar.DeleteObject();
    return bDone;
}
