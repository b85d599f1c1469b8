/*
 * Edits one settlement slip, its texts and its lines. Line changes go straight into the slip and
 * set m_bLinesChanged, while the four texts stay in the dialog until StoreTexts has read both
 * dates. Closing with OK and marking the slip as paid both pass through StoreTexts. Grid rows are
 * rebuilt from the slip by FillLines after each line change, with line n in row n + 1 below the
 * header.
 */
#include "app/BillMonthEdit.h"

#include "app/BillDetail.h"
#include "app/TavelinApp.h"
#include "model/BillMonth.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/remit_ids.h"

IMPLEMENT_DYNAMIC(CBillMonthEdit, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CBillMonthEdit, "tavelin")

BEGIN_MESSAGE_MAP(CBillMonthEdit, CDialog)
ON_BN_CLICKED(IDC_BME_EDIT, OnEdit)
ON_BN_CLICKED(IDC_BME_ADD, OnAdd)
ON_BN_CLICKED(IDC_BME_DELETE, OnDelete)
ON_BN_CLICKED(IDC_BME_CLOSE_SLIP, OnCloseSlip)
ON_NOTIFY(NM_DBLCLK, IDC_BME_GRID, OnGridDblClk)
END_MESSAGE_MAP()

namespace {

const int kCols = 4;
const CFlxColumn kColumns[kCols] = {
    {2000, "内訳"}, {1500, "金額(円)"}, {1500, "消費税(円)"}, {2500, "備考"}};
const BYTE kLeft = 1, kRight = 7;
const char kBadDate[] = "日付の指定が不正です";

// The text as typed, else the same text with a first day added ("2025/5" -> "2025/5/1").
BOOL ReadWholeOrMonth(const CString& strText, CDate& date) {
    if (ReadWholeDate(strText, date))
        return TRUE;
    const CString strDay = strText.Right(2) == "月" ? CString("1日") : CString("/1");
    return ReadWholeDate(strText + strDay, date);
}

} // namespace

BOOL ReadMonthText(const CString& strText, CDate& month) {
    CString strWork = strText;
    // Works on a trimmed copy and a local date, so the caller's month is untouched when the text
    // does not read.
    strWork.Trim();
    CDate date;
    if (strWork.IsEmpty() || !ReadWholeOrMonth(strWork, date))
        return FALSE;
    // A whole date is accepted and reduced to its month: "2025/5/20" gives 2025/5/1.
    date.m_nDay = 1;
    month = date;
    return TRUE;
}

CBillMonthEdit::CBillMonthEdit(CWnd* pParent)
    : CDialog(IDD_BILL_MONTH_EDIT, pParent), m_pSlip(nullptr), m_bReadOnly(FALSE),
      m_bLinesChanged(FALSE) {}

void CBillMonthEdit::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BME_NUMBER, m_strNumber);
    DDX_Text(pDX, IDC_BME_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_BME_MONTH, m_strMonth);
    DDX_Text(pDX, IDC_BME_DUE, m_strDueDate);
    DDX_Control(pDX, IDC_BME_GRID, m_grid);
}

