/*
 * Runs the monthly billing page: a grid of building and room rows for one period, from which
 * invoices are issued, receipts entered, bill states changed and the bank's debit data made and
 * reconciled. FillGrid builds the row data and two maps, grid row to entry and entry to grid row,
 * and the commands go through these maps to a building and room index. A command then borrows the
 * building's tenancies, locks the tenancy, changes it, unlocks it and redraws that one row. The
 * store has to be known and the grid's columns set up before the first fill. An empty period date
 * stands for the move-in bill throughout.
 */
#include "app/MenuPage1.h"

#include <memory>
#include <utility>
#include <vector>

#include "app/BulkMenu.h"
#include "app/DebitDataCommand.h"
#include "app/DefaultNyukin.h"
#include "app/KeshikomiDlg.h"
#include "app/Menu1Detail.h"
#include "app/TavelinApp.h"
#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "ledger/LedgerStage.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/RecordFile.h"
#include "model/Room.h"
#include "model/TenancyWalk.h"
#include "model/WidthFold.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Static.h"
#include "resources/tavelin/bulk_ids.h"
#include "search/JumpCond.h"
#include "toolkit/BoxProgress.h"
#include "water/OpenWaterEntry.h"

IMPLEMENT_DYNAMIC(CMenuPage1, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuPage1, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CMenuPage1, CMenuPage)
ON_CBN_CLOSEUP(IDC_PAGE1_PERIOD, OnPeriodCloseUp)
ON_BN_CLICKED(IDC_PAGE1_INVOICES, OnCreateInvoices)
ON_BN_CLICKED(IDC_PAGE1_JUMP, OnJump)
ON_BN_CLICKED(IDC_PAGE1_RECONCILE, OnReconcile)
ON_BN_CLICKED(IDC_PAGE1_DEBIT_DATA, OnCreateDebitData)
ON_NOTIFY(NM_DBLCLK, IDC_PAGE1_GRID, OnGridDblClk)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnGridRClick)
ON_COMMAND(ID_PAGE1_SET_UNISSUED, OnSetUnissued)
ON_COMMAND(ID_PAGE1_SET_ISSUED, OnSetIssued)
ON_COMMAND(ID_PAGE1_SET_DEBIT_NOT_MADE, OnSetDebitNotMade)
ON_COMMAND(ID_PAGE1_SET_PAID, OnSetPaid)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

const char kNoRight[] = "操作許可がありません";
const char kOther[] = "その他";
const char kMoveIn[] = "契約金";
// Bits tested against the application's m_nRights. Billing covers invoices and the issued or
// unissued state, receipt covers opening a room row and marking it paid, banking covers the debit
// data, its state and the reconciliation.
const int kRightBilling = 0x20;
const int kRightReceipt = 0x40;
const int kRightBanking = 0x80;
const int kCols = CBillingRows::kCols;
// Widths are in twips and become pixels by dividing by 15, so 2700 is 180 pixels. The order has to
// match the cells of a CBillingRows row, because SetRow copies them by index.
const CFlxColumn kColumns[kCols] = {{2700, "建物名/部屋番号"}, {3000, "住所/入居者名"},
                                    {2000, "未入金額"},        {3000, "支払期限"},
                                    {2000, "家賃等"},          {2000, "光熱費"}};
// Paired by index with kLegendBitmaps: the picture at one position goes into the control at the
// same position, so both lists change together.
const UINT kLegendIds[5] = {IDC_PAGE1_LEGEND1, IDC_PAGE1_LEGEND2, IDC_PAGE1_LEGEND3,
                            IDC_PAGE1_LEGEND4, IDC_PAGE1_LEGEND5};
const UINT kLegendBitmaps[5] = {IDB_LEGEND_METER, IDB_LEGEND_INVOICE, IDB_LEGEND_DONE,
                                IDB_LEGEND_DEBIT, IDB_LEGEND_WAITING};
const UINT kRightButtons[3] = {IDC_PAGE1_INVOICES, IDC_PAGE1_DEBIT_DATA, IDC_PAGE1_RECONCILE};
const BYTE kLeft = 1, kCentre = 4, kRight = 7;
const int kPayResultReceipt = 12;

// NULL when the running application is of another type. HasRight then refuses, and the grid falls
// back to its default font size.
CTavelinApp* App() {
    return dynamic_cast<CTavelinApp*>(AfxGetApp());
}

// The day is ignored. Year and month both zero mark the move-in period, which OnPeriodCloseUp sets
// by assigning a fresh CDate.
BOOL IsEmptyMonth(const CDate& d) {
    return d.m_nYear == 0 && d.m_nMonth == 0;
}

// The day plays no part: the 1st and the 31st of the same month match, and two empty dates match
// as well, which is how the move-in bill is found.
BOOL SameMonth(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth;
}

CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}

// The newest bill of the period; the move-in bill for the empty period.
CBillMonth* PeriodBill(const CCust& cust, const CDate& period) {
    // Searched from the end, so that of two bills for one month the one added later wins.
    for (INT_PTR i = cust.m_arrBills.GetSize() - 1; i >= 0; --i)
        if (SameMonth(cust.m_arrBills[i]->m_dateMonth, period))
            return cust.m_arrBills[i];
    return nullptr;
}

// Makes the period's bill when it has none; NULL when none is made (no contract yet, or
// the move-in period, whose bill only the contract makes).
CBillMonth* MakePeriodBill(CCust& cust, const CDate& period, const CDate& issueDate) {
    // An existing bill is handed back first, so a second call for the same period makes no second
    // bill.
    if (CBillMonth* pBill = PeriodBill(cust, period))
        return pBill;
    if (IsEmptyMonth(period))
        return nullptr;
    // The call gets a local copy, so the caller's period stays as it was whatever happens to the
    // argument.
    CDate month = period;
    cust.IssueMonthlyBill(issueDate, month, TRUE);
    return PeriodBill(cust, period);
}

// Everything the unpaid bills ask, office fees included (the arrears lines only repeat
// other bills).
int UnpaidTotal(const CCust& cust) {
    // Paid bills are left out entirely. With bills of 50,000 (paid), 50,000 and 52,000 (both
    // unpaid) the result is 102,000.
    int nAmount = 0;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth& bill = *cust.m_arrBills[i];
        if (!(bill.m_nState & CBillMonth::statePaid))
            nAmount += bill.GetTotal(CBillMonth::totalWithoutArrears);
    }
    return nAmount;
}

