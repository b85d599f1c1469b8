// Ids of the toolkit's own dialogs: the date picker, the period dialog and the progress
// boxes.
#define IDD_DATE_CHOICE 328
#define IDD_GET_TERM 365
#define IDD_SHOW_PROCESS 315
#define IDD_SHORT_MESSAGE 446
#define IDD_PROCESS 524
#define IDB_CALENDAR_BUTTON 330

#define IDC_PROCESS_BAR 1011
#define IDC_DATE_ERA 1019
#define IDC_DATE_YEAR 1020
#define IDC_DATE_YEAR_SPIN 1021
#define IDC_DATE_MONTH 1022
#define IDC_DATE_CALENDAR 1023
#define IDC_TERM_FROM 1202
#define IDC_TERM_FROM_BUTTON 1203
#define IDC_TERM_TO 1204
#define IDC_TERM_TO_BUTTON 1205
#define IDC_PROCESS_TEXT 1304
