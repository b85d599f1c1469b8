// Ids of the version-up dialog and its progress window.
#pragma once

#define IDD_DOWNLOADING 499
#define IDD_VERSION_UP 546

#define IDC_VERSIONUP_INFO 1121
#define IDC_DOWNLOAD_LOG 1441
#define IDC_VERSIONUP_MORE 1846