// One forced receipt is one receipt: when it was entered in two steps (the arrears, then the
// bill made after them) the second joins the first, so that its cancel gives back both.
void JoinLastReceipts(CCust& cust, INT_PTR nBefore) {
    // nBefore is the number of receipts before the forced receipt began. With 3 before and 5 now,
    // the receipts at index 3 and 4 are joined; with one new receipt or none there is nothing to
    // join.
    if (cust.m_arrReceipts.GetSize() != nBefore + 2)
        return;
    CObvention& first = *cust.m_arrReceipts[nBefore];
    CObvention* pSecond = cust.m_arrReceipts[nBefore + 1];
    first.m_nAmount += pSecond->m_nAmount;
    first.m_nAppliedBills += pSecond->m_nAppliedBills;
    first.m_nAppliedAdvances += pSecond->m_nAppliedAdvances;
    first.m_nToDeposit += pSecond->m_nToDeposit;
    // The comma goes in only between two non-empty lists, so "12" and "13" give "12,13" and an
    // empty side leaves no stray comma.
    if (!pSecond->m_strBillNumbers.IsEmpty()) {
        if (!first.m_strBillNumbers.IsEmpty())
            first.m_strBillNumbers += ",";
        first.m_strBillNumbers += pSecond->m_strBillNumbers;
    }
    // Find looks for the second text anywhere inside the first, so a description the first receipt
    // already contains is not repeated.
    if (!pSecond->m_strContent.IsEmpty() && first.m_strContent.Find(pSecond->m_strContent) < 0) {
        if (!first.m_strContent.IsEmpty())
            first.m_strContent += ",";
        first.m_strContent += pSecond->m_strContent;
    }
    // The pointer leaves the array before the object is deleted, so the array holds no dangling
    // entry.
    cust.m_arrReceipts.RemoveAt(nBefore + 1);
    delete pSecond;
}

// Whether the invoice run takes the tenancy as it stands: a named room of paper invoices
// whose bill of the period is missing or unpaid.
BOOL WantsInvoice(const CCust& cust, const CDate& period) {
    if (IsDeletedFlags(cust.m_dwFlags) || cust.m_strName.IsEmpty() || cust.m_res.m_bBrokerageOnly ||
        !cust.IsInvoiceIssued())
        return FALSE;
    const CBillMonth* pBill = PeriodBill(cust, period);
    return !pBill || !(pBill->m_nState & CBillMonth::statePaid);
}

// The tenant array can be shorter than the room array, or hold NULL for a room. Both come back as
// NULL, so callers have to test the result.
CCust* CachedTenancy(const CBuilding& building, int nRoom) {
    return nRoom < building.m_arrTenants.GetSize() ? building.m_arrTenants[nRoom] : nullptr;
}

// Shows a list of rooms under a heading once, at the end of a run.
void TellRooms(LPCSTR lpszHeading, const CStringArray& arrRooms) {
    // An empty list shows nothing, so callers can pass their list without testing it first.
    if (arrRooms.GetSize() == 0)
        return;
    CString strText = lpszHeading;
    for (INT_PTR i = 0; i < arrRooms.GetSize(); ++i)
        strText += "\n" + arrRooms[i];
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

// Works on its own copy, so the caller's text keeps its original width; pfnFold picks the kind of
// folding.
CString Folded(CString strText, void (*pfnFold)(CString&)) {
    pfnFold(strText);
    return strText;
}

} // namespace

CMenuPage1::CMenuPage1(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_PAGE1, pHost), m_pStore(nullptr), m_nMethod(0) {}

void CMenuPage1::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE1_PERIOD, m_period);
    DDX_Control(pDX, IDC_PAGE1_GRID, m_grid);
}

// A refusal shows a message box, so call it in answer to a user action. Callers test it first,
// before other conditions, so that a missing right is told even when there is nothing to work on.
BOOL CMenuPage1::HasRight(int nBit) const {
    const CTavelinApp* pApp = App();
    if (pApp && (pApp->m_nRights & nBit))
        return TRUE;
    AfxMessageBox(kNoRight, MB_OK);
    return FALSE;
}

BOOL CMenuPage1::OnInitDialog() {
    CMenuPage::OnInitDialog();
    // A store set beforehand is kept. When the host is not a bulk menu the pointer stays NULL, and
    // FillGrid and the commands return early on that.
    if (!m_pStore) {
        if (CBulkMenu* pBulk = dynamic_cast<CBulkMenu*>(m_pHost))
            m_pStore = pBulk->m_pStore;
    }
    for (int i = 0; i < 5; ++i) {
        // The bitmaps live in members because the static control merely uses the handle: it has to
        // stay valid as long as the picture is shown.
        if (AfxLoadBitmapResource(kLegendBitmaps[i], &m_bmpLegend[i]))
            static_cast<CStatic*>(GetDlgItem(kLegendIds[i]))
                ->SetBitmap(static_cast<HBITMAP>(m_bmpLegend[i].GetSafeHandle()));
    }
    EnableDocButton(this, IDC_PAGE1_INVOICES,
                    docValuesCore | docValuesStatements | docValuesArrears);

    m_layout.Remember(this, IDC_PAGE1_GRID, kRightButtons);

    const CTavelinApp* pApp = App();
    // Size 12 is used when the application is missing or gives no positive size. This comes before
    // FillGrid, which writes into the columns set up here.
    SetUpBulkGrid(m_grid, pApp && pApp->m_nViewPoint > 0 ? pApp->m_nViewPoint : 12, kColumns,
                  kCols);

    // Sets m_datePeriod, by which FillGrid then chooses the bills, so the two calls cannot change
    // places.
    DefaultPeriods();
    FillGrid();
    return TRUE;
}

// Starts with two choices, the default period and "その他". The longer list is read from the store
// when the user asks for it.
void CMenuPage1::DefaultPeriods() {
    m_datePeriod = CBillingRows::DefaultPeriod(Today());
    m_arrPeriods.RemoveAll();
    m_arrPeriods.Add(FormatDateText(m_datePeriod, TRUE));
    m_arrPeriods.Add(kOther);
    ShowPeriods();
}

