/*
 * Shows the lines of a building's open slips as one grid with a total row and edits them in place.
 * Fill flattens the slips into m_rowLines, through which a grid row is traced back to its slip and
 * line index; those indexes hold only until an array changes, so each edit ends in another Fill.
 * Adding, editing and deleting go through Changed, which also refreshes the slip's stored total.
 * Edits act on the building at once, so Cancel does not take them back.
 */
#include "app/Menu2Detail.h"

#include "app/BillDetail.h"
#include "app/MenuAccountsGrid.h"
#include "app/TavelinApp.h"
#include "model/Building.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/remit_ids.h"

IMPLEMENT_DYNAMIC(CMenu2Detail, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CMenu2Detail, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CMenu2Detail, CDialog)
ON_BN_CLICKED(IDC_MENU2D_ADD, OnAdd)
ON_BN_CLICKED(IDC_MENU2D_EDIT, OnEdit)
ON_BN_CLICKED(IDC_MENU2D_DELETE, OnDelete)
ON_BN_CLICKED(IDC_MENU2D_UP, OnUp)
ON_BN_CLICKED(IDC_MENU2D_DOWN, OnDown)
ON_NOTIFY(NM_DBLCLK, IDC_MENU2D_GRID, OnGridDblClk)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnGridRClick)
END_MESSAGE_MAP()

namespace {

const int kCols = 4;
const CFlxColumn kColumns[kCols] = {
    {2000, "項目"}, {1355, "金額（円）"}, {1350, "消費税（円）"}, {2000, "備考"}};
const BYTE kLeft = 1, kRight = 7;

// Open means only that statePaid is clear; a slip with stateSlipPaid set is still listed and can
// be edited.
bool IsOpen(const CBillMonth* p) {
    return (p->m_nState & CBillMonth::statePaid) == 0;
}

void Recount(CBillMonth& slip) {
    slip.m_nTotal = slip.GetTotal(CBillMonth::totalAll);
}

} // namespace

CMenu2Detail::CMenu2Detail(CWnd* pParent)
    : CDialog(IDD_MENU2_DETAIL, pParent), m_pBuilding(nullptr) {}

void CMenu2Detail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MENU2D_GRID, m_grid);
}

BOOL CMenu2Detail::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pBuilding) {
        // A building whose slips are all closed gets this month's again, open.
        bool bOpen = false;
        for (INT_PTR i = 0; i < m_pBuilding->m_arrSettlements.GetSize() && !bOpen; ++i)
            bOpen = IsOpen(m_pBuilding->m_arrSettlements[i]);
        // A building without any slip arrives here too, as the loop then leaves bOpen false.
        if (!bOpen) {
            CDate today;
            today.SetToday();
            m_pBuilding->MakeDeductions(today, today);
            // Only the paid bit is cleared, which makes the slip open for Fill; its other state
            // bits stay.
            if (CBillMonth* pMonth = m_pBuilding->FindSettlementMonth(today))
                pMonth->m_nState &= static_cast<BYTE>(~CBillMonth::statePaid);
            // Set already here, so the building counts as modified even if the user then changes
            // nothing.
            m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
        }
    }
    AccountsGrid::SetUp(m_grid, kColumns, kCols);
    Fill();
    return TRUE;
}

