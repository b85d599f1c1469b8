/*
 * Edits one payment and hands it back through the members. The note has three stages: m_strNote
 * comes in, m_strNoteText is what the user sees and changes, and OnOK composes both with the
 * payment method into m_strNote again. Leaving the amount field proposes a new note from the
 * tenancy's bills.
 */
#include "app/ReceiptsDlg.h"
#include "documents/DocButtons.h"

#include "ledger/BillPreview.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CReceiptsDlg, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CReceiptsDlg, "tavelin")

BEGIN_MESSAGE_MAP(CReceiptsDlg, CDialog)
ON_BN_CLICKED(IDC_RECEIPT_DATE_BUTTON, OnDateButton)
ON_EN_KILLFOCUS(IDC_RECEIPT_AMOUNT, OnAmountKillFocus)
END_MESSAGE_MAP()

CReceiptsDlg::CReceiptsDlg(CWnd* pParent)
    : CDialog(IDD_RECEIPTS, pParent), m_pCust(nullptr), m_bAmountLocked(FALSE),
      m_bMakeReceipt(FALSE), m_nMethod(0) {}

void CReceiptsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_RECEIPT_MAKE, m_bMakeReceipt);
    DDX_Text(pDX, IDC_RECEIPT_NOTE, m_strNoteText);
    DDX_Text(pDX, IDC_RECEIPT_DATE, m_strDate);
    DDX_Radio(pDX, IDC_RECEIPT_METHOD, m_nMethod);
    DDX_Text(pDX, IDC_RECEIPT_AMOUNT, m_strAmount);
}

BOOL CReceiptsDlg::OnInitDialog() {
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar)) {
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_RECEIPT_DATE_BUTTON)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    }
    // Kept apart because OnOK needs the original note beside the edited one.
    m_strOpenedWith = m_strNote;
    m_strNoteText = m_strNote;
    CDialog::OnInitDialog();
    if (m_bAmountLocked)
        GetDlgItem(IDC_RECEIPT_AMOUNT)->EnableWindow(FALSE);
    if (!DocValuesBuilt(docValuesCore))
        m_bMakeReceipt = FALSE;
    EnableDocButton(this, IDC_RECEIPT_MAKE, docValuesCore);
    // A receipt corrected afterwards (its amount fixed) gets no second document.
    if (m_bAmountLocked) {
        // Done after EnableDocButton so that the locked state has the last word on the check box.
        m_bMakeReceipt = FALSE;
        GetDlgItem(IDC_RECEIPT_MAKE)->EnableWindow(FALSE);
    }
    // Shows the check mark as it stands after the changes above.
    UpdateData(FALSE);
    return TRUE;
}

void CReceiptsDlg::OnDateButton() {
    RunDateChoice(this, m_strDate);
}

void CReceiptsDlg::OnAmountKillFocus() {
    if (!m_pCust)
        return;
    // Fetches all fields, so that the UpdateData(FALSE) below does not overwrite other typing with
    // old values.
    UpdateData(TRUE);
    int nAmount = 0;
    // A mistyped amount proposes nothing; OK tells the user.
    if (!CBillPreview::ReadAmountText(m_strAmount, nAmount))
        return;
    // A readable amount replaces whatever the note field held.
    m_strNoteText = CBillPreview::ProposeReceiptNote(*m_pCust, nAmount);
    UpdateData(FALSE);
}

void CReceiptsDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Serves only to test the text; the caller gets the amount as m_strAmount.
    int nAmount = 0;
    if (!CBillPreview::ReadAmountText(m_strAmount, nAmount)) {
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_ICONEXCLAMATION);
        // The dialog stays open with the cursor in the wrong field, and m_strNote is still
        // unchanged.
        GetDlgItem(IDC_RECEIPT_AMOUNT)->SetFocus();
        return;
    }
    m_strNote = CBillPreview::ComposeReceiptNote(m_strNoteText, m_strOpenedWith, m_nMethod);
    EndDialog(IDOK);
}
