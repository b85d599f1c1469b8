// Resource ids of Quillet
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDR_MAINFRAME 128
#define IDM_ABOUTBOX 0x0010
