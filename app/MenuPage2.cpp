/*
 * Shows buildings in a grid with their deductions and the amounts to remit, narrowed by day and
 * area, and runs the settlement, remittance and document commands on them. FillGrid has CRemitRows
 * compute the rows and records in m_arrRowMap which store index each grid row stands for. The
 * commands turn rows back into store indexes through that map, borrow the buildings' tenancies,
 * and either call a ledger function or lock one building for a dialog or a document. Most then
 * redraw the touched rows through RefreshRows, while the borrowed tenancies are still held.
 * Without a store the page stays empty and its commands return at once.
 */
#include "app/MenuPage2.h"

#include <algorithm>
#include <memory>

#include "app/BulkMenu.h"
#include "app/Menu2Detail.h"
#include "app/Menu2Report.h"
#include "app/TavelinApp.h"
#include "bank/FurikomiKv.h"
#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "ledger/SendOwner.h"
#include "ledger/SettlementRedo.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/TenancyWalk.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Static.h"
#include "resources/tavelin/remit_ids.h"
#include "search/JumpCond.h"
#include "toolkit/ShortMessage.h"

IMPLEMENT_DYNAMIC(CMenuPage2, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuPage2, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CMenuPage2, CMenuPage)
ON_CBN_CLOSEUP(IDC_PAGE2_DAY, OnDayCloseUp)
ON_CBN_CLOSEUP(IDC_PAGE2_AREA, OnAreaCloseUp)
ON_BN_CLICKED(IDC_PAGE2_REFRESH, OnRefresh)
ON_BN_CLICKED(IDC_PAGE2_REMIT, OnRemit)
ON_BN_CLICKED(IDC_PAGE2_DOCUMENTS, OnDocuments)
ON_BN_CLICKED(IDC_PAGE2_JUMP, OnJump)
ON_NOTIFY(NM_DBLCLK, IDC_PAGE2_GRID, OnGridDblClk)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnGridRClick)
ON_COMMAND(ID_PAGE2_PAST_REMITTED, OnPastRemitted)
ON_COMMAND(ID_PAGE2_MONTH_UNREMITTED, OnMonthUnremitted)
ON_COMMAND(ID_PAGE2_RECALC, OnRecalc)
ON_COMMAND(ID_PAGE2_REMAKE, OnRemake)
ON_COMMAND(ID_PAGE2_DETAIL, OnStatements)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

const char kAll[] = "全て";
const int kCols = CRemitRows::kCols;
// Widths are in twips; Arrange divides by 15 to get pixels, so 1400 becomes 93 and 3000 becomes
// 200. The order must match the cells of CRemitRows::Row, which SetRow copies by column number.
const CFlxColumn kColumns[kCols] = {{1400, "清算日"},         {1400, "建物番号"},
                                    {3000, "建物名"},         {3000, "家主名"},
                                    {1800, "入金総額（円）"}, {1800, "手数料（円）"},
                                    {1800, "差引費用（円）"}, {1800, "送金予定額（円）"}};
const UINT kLegendIds[4] = {IDC_PAGE2_LEGEND1, IDC_PAGE2_LEGEND2, IDC_PAGE2_LEGEND3,
                            IDC_PAGE2_LEGEND4};
// Paired with kLegendIds by position: bitmap i goes into legend control i.
const UINT kLegendBitmaps[4] = {IDB_REMIT_LEGEND_DEDUCTIONS, IDB_REMIT_LEGEND_STATEMENTS,
                                IDB_REMIT_LEGEND_UNREMITTED, IDB_REMIT_LEGEND_UNPAID};
const UINT kRightButtons[3] = {IDC_PAGE2_DOCUMENTS, IDC_PAGE2_REMIT, IDC_PAGE2_REFRESH};
const BYTE kLeft = 1, kCentre = 4, kRight = 7;

// Null when the application object is not a CTavelinApp, so callers test the result before using
// it.
CTavelinApp* App() {
    return dynamic_cast<CTavelinApp*>(AfxGetApp());
}

// Asked anew at each fill, so a tab left open past midnight works with the new date from its next
// refresh.
CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}

