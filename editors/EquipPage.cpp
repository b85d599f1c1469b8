/*
 * Edits the equipment, utility metering and extra conditions held in a CRes. The base class does
 * the work on page members, while a derived page supplies the record, the property class and the
 * saving. On opening, the lists are filled, LoadFrom copies the record into the members and the
 * data exchange shows them; on saving, CopyTo writes back only what differs and reports whether
 * anything did. The conditions sheet works on the same members, so its result reaches the record
 * only with the page's own save.
 */
#include "editors/EquipPage.h"

#include <cstring>

#include "editors/CondPages.h"
#include "model/Agency.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "model/Res.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "resources/tavelin/equip_ids.h"
#include "toolkit/CalcData.h"

IMPLEMENT_DYNAMIC(CEquipmentPage, CMenuPage)
IMPLEMENT_DYNAMIC(CMenuResEquipment, CEquipmentPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuResEquipment, "tavelin")

namespace {

const UINT kFormulaLists[] = {IDC_EQUIP_WATER_FORMULA, IDC_EQUIP_SEWER_FORMULA,
                              IDC_EQUIP_ELECTRIC_FORMULA, IDC_EQUIP_GAS_FORMULA};
// The position in a list is the value stored in the record, so entries must not be reordered: 2 is
// the sub-meter and 3 the allotted share. FillLists reads exactly four entries from each table.
LPCSTR const kMeterKinds[] = {"不明", "専用", "子メータ", "割当"};
LPCSTR const kSubMeterKinds[] = {"不明", "専用", "子", "割当"};
LPCSTR const kSewerKinds[] = {"不明", "公共下水", "浄化槽", "汲取り"};

// Flags compare by whether they are set, so that a stored value other than 1 is kept until
// the user changes the box.
void StoreFlag(int& nRecord, int nPage, BOOL& bChanged) {
    // A record holding 5 with a ticked box stays 5 and counts as unchanged; clearing the box
    // stores 0.
    if ((nRecord != 0) != (nPage != 0)) {
        nRecord = nPage ? 1 : 0;
        bChanged = TRUE;
    }
}

// bChanged is only ever raised, so one variable can collect the result of a whole run of these
// calls. The comparison is made as int, before the value is narrowed.
void StoreShort(short& nRecord, int nPage, BOOL& bChanged) {
    if (nRecord != nPage) {
        nRecord = static_cast<short>(nPage);
        bChanged = TRUE;
    }
}

void StoreText(CString& strRecord, const CString& strPage, BOOL& bChanged) {
    if (strRecord != strPage) {
        strRecord = strPage;
        bChanged = TRUE;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CEquipmentPage, CMenuPage)
    ON_CBN_CLOSEUP(IDC_EQUIP_WATER_METER, OnWaterMeterCloseup)
    ON_CBN_CLOSEUP(IDC_EQUIP_ELECTRIC_METER, OnElectricMeterCloseup)
    ON_CBN_CLOSEUP(IDC_EQUIP_GAS_METER, OnGasMeterCloseup)
    ON_BN_CLICKED(IDC_EQUIP_MORE, OnMoreConditions)
END_MESSAGE_MAP()

CEquipmentPage::CEquipmentPage(UINT nIDTemplate, CMenuHost* pHost, BOOL bBuildingPage)
    : CMenuPage(nIDTemplate, pHost), m_nWaterMeter(0), m_nWaterBore(0), m_nSewerKind(0),
      m_nElectricMeter(0), m_nAmpere(0), m_nGasMeter(0), m_arrEquip{}, m_arrAttrBits{},
      m_bParking(0), m_bInstrumentsOk(0), m_bWomenOnly(0), m_nPets(0),
      m_bBuildingPage(bBuildingPage) {}

// Room-only checks do not take part on the building page. The exchange, CopyTo and SetCondValue
// all ask here, so the record's value for such a row is left as it was.
BOOL CEquipmentPage::HasEquipCheck(int nRow) const {
    return !kEquipChecks[nRow].bRoomOnly || !m_bBuildingPage;
}

BOOL CEquipmentPage::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide(GetGuideText());
    // The lists must be complete before the exchange below: kinds are selected by index, and a
    // formula name that the exchange adds itself would be lost if the list were reset afterwards.
    FillLists();
    if (CRes* pRes = GetRes())
        LoadFrom(*pRes);
    EnableWater(m_nWaterMeter >= 2);
    EnableElectric(m_nElectricMeter >= 2);
    EnableGas(m_nGasMeter >= 2);
    UpdateData(FALSE);
    return TRUE;
}

void CEquipmentPage::FillLists() {
    auto fill = [this](UINT nID, LPCSTR const* pItems) {
        CComboBox* pList = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID)));
        pList->ResetContent();
        for (int i = 0; i < 4; ++i)
            pList->AddString(pItems[i]);
    };
    fill(IDC_EQUIP_WATER_METER, kMeterKinds);
    fill(IDC_EQUIP_SEWER_KIND, kSewerKinds);
    fill(IDC_EQUIP_ELECTRIC_METER, kSubMeterKinds);
    fill(IDC_EQUIP_GAS_METER, kSubMeterKinds);

    // Another PC may have saved the store since it was read.
    CCalcData& calc = GetAgency()->GetCalcData();
    calc.ReloadIfChanged();
    for (UINT nID : kFormulaLists) {
        CComboBox* pList = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID)));
        // All four lists offer the same rule names, in the order of the store.
        pList->ResetContent();
        for (INT_PTR i = 0; i < calc.m_arrRules.GetSize(); ++i)
            pList->AddString(calc.m_arrRules[i]->m_strFuncName);
    }
}