void CMenu2Detail::Fill() {
    if (!m_pBuilding)
        return;
    // Read before the grid is rebuilt, since the selection is restored by row number at the end.
    const int nKeep = CurrentRow();
    m_rowLines.clear();
    const CBillMonthArray& slips = m_pBuilding->m_arrSettlements;
    for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
        if (!IsOpen(slips[i]))
            continue;
        for (INT_PTR k = 0; k < slips[i]->m_arrLines.GetSize(); ++k)
            m_rowLines.emplace_back(slips[i], static_cast<int>(k));
    }
    m_grid.SetRedraw(FALSE);
    // Two rows more than lines, for the header and the total: five lines make seven rows, with the
    // total in row 6.
    m_grid.SetRows(static_cast<int>(m_rowLines.size()) + 2);
    int nAmount = 0, nTax = 0;
    // GetCell and SetText work on the grid's current cell, so row and column are set before they
    // are called.
    auto put = [&](int nRow, const CString(&cells)[kCols], COLORREF crBack) {
        m_grid.m_nRow = nRow;
        for (int c = 0; c < kCols; ++c) {
            m_grid.m_nCol = c;
            CFlxCellItem* pCell = m_grid.GetCell();
            pCell->m_crBack = crBack;
            pCell->m_nAlign = c == 1 || c == 2 ? kRight : kLeft;
            m_grid.SetText(cells[c]);
        }
    };
    for (size_t r = 0; r < m_rowLines.size(); ++r) {
        const CBill& line = *m_rowLines[r].first->m_arrLines[m_rowLines[r].second];
        nAmount += line.m_nAmount;
        nTax += line.m_nTax;
        const CString cells[kCols] = {line.m_strName, FormatMoney(line.m_nAmount),
                                      FormatMoney(line.m_nTax), line.m_strMemo};
        put(static_cast<int>(r) + 1, cells, RGB(255, 192, 192));
    }
    const CString total[kCols] = {"合計", FormatMoney(nAmount), FormatMoney(nTax), ""};
    put(static_cast<int>(m_rowLines.size()) + 1, total, RGB(255, 255, 0));
    m_grid.SetRedraw(TRUE);
    // Chosen again only if the row still holds a line; once the last line is deleted, its number
    // belongs to the total.
    if (nKeep >= 1 && nKeep <= static_cast<int>(m_rowLines.size()))
        m_grid.SelectRow(nKeep);
    m_grid.Invalidate();
}

std::pair<CBillMonth*, int> CMenu2Detail::LineOfRow(int nRow) const {
    if (nRow < 1 || nRow > static_cast<int>(m_rowLines.size()))
        return {nullptr, -1};
    return m_rowLines[static_cast<size_t>(nRow - 1)];
}

int CMenu2Detail::CurrentRow() const {
    CFlxGrid& grid = const_cast<CFlxGrid&>(m_grid);
    // List items do not count the header, so item i is grid row i + 1; with several selected the
    // topmost counts.
    for (int i = 0; i + 1 < grid.m_nRows; ++i)
        if (grid.GetItemState(i, LVIS_SELECTED))
            return i + 1;
    return -1;
}

// Ends an add, edit or delete. The building is not tested here, so callers must have made sure
// there is one.
void CMenu2Detail::Changed(CBillMonth* pSlip) {
    if (pSlip)
        Recount(*pSlip);
    m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
    Fill();
}

void CMenu2Detail::OnAdd() {
    if (!m_pBuilding)
        return;
    CBillMonth* pTarget = nullptr;
    // Runs on past the first match, so the last open slip takes the new line.
    for (INT_PTR i = 0; i < m_pBuilding->m_arrSettlements.GetSize(); ++i)
        if (IsOpen(m_pBuilding->m_arrSettlements[i]))
            pTarget = m_pBuilding->m_arrSettlements[i];
    if (!pTarget)
        return;
    CBillDetail dlg(this);
    dlg.m_nKind = CBill::kindMonthly;
    if (dlg.DoModal() != IDOK || dlg.m_strName.IsEmpty())
        return;
    CBill* pLine = new CBill;
    pLine->m_strName = dlg.m_strName;
    pLine->m_nAmount = dlg.m_nAmount;
    pLine->m_nTax = dlg.m_nTax;
    pLine->m_strMemo = dlg.m_strComment;
    pLine->m_nKind = static_cast<BYTE>(dlg.m_nKind);
    pTarget->m_arrLines.Add(pLine);
    Changed(pTarget);
}

