// Ids of the dialog that finds a further document for a document button.
#pragma once

#define IDD_SEARCH_DOC 350

#define IDC_SEARCHDOC_LIST 1013
#define IDC_SEARCHDOC_SPECIFY 1097
#define IDC_SEARCHDOC_DOWNLOAD 1438
#define IDC_SEARCHDOC_LEVEL 1751
