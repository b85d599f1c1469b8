/*
 * Runs the window in which a building's water readings are typed into a grid. OnInitDialog creates
 * the CWaterEntry for the building and sizes the window to its rows and columns; FillGrid, ShowRow
 * and ShowTotals paint the texts that object returns. A click or Enter leads to BeginCellEdit,
 * which asks CWaterEntry::Begin for the cell and lays an edit control over it. CommitEdit takes
 * the text back, closes the control, hands the text to CWaterEntry::Commit and repaints. The
 * command handlers call CommitEdit before their own work, so they act on the figures as typed.
 */
#include "water/WaterEntryDlg.h"

#include <algorithm>
#include <vector>

#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/toolkit_ids.h"
#include "resources/tavelin/water_ids.h"
#include "toolkit/DateChoice.h"
#include "water/BuildWater.h"
#include "water/Kenshin.h"

BEGIN_MESSAGE_MAP(CWaterCellEdit, CEdit)
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CWaterCellEdit::OnKillFocus(CWnd* pNewWnd) {
    // The edit control's own focus handling must still run, or its caret and selection are left as
    // if it had the focus.
    Default();
    // Posted, so that the editor is not destroyed inside its own focus change; a click on
    // another cell has committed through the grid's notice by the time it arrives.
    if (m_pOwner)
        m_pOwner->PostMessage(CWaterEntryDlg::WM_CELL_KILLFOCUS, m_nSerial, 0);
}

IMPLEMENT_DYNAMIC(CWaterEntryDlg, CDialog)

BEGIN_MESSAGE_MAP(CWaterEntryDlg, CDialog)
ON_BN_CLICKED(IDC_WATER_DATE_CHOICE, OnDateButton)
ON_BN_CLICKED(IDC_WATER_CLOSE, OnCloseButton)
ON_BN_CLICKED(IDC_WATER_DOCUMENTS, OnDocuments)
ON_BN_CLICKED(IDC_WATER_PRINT, OnPrintBills)
ON_NOTIFY(NM_CLICK, IDC_WATER_GRID, OnGridClick)
ON_MESSAGE(CWaterEntryDlg::WM_CELL_KILLFOCUS, OnCellKillFocus)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

const COLORREF kGrey = RGB(192, 192, 192);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kYellow = RGB(255, 255, 128);
const BYTE kRight = 7;
// The tallest the window grows to on opening; a larger building scrolls in its grid.
const int kMaxOpeningHeight = 720;

CAgency* Agency() {
    return GetAgency();
}

// Serves as both row height and editor font height, so a missing agency or a setting of 0 or less
// falls back to 12.
int ViewPoint() {
    const CAgency* pAgency = Agency();
    return pAgency && pAgency->m_nViewPoint > 0 ? pAgency->m_nViewPoint : 12;
}

int GridSpace() {
    const CAgency* pAgency = Agency();
    return pAgency ? pAgency->m_nGridSpace : 0;
}

} // namespace

// m_pBuilding stays NULL until the opener sets it, and m_bPlaced keeps OnSize idle until
// OnInitDialog has measured the template.
CWaterEntryDlg::CWaterEntryDlg(UINT nIDTemplate, CWaterEntry::Kind nKind)
    : CDialog(nIDTemplate, nullptr), m_pBuilding(nullptr), m_nKind(nKind), m_pEditor(nullptr),
      m_pEditorFont(nullptr), m_strClearQuestion("検針値をクリアしてもよろしいですか？"),
      m_bPlaced(FALSE), m_nEditorSerial(0), m_nRowsShown(0) {}

// Both are normally NULL by now, because DestroyWindow closes the editor.
CWaterEntryDlg::~CWaterEntryDlg() {
    delete m_pEditor;
    delete m_pEditorFont;
}

void CWaterEntryDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WATER_DATE, m_strReadingDate);
    // The allocated window has no formula field to exchange; BeginCellEdit makes the same
    // exception.
    if (m_nKind != CWaterEntry::kindAllocated)
        DDX_Text(pDX, IDC_WATER_FORMULA, m_strFormula);
    DDX_Control(pDX, IDC_WATER_GRID, m_grid);
}

