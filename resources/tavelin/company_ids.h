// Ids of the company information sheet, its manager and postal-transfer dialogs, and the
// mail account dialog. The address fields of the company page use the shared ids of
// owner_ids.h (1037-1040, 1061, 1062).
#pragma once

#define IDD_USER_PAGE1 429
#define IDD_USER_PAGE2 430
#define IDD_USER_PAGE3 431
#define IDD_USER_LEADER 432
#define IDD_YUBIN_OPTION 433
#define IDD_USER_MAIL_ACCOUNT 465

#define IDC_CO_SUPPORT_MAIL 1005
#define IDC_CO_NAME 1012
#define IDC_CO_LIST 1013
#define IDC_CO_LICENSE_NO 1030
#define IDC_CO_EDIT 1111
#define IDC_CO_ADD 1112
#define IDC_CO_DELETE 1078
#define IDC_CO_ADDRESS2 1087
#define IDC_CO_TEL 1088
#define IDC_CO_FAX 1089
#define IDC_CO_POSTAL 1142
#define IDC_CO_REPRESENTATIVE 1531
#define IDC_CO_LICENSE_DATE 1533
#define IDC_CO_CUSTOMER_NO 1534
#define IDC_CO_WEB_ADDRESS 1535

#define IDC_YUBIN_FILE 1243
#define IDC_YUBIN_CENTER 1548
#define IDC_YUBIN_KIND 1549
#define IDC_YUBIN_RETRANSFER 1550
#define IDC_YUBIN_DAYS 1551

#define IDC_MAIL_ADDRESS 1005
#define IDC_MAIL_SENDER 1012
#define IDC_MAIL_ACCOUNT 1324
#define IDC_MAIL_SERVER 1605
#define IDC_MAIL_PASSWORD 1608
#define IDC_MAIL_PORT587 1611
