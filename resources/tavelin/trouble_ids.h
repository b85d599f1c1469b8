// Ids of the dispute host of the room window and its page.
#pragma once

#define IDD_MENU_TROUBLE 425
#define IDD_MENU_TROUBLE_BASIC 426

#define IDC_TROUBLE_KINDS 1013
#define IDC_TROUBLE_MAKE 1029
#define IDC_TROUBLE_HINT 1055
#define IDC_TROUBLE_DOCS 1180
#define IDC_TROUBLE_ARREARS 1521
#define IDC_TROUBLE_OTHER 1522
#define IDC_TROUBLE_MENU 1743
#define IDC_TROUBLE_RESEARCH 1744
