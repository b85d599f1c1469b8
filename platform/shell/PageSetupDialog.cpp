/*
 * Edits a printer, paper, orientation and four margins, held in m_devMode and m_psd. DoModal
 * collects the printer choices and builds the template, OnInitDialog loads the controls from the
 * two structures, and OnOK writes them back. GetPaperSize and CreatePrinterDC work from m_devMode,
 * so they also give an answer before the dialog has run. The printer list is filled by the helper
 * shared with the print dialog.
 */
#include "platform/shell/PageSetupDialog.h"

#include <cstring>

#include "platform/shell/PrintDialog.h"
#include "platform/shell/PrintTarget.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Styles.h"

IMPLEMENT_DYNAMIC(CPageSetupDialog, CCommonDialog)

namespace {

struct Paper {
    short nSize;
    const char* pszName;
};
// The combo box lists the papers in this order, and the first is the fallback when the current
// size is not among them.
const Paper kPapers[] = {
    {DMPAPER_A4, "A4 (210 x 297 mm)"},     {DMPAPER_A3, "A3 (297 x 420 mm)"},
    {DMPAPER_B4, "B4 (257 x 364 mm)"},     {DMPAPER_B5, "B5 (182 x 257 mm)"},
    {DMPAPER_LETTER, "レター (8.5 x 11 インチ)"}, {DMPAPER_JAPANESE_POSTCARD, "はがき (100 x 148 mm)"},
};

// The order left, top, right, bottom is shared by the labels in DoModal and the margin arrays in
// OnInitDialog and OnOK; change them together.
const UINT kMarginIds[] = {IDC_PAGE_LEFT, IDC_PAGE_TOP, IDC_PAGE_RIGHT, IDC_PAGE_BOTTOM};

} // namespace

CPageSetupDialog::CPageSetupDialog(DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    m_psd.Flags = dwFlags;
    // Points into this object, so the structure is valid only as long as the dialog lives.
    m_psd.hDevMode = &m_devMode;
    strncpy(m_devMode.dmDeviceName, AfxGetPrinterName(), sizeof m_devMode.dmDeviceName - 1);
}

// The factor of 10 brings the format's units to the hundredths of a millimetre used by
// ptPaperSize: 2100 becomes 21000, which is 210 mm.
CSize CPageSetupDialog::GetPaperSize() const
{
    CPaperFormat paper = AfxPaperFormat(m_devMode.dmPaperSize, m_devMode.dmOrientation);
    return CSize(paper.nWidthMM10 * 10, paper.nHeightMM10 * 10);
}

void CPageSetupDialog::GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const
{
    if (lpRectMargins)
        *lpRectMargins = m_psd.rtMargin;
    if (lpRectMinMargins)
        *lpRectMinMargins = m_psd.rtMinMargin;
}

// The context stays on the heap so that its handle remains usable after the return. Each call
// makes a new one from the current m_devMode.
HDC CPageSetupDialog::CreatePrinterDC()
{
    CPrinterDC* pDC = new CPrinterDC(m_devMode);
    return pDC->GetSafeHdc();
}

