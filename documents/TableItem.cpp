/*
 * Holds one table of a generated document as a row-major grid of cells and renders it as a
 * workbook, DOCX or RTF. Reset fixes the output kind and empties the table, Create sizes the grid,
 * and SetCurCol and SetCurRow choose the cell the setters write to. Amounts and dates become text
 * as they are set, in the form the kind asks for, so the kind has to be known before filling.
 */
#include "documents/TableItem.h"

#include "documents/ReplaceDoc.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "platform/core/Exception.h"
#include "print/XlBook.h"

CTableItem::CTableItem() = default;

CTableItem::~CTableItem() = default;

// Does not return: callers need no return after it because the throw leaves them. The exception is
// thrown without the reason, so m_strError has to be set first.
void CTableItem::Fail(const CString& strWhy) {
    m_strError = strWhy;
    AfxThrowInvalidArgException();
}

void CTableItem::Reset(int nKind) {
    m_arrCells.clear();
    m_arrColRight.clear();
    m_arrRowHeight.clear();
    m_nRows = m_nCols = 0;
    m_nCurCol = m_nCurRow = 0;
    m_nDefFont = 0;
    m_pCurCell = nullptr;
    m_nKind = nKind;
    m_strError.Empty();
}

void CTableItem::Create(int nCols, int nRows) {
    // Short sizes as the table keeps them; a workbook sheet holds no more rows anyway.
    if (nCols < 0 || nRows < 0 || nCols > 0x7FFF || nRows > 0x7FFF) {
        CString strWhy;
        strWhy.Format("表の大きさ（%d列、%d行）が扱える範囲を超えています。", nCols, nRows);
        Fail(strWhy);
    }
    m_arrCells.clear();
    m_nCols = static_cast<short>(nCols);
    m_nRows = static_cast<short>(nRows);
    CCellItem fresh;
    fresh.m_nFont = m_nDefFont;
    fresh.m_nSize = m_nDefSize;
    fresh.m_nLineSpacing = m_nLineSpacing;
    m_arrCells.assign(static_cast<size_t>(nCols) * static_cast<size_t>(nRows), fresh);
    m_arrRowHeight.assign(static_cast<size_t>(nRows), 0);
    m_nCurCol = m_nCurRow = 0;
    // The old pointer went into the cells just replaced; Cur fails until a cell is chosen again,
    // although the position already reads 0, 0.
    m_pCurCell = nullptr;
}

void CTableItem::SetColumnRight(int nCol, UINT nEdge) {
    if (nCol < 0 || nCol > 0x7FFF) {
        CString strWhy;
        strWhy.Format("表の列%dの右端は設定できません。", nCol);
        Fail(strWhy);
    }
    if (m_arrColRight.size() <= static_cast<size_t>(nCol))
        m_arrColRight.resize(static_cast<size_t>(nCol) + 1, 0);
    m_arrColRight[static_cast<size_t>(nCol)] = nEdge;
}

CCellItem* CTableItem::GetCell(int nCol, int nRow) {
    if (nCol < 0 || nCol >= m_nCols || nRow < 0 || nRow >= m_nRows) {
        CString strWhy;
        strWhy.Format("表のセル（%d行目、%d列目）は%d行%d列の表の外です。", nRow + 1, nCol + 1,
                      m_nRows, m_nCols);
        Fail(strWhy);
    }
    return &m_arrCells[static_cast<size_t>(nRow) * m_nCols + nCol];
}

void CTableItem::SetCurCol(short nCol) {
    // GetCell throws before anything is assigned, so a bad column leaves the earlier choice in
    // force.
    m_pCurCell = GetCell(nCol, m_nCurRow);
    m_nCurCol = nCol;
}

void CTableItem::SetCurRow(short nRow) {
    // The row alone may be chosen before any column of a table that has one.
    m_pCurCell = GetCell(m_nCurCol, nRow);
    m_nCurRow = nRow;
}

CCellItem& CTableItem::Cur() {
    if (!m_pCurCell)
        Fail("表のセルが選ばれていないのに書き込もうとしました。");
    return *m_pCurCell;
}

UINT CTableItem::ColumnRight(int nCol) {
    if (nCol < 0 || static_cast<size_t>(nCol) >= m_arrColRight.size()) {
        CString strWhy;
        strWhy.Format("表の列%dの右端が設定されていません。", nCol + 1);
        Fail(strWhy);
    }
    return m_arrColRight[static_cast<size_t>(nCol)];
}

int CTableItem::RowHeight(int nRow) {
    return m_arrRowHeight.at(static_cast<size_t>(nRow));
}

void CTableItem::SetRowHeight(int nTwips) {
    if (m_nCurRow < 0 || m_nCurRow >= m_nRows) {
        CString strWhy;
        strWhy.Format("表の行%dは%d行の表の外です。", m_nCurRow + 1, m_nRows);
        Fail(strWhy);
    }
    m_arrRowHeight[static_cast<size_t>(m_nCurRow)] = nTwips;
}

