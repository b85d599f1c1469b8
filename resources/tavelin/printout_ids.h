// Ids of the printouts category of the building menu window and the column chooser.
#pragma once

#define IDD_MENU_DOC 344
#define IDD_MENU_DOC_BLD 345
#define IDD_SELECT_PRINT_ITEM 346

#define IDC_SELITEM_LIST 1013
#define IDC_DOCBLD_ROSTER_PRINT 1191
#define IDC_DOCBLD_ROSTER_CSV 1192
#define IDC_DOCBLD_RESTORE_SLIPS 1691