// OnPeriodCloseUp uses the selected index directly on m_arrPeriods, so the box has to keep the
// array's order.
void CMenuPage1::ShowPeriods() {
    m_period.ResetContent();
    for (INT_PTR i = 0; i < m_arrPeriods.GetSize(); ++i)
        m_period.AddString(m_arrPeriods[i]);
    m_period.SetCurSel(0);
}

void CMenuPage1::OnPeriodCloseUp() {
    const int nSel = m_period.GetCurSel();
    // The index is -1 when the list closes with nothing selected; the period then stays as it is.
    if (nSel < 0 || nSel >= m_arrPeriods.GetSize())
        return;
    const CString strChoice = m_arrPeriods[nSel];
    // "その他" is no period itself: it swaps the short list for the full one. ShowPeriods selects the
    // first entry, so m_datePeriod has to follow that entry, or the grid would show another period
    // than the box.
    if (strChoice == kOther) {
        if (m_pStore)
            CBillingRows::ListPeriods(*m_pStore, Today(), m_arrPeriods);
        ShowPeriods();
        if (m_arrPeriods[0] == kMoveIn)
            m_datePeriod = CDate();
        else
            ParseDateText(m_arrPeriods[0], m_datePeriod, FALSE);
    } else if (strChoice == kMoveIn) {
        m_datePeriod = CDate();
    } else {
        CDate read;
        ParseDateText(strChoice, read, FALSE);
        m_datePeriod = read;
    }
    FillGrid();
}

void CMenuPage1::SetRow(int nRow, const CBillingRows::Row& row) {
    const COLORREF crBack = CBillingRows::ColorOf(row.nState);
    const BOOL bBuilding = row.nState == CBillingRows::stateBuilding;
    // GetCell and SetText work on the current cell, so the row is set here and the column in the
    // loop before either is called.
    m_grid.m_nRow = nRow;
    for (int c = 0; c < kCols; ++c) {
        m_grid.m_nCol = c;
        CFlxCellItem* pCell = m_grid.GetCell();
        pCell->m_crBack = crBack;
        // A building row is left-aligned throughout. In a room row the room number is centred, the
        // name (1) and the due date (3) are left-aligned, and the amounts (2, 4, 5) go right so
        // that their digits line up.
        pCell->m_nAlign = bBuilding || c == 1 || c == 3 ? kLeft : c == 0 ? kCentre : kRight;
        m_grid.SetText(row.strCells[c]);
    }
}