BOOL CWaterEntryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The button only borrows the bitmap handle, so the member keeps the bitmap until
    // DestroyWindow.
    if (AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_WATER_DATE_CHOICE)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    // The six-monthly window bills nothing of its own: no invoices and no documents.
    if (m_nKind == CWaterEntry::kindFixed) {
        if (CWnd* pButton = GetDlgItem(IDC_WATER_PRINT))
            pButton->EnableWindow(FALSE);
    } else {
        EnableDocButton(this, IDC_WATER_PRINT, docValuesCore);
    }
    // DocumentScreen returns NULL for the six-monthly window, which is how its documents button
    // ends up disabled.
    if (DocumentScreen())
        EnableDocButton(this, IDC_WATER_DOCUMENTS, docValuesCore | docValuesWater);
    else if (CWnd* pButton = GetDlgItem(IDC_WATER_DOCUMENTS))
        pButton->EnableWindow(FALSE);
    // Without a building m_pEntry stays NULL, which is why the handlers test it before using it.
    if (!m_pBuilding) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CDate today;
    today.SetToday();
    m_pEntry.reset(new CWaterEntry(*m_pBuilding, m_nKind, today));

    // The template's layout is measured before anything is resized. m_rcWindow stays in screen
    // coordinates; the grid and button rectangles are converted to client coordinates, which
    // OnSize needs for its margins.
    GetWindowRect(&m_rcWindow);
    GetClientRect(&m_rcClient);
    GetDlgItem(IDC_WATER_GRID)->GetWindowRect(&m_rcGrid);
    ScreenToClient(&m_rcGrid);
    GetDlgItem(IDC_WATER_CLOSE)->GetWindowRect(&m_rcClose);
    ScreenToClient(&m_rcClose);
    m_grip.Create(this);
    // Must be set before SetWindowPos below, so that the resulting OnSize stretches the grid to
    // the new size.
    m_bPlaced = TRUE;

    // Row 0 is the header and the last row the totals: 10 entry rows make 12 grid rows, with the
    // entries at 1 to 10 and the totals at 11.
    const int nRows = m_pEntry->GetRowCount() + 2;
    const int nCols = m_pEntry->GetColumnCount();
    m_grid.SetRedraw(FALSE);
    m_grid.SetRowHeight(ViewPoint());
    m_grid.SetCols(nCols);
    m_grid.SetRows(nRows);
    m_grid.ValidateCells();
    m_grid.m_nSelMode = 0;
    m_grid.SetBkColor(RGB(128, 128, 128));
    std::vector<CFlxColumn> columns;
    // Column widths are in twips, 15 to a pixel at 96 dpi: a sum of 9000 gives 600 pixels, and 622
    // with the 36 - 14 added below.
    UINT nTwips = 0;
    for (int c = 0; c < nCols; ++c) {
        columns.push_back({m_pEntry->GetColumnTwips(c), m_pEntry->GetColumnCaption(c)});
        nTwips += m_pEntry->GetColumnTwips(c);
    }
    m_grid.SetHeaderColumns(columns.data(), nCols);
    m_grid.SetRedraw(TRUE);

    // As wide as the columns and as tall as the rooms, around the template's own margins.
    const int nGridWidth = static_cast<int>(nTwips / 15) + 36 - 14;
    // The spacing lies between rows, so one is taken off: 12 rows of 12 with a spacing of 1 need
    // 12 * 13 - 1 + 12 = 167.
    const int nGridHeight = nRows * (ViewPoint() + GridSpace()) - GridSpace() + 12;
    // The width never drops below the template's, while the height may: a 500 high window with a
    // 300 high grid that needs only 167 opens 367 high.
    const int nWidth =
        std::max(m_rcWindow.Width(), m_rcWindow.Width() - m_rcGrid.Width() + nGridWidth);
    const int nHeight =
        std::min(kMaxOpeningHeight, m_rcWindow.Height() - m_rcGrid.Height() + nGridHeight);
    SetWindowPos(nullptr, m_rcWindow.left, m_rcWindow.top, nWidth, nHeight,
                 SWP_NOZORDER | SWP_NOMOVE);

    // InitTexts has to come before UpdateData(FALSE), which carries the texts it sets into the
    // controls.
    InitTexts();
    FillGrid();
    UpdateData(FALSE);
    return TRUE;
}

