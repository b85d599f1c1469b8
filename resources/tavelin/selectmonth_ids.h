// Ids of the dialog that asks the month the remittance totals are for.
#pragma once

#define IDD_SELECT_MONTH 573

#define IDC_SELECT_MONTH_COMBO 1999
