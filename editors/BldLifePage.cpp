/*
 * Edits the utility companies, meter numbers and refuse days held in the building's CRes, with
 * company lists loaded from a shared master. OnInitDialog fills the lists first, then the members
 * from the building, then the controls. Closing a company or telephone list goes through
 * TakeEntry, which sets both fields of the pair from one master entry. SaveData copies the
 * differences into the building, passes the typed companies on to the master, and finally marks
 * the building and tells the menu window if anything changed.
 */
#include "editors/BldLifePage.h"

#include "editors/BldMenu.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/life_ids.h"

IMPLEMENT_DYNAMIC(CMenuBldLife, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuBldLife, "tavelin")

BEGIN_MESSAGE_MAP(CMenuBldLife, CMenuPage)
ON_CBN_CLOSEUP(IDC_LIFE_ELEC_COMPANY, OnElectricCompanyCloseup)
ON_CBN_CLOSEUP(IDC_LIFE_ELEC_PHONE, OnElectricPhoneCloseup)
ON_CBN_CLOSEUP(IDC_LIFE_WATER_OFFICE, OnWaterOfficeCloseup)
ON_CBN_CLOSEUP(IDC_LIFE_WATER_PHONE, OnWaterPhoneCloseup)
ON_CBN_CLOSEUP(IDC_LIFE_GAS_COMPANY, OnGasCompanyCloseup)
ON_CBN_CLOSEUP(IDC_LIFE_GAS_PHONE, OnGasPhoneCloseup)
END_MESSAGE_MAP()

const char* const CMenuBldLife::kWeekdays[7] = {"月曜日", "火曜日", "水曜日", "木曜日",
                                                "金曜日", "土曜日", "日曜日"};

namespace {

const int kRightsEdit = 0x1;

// Without an agency the result is 0, so the edit bit is missing and SaveData stores nothing.
int Rights() {
    const CAgency* pAgency = GetAgency();
    return pAgency ? pAgency->m_nRights : 0;
}

// Compares and copies one field, noting a difference.
void Take(CString& strTo, const CString& strFrom, BOOL& bChanged) {
    if (strTo != strFrom) {
        strTo = strFrom;
        bChanged = TRUE;
    }
}

// The name list and the telephone list of one utility: the n-th entries of both belong to
// the same company.
void FillPair(CComboBox* pNames, CComboBox* pTels, const CLifeLineArray& arr) {
    // Entries go in by array index, and TakeEntry later uses the list position as that same index.
    // The combo boxes must therefore not sort, or a pick would fetch another company's data.
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        if (pNames)
            pNames->AddString(arr[i]->m_strName);
        if (pTels)
            pTels->AddString(arr[i]->m_strTel);
    }
}

void Teach(CLifeLineArray& arr, const CString& strName, const CString& strTel) {
    // A company is taught only as a complete pair; a name without a telephone, or the reverse, is
    // passed over, as is a pair the array already contains.
    if (strName.IsEmpty() || strTel.IsEmpty() || CLifeCorp::Contains(arr, strName, strTel))
        return;
    CLifeLine* pLine = new CLifeLine;
    pLine->m_strName = strName;
    pLine->m_strTel = strTel;
    arr.Add(pLine);
}

} // namespace

CMenuBldLife::CMenuBldLife(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_BLD_LIFE, pHost), m_pBuilding(nullptr) {}

// The separator goes in front of each name but the first, so Monday and Thursday give "月曜日・木曜日"
// and no selection gives an empty string.
CString CMenuBldLife::JoinWeekdays(const BOOL* pbSelected) {
    CString strDays;
    for (int i = 0; i < 7; ++i) {
        if (!pbSelected[i])
            continue;
        if (!strDays.IsEmpty())
            strDays += "・";
        strDays += kWeekdays[i];
    }
    return strDays;
}

