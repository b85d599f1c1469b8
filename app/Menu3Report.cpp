/*
 * Shows one building's remittances of a year in a grid and opens the one that is double-clicked.
 * OnInitDialog settles which archive to use, prepares the grid and calls Fill, which has m_pairs
 * match remittances with slips and then writes one row for each entry. The double click indexes
 * the same m_pairs rows, so grid and pairs must be rebuilt together. The caller sets m_pBuilding
 * and m_nYear beforehand, because Fill already runs while the dialog starts.
 */
#include "app/Menu3Report.h"

#include "app/SoukinDlg.h"
#include "app/TavelinApp.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingArchive.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/remit_ids.h"

IMPLEMENT_DYNAMIC(CMenu3Report, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CMenu3Report, "tavelin")

BEGIN_MESSAGE_MAP(CMenu3Report, CDialog)
ON_NOTIFY(NM_DBLCLK, IDC_M3R_GRID, OnGridDblClk)
END_MESSAGE_MAP()

namespace {

const int kCols = 5;
const CFlxColumn kColumns[kCols] = {
    {2400, "送金日"}, {2200, "送金額"}, {3000, "備考"}, {2200, "(売上伝票)"}, {2200, "(差引伝票)"}};
const BYTE kLeft = 1, kRight = 7;

// Joins the slips' numbers with commas and none in front: 12 and 15 give "12,15". An empty list
// gives an empty text, so the cell stays blank.
CString Numbers(const std::vector<CBillMonth*>& slips) {
    CString strNumbers;
    for (const CBillMonth* p : slips) {
        if (!strNumbers.IsEmpty())
            strNumbers += ",";
        strNumbers += p->m_strNumber;
    }
    return strNumbers;
}

} // namespace

CMenu3Report::CMenu3Report(CWnd* pParent)
    : CDialog(IDD_MENU3_REPORT, pParent), m_pBuilding(nullptr), m_pArchive(nullptr), m_nYear(0) {}

void CMenu3Report::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_M3R_GRID, m_grid);
}

BOOL CMenu3Report::OnInitDialog() {
    CDialog::OnInitDialog();
    CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    // An archive set by the caller wins. It can stay null when the application object is of
    // another type; Fill then passes no archived building.
    if (!m_pArchive && pApp)
        m_pArchive = &pApp->m_buildingArchive;
    m_grid.SetRedraw(FALSE);
    m_grid.SetRowHeight(pApp && pApp->m_nGridPoint > 0 ? pApp->m_nGridPoint : 12);
    m_grid.SetCols(kCols);
    m_grid.SetRows(1);
    m_grid.ValidateCells();
    m_grid.m_nSelMode = 1;
    m_grid.SetHeaderColumns(kColumns, kCols);
    m_grid.SetRedraw(TRUE);
    Fill();
    return TRUE;
}

void CMenu3Report::Fill() {
    if (!m_pBuilding)
        return;
    CPayBuilding* pArchived = nullptr;
    if (m_pArchive) {
        // The search ends at the first archived building with the same id; pArchived stays null
        // when none matches.
        for (INT_PTR i = 0; i < m_pArchive->m_arrBuildings.GetSize() && !pArchived; ++i)
            if (m_pArchive->m_arrBuildings[i]->m_nBuildingId == m_pBuilding->m_nBuildingId)
                pArchived = m_pArchive->m_arrBuildings[i];
    }
    m_pairs.Fill(*m_pBuilding, pArchived, m_nYear);
    m_grid.SetRedraw(FALSE);
    // Row 0 is the header, so m_rows[r] stands in grid row r + 1; OnGridDblClk takes the 1 off
    // again.
    m_grid.SetRows(static_cast<int>(m_pairs.m_rows.size()) + 1);
    for (size_t r = 0; r < m_pairs.m_rows.size(); ++r) {
        const CRemitSlipPairs::Row& row = m_pairs.m_rows[r];
        const CString cells[kCols] = {FormatDateText(row.pRemittance->m_dateReceived, FALSE),
                                      FormatMoney(row.pRemittance->m_nAmount),
                                      row.pRemittance->m_strContent, Numbers(row.owner),
                                      Numbers(row.deductions)};
        m_grid.m_nRow = static_cast<int>(r) + 1;
        for (int c = 0; c < kCols; ++c) {
            m_grid.m_nCol = c;
            CFlxCellItem* pCell = m_grid.GetCell();
            pCell->m_crBack = RGB(255, 255, 255);
            pCell->m_nAlign = c == 1 ? kRight : kLeft;
            m_grid.SetText(cells[c]);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CMenu3Report::OnGridDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int nRow = m_grid.m_nMouseRow;
    if (nRow < 1 || nRow > static_cast<int>(m_pairs.m_rows.size()))
        return;
    const CRemitSlipPairs::Row& row = m_pairs.m_rows[static_cast<size_t>(nRow - 1)];
    CSoukinDlg dlg(this);
    dlg.m_strNumber = row.pRemittance->m_strBillNumbers;
    dlg.m_strSummary = row.pRemittance->m_strContent;
    dlg.m_strDate = FormatDateText(row.pRemittance->m_dateReceived, FALSE);
    dlg.m_strAmount = FormatMoney(row.pRemittance->m_nAmount);
    dlg.m_arrOwnerSlips = row.owner;
    dlg.m_arrDeductionSlips = row.deductions;
    dlg.DoModal();
}

// The rows hold bare pointers to remittances and slips, so they are dropped together with the
// window.
BOOL CMenu3Report::DestroyWindow() {
    m_pairs.m_rows.clear();
    return CDialog::DestroyWindow();
}
