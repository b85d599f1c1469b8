// Ids of the meter-reading exchange 466.
#pragma once

#define IDD_POCKET_DIR 466
#define IDC_POCKET_CREATE 1016
#define IDC_POCKET_READ 1017
#define IDC_POCKET_CREATE_NOTE 1018
#define IDC_POCKET_READ_NOTE 1019
