// Ids of the building menu window, the room processing window and their tab hosts.
#define IDD_BLD_MENU 317
#define IDD_MENU_BLD 318
#define IDD_DLG_MENU 370
#define IDD_MENU_RES 371
#define IDD_MENU_CUST 399
#define IDD_MENU_CONTRACT 406
// The empty, disabled page of a tab whose page is not built yet.
#define IDD_MENU_PAGE_NOT_YET 698

// The category buttons: one radio group that starts at 1016.
#define IDC_MENU_CAT_FIRST 1016
#define IDC_MENU_CAT_PROPERTY 1016
#define IDC_MENU_CAT_TENANT 1017
#define IDC_MENU_CAT_CONTRACT 1018
#define IDC_MENU_CAT_RENT 1019
#define IDC_MENU_CAT_RENEWAL 1020
#define IDC_MENU_CAT_MOVEOUT 1136
#define IDC_MENU_CAT_TROUBLE 1021
#define IDC_MENU_CAT_ETC 1024
#define IDC_BLDMENU_CAT_PRINT 1017
#define IDC_BLDMENU_CAT_MAINTENANCE 1018
#define IDC_BLDMENU_CAT_ETC 1019

#define IDC_MENU_CHECK 1022
#define IDC_MENU_PLACE 1023
#define IDC_MENU_TAB 1024
#define IDC_MENU_PICTURE 1096
#define IDC_MENU_GUIDE 1441