// Flags are reduced to 0 or 1 for the check boxes, while kinds and numbers are taken unchanged,
// even a kind that the list does not offer.
void CEquipmentPage::LoadFrom(const CRes& res) {
    m_nWaterMeter = res.m_nWaterMode;
    m_nWaterBore = res.m_nWaterBore;
    m_nSewerKind = res.m_nSewerMethod;
    m_nElectricMeter = res.m_nElecMode;
    m_nAmpere = res.m_nAmperes;
    m_nGasMeter = res.m_nGasMode;
    m_strWaterFormula = res.m_strWaterFormula;
    m_strSewerFormula = res.m_strSewerFormula;
    m_strElectricFormula = res.m_strElecFormula;
    m_strGasFormula = res.m_strGasFormula;
    // Each table row holds a pointer to the CRes member it stands for, so row i ties together the
    // check box, the page value and the record's flag.
    for (int i = 0; i < kEquipCheckCount; ++i)
        m_arrEquip[i] = res.*kEquipChecks[i].pFlag ? 1 : 0;
    m_strOtherEquipment = res.m_strOtherEquipment;
    for (int i = 0; i < 12; ++i)
        m_arrAttrBits[i] = res.m_arrAttrBits[i];
    m_bParking = res.m_bParking ? 1 : 0;
    m_bInstrumentsOk = res.m_nInstruments ? 1 : 0;
    m_bWomenOnly = res.m_nWomenOnly ? 1 : 0;
    m_nPets = res.m_nPets;
}

// Returns TRUE if at least one value differed, which the caller uses to decide whether to mark the
// record. m_nPets is loaded but not written back, because the page only reads it for the
// conditions sheet.
BOOL CEquipmentPage::CopyTo(CRes& res) const {
    BOOL bChanged = FALSE;
    StoreShort(res.m_nWaterMode, m_nWaterMeter, bChanged);
    StoreShort(res.m_nWaterBore, m_nWaterBore, bChanged);
    StoreShort(res.m_nSewerMethod, m_nSewerKind, bChanged);
    StoreShort(res.m_nElecMode, m_nElectricMeter, bChanged);
    StoreShort(res.m_nAmperes, m_nAmpere, bChanged);
    StoreShort(res.m_nGasMode, m_nGasMeter, bChanged);
    for (int i = 0; i < kEquipCheckCount; ++i)
        if (HasEquipCheck(i))
            StoreFlag(res.*kEquipChecks[i].pFlag, m_arrEquip[i], bChanged);
    StoreFlag(res.m_bParking, m_bParking, bChanged);
    StoreFlag(res.m_nInstruments, m_bInstrumentsOk, bChanged);
    StoreFlag(res.m_nWomenOnly, m_bWomenOnly, bChanged);
    StoreText(res.m_strOtherEquipment, m_strOtherEquipment, bChanged);
    StoreText(res.m_strWaterFormula, m_strWaterFormula, bChanged);
    StoreText(res.m_strSewerFormula, m_strSewerFormula, bChanged);
    StoreText(res.m_strElecFormula, m_strElectricFormula, bChanged);
    StoreText(res.m_strGasFormula, m_strGasFormula, bChanged);
    for (int i = 0; i < 12; ++i) {
        if (res.m_arrAttrBits[i] != m_arrAttrBits[i]) {
            res.m_arrAttrBits[i] = m_arrAttrBits[i];
            bChanged = TRUE;
        }
    }
    return bChanged;
}

