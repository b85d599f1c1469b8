// Ids of the dialogs that check how controls look side by side on the screen.
#define IDD_LOOKS_GRIDS 301
#define IDC_LOOKS_PLAIN_GRID 3001
#define IDC_LOOKS_ITEM_GRID 3002
#define IDC_LOOKS_REPORT 3003
#define IDD_LOOKS_ROW 302
#define IDC_LOOKS_EDIT 3010
#define IDC_LOOKS_LIST 3011
#define IDC_LOOKS_TYPED 3012
#define IDD_LOOKS_RADIOS 303
#define IDC_LOOKS_MONTHLY 3020
#define IDC_LOOKS_NOTE 3021
#define IDC_LOOKS_DAILY 3022
#define IDC_LOOKS_YEARLY 3023
#define IDC_LOOKS_CUT 3024
#define IDC_LOOKS_ROUND 3025