// m_strBurnable has no line here: the burnable days are a multiple selection, which OnInitDialog
// sets and SaveData reads item by item through m_lstBurnable.
void CMenuBldLife::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIFE_BURNABLE, m_lstBurnable);
    DDX_Control(pDX, IDC_LIFE_GAS_KIND, m_cmbGasKind);
    DDX_CBString(pDX, IDC_LIFE_ELEC_COMPANY, m_strElecCompany);
    DDX_CBString(pDX, IDC_LIFE_ELEC_PHONE, m_strElecPhone);
    DDX_Text(pDX, IDC_LIFE_ELEC_NO, m_strElecNo);
    DDX_CBString(pDX, IDC_LIFE_WATER_OFFICE, m_strWaterOffice);
    DDX_CBString(pDX, IDC_LIFE_WATER_PHONE, m_strWaterPhone);
    DDX_Text(pDX, IDC_LIFE_WATER_NO, m_strWaterNo);
    DDX_Text(pDX, IDC_LIFE_WATER_METER, m_strWaterMeterNo);
    DDX_CBString(pDX, IDC_LIFE_GAS_COMPANY, m_strGasCompany);
    DDX_CBString(pDX, IDC_LIFE_GAS_PHONE, m_strGasPhone);
    DDX_Text(pDX, IDC_LIFE_NON_BURNABLE, m_strNonBurnable);
    DDX_Text(pDX, IDC_LIFE_RECYCLABLE, m_strRecyclable);
    DDX_Text(pDX, IDC_LIFE_BULKY, m_strBulky);
}

