// Ids of the account dialog, the company-account choice and the bank choice. The account
// dialog's account fields are the shared ones of owner_ids.h (1098-1103, 1033, 1030, 1012, 1080).
#pragma once
#include "owner_ids.h"

#define IDD_USER_ACCOUNT 402
#define IDD_SEL_ACCOUNT 443
#define IDD_SELECT_BANK 566

#define IDC_UACCOUNT_CHOICE_LABEL 1001
#define IDC_UACCOUNT_CUSTOMER_NO 1302
#define IDC_UACCOUNT_LAST_TEXT 1303
#define IDC_UACCOUNT_CUSTOMER_LABEL 1349
#define IDC_UACCOUNT_CONSIGNOR 1350
#define IDC_UACCOUNT_BRANCH_LABEL 1351
#define IDC_UACCOUNT_BRANCH_KANA_LABEL 1352
#define IDC_UACCOUNT_NUMBER_LABEL 1353
#define IDC_UACCOUNT_LAST_LABEL 1354

#define IDC_SELACCOUNT_LIST 1013
#define IDC_SELBANK_LIST 1013
