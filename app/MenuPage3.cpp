/*
 * Fills a grid with one row of yearly sums per building and a last row of totals, and opens the
 * remittance window and the document run from it. OnInitDialog finds the store, prepares the grid
 * and calls Recalculate, which loads the archive on its first pass and computes from store and
 * archive; a change of year runs it again. Grid row r stands for building r - 1 of the store, and
 * the double click relies on that order.
 */
#include "app/MenuPage3.h"

#include <algorithm>

#include "app/BulkMenu.h"
#include "app/Menu3Report.h"
#include "app/TavelinApp.h"
#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "platform/core/MessageBox.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Money.h"
#include "model/TenancyWalk.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/remit_ids.h"

IMPLEMENT_DYNAMIC(CMenuPage3, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuPage3, "tavelin")

BEGIN_MESSAGE_MAP(CMenuPage3, CMenuPage)
ON_CBN_CLOSEUP(IDC_PAGE3_YEAR, OnYearChanged)
ON_NOTIFY(NM_DBLCLK, IDC_PAGE3_GRID, OnShowRemittances)
ON_BN_CLICKED(IDC_PAGE3_DOCUMENTS, OnMakeDocuments)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

const int kCols = 9;
const CFlxColumn kColumns[kCols] = {
    {3000, "物件名"},     {1800, "収入合計"},   {1800, "管理手数料"},
    {1800, "振込手数料"}, {1800, "その他差引"}, {1800, "礼金"},
    {1800, "敷金"},       {1800, "更新料"},     {1800, "振込金額"}};
const UINT kRightButtons[1] = {IDC_PAGE3_DOCUMENTS};
const BYTE kLeft = 1, kRight = 7;
const int kMinName = 140;  // pixels: a building name of ten characters
const int kMinAmount = 80; // pixels: "99,999,999"

CTavelinApp* App() {
    return dynamic_cast<CTavelinApp*>(AfxGetApp());
}

// Writes through the grid's current cell: m_nRow and m_nCol are set before GetCell and SetText,
// which act on that position. Column c takes values[c - 1], since column 0 holds the name, so the
// array must keep the order of kColumns.
void PutRow(CFlxGrid& grid, int nRow, const CYearlyIncomeRow& row) {
    const int values[kCols - 1] = {row.nIncome,          row.nManagementFee, row.nTransferFee,
                                   row.nOtherDeductions, row.nKeyMoney,      row.nDeposits,
                                   row.nRenewalFees,     row.nTransferred};
    grid.m_nRow = nRow;
    for (int c = 0; c < kCols; ++c) {
        grid.m_nCol = c;
        CFlxCellItem* pCell = grid.GetCell();
        pCell->m_crBack = RGB(255, 255, 255);
        pCell->m_nAlign = c == 0 ? kLeft : kRight;
        grid.SetText(c == 0 ? row.strBuildingName : CString(FormatMoney(values[c - 1])));
    }
}

} // namespace

CMenuPage3::CMenuPage3(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_PAGE3, pHost), m_pStore(nullptr), m_nYearChoice(0),
      m_bArchiveLoaded(FALSE) {}

void CMenuPage3::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE3_YEAR, m_year);
    DDX_Control(pDX, IDC_PAGE3_GRID, m_grid);
}

BOOL CMenuPage3::OnInitDialog() {
    CMenuPage::OnInitDialog();
    // A store set before the page opens is kept; otherwise it comes from the host, provided that
    // is the bulk window. With neither, Recalculate and both commands return at once.
    if (!m_pStore) {
        if (CBulkMenu* pBulk = dynamic_cast<CBulkMenu*>(m_pHost))
            m_pStore = pBulk->m_pStore;
    }
    EnableDocButton(this, IDC_PAGE3_DOCUMENTS, docValuesCore | docValuesAllBuildings);
    m_year.ResetContent();
    // The place in the list is the value of m_nYearChoice, so last year must come first.
    m_year.AddString("昨年");
    m_year.AddString("今年");
    m_year.SetCurSel(m_nYearChoice);
    m_layout.Remember(this, IDC_PAGE3_GRID, kRightButtons, 1);
    const CTavelinApp* pApp = App();
    SetUpBulkGrid(m_grid, pApp && pApp->m_nGridPoint > 0 ? pApp->m_nGridPoint : 12, kColumns,
                  kCols);
    // The host may place the page at the size it was made with, which sends no size message.
    CRect rcClient;
    GetClientRect(&rcClient);
    Arrange(rcClient.Width(), rcClient.Height());
    Recalculate();
    return TRUE;
}

CBuildingArchive& CMenuPage3::Archive() {
    CTavelinApp* pApp = App();
    return pApp ? pApp->m_buildingArchive : m_ownArchive;
}

// Choice 0 takes one year off the current one: during 2024, 0 gives 2023 and 1 gives 2024.
int CMenuPage3::YearOfChoice() const {
    CDate today;
    today.SetToday();
    return today.m_nYear - (m_nYearChoice == 0 ? 1 : 0);
}

