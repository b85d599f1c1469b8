// Ids of the updater's download window; the icon, the About box and its string are shared
// with the About box's script and defined here only when that script has not done so.
#define IDD_QUILLET_DIALOG 102
#define IDC_STATUS_TEXT 1000
#ifndef IDR_MAINFRAME
#define IDR_MAINFRAME 128
#endif
#ifndef IDD_ABOUTBOX
#define IDD_ABOUTBOX 100
#endif
#ifndef IDS_ABOUTBOX
#define IDS_ABOUTBOX 101
#endif
#ifndef IDM_ABOUTBOX
#define IDM_ABOUTBOX 0x0010
#endif
