/*
 * Adds a total bill and a unit price to the shared entry window. Both are loaded from the building
 * by InitTexts; OnCalcUnitPrice has CWaterEntry::AllocateBill work out the price from the typed
 * bill, and OnCloseAllocated stores both.
 */
#include "water/WaterWariate.h"

#include "model/Building.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/water_ids.h"

IMPLEMENT_DYNAMIC(CWaterWariate, CWaterEntryDlg)
IMPLEMENT_DIALOG_RESOURCES(CWaterWariate, "tavelin", IDC_WATER_CELL_EDIT)

BEGIN_MESSAGE_MAP(CWaterWariate, CWaterEntryDlg)
ON_BN_CLICKED(IDC_WATER_CLEAR, OnClear)
ON_BN_CLICKED(IDC_WATER_CALC, OnCalcUnitPrice)
ON_BN_CLICKED(IDC_WATER_CLOSE, OnCloseAllocated)
END_MESSAGE_MAP()

CWaterWariate::CWaterWariate() : CWaterEntryDlg(IDD_WATER_WARIATE, CWaterEntry::kindAllocated) {
    m_strClearQuestion = "クリアしてもよろしいですか？";
}

void CWaterWariate::DoDataExchange(CDataExchange* pDX) {
    CWaterEntryDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WATER_TOTAL_BILL, m_strTotalBill);
    DDX_Text(pDX, IDC_WATER_UNIT_PRICE, m_strUnitPrice);
}

// Called by the base's OnInitDialog just before it writes the members to the controls.
void CWaterWariate::InitTexts() {
    m_strTotalBill = FormatMoney(m_pBuilding->m_nWaterTotal);
    m_strUnitPrice = FormatMoney(m_pBuilding->m_nWaterUnitPrice);
}

void CWaterWariate::OnCalcUnitPrice() {
    CommitEdit();
    if (!m_pEntry || !UpdateData(TRUE))
        return;
    int nUnit = 0;
    if (!m_pEntry->AllocateBill(m_strTotalBill, nUnit))
        return;
    m_strUnitPrice = FormatMoney(nUnit);
    // Read back from the building, so the field shows the stored amount in money format.
    m_strTotalBill = FormatMoney(m_pBuilding->m_nWaterTotal);
    UpdateData(FALSE);
    FillGrid();
}

// Takes the place of OnCloseButton, since this class's message map is searched first. Leaving
// through OnCancel does not store the two fields.
void CWaterWariate::OnCloseAllocated() {
    CommitEdit();
    if (!UpdateData(TRUE))
        return;
    m_pBuilding->m_nWaterTotal = ParseAmountText(m_strTotalBill);
    m_pBuilding->m_nWaterUnitPrice = ParseAmountText(m_strUnitPrice);
    m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
    EndDialog(IDOK);
}