void CEquipmentPage::ExchangeKind(CDataExchange* pDX, UINT nID, int& nKind) {
    if (!pDX->m_bSaveAndValidate) {
        DDX_CBIndex(pDX, static_cast<int>(nID), nKind);
        return;
    }
    // A kind the list does not offer shows no selection and is kept as it was.
    int nIndex = -1;
    // Reads into a local first because an empty selection yields -1. A stored kind of 7 selects
    // nothing, comes back as -1 and so remains 7.
    DDX_CBIndex(pDX, static_cast<int>(nID), nIndex);
    if (nIndex >= 0)
        nKind = nIndex;
}

void CEquipmentPage::ExchangeFormula(CDataExchange* pDX, UINT nID, CString& strName) {
    pDX->PrepareCtrl(static_cast<int>(nID));
    CComboBox* pList = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID)));
    if (!pList)
        return;
    if (pDX->m_bSaveAndValidate) {
        const int nSel = pList->GetCurSel();
        // The list is the only source of the name, so having no selection means having no formula.
        if (nSel >= 0)
            pList->GetLBText(nSel, strName);
        else
            strName.Empty();
        return;
    }
    // Names are function names: matched byte for byte, never by a prefix or without case.
    int nFound = -1;
    for (int i = 0; i < pList->GetCount() && nFound < 0; ++i) {
        CString strItem;
        pList->GetLBText(i, strItem);
        if (strItem == strName)
            nFound = i;
    }
    // A stored name that is missing from the rule store is added as an entry of its own. Without
    // this nothing would be selected, and the next read of the controls would empty the name.
    if (nFound < 0 && !strName.IsEmpty())
        nFound = pList->AddString(strName);
    // With an empty name that no entry matches, nFound is still -1, which clears the selection.
    pList->SetCurSel(nFound);
}

void CEquipmentPage::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    ExchangeKind(pDX, IDC_EQUIP_WATER_METER, m_nWaterMeter);
    ExchangeFormula(pDX, IDC_EQUIP_WATER_FORMULA, m_strWaterFormula);
    ExchangeKind(pDX, IDC_EQUIP_SEWER_KIND, m_nSewerKind);
    ExchangeFormula(pDX, IDC_EQUIP_SEWER_FORMULA, m_strSewerFormula);
    ExchangeKind(pDX, IDC_EQUIP_ELECTRIC_METER, m_nElectricMeter);
    ExchangeFormula(pDX, IDC_EQUIP_ELECTRIC_FORMULA, m_strElectricFormula);
    ExchangeKind(pDX, IDC_EQUIP_GAS_METER, m_nGasMeter);
    ExchangeFormula(pDX, IDC_EQUIP_GAS_FORMULA, m_strGasFormula);
    for (int i = 0; i < kEquipCheckCount; ++i)
        if (HasEquipCheck(i))
            DDX_Check(pDX, static_cast<int>(kEquipChecks[i].nID), m_arrEquip[i]);
    DDX_Text(pDX, IDC_EQUIP_OTHER, m_strOtherEquipment);
    // The numbers last: a number that does not parse ends the exchange with its message,
    // and everything before it has been read.
    DDX_Text(pDX, IDC_EQUIP_WATER_BORE, m_nWaterBore);
    // 32767 is the largest value of a short, the type these numbers are stored in. Each range
    // check must directly follow the transfer of its own field, so that a failure returns the
    // focus to the right control.
    DDV_MinMaxInt(pDX, m_nWaterBore, 0, 32767);
    DDX_Text(pDX, IDC_EQUIP_AMPERE, m_nAmpere);
    DDV_MinMaxInt(pDX, m_nAmpere, 0, 32767);
}