// Names the buildings a command could not change, once at its end.
void TellBuildings(LPCSTR lpszHeading, const CStringArray& arrNames) {
    // An empty list shows nothing, which lets commands call this unconditionally at their end.
    if (arrNames.GetSize() == 0)
        return;
    CString strText = lpszHeading;
    for (INT_PTR i = 0; i < arrNames.GetSize(); ++i)
        strText += "\n" + arrNames[i];
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

const char kBusy[] = "次の物件は他のパソコンで使用中のため、処理をスキップしました。";

// The tenancies of the buildings a command works on, read again for it (a lock reads them)
// and given back when it is done, but for those the main window held already.
class CLoans {
public:
    // Indexes outside the store are passed over, so a stale row or -1 borrows nothing. The loans
    // end together with this object; declare it before the work and let it live until the rows
    // have been refreshed.
    CLoans(CBuildingStore& store, const std::vector<INT_PTR>& indexes) {
        for (INT_PTR nIndex : indexes)
            if (nIndex >= 0 && nIndex < store.m_arrBuildings.GetSize())
                m_loans.emplace_back(new CTenancyLoan(store.m_arrBuildings[nIndex]));
    }

private:
    // Held by pointer so the vector can grow without copying or moving a loan, whose destructor
    // gives the tenancies back.
    std::vector<std::unique_ptr<CTenancyLoan>> m_loans;
};

} // namespace

// Day 0 and kAll are the unfiltered start, matching the first entries OnInitDialog selects in the
// two boxes.
CMenuPage2::CMenuPage2(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_PAGE2, pHost), m_pStore(nullptr), m_nDay(0), m_strArea(kAll) {}

void CMenuPage2::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE2_DAY, m_day);
    DDX_Control(pDX, IDC_PAGE2_AREA, m_area);
    DDX_Control(pDX, IDC_PAGE2_GRID, m_grid);
}

BOOL CMenuPage2::OnInitDialog() {
    // Comes before any use of m_day, m_area and m_grid, which DoDataExchange ties to their
    // controls.
    CMenuPage::OnInitDialog();
    // A store set before the dialog opens is kept; otherwise it is taken from the host, provided
    // that is the bulk window.
    if (!m_pStore) {
        if (CBulkMenu* pBulk = dynamic_cast<CBulkMenu*>(m_pHost))
            m_pStore = pBulk->m_pStore;
    }
    // The bitmaps live in members because a static control does not take over the handle it shows;
    // a local bitmap would be destroyed while still on display.
    for (int i = 0; i < 4; ++i) {
        if (AfxLoadBitmapResource(kLegendBitmaps[i], &m_bmpLegend[i]))
            static_cast<CStatic*>(GetDlgItem(kLegendIds[i]))
                ->SetBitmap(static_cast<HBITMAP>(m_bmpLegend[i].GetSafeHandle()));
    }
    // Payment statements, settlements and the billing lists fill owner statements, remittance
    // totals and the building's billing tables.
    EnableDocButton(this, IDC_PAGE2_DOCUMENTS, docValuesStatements);

    m_layout.Remember(this, IDC_PAGE2_GRID, kRightButtons);

    const CTavelinApp* pApp = App();
    // Falls back to 12 when the application object is unavailable or its grid size is not
    // positive.
    SetUpBulkGrid(m_grid, pApp && pApp->m_nGridPoint > 0 ? pApp->m_nGridPoint : 12, kColumns,
                  kCols);

    if (m_pStore)
        CRemitRows::ListFilters(*m_pStore, Today(), m_arrDays, m_arrAreas);
    m_day.ResetContent();
    m_day.AddString(kAll);
    // Entry 0 of m_arrDays belongs to the kAll line added above, so the loop starts at 1. Box
    // positions and array indexes then agree, which OnDayCloseUp relies on.
    for (INT_PTR i = 1; i < m_arrDays.GetSize(); ++i) {
        CString strDay;
        strDay.Format("%d日", static_cast<int>(m_arrDays[i]));
        m_day.AddString(strDay);
    }
    m_day.SetCurSel(0);
    m_area.ResetContent();
    for (INT_PTR i = 0; i < m_arrAreas.GetSize(); ++i)
        m_area.AddString(m_arrAreas[i]);
    m_area.SetCurSel(0);
    FillGrid();
    return TRUE;
}

