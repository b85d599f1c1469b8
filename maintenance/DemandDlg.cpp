/*
 * Drives one demand through a CDemandEdit: opening finds or makes the record and fills the boxes
 * and grid from the working copy, and a line command changes that copy and then has RefillGrid
 * rebuild the grid. The grid is only a view, so ClickedLine turns its rows back into line indexes.
 * What is typed in the boxes reaches the copy only through StoreBoxes, which OK and the document
 * button run first. m_pBuilding has to be set before the dialog opens and must outlive it, since
 * OK and Cancel both end in m_edit working on that building.
 */
#include "maintenance/DemandDlg.h"

#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "ledger/BillPreview.h"
#include "maintenance/DemandItemDlg.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/demand_ids.h"

IMPLEMENT_DYNAMIC(CDemandDlg, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CDemandDlg, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CDemandDlg, CDialog)
ON_NOTIFY(NM_DBLCLK, IDC_DEMAND_LIST, OnGridDblClk)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnGridRClick)
ON_BN_CLICKED(IDC_DEMAND_MODIFY, OnModifyItem)
ON_BN_CLICKED(IDC_DEMAND_ADD, OnAddItem)
ON_BN_CLICKED(IDC_DEMAND_DELETE, OnDeleteItem)
ON_BN_CLICKED(IDC_DEMAND_UP, OnMoveItemUp)
ON_BN_CLICKED(IDC_DEMAND_DOWN, OnMoveItemDown)
ON_BN_CLICKED(IDC_DEMAND_DOCUMENT, OnMakeDocument)
END_MESSAGE_MAP()

namespace {

const int kColumns = 6;
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kYellow = RGB(255, 255, 0);
const char kTooLarge[] = "合計金額が大きすぎるため、この明細は入れられません";

CAgency* Agency() {
    return GetAgency();
}

} // namespace

CDemandDlg::CDemandDlg(CWnd* pParent) : CDialog(IDD_DEMAND, pParent), m_pBuilding(nullptr) {}

void CDemandDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEMAND_LIST, m_grid);
}

BOOL CDemandDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Leaves before m_edit.Open, so no slip number is used up when there is no building.
    if (!m_pBuilding) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CAgency* pAgency = Agency();
    // Without an agency the function gives 0, which Open reports as openFailed when it needs a new
    // number; a record that already exists still opens.
    const CDemandEdit::OpenResult result =
        m_edit.Open(*m_pBuilding, m_strNumber, m_strAddressee,
                    [pAgency]() { return pAgency ? pAgency->NextDemandNumber() : 0; });
    if (result == CDemandEdit::openFailed) {
        // The counter has told the user why no number could be drawn.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Not an end to the dialog: m_edit already holds a new record under a fresh number, and
    // editing goes on with that one.
    if (result == CDemandEdit::openedLost)
        AfxMessageBox("以前作成した請求書が見つかりません", MB_OK);
    const CDemand& work = m_edit.m_work;
    // Takes over the record's own spelling, since Open matches by value: a passed "7" may become
    // "00000007".
    m_strNumber = work.m_strNumber;
    SetDlgItemText(IDC_DEMAND_NUMBER, work.m_strNumber);
    SetDlgItemText(IDC_DEMAND_ADDRESSEE, work.m_strAddressee);
    SetDlgItemText(IDC_DEMAND_DELIVERY_DATE, work.m_strDeliveryDate);
    SetDlgItemText(IDC_DEMAND_DELIVERY_PLACE, work.m_strDeliveryPlace);
    SetDlgItemText(IDC_DEMAND_VALIDITY, work.m_strValidUntil);
    SetDlgItemText(IDC_DEMAND_TERMS, work.m_strTerms);

    // The staff as held in memory: the job editor that opened this has just reloaded them.
    if (auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_DEMAND_PERSON))) {
        pCombo->ResetContent();
        if (pAgency) {
            const CStringArray& staff = pAgency->GetMaintMaster().m_arrEmployees;
            for (INT_PTR i = 0; i < staff.GetSize(); ++i)
                pCombo->AddString(staff[i]);
        }
        // A name that the employee list lacks is set as plain text, because StoreBoxes reads this
        // box back into the record.
        const int nFound = pCombo->FindStringExact(-1, work.m_strInCharge);
        if (nFound >= 0)
            pCombo->SetCurSel(nFound);
        else
            pCombo->SetWindowText(work.m_strInCharge);
    }

    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(kColumns);
    // Only the header row for now; RefillGrid sets the real row count once the columns are there.
    m_grid.SetRows(1);
    m_grid.m_nRow = m_grid.m_nRowSel = 0;
    m_grid.ValidateCells();
    m_grid.SetRowHeight(pAgency ? pAgency->m_nGridPoint : 12);
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    // The price and amount columns hold the largest amounts a job gives (a nine-digit total
    // with its separators) whole; the name and note columns give them the room.
    static const CFlxColumn kHeader[kColumns] = {{2800, "商　品　名"}, {800, "数　量"},
                                                 {800, "単位"},        {1400, "単　価"},
                                                 {1400, "金　額"},     {2400, "摘要"}};
    m_grid.SetHeaderColumns(kHeader, kColumns);
    m_grid.SetRedraw(TRUE);
    RefillGrid();

    EnableDocButton(this, IDC_DEMAND_DOCUMENT, docValuesCore | docValuesMaintenance);
    return TRUE;
}

