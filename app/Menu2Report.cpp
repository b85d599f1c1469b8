/*
 * Lists a building's open owner slips room by room and lets the user open, delete, reorder and
 * print them. Fill packs the room and slip index of each row into one number in m_arrRows, and
 * SlipOfRow unpacks it for the commands. As these are array positions, a change to m_arrOwnerSlips
 * must be followed by Fill before rows are read again. Slips are joined to rooms by tenancy number
 * and tenants by room index, so the tenants are loaded before the first Fill.
 */
#include "app/Menu2Report.h"

#include <memory>

#include "app/BillMonthEdit.h"
#include "app/MenuAccountsGrid.h"
#include "app/TavelinApp.h"
#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/remit_ids.h"

IMPLEMENT_DYNAMIC(CMenu2Report, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CMenu2Report, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CMenu2Report, CDialog)
ON_BN_CLICKED(IDC_M2R_DETAIL, OnDetail)
ON_BN_CLICKED(IDC_M2R_PRINT, OnPrint)
ON_BN_CLICKED(IDC_M2R_DELETE, OnDelete)
ON_BN_CLICKED(IDC_M2R_UP, OnUp)
ON_BN_CLICKED(IDC_M2R_DOWN, OnDown)
ON_NOTIFY(NM_DBLCLK, IDC_M2R_GRID, OnGridDblClk)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnGridRClick)
END_MESSAGE_MAP()

namespace {

const int kCols = 5;
const CFlxColumn kColumns[kCols] = {
    {495, "No."}, {2250, "入居者名"}, {2340, "内容"}, {1140, "金額(円)"}, {2235, "備考"}};
const BYTE kLeft = 1, kRight = 7;
const COLORREF kSlipRow = RGB(255, 255, 255), kEmptyRow = RGB(255, 128, 128),
               kTotalRow = RGB(64, 255, 62);

bool IsOpen(const CBillMonth* p) {
    return (p->m_nState & CBillMonth::statePaid) == 0;
}

// Brings the slip's int to the DWORD in which the rooms' tenancy numbers are compared.
DWORD TenancyOf(const CBillMonth* p) {
    return static_cast<DWORD>(p->m_nCustNo);
}

bool RoomOfTenancy(const CBuilding& building, DWORD nCustId) {
    for (INT_PTR r = 0; r < building.m_arrRooms.GetSize(); ++r)
        if (building.m_arrRooms[r]->m_nCustId == nCustId)
            return true;
    return false;
}

// A room's tenant as the statement names it: the move-out settlement is the former tenant's.
CString TenantName(const CBuilding& building, INT_PTR nRoom, const CBillMonth* pSlip) {
    // m_arrTenants runs parallel to m_arrRooms but may be shorter or hold null; the room's own
    // name is then shown.
    const CCust* pCust =
        nRoom < building.m_arrTenants.GetSize() ? building.m_arrTenants[nRoom] : nullptr;
    if (!pCust)
        return building.m_arrRooms[nRoom]->m_strName;
    if (pSlip && pSlip->m_strTitle == "退去清算" && !pCust->m_settlement.m_strName.IsEmpty())
        return pCust->m_settlement.m_strName;
    return pCust->m_strName;
}

} // namespace

CMenu2Report::CMenu2Report(CWnd* pParent)
    : CDialog(IDD_MENU2_REPORT, pParent), m_pBuilding(nullptr), m_nTotal(0) {}

void CMenu2Report::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_M2R_GRID, m_grid);
}

BOOL CMenu2Report::OnInitDialog() {
    CDialog::OnInitDialog();
    // The payment statements fill owner statements, remittance totals and billing tables.
    EnableDocButton(this, IDC_M2R_PRINT, docValuesStatements);
    AccountsGrid::SetUp(m_grid, kColumns, kCols);
    if (m_pBuilding) {
        BeginWaitCursor();
        // Tenants first, as Fill reads their names; orphans next, since deleting slips shifts the
        // positions Fill stores.
        m_pBuilding->LoadTenants();
        EndWaitCursor();
        OfferOrphans();
    }
    Fill();
    return TRUE;
}