void CMenuPage1::FillGrid() {
    if (!m_pStore)
        return;
    BeginWaitCursor();
    // Drawing stays off while the rows change and is turned on again below. A return added in
    // between would leave the grid frozen and the wait cursor showing.
    m_grid.SetRedraw(FALSE);
    m_rows.Fill(*m_pStore, m_datePeriod, Today());
    m_grid.SetRows(1);
    m_arrRowMap.RemoveAll();
    m_grid.SetRows(static_cast<int>(m_rows.m_rows.size()) + 1);
    m_arrRowMap.SetSize(static_cast<INT_PTR>(m_rows.m_rows.size()));
    m_rowOf.clear();
    // Grid row 0 is the heading, so item i sits in grid row i + 1. The first item has its entry in
    // m_arrRowMap[0] and the value 1 in m_rowOf. Both maps are rebuilt with the rows, because
    // every command relies on the three agreeing.
    for (size_t i = 0; i < m_rows.m_rows.size(); ++i) {
        m_arrRowMap[static_cast<INT_PTR>(i)] = m_rows.m_rows[i].dwEntry;
        m_rowOf[m_rows.m_rows[i].dwEntry] = static_cast<int>(i) + 1;
        SetRow(static_cast<int>(i) + 1, m_rows.m_rows[i]);
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    EndWaitCursor();
}

void CMenuPage1::RefreshRoomRow(const CBuilding& building, int nBuilding, int nRoom) {
    const DWORD dwEntry = CBillingRows::RoomEntry(nBuilding, nRoom);
    // A room that has no row in the present fill is passed over; rows are neither added nor
    // removed here.
    auto found = m_rowOf.find(dwEntry);
    if (found == m_rowOf.end() || nRoom >= building.m_arrRooms.GetSize())
        return;
    CBillingRows::Row& row = m_rows.m_rows[static_cast<size_t>(found->second - 1)];
    // The tenancy comes from the building's cache, so this has to run while the caller's loan
    // still holds the tenancies.
    CBillingRows::FillRoomRow(row, CachedTenancy(building, nRoom), &building,
                              building.m_arrRooms[nRoom]->m_strRoomNo, m_datePeriod, Today());
    // Set again after the refill, so that the row keeps the key under which m_rowOf finds it.
    row.dwEntry = dwEntry;
    SetRow(found->second, row);
    m_grid.Invalidate();
}

void CMenuPage1::RefreshBuildingRows(const CBuilding& building, int nBuilding) {
    std::vector<CBillingRows::Row> rows;
    // The building's rows are computed afresh, but just those already in the grid are replaced.
    // The number and order of rows stay the same, so both maps remain valid.
    CBillingRows::AddBuildingRows(rows, building, nBuilding, m_datePeriod, Today());
    for (const CBillingRows::Row& row : rows) {
        auto found = m_rowOf.find(row.dwEntry);
        if (found == m_rowOf.end())
            continue;
        m_rows.m_rows[static_cast<size_t>(found->second - 1)] = row;
        SetRow(found->second, row);
    }
    m_grid.Invalidate();
}

void CMenuPage1::GetSelectedRows(CUIntArray& arrRows) const {
    arrRows.RemoveAll();
    // The cast is there to query the grid from a const method; nothing in the grid is changed.
    CFlxGrid& grid = const_cast<CFlxGrid&>(m_grid);
    // List items count from 0 without the heading, while the result holds grid rows. With m_nRows
    // at 4, items 0 to 2 are asked and come back as rows 1 to 3.
    for (int i = 0; i + 1 < grid.m_nRows; ++i)
        if (grid.GetItemState(i, LVIS_SELECTED))
            arrRows.Add(static_cast<UINT>(i + 1));
}

CString CMenuPage1::RoomLabel(const CBuilding& building, int nRoom) {
    CString strText = building.m_res.m_strBuildingName;
    // An index outside the rooms gives the building name alone, so a label can still be made when
    // the room is gone.
    if (nRoom >= 0 && nRoom < building.m_arrRooms.GetSize()) {
        const CRoom& room = *building.m_arrRooms[nRoom];
        strText += " " + room.m_strRoomNo + "号室";
        if (!room.m_strName.IsEmpty())
            strText += "（" + room.m_strName + "）";
    }
    return strText;
}

// ---- the forced receipt -----------------------------------------------------------------

BOOL CMenuPage1::ForcedReceipt(CCust& cust) {
    // Year 0 means that date and method have not been asked yet. The answer stays in the members,
    // so the later rooms of a run are not asked again. Cancelling returns FALSE, which ends the
    // run in RunOnSelection.
    if (m_dateReceipt.m_nYear == 0) {
        CDefaultNyukin dlg(this);
        if (dlg.DoModal() != IDOK)
            return FALSE;
        m_dateReceipt = dlg.m_date;
        m_strMethod = dlg.m_strMethodText;
        m_nMethod = dlg.m_nMethodCode;
    }
    if (cust.m_res.m_bBrokerageOnly)
        return TRUE;
    // What is owed is paid before the period's bill is made, so that the bill carries no
    // arrears line (nor its office fee) for months this same receipt pays: such a line would
    // keep the bill unpaid and the held money out of the next debit.
    const INT_PTR nReceipts = cust.m_arrReceipts.GetSize();
    // With 50,000 owed and a new period bill of 52,000, the first payment takes the 50,000, then
    // the bill is made and a second payment takes the 52,000. JoinLastReceipts turns the two into
    // one receipt of 102,000. A total of zero makes no payment.
    const int nOwed = UnpaidTotal(cust);
    if (nOwed > 0)
        cust.ApplyPayment(m_dateReceipt, nOwed, m_nMethod, m_strMethod, "", FALSE);
    if (!PeriodBill(cust, m_datePeriod)) {
        MakePeriodBill(cust, m_datePeriod, m_dateReceipt);
        const int nNew = UnpaidTotal(cust);
        if (nNew > 0) {
            cust.ApplyPayment(m_dateReceipt, nNew, m_nMethod, m_strMethod, "", FALSE);
            JoinLastReceipts(cust, nReceipts);
        }
    }
    if (cust.m_arrReceipts.GetSize() == nReceipts)
        return TRUE;
    cust.AddHistory("入金確認をした");
    cust.m_nDebitResult = kPayResultReceipt;
    // ApplyCommand reads this flag to learn whether the forced receipt changed the tenancy.
    cust.m_dwFlags |= RECORD_MODIFIED;
    return TRUE;
}

// ---- one room opened from its row ----------------------------------------------------------

void CMenuPage1::OnGridDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int nRow = m_grid.m_nMouseRow;
    // Row 0 is the heading, and rows beyond the map have no entry, so neither opens anything.
    if (!m_pStore || nRow < 1 || nRow > m_arrRowMap.GetSize())
        return;
    const DWORD dwEntry = m_arrRowMap[nRow - 1];
    // The high bit says that the key is down. Ctrl with a double click enters the forced receipt
    // straight away instead of opening the detail dialog.
    const BOOL bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (!CBillingRows::IsRoomEntry(dwEntry)) {
        OpenWaterEntry(CBillingRows::BuildingOf(dwEntry));
        return;
    }
    if (!HasRight(kRightReceipt))
        return;
    const int nBuilding = CBillingRows::BuildingOf(dwEntry);
    if (nBuilding >= m_pStore->m_arrBuildings.GetSize())
        return;
    // The row holds copies: the building's tenancies are read again for the room, and given
    // back once it is written, unless the main window held them already.
    CTenancyLoan loan(m_pStore->m_arrBuildings[nBuilding]);
    CBuilding* pBuilding = m_pStore->LockBuilding(nBuilding, TRUE, FALSE);
    if (!pBuilding)
        return;
    const int nRoom = CBillingRows::RoomOf(dwEntry);
    // Read from disk only when the room's tenancy is not in the cache: the array is too short or
    // the entry is empty.
    if (nRoom < pBuilding->m_arrRooms.GetSize() &&
        (nRoom >= pBuilding->m_arrTenants.GetSize() || !pBuilding->m_arrTenants[nRoom]))
        pBuilding->LoadTenants();
    if (CCust* pCust = pBuilding->LockTenant(nRoom)) {
        if (!IsDeletedFlags(pCust->m_dwFlags)) {
            if (bCtrl) {
                ForcedReceipt(*pCust);
            } else {
                CMenu1Detail dlg(this);
                dlg.m_pCust = pCust;
                dlg.DoModal();
            }
            // The room record keeps its own copy of the tenancy's flags. It is compared before
            // UnlockTenant, while the tenancy is still held, and the building is marked as
            // modified only when the copy really differs.
            CRoom& room = *pBuilding->m_arrRooms[nRoom];
            if (room.m_dwFlags != StoredFlags(pCust->m_dwFlags)) {
                room.m_dwFlags = StoredFlags(pCust->m_dwFlags);
                pBuilding->m_dwFlags |= RECORD_MODIFIED;
            }
        }
        pBuilding->UnlockTenant(pCust);
        RefreshRoomRow(*pBuilding, nBuilding, nRoom);
    }
    // The loan was declared before the lock, so it ends with the scope, after this unlock.
    m_pStore->UnlockBuilding(pBuilding);
}

// ---- the water readings of a building ----------------------------------------------------

