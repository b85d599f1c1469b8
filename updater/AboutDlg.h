#pragma once
#include "platform/ui/Dialog.h"
#include "resources/quillet/updater_ids.h"

// The version box of the updater.
class CAboutDlg : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };
    CAboutDlg() : CDialog(IDD) {}
};