// Puts the font back to the default and clears the value type, so SetFont and the value type must
// come after it; size, colours, alignment and borders stay. A null text empties the cell.
void CTableItem::SetText(LPCSTR lpszText) {
    CCellItem& cell = Cur();
    cell.m_strText = lpszText ? lpszText : "";
    cell.m_nFont = m_nDefFont;
    cell.m_nPadLeft = m_nPadLeft;
    cell.m_nPadRight = m_nPadRight;
    cell.m_bNoWrap = m_bNoWrap;
    cell.m_nValueType = 0;
}

namespace {

// The amount as a workbook or a document shows it: the whole 64-bit figure either way.
CString MoneyText(LONGLONG n, int nKind) {
    CString s;
    if (nKind == CReplaceDoc::kXlsx)
        s.Format("%I64d", n);
    else
        s = FormatMoney(n);
    return s;
}

} // namespace

void CTableItem::SetNumberText(const CString& strText, int nValueType) {
    SetText(strText);
    CCellItem& cell = Cur();
    cell.m_nValueType = nValueType;
    cell.m_nAlign = 1;
}

void CTableItem::SetNumber(LONGLONG nValue, LPCSTR lpszUnit, BYTE /*bFlag*/) {
    CString strText = MoneyText(nValue, m_nKind);
    const bool bUnit = lpszUnit && *lpszUnit;
    if (bUnit && m_nKind != CReplaceDoc::kXlsx)
        strText += lpszUnit;
    // Type 1 is a bare number, 2 an amount in 円, 3 one with another unit. A workbook's text never
    // holds the unit: 5000 with 円 is stored as "5000" with type 2.
    SetNumberText(strText, !bUnit ? 1 : strcmp(lpszUnit, "円") == 0 ? 2 : 3);
}

void CTableItem::SetTwoNumbers(LONGLONG a, LONGLONG b, BYTE bBoldFirst) {
    CString strText;
    if (bBoldFirst && m_nKind != CReplaceDoc::kXlsx)
        strText = "\\b \\ul " + MoneyText(a, m_nKind) + "\\b0 \\ul0 ";
    else
        strText = MoneyText(a, m_nKind);
    strText += "\r\n" + MoneyText(b, m_nKind);
    SetNumberText(strText, 1);
}

void CTableItem::SetNumberLine(int a) {
    SetNumberText(MoneyText(a, m_nKind) + "\r\n", 1);
}

void CTableItem::SetSumAndParts(int a, int b) {
    // Widened before adding, since int amounts such as 2,000,000,000 and 1,000,000,000 would
    // overflow. The sum, an empty line and the two parts make four lines, as many as
    // SetNumberTwice writes.
    SetNumberText(MoneyText(static_cast<LONGLONG>(a) + b, m_nKind) + "\r\n\r\n" +
                      MoneyText(a, m_nKind) + "\r\n" + MoneyText(b, m_nKind),
                  1);
}

void CTableItem::SetNumberTwice(int a) {
    CString strAmount = MoneyText(a, m_nKind);
    SetNumberText(strAmount + "\r\n\r\n\r\n" + strAmount, 1);
}

void CTableItem::SetDate(const CDate& date, BYTE bF1, BYTE bF2, BYTE bShortEra) {
    const bool bEmpty = date.m_nYear <= 0 || date.m_nMonth <= 0 || date.m_nDay <= 0;
    CString strText;
    // The workbook form is tested first, so bShortEra has no effect there. 1900-03-01 lies 59 days
    // after 1900-01-01 and gives 59 + 2 = 61.
    if (m_nKind == CReplaceDoc::kXlsx) {
        // The workbook's serial day: 1900-01-01 is 1, and its calendar counts a 29 February
        // 1900 that never was, hence the 2.
        if (!bEmpty)
            strText.Format("%d", date.GetDayNumber() - CDate(1900, 1, 1).GetDayNumber() + 2);
    } else if (bShortEra) {
        // A date not there is an empty cell: a sent list has no half-written "R  .  ." in it.
        if (!bEmpty) {
            int nEraYear = 0;
            char chEra = GetEraInitial(date.m_nYear, date.m_nMonth, date.m_nDay, &nEraYear);
            if (chEra)
                strText.Format("%c%02d.%02d.%02d", chEra, nEraYear, date.m_nMonth, date.m_nDay);
            else
                strText.Format("%04d.%02d.%02d", date.m_nYear, date.m_nMonth, date.m_nDay);
        }
    } else {
        strText = FormatDateText(date, FALSE);
    }
    SetText(strText);
    // Set after SetText, which clears it; bF2 wins over bF1.
    Cur().m_nValueType = bF2 ? 12 : bF1 ? 11 : 10;
}

