#include "toolkit/CalcHayami.h"

#include <cmath>

#include "model/Agency.h"
#include "model/Money.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/formula_ids.h"
#include "toolkit/HayamiAdd.h"

IMPLEMENT_DYNAMIC(CCalcHayami, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CCalcHayami, "tavelin")

BEGIN_MESSAGE_MAP(CCalcHayami, CDialog)
ON_NOTIFY(NM_CLICK, IDC_CALC_GRID, OnClickGrid)
ON_BN_CLICKED(IDC_HAYAMI_ADD, OnAdd)
ON_BN_CLICKED(IDC_HAYAMI_CLOSE, OnCloseButton)
ON_BN_CLICKED(IDC_HAYAMI_TO_FORMULA, OnToFormula)
END_MESSAGE_MAP()

namespace {

// A yen amount worked out in floating point, cut toward zero and taken modulo 2^32 as the
// table's 32-bit entries are; a rate setting that makes no sense gives 0, not a crash.
int TruncateYen(double d) {
    if (!std::isfinite(d) || std::fabs(d) >= 9.0e18)
        return 0;
    return static_cast<int>(static_cast<UINT>(static_cast<LONGLONG>(d)));
}

int WrapAdd(int a, int b) {
    return static_cast<int>(static_cast<UINT>(a) + static_cast<UINT>(b));
}

} // namespace

CCalcHayami::CCalcHayami(CWnd* pParent)
    : CDialog(IDD_CALC_HAYAMI, pParent), m_pCellEdit(nullptr), m_nEditRow(-1) {}

CCalcHayami::~CCalcHayami() {
    delete m_pCellEdit;
}

void CCalcHayami::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CALC_FUNCNAME, m_strFuncName);
    DDX_Text(pDX, IDC_CALC_DESCRIPTION, m_strDescription);
    DDX_Control(pDX, IDC_CALC_GRID, m_grid);
}

BOOL CCalcHayami::OnInitDialog() {
    CDialog::OnInitDialog();
    CAgency* pAgency = GetAgency();

    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(2);
    m_grid.SetRows(static_cast<int>(m_arrQuickTable.GetSize()) + 1);
    m_grid.m_nRow = m_grid.m_nRowSel = 0;
    m_grid.ValidateCells();
    m_grid.SetRowHeight(pAgency ? pAgency->m_nGridPoint : 12);
    m_grid.m_nSelMode = 0;
    m_grid.SetBkColor(RGB(128, 128, 128));
    static const CFlxColumn kColumns[] = {{1500, "使用量"}, {2000, "金額(円)"}};
    m_grid.SetHeaderColumns(kColumns, 2);
    m_grid.SetRedraw(TRUE);
    FillGrid();
    return TRUE;
}

