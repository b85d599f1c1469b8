/*
 * Shows one remittance from strings and slip pointers the caller sets before DoModal, as the base
 * OnInitDialog copies the strings to the controls. Each slip button passes its own list to one
 * shared loop, which opens a read-only slip dialog per entry. The slips must outlive this dialog.
 */
#include "app/SoukinDlg.h"

#include "app/BillMonthEdit.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/remit_ids.h"

IMPLEMENT_DYNAMIC(CSoukinDlg, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSoukinDlg, "tavelin")

BEGIN_MESSAGE_MAP(CSoukinDlg, CDialog)
ON_BN_CLICKED(IDC_SOUKIN_OWNER_SLIP, OnOwnerSlip)
ON_BN_CLICKED(IDC_SOUKIN_DEDUCTION_SLIP, OnDeductionSlip)
END_MESSAGE_MAP()

CSoukinDlg::CSoukinDlg(CWnd* pParent) : CDialog(IDD_SOUKIN, pParent) {}

void CSoukinDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SOUKIN_NUMBER, m_strNumber);
    DDX_Text(pDX, IDC_SOUKIN_SUMMARY, m_strSummary);
    DDX_Text(pDX, IDC_SOUKIN_DATE, m_strDate);
    DDX_Text(pDX, IDC_SOUKIN_AMOUNT, m_strAmount);
}

BOOL CSoukinDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // An empty list greys its button, so a click always finds a slip to show.
    GetDlgItem(IDC_SOUKIN_OWNER_SLIP)->EnableWindow(!m_arrOwnerSlips.empty());
    GetDlgItem(IDC_SOUKIN_DEDUCTION_SLIP)->EnableWindow(!m_arrDeductionSlips.empty());
    return TRUE;
}

void CSoukinDlg::ShowSlips(const std::vector<CBillMonth*>& slips) {
    for (CBillMonth* pSlip : slips) {
        CBillMonthEdit dlg(this);
        dlg.m_pSlip = pSlip;
        dlg.m_bReadOnly = TRUE;
        // Any result but IDOK ends the run: with three slips, cancelling the second leaves the
        // third unopened.
        if (dlg.DoModal() != IDOK)
            break;
    }
}

void CSoukinDlg::OnOwnerSlip() {
    ShowSlips(m_arrOwnerSlips);
}

void CSoukinDlg::OnDeductionSlip() {
    ShowSlips(m_arrDeductionSlips);
}
