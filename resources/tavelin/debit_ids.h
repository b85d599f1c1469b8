// Ids of the direct-debit data windows and the reconciliation of the bank's answer
#pragma once

#define IDD_KESHIKOMI 516

#define IDC_KESHI_LOAD 1736
#define IDC_KESHI_PRINT 1029
#define IDC_KESHI_POST 1142
#define IDC_KESHI_REDO 1550
#define IDC_KESHI_RECORDS 1013
#define IDC_KESHI_TENANTS_LABEL 1349
#define IDC_KESHI_TENANTS 1180
#define ID_KESHI_PRINT_DIRECT 1775
#define ID_KESHI_PRINT_WORD 1776