void CMenuPage1::OpenWaterEntry(int nBuilding) {
    if (nBuilding >= m_pStore->m_arrBuildings.GetSize())
        return;
    // Declared before the lock, so it outlives both the unlock and the row refresh, which still
    // needs the tenancies in the cache.
    CTenancyLoan loan(m_pStore->m_arrBuildings[nBuilding]);
    CBuilding* pBuilding = m_pStore->LockBuilding(nBuilding, TRUE, TRUE);
    if (!pBuilding)
        return;
    // Rows map to rooms one for one, so every tenancy is in the cache.
    pBuilding->LoadTenants();
    RunWaterEntry(*pBuilding);
    m_pStore->UnlockBuilding(pBuilding);
    // The readings changed this building's rows only; they refresh from what was written.
    RefreshBuildingRows(*pBuilding, nBuilding);
}

// ---- bill states set by hand ----------------------------------------------------------------

void CMenuPage1::OnGridRClick() {
    // Opening the menu takes the billing right, and the chosen command then tests its own:
    // "入金済みにする" needs the receipt right as well, and the debit command the banking right.
    if (!HasRight(kRightBilling))
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, ID_PAGE1_SET_UNISSUED, "請求書を未発行にする");
    menu.AppendMenu(MF_STRING, ID_PAGE1_SET_ISSUED, "請求書を発行済にする");
    menu.AppendMenu(MF_STRING, ID_PAGE1_SET_DEBIT_NOT_MADE, "引落ﾃﾞｰﾀを未作成にする");
    menu.AppendMenu(MF_STRING, ID_PAGE1_SET_PAID, "入金済みにする");
    // The grid notes the click in its own client coordinates, while TrackPopupMenu expects screen
    // coordinates.
    CPoint pt = m_grid.m_ptRButton;
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CMenuPage1::OnSetUnissued() {
    RunOnSelection(cmdUnissued, kRightBilling);
}
void CMenuPage1::OnSetIssued() {
    RunOnSelection(cmdIssued, kRightBilling);
}
void CMenuPage1::OnSetDebitNotMade() {
    RunOnSelection(cmdDebitNotMade, kRightBanking);
}
void CMenuPage1::OnSetPaid() {
    RunOnSelection(cmdPaid, kRightReceipt);
}

BOOL CMenuPage1::ApplyCommand(Command nCommand, CCust& cust, BOOL& bChanged,
                              CStringArray& arrRefused) {
    // FALSE comes back only from a forced receipt the user cancelled, and it stops the whole run.
    // A command that finds nothing to do returns TRUE and leaves bChanged as FALSE.
    switch (nCommand) {
    case cmdUnissued: {
        // A paid bill keeps its receipt; the user cancels that first. An unpaid one goes with
        // its fee and owner slips, so nothing of it is left to remit.
        for (INT_PTR i = cust.m_arrBills.GetSize() - 1; i >= 0; --i) {
            // Going backwards keeps the remaining indexes right when a bill is taken out: removing
            // bill 2 of 0 to 3 leaves bills 1 and 0 where they were.
            CBillMonth* pBill = cust.m_arrBills[i];
            // In the move-in period this skips every bill, so a move-in bill cannot be set back to
            // unissued from here.
            if (IsEmptyMonth(m_datePeriod) || !SameMonth(pBill->m_dateMonth, m_datePeriod))
                continue;
            if (pBill->m_nState & CBillMonth::statePaid) {
                arrRefused.Add(cust.m_res.m_strBuildingName + " " + cust.m_res.m_strRoomNo +
                               "号室（" + cust.m_strName + "）");
                continue;
            }
            // A cancellation that fails ends the work on this tenancy, not the run; bills
            // cancelled before it still count as a change.
            if (!cust.CancelIssuedBill(pBill))
                break;
            bChanged = TRUE;
        }
        return TRUE;
    }
    case cmdIssued: {
        if (cust.m_res.m_bBrokerageOnly)
            return TRUE;
        const INT_PTR nBefore = cust.m_arrBills.GetSize();
        CBillMonth* pBill = MakePeriodBill(cust, m_datePeriod, Today());
        // MakePeriodBill does not say whether it made the bill or found it. The count does: going
        // from 4 to 5 bills means one was made and has to be saved.
        bChanged = cust.m_arrBills.GetSize() != nBefore;
        if (pBill && !(pBill->m_nState & CBillMonth::stateIssued)) {
            pBill->m_nState |= CBillMonth::stateIssued;
            bChanged = TRUE;
        }
        return TRUE;
    }
    case cmdDebitNotMade:
        if (CBillMonth* pBill = PeriodBill(cust, m_datePeriod)) {
            // Only a bill with the bit set is touched, so a tenancy that needs no change is not
            // marked as modified.
            if (pBill->m_nState & CBillMonth::stateDebitRequested) {
                pBill->m_nState &= ~CBillMonth::stateDebitRequested;
                bChanged = TRUE;
            }
        }
        return TRUE;
    case cmdPaid: {
        // ForcedReceipt reports a change through RECORD_MODIFIED, so the flag is cleared first and
        // read afterwards. The earlier value is then put back: if the tenancy was already modified
        // and nothing is paid now, bChanged is FALSE but the older change still gets saved.
        const DWORD dwBefore = cust.m_dwFlags;
        cust.m_dwFlags &= ~RECORD_MODIFIED;
        const BOOL bGoOn = ForcedReceipt(cust);
        bChanged = (cust.m_dwFlags & RECORD_MODIFIED) != 0;
        cust.m_dwFlags |= dwBefore & RECORD_MODIFIED;
        return bGoOn;
    }
    }
    return TRUE;
}