// Needs no chosen cell. The first non-zero font after Reset also becomes the default that Create
// and SetText give to cells; later calls change just the current cell.
void CTableItem::SetFont(short nFont) {
    if (m_pCurCell)
        m_pCurCell->m_nFont = nFont;
    if (m_nDefFont == 0)
        m_nDefFont = nFont;
}

void CTableItem::SetFontSize(short nHalfPoints) {
    Cur().m_nSize = nHalfPoints;
}

void CTableItem::SetTextColor(int nColor) {
    Cur().m_nTextColor = nColor;
}

void CTableItem::SetAlign(BYTE nAlign) {
    Cur().m_nAlign = nAlign;
}

void CTableItem::SetVAlign(BYTE nAlign) {
    Cur().m_nVAlign = nAlign;
}

void CTableItem::SetCharScale(short nPercent) {
    Cur().m_nScale = nPercent;
}

void CTableItem::SetBackColor(int nColor) {
    Cur().m_nBackColor = nColor;
}

void CTableItem::SetBorderColors(int nTop, int nLeft, int nBottom, int nRight) {
    CCellItem& cell = Cur();
    cell.m_nBorderColor[0] = nTop;
    cell.m_nBorderColor[1] = nLeft;
    cell.m_nBorderColor[2] = nBottom;
    cell.m_nBorderColor[3] = nRight;
}

void CTableItem::SetMerged() {
    Cur().m_bMerged = 1;
}

void CTableItem::SetVMergeNext() {
    Cur().m_bVMergeNext = 1;
}

void CTableItem::SetVMergeFirst() {
    Cur().m_bVMergeFirst = 1;
}

// An edge shared by two cells is kept in both, so whichever cell sets it last decides. The top of
// row 2 is also written as the bottom of row 1; row 0 has no neighbour above.
void CTableItem::SetTopBorder(BYTE nCode) {
    Cur().m_nTop = nCode;
    if (m_nCurRow > 0)
        GetCell(m_nCurCol, m_nCurRow - 1)->m_nBottom = nCode;
}

void CTableItem::SetBottomBorder(BYTE nCode) {
    Cur().m_nBottom = nCode;
    if (m_nCurRow + 1 < m_nRows)
        GetCell(m_nCurCol, m_nCurRow + 1)->m_nTop = nCode;
}

void CTableItem::SetLeftBorder(BYTE nCode) {
    Cur().m_nLeft = nCode;
    if (m_nCurCol > 0)
        GetCell(m_nCurCol - 1, m_nCurRow)->m_nRight = nCode;
}

void CTableItem::SetRightBorder(BYTE nCode) {
    Cur().m_nRight = nCode;
    if (m_nCurCol + 1 < m_nCols)
        GetCell(m_nCurCol + 1, m_nCurRow)->m_nLeft = nCode;
}

// 15 leaves that edge, and the neighbour's copy of it, as it was.
void CTableItem::SetBorders(BYTE nTop, BYTE nLeft, BYTE nBottom, BYTE nRight) {
    if (nTop != 15)
        SetTopBorder(nTop);
    if (nLeft != 15)
        SetLeftBorder(nLeft);
    if (nBottom != 15)
        SetBottomBorder(nBottom);
    if (nRight != 15)
        SetRightBorder(nRight);
}

// m_bMerged joins a cell to the one on its right, so the walk looks at the flag of the cell
// before. With just columns 1 and 2 flagged, columns 1 to 3 form one run and each of them gives 1.
int CTableItem::RunStart(int nRow, int nCol) const {
    size_t base = static_cast<size_t>(nRow) * m_nCols;
    int c = nCol;
    while (c > 0 && m_arrCells[base + c - 1].m_bMerged)
        --c;
    return c;
}

// A row outside the table answers false, so the row above the first or below the last may be asked
// for. The columns are not checked and must lie in the table.
bool CTableItem::RunHas(int nRow, int nFirst, int nLast, BYTE CCellItem::*flag) const {
    if (nRow < 0 || nRow >= m_nRows)
        return false;
    size_t base = static_cast<size_t>(nRow) * m_nCols;
    for (int c = nFirst; c <= nLast; ++c)
        if (m_arrCells[base + c].*flag)
            return true;
    return false;
}

// Texts set earlier are not formatted again, so nKind has to match the kind given to Reset. DOCX
// and RTF are appended to what strOut already holds; for a workbook strOut stays as it was.
void CTableItem::Render(CString& strOut, int nKind) {
    m_nKind = nKind;
    if (nKind == CReplaceDoc::kXlsx) {
        RenderXlsx();
        return;
    }
    std::string out;
    if (nKind == CReplaceDoc::kDocx)
        RenderDocx(out);
    else
        RenderRtf(out);
    strOut += CString(out);
}