// Recomputes every row for the current filters and rebuilds the row map with it; the two must
// change together, since commands find their buildings through the map.
void CMenuPage2::FillGrid() {
    if (!m_pStore)
        return;
    BeginWaitCursor();
    m_grid.SetRedraw(FALSE);
    m_rows.Fill(*m_pStore, m_nDay, m_strArea, Today());
    m_grid.SetRows(1);
    m_grid.SetRows(static_cast<int>(m_rows.m_rows.size()) + 1);
    // One slot more than there are buildings, because grid row 0 is the heading. With three
    // buildings the grid has four rows and slots 1 to 3 hold store indexes; slot 0 is a filler and
    // not building 0, so loops over the map start at 1.
    m_arrRowMap.SetSize(static_cast<INT_PTR>(m_rows.m_rows.size()) + 1);
    m_arrRowMap[0] = 0;
    for (size_t i = 0; i < m_rows.m_rows.size(); ++i) {
        m_arrRowMap[static_cast<INT_PTR>(i) + 1] = m_rows.m_rows[i].nIndex;
        SetRow(static_cast<int>(i) + 1, m_rows.m_rows[i]);
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    EndWaitCursor();
}

// GetCell and SetText act on the grid's current cell, so this moves m_nRow and m_nCol along the
// row and leaves them on its last column.
void CMenuPage2::SetRow(int nRow, const CRemitRows::Row& row) {
    const COLORREF crBack = CRemitRows::ColorOf(row.nState);
    m_grid.m_nRow = nRow;
    for (int c = 0; c < kCols; ++c) {
        m_grid.m_nCol = c;
        CFlxCellItem* pCell = m_grid.GetCell();
        pCell->m_crBack = crBack;
        // The date is centred, columns 1 to 3 (number, building, owner) go left and the amounts
        // from column 4 on go right.
        pCell->m_nAlign = c == 0 ? kCentre : c < 4 ? kLeft : kRight;
        m_grid.SetText(row.strCells[c]);
    }
}

// Recomputes in place the rows whose building is in the list; buildings not on display are
// ignored. The filters are not applied again, so a row keeps its position and the map stays valid
// even if its building's day or area has changed.
void CMenuPage2::RefreshRows(const std::vector<INT_PTR>& indexes) {
    if (!m_pStore)
        return;
    const CDate today = Today();
    for (INT_PTR r = 1; r < m_arrRowMap.GetSize(); ++r) {
        const INT_PTR nIndex = static_cast<INT_PTR>(m_arrRowMap[r]);
        // Besides unwanted rows, this skips an index beyond the store's end and a map slot without
        // a computed row, either of which would be read out of bounds below.
        if (std::find(indexes.begin(), indexes.end(), nIndex) == indexes.end() ||
            nIndex >= m_pStore->m_arrBuildings.GetSize() ||
            static_cast<size_t>(r) > m_rows.m_rows.size())
            continue;
        CBuilding& building = *m_pStore->m_arrBuildings[nIndex];
        CTenancyLoan loan(&building);
        // Computed rows count from 0 and grid rows from 1: grid row 3 is m_rows.m_rows[2].
        CRemitRows::Row& row = m_rows.m_rows[static_cast<size_t>(r - 1)];
        CRemitRows::FillRow(row, building, static_cast<UINT>(nIndex), today);
        SetRow(static_cast<int>(r), row);
    }
    m_grid.Invalidate();
}

// Returns store indexes from top to bottom, the order in which the commands receive them. List
// items count from 0, so item i is grid row i + 1.
void CMenuPage2::GetSelectedBuildings(std::vector<INT_PTR>& indexes) const {
    indexes.clear();
    CFlxGrid& grid = const_cast<CFlxGrid&>(m_grid);
    for (int i = 0; i + 1 < grid.m_nRows && i + 1 < m_arrRowMap.GetSize(); ++i)
        if (grid.GetItemState(i, LVIS_SELECTED))
            indexes.push_back(static_cast<INT_PTR>(m_arrRowMap[i + 1]));
}

// The row last under the mouse wins over the selection. If it is the heading or lies past the end,
// for example after a filter shortened the list, the first selected row is taken; -1 means there
// is neither.
int CMenuPage2::CurrentRow() const {
    const int nRows = static_cast<int>(m_arrRowMap.GetSize());
    if (m_grid.m_nMouseRow >= 1 && m_grid.m_nMouseRow < nRows)
        return m_grid.m_nMouseRow;
    CFlxGrid& grid = const_cast<CFlxGrid&>(m_grid);
    for (int i = 0; i + 1 < nRows; ++i)
        if (grid.GetItemState(i, LVIS_SELECTED))
            return i + 1;
    return -1;
}

// Gives the store index for CurrentRow, or -1, which callers must test because it is no valid
// index.
INT_PTR CMenuPage2::CurrentBuilding() const {
    const int nRow = CurrentRow();
    return nRow < 1 ? -1 : static_cast<INT_PTR>(m_arrRowMap[nRow]);
}

void CMenuPage2::OnDayCloseUp() {
    // GetCurSel gives -1 when nothing is chosen; the old filter and rows then stay as they are.
    const int nSel = m_day.GetCurSel();
    if (nSel < 0 || nSel >= m_arrDays.GetSize())
        return;
    m_nDay = static_cast<int>(m_arrDays[nSel]);
    FillGrid();
}

void CMenuPage2::OnAreaCloseUp() {
    // Box positions equal indexes in m_arrAreas, as OnInitDialog added the areas in array order.
    const int nSel = m_area.GetCurSel();
    if (nSel < 0 || nSel >= m_arrAreas.GetSize())
        return;
    m_strArea = m_arrAreas[nSel];
    FillGrid();
}

// ---- the commands of the buttons ------------------------------------------------------------

void CMenuPage2::OnRefresh() {
    if (!m_pStore)
        return;
    CShortMessage* pMessage = new CShortMessage(this);
    pMessage->m_strText = "集計中です。しばらくお待ちください";
    // The object is deleted by hand only when its window could not be made; once created it is
    // ended through DestroyWindow. The update runs even without the message.
    if (!pMessage->Create()) {
        delete pMessage;
        pMessage = nullptr;
    }
    CStringArray arrSkipped;
    // Goes through the whole store, not just the rows the filters show, and holds one building's
    // tenancies at a time to limit memory.
    for (INT_PTR i = 0; i < m_pStore->m_arrBuildings.GetSize(); ++i) {
        // Each building's tenancies are read for its update and given back once past it.
        CTenancyLoan loan(m_pStore->m_arrBuildings[i]);
        // A building that could not be updated is noted by name and the loop goes on; the names
        // are told together afterwards.
        if (!UpdateSettlementIn(*m_pStore, i, TRUE))
            arrSkipped.Add(m_pStore->m_arrBuildings[i]->m_res.m_strBuildingName);
    }
    if (pMessage)
        pMessage->DestroyWindow();
    TellBuildings(kBusy, arrSkipped);
    FillGrid();
}

void CMenuPage2::OnRemit() {
    if (!m_pStore)
        return;
    CDate date;
    int nTarget = CSendOwner::targetSelected;
    // Cancelling here leaves everything untouched, as nothing has been locked or changed yet.
    if (!CSendOwner::Ask(this, date, nTarget))
        return;
    std::vector<INT_PTR> indexes;
    if (nTarget == CSendOwner::targetSelected) {
        GetSelectedBuildings(indexes);
    } else {
        // Any target other than the selection means the rows on display, so the day and area
        // filters also limit what is remitted.
        for (INT_PTR r = 1; r < m_arrRowMap.GetSize(); ++r)
            indexes.push_back(static_cast<INT_PTR>(m_arrRowMap[r]));
    }
    {
        // The inner block ends the loans before the transfer dialog opens, so tenancies are not
        // held while the user works in it.
        CLoans loans(*m_pStore, indexes);
        RemitBuildings(*m_pStore, indexes, date);
        RefreshRows(indexes);
    }
    CTavelinApp* pApp = App();
    // Remittance ends here unless the option for owner transfer files is switched on.
    if (!pApp || !(pApp->m_env.m_dwOptions2 & ENV2_OWNER_TRANSFER_FB))
        return;
    CFurikomiKv dlg(this);
    // The callback is set only if the values its documents need are built. It captures pApp by
    // value, as it runs later, from inside the dialog.
    if (DocValuesBuilt(docValuesCore | docValuesMaintenance))
        dlg.m_makeDocuments = [pApp](CFbFile& file) {
            // Gives the generator the transfer file as its record source; the scope must stay
            // alive during the call below.
            CDocRecordScope record(pApp, docRecordTransferList, &file);
            pApp->GetReplaceDoc().GenerateForButton("振込データ一覧", "書類作成", "*振込*", nullptr,
                                                    nullptr, 0, 0);
        };
    dlg.DoModal();
    // Done however the dialog was closed, since it goes by each request's written flag and not by
    // the dialog's result.
    DropWrittenRequests();
}

void CMenuPage2::OnDocuments() {
    CTavelinApp* pApp = App();
    if (!pApp || !m_pStore)
        return;
    CReplaceDoc& gen = pApp->GetReplaceDoc();
    std::vector<INT_PTR> indexes;
    GetSelectedBuildings(indexes);
    if (indexes.empty()) {
        AfxMessageBox("書類を作成したい物件を選択状態にしてください");
        return;
    }
    // One choice of documents for every selected building; several are printed straight.
    // The tab settles this month: its statements are of it and ask for no month or period.
    CDocumentRun run(gen, TRUE);
    run.SetReportMonth(Today());
    // With one building the flag is 0; from two on it is 1, which prints without stopping at each
    // building.
    const BYTE bPrint = indexes.size() > 1 ? 1 : 0;
    // The tenancies of the buildings after the one at hand are read meanwhile; each
    // building's go back once its documents are made.
    CBuildingRunReads reads(*m_pStore, indexes);
    for (size_t k = 0; k < indexes.size(); ++k) {
        const INT_PTR nIndex = indexes[k];
        // Every Reach is matched by a Pass, also when the lock is refused; otherwise that
        // building's tenancies would stay loaded until the run ends.
        reads.Reach(k);
        CBuilding* pBuilding = m_pStore->LockBuilding(nIndex, TRUE, TRUE);
        if (!pBuilding) {
            reads.Pass(k);
            continue;
        }
        // The statements take off what the tab shows and the remittance will: this month's
        // deductions, made under the lock as 送金処理 makes them.
        KeepMonthDeductions(*pBuilding);
        // A building without tenancies still gets its documents, with a null tenancy.
        CCust* pFirst =
            pBuilding->m_arrTenants.GetSize() > 0 ? pBuilding->m_arrTenants[0] : nullptr;
        const int nDone = gen.GenerateForButton("一括/差引費用および送金処理", "書類作成", "*.*",
                                                pBuilding, pFirst, bPrint, 1);
        // Unlocking writes what changed, so it comes before Pass gives the tenancies back.
        m_pStore->UnlockBuilding(pBuilding);
        reads.Pass(k);
        // A zero result stops the remaining buildings, but only after the current one has been
        // unlocked and given back.
        if (!nDone)
            break;
    }
}

void CMenuPage2::DropWrittenRequests() {
    CTavelinApp* pApp = App();
    if (!pApp)
        return;
    CFurikomiList& list = pApp->m_furikomiList;
    BOOL bRemoved = FALSE;
    // Runs backwards because RemoveAt shifts later entries down: after removing entry 2 of 5, the
    // old entries 3 and 4 move, and both have been checked already. The array holds plain
    // pointers, so each entry is deleted before its slot goes.
    for (INT_PTR i = list.m_arrData.GetSize() - 1; i >= 0; --i) {
        if (!(list.m_arrData[i]->m_nState & CFurikomiData::stateWritten))
            continue;
        delete list.m_arrData[i];
        list.m_arrData.RemoveAt(i);
        bRemoved = TRUE;
    }
    // The list is saved only if something was removed.
    if (bRemoved)
        list.Save();
}

void CMenuPage2::OnJump() {
    if (!m_pStore)
        return;
    CJumpCond dlg;
    dlg.m_pStore = m_pStore;
    dlg.m_bBuildingsOnly = 1;
    if (dlg.DoModal() != IDOK || dlg.m_strText.IsEmpty())
        return;
    CString strKey = dlg.m_strText;
    // The key and the building texts are folded the same way, so letters and digits match whether
    // typed full or half width. A hit is a part of the management number or of the name.
    ToHalfWidthAlnum(strKey);
    auto hit = [&](int nRow) {
        const INT_PTR nIndex = static_cast<INT_PTR>(m_arrRowMap[nRow]);
        if (nIndex >= m_pStore->m_arrBuildings.GetSize())
            return false;
        const CBuilding& building = *m_pStore->m_arrBuildings[nIndex];
        CString strNo = building.m_strMgmtNo, strName = building.m_res.m_strBuildingName;
        ToHalfWidthAlnum(strNo);
        ToHalfWidthAlnum(strName);
        return strNo.Find(strKey) >= 0 || strName.Find(strKey) >= 0;
    };
    const int nRows = static_cast<int>(m_arrRowMap.GetSize()) - 1;
    // CurrentRow gives -1 when there is no row to start from; the search then begins at row 1.
    const int nStart = std::max(1, CurrentRow());
    // From the current row to the end, then from the top up to where it started.
    for (int k = 0; k < nRows; ++k) {
        // Wraps in 1-based rows: with 5 rows and a start at 4 the order is 4, 5, 1, 2, 3. With no
        // rows the loop body is not entered, so there is no division by zero.
        const int nRow = (nStart - 1 + k) % nRows + 1;
        if (!hit(nRow))
            continue;
        m_grid.ClearSelection();
        m_grid.SelectRow(nRow);
        // EnsureVisible counts list items from 0, SelectRow grid rows from 1.
        m_grid.EnsureVisible(nRow - 1, FALSE);
        // CurrentRow prefers the mouse row, so without this a following command would still act on
        // the row clicked before the jump.
        m_grid.m_nMouseRow = nRow;
        return;
    }
    AfxMessageBox("条件に該当する物件は見つかりませんでした", MB_OK);
}

// ---- one building opened from its row ---------------------------------------------------

void CMenuPage2::OnGridDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // Goes by the row under the mouse and not by the selection; a double click on the heading or
    // outside the rows does nothing.
    const int nRow = m_grid.m_nMouseRow;
    if (!m_pStore || nRow < 1 || nRow >= m_arrRowMap.GetSize())
        return;
    const INT_PTR nIndex = static_cast<INT_PTR>(m_arrRowMap[nRow]);
    CLoans loan(*m_pStore, {nIndex});
    CBuilding* pBuilding = m_pStore->LockBuilding(nIndex, TRUE, TRUE);
    if (!pBuilding)
        return;
    // A brokerage-only building gets a message instead of the dialog, and a read-only store opens
    // nothing. Both still pass through the unlock below, which must happen on every path once the
    // lock is held.
    if (pBuilding->m_res.m_bBrokerageOnly) {
        AfxMessageBox("この物件は，仲介のみのため設定できません", MB_OK);
    } else if (!m_pStore->m_bReadOnly) {
        CMenu2Detail dlg(this);
        dlg.m_pBuilding = pBuilding;
        dlg.DoModal();
    }
    // The unlock writes the changes, so it precedes the refresh; the loan made above lasts until
    // the row has been recomputed.
    m_pStore->UnlockBuilding(pBuilding);
    RefreshRows({nIndex});
    m_grid.SelectRow(nRow);
}

