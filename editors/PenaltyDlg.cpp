/*
 * Moves two whole numbers, both starting at 0, between the members and the edit fields; the same
 * exchange runs when the dialog opens and on OK.
 */
#include "editors/PenaltyDlg.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/bill_ids.h"

IMPLEMENT_DYNAMIC(CPenaltyDlg, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CPenaltyDlg, "tavelin")

CPenaltyDlg::CPenaltyDlg(CWnd* pParent) : CDialog(IDD_PENALTY, pParent), m_nDays(0), m_nFee(0) {}

void CPenaltyDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PENALTY_DAYS, m_nDays);
    DDX_Text(pDX, IDC_PENALTY_FEE, m_nFee);
}
