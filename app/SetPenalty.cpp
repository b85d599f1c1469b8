/*
 * Lists the arrears-fee rules of m_pRes in a grid and adds, changes or deletes them, with a small
 * entry dialog for the values. m_pRes must be set before the dialog opens, since FillRules uses it
 * at once. Each change goes straight into the rule array, followed by a refill of the grid, so
 * leaving with Cancel takes nothing back.
 */
#include "app/SetPenalty.h"

#include "app/TavelinApp.h"
#include "editors/BillPage.h"
#include "editors/PenaltyDlg.h"
#include "model/Res.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/allbld_ids.h"

IMPLEMENT_DYNAMIC(CSetPenalty, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CSetPenalty, "tavelin")

BEGIN_MESSAGE_MAP(CSetPenalty, CDialog)
ON_BN_CLICKED(IDC_SETPEN_EDIT, OnEditRule)
ON_NOTIFY(NM_DBLCLK, IDC_SETPEN_GRID, OnDblClkGrid)
ON_BN_CLICKED(IDC_SETPEN_ADD, OnAddRule)
ON_BN_CLICKED(IDC_SETPEN_DELETE, OnDeleteRule)
END_MESSAGE_MAP()

CSetPenalty::CSetPenalty(CWnd* pParent) : CDialog(IDD_SET_PENALTY, pParent), m_pRes(nullptr) {}

void CSetPenalty::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETPEN_GRID, m_grid);
}

BOOL CSetPenalty::OnInitDialog() {
    CDialog::OnInitDialog();
    static const CFlxColumn kColumns[] = {{2000, "滞納日数(日)"}, {2600, "事務手数料(円)"}};
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(2);
    // Only the header row; FillRules supplies the rest.
    m_grid.SetRows(1);
    m_grid.ValidateCells();
    const CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    // 12 serves when the application object is of another class.
    m_grid.SetRowHeight(pApp ? pApp->m_nGridPoint : 12);
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetHeaderColumns(kColumns, 2);
    m_grid.SetRedraw(TRUE);
    FillRules();
    return TRUE;
}

void CSetPenalty::FillRules() {
    PenaltyRules::Fill(m_grid, *m_pRes);
}

void CSetPenalty::OnEditRule() {
    // Row 0 is the header and row n shows rule n - 1; the header and rows past the last rule are
    // ignored.
    const int nRow = m_grid.m_nMouseRow;
    if (nRow <= 0 || nRow > m_pRes->m_arrPenaltyFees.GetSize())
        return;
    CPenaltyFee* pRule = m_pRes->m_arrPenaltyFees[nRow - 1];
    CPenaltyDlg dlg(this);
    dlg.m_nDays = pRule->m_nDays;
    dlg.m_nFee = pRule->m_nFee;
    if (dlg.DoModal() != IDOK)
        return;
    pRule->m_nDays = dlg.m_nDays;
    pRule->m_nFee = dlg.m_nFee;
    FillRules();
}

void CSetPenalty::OnDblClkGrid(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    OnEditRule();
}

void CSetPenalty::OnAddRule() {
    CPenaltyDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // Made only after OK, so a cancelled entry leaves nothing to free. The array keeps the raw
    // pointer, and OnDeleteRule frees it.
    CPenaltyFee* pRule = new CPenaltyFee;
    pRule->m_nDays = dlg.m_nDays;
    pRule->m_nFee = dlg.m_nFee;
    m_pRes->m_arrPenaltyFees.Add(pRule);
    FillRules();
}

void CSetPenalty::OnDeleteRule() {
    const int nRow = m_grid.m_nMouseRow;
    if (nRow <= 0 || nRow > m_pRes->m_arrPenaltyFees.GetSize())
        return;
    CPenaltyFee* pRule = m_pRes->m_arrPenaltyFees[nRow - 1];
    CString strAsk;
    strAsk.Format("%d日滞納したら、%d円の事務手数料を削除してもよろしいですか", pRule->m_nDays,
                  pRule->m_nFee);
    if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Removing the entry does not free the rule. The pointer leaves the array before the delete,
    // so FillRules meets no freed rule.
    m_pRes->m_arrPenaltyFees.RemoveAt(nRow - 1);
    delete pRule;
    FillRules();
}