BOOL CMenuBldLife::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide("物件の電気会社やガス会社・水道会社等の情報を入力してください");
    m_pBuilding = m_pHost ? m_pHost->m_pBuilding : nullptr;
    // A missing or damaged list leaves the drop-downs empty, without a word.
    m_lifeCorp.Load();
    auto combo = [this](UINT nID) { return static_cast<CComboBox*>(GetDlgItem(nID)); };
    FillPair(combo(IDC_LIFE_ELEC_COMPANY), combo(IDC_LIFE_ELEC_PHONE), m_lifeCorp.m_arrElec);
    FillPair(combo(IDC_LIFE_WATER_OFFICE), combo(IDC_LIFE_WATER_PHONE), m_lifeCorp.m_arrWater);
    FillPair(combo(IDC_LIFE_GAS_COMPANY), combo(IDC_LIFE_GAS_PHONE), m_lifeCorp.m_arrGas);
    // The kind of gas is shown but kept nowhere: no record has a field for it.
    for (LPCSTR psz : {"未指定", "都市ガス", "プロパン"})
        m_cmbGasKind.AddString(psz);

    // Without a building the text members stay empty, but the weekday list below is still filled.
    if (m_pBuilding) {
        const CRes& res = m_pBuilding->m_res;
        m_strElecCompany = res.m_strElecCompany;
        m_strElecPhone = res.m_strElecPhone;
        m_strElecNo = res.m_strElecNo;
        m_strWaterOffice = res.m_strWaterOffice;
        m_strWaterPhone = res.m_strWaterPhone;
        m_strWaterNo = res.m_strWaterNo;
        m_strWaterMeterNo = res.m_strMeterNo;
        m_strGasCompany = res.m_strGasCompany;
        m_strGasPhone = res.m_strGasPhone;
        m_strBurnable = res.m_strGarbageBurnable;
        m_strNonBurnable = res.m_strGarbageNonBurnable;
        m_strRecyclable = res.m_strGarbageRecyclable;
        m_strBulky = res.m_strGarbageOversized;
    }
    for (int i = 0; i < 7; ++i) {
        m_lstBurnable.AddString(kWeekdays[i]);
        // The stored text is searched for each full weekday name, so neither the order of the days
        // nor the separator matters. "月曜日・木曜日" selects items 0 and 3. Item i has to stay
        // kWeekdays[i], since SaveData reads the selection back by the same index.
        if (m_strBurnable.Find(kWeekdays[i]) >= 0)
            m_lstBurnable.SetSel(i, TRUE);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CMenuBldLife::TakeEntry(UINT nIDList, const CLifeLineArray& arr, CString& strName,
                             CString& strTel) {
    auto* pList = static_cast<CComboBox*>(GetDlgItem(nIDList));
    const int nSel = pList ? pList->GetCurSel() : CB_ERR;
    // The list can also close with nothing selected; GetCurSel then gives CB_ERR, which is
    // negative, and both fields keep what was typed.
    if (nSel < 0 || nSel >= arr.GetSize())
        return;
    // The order matters: reading the controls first keeps unsaved input in the other fields, then
    // the pair is replaced, then everything is shown again. Reading after the assignment would
    // overwrite the picked pair with the old control text.
    UpdateData(TRUE);
    strName = arr[nSel]->m_strName;
    strTel = arr[nSel]->m_strTel;
    UpdateData(FALSE);
}

void CMenuBldLife::OnElectricCompanyCloseup() {
    TakeEntry(IDC_LIFE_ELEC_COMPANY, m_lifeCorp.m_arrElec, m_strElecCompany, m_strElecPhone);
}

void CMenuBldLife::OnElectricPhoneCloseup() {
    TakeEntry(IDC_LIFE_ELEC_PHONE, m_lifeCorp.m_arrElec, m_strElecCompany, m_strElecPhone);
}

void CMenuBldLife::OnWaterOfficeCloseup() {
    TakeEntry(IDC_LIFE_WATER_OFFICE, m_lifeCorp.m_arrWater, m_strWaterOffice, m_strWaterPhone);
}

void CMenuBldLife::OnWaterPhoneCloseup() {
    TakeEntry(IDC_LIFE_WATER_PHONE, m_lifeCorp.m_arrWater, m_strWaterOffice, m_strWaterPhone);
}

void CMenuBldLife::OnGasCompanyCloseup() {
    TakeEntry(IDC_LIFE_GAS_COMPANY, m_lifeCorp.m_arrGas, m_strGasCompany, m_strGasPhone);
}

void CMenuBldLife::OnGasPhoneCloseup() {
    TakeEntry(IDC_LIFE_GAS_PHONE, m_lifeCorp.m_arrGas, m_strGasCompany, m_strGasPhone);
}

void CMenuBldLife::SaveData() {
    UpdateData(TRUE);
    // Lacking the edit right ends the save without a message from this page, and before the master
    // is touched.
    if (!(Rights() & kRightsEdit) || !m_pBuilding)
        return;
    CRes& res = m_pBuilding->m_res;
    BOOL bChanged = FALSE;
    Take(res.m_strElecCompany, m_strElecCompany, bChanged);
    Take(res.m_strElecPhone, m_strElecPhone, bChanged);
    Take(res.m_strElecNo, m_strElecNo, bChanged);
    Take(res.m_strWaterOffice, m_strWaterOffice, bChanged);
    Take(res.m_strWaterPhone, m_strWaterPhone, bChanged);
    Take(res.m_strWaterNo, m_strWaterNo, bChanged);
    Take(res.m_strMeterNo, m_strWaterMeterNo, bChanged);
    Take(res.m_strGasCompany, m_strGasCompany, bChanged);
    Take(res.m_strGasPhone, m_strGasPhone, bChanged);

    // The master is taught under its lock, after any other PC's additions are read, so no
    // PC's company is lost; a master that cannot be written is reported there, and the
    // building keeps what was typed all the same.
    CLifeCorp taught;
    // This does not depend on bChanged: the pairs are handed over even when the building already
    // holds the same companies.
    Teach(taught.m_arrElec, m_strElecCompany, m_strElecPhone);
    Teach(taught.m_arrWater, m_strWaterOffice, m_strWaterPhone);
    Teach(taught.m_arrGas, m_strGasCompany, m_strGasPhone);
    m_lifeCorp.TeachAndSave(taught);

    BOOL bSelected[7] = {};
    // GetSel gives a positive value for a selected item, 0 for an unselected one and LB_ERR, which
    // is negative, on failure. Testing for > 0 keeps a failure from counting as a selected day.
    for (int i = 0; i < 7; ++i)
        bSelected[i] = m_lstBurnable.GetSel(i) > 0;
    Take(res.m_strGarbageBurnable, JoinWeekdays(bSelected), bChanged);
    Take(res.m_strGarbageNonBurnable, m_strNonBurnable, bChanged);
    Take(res.m_strGarbageRecyclable, m_strRecyclable, bChanged);
    Take(res.m_strGarbageOversized, m_strBulky, bChanged);

    if (bChanged) {
        m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
        // The class is checked before the cast because the host's window may be missing or of
        // another kind; the building is marked modified either way.
        if (m_pHost && m_pHost->m_pWindow && m_pHost->m_pWindow->IsKindOf(RUNTIME_CLASS(CBldMenu)))
            static_cast<CBldMenu*>(m_pHost->m_pWindow)->NoteChange(BLD_CHANGE_UTILITIES);
    }
}