// Sizes of 0, as when the window is minimised, are ignored, so the controls are not squeezed to
// nothing.
void CWaterEntryDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (!m_bPlaced || cx <= 0 || cy <= 0)
        return;
    // The template's right and bottom margins are kept: with a client width of 600 and the grid
    // ending at 590, the margin is 10, so at 800 the grid ends at 790.
    const int nRightMargin = m_rcClient.right - m_rcGrid.right;
    const int nBottomMargin = m_rcClient.bottom - m_rcGrid.bottom;
    if (CWnd* pGrid = GetDlgItem(IDC_WATER_GRID))
        pGrid->MoveWindow(m_rcGrid.left, m_rcGrid.top, cx - nRightMargin - m_rcGrid.left,
                          cy - nBottomMargin - m_rcGrid.top, TRUE);
    if (CWnd* pClose = GetDlgItem(IDC_WATER_CLOSE))
        pClose->MoveWindow(cx - (m_rcClient.right - m_rcClose.left), m_rcClose.top,
                           m_rcClose.Width(), m_rcClose.Height(), TRUE);
    m_grip.Reposition();
}

// ---- the grid -------------------------------------------------------------------------------

void CWaterEntryDlg::SetCell(int nRow, int nCol, const CString& strText, BYTE nAlign,
                             COLORREF crBack) {
    // GetCell and SetText work on the grid's current cell, so it is moved first. Painting
    // therefore leaves the current cell on the last one painted; BeginCellEdit and OnOK go by the
    // mouse cell instead.
    m_grid.m_nRow = m_grid.m_nRowSel = nRow;
    m_grid.m_nCol = m_grid.m_nColSel = nCol;
    CFlxCellItem* pCell = m_grid.GetCell();
    pCell->m_nAlign = nAlign;
    pCell->m_crBack = crBack;
    m_grid.SetText(strText);
}

// A row without a tenancy is painted blank and grey, which also wipes any earlier text. White
// marks the two reading cells of a billable tenancy.
void CWaterEntryDlg::ShowRow(int nRow) {
    const int nCols = m_pEntry->GetColumnCount();
    const CCust* pCust = m_pEntry->TenancyOfRow(nRow);
    CStringArray arrTexts;
    if (pCust)
        m_pEntry->GetRowTexts(*pCust, arrTexts);
    const BOOL bWhite = pCust && m_pEntry->IsBillable(*pCust);
    m_grid.m_nRow = m_grid.m_nRowSel = nRow;
    m_grid.ValidateCells();
    for (int c = 0; c < nCols; ++c) {
        const BOOL bReading = c == CWaterEntry::colPrev || c == CWaterEntry::colNow;
        SetCell(nRow, c, c < arrTexts.GetSize() ? arrTexts[c] : CString(),
                m_pEntry->GetColumnAlign(c), bReading && bWhite ? kWhite : kGrey);
    }
}

// The columns from 5 on are right-aligned here whatever alignment they have in the rows above.
void CWaterEntryDlg::ShowTotals() {
    const int nRow = m_pEntry->GetRowCount() + 1;
    CStringArray arrTexts;
    m_pEntry->GetTotalTexts(arrTexts);
    m_grid.m_nRow = m_grid.m_nRowSel = nRow;
    m_grid.ValidateCells();
    for (int c = 0; c < m_pEntry->GetColumnCount(); ++c)
        SetCell(nRow, c, c < arrTexts.GetSize() ? arrTexts[c] : CString(),
                c >= 5 ? kRight : m_pEntry->GetColumnAlign(c), kYellow);
}