void CMenu2Detail::OnEdit() {
    const auto at = LineOfRow(CurrentRow());
    if (!at.first)
        return;
    CBill& line = *at.first->m_arrLines[at.second];
    CBillDetail dlg(this);
    dlg.m_strName = line.m_strName;
    dlg.m_strAmount = FormatMoney(line.m_nAmount);
    dlg.m_strTax = FormatMoney(line.m_nTax);
    dlg.m_strComment = line.m_strMemo;
    dlg.m_nKind = line.m_nKind;
    // The first building item with the line's name sets m_bTaxEnabled; without a match the dialog
    // keeps its own setting.
    for (INT_PTR i = 0; i < m_pBuilding->m_arrItems.GetSize(); ++i)
        if (m_pBuilding->m_arrItems[i]->m_strName == line.m_strName) {
            dlg.m_bTaxEnabled = m_pBuilding->m_arrItems[i]->m_bAddTax;
            break;
        }
    if (dlg.DoModal() != IDOK)
        return;
    line.m_strName = dlg.m_strName;
    line.m_nAmount = dlg.m_nAmount;
    line.m_nTax = dlg.m_nTax;
    line.m_strMemo = dlg.m_strComment;
    line.m_nKind = static_cast<BYTE>(dlg.m_nKind);
    Changed(at.first);
}

void CMenu2Detail::OnDelete() {
    const auto at = LineOfRow(CurrentRow());
    if (!at.first)
        return;
    CBill* pLine = at.first->m_arrLines[at.second];
    if (AfxMessageBox(pLine->m_strName + "：を削除してもよろしいですか？", MB_YESNO) != IDYES)
        return;
    // The pointer leaves the array before the line is freed, so the slip holds no dead pointer.
    at.first->m_arrLines.RemoveAt(at.second);
    delete pLine;
    Changed(at.first);
}

// Swaps a line with its neighbour, upwards for -1 and downwards for 1. The sum stays the same, so
// the slip is not recounted.
void CMenu2Detail::Move(int nStep) {
    const int nRow = CurrentRow();
    const auto at = LineOfRow(nRow);
    if (!at.first)
        return;
    const int nOther = at.second + nStep;
    // Lines never cross from one slip into another.
    if (nOther < 0 || nOther >= at.first->m_arrLines.GetSize())
        return;
    CBill* pLine = at.first->m_arrLines[at.second];
    at.first->m_arrLines[at.second] = at.first->m_arrLines[nOther];
    at.first->m_arrLines[nOther] = pLine;
    m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
    Fill();
    // Fill may have selected the old row again, but the mark must follow the line, which now
    // stands nStep rows away because a slip's lines are adjacent in the grid.
    m_grid.ClearSelection();
    m_grid.SelectRow(nRow + nStep);
}

void CMenu2Detail::OnUp() {
    Move(-1);
}

void CMenu2Detail::OnDown() {
    Move(1);
}

void CMenu2Detail::OnGridDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    OnEdit();
}

void CMenu2Detail::OnGridRClick() {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The items carry the buttons' ids, and a menu command arrives with code 0, the same as
    // BN_CLICKED, so the button entries of the message map serve both.
    menu.AppendMenu(MF_STRING, IDC_MENU2D_EDIT, "修正...");
    menu.AppendMenu(MF_STRING, IDC_MENU2D_ADD, "追加...");
    menu.AppendMenu(MF_STRING, IDC_MENU2D_DELETE, "削除");
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING, IDC_MENU2D_UP, "上へ");
    menu.AppendMenu(MF_STRING, IDC_MENU2D_DOWN, "下へ");
    CPoint pt = m_grid.m_ptRButton;
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CMenu2Detail::OnOK() {
    if (m_pBuilding) {
        for (INT_PTR i = 0; i < m_pBuilding->m_arrSettlements.GetSize(); ++i) {
            CBillMonth* p = m_pBuilding->m_arrSettlements[i];
            // The building is flagged only when a slip really gains the bit; closing the window
            // again over marked slips adds no change.
            if (!(p->m_nState & (CBillMonth::statePaid | CBillMonth::stateSlipPaid))) {
                p->m_nState |= CBillMonth::stateSlipPaid;
                m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
            }
        }
    }
    CDialog::OnOK();
}
