#pragma once
// The print dialog: the printer and the number of copies. With PD_RETURNDC the dialog makes
// the printer context on OK (m_pd.hDC, GetPrinterDC) and frees it when it is destroyed
// unless the caller took it (set m_pd.hDC to NULL); CreatePrinterDC hands out one the
// caller frees with ::DeleteDC. With the profile's print folder set, the folder stands in
// for the printer and the dialog says so.
#include "platform/shell/CommonDialog.h"
#include "platform/shell/PrinterDC.h"

#define PD_ALLPAGES 0x00000000u
#define PD_SELECTION 0x00000001u
#define PD_PAGENUMS 0x00000002u
#define PD_NOSELECTION 0x00000004u
#define PD_NOPAGENUMS 0x00000008u
#define PD_COLLATE 0x00000010u
#define PD_PRINTTOFILE 0x00000020u
#define PD_PRINTSETUP 0x00000040u
#define PD_NOWARNING 0x00000080u
#define PD_RETURNDC 0x00000100u
#define PD_RETURNDEFAULT 0x00000400u
#define PD_DISABLEPRINTTOFILE 0x00080000u
#define PD_HIDEPRINTTOFILE 0x00100000u
#define PD_USEDEVMODECOPIES 0x00040000u
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000u

// Controls of the system's print and page set-up dialogs.
#define IDC_PRINT_PRINTER 1139
#define IDC_PRINT_COPIES 1154
#define IDC_PAGE_PAPER 1137
#define IDC_PAGE_PORTRAIT 1056
#define IDC_PAGE_LANDSCAPE 1057
#define IDC_PAGE_LEFT 1155
#define IDC_PAGE_TOP 1156
#define IDC_PAGE_RIGHT 1157
#define IDC_PAGE_BOTTOM 1158

struct PRINTDLG {
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    void* hDevMode = nullptr;  // the dialog's DEVMODE (GetDevMode), owned by the dialog
    void* hDevNames = nullptr; // not used here
    HDC hDC = nullptr;
    DWORD Flags = 0;
    WORD nFromPage = 1;
    WORD nToPage = 1;
    WORD nMinPage = 1;
    WORD nMaxPage = 0xFFFF;
    WORD nCopies = 1;
};

class CPrintDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;

    INT_PTR DoModal() override;
    // The default printer's settings without asking (as PD_RETURNDEFAULT).
    BOOL GetDefaults();
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }
    LPDEVMODE GetDevMode() const { return const_cast<DEVMODE*>(&m_devMode); }
    CString GetDeviceName() const { return m_devMode.dmDeviceName; }
    CString GetDriverName() const { return "CUPS"; }
    CString GetPortName() const { return "lp"; }
    int GetCopies() const { return m_devMode.dmCopies; }
    BOOL PrintCollate() const { return m_devMode.dmCollate != 0; }
    BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }

    PRINTDLG m_pd;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    DEVMODE m_devMode;
    std::vector<CString> m_printers;
};

// Fills the printer list of a dialog (the print folder alone when one is set) and selects
// the name given, else the first.
void AfxFillPrinterCombo(CWnd* pDialog, const std::vector<CString>& printers,
                         const CString& strSelect);
// The printers to offer: the CUPS list, or the print folder's stand-in entry.
std::vector<CString> AfxPrinterChoices();