void CWaterEntryDlg::FillGrid() {
    if (!m_pEntry)
        return;
    BeginWaitCursor();
    m_grid.SetRedraw(FALSE);
    // The count is taken afresh on each refill, since the totals row sits directly after the last
    // entry row.
    m_nRowsShown = m_pEntry->GetRowCount();
    m_grid.SetRows(m_nRowsShown + 2);
    for (int r = 1; r <= m_nRowsShown; ++r)
        ShowRow(r);
    ShowTotals();
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    EndWaitCursor();
}

// ---- the cell editor ------------------------------------------------------------------------

void CWaterEntryDlg::OnGridClick(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const NMITEMACTIVATE* pItem = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    // Committed before the test below, so that a click on the empty area also ends an open edit.
    CommitEdit();
    // Below the last row the grid keeps the row clicked before: that is no cell.
    if (pItem && pItem->iItem < 0)
        return;
    BeginCellEdit();
}

void CWaterEntryDlg::BeginCellEdit() {
    CommitEdit();
    if (!m_pEntry)
        return;
    // The mouse cell is the one last clicked, or the one OnOK moved to.
    const int nRow = m_grid.m_nMouseRow;
    const int nCol = m_grid.m_nMouseCol;
    // Begin can change the entry's formula text. Only that field is then written to the window,
    // because UpdateData(FALSE) would also overwrite a reading date typed but not yet fetched.
    const CString strFormulaBefore = m_pEntry->m_strFormula;
    const CWaterEntry::BeginResult nResult = m_pEntry->Begin(nRow, nCol);
    if (m_pEntry->m_strFormula != strFormulaBefore && m_nKind != CWaterEntry::kindAllocated) {
        m_strFormula = m_pEntry->m_strFormula;
        SetDlgItemText(IDC_WATER_FORMULA, m_strFormula);
    }
    if (nResult != CWaterEntry::beginEditing) {
        // The lock re-read the tenancy: show what its file holds.
        if (nResult != CWaterEntry::beginNoCell && m_pEntry->TenancyOfRow(nRow))
            ShowRow(nRow);
        return;
    }
    ShowRow(nRow);
    // The control uses the font without owning it, so the font must live until CloseEditor has
    // destroyed the control.
    m_pEditorFont = new CFont;
    m_pEditorFont->CreateFont(ViewPoint(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "ＭＳ ゴシック");
    CRect rc;
    m_grid.GetCellRect(nRow, nCol, &rc);
    // The serial is raised first, so m_nEditorSerial is that of the newest editor, which
    // OnCellKillFocus relies on.
    m_pEditor = new CWaterCellEdit(this, ++m_nEditorSerial);
    // The editor is a child of the grid, so the cell rectangle is used unconverted. ES_NUMBER lets
    // only digits be typed.
    m_pEditor->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_RIGHT | ES_NUMBER | ES_AUTOHSCROLL, rc,
                      &m_grid, IDC_WATER_CELL_EDIT);
    m_pEditor->SetFont(m_pEditorFont);
    m_pEditor->SetWindowText(m_pEntry->GetEditText());
    // Selecting the whole text lets the first digit typed replace the old reading.
    m_pEditor->SetSel(0, -1);
    m_pEditor->SetFocus();
}

void CWaterEntryDlg::CloseEditor() {
    if (m_pEditor) {
        // The member is cleared before the window is destroyed, because destroying a focused
        // control makes it lose the focus; anything that runs then finds no open editor and cannot
        // commit twice.
        CWaterCellEdit* pEditor = m_pEditor;
        m_pEditor = nullptr;
        pEditor->DestroyWindow();
        delete pEditor;
    }
    delete m_pEditorFont;
    m_pEditorFont = nullptr;
}

