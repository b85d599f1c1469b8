// Ids of the room and building rent-and-conditions pages, the owner-statement deductions
// page and its two deduction-item dialogs.
#pragma once

#define IDD_MENU_BLD_ATTRIBUTE 331
#define IDD_MENU_BLD_COMMON 339
#define IDD_COM_ITEM_SPECIAL 340
#define IDD_COM_ITEM 341
#define IDD_MENU_RES_ATTRIBUTE 373

// The item grids and their commands (the context menus send the same ids).
#define IDC_RENT_LIST 1013
#define IDC_RENT_MODIFY 1111
#define IDC_RENT_ADD 1112
#define IDC_RENT_DELETE 1078
#define IDC_RENT_UP 1127
#define IDC_RENT_DOWN 1128

// The rent-and-conditions pages.
#define IDC_RENT_WATER 1114
#define IDC_RENT_ELECTRIC 1115
#define IDC_RENT_GAS 1116
#define IDC_RENT_PETS 1119
#define IDC_RENT_MAIN_CONDITIONS 1210
#define IDC_RENT_WOMEN_ONLY 1118
#define IDC_RENT_STUDENTS_ONLY 1120
#define IDC_RENT_INSTRUMENTS 1262
#define IDC_RENT_MONTHLY 1121
#define IDC_RENT_DOUBLE_TYPE 1122
#define IDC_RENT_MIN_PERIOD 1123
#define IDC_RENT_NO_GARAGE_CERT 1407
#define IDC_RENT_INSURANCE 324
#define IDC_RENT_OTHER_CONDITIONS 1124

// The deductions page (the metered boxes are the rent pages' 1114-1116).
#define IDC_DEDUCT_FEE_TAX 1132
#define IDC_DEDUCT_WATER_FEE 1089
#define IDC_DEDUCT_PARKING_FEE 1090
#define IDC_DEDUCT_CLEANING 1756
#define IDC_DEDUCT_READING_DATE 1296
#define IDC_DEDUCT_READING_PREV 1584
#define IDC_DEDUCT_READING_NOW 1245
#define IDC_DEDUCT_USAGE 1587
#define IDC_DEDUCT_WATER_CHARGE 1586
#define IDC_DEDUCT_WATER_ADJUST 1183

// The deduction-item dialog.
#define IDC_COMITEM_NAME 1012
#define IDC_COMITEM_AMOUNT 1131
#define IDC_COMITEM_ADD_TAX 1132
#define IDC_COMITEM_MEMO 1055
#define IDC_COMITEM_PER_ROOM 1767
#define IDC_COMITEM_MOVE_IN 1768
#define IDC_COMITEM_MOVE_OUT 1769
#define IDC_COMITEM_PER_RENTAL 1774
// The special management-fee dialog.
#define IDC_COMITEM_FEE_FIXED 1016
#define IDC_COMITEM_FEE_RATIO 1017
#define IDC_COMITEM_FIXED_FEE 1137
#define IDC_COMITEM_RATIO 1138
