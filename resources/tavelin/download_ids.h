#pragma once
// The notices shown while the maker's server is asked, and the lists of templates and
// formulas it offers for download.
#define IDD_CONNECT_SHORUI 355
#define IDD_CONNECT_SERVER 482
#define IDD_DOWNLOADABLE 353
#define IDD_DOWNLOAD_CALC 561

#define IDC_DOWNLOAD_LIST 1013
#define IDC_CONNECT_STOP 1061
#define IDC_DOWNLOAD_SCREEN 1654
#define IDC_DOWNLOAD_BUTTON 1655
#define IDC_DOWNLOAD_KIND 1982
#define IDC_DOWNLOAD_PREF 1983
