// Ids of the address pickers that open below an address field.
#define IDD_ADDRESS_CHOICE1 321
#define IDD_ADDRESS_CHOICE2 322
#define IDC_PICK_LIST 1013
#define IDC_PICK_CLOSE 1061
#define IDC_PICK_CHOICE 1062
#define IDC_KEY_0 1063
#define IDC_KEY_9 1072
#define IDC_KEY_DASH 1073
#define IDC_KEY_NO 1074
#define IDC_KEY_CHOME 1075
#define IDC_KEY_BANCHI 1078
#define IDC_KEY_GO 1080
#define IDC_KEY_CHIWARI 1081
#define IDC_KEY_SEN 1082
#define IDC_KEY_BAN 1083
#define IDC_KEY_KU 1084
#define IDC_KEY_BU 1085

// The jump dialog, the small jump prompt and the building picker.
#define IDD_JUMP_COND 316
#define IDD_SELECT_BUILD 468
#define IDD_JUMP_COND_MINI 517
#define IDC_FIND_TEXT 1012
#define IDC_FIND_LIST 1013
#define IDC_JUMP_GO 1014
#define IDC_JUMP_HINT 1304
#define IDC_BUILD_SEARCH 1490
#define IDC_JUMP_MINI_PROMPT 1082
#define IDC_JUMP_MINI_TEXT 1552
