// Ids of the choice of the licensed manager a document names.
#pragma once

#define IDD_SEL_LEADER 442

#define IDC_SELLEADER_LIST 1013