void CMenuPage1::RunOnSelection(Command nCommand, int nRight) {
    if (!HasRight(nRight))
        return;
    CUIntArray arrRows;
    GetSelectedRows(arrRows);
    // Here an empty selection is refused, unlike in OnCreateInvoices, where it means every room.
    if (arrRows.GetSize() == 0) {
        AfxMessageBox("修正するﾃﾞｰﾀを選択してください", MB_OK);
        return;
    }
    if (!m_pStore)
        return;
    CStringArray arrSkipped, arrRefused;
    // A building's tenancies are read again for its selected rooms (one loan across its
    // consecutive rows) and given back once the run is past it.
    std::unique_ptr<CTenancyLoan> pLoan;
    int nLoaned = -1;
    for (INT_PTR i = 0; i < arrRows.GetSize(); ++i) {
        const UINT nRow = arrRows[i];
        if (nRow < 1 || nRow > static_cast<UINT>(m_arrRowMap.GetSize()))
            continue;
        const DWORD dwEntry = m_arrRowMap[nRow - 1];
        // Building rows inside the selection are passed over: these commands work on rooms.
        if (!CBillingRows::IsRoomEntry(dwEntry))
            continue;
        const int nBuilding = CBillingRows::BuildingOf(dwEntry);
        const int nRoom = CBillingRows::RoomOf(dwEntry);
        if (nBuilding != nLoaned) {
            // The old loan ends before the next begins. A reset with the new loan alone would
            // build the new one first and hold two buildings at once. For rows of buildings 2, 2
            // and 5, building 2 is borrowed once.
            pLoan.reset();
            nLoaned = nBuilding;
            if (nBuilding < m_pStore->m_arrBuildings.GetSize())
                pLoan.reset(new CTenancyLoan(m_pStore->m_arrBuildings[nBuilding]));
        }
        // The second argument is FALSE and no UnlockBuilding follows. OnCreateInvoices keeps the
        // same pairing: it unlocks only where it passed TRUE.
        CBuilding* pBuilding = m_pStore->LockBuilding(nBuilding, FALSE, FALSE);
        if (!pBuilding) {
            // The paid command tells of each skipped room at once, while the other commands
            // collect theirs for one message at the end.
            if (nCommand == cmdPaid && nBuilding < m_pStore->m_arrBuildings.GetSize()) {
                CString strText;
                strText.Format(
                    "建物%sは現在利用不可能なため、この建物内の入居者の入金処理をス"
                    "キップします",
                    (LPCSTR)m_pStore->m_arrBuildings[nBuilding]->m_res.m_strBuildingName);
                AfxMessageBox(strText, MB_OK);
            } else if (nBuilding < m_pStore->m_arrBuildings.GetSize()) {
                arrSkipped.Add(RoomLabel(*m_pStore->m_arrBuildings[nBuilding], nRoom));
            }
            continue;
        }
        pBuilding->LoadTenants();
        if (nRoom >= pBuilding->m_arrRooms.GetSize())
            continue;
        CCust* pCust = pBuilding->LockTenant(nRoom);
        if (!pCust) {
            if (nCommand == cmdPaid) {
                const CRoom& room = *pBuilding->m_arrRooms[nRoom];
                CString strText;
                strText.Format("%s号室（入居者%s)の入金処理をスキップします",
                               (LPCSTR)room.m_strRoomNo, (LPCSTR)room.m_strName);
                AfxMessageBox(strText, MB_OK);
            } else {
                arrSkipped.Add(RoomLabel(*pBuilding, nRoom));
            }
            continue;
        }
        BOOL bGoOn = TRUE;
        // Nameless, deleted and read-only tenancies pass through unchanged: they are unlocked and
        // redrawn, and the run goes on.
        if (!pCust->m_strName.IsEmpty() && !IsDeletedFlags(pCust->m_dwFlags) &&
            !pCust->m_bReadOnly) {
            BOOL bChanged = FALSE;
            bGoOn = ApplyCommand(nCommand, *pCust, bChanged, arrRefused);
            // Has to be set before UnlockTenant, after which the tenancy is no longer held for
            // writing.
            if (bChanged)
                pCust->m_dwFlags |= RECORD_MODIFIED;
        }
        pBuilding->UnlockTenant(pCust);
        // The row shows what was just written.
        RefreshRoomRow(*pBuilding, nBuilding, nRoom);
        // Tested after the unlock and the redraw, so a cancelled dialog leaves no tenancy locked.
        if (!bGoOn)
            break;
    }
    // The last building's tenancies are given back before the messages, so they are not held while
    // the user reads.
    pLoan.reset();
    TellRooms("次の部屋は他のパソコンで使用中のため、処理をスキップしました。", arrSkipped);
    if (arrRefused.GetSize() > 0)
        TellRooms("入金済みの請求書は未発行にできません。先に入金を取り消してください。",
                  arrRefused);
}

// ---- invoices and the jump ------------------------------------------------------------------

BOOL CMenuPage1::IssueInvoice(CBuilding& building, CCust& cust) {
    // TRUE means that the run may go on, also when this tenancy needs no invoice. FALSE comes when
    // the documents could not be made and stops the run. The tests repeat those of WantsInvoice,
    // because the tenancy may have changed since the rooms were counted.
    if (cust.m_res.m_bBrokerageOnly || IsDeletedFlags(cust.m_dwFlags) || !cust.IsInvoiceIssued())
        return TRUE;
    CBillMonth* pBill = MakePeriodBill(cust, m_datePeriod, Today());
    if (!pBill || (pBill->m_nState & CBillMonth::statePaid))
        return TRUE;
    // The month the documents print as the billed one.
    cust.m_dateBillMonth = m_datePeriod;
    // A bill whose total is zero or less prints nothing, but is still marked as issued below.
    if (pBill->GetTotal(CBillMonth::totalWithoutArrears) > 0) {
        CTavelinApp* pApp = App();
        if (!pApp || !pApp->GetReplaceDoc().GenerateForButton("処理/家賃管理/未処理請求", "請求書",
                                                              "*請求書*.*", &building, &cust, 1, 0))
            return FALSE;
        // The documents' history lines went into the record; the bill is looked up again.
        pBill = PeriodBill(cust, m_datePeriod);
    }
    // Reached only after the documents were made or none were needed. A failure has returned
    // before this, so the bill does not get the mark and a later run takes it again.
    if (pBill)
        pBill->m_nState |= CBillMonth::stateIssued;
    cust.m_nLedgerStart = kStageBilled;
    // The move-in bill has no month to count the debit day from.
    if (!IsEmptyMonth(m_datePeriod))
        if (const CDate* pNext = GetNextDateWithDay(m_datePeriod, cust.m_res.m_strDebitDay))
            cust.m_dateLedgerStart = *pNext;
    cust.m_dwFlags |= RECORD_MODIFIED;
    return TRUE;
}

