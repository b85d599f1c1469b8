// Ids of the generator's choice and day dialogs and of the guarantee-company dialog that
// starts the subrogation claims.
#pragma once

#define IDD_SELECT_BOX 440
#define IDD_SELECT_SHIMEBI 454
#define IDD_SELECT_HOSHO 582

#define IDC_SELECT_PROMPT 1082
#define IDC_SELECT_COMBO 1510
#define IDC_SHIMEBI_QUESTION 1349
#define IDC_SHIMEBI_LABEL 2003
#define IDC_HOSHO_DISTRICT 2002
