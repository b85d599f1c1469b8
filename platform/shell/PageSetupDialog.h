#pragma once
// The page set-up dialog: printer, paper size, orientation and margins (millimetres). OK
// keeps the choice; CreatePrinterDC then makes a printer context for it, which the caller
// frees with ::DeleteDC.
#include "platform/shell/CommonDialog.h"
#include "platform/shell/PrinterDC.h"

#define PSD_DEFAULTMINMARGINS 0x00000000u
#define PSD_INHUNDREDTHSOFMILLIMETERS 0x00000008u
#define PSD_MARGINS 0x00000002u
#define PSD_RETURNDEFAULT 0x00000400u

struct PAGESETUPDLG {
    DWORD lStructSize = sizeof(PAGESETUPDLG);
    HWND hwndOwner = nullptr;
    void* hDevMode = nullptr;
    void* hDevNames = nullptr;
    DWORD Flags = PSD_INHUNDREDTHSOFMILLIMETERS;
    POINT ptPaperSize = {21000, 29700}; // hundredths of a millimetre
    RECT rtMinMargin = {400, 400, 400, 400};
    RECT rtMargin = {2000, 2000, 2000, 2000};
};

class CPageSetupDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPageSetupDialog)
public:
    explicit CPageSetupDialog(DWORD dwFlags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS,
                              CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;
    HDC CreatePrinterDC();
    CSize GetPaperSize() const;
    void GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const;
    LPDEVMODE GetDevMode() const { return const_cast<DEVMODE*>(&m_devMode); }
    CString GetDeviceName() const { return m_devMode.dmDeviceName; }
    CString GetDriverName() const { return "CUPS"; }
    CString GetPortName() const { return "lp"; }

    PAGESETUPDLG m_psd;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    DEVMODE m_devMode;
    std::vector<CString> m_printers;
};