void CEquipmentPage::EnableWater(BOOL bEnable) {
    GetDlgItem(IDC_EQUIP_WATER_FORMULA)->EnableWindow(bEnable);
    GetDlgItem(IDC_EQUIP_SEWER_FORMULA)->EnableWindow(bEnable);
    GetDlgItem(IDC_EQUIP_WATER_BORE)->EnableWindow(bEnable);
}

void CEquipmentPage::EnableElectric(BOOL bEnable) {
    GetDlgItem(IDC_EQUIP_ELECTRIC_FORMULA)->EnableWindow(bEnable);
    GetDlgItem(IDC_EQUIP_AMPERE)->EnableWindow(bEnable);
}

void CEquipmentPage::EnableGas(BOOL bEnable) {
    GetDlgItem(IDC_EQUIP_GAS_FORMULA)->EnableWindow(bEnable);
}

void CEquipmentPage::OnWaterMeterCloseup() {
    // The member still holds the earlier kind until this exchange. A bad number elsewhere does not
    // prevent the update, as the kinds are read before the numbers.
    UpdateData(TRUE);
    EnableWater(m_nWaterMeter == 2);
}

void CEquipmentPage::OnElectricMeterCloseup() {
    UpdateData(TRUE);
    EnableElectric(m_nElectricMeter == 2);
}

void CEquipmentPage::OnGasMeterCloseup() {
    UpdateData(TRUE);
    EnableGas(m_nGasMeter == 2);
}

// Finds the page value behind a condition box, wherever it is kept, and reduces it to 0 or 1.
// Words are counted from 1 in the table, so word 4 with bit 0x2 tests m_arrAttrBits[3] & 0x2. An
// equipment ID without a row and an unknown storage kind both read as unticked.
int CEquipmentPage::GetCondValue(const COND_BOX& box) const {
    switch (box.nKeep) {
    case COND_WORD:
        return (m_arrAttrBits[box.nWord - 1] & box.dwBit) ? 1 : 0;
    case COND_EQUIP: {
        const int nRow = FindEquipCheck(box.nEquipID);
        return nRow >= 0 ? m_arrEquip[nRow] : 0;
    }
    case COND_PARKING:
        return m_bParking;
    case COND_INSTRUMENTS:
        return m_bInstrumentsOk;
    case COND_WOMEN_ONLY:
        return m_bWomenOnly;
    case COND_PETS:
        return m_nPets == 2 ? 1 : 0; // 可
    }
    return 0;
}

void CEquipmentPage::SetCondValue(const COND_BOX& box, int nValue) {
    switch (box.nKeep) {
    case COND_WORD:
        // Bits are only added here, never removed. Clearing a box works because OnMoreConditions
        // zeroes all the words before it calls this.
        if (nValue)
            m_arrAttrBits[box.nWord - 1] |= box.dwBit;
        break;
    case COND_EQUIP: {
        const int nRow = FindEquipCheck(box.nEquipID);
        if (nRow >= 0 && HasEquipCheck(nRow))
            m_arrEquip[nRow] = nValue ? 1 : 0;
        break;
    }
    case COND_PARKING:
        m_bParking = nValue ? 1 : 0;
        break;
    case COND_INSTRUMENTS:
        m_bInstrumentsOk = nValue ? 1 : 0;
        break;
    case COND_WOMEN_ONLY:
        m_bWomenOnly = nValue ? 1 : 0;
        break;
    // The pets box only displays: m_nPets keeps its loaded value whatever the box says.
    case COND_PETS:
        break;
    }
}

