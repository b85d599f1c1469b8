/*
 * Shows the days found in m_arrDays and answers with the one at the chosen index; m_arrDays and
 * m_bPaymentDay must be set before the dialog opens, since its texts and lines are built as it
 * initialises.
 */
#include "documents/SelectShimebi.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/genchoice_ids.h"

IMPLEMENT_DYNAMIC(CSelectShimebi, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSelectShimebi, "tavelin")

CSelectShimebi::CSelectShimebi(CWnd* pParent)
    : CDialog(IDD_SELECT_SHIMEBI, pParent), m_bPaymentDay(0), m_nDay(0) {}

void CSelectShimebi::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SELECT_COMBO, m_combo);
}

BOOL CSelectShimebi::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_bPaymentDay) {
        SetDlgItemText(IDC_SHIMEBI_QUESTION, "支払日が何日になっている建物を集計しますか？");
        SetDlgItemText(IDC_SHIMEBI_LABEL, "支払日：");
    }
    // Line i of the combo stands for m_arrDays[i], which OnOK relies on; an empty array leaves no
    // line to select, so GetCurSel then gives a negative index.
    m_combo.ResetContent();
    for (INT_PTR i = 0; i < m_arrDays.GetSize(); ++i) {
        CString text;
        text.Format("%d", static_cast<int>(m_arrDays[i]));
        m_combo.AddString(text);
    }
    m_combo.SetCurSel(0);
    return TRUE;
}

void CSelectShimebi::OnOK() {
    int nSel = m_combo.GetCurSel();
    // Without a day there is nothing to answer, and OK is the only button: it gives up.
    if (nSel < 0 || nSel >= m_arrDays.GetSize()) {
        EndDialog(IDCANCEL);
        return;
    }
    m_nDay = static_cast<int>(m_arrDays[nSel]);
    EndDialog(IDOK);
}
