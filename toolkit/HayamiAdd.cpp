/*
 * Exchanges the last usage, the check box and the new price with the dialog, and enables the price
 * field only while the box is clear.
 */
#include "toolkit/HayamiAdd.h"

#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/formula_ids.h"

IMPLEMENT_DYNAMIC(CHayamiAdd, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CHayamiAdd, "tavelin")

BEGIN_MESSAGE_MAP(CHayamiAdd, CDialog)
ON_BN_CLICKED(IDC_HAYAMI_KEEP_PRICE, OnKeepPrice)
END_MESSAGE_MAP()

CHayamiAdd::CHayamiAdd(CWnd* pParent)
    : CDialog(IDD_HAYAMI_ADD, pParent), m_nEndUsage(0), m_bKeepPrice(TRUE), m_nNewPrice(0) {}

void CHayamiAdd::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HAYAMI_LAST_USAGE, m_nEndUsage);
    // Must directly follow the exchange of its own field, since a refused value puts the focus on
    // the control last exchanged.
    DDV_MinMaxUInt(pDX, m_nEndUsage, 0, MAX_END_USAGE);
    DDX_Check(pDX, IDC_HAYAMI_KEEP_PRICE, m_bKeepPrice);
    DDX_Text(pDX, IDC_HAYAMI_NEW_PRICE, m_nNewPrice);
}

BOOL CHayamiAdd::OnInitDialog() {
    CDialog::OnInitDialog();
    // Uses the member, which the caller may have preset before showing the dialog.
    GetDlgItem(IDC_HAYAMI_NEW_PRICE)->EnableWindow(!m_bKeepPrice);
    return TRUE;
}

void CHayamiAdd::OnKeepPrice() {
    // An exchange stops at the first refused field, and the usage comes before the check box, so
    // m_bKeepPrice may still be old afterwards.
    UpdateData(TRUE);
    // The box decides even when another field's text was refused above.
    BOOL bKeep =
        static_cast<CButton*>(GetDlgItem(IDC_HAYAMI_KEEP_PRICE))->GetCheck() == BST_CHECKED;
    GetDlgItem(IDC_HAYAMI_NEW_PRICE)->EnableWindow(!bKeep);
}
