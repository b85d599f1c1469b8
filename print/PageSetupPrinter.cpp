#include "print/PageSetupPrinter.h"

#include "platform/core/MessageBox.h"
#include "platform/shell/PageSetupDialog.h"

CPrinterDC* GetPageSetupPrinterDC(CWnd* pParent) {
    // The dialog takes the profile's printer as its first choice.
    CPageSetupDialog dlg(PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS, pParent);
    if (dlg.DoModal() != IDOK) {
        AfxMessageBox("印刷を中止しました。", MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    return new CPrinterDC(*dlg.GetDevMode());
}