void CCalcHayami::FillGrid() {
    const int nEntries = static_cast<int>(m_arrQuickTable.GetSize());
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(nEntries + 1);
    for (int r = 1; r <= nEntries; ++r) {
        m_grid.m_nRow = m_grid.m_nRowSel = r;
        m_grid.ValidateCells();
        CString usage;
        usage.Format("%d", r - 1);
        m_grid.m_nCol = m_grid.m_nColSel = 0;
        m_grid.SetColAlignment(7);
        m_grid.SetText(usage);
        m_grid.m_nCol = m_grid.m_nColSel = 1;
        m_grid.SetColAlignment(7);
        m_grid.SetText(FormatMoney(static_cast<int>(m_arrQuickTable[r - 1])));
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CCalcHayami::OnClickGrid(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const NMITEMACTIVATE* pItem = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    // Below the last row the grid keeps the row clicked before: that is no cell.
    if (pItem->iItem < 0 || m_grid.m_nMouseCol != 1)
        return;
    int nRow = m_grid.m_nMouseRow;
    if (nRow < 1 || nRow > m_arrQuickTable.GetSize())
        return;
    CommitCellEditor();
    OpenCellEditor(nRow);
}

void CCalcHayami::OpenCellEditor(int nRow) {
    CRect rc;
    m_grid.GetCellRect(nRow, 1, &rc);
    m_pCellEdit = new CEdit;
    m_pCellEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_RIGHT | ES_NUMBER | ES_AUTOHSCROLL,
                        rc, &m_grid, IDC_HAYAMI_CELL_EDIT);
    if (m_grid.m_bFontSet)
        m_pCellEdit->SetFont(&m_grid.m_font);
    m_nEditRow = nRow;
    m_pCellEdit->SetWindowText(FormatMoney(static_cast<int>(m_arrQuickTable[nRow - 1])));
    m_pCellEdit->SetSel(0, -1);
    m_pCellEdit->SetFocus();
}

void CCalcHayami::CommitCellEditor() {
    if (!m_pCellEdit)
        return;
    UpdateData(TRUE);
    CString text;
    m_pCellEdit->GetWindowText(text);
    int nAmount = ParseAmountText(text);
    m_arrQuickTable[m_nEditRow - 1] = static_cast<DWORD>(nAmount);
    // The cell shows the amount as stored, in the form of its neighbours.
    m_grid.m_nRow = m_grid.m_nRowSel = m_nEditRow;
    m_grid.m_nCol = m_grid.m_nColSel = 1;
    m_grid.SetText(FormatMoney(nAmount));
    DiscardCellEditor();
    m_grid.Invalidate();
}

void CCalcHayami::DiscardCellEditor() {
    if (m_pCellEdit) {
        m_pCellEdit->DestroyWindow();
        delete m_pCellEdit;
        m_pCellEdit = nullptr;
    }
    m_nEditRow = -1;
}

// Enter: store the amount typed and go on to the next usage's amount.
void CCalcHayami::OnOK() {
    if (!m_pCellEdit)
        return;
    const int nRow = m_nEditRow;
    CommitCellEditor();
    if (nRow >= m_arrQuickTable.GetSize())
        return;
    // CommitCellEditor left the current cell on the amount just stored: SetSelRow clears it.
    m_grid.GetCell()->m_bSelNew = 0;
    m_grid.SetSelRow(nRow + 1);
    m_grid.m_nRow = m_grid.m_nRowSel = nRow + 1;
    m_grid.m_nCol = m_grid.m_nColSel = 1;
    CFlxCellItem* pCell = m_grid.GetCell();
    pCell->m_bSelected = pCell->m_bSelNew = 1;
    for (int i = 0; i < m_grid.GetItemCount(); ++i)
        if (i != nRow && m_grid.GetItemState(i, LVIS_SELECTED))
            m_grid.SetItemState(i, 0, LVIS_SELECTED);
    m_grid.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
    m_grid.EnsureVisible(nRow, FALSE);
    OpenCellEditor(nRow + 1);
}

// Esc and the close box only drop an open editor; the dialog ends through its buttons.
void CCalcHayami::OnCancel() {
    DiscardCellEditor();
}

void CCalcHayami::OnAdd() {
    // The extension starts from the last amounts, which may be the one being typed.
    CommitCellEditor();
    const int n = static_cast<int>(m_arrQuickTable.GetSize());
    if (n < 2)
        return;
    const double f = (CalcConsumptionTax(100) + 100) / 100.0;
    const double dLast = static_cast<UINT>(m_arrQuickTable[n - 1]) / f;
    const double dBefore = static_cast<UINT>(m_arrQuickTable[n - 2]) / f;
    const int nPrevPrice = TruncateYen(dLast - dBefore);

    CHayamiAdd add(this);
    add.m_nEndUsage = static_cast<UINT>(n - 1);
    add.m_bKeepPrice = TRUE;
    add.m_nNewPrice = nPrevPrice;
    if (add.DoModal() != IDOK)
        return;
    const int nPrice = add.m_bKeepPrice ? nPrevPrice : add.m_nNewPrice;
    int nBase = TruncateYen(dLast);
    for (LONGLONG u = n; u <= static_cast<LONGLONG>(add.m_nEndUsage); ++u) {
        nBase = WrapAdd(nBase, nPrice);
        m_arrQuickTable.Add(static_cast<DWORD>(WrapAdd(nBase, CalcConsumptionTax(nBase))));
    }
    FillGrid();
}

void CCalcHayami::OnCloseButton() {
    // A typed amount is never lost by closing.
    CommitCellEditor();
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CCalcHayami::OnToFormula() {
    DiscardCellEditor();
    UpdateData(TRUE);
    EndDialog(IDC_HAYAMI_TO_FORMULA);
}