void CMenuPage3::Recalculate() {
    if (!m_pStore)
        return;
    BeginWaitCursor();
    CBuildingArchive& archive = Archive();
    if (!m_bArchiveLoaded) {
        // A missing file leaves the archive empty; a damaged one was named by Load.
        archive.RemoveAll();
        archive.Load();
        // Set whatever Load achieved, so a missing or damaged file is not tried again when the
        // year changes.
        m_bArchiveLoaded = TRUE;
    }
    CYearlyIncome income(*m_pStore, archive);
    income.Recalculate(YearOfChoice());
    m_arrRows = income.m_arrRows;
    m_total = income.m_total;
    m_total.strBuildingName = "合計";

    m_grid.SetRedraw(FALSE);
    // Cutting down to the header first drops the old rows. Three buildings then give five rows:
    // the header, rows 1 to 3 and the sums in row 4.
    m_grid.SetRows(1);
    m_grid.SetRows(static_cast<int>(m_arrRows.size()) + 2);
    for (size_t i = 0; i < m_arrRows.size(); ++i)
        PutRow(m_grid, static_cast<int>(i) + 1, m_arrRows[i]);
    PutRow(m_grid, static_cast<int>(m_arrRows.size()) + 1, m_total);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    EndWaitCursor();
}

void CMenuPage3::OnYearChanged() {
    const int nSel = m_year.GetCurSel();
    if (nSel < 0 || nSel > 1 || nSel == m_nYearChoice)
        return;
    m_nYearChoice = nSel;
    Recalculate();
}

void CMenuPage3::OnShowRemittances(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int nRow = m_grid.m_nMouseRow;
    // Row 0 is the header and, with three buildings, row 4 holds the sums: both are refused, since
    // neither has a building behind it.
    if (!m_pStore || nRow < 1 || nRow > m_pStore->m_arrBuildings.GetSize())
        return;
    CMenu3Report dlg(this);
    dlg.m_pBuilding = m_pStore->m_arrBuildings[nRow - 1];
    dlg.m_pArchive = &Archive();
    dlg.m_nYear = YearOfChoice();
    dlg.DoModal();
}

void CMenuPage3::OnMakeDocuments() {
    CTavelinApp* pApp = App();
    if (!pApp || !m_pStore)
        return;
    const char kChooseBuildings[] = "書類を作成したい物件を選択状態にしてください";
    std::vector<INT_PTR> selected;
    // With three buildings m_nRows is 5 and the first bound alone would let i reach 3, one past
    // the last building; the second bound ends the loop at 2.
    for (int i = 0; i + 1 < m_grid.m_nRows && i < m_pStore->m_arrBuildings.GetSize(); ++i)
        if (m_grid.GetItemState(i, LVIS_SELECTED))
            selected.push_back(i);
    if (selected.empty()) {
        AfxMessageBox(kChooseBuildings, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CReplaceDoc& gen = pApp->GetReplaceDoc();
    // The documents are chosen once, at the first building, and made for every one; they
    // count the year the tab shows.
    CDocumentRun run(gen, TRUE);
    run.SetReportYear(YearOfChoice());
    const BYTE bPrint = selected.size() > 1 ? 1 : 0;
    // The tenancies of the buildings after the one at hand are read meanwhile; each
    // building's go back once its documents are made.
    CBuildingRunReads reads(*m_pStore, selected);
    for (size_t k = 0; k < selected.size(); ++k) {
        const INT_PTR nIndex = selected[k];
        reads.Reach(k);
        CBuilding* pBuilding = m_pStore->LockBuilding(nIndex, TRUE, TRUE);
        if (!pBuilding) {
            // A building whose lock is refused is passed too, so that the read-ahead keeps step
            // with k.
            reads.Pass(k);
            continue;
        }
        // Starts at 1 so that a building without tenancies does not end the run; only a 0 from the
        // generator does.
        int nDone = 1;
        if (pBuilding->m_arrTenants.GetSize() > 0)
            nDone = gen.GenerateForButton("一括/収益計算", "書類作成", "*.*", pBuilding,
                                          pBuilding->m_arrTenants[0], bPrint, 1);
        // Comes before the test of nDone, so the lock is given back also when the run ends here.
        m_pStore->UnlockBuilding(pBuilding);
        reads.Pass(k);
        if (!nDone)
            break;
    }
}

void CMenuPage3::Arrange(int cx, int cy) {
    const int nWidth = m_layout.Follow(this, cx, cy);
    if (nWidth <= 0)
        return;
    // The building names take what the amounts leave over. On a list too narrow for all nine
    // columns the amounts give way first (down to what a large sum needs), so the amount
    // transferred, the last column, stays in view.
    const int nRoom = nWidth - 24;
    // Entry 1 gives 1800 / 15 = 120 pixels. At a width of 1000, nRoom is 976 and the name would
    // get only 16; the amounts then shrink to (976 - 140) / 8 = 104 and the name gets 144.
    int nAmount = static_cast<int>(kColumns[1].nTwips / 15);
    int nName = nRoom - (kCols - 1) * nAmount;
    if (nName < kMinName) {
        nAmount = std::max(kMinAmount, (nRoom - kMinName) / (kCols - 1));
        nName = nRoom - (kCols - 1) * nAmount;
    }
    if (nName * 15 <= 200)
        return;
    m_grid.SetColumnWidth(0, nName);
    for (int c = 1; c < kCols; ++c)
        m_grid.SetColumnWidth(c, nAmount);
}

void CMenuPage3::OnSize(UINT nType, int cx, int cy) {
    CMenuPage::OnSize(nType, cx, cy);
    Arrange(cx, cy);
}
