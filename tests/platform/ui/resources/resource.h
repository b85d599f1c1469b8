// Ids of the test resources
#define IDD_TEST 200
#define IDD_PAGE1 201
#define IDD_PAGE2 202
#define IDD_SHEETHOST 203
// The document template in the application tests takes its strings from this id.
#define IDR_MAINFRAME 128
#define IDC_NAME 1001
#define IDC_AGE 1002
#define IDC_MEMBER 1003
#define IDC_KIND1 1004
#define IDC_KIND2 1005
#define IDC_KIND3 1006
#define IDC_CITY 1007
#define IDC_LIST 1008
#define IDC_CLEAR 1009
#define IDC_RATE 1010
#define IDC_NOTE 1011
#define IDC_PAGE1_EDIT 1020
#define IDC_PAGE2_EDIT 1021
// The next two ids are sums on this one, 32801 and 32802, so changing it moves all three.
#define ID_TOOL_FIRST 32800
#define ID_TOOL_SECOND (ID_TOOL_FIRST + 1)
#define ID_TOOL_THIRD (ID_TOOL_FIRST + 2)
#define IDS_GREETING 61000
#define TEXT_MACRO "not a number"