// Does nothing when no editor is open, so callers need not check, and a second call in a row is
// harmless.
void CWaterEntryDlg::CommitEdit() {
    if (!m_pEditor || !m_pEntry)
        return;
    // Fetches the reading date as it stands in the window, since Commit takes it along with the
    // text.
    UpdateData(TRUE);
    CString strText;
    m_pEditor->GetWindowText(strText);
    // Read before Commit, so the repaint does not depend on what Commit leaves in the field.
    const int nRow = m_pEntry->m_nEditRow;
    // The editor goes first: a message of the commit must not find it still open.
    CloseEditor();
    m_pEntry->Commit(strText, m_strReadingDate);
    if (nRow > 0)
        ShowRow(nRow);
    ShowTotals();
    m_grid.Invalidate();
}

// A notice from editor 4 that arrives when editor 5 is open does not match and is dropped; so is
// one that arrives after its editor was closed.
LRESULT CWaterEntryDlg::OnCellKillFocus(WPARAM wParam, LPARAM) {
    if (m_pEditor && static_cast<UINT>(wParam) == m_nEditorSerial)
        CommitEdit();
    return 0;
}

void CWaterEntryDlg::OnOK() {
    CommitEdit();
    if (!m_pEntry)
        return;
    // From the previous reading of row 3 Enter goes to the current reading of row 3; from there,
    // with row 4 not billable, to that of row 5.
    int nRow = m_grid.m_nMouseRow;
    int nCol = m_grid.m_nMouseCol;
    if (nCol == CWaterEntry::colPrev) {
        nCol = CWaterEntry::colNow;
    } else if (nCol == CWaterEntry::colNow) {
        int nNext = 0;
        for (int r = nRow + 1; r <= m_pEntry->GetRowCount(); ++r) {
            const CCust* pCust = m_pEntry->TenancyOfRow(r);
            if (pCust && m_pEntry->IsBillable(*pCust)) {
                nNext = r;
                break;
            }
        }
        // After the last billable room the reading is committed and no new editor opens.
        if (nNext == 0)
            return;
        // Down the current readings, as a clerk reads the meters one room after another: a
        // reading typed into the next 前回指針 would replace the previous one.
        nRow = nNext;
    } else {
        return;
    }
    // Clicked cell, current cell and selection are moved together, because BeginCellEdit opens on
    // the clicked cell.
    m_grid.SetSelRow(nRow);
    m_grid.m_nMouseCol = nCol;
    m_grid.m_nRow = m_grid.m_nRowSel = nRow;
    m_grid.m_nCol = m_grid.m_nColSel = nCol;
    m_grid.ClearSelection();
    m_grid.SelectCell(nCol, nRow);
    m_grid.CommitSelection();
    // List items count from 0 without the header, so grid row 1 is item 0. Scrolling comes before
    // BeginCellEdit, which places the editor by the cell's position on the screen.
    m_grid.EnsureVisible(nRow - 1, FALSE);
    BeginCellEdit();
}

// Leaving with Esc still commits the open reading; it does not discard it.
void CWaterEntryDlg::OnCancel() {
    CommitEdit();
    CDialog::OnCancel();
}

BOOL CWaterEntryDlg::DestroyWindow() {
    // Has to run while the controls exist, since CommitEdit reads the date field and the editor.
    CommitEdit();
    CloseEditor();
    m_bmpCalendar.DeleteObject();
    return CDialog::DestroyWindow();
}

// ---- commands -------------------------------------------------------------------------------

void CWaterEntryDlg::OnDateButton() {
    // An open reading is committed with the old date before the calendar can change it.
    CommitEdit();
    RunDateChoice(this, m_strReadingDate);
}

// The button ends the dialog itself, because OnOK is taken up by Enter.
void CWaterEntryDlg::OnCloseButton() {
    CommitEdit();
    EndDialog(IDOK);
}

