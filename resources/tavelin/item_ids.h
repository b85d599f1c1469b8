// Ids of the charge-item editor and the choice of the list a new item goes into.
#pragma once

#define IDD_ITEM_DETAIL 333
#define IDD_ITEM_KIND 334

#define IDC_ITEM_NAME 1012
#define IDC_ITEM_MONTHS 1130
#define IDC_ITEM_MONTHS_SPIN 1021
#define IDC_ITEM_AMOUNT 1214
#define IDC_ITEM_ADD_TAX 1132
#define IDC_ITEM_MEMO 1055
#define IDC_ITEM_NO_BILL 1135
// The nature of the money: one radio group in this order; 1024 is never shown.
#define IDC_ITEM_NATURE_SALES 1016
#define IDC_ITEM_NATURE_OWNER 1017
#define IDC_ITEM_NATURE_HIDDEN 1024
#define IDC_ITEM_NATURE_AGENT_HELD 1018
#define IDC_ITEM_NATURE_OWNER_HELD 1019
#define IDC_ITEM_FEE_FIXED 1020
#define IDC_ITEM_FEE_RATIO 1136
#define IDC_ITEM_FIXED_FEE 1137
#define IDC_ITEM_RATIO 1138
#define IDC_ITEM_SEPARATE 1757
#define IDC_ITEM_SEPARATE_NOTE 1758

// The list of a new item: one radio group.
#define IDC_ITEM_KIND_MONTHLY 1016
#define IDC_ITEM_KIND_MOVE_IN 1017
#define IDC_ITEM_KIND_RENEWAL 1018
