/*
 * Shows the water usage of single and family tenancies in a sortable grid and prints documents for
 * the chosen ones. OnInitDialog has m_stats computed once from the document's buildings; its rows
 * then stay in store order. Sorting rearranges only m_order, a list of indices into those rows,
 * and FillList redraws the grid from it. A selected grid row is therefore traced back through
 * m_order to its statistics row, and from there by building and tenant index to the document's
 * objects.
 */
#include "app/WaterStat.h"

#include <algorithm>
#include <memory>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/TenancyWalk.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/waterstat_ids.h"

IMPLEMENT_DYNAMIC(CWaterStat, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CWaterStat, "tavelin", FLXGRID_CMD_HEADERCLICK)

BEGIN_MESSAGE_MAP(CWaterStat, CDialog)
ON_COMMAND(FLXGRID_CMD_HEADERCLICK, OnHeaderClick)
ON_BN_CLICKED(IDC_WSTAT_DOCUMENT, OnDocuments)
END_MESSAGE_MAP()

namespace {

const int kColumns = 5;
const BYTE kLeft = 1;
const BYTE kRight = 7;
// A COLORREF holds blue, green and red from the high byte down, so singles get a light blue and
// families a light red.
const COLORREF kSingleColour = 0xFFDEDE;
const COLORREF kFamilyColour = 0xDEDEFF;
// Tenancies billed by their own reading show darker than those on the fixed monthly charge.
const COLORREF kMeteredMask = 0xAFAFAF;

CString Number(int n) {
    CString s;
    s.Format("%d", n);
    return s;
}

// A group without members has no average, minimum or maximum to show.
CString FigureText(const CWaterUsageStats::Figures& f, int n) {
    return f.nCount ? Number(n) : CString("-");
}

// Statistics rows keep a building's index rather than a pointer, so the index is checked against
// the store at each use. Callers must expect null.
CBuilding* BuildingAt(CTavelinDoc* pDoc, INT_PTR i) {
    if (!pDoc || i < 0 || i >= pDoc->m_buildingStore.m_arrBuildings.GetSize())
        return nullptr;
    return pDoc->m_buildingStore.m_arrBuildings[i];
}

} // namespace

// A sort column of -1 matches no real column, so the first header click sorts upwards whichever
// column it hits.
CWaterStat::CWaterStat(CTavelinDoc* pDoc, CWnd* pParent)
    : CDialog(IDD_WATER_STAT, pParent), m_pDoc(pDoc), m_nRowCount(0), m_nSortCol(-1),
      m_bSortDown(FALSE) {}

void CWaterStat::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WSTAT_LIST, m_list);
    DDX_Text(pDX, IDC_WSTAT_SINGLE_AVERAGE, m_strSingleAverage);
    DDX_Text(pDX, IDC_WSTAT_FAMILY_AVERAGE, m_strFamilyAverage);
    DDX_Text(pDX, IDC_WSTAT_SINGLE_COUNT, m_strSingleCount);
    DDX_Text(pDX, IDC_WSTAT_SINGLE_TOTAL, m_strSingleTotal);
    DDX_Text(pDX, IDC_WSTAT_SINGLE_MINIMUM, m_strSingleMinimum);
    DDX_Text(pDX, IDC_WSTAT_SINGLE_MAXIMUM, m_strSingleMaximum);
    DDX_Text(pDX, IDC_WSTAT_FAMILY_COUNT, m_strFamilyCount);
    DDX_Text(pDX, IDC_WSTAT_FAMILY_TOTAL, m_strFamilyTotal);
    DDX_Text(pDX, IDC_WSTAT_FAMILY_MINIMUM, m_strFamilyMinimum);
    DDX_Text(pDX, IDC_WSTAT_FAMILY_MAXIMUM, m_strFamilyMaximum);
}