void CWaterEntryDlg::OnClear() {
    CommitEdit();
    if (!m_pEntry || AfxMessageBox(m_strClearQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_pEntry->Clear();
    FillGrid();
}

void CWaterEntryDlg::OnReadingCycle() {
    CommitEdit();
    if (!m_pEntry)
        return;
    CKenshin dlg(this);
    dlg.m_nCycle = m_pBuilding->m_res.m_nWaterCycle;
    // A negative cycle counts as no choice, even after OK.
    if (dlg.DoModal() != IDOK || dlg.m_nCycle < 0)
        return;
    m_pEntry->SetReadingCycle(dlg.m_nCycle);
    FillGrid();
}

void CWaterEntryDlg::OnParentMeter() {
    CommitEdit();
    if (!m_pEntry)
        return;
    CBuilding& building = *m_pBuilding;
    CBuildWater dlg(this);
    dlg.m_pBuilding = &building;
    dlg.m_dateMonth = m_pEntry->m_dateMonth;
    dlg.m_strDate = FormatDateText(building.m_dateWaterRead, FALSE);
    dlg.m_strPrev = FormatDecimal4(building.m_dWaterPrev);
    dlg.m_strNow = FormatDecimal4(building.m_dWaterNow);
    dlg.m_strUsage = FormatDecimal4(CalcMeterUsage(building.m_dWaterNow, building.m_dWaterPrev));
    dlg.m_strBill = FormatMoney(building.m_nWaterTotal);
    const INT_PTR nResult = dlg.DoModal();
    // The building is only marked as modified here, and only if StoreInto accepted the figures;
    // nothing is saved at this point.
    if (nResult == IDOK && dlg.StoreInto(building))
        building.m_dwFlags |= RECORD_MODIFIED;
    // The adjustments were written whatever the end: show them.
    FillGrid();
}

// NULL both disables the documents button and makes OnDocuments return. The texts are lookup keys
// and must match the catalogue exactly.
LPCSTR CWaterEntryDlg::DocumentScreen() const {
    switch (m_nKind) {
    case CWaterEntry::kindMonthly:
        return "一括/水道料金一括入力";
    case CWaterEntry::kindBimonthly:
        return "一括/水道料金一括入力(隔月検針)";
    case CWaterEntry::kindAllocated:
        // Spelt so in the catalogue of built-in documents too.
        return "一括/水道料金括入力(割当)";
    default:
        return nullptr;
    }
}

// The building's documents of the month being entered, with the first room's tenancy.
// 請求書印刷: the billing month's invoice of every room that gets paper invoices, the bill made
// where there is none; the documents are chosen once for the whole run.
void CWaterEntryDlg::OnPrintBills() {
    CommitEdit();
    CAgency* pAgency = Agency();
    if (!pAgency || !m_pBuilding || !m_pEntry)
        return;
    CReplaceDoc& gen = pAgency->GetReplaceDoc();
    // Lives until the handler returns, so it spans all the invoices that PrintBills has generated
    // through the callback.
    CDocumentRun run(gen, TRUE);
    CDate today;
    today.SetToday();
    m_pEntry->PrintBills(today, [&gen](CBuilding& building, CCust& cust) {
        return gen.GenerateForButton("処理/家賃管理/未処理請求", "請求書", "*請求書*", &building,
                                     &cust, 1, 0);
    });
    FillGrid();
}

void CWaterEntryDlg::OnDocuments() {
    CommitEdit();
    CAgency* pAgency = Agency();
    const LPCSTR lpszScreen = DocumentScreen();
    if (!pAgency || !m_pBuilding || !m_pEntry || !lpszScreen ||
        m_pBuilding->m_arrRooms.GetSize() == 0)
        return;
    // The generator receives the whole building, so the month is set on every tenancy and not just
    // on the first.
    for (INT_PTR i = 0; i < m_pBuilding->m_arrTenants.GetSize(); ++i)
        if (CCust* pCust = m_pBuilding->m_arrTenants[i])
            pCust->m_dateBillMonth = m_pEntry->m_dateMonth;
    // Stays NULL for a building that has rooms but no tenants; the generator is called all the
    // same.
    CCust* pFirst =
        m_pBuilding->m_arrTenants.GetSize() > 0 ? m_pBuilding->m_arrTenants[0] : nullptr;
    pAgency->GetReplaceDoc().GenerateForButton(lpszScreen, "書類作成", "水道料金*", m_pBuilding,
                                               pFirst, 0, 1);
}