BOOL CBillMonthEdit::OnInitDialog() {
    // The texts are taken from the slip before the base OnInitDialog, because its data exchange
    // puts them into the controls and attaches the grid used below.
    if (m_pSlip) {
        m_strNumber = m_pSlip->m_strNumber;
        m_strTitle = m_pSlip->m_strTitle;
        m_strMonth = FormatDateText(m_pSlip->m_dateMonth, TRUE);
        m_strDueDate = FormatDateText(m_pSlip->m_dateDue, FALSE);
    }
    CDialog::OnInitDialog();
    // The cast gives null for an application object of another type; the row height then falls
    // back to 12, as it does for a grid point of zero or less.
    const CTavelinApp* pApp = dynamic_cast<CTavelinApp*>(AfxGetApp());
    m_grid.SetRedraw(FALSE);
    m_grid.SetRowHeight(pApp && pApp->m_nGridPoint > 0 ? pApp->m_nGridPoint : 12);
    m_grid.SetCols(kCols);
    m_grid.SetRows(1);
    m_grid.ValidateCells();
    m_grid.m_nSelMode = 1;
    m_grid.SetHeaderColumns(kColumns, kCols);
    m_grid.SetRedraw(TRUE);
    // A dialog without a slip is treated as read-only, since there is nothing to store into.
    if (m_bReadOnly || !m_pSlip) {
        for (UINT nID : {IDC_BME_NUMBER, IDC_BME_TITLE, IDC_BME_MONTH, IDC_BME_DUE})
            static_cast<CEdit*>(GetDlgItem(nID))->SetReadOnly(TRUE);
        for (UINT nID : {IDC_BME_EDIT, IDC_BME_ADD, IDC_BME_DELETE, IDC_BME_CLOSE_SLIP})
            GetDlgItem(nID)->EnableWindow(FALSE);
    }
    FillLines();
    return TRUE;
}

void CBillMonthEdit::FillLines() {
    const int nLines = m_pSlip ? static_cast<int>(m_pSlip->m_arrLines.GetSize()) : 0;
    // Read before the rows are rebuilt, as a zero-based line number, to restore the selection
    // afterwards.
    const int nKeep = CurrentLine();
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows(nLines + 1);
    for (int l = 0; l < nLines; ++l) {
        const CBill& line = *m_pSlip->m_arrLines[l];
        const CString cells[kCols] = {line.m_strName, FormatMoney(line.m_nAmount),
                                      FormatMoney(line.m_nTax), line.m_strMemo};
        m_grid.m_nRow = l + 1;
        for (int c = 0; c < kCols; ++c) {
            m_grid.m_nCol = c;
            CFlxCellItem* pCell = m_grid.GetCell();
            pCell->m_crBack = RGB(255, 255, 255);
            pCell->m_nAlign = c == 1 || c == 2 ? kRight : kLeft;
            m_grid.SetText(cells[c]);
        }
    }
    m_grid.SetRedraw(TRUE);
    if (nKeep >= 0 && nKeep < nLines)
        m_grid.SelectRow(nKeep + 1);
    m_grid.Invalidate();
}

int CBillMonthEdit::CurrentLine() const {
    CFlxGrid& grid = const_cast<CFlxGrid&>(m_grid);
    for (int i = 0; i + 1 < grid.m_nRows; ++i)
        if (grid.GetItemState(i, LVIS_SELECTED))
            return i;
    return -1;
}

void CBillMonthEdit::OnEdit() {
    const int nLine = CurrentLine();
    // Repeats the read-only test although the button is disabled, because a double click in the
    // grid arrives here as well.
    if (m_bReadOnly || !m_pSlip || nLine < 0 || nLine >= m_pSlip->m_arrLines.GetSize())
        return;
    CBill& line = *m_pSlip->m_arrLines[nLine];
    CBillDetail dlg(this);
    dlg.m_strName = line.m_strName;
    dlg.m_strAmount = FormatMoney(line.m_nAmount);
    dlg.m_strTax = FormatMoney(line.m_nTax);
    dlg.m_strComment = line.m_strMemo;
    dlg.m_nKind = line.m_nKind;
    // "請求明細" refuses an amount that is not a number and stays open, so OK means both read.
    if (dlg.DoModal() != IDOK)
        return;
    // Written into the slip at once; cancelling the slip dialog later does not take it back.
    line.m_strName = dlg.m_strName;
    line.m_nAmount = dlg.m_nAmount;
    line.m_nTax = dlg.m_nTax;
    line.m_strMemo = dlg.m_strComment;
    line.m_nKind = static_cast<BYTE>(dlg.m_nKind);
    // Set on every OK, even if the user left the line as it was.
    m_bLinesChanged = TRUE;
    FillLines();
}