void CDemandDlg::RefillGrid() {
    // One alignment code for each column, in the order of kHeader; the caption of the total row
    // gets its own below.
    static const BYTE kAlign[kColumns] = {1, 7, 4, 7, 7, 1};
    const int nLines = m_edit.GetLineCount();
    m_grid.SetRedraw(FALSE);
    // Header, lines, blank row and total row: two lines make five rows, with the lines in rows 1
    // and 2, the blank in 3 and the total in 4.
    m_grid.SetRows(nLines + 3);
    // The calls on the grid work on its current cell, so row and column are set before each cell
    // is written. The current row is therefore moved by every refill and ends on the total row.
    auto fillRow = [&](int nRow, const CString* texts, COLORREF crBack) {
        m_grid.m_nRow = m_grid.m_nRowSel = nRow;
        for (int c = 0; c < kColumns; ++c) {
            m_grid.m_nCol = m_grid.m_nColSel = c;
            m_grid.ValidateCells();
            m_grid.SetColAlignment(kAlign[c]);
            m_grid.GetCell()->m_crBack = crBack;
            m_grid.SetText(texts[c]);
        }
    };
    for (int i = 0; i < nLines; ++i) {
        const CDemandItem& line = m_edit.GetLine(i);
        CString strQuantity;
        // A quantity of zero shows as an empty cell, not as "0".
        if (line.m_nQuantity != 0)
            strQuantity.Format("%d", line.m_nQuantity);
        const CString texts[kColumns] = {line.m_strProduct,
                                         strQuantity,
                                         line.m_strUnit,
                                         FormatMoney(line.m_nUnitPrice),
                                         FormatMoney(line.m_nAmount),
                                         line.m_strMemo};
        fillRow(i + 1, texts, kWhite);
    }
    // The blank row is the place to double-click for a new line, see OnGridDblClk.
    const CString blank[kColumns];
    fillRow(nLines + 1, blank, kWhite);
    // This row holds the plain sum of the lines; the box below the grid gets the total with tax.
    const CString total[kColumns] = {"合　計", "", "", "", FormatMoney(m_edit.Sum()), ""};
    fillRow(nLines + 2, total, kYellow);
    // The total row's caption stands in the middle of its cell.
    m_grid.m_nRow = m_grid.m_nRowSel = nLines + 2;
    m_grid.m_nCol = m_grid.m_nColSel = 0;
    m_grid.SetColAlignment(4);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();

    // Works the total out again from the lines, so a total typed into the box is overwritten by
    // every refill, the one on opening included.
    m_edit.UpdateTotal();
    SetDlgItemText(IDC_DEMAND_TOTAL, FormatMoney(m_edit.m_work.m_nTotal));
}

int CDemandDlg::ClickedLine() const {
    // Goes by the row under the mouse, as RefillGrid leaves the current row on the total. With
    // three lines, rows 1 to 3 give 0 to 2, while row 0 gives -1 and rows 4 and 5 give 3 and 4,
    // which are past the last line and turned into -1.
    const int nLine = m_grid.m_nMouseRow - 1;
    if (nLine < 0 || nLine >= m_edit.GetLineCount())
        return -1;
    return nLine;
}

BOOL CDemandDlg::EditLine(CDemandItem& item) {
    CDemandItemDlg dlg(this);
    dlg.FromItem(item);
    // Item is written only after OK, so a cancelled dialog leaves the caller's item as it was.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    dlg.ToItem(item);
    return TRUE;
}

void CDemandDlg::OnGridDblClk(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    // With three lines this is row 4, the blank one. The header and total rows go to OnModifyItem,
    // where ClickedLine gives -1 and nothing happens.
    if (m_grid.m_nMouseRow == m_edit.GetLineCount() + 1)
        OnAddItem();
    else
        OnModifyItem();
}

