/*
 * Shows 100 and 13 at first and passes both numbers between the dialog's fields and its members.
 */
#include "toolkit/HayamiOption.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/formula_ids.h"

IMPLEMENT_DYNAMIC(CHayamiOption, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CHayamiOption, "tavelin")

CHayamiOption::CHayamiOption(CWnd* pParent)
    : CDialog(IDD_HAYAMI_OPTION, pParent), m_nLastUsage(100), m_nDiameter(13) {}

void CHayamiOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HAYAMI_LAST_USAGE, m_nLastUsage);
    // Follows its own field's transfer directly, so that a number outside 0 to 99999 is reported
    // against that field.
    DDV_MinMaxInt(pDX, m_nLastUsage, 0, MAX_LAST_USAGE);
    DDX_Text(pDX, IDC_CALC_DIAMETER, m_nDiameter);
}