BOOL CWaterStat::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pDoc)
        m_stats.Compute(m_pDoc->m_buildingStore);

    const CWaterUsageStats::Figures& single = m_stats.m_figures[CWaterUsageStats::SINGLE];
    const CWaterUsageStats::Figures& family = m_stats.m_figures[CWaterUsageStats::FAMILY];
    m_strSingleCount = Number(single.nCount);
    m_strSingleTotal = FormatMoney(single.nTotal);
    m_strSingleAverage = FigureText(single, single.nAverage);
    m_strSingleMinimum = FigureText(single, single.nMinimum);
    m_strSingleMaximum = FigureText(single, single.nMaximum);
    m_strFamilyCount = Number(family.nCount);
    m_strFamilyTotal = FormatMoney(family.nTotal);
    m_strFamilyAverage = FigureText(family, family.nAverage);
    m_strFamilyMinimum = FigureText(family, family.nMinimum);
    m_strFamilyMaximum = FigureText(family, family.nMaximum);
    UpdateData(FALSE);
    // The button depends on the core and water value groups, the kinds of values its documents
    // draw on.
    EnableDocButton(this, IDC_WSTAT_DOCUMENT, docValuesCore | docValuesWater);

    static const CFlxColumn kHeader[kColumns] = {{2100, "アパート名"},
                                                 {2100, "入居者名"},
                                                 {1000, "使用量"},
                                                 {1000, "得点"},
                                                 {1000, "偏差値"}};
    const CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    m_list.SetRedraw(FALSE);
    m_list.SetCols(kColumns);
    m_list.SetRows(1);
    m_list.ValidateCells();
    m_list.SetRowHeight(pApp ? pApp->m_nGridPoint : 12);
    m_list.m_nSelMode = 1;
    // Rows are chosen as in a list, several with Ctrl or Shift held.
    m_list.m_bSelByList = TRUE;
    m_list.SetBkColor(RGB(128, 128, 128));
    m_list.SetHeaderColumns(kHeader, kColumns);
    m_list.SetRedraw(TRUE);

    // The list opens in store order: position i refers to statistics row i.
    m_order.clear();
    for (size_t i = 0; i < m_stats.m_rows.size(); ++i)
        m_order.push_back(i);
    FillList();
    return TRUE;
}

void CWaterStat::FillList() {
    m_nRowCount = static_cast<int>(m_order.size());
    m_arrRowMap.RemoveAll();
    m_list.SetRedraw(FALSE);
    // Going down to the header row alone first drops the old data rows, so nothing of the previous
    // filling carries over.
    m_list.SetRows(1);
    m_list.SetRows(m_nRowCount + 1);
    for (int r = 0; r < m_nRowCount; ++r) {
        // Position r in m_order appears in grid row r + 1, as row 0 is the header.
        const CWaterUsageStats::Row& row = m_stats.m_rows[m_order[r]];
        const CString texts[kColumns] = {row.strBuilding, row.strTenant, Number(row.nUsage),
                                         Number(row.nScore), Number(row.nDeviation)};
        COLORREF crBack = row.nGroup == CWaterUsageStats::SINGLE ? kSingleColour : kFamilyColour;
        // The mask works on each colour byte, turning DE into 8E and FF into AF, so the single
        // colour FFDEDE becomes AF8E8E and keeps its bluish tint.
        if (!row.bFixedCharge)
            crBack &= kMeteredMask;
        for (int c = 0; c < kColumns; ++c) {
            // The calls below act on the current cell, so the position and the selection end are
            // both moved to the one cell being written.
            m_list.m_nRow = m_list.m_nRowSel = r + 1;
            m_list.m_nCol = m_list.m_nColSel = c;
            m_list.SetColAlignment(c < 2 ? kLeft : kRight);
            m_list.GetCell()->m_crBack = crBack;
            m_list.SetText(texts[c]);
        }
        // Building index in the upper 16 bits, tenant index in the lower: building 3 with tenant 5
        // gives 196613. The tenant index must stay below 65536 or it would run into the building's
        // bits.
        m_arrRowMap.Add(static_cast<UINT>(row.nBuilding << 16 | row.nCust));
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

// Clicking the same column again reverses the direction; another column starts upwards. Columns 0
// and 1 compare as text, the other three as numbers.
void CWaterStat::SortByColumn(int nCol) {
    if (nCol < 0 || nCol >= kColumns)
        return;
    m_bSortDown = nCol == m_nSortCol ? !m_bSortDown : FALSE;
    m_nSortCol = nCol;
    const std::vector<CWaterUsageStats::Row>& rows = m_stats.m_rows;
    auto key = [&](size_t i) -> int {
        const CWaterUsageStats::Row& row = rows[i];
        return nCol == 2 ? row.nUsage : nCol == 3 ? row.nScore : row.nDeviation;
    };
    auto name = [&](size_t i) -> const CString& {
        return nCol == 0 ? rows[i].strBuilding : rows[i].strTenant;
    };
    const BOOL bDown = m_bSortDown;
    // Rows that compare equal keep their store order, whichever way the list runs.
    std::stable_sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) {
        // The difference of two comparisons gives -1, 0 or 1 and, unlike subtracting the values,
        // cannot overflow.
        int nCompare = nCol < 2 ? name(a).Compare(name(b)) : (key(a) > key(b)) - (key(a) < key(b));
        // The stable sort alone would keep the order left by the previous sort, so ties are
        // settled by the index itself.
        if (nCompare == 0)
            return a < b;
        return bDown ? nCompare > 0 : nCompare < 0;
    });
    FillList();
}

