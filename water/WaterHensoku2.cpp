/*
 * Sets up the window for two-monthly readings: it passes its template and kindBimonthly to
 * CWaterEntryDlg and connects three buttons to handlers inherited from there.
 */
#include "water/WaterHensoku2.h"

#include "model/Agency.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/water_ids.h"
#include "toolkit/CalcData.h"

IMPLEMENT_DYNAMIC(CWaterHensoku2, CWaterEntryDlg)
IMPLEMENT_DIALOG_RESOURCES(CWaterHensoku2, "tavelin", IDC_WATER_CELL_EDIT)

BEGIN_MESSAGE_MAP(CWaterHensoku2, CWaterEntryDlg)
ON_BN_CLICKED(IDC_WATER_CLEAR, OnClear)
ON_BN_CLICKED(IDC_WATER_CYCLE, OnReadingCycle)
ON_BN_CLICKED(IDC_WATER_PARENT, OnParentMeter)
END_MESSAGE_MAP()

CWaterHensoku2::CWaterHensoku2() : CWaterEntryDlg(IDD_WATER_HENSOKU2, CWaterEntry::kindBimonthly) {}

BOOL CWaterHensoku2::OnInitDialog() {
    // Another PC may have changed a formula since this one read them.
    if (CAgency* pAgency = GetAgency())
        pAgency->GetCalcData().ReloadIfChanged();
    // Comes after the reload, because the base creates the CWaterEntry and fills the grid.
    return CWaterEntryDlg::OnInitDialog();
}