INT_PTR CPageSetupDialog::DoModal()
{
    // Must come before DoModalIndirect, because OnInitDialog fills the combo box from m_printers.
    m_printers = AfxPrinterChoices();
    CResDialog t;
    t.rect = CRect(0, 0, 260, 150);
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.strCaption = "ページ設定";
    t.strFont = "ＭＳ Ｐゴシック";
    t.nFontSize = 9;
    AddControl(t, "Static", "プリンタ名(&N):", 0xFFFF, 8, 10, 60, 10, SS_LEFT);
    AddControl(t, "ComboBox", "", IDC_PRINT_PRINTER, 70, 8, 182, 80,
               CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    AddControl(t, "Static", "用紙サイズ(&Z):", 0xFFFF, 8, 30, 60, 10, SS_LEFT);
    AddControl(t, "ComboBox", "", IDC_PAGE_PAPER, 70, 28, 182, 80,
               CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    AddControl(t, "Button", "印刷の向き", 0xFFFF, 8, 48, 80, 52, BS_GROUPBOX);
    AddControl(t, "Button", "縦(&O)", IDC_PAGE_PORTRAIT, 16, 62, 60, 12,
               BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    AddControl(t, "Button", "横(&A)", IDC_PAGE_LANDSCAPE, 16, 80, 60, 12, BS_AUTORADIOBUTTON);
    AddControl(t, "Button", "余白 (mm)", 0xFFFF, 96, 48, 156, 52, BS_GROUPBOX);
    const char* labels[] = {"左(&L):", "上(&T):", "右(&R):", "下(&B):"};
    for (int i = 0; i < 4; ++i) {
        // Lays the margins out in two columns and two rows: i = 3 gives x = 104 + 74 = 178 and y =
        // 62 + 18 = 80.
        int x = 104 + (i % 2) * 74, y = 62 + (i / 2) * 18;
        AddControl(t, "Static", labels[i], 0xFFFF, x, y + 2, 28, 10, SS_LEFT);
        // WS_GROUP on the first edit ends the radio button group that began with the portrait
        // button.
        AddControl(t, "Edit", "", kMarginIds[i], x + 30, y, 36, 12,
                   ES_NUMBER | WS_BORDER | WS_TABSTOP | (i == 0 ? WS_GROUP : 0u));
    }
    AddControl(t, "Button", "OK", IDOK, 146, 128, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
    AddControl(t, "Button", "キャンセル", IDCANCEL, 202, 128, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return DoModalIndirect(t);
}

BOOL CPageSetupDialog::OnInitDialog()
{
    CCommonDialog::OnInitDialog();
    AfxFillPrinterCombo(this, m_printers, m_devMode.dmDeviceName);
    CComboBox* pPaper = static_cast<CComboBox*>(GetDlgItem(IDC_PAGE_PAPER));
    for (const Paper& p : kPapers) {
        int n = pPaper->AddString(p.pszName);
        // The paper code travels with the item, so OnOK can read it back without relying on the
        // list position.
        pPaper->SetItemData(n, static_cast<DWORD_PTR>(p.nSize));
        if (p.nSize == m_devMode.dmPaperSize)
            pPaper->SetCurSel(n);
    }
    // A size outside the list shows as the first paper, and OK then stores that one.
    if (pPaper->GetCurSel() < 0)
        pPaper->SetCurSel(0);
    CheckRadioButton(IDC_PAGE_PORTRAIT, IDC_PAGE_LANDSCAPE,
                     m_devMode.dmOrientation == DMORIENT_LANDSCAPE ? IDC_PAGE_LANDSCAPE
                                                                   : IDC_PAGE_PORTRAIT);
    const LONG margins[] = {m_psd.rtMargin.left, m_psd.rtMargin.top, m_psd.rtMargin.right,
                            m_psd.rtMargin.bottom};
    // Hundredths become whole millimetres, with any fraction dropped: 2000 shows as 20, and 1250
    // as 12.
    for (int i = 0; i < 4; ++i)
        SetDlgItemInt(kMarginIds[i], static_cast<UINT>(margins[i] / 100));
    return TRUE;
}

void CPageSetupDialog::OnOK()
{
    // Margins are gathered locally first, so a bad field leaves m_psd and m_devMode untouched and
    // the dialog open with the focus on that field.
    LONG margins[4];
    for (int i = 0; i < 4; ++i) {
        BOOL bNumber = FALSE;
        UINT n = GetDlgItemInt(kMarginIds[i], &bNumber, FALSE);
        // Both ends are allowed; 0 stays 0 and 100 is stored as 10000.
        if (!bNumber || n > 100) {
            AfxMessageBox("余白は 0 から 100 mm までの数で指定してください。",
                          MB_OK | MB_ICONEXCLAMATION);
            GetDlgItem(kMarginIds[i])->SetFocus();
            return;
        }
        margins[i] = static_cast<LONG>(n) * 100;
    }
    m_psd.rtMargin = {margins[0], margins[1], margins[2], margins[3]};
    CComboBox* pPaper = static_cast<CComboBox*>(GetDlgItem(IDC_PAGE_PAPER));
    int n = pPaper->GetCurSel();
    if (n >= 0)
        m_devMode.dmPaperSize = static_cast<short>(pPaper->GetItemData(n));
    m_devMode.dmOrientation = IsDlgButtonChecked(IDC_PAGE_LANDSCAPE) ? DMORIENT_LANDSCAPE
                                                                    : DMORIENT_PORTRAIT;
    // With a print folder set, the combo box holds a description of the folder instead of a
    // printer name, so the device name is left alone.
    if (AfxGetPrintFolder().IsEmpty()) {
        CComboBox* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PRINT_PRINTER));
        int p = pCombo->GetCurSel();
        if (p >= 0) {
            CString name;
            pCombo->GetLBText(p, name);
            memset(m_devMode.dmDeviceName, 0, sizeof m_devMode.dmDeviceName);
            strncpy(m_devMode.dmDeviceName, name, sizeof m_devMode.dmDeviceName - 1);
        }
    }
    // Needs the paper size and orientation stored above; taken earlier, it would describe the
    // previous choice.
    CSize size = GetPaperSize();
    m_psd.ptPaperSize = {size.cx, size.cy};
    EndDialog(IDOK);
}
