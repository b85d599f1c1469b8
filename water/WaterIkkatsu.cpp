/*
 * Sets up the monthly window by passing its template and kindMonthly to CWaterEntryDlg and
 * connecting the clear, cycle and parent meter buttons to the inherited handlers.
 */
#include "water/WaterIkkatsu.h"

#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/water_ids.h"

IMPLEMENT_DYNAMIC(CWaterIkkatsu, CWaterEntryDlg)
IMPLEMENT_DIALOG_RESOURCES(CWaterIkkatsu, "tavelin", IDC_WATER_CELL_EDIT)

BEGIN_MESSAGE_MAP(CWaterIkkatsu, CWaterEntryDlg)
ON_BN_CLICKED(IDC_WATER_CLEAR, OnClear)
ON_BN_CLICKED(IDC_WATER_CYCLE, OnReadingCycle)
ON_BN_CLICKED(IDC_WATER_PARENT, OnParentMeter)
END_MESSAGE_MAP()

CWaterIkkatsu::CWaterIkkatsu() : CWaterEntryDlg(IDD_WATER_IKKATSU, CWaterEntry::kindMonthly) {}