void CBillMonthEdit::OnAdd() {
    if (m_bReadOnly || !m_pSlip)
        return;
    CBillDetail dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // Created only after OK, so Cancel leaves nothing to free. From Add on the slip holds the
    // line, and OnDelete frees it again.
    CBill* pLine = new CBill;
    pLine->m_strName = dlg.m_strName;
    pLine->m_nAmount = dlg.m_nAmount;
    pLine->m_nTax = dlg.m_nTax;
    pLine->m_strMemo = dlg.m_strComment;
    pLine->m_nKind = static_cast<BYTE>(dlg.m_nKind);
    m_pSlip->m_arrLines.Add(pLine);
    m_bLinesChanged = TRUE;
    FillLines();
}

void CBillMonthEdit::OnDelete() {
    const int nLine = CurrentLine();
    if (m_bReadOnly || !m_pSlip || nLine < 0 || nLine >= m_pSlip->m_arrLines.GetSize())
        return;
    CBill* pLine = m_pSlip->m_arrLines[nLine];
    const CString strQuestion = pLine->m_strName + "(" + FormatMoney(pLine->m_nAmount) + "円)" +
                                "を削除してもよろしいですか？";
    if (AfxMessageBox(strQuestion, MB_YESNO) != IDYES)
        return;
    // Taken out of the array before it is freed, so that FillLines does not meet a dead pointer.
    m_pSlip->m_arrLines.RemoveAt(nLine);
    delete pLine;
    m_bLinesChanged = TRUE;
    FillLines();
}

void CBillMonthEdit::OnGridDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    OnEdit();
}

// Needs a slip: both callers test m_pSlip before calling.
BOOL CBillMonthEdit::StoreTexts() {
    if (!UpdateData(TRUE))
        return FALSE;
    // The dates are read into copies. If the month reads and the due date does not, the slip keeps
    // both old dates, and its number and title as well.
    CDate month = m_pSlip->m_dateMonth, due = m_pSlip->m_dateDue;
    const struct {
        const CString& text;
        CDate& date;
        BOOL bMonth;
        const CDate& old;
        UINT nID;
    } fields[] = {{m_strMonth, month, TRUE, m_pSlip->m_dateMonth, IDC_BME_MONTH},
                  {m_strDueDate, due, FALSE, m_pSlip->m_dateDue, IDC_BME_DUE}};
    // Skipping an unchanged text also preserves the stored day of the month date, which
    // ReadMonthText would set to 1. The first date that fails gets the focus and ends the check.
    for (const auto& field : fields) {
        CString strText = field.text;
        strText.Trim();
        // An empty field, or the text as it was shown, keeps the date.
        if (strText.IsEmpty() || strText == FormatDateText(field.old, field.bMonth))
            continue;
        const BOOL bRead =
            field.bMonth ? ReadMonthText(strText, field.date) : ReadWholeDate(strText, field.date);
        if (!bRead) {
            AfxMessageBox(kBadDate, MB_OK | MB_ICONEXCLAMATION);
            GetDlgItem(field.nID)->SetFocus();
            return FALSE;
        }
    }
    // From here on nothing can fail, so the four values are stored together or not at all.
    m_pSlip->m_strNumber = m_strNumber;
    m_pSlip->m_strTitle = m_strTitle;
    m_pSlip->m_dateMonth = month;
    m_pSlip->m_dateDue = due;
    return TRUE;
}

void CBillMonthEdit::OnCloseSlip() {
    if (m_bReadOnly || !m_pSlip || !StoreTexts())
        return;
    // Adds the paid bit and keeps the other state bits. It is set after StoreTexts succeeds, so a
    // slip with an unreadable date is not marked. The dialog ends with IDOK, just as OnOK does,
    // and the difference lies in the slip's state.
    m_pSlip->m_nState |= CBillMonth::statePaid;
    EndDialog(IDOK);
}

void CBillMonthEdit::OnOK() {
    // A read-only dialog, or one without a slip, closes without storing anything.
    if (!m_bReadOnly && m_pSlip && !StoreTexts())
        return;
    EndDialog(IDOK);
}
