// Ids of the busy prompt that the edit locks of buildings and tenancies show.
#define IDD_CHECK_RETRY 550
#define IDC_CHECK_RETRY_NAME 1012
#define IDC_OPEN_READONLY 1855
