#include "maintenance/SelectKouho.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/maintenance_ids.h"

IMPLEMENT_DYNAMIC(CSelectKouho, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelectKouho, "tavelin")

CSelectKouho::CSelectKouho(CWnd* pParent) : CDialog(IDD_SELECT_KOUHO, pParent) {}

void CSelectKouho::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_KOUHO_LABEL, m_strLabel);
    if (pDX->m_bSaveAndValidate) {
        // The picked line by its index: candidates may repeat or be empty, so a search by
        // text could not tell them apart.
        auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_KOUHO_LIST));
        const int nSel = pList ? pList->GetCurSel() : -1;
        m_strChosen =
            nSel >= 0 && nSel < m_arrCandidates.GetSize() ? m_arrCandidates[nSel] : CString();
    }
}

BOOL CSelectKouho::OnInitDialog() {
    if (auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_KOUHO_LIST))) {
        pList->ResetContent();
        for (INT_PTR i = 0; i < m_arrCandidates.GetSize(); ++i)
            pList->AddString(m_arrCandidates[i]);
    }
    CDialog::OnInitDialog();
    return TRUE;
}