void CMenu2Report::OfferOrphans() {
    CBuilding& building = *m_pBuilding;
    bool bDelete = false;
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize() && !bDelete; ++i) {
        const CBillMonth* p = building.m_arrOwnerSlips[i];
        if (IsOpen(p) && !RoomOfTenancy(building, TenancyOf(p)))
            bDelete = AfxMessageBox("この建物には，消された部屋があります。消された部屋の家主"
                                    "への支払伝票を消しますか？",
                                    MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    if (!bDelete)
        return;
    // One yes clears the open orphans of both lists, though only owner slips lead to the question.
    for (CBillMonthArray* pList : {&building.m_arrOwnerSlips, &building.m_arrFeeSlips}) {
        // Runs backwards, so that a removal shifts only entries already looked at.
        for (INT_PTR i = pList->GetSize() - 1; i >= 0; --i) {
            CBillMonth* p = pList->GetAt(i);
            if (!IsOpen(p) || RoomOfTenancy(building, TenancyOf(p)))
                continue;
            pList->RemoveAt(i);
            delete p;
        }
    }
    building.m_dwFlags |= RECORD_MODIFIED;
}

void CMenu2Report::Fill() {
    m_arrRows.RemoveAll();
    m_nTotal = 0;
    if (!m_pBuilding)
        return;
    const CBuilding& building = *m_pBuilding;
    struct Line {
        UINT nEntry;
        CString cells[kCols];
        COLORREF crBack;
    };
    std::vector<Line> lines;
    // Rooms give the outer order; within a room the slips keep the array's order, which is what
    // Move changes.
    for (INT_PTR r = 0; r < building.m_arrRooms.GetSize(); ++r) {
        const CRoom& room = *building.m_arrRooms[r];
        bool bAny = false;
        for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i) {
            const CBillMonth* p = building.m_arrOwnerSlips[i];
            if (!IsOpen(p) || TenancyOf(p) != room.m_nCustId)
                continue;
            bAny = true;
            // The amount shown and summed is totalPositive, not the total that OnDetail stores in
            // the slip.
            const int nAmount = p->GetTotal(CBillMonth::totalPositive);
            m_nTotal += nAmount;
            // The room index goes into the upper part and the slip index into the lower: room 2
            // with slip 5 gives 2 * 65536 + 5 = 131077. Slip indexes must therefore stay below
            // 65536 and differ from kNoSlip.
            lines.push_back({static_cast<UINT>(r * 65536 + i),
                             {room.m_strRoomNo, TenantName(building, r, p), p->m_strTitle,
                              FormatMoney(nAmount), p->m_strNote},
                             kSlipRow});
        }
        // A room without an open slip still gets a row, from which OnDetail can start its first
        // one.
        if (!bAny)
            lines.push_back({static_cast<UINT>(r * 65536 + kNoSlip),
                             {room.m_strRoomNo, TenantName(building, r, nullptr), "", "", ""},
                             kEmptyRow});
    }
    lines.push_back({0, {"", "合計", "", FormatMoney(m_nTotal), ""}, kTotalRow});

    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(static_cast<int>(lines.size()) + 1);
    for (size_t k = 0; k < lines.size(); ++k) {
        // The total gets no entry, so a row number above m_arrRows.GetSize() means the total row.
        // One room with two slips and one without give 4 lines, 5 grid rows and 3 entries.
        if (k + 1 < lines.size())
            m_arrRows.Add(lines[k].nEntry);
        m_grid.m_nRow = static_cast<int>(k) + 1;
        for (int c = 0; c < kCols; ++c) {
            m_grid.m_nCol = c;
            CFlxCellItem* pCell = m_grid.GetCell();
            pCell->m_crBack = lines[k].crBack;
            pCell->m_nAlign = c == 3 ? kRight : kLeft;
            m_grid.SetText(lines[k].cells[c]);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// The topmost selected row wins; without a selection m_nMouseRow is taken if it lies below the
// header, and otherwise the result is -1. The total row can be returned too.
int CMenu2Report::CurrentRow() const {
    CFlxGrid& grid = const_cast<CFlxGrid&>(m_grid);
    for (int i = 0; i + 1 < grid.m_nRows; ++i)
        if (grid.GetItemState(i, LVIS_SELECTED))
            return i + 1;
    return m_grid.m_nMouseRow >= 1 && m_grid.m_nMouseRow < grid.m_nRows ? m_grid.m_nMouseRow : -1;
}

// Undoes the packing: 131077 / 65536 = 2 is the room and the remainder 5 the slip. The result is
// null for the header, the total and a room's empty row.
CBillMonth* CMenu2Report::SlipOfRow(int nRow) const {
    if (!m_pBuilding || nRow < 1 || nRow > m_arrRows.GetSize())
        return nullptr;
    const UINT nEntry = m_arrRows[nRow - 1];
    const INT_PTR nRoom = nEntry / 65536, nSlip = nEntry % 65536;
    if (nSlip == kNoSlip || nSlip >= m_pBuilding->m_arrOwnerSlips.GetSize() ||
        nRoom >= m_pBuilding->m_arrRooms.GetSize())
        return nullptr;
    CBillMonth* p = m_pBuilding->m_arrOwnerSlips[nSlip];
    // A slip that does not belong to the row's room, as when positions have shifted since Fill, is
    // not returned.
    return TenancyOf(p) == m_pBuilding->m_arrRooms[nRoom]->m_nCustId ? p : nullptr;
}

void CMenu2Report::SelectSlip(const CBillMonth* pSlip) {
    m_grid.ClearSelection();
    for (int r = 1; r <= m_arrRows.GetSize(); ++r)
        if (SlipOfRow(r) == pSlip) {
            m_grid.SelectRow(r);
            // Grid rows count the header and list items do not, hence r - 1.
            m_grid.EnsureVisible(r - 1, FALSE);
            return;
        }
}

void CMenu2Report::OnDetail() {
    const int nRow = CurrentRow();
    if (!m_pBuilding || nRow < 1 || nRow > m_arrRows.GetSize())
        return;
    CBuilding& building = *m_pBuilding;
    CBillMonth* pSlip = SlipOfRow(nRow);
    std::unique_ptr<CBillMonth> pNew;
    if (!pSlip) {
        // The room's first slip exists only once the user ends its window with OK.
        pNew.reset(new CBillMonth);
        // The tenancy number ties the new slip to the row's room; Fill lists it there by this
        // match.
        pNew->m_nCustNo =
            static_cast<int>(building.m_arrRooms[m_arrRows[nRow - 1] / 65536]->m_nCustId);
        pSlip = pNew.get();
    }
    CBillMonthEdit dlg(this);
    dlg.m_pSlip = pSlip;
    const bool bOK = dlg.DoModal() == IDOK;
    // A new slip accepted with OK passes to the building; a new one cancelled is freed with pNew,
    // whatever was entered. An existing slip cancelled without line changes needs only a refill,
    // but if its lines did change, the code goes on below to renew the total and set the modified
    // bit.
    if (pNew && bOK) {
        building.m_arrOwnerSlips.Add(pNew.release());
    } else if (pNew || (!bOK && !dlg.m_bLinesChanged)) {
        Fill();
        return;
    }
    pSlip->m_nTotal = pSlip->GetTotal(CBillMonth::totalWithoutArrearsAndFees);
    building.m_dwFlags |= RECORD_MODIFIED;
    Fill();
    // Comes after Fill, because the search goes through the rebuilt rows.
    SelectSlip(pSlip);
}

void CMenu2Report::OnPrint() {
    CAgency* pAgency = GetAgency();
    if (!pAgency || !m_pBuilding || m_pBuilding->m_arrRooms.GetSize() == 0)
        return;
    CCust* pFirst =
        m_pBuilding->m_arrTenants.GetSize() > 0 ? m_pBuilding->m_arrTenants[0] : nullptr;
    CReplaceDoc& gen = pAgency->GetReplaceDoc();
    // The statements are of this month, as the remittance tab's documents are.
    CDate today;
    today.SetToday();
    CDocumentRun run(gen);
    // The month is set on the run before anything is generated; the run lasts until this function
    // returns.
    run.SetReportMonth(today);
    gen.GenerateForButton("一括/差引費用および送金処理", "書類作成", "*明細書*.*", m_pBuilding,
                          pFirst, 0, 1);
}

void CMenu2Report::OnDelete() {
    const int nRow = CurrentRow();
    if (!m_pBuilding || nRow < 1)
        return;
    // A row past the entries is the total row, which answers with a message; a room's empty row is
    // silently passed over below.
    if (nRow > m_arrRows.GetSize()) {
        AfxMessageBox("差引費用は、ここでは削除できません", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CBillMonth* pSlip = SlipOfRow(nRow);
    if (!pSlip)
        return;
    if (AfxMessageBox(pSlip->m_strTitle + "を削除してもよろしいですか？", MB_YESNO) != IDYES)
        return;
    CBillMonthArray& slips = m_pBuilding->m_arrOwnerSlips;
    for (INT_PTR i = 0; i < slips.GetSize(); ++i)
        if (slips[i] == pSlip) {
            // Taken out of the array before the delete, so the building holds no dead pointer.
            slips.RemoveAt(i);
            break;
        }
    delete pSlip;
    m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
    Fill();
}

void CMenu2Report::Move(int nStep) {
    CBillMonth* pSlip = SlipOfRow(CurrentRow());
    if (!pSlip)
        return;
    // The slip trades places with the next open slip of its room that way, so the statement
    // shows the move; slips of other rooms and closed ones keep their places.
    CBillMonthArray& slips = m_pBuilding->m_arrOwnerSlips;
    // The slip came out of this same array through SlipOfRow, so the search needs no bound.
    INT_PTR nAt = 0;
    while (slips[nAt] != pSlip)
        ++nAt;
    // With open slips A1, B1, A2 of rooms A and B, moving A1 down skips B1 and swaps with A2,
    // giving A2, B1, A1. Without a partner in that direction nothing is flagged.
    for (INT_PTR i = nAt + nStep; i >= 0 && i < slips.GetSize(); i += nStep) {
        if (!IsOpen(slips[i]) || TenancyOf(slips[i]) != TenancyOf(pSlip))
            continue;
        slips[nAt] = slips[i];
        slips[i] = pSlip;
        m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
        break;
    }
    Fill();
    SelectSlip(pSlip);
}

void CMenu2Report::OnUp() {
    Move(-1);
}

void CMenu2Report::OnDown() {
    Move(1);
}

void CMenu2Report::OnGridDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    OnDetail();
}

void CMenu2Report::OnGridRClick() {
    // The menu acts on the row clicked, which becomes the chosen one.
    if (m_grid.m_nMouseRow >= 1 && m_grid.m_nMouseRow < m_grid.m_nRows) {
        // The old selection has to go first, since CurrentRow takes the topmost selected row,
        // which could be an earlier choice.
        m_grid.ClearSelection();
        m_grid.SelectRow(m_grid.m_nMouseRow);
    }
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // These ids are the buttons' own and reach the same handlers, since a menu command carries
    // code 0 just as BN_CLICKED does.
    menu.AppendMenu(MF_STRING, IDC_M2R_DETAIL, "詳細...");
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING, IDC_M2R_UP, "上へ");
    menu.AppendMenu(MF_STRING, IDC_M2R_DOWN, "下へ");
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING, IDC_M2R_DELETE, "削除");
    CPoint pt = m_grid.m_ptRButton;
    // TrackPopupMenu takes screen coordinates, while the stored point is relative to the grid.
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}
