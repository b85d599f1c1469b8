#pragma once
// Sending the vacant rooms to the listing service: the upload dialog and its progress window.
#define IDD_SEND_WEB_KV 567
#define IDD_SEND_PROCESS_KV 568

#define IDC_SENDWEB_ACCOUNT 1002
#define IDC_SEND_PROGRESS 1011
#define IDC_SENDWEB_ROOMS 1013
#define IDC_SENDWEB_MODE_FULL 1016
#define IDC_SENDWEB_MODE_CHANGED 1017
#define IDC_SENDWEB_MODE_SELECTED 1018
#define IDC_SEND_LOG 1441
#define IDC_SENDWEB_SEND 1556
#define IDC_SENDWEB_SELECT_ALL 1564
#define IDC_SENDWEB_IMAGE 1571
