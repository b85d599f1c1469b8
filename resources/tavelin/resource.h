// Resource ids of Tavelin
#define IDD_ABOUTBOX 100
#define IDR_MAINFRAME 128
#include "main_ids.h"
