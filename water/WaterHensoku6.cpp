#include "water/WaterHensoku6.h"

#include "model/Agency.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/water_ids.h"
#include "toolkit/CalcData.h"

IMPLEMENT_DYNAMIC(CWaterHensoku6, CWaterEntryDlg)
IMPLEMENT_DIALOG_RESOURCES(CWaterHensoku6, "tavelin", IDC_WATER_CELL_EDIT)

BEGIN_MESSAGE_MAP(CWaterHensoku6, CWaterEntryDlg)
END_MESSAGE_MAP()

CWaterHensoku6::CWaterHensoku6() : CWaterEntryDlg(IDD_WATER_HENSOKU6, CWaterEntry::kindFixed) {}

BOOL CWaterHensoku6::OnInitDialog() {
    if (CAgency* pAgency = GetAgency())
        pAgency->GetCalcData().ReloadIfChanged();
    CWaterEntryDlg::OnInitDialog();
    // Closing a true-up period is done by the next true-up itself: the charge carries the
    // difference on, so this window keeps no clearing of its own.
    if (CWnd* pClear = GetDlgItem(IDC_WATER_CLEAR))
        pClear->EnableWindow(FALSE);
    return TRUE;
}