void CEquipmentPage::OnMoreConditions() {
    // If a field fails validation the user has already seen the message, and the sheet does not
    // open over half-read values.
    if (!UpdateData(TRUE))
        return;
    CCondPage1 page1;
    CCondPage2 page2;
    CCondPage3 page3;
    CCondPage4 page4;
    CCondPage* const pages[COND_PAGE_COUNT] = {&page1, &page2, &page3, &page4};
    const int nClass = GetPropertyClass();
    CPropertySheet sheet(kCondSheetCaption, this);
    // The boxes are filled from the page members rather than the record, so ticks made on this
    // page but not yet saved appear in the sheet.
    for (CCondPage* pPage : pages) {
        pPage->m_nPropertyClass = nClass;
        const COND_PAGE_TABLE& table = pPage->GetTable();
        for (int i = 0; i < table.nBoxes; ++i)
            pPage->m_arrBoxes[i] = GetCondValue(table.pBoxes[i]);
        sheet.AddPage(pPage);
    }
    // The parking place is a choice between two bits of the fourth word: 0x2 selects 1, anything
    // else 0.
    page1.m_nParkingPlace = (m_arrAttrBits[3] & 0x2) ? 1 : 0;
    // Cancelling leaves here, before the words are cleared, so the members stay as they were.
    if (sheet.DoModal() != IDOK)
        return;

    // Every bit of the words is the sheet's: what no box holds is cleared.
    memset(m_arrAttrBits, 0, sizeof m_arrAttrBits);
    for (CCondPage* pPage : pages) {
        const COND_PAGE_TABLE& table = pPage->GetTable();
        for (int i = 0; i < table.nBoxes; ++i)
            SetCondValue(table.pBoxes[i], pPage->m_arrBoxes[i]);
    }
    // Exactly one of the two bits is added: choice 1 gives 0x2, otherwise 0x1. This must come
    // after the clearing, or the bit of the earlier choice would remain beside the new one.
    m_arrAttrBits[3] |= page1.m_nParkingPlace == 1 ? 0x2 : 0x1;
    // The sheet can change equipment flags that also have boxes on this page, so those are
    // redrawn.
    UpdateData(FALSE);
}

// ---- the room's page ------------------------------------------------------------------------

CMenuResEquipment::CMenuResEquipment(CMenuHost* pHost)
    : CEquipmentPage(IDD_MENU_RES_EQUIPMENT, pHost, FALSE) {}

// Points into the customer's own record, so the caller must not free it. Null without a host or
// customer, in which case OnInitDialog skips the loading.
CRes* CMenuResEquipment::GetRes() {
    return m_pHost && m_pHost->m_pCust ? &m_pHost->m_pCust->m_res : nullptr;
}

int CMenuResEquipment::GetPropertyClass() {
    CRes* pRes = GetRes();
    return PropertyClassOfRoom(pRes ? (LPCSTR)pRes->m_strPropertyKind : "");
}

void CMenuResEquipment::SaveData() {
    UpdateData(TRUE);
    // Without the right, the values read above stay in the page and the customer is not touched.
    if (!(GetAgency()->m_nRights & 0x1))
        return;
    CCust* pCust = m_pHost ? m_pHost->m_pCust : nullptr;
    if (!pCust)
        return;
    CRes& res = pCust->m_res;
    const BOOL bChanged = CopyTo(res);
    // The billed flags follow the meters; alone they are no change.
    res.m_bWaterItem = m_nWaterMeter == 2 || m_nWaterMeter == 3;
    // Kinds 2 and 3 turn the item on, while 0 (unknown) and 1 (the tenant's own meter) turn it
    // off.
    res.m_bElecItem = m_nElectricMeter == 2 || m_nElectricMeter == 3;
    res.m_bGasItem = m_nGasMeter == 2 || m_nGasMeter == 3;
    // Saving a page on which nothing was altered leaves the customer unmarked.
    if (bChanged) {
        pCust->m_dwFlags |= CCust::EDIT | RECORD_MODIFIED;
        pCust->m_dwChangeBits |= 0x22222;
    }
}
