/*
 * Runs the grid and the add, modify and delete buttons shared by the maintenance list pages. The
 * derived page describes its columns and jobs through overrides, and FillGrid turns them into
 * rows. A click is turned back into a job index by ClickedJob, then goes to EditMaintenanceJob or
 * DeleteJob, and the grid is refilled after a change.
 */
#include "maintenance/MenuMaintPage.h"

#include "maintenance/MaintJobEdit.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/maintenance_ids.h"

IMPLEMENT_DYNAMIC(CMenuMaintPage, CMenuPage)

BEGIN_MESSAGE_MAP(CMenuMaintPage, CMenuPage)
ON_BN_CLICKED(IDC_MAINT_ADD, OnAdd)
ON_BN_CLICKED(IDC_MAINT_MODIFY, OnModify)
ON_BN_CLICKED(IDC_MAINT_DELETE, OnDelete)
ON_NOTIFY(NM_DBLCLK, IDC_MAINT_LIST, OnGridDblClk)
END_MESSAGE_MAP()

namespace {

// Size of the text array in FillGrid; a page's GetColumns must not return more.
const int kMaxColumns = 5;
const BYTE kAlignCentre = 4;
const COLORREF kCellBack = RGB(255, 255, 240);

} // namespace

CMenuMaintPage::CMenuMaintPage(UINT nIDTemplate, CMenuHost* pHost, int nKind)
    : CMenuPage(nIDTemplate, pHost), m_pBuilding(nullptr), m_nKind(nKind) {}

void CMenuMaintPage::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MAINT_LIST, m_grid);
}

BOOL CMenuMaintPage::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide(GuideText());
    // Without a host there is no building, and the page shows only its header row.
    m_pBuilding = m_pHost ? m_pHost->m_pBuilding : nullptr;
    const CFlxColumn* pColumns = nullptr;
    const int nCols = GetColumns(&pColumns);
    CAgency* pAgency = GetAgency();
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(nCols);
    m_grid.SetRows(JobCount() + 1);
    m_grid.ValidateCells();
    m_grid.SetRowHeight(pAgency ? pAgency->m_nGridPoint : 12);
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetHeaderColumns(pColumns, nCols);
    m_grid.SetRedraw(TRUE);
    FillGrid();
    return TRUE;
}

void CMenuMaintPage::FillGrid() {
    const CFlxColumn* pColumns = nullptr;
    const int nCols = GetColumns(&pColumns);
    const int nJobs = JobCount();
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(nJobs + 1);
    for (int r = 1; r <= nJobs; ++r) {
        CString texts[kMaxColumns];
        // The last job comes first: with 3 jobs, row 1 shows job 2 and row 3 shows job 0.
        GetRowTexts(nJobs - r, texts);
        m_grid.m_nRow = m_grid.m_nRowSel = r;
        for (int c = 0; c < nCols; ++c) {
            // The cell calls below take no position, so the current cell and the selection are
            // moved to this one first.
            m_grid.m_nCol = m_grid.m_nColSel = c;
            m_grid.ValidateCells();
            m_grid.GetCell()->m_crBack = kCellBack;
            m_grid.GetCell()->m_crText = RGB(0, 0, 0);
            m_grid.SetColAlignment(kAlignCentre);
            m_grid.SetText(texts[c]);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// Reverses the row order of FillGrid. Gives -1 for the header, for a place outside the rows and
// for a page without a building.
int CMenuMaintPage::ClickedJob() const {
    const int nJobs = JobCount();
    const int nRow = m_grid.m_nMouseRow;
    if (nRow < 1 || nRow > nJobs)
        return -1;
    return nJobs - nRow;
}

void CMenuMaintPage::OnAdd() {
    if (m_pBuilding && EditMaintenanceJob(this, m_pBuilding, m_nKind, -1))
        FillGrid();
}

void CMenuMaintPage::OnModify() {
    const int nJob = ClickedJob();
    if (nJob < 0)
        return;
    if (EditMaintenanceJob(this, m_pBuilding, m_nKind, nJob))
        FillGrid();
}

void CMenuMaintPage::OnGridDblClk(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    OnModify();
}

void CMenuMaintPage::OnDelete() {
    const int nJob = ClickedJob();
    if (nJob < 0)
        return;
    if (AfxMessageBox(KeyText(nJob) + "を削除してもよろしいですか", MB_YESNO) != IDYES)
        return;
    DeleteJob(nJob);
    // EditMaintenanceJob sets this flag for added and edited jobs; a deletion does not pass
    // through it, so it is set here.
    m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
    FillGrid();
}
