/*
 * Chooses a printer and a number of copies, and can hand back a printer context. DoModal gathers
 * the choices and builds the template; OnInitDialog and OnOK move values between the controls and
 * m_devMode, from which the context is made. GetDefaults takes the same route without showing a
 * dialog. The dialog owns the context in m_pd.hDC. The two Afx helpers also serve the page set-up
 * dialog.
 */
#include "platform/shell/PrintDialog.h"

#include <cstring>

#include "platform/io/UserPath.h"
#include "platform/shell/PrintTarget.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Styles.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace {

// Clearing the buffer and copying at most one byte less than its size keeps the name terminated; a
// longer name is cut.
void SetDeviceName(DEVMODE& dm, const CString& name)
{
    memset(dm.dmDeviceName, 0, sizeof dm.dmDeviceName);
    strncpy(dm.dmDeviceName, name, sizeof dm.dmDeviceName - 1);
}

} // namespace

// A print folder replaces the printers altogether, giving a single entry that describes it.
std::vector<CString> AfxPrinterChoices()
{
    CString folder = AfxGetPrintFolder();
    if (!folder.IsEmpty())
        return {CString("フォルダへ保存: ") + UserPath(folder)};
    return AfxEnumPrinters();
}

void AfxFillPrinterCombo(CWnd* pDialog, const std::vector<CString>& printers,
                         const CString& strSelect)
{
    CComboBox* pCombo = static_cast<CComboBox*>(pDialog->GetDlgItem(IDC_PRINT_PRINTER));
    if (!pCombo)
        return;
    pCombo->ResetContent();
    for (const CString& p : printers)
        pCombo->AddString(p);
    // A printer named in the profile stays choosable even when CUPS does not list it now.
    if (AfxGetPrintFolder().IsEmpty() && !strSelect.IsEmpty() &&
        pCombo->FindStringExact(-1, strSelect) < 0)
        pCombo->InsertString(0, strSelect);
    // An empty or unmatched name falls back to the first entry, which in folder mode is the only
    // one.
    int n = strSelect.IsEmpty() ? -1 : pCombo->FindStringExact(-1, strSelect);
    pCombo->SetCurSel(n >= 0 ? n : 0);
    // In folder mode there is nothing to choose, so the box is shown disabled.
    pCombo->EnableWindow(AfxGetPrintFolder().IsEmpty());
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0u);
    m_pd.hDevMode = &m_devMode;
    SetDeviceName(m_devMode, AfxGetPrinterName());
}

// Frees the last context stored in m_pd.hDC. A caller that wants to keep it beyond the dialog must
// take the handle and set the field to null.
CPrintDialog::~CPrintDialog()
{
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
}

BOOL CPrintDialog::GetDefaults()
{
    // Printers are not listed in folder mode, so there the name comes from AfxGetPrinterName
    // alone.
    std::vector<CString> printers = AfxGetPrintFolder().IsEmpty() ? AfxEnumPrinters()
                                                                  : std::vector<CString>();
    CString name = AfxGetPrinterName();
    // The first listed printer stands in only when no name is set; if the list is empty too, the
    // device name stays empty.
    if (name.IsEmpty() && !printers.empty())
        name = printers.front();
    SetDeviceName(m_devMode, name);
    if (m_pd.Flags & PD_RETURNDC) {
        if (m_pd.hDC)
            ::DeleteDC(m_pd.hDC);
        m_pd.hDC = CreatePrinterDC();
    }
    return TRUE;
}

// The handle is not recorded in m_pd here. A direct caller therefore has to release it, while
// GetDefaults and DoModal store it for the destructor.
HDC CPrintDialog::CreatePrinterDC()
{
    CPrinterDC* pDC = new CPrinterDC(m_devMode);
    return pDC->GetSafeHdc();
}

INT_PTR CPrintDialog::DoModal()
{
    m_printers = AfxPrinterChoices();
    CResDialog t;
    t.rect = CRect(0, 0, 240, 90);
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.strCaption = (m_pd.Flags & PD_PRINTSETUP) ? "プリンタの設定" : "印刷";
    t.strFont = "ＭＳ Ｐゴシック";
    t.nFontSize = 9;
    AddControl(t, "Static", "プリンタ名(&N):", 0xFFFF, 8, 10, 60, 10, SS_LEFT);
    AddControl(t, "ComboBox", "", IDC_PRINT_PRINTER, 70, 8, 162, 80,
               CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    AddControl(t, "Static", "部数(&C):", 0xFFFF, 8, 32, 60, 10, SS_LEFT);
    AddControl(t, "Edit", "1", IDC_PRINT_COPIES, 70, 30, 40, 12,
               ES_NUMBER | WS_BORDER | WS_TABSTOP);
    AddControl(t, "Button", "OK", IDOK, 126, 68, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AddControl(t, "Button", "キャンセル", IDCANCEL, 182, 68, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    INT_PTR result = DoModalIndirect(t);
    // Made only after OnOK has filled m_devMode, so it carries the chosen printer and copies.
    // Cancelling keeps any earlier context.
    if (result == IDOK && (m_pd.Flags & PD_RETURNDC)) {
        if (m_pd.hDC)
            ::DeleteDC(m_pd.hDC);
        m_pd.hDC = CreatePrinterDC();
    }
    return result;
}

BOOL CPrintDialog::OnInitDialog()
{
    CCommonDialog::OnInitDialog();
    AfxFillPrinterCombo(this, m_printers, m_devMode.dmDeviceName);
    SetDlgItemInt(IDC_PRINT_COPIES, static_cast<UINT>(m_devMode.dmCopies));
    return TRUE;
}

void CPrintDialog::OnOK()
{
    BOOL bNumber = FALSE;
    UINT nCopies = GetDlgItemInt(IDC_PRINT_COPIES, &bNumber, FALSE);
    // 1 and 999 pass; 0, 1000 or an empty field keeps the dialog open with nothing stored. The
    // upper limit also fits the short in dmCopies.
    if (!bNumber || nCopies < 1 || nCopies > 999) {
        AfxMessageBox("部数は 1 から 999 までの数で指定してください。", MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_PRINT_COPIES)->SetFocus();
        return;
    }
    m_devMode.dmCopies = static_cast<short>(nCopies);
    m_pd.nCopies = static_cast<WORD>(nCopies);
    // The folder entry is no printer name, so it must not reach dmDeviceName.
    if (AfxGetPrintFolder().IsEmpty()) {
        CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PRINT_PRINTER));
        int n = pCombo->GetCurSel();
        if (n >= 0) {
            CString name;
            pCombo->GetLBText(n, name);
            SetDeviceName(m_devMode, name);
        }
    }
    EndDialog(IDOK);
}