// The owner slips of the row's building, under its edit lock; the unlock writes what changed.
void CMenuPage2::OnStatements() {
    // The row is noted before the dialog runs, so that the same one can be selected again at the
    // end.
    const int nRow = CurrentRow();
    const INT_PTR nIndex = CurrentBuilding();
    if (!m_pStore || nIndex < 0)
        return;
    CLoans loan(*m_pStore, {nIndex});
    CBuilding* pBuilding = m_pStore->LockBuilding(nIndex, TRUE, TRUE);
    if (!pBuilding)
        return;
    if (!m_pStore->m_bReadOnly) {
        CMenu2Report dlg(this);
        dlg.m_pBuilding = pBuilding;
        dlg.DoModal();
    }
    m_pStore->UnlockBuilding(pBuilding);
    RefreshRows({nIndex});
    if (nRow >= 1)
        m_grid.SelectRow(nRow);
}

// ---- the row menu -----------------------------------------------------------------------

void CMenuPage2::OnGridRClick() {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // This entry opens the owner slips through OnStatements, not the dialog a double click opens.
    menu.AppendMenu(MF_STRING, ID_PAGE2_DETAIL, "詳細");
    menu.AppendMenu(MF_STRING, ID_PAGE2_PAST_REMITTED, "先月分以前は送金済みにする");
    menu.AppendMenu(MF_STRING, ID_PAGE2_MONTH_UNREMITTED, "今月分は未送金にする");
    menu.AppendMenu(MF_STRING, ID_PAGE2_RECALC, "家賃等の再計算を行う");
    menu.AppendMenu(MF_STRING, ID_PAGE2_REMAKE, "差引費用を作り直す");
    // The grid keeps the click in its own client coordinates, while TrackPopupMenu expects screen
    // coordinates. The chosen entry comes back as a command through the message map.
    CPoint pt = m_grid.m_ptRButton;
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CMenuPage2::OnPastRemitted() {
    if (!m_pStore)
        return;
    std::vector<INT_PTR> indexes;
    GetSelectedBuildings(indexes);
    CLoans loans(*m_pStore, indexes);
    SetPastAsRemittedIn(*m_pStore, indexes);
    RefreshRows(indexes);
}

void CMenuPage2::OnMonthUnremitted() {
    if (!m_pStore)
        return;
    std::vector<INT_PTR> indexes;
    GetSelectedBuildings(indexes);
    CStringArray arrSkipped;
    // Declared before the ledger call and released on return, so the tenancies stay available to
    // RefreshRows as well.
    CLoans loans(*m_pStore, indexes);
    ReopenMonthIn(*m_pStore, indexes, arrSkipped);
    RefreshRows(indexes);
    TellBuildings(kBusy, arrSkipped);
}

void CMenuPage2::OnRecalc() {
    if (!m_pStore)
        return;
    std::vector<INT_PTR> indexes;
    GetSelectedBuildings(indexes);
    CStringArray arrSkipped, arrRemitted;
    CLoans loans(*m_pStore, indexes);
    RecalcMonthIn(*m_pStore, indexes, arrSkipped, arrRemitted);
    RefreshRows(indexes);
    TellBuildings(kBusy, arrSkipped);
    // Told apart from the busy buildings because the user can act on it: the month has to be set
    // back to unremitted before those parts can be recalculated.
    TellBuildings("次の物件の今月分は送金済みのため，送金済みの分は再計算しませんでした。"
                  "先に「今月分は未送金にする」を行ってください。",
                  arrRemitted);
}

void CMenuPage2::OnRemake() {
    // Works on one building, that of the current row, even when several rows are selected.
    const INT_PTR nIndex = CurrentBuilding();
    if (!m_pStore || nIndex < 0)
        return;
    CLoans loan(*m_pStore, {nIndex});
    RemakeDeductionsIn(*m_pStore, nIndex);
    RefreshRows({nIndex});
}

// ---- resizing -------------------------------------------------------------------------------

void CMenuPage2::Arrange(int cx, int cy) {
    const int nWidth = m_layout.Follow(this, cx, cy);
    if (nWidth <= 0)
        return;
    // What the eight columns leave over goes half to the numbers, half to the names.
    int nFixed = 0;
    for (int c = 0; c < kCols; ++c)
        nFixed += static_cast<int>(kColumns[c].nTwips / 15);
    // The columns add up to 1066 pixels and 24 are kept free. At a width of 1190 there are 100
    // left over, so column 1 grows from 93 to 143 and column 2 from 200 to 250.
    const int nExtra = nWidth - 24 - nFixed;
    if (nExtra > 0) {
        m_grid.SetColumnWidth(1, static_cast<int>(kColumns[1].nTwips / 15) + nExtra / 2);
        m_grid.SetColumnWidth(2, static_cast<int>(kColumns[2].nTwips / 15) + nExtra / 2);
    }
}

void CMenuPage2::OnSize(UINT nType, int cx, int cy) {
    CMenuPage::OnSize(nType, cx, cy);
    Arrange(cx, cy);
}