// One chosen row opens its documents; several, or none (every tenancy counted), are printed
// one after the other until a document is not made. Each tenancy is read for its documents
// with the values the statistics gave it, and goes back with its building once they are made.
void CWaterStat::OnDocuments() {
    CAgency* pAgency = GetAgency();
    if (!pAgency || !m_pDoc)
        return;
    std::vector<size_t> rows = SelectedRows();
    // Decided before the empty selection is filled up, so with nothing selected the rows are
    // handled as a series even if the list has just one.
    const BOOL bOne = rows.size() == 1;
    if (rows.empty())
        for (size_t i = 0; i < m_stats.m_rows.size(); ++i)
            rows.push_back(i);
    CDate today;
    today.SetToday();
    // One loan for the rows of a building in a row (every row goes in store order), so that
    // a building is read once for all of its tenancies.
    std::unique_ptr<CTenancyLoan> pLoan;
    const CBuilding* pLoaned = nullptr;
    for (size_t i : rows) {
        const CWaterUsageStats::Row& row = m_stats.m_rows[i];
        CBuilding* pBuilding = BuildingAt(m_pDoc, row.nBuilding);
        if (!pBuilding)
            continue;
        // Only neighbouring rows share a loan: buildings A, A, B, A take three loans.
        if (pBuilding != pLoaned) {
            // Ends the old loan before the next begins. Without this, make_unique would build the
            // new loan while the old one was still held.
            pLoan.reset();
            pLoan = std::make_unique<CTenancyLoan>(pBuilding);
            pLoaned = pBuilding;
        }
        // The tenant is looked up only after the loan has been taken, and a row whose index no
        // longer fits the building is skipped.
        CCust* pCust = row.nCust < pBuilding->m_arrTenants.GetSize()
                           ? pBuilding->m_arrTenants[row.nCust]
                           : nullptr;
        if (!pCust)
            continue;
        // The values must be in the tenancy before the document is generated from it, together
        // with today as the billing month.
        row.Stamp(*pCust);
        pCust->m_dateBillMonth = today;
        if (!pAgency->GetReplaceDoc().GenerateForButton("水道料金の集計", "書類作成", "*水道料金*",
                                                        pBuilding, pCust, static_cast<BYTE>(!bOne),
                                                        0))
            break;
    }
}

void CWaterStat::OnHeaderClick() {
    SortByColumn(m_list.m_nMouseCol);
}

// Returns indices into m_stats.m_rows, not grid rows, ordered from the top of the list as it is
// currently sorted. The item state is asked by data row counted from 0, without the header, so r
// serves for both the grid and m_order.
std::vector<size_t> CWaterStat::SelectedRows() const {
    std::vector<size_t> rows;
    for (int r = 0; r < m_nRowCount && r < static_cast<int>(m_order.size()); ++r)
        if (m_list.GetItemState(r, LVIS_SELECTED) & LVIS_SELECTED)
            rows.push_back(m_order[r]);
    return rows;
}

// Any earlier content of chosen is dropped. The pointers handed out are those held in the
// document's own arrays, so the caller must not delete them. Rows whose building or tenant can no
// longer be found are left out, and the result may be shorter than the selection.
void CWaterStat::GetSelectedTenancies(std::vector<std::pair<CBuilding*, CCust*>>& chosen) const {
    chosen.clear();
    for (size_t i : SelectedRows()) {
        const CWaterUsageStats::Row& row = m_stats.m_rows[i];
        CBuilding* pBuilding = BuildingAt(m_pDoc, row.nBuilding);
        if (pBuilding && row.nCust < pBuilding->m_arrTenants.GetSize() &&
            pBuilding->m_arrTenants[row.nCust])
            chosen.emplace_back(pBuilding, pBuilding->m_arrTenants[row.nCust]);
    }
}
