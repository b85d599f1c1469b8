// Ids of the owner settlement and remittance dialogs.
#define IDD_SEND_OWNER 447
#define IDC_SEND_ALL 1016
#define IDC_SEND_SELECTED 1017
#define IDC_SEND_DATE 1023
#define IDC_SEND_DATE_CHOICE 1092
