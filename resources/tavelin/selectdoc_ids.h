// Ids of the choice of the documents to make under one document button.
#pragma once

#define IDD_SELECT_DOC 349

#define IDC_SELDOC_LIST 1013
#define IDC_SELDOC_EDIT_TEMPLATE 1077
#define IDC_SELDOC_DELETE 1078
#define IDC_SELDOC_REGISTER 1112
#define IDC_SELDOC_EDIT_DEF 1436
#define IDC_SELDOC_SKIP_SINGLE 1437
#define IDC_SELDOC_MORE 1743
#define IDC_SELDOC_RENORMALISE 1744