void CDemandDlg::OnGridRClick() {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The entries carry the ids of the buttons, so a choice arrives at the same handlers through
    // the message map.
    menu.AppendMenu(MF_STRING, IDC_DEMAND_MODIFY, "修正...");
    menu.AppendMenu(MF_STRING, IDC_DEMAND_ADD, "追加...");
    menu.AppendMenu(MF_STRING, IDC_DEMAND_DELETE, "削除");
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCSTR>(nullptr));
    menu.AppendMenu(MF_STRING, IDC_DEMAND_UP, "上へ");
    menu.AppendMenu(MF_STRING, IDC_DEMAND_DOWN, "下へ");
    // The point is relative to the grid, while TrackPopupMenu wants screen coordinates.
    CPoint pt = m_grid.m_ptRButton;
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CDemandDlg::OnModifyItem() {
    const int nLine = ClickedLine();
    if (nLine < 0)
        return;
    // The dialog works on a copy of the line, so that the old line stays whole when ModifyLine
    // refuses the new amount.
    CDemandItem item;
    item = m_edit.GetLine(nLine);
    if (!EditLine(item))
        return;
    if (!m_edit.ModifyLine(nLine, item))
        AfxMessageBox(kTooLarge, MB_ICONEXCLAMATION);
    RefillGrid();
}

void CDemandDlg::OnAddItem() {
    CDemandItem item;
    if (!EditLine(item))
        return;
    // A refused line is dropped with the message and has to be entered again; an accepted one goes
    // to the end of the list.
    if (!m_edit.AddLine(item))
        AfxMessageBox(kTooLarge, MB_ICONEXCLAMATION);
    RefillGrid();
}

void CDemandDlg::OnDeleteItem() {
    const int nLine = ClickedLine();
    if (nLine < 0)
        return;
    CString strAsk;
    strAsk.Format("%sを削除してもよろしいですか",
                  static_cast<LPCSTR>(m_edit.GetLine(nLine).m_strProduct));
    if (AfxMessageBox(strAsk, MB_YESNO) != IDYES)
        return;
    m_edit.DeleteLine(nLine);
    RefillGrid();
}

void CDemandDlg::OnMoveItemUp() {
    // No check for -1 is needed: MoveLineUp refuses it, as it does the first line, and the grid is
    // then left alone.
    if (m_edit.MoveLineUp(ClickedLine()))
        RefillGrid();
}

void CDemandDlg::OnMoveItemDown() {
    // MoveLineDown likewise refuses -1 and the last line.
    if (m_edit.MoveLineDown(ClickedLine()))
        RefillGrid();
}

BOOL CDemandDlg::StoreBoxes() {
    CString strTotal;
    GetDlgItemText(IDC_DEMAND_TOTAL, strTotal);
    // The total is read before anything is written to the copy; this order is what leaves the copy
    // unchanged when the text is no amount.
    int nTotal = 0;
    // A total typed over the computed one replaces it, but only when it is an amount.
    if (!CBillPreview::ReadAmountText(strTotal, nTotal)) {
        AfxMessageBox(CBillPreview::BadAmountMessage(), MB_ICONEXCLAMATION);
        GetDlgItem(IDC_DEMAND_TOTAL)->SetFocus();
        return FALSE;
    }
    CDemand& work = m_edit.m_work;
    GetDlgItemText(IDC_DEMAND_ADDRESSEE, work.m_strAddressee);
    GetDlgItemText(IDC_DEMAND_DELIVERY_DATE, work.m_strDeliveryDate);
    GetDlgItemText(IDC_DEMAND_DELIVERY_PLACE, work.m_strDeliveryPlace);
    GetDlgItemText(IDC_DEMAND_VALIDITY, work.m_strValidUntil);
    GetDlgItemText(IDC_DEMAND_TERMS, work.m_strTerms);
    GetDlgItemText(IDC_DEMAND_PERSON, work.m_strInCharge);
    // Stored as typed, without comparing it to the lines. It holds until the next UpdateTotal, and
    // Commit carries it into the record.
    work.m_nTotal = nTotal;
    return TRUE;
}

// The documents show the boxes as they stand, with the total typed in its box.
void CDemandDlg::OnMakeDocument() {
    // Only the working copy is filled here, so Cancel can still throw the typed values away after
    // a document was made.
    if (!StoreBoxes())
        return;
    CAgency* pAgency = Agency();
    if (!pAgency)
        return;
    // Hands over the working copy, not the building's record, so edits not yet confirmed are
    // included. It must stay a named local: a temporary would be gone before GenerateForButton
    // runs.
    CDocRecordScope record(pAgency, docRecordEstimate, &m_edit.m_work);
    pAgency->GetReplaceDoc().GenerateForButton("請求書または見積書作成", "書類作成", "管理*",
                                               m_pBuilding, nullptr, 0, 0);
}

void CDemandDlg::OnOK() {
    // A bad total keeps the dialog open with nothing committed.
    if (!StoreBoxes())
        return;
    m_edit.Commit();
    // Read by the caller after IDOK, which needs it to find a newly made record again.
    m_strNumber = m_edit.m_work.m_strNumber;
    EndDialog(IDOK);
}

void CDemandDlg::OnCancel() {
    // Does nothing for a record that existed before, as only its copy was edited.
    m_edit.Cancel();
    CDialog::OnCancel();
}
