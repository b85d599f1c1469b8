/*
 * Asks for a number of months, 3 unless the caller sets m_nMonths before opening the dialog; the
 * same member holds the answer after OK.
 */
#include "app/DietOption.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "resources/tavelin/allbld_ids.h"

IMPLEMENT_DYNAMIC(CDietOption, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CDietOption, "tavelin")

CDietOption::CDietOption(CWnd* pParent) : CDialog(IDD_DIET_OPTION, pParent), m_nMonths(3) {}

void CDietOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DIET_MONTHS, m_nMonths);
}

BOOL CDietOption::OnInitDialog() {
    CDialog::OnInitDialog();
    // The arrows move between 0 and 120 months, that is up to ten years.
    if (auto* pSpin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_DIET_SPIN)))
        pSpin->SetRange32(0, 120);
    return TRUE;
}
