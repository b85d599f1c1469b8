/*
 * Shows the caller's texts in a multiple-selection list and turns the rows marked at OK into
 * flags, so the arrays are filled before DoModal and read after it.
 */
#include "bank/SelectBank.h"

#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/account_ids.h"

IMPLEMENT_DYNAMIC(CSelectBank, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelectBank, "tavelin")

CSelectBank::CSelectBank(CWnd* pParent) : CDialog(IDD_SELECT_BANK, pParent) {}

BOOL CSelectBank::OnInitDialog() {
    CDialog::OnInitDialog();
    CListBox* pList = static_cast<CListBox*>(GetDlgItem(IDC_SELBANK_LIST));
    pList->ResetContent();
    for (INT_PTR i = 0; i < m_arrNames.GetSize(); ++i) {
        const int n = pList->AddString(m_arrNames[i]);
        // The flag list may be shorter than the names; a name without a flag starts unchosen.
        if (i < m_arrSelected.GetSize() && m_arrSelected[i] != 0)
            pList->SetSel(n, TRUE);
    }
    return TRUE;
}

void CSelectBank::OnOK() {
    CListBox* pList = static_cast<CListBox*>(GetDlgItem(IDC_SELBANK_LIST));
    m_arrSelected.SetSize(m_arrNames.GetSize());
    for (INT_PTR i = 0; i < m_arrNames.GetSize(); ++i)
        m_arrSelected[i] = pList->GetSel(static_cast<int>(i)) > 0 ? 1 : 0;
    CDialog::OnOK();
}
