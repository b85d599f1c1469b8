/*
 * Shows one bill's lines in a grid and edits or deletes them in place. Fill rebuilds the rows from
 * m_pBill, with line i in row i + 1 under the header, and runs again after each change so that the
 * rows and the handlers' index arithmetic agree. Changes go directly into the bill, and m_bChanged
 * records that there were some. With m_pCust set, edits and deletions are first checked against
 * the room; without it those checks are left out.
 */
#include "app/ShowBill.h"

#include "app/BillDetail.h"
#include "app/TavelinApp.h"
#include "ledger/BillPreview.h"
#include "model/BillMonth.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/bill_ids.h"

IMPLEMENT_DYNAMIC(CShowBill, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CShowBill, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CShowBill, CDialog)
ON_NOTIFY(NM_DBLCLK, IDC_SHOWBILL_GRID, OnDblClkGrid)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnRClickGrid)
ON_BN_CLICKED(IDC_SHOWBILL_DELETE, OnDelete)
END_MESSAGE_MAP()

namespace {

// Indexed by m_nKind, so the order is fixed: 0 is 契約, 2 is 更新 and 6 stays blank.
const char* const kKindTexts[] = {"契約", "月額", "更新", "退去", "滞納", "事務", ""};
const BYTE kLeft = 1;
const BYTE kRight = 7;
const COLORREF kLineColour = 0xC0C0FF;

} // namespace

// Writes one line into a row that must already exist; the caller chooses the first column's text
// and the colour. The grid's current cell is left on the last column of that row.
void FillBillLineRow(CFlxGrid& grid, int nRow, const CString& strFirst, const CBill& line,
                     COLORREF crRow) {
    const CString strAmount = FormatMoney(line.m_nAmount);
    const CString strTax = FormatMoney(line.m_nTax);
    const struct {
        const CString& text;
        BYTE nAlign;
    } cells[] = {{strFirst, kLeft},
                 {line.m_strName, kLeft},
                 {strAmount, kRight},
                 {strTax, kRight},
                 {line.m_strMemo, kLeft}};
    for (int c = 0; c < 5; ++c) {
        // The setters below take no position, so the current cell is moved first and the selection
        // kept to that one cell.
        grid.m_nRow = grid.m_nRowSel = nRow;
        grid.m_nCol = grid.m_nColSel = c;
        grid.SetColAlignment(cells[c].nAlign);
        grid.GetCell()->m_crBack = crRow;
        grid.SetText(cells[c].text);
    }
}

CShowBill::CShowBill(CWnd* pParent)
    : CDialog(IDD_SHOW_BILL, pParent), m_pBill(nullptr), m_pCust(nullptr), m_bChanged(FALSE) {}

void CShowBill::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SHOWBILL_GRID, m_grid);
}

BOOL CShowBill::OnInitDialog() {
    CDialog::OnInitDialog();
    static const CFlxColumn kColumns[] = {
        {510, "種別"}, {1200, "科目"}, {945, "金額(円)"}, {945, "税額(円)"}, {3585, "備考"}};
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(5);
    m_grid.SetRows(1);
    m_grid.ValidateCells();
    const CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    m_grid.SetRowHeight(pApp ? pApp->m_nGridPoint : 12);
    m_grid.m_nSelMode = 1;
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetHeaderColumns(kColumns, 5);
    for (int c = 0; c < 5; ++c) {
        m_grid.m_nRow = 0;
        m_grid.m_nCol = c;
        m_grid.GetCell()->m_crBack = 0xFFC0FF;
    }
    m_grid.SetRedraw(TRUE);
    Fill();
    return TRUE;
}

void CShowBill::Fill() {
    const int nLines = m_pBill ? static_cast<int>(m_pBill->m_arrLines.GetSize()) : 0;
    m_grid.SetRedraw(FALSE);
    // Cut down to the header first, so the rows are made afresh; three lines then give four rows.
    m_grid.SetRows(1);
    m_grid.SetRows(nLines + 1);
    for (int i = 0; i < nLines; ++i) {
        const CBill& line = *m_pBill->m_arrLines[i];
        // A kind of 7 or more would read past the table, so it is shown blank.
        const CString strKind = line.m_nKind < 7 ? kKindTexts[line.m_nKind] : "";
        FillBillLineRow(m_grid, i + 1, strKind, line, kLineColour);
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CShowBill::OnDblClkGrid(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const int nRow = m_grid.m_nMouseRow;
    if (!m_pBill || nRow < 1 || nRow > m_pBill->m_arrLines.GetSize())
        return;
    if (m_pCust) {
        // An empty text means the line may be edited; otherwise it is the reason shown.
        const CString strRefusal = CBillPreview::LineEditRefusal(*m_pCust, *m_pBill, nRow - 1);
        if (!strRefusal.IsEmpty()) {
            AfxMessageBox(strRefusal, MB_OK);
            return;
        }
    }
    CBill& line = *m_pBill->m_arrLines[nRow - 1];
    CBillDetail dlg(this);
    dlg.m_strName = line.m_strName;
    // Amounts enter the dialog as formatted text and come back as numbers in other members; the
    // line itself stays unchanged until OK.
    dlg.m_strAmount = FormatMoney(line.m_nAmount);
    dlg.m_strTax = FormatMoney(line.m_nTax);
    dlg.m_strComment = line.m_strMemo;
    dlg.m_nKind = line.m_nKind;
    if (m_pCust)
        dlg.m_bTaxEnabled = CBillPreview::LineTaxEnabled(*m_pCust, *m_pBill, nRow - 1);
    if (dlg.DoModal() != IDOK)
        return;
    line.m_strName = dlg.m_strName;
    line.m_nAmount = dlg.m_nAmount;
    line.m_nTax = dlg.m_nTax;
    line.m_strMemo = dlg.m_strComment;
    line.m_nKind = static_cast<BYTE>(dlg.m_nKind);
    m_bChanged = TRUE;
    Fill();
}

void CShowBill::OnRClickGrid() {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // The menu item carries the button's ID; its command arrives with notification code 0, which
    // equals BN_CLICKED, so OnDelete handles both.
    menu.AppendMenu(MF_STRING, IDC_SHOWBILL_DELETE, "削除");
    CPoint pt = m_grid.m_ptRButton;
    // The click is stored in grid coordinates, while the menu wants screen coordinates.
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CShowBill::OnDelete() {
    const int nRow = m_grid.m_nMouseRow;
    if (!m_pBill || nRow < 1 || nRow > m_pBill->m_arrLines.GetSize())
        return;
    // A bill that no longer matches the room's items keeps its lines; its slips could not
    // follow a removal.
    if (m_pCust && m_pBill->m_arrLines.GetSize() != m_pCust->m_res.m_arrMonthlyItems.GetSize()) {
        AfxMessageBox("基本情報/賃料の項目が変更されているため、変更できません", MB_OK);
        return;
    }
    CBill* pLine = m_pBill->m_arrLines[nRow - 1];
    CString strAsk;
    strAsk.Format("%sを削除してもよろしいですか？", static_cast<LPCSTR>(pLine->m_strName));
    if (AfxMessageBox(strAsk, MB_YESNO) != IDYES)
        return;
    // Out of the array before it is freed, so Fill meets no dangling pointer.
    m_pBill->m_arrLines.RemoveAt(nRow - 1);
    delete pLine;
    m_bChanged = TRUE;
    Fill();
}