void CMenuPage1::OnCreateInvoices() {
    CTavelinApp* pApp = App();
    if (!HasRight(kRightBilling) || !m_pStore || !pApp)
        return;
    CUIntArray arrRows;
    GetSelectedRows(arrRows);
    // The selected rooms in grid order; none selected means every room of every building.
    std::vector<std::pair<int, int>> selected;
    for (INT_PTR i = 0; i < arrRows.GetSize(); ++i) {
        const UINT nRow = arrRows[i];
        if (nRow < 1 || nRow > static_cast<UINT>(m_arrRowMap.GetSize()))
            continue;
        const DWORD dwEntry = m_arrRowMap[nRow - 1];
        // A pair holds building index and room index; selected building rows add nothing.
        if (CBillingRows::IsRoomEntry(dwEntry))
            selected.emplace_back(CBillingRows::BuildingOf(dwEntry), CBillingRows::RoomOf(dwEntry));
    }
    // Tests the selected rows, not the rooms found in them. Selecting just a building row leaves
    // the room list empty, and that ends in the message below instead of billing every building.
    const BOOL bAll = arrRows.GetSize() == 0;
    const INT_PTR nBuildings = m_pStore->m_arrBuildings.GetSize();

    // Counted first, for the bar. Only the rooms counted are run: a room the run leaves
    // alone never asks about another PC's lock.
    std::vector<std::pair<int, int>> targets;
    if (bAll) {
        // Counted through one walk that gives each building's tenancies back once past it.
        int b = -1;
        ForEachBuildingThroughWalk(
            m_pStore->m_arrBuildings, CTenancyWalk::readGivenBack, [&](CBuilding& building) {
                // The walk hands over the building without its index, so b moves along the store's
                // array until it meets the same object. If the walk passes over building 1, b goes
                // from 0 to 2. This needs the walk to keep the array's order.
                while (m_pStore->m_arrBuildings[++b] != &building) {
                }
                for (INT_PTR r = 0; r < building.m_arrRooms.GetSize(); ++r) {
                    const CCust* pCust = CachedTenancy(building, static_cast<int>(r));
                    if (pCust && WantsInvoice(*pCust, m_datePeriod))
                        targets.emplace_back(b, static_cast<int>(r));
                }
            });
    } else {
        int nRead = -1;
        std::unique_ptr<CTenancyLoan> pCountLoan;
        for (const auto& room : selected) {
            if (room.first >= nBuildings)
                continue;
            // Selected rows come in grid order, so the rooms of one building follow each other and
            // the building is read once for all of them.
            if (room.first != nRead) {
                // Another PC may have billed or paid since the rows were filled.
                nRead = room.first;
                pCountLoan.reset();
                pCountLoan.reset(new CTenancyLoan(m_pStore->m_arrBuildings[room.first]));
                if (CBuilding* pBuilding = m_pStore->LockBuilding(room.first, FALSE, FALSE))
                    pBuilding->LoadTenants();
            }
            const CCust* pCust = CachedTenancy(*m_pStore->m_arrBuildings[room.first], room.second);
            if (pCust && WantsInvoice(*pCust, m_datePeriod))
                targets.push_back(room);
        }
    }

    // Nothing to make says why, instead of nothing at all.
    if (targets.empty()) {
        AfxMessageBox(bAll ? "請求書を作成する部屋がありません。紙の請求書を送る部屋で、"
                             "この月の請求が未入金のものが対象です。"
                           : "選択された部屋には、請求書を作成する部屋がありません。紙の請求書を"
                             "送る部屋で、この月の請求が未入金のものが対象です。",
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    // One choice of documents and one answer to each question for every room of the run.
    CDocumentRun run(pApp->GetReplaceDoc(), TRUE);
    CWnd* pOwner = GetTopLevelParent() ? GetTopLevelParent() : this;
    CCancelProgress progress(pOwner, "請求書を作成しています。しばらくお待ちください…",
                             "請求書作成", TRUE);
    // The bar counts targets, and each target handled below makes one step, skipped rooms
    // included.
    progress.Begin(static_cast<int>(targets.size()));
    CStringArray arrSkipped;
    int nStep = 0;
    BOOL bStopped = FALSE;
    CBuilding* pBuilding = nullptr;
    int nHeld = -1;
    BOOL bHeldLocked = FALSE;
    // The building's tenancies are read again while the run is at its rooms, and given back
    // once its lock ends.
    std::unique_ptr<CTenancyLoan> pLoan;
    // Ends the hold on the current building: the unlock first, if it was locked, then the loan. It
    // is also called before the first building, when nothing is held and it merely resets the
    // variables.
    auto letGo = [&]() {
        if (pBuilding && bHeldLocked)
            m_pStore->UnlockBuilding(pBuilding);
        pBuilding = nullptr;
        nHeld = -1;
        pLoan.reset();
    };
    for (size_t t = 0; t < targets.size() && !bStopped; ++t) {
        const int nBuilding = targets[t].first, nRoom = targets[t].second;
        if (nBuilding != nHeld) {
            letGo();
            // Noted even if the lock then fails, so the message about a building in use appears
            // once and not again for each of its rooms.
            nHeld = nBuilding;
            pLoan.reset(new CTenancyLoan(m_pStore->m_arrBuildings[nBuilding]));
            // Every room of every building: the building is taken for its rooms, and one
            // another PC keeps is left for later. Chosen rooms: the building is read again.
            bHeldLocked = bAll;
            pBuilding = m_pStore->LockBuilding(nBuilding, bAll, FALSE);
            if (!pBuilding && bAll) {
                CString strText;
                strText.Format(
                    "%sは使用中です。後で請求書を作成してください",
                    (LPCSTR)m_pStore->m_arrBuildings[nBuilding]->m_res.m_strBuildingName);
                AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
            }
            if (pBuilding)
                pBuilding->LoadTenants();
        }
        // A building that could not be had still moves the bar on for each of its rooms. Chosen
        // rooms go into the list shown at the end; in a run over every building the message above
        // has already told it.
        if (!pBuilding || nRoom >= pBuilding->m_arrRooms.GetSize()) {
            if (!bAll && nBuilding < m_pStore->m_arrBuildings.GetSize())
                arrSkipped.Add(RoomLabel(*m_pStore->m_arrBuildings[nBuilding], nRoom));
        } else if (CCust* pCust = pBuilding->LockTenant(nRoom)) {
            if (pCust->m_bReadOnly) {
                // A bill made in a copy that is never written would go out with a number
                // nobody keeps.
                arrSkipped.Add(RoomLabel(*pBuilding, nRoom));
            } else if (!pCust->m_strName.IsEmpty()) {
                // A failure stops the run after this room, which is still unlocked and redrawn
                // first.
                bStopped = !IssueInvoice(*pBuilding, *pCust);
            }
            pBuilding->UnlockTenant(pCust);
            RefreshRoomRow(*pBuilding, nBuilding, nRoom);
        } else {
            arrSkipped.Add(RoomLabel(*pBuilding, nRoom));
        }
        progress.Step(++nStep);
        // Cancelling is looked at between rooms, so a room already begun is finished.
        if (progress.IsCancelled())
            bStopped = TRUE;
    }
    // The loop lets go of a building when the next one begins, so the last one is released here,
    // also after a stop.
    letGo();
    progress.End();
    TellRooms("次の部屋は他のパソコンで使用中のため、請求書を作成していません。", arrSkipped);
}

void CMenuPage1::OnJump() {
    CJumpCondMini dlg;
    dlg.m_strPrompt = "建物番号・建物名・入居者名・入居者番号を入力してください。";
    dlg.m_strText = m_strLastJump;
    if (dlg.DoModal() != IDOK || dlg.m_strText.IsEmpty() || !m_pStore)
        return;
    m_strLastJump = dlg.m_strText;
    // Key and stored text are folded alike, so "１０１" finds "101". Numbers and names are compared
    // with the alphanumeric key, the reading with the kana key.
    const CString strKeyA = Folded(dlg.m_strText, ToHalfWidthAlnum);
    const CString strKeyB = Folded(dlg.m_strText, ToHalfWidthKana);
    const int nRows = static_cast<int>(m_arrRowMap.GetSize());
    const int nStart = m_grid.m_nMouseRow > 0 ? m_grid.m_nMouseRow : 0;
    for (int k = 1; k <= nRows; ++k) {
        // Starts below the row last clicked and wraps round. With 5 rows and row 3 clicked the
        // order is 4, 5, 1, 2, and reaching 3 again ends the search. With no row clicked the start
        // is 0 and rows 1 to 5 are all tried.
        const int nRow = (nStart + k - 1) % nRows + 1;
        if (nRow == nStart)
            break;
        const DWORD dwEntry = m_arrRowMap[nRow - 1];
        const int nBuilding = CBillingRows::BuildingOf(dwEntry);
        if (nBuilding >= m_pStore->m_arrBuildings.GetSize())
            continue;
        const CBuilding& building = *m_pStore->m_arrBuildings[nBuilding];
        // Tested for room rows as well, so repeating a search for a building name steps through
        // that building's rooms.
        BOOL bHit = Folded(building.m_strMgmtNo, ToHalfWidthAlnum).Find(strKeyA) >= 0 ||
                    Folded(building.m_res.m_strBuildingName, ToHalfWidthAlnum).Find(strKeyA) >= 0;
        // A room row keeps the tenant's name, number and reading: nothing is read.
        const CBillingRows::Row& row = m_rows.m_rows[static_cast<size_t>(nRow - 1)];
        if (!bHit && CBillingRows::IsRoomEntry(dwEntry)) {
            bHit = Folded(row.strCells[1], ToHalfWidthAlnum).Find(strKeyA) >= 0 ||
                   Folded(row.strCustNo, ToHalfWidthAlnum).Find(strKeyA) >= 0 ||
                   Folded(row.strReading, ToHalfWidthKana).Find(strKeyB) >= 0;
        }
        if (bHit) {
            // The old selection is dropped first, because the commands work on the selected rows
            // and would otherwise include rooms chosen earlier.
            m_grid.ClearSelection();
            m_grid.SelectRow(nRow);
            return;
        }
    }
    AfxMessageBox("条件に該当する物件・入居者は見つかりませんでした", MB_OK);
}

// ---- the bank ------------------------------------------------------------------------------

void CMenuPage1::OnCreateDebitData() {
    if (!HasRight(kRightBanking) || !m_pStore)
        return;
    RunDebitDataCommand(*m_pStore, m_datePeriod, this);
    // Filled again as a whole, because the command works on the period and not on one row.
    FillGrid();
}

// ---- the bank's answer -------------------------------------------------------------------

void CMenuPage1::OnReconcile() {
    if (!HasRight(kRightBanking))
        return;
    CKeshikomiDlg dlg(m_pStore, this);
    dlg.m_datePeriod = m_datePeriod;
    dlg.DoModal();
    // Done whatever the dialog returned, so the grid also shows results taken over before it was
    // closed.
    FillGrid();
}

// ---- resizing -------------------------------------------------------------------------------

void CMenuPage1::Arrange(int cx, int cy) {
    const int nWidth = m_layout.Follow(this, cx, cy);
    if (nWidth <= 0)
        return;
    // What the six columns leave over goes half to the names, half to the addresses.
    int nFixed = 0;
    // Columns 2 to 5 take 133 + 200 + 133 + 133 = 599 pixels, as each division drops its fraction.
    // At a grid width of 1100 that leaves 1100 - 599 - 24 = 477. The first two columns need 180 +
    // 200 = 380, so 97 are spare and each gets 48, giving 228 and 248.
    for (int c = 2; c < kCols; ++c)
        nFixed += static_cast<int>(kColumns[c].nTwips / 15);
    const int nLeft = nWidth - nFixed - 24;
    const int nBase0 = static_cast<int>(kColumns[0].nTwips / 15);
    const int nBase1 = static_cast<int>(kColumns[1].nTwips / 15);
    const int nExtra = nLeft - nBase0 - nBase1;
    // With nothing to spare the widths are left untouched, so the first two columns are not made
    // narrower here.
    if (nExtra > 0) {
        m_grid.SetColumnWidth(0, nBase0 + nExtra / 2);
        m_grid.SetColumnWidth(1, nBase1 + nExtra / 2);
    }
}

void CMenuPage1::OnSize(UINT nType, int cx, int cy) {
    CMenuPage::OnSize(nType, cx, cy);
    Arrange(cx, cy);
}
