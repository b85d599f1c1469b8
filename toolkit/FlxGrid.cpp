/*
 * Pairs a report-view list with a row-major array of cells: the list holds the texts it paints,
 * the cells hold colours, alignment and selection marks. List item i is grid row i + 1. SetCols
 * and SetRows size the array first; then m_nRow and m_nCol pick the cell that SetText and
 * SetColAlignment work on. A selection is built in m_bSelNew by ClearSelection and SelectCell, and
 * CommitSelection carries it to m_bSelected, which DrawItem reads in cell mode. Mouse and arrow
 * keys share one position, m_nMouseRow and m_nMouseCol, which also decides the lit row in row
 * mode.
 */
#include "toolkit/FlxGrid.h"

#include <cstring>

#include "model/Agency.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/MessageMap.h"

IMPLEMENT_DYNAMIC(CFlxGrid, CListCtrl)

BEGIN_MESSAGE_MAP(CFlxGrid, CListCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
// Shared by every grid; used only inside one paint call.
char s_szPaintText[260];

const COLORREF kFrameLight = 0xC0C0C0;
const COLORREF kFrameDark = 0x000000;

// Leaves the text in the shared buffer until the next call, so each text must be drawn before
// another is fetched. At most 259 bytes are kept, plus the closing zero.
void FetchText(const CString& text)
{
    // Cut to the buffer, as the list hands texts out.
    size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), sizeof(s_szPaintText) - 1);
    std::memcpy(s_szPaintText, (LPCSTR)text, n);
    s_szPaintText[n] = '\0';
}
} // namespace

UINT FlxAlignFlags(BYTE nCode)
{
    // The code is 3 * horizontal + vertical: 7 is 2 * 3 + 1, right and vertically centred.
    static const UINT flags[9] = {
        DT_LEFT | DT_TOP,    DT_LEFT | DT_VCENTER,    DT_LEFT | DT_BOTTOM,
        DT_CENTER | DT_TOP,  DT_CENTER | DT_VCENTER,  DT_CENTER | DT_BOTTOM,
        DT_RIGHT | DT_TOP,   DT_RIGHT | DT_VCENTER,   DT_RIGHT | DT_BOTTOM,
    };
    return nCode < 9 ? flags[nCode] : (DT_LEFT | DT_TOP);
}

int FlxAlignFormat(BYTE nCode)
{
    // A list column knows only a horizontal format, so the three vertical variants of a code fall
    // together: 3, 4 and 5 all give centre.
    if (nCode >= 3 && nCode <= 5)
        return LVCFMT_CENTER;
    if (nCode >= 6 && nCode <= 8)
        return LVCFMT_RIGHT;
    return LVCFMT_LEFT;
}

// Starts in row selection (m_nSelMode 1; 0 selects single cells) with an empty table. Until
// SetCols and SetRows have run, GetCell throws, because no slot is inside the table.
CFlxGrid::CFlxGrid()
    : m_nCols(0), m_nRows(0), m_nCol(0), m_nRow(0), m_nMouseCol(0), m_nMouseRow(0),
      m_nColSel(0), m_nRowSel(0), m_nSelMode(1), m_bSelByList(FALSE), m_bRedraw(FALSE),
      m_bCellsValid(FALSE), m_bTracking(FALSE), m_bFontSet(FALSE),
      m_ptRButton(0, 0)
{
}

CFlxGrid::~CFlxGrid()
{
    // The window may outlive this body for a moment; it must not keep the dying list.
    if (m_hWnd) {
        SetImageList(nullptr, LVSIL_SMALL);
        SetFont(nullptr, FALSE);
    }
    // The array holds bare pointers and the grid owns the cells, so each is deleted here; deleting
    // an empty slot's null does nothing.
    for (INT_PTR i = 0; i < m_arrCells.GetSize(); ++i)
        delete m_arrCells[i];
    m_arrCells.RemoveAll();
    m_arrColWidth.RemoveAll();
    m_bCellsValid = FALSE;
}

// ---- table shape ----------------------------------------------------------------------

void CFlxGrid::SetCols(int nCols)
{
    if (nCols < 0)
        AfxThrowInvalidArgException();
    int old = m_nCols;
    // New slots go in behind the old columns of each row. From 2 to 3 columns with 2 rows, the
    // inserts fall at index 4 and then at 2; the other order would shift row 1 before its index
    // was used.
    if (nCols > old) {
        // Row by row from the end, so earlier indexes stay valid while inserting.
        for (int r = m_nRows - 1; r >= 0; --r)
            m_arrCells.InsertAt(static_cast<INT_PTR>(r) * old + old, static_cast<CFlxCellItem*>(nullptr),
                                nCols - old);
        for (int c = old; c < nCols; ++c)
            m_arrColWidth.Add(0);
    } else if (nCols < old) {
        // Cells are removed from the highest index down, so the row * old + column formula stays
        // right for those still to go.
        for (int r = m_nRows - 1; r >= 0; --r)
            for (int c = old - 1; c >= nCols; --c) {
                INT_PTR i = static_cast<INT_PTR>(r) * old + c;
                delete m_arrCells[i];
                m_arrCells.RemoveAt(i);
            }
        for (int c = old - 1; c >= nCols; --c) {
            m_arrColWidth.RemoveAt(c);
            DeleteColumn(c);
        }
    }
    m_nCols = nCols;
}

void CFlxGrid::SetRows(int nRows)
{
    if (nRows < 0)
        AfxThrowInvalidArgException();
    if (nRows > m_nRows) {
        // Rows lie one after another, so new ones simply extend the end. Their slots start empty
        // and get a cell from CellAt or ValidateCells.
        m_arrCells.SetSize(static_cast<INT_PTR>(nRows) * m_nCols);
    } else {
        // Works backwards so that the remaining cell and item indexes do not move. m_nRows must
        // keep its old value until the loop is done.
        for (int r = m_nRows - 1; r >= nRows; --r) {
            for (int c = m_nCols - 1; c >= 0; --c) {
                INT_PTR i = static_cast<INT_PTR>(r) * m_nCols + c;
                delete m_arrCells[i];
                m_arrCells.RemoveAt(i);
            }
            // Row 0 is the header and has no list item to delete.
            if (r > 0)
                DeleteItem(r - 1);
        }
    }
    m_nRows = nRows;
}

void CFlxGrid::ValidateCells()
{
    // The filling pass runs once. Slots added after it may stay empty: CellAt creates their cells
    // on demand, and readers through PeekCell must allow for null.
    if (m_bCellsValid)
        return;
    for (INT_PTR i = 0; i < m_arrCells.GetSize(); ++i)
        if (!m_arrCells[i])
            m_arrCells[i] = new CFlxCellItem;
    m_bCellsValid = TRUE;
}

CFlxCellItem* CFlxGrid::PeekCell(int nRow, int nCol) const
{
    // Unlike CellAt, this neither throws nor creates, which lets const callers and painting ask
    // about any position.
    if (nRow < 0 || nCol < 0 || nRow >= m_nRows || nCol >= m_nCols)
        return nullptr;
    return m_arrCells[static_cast<INT_PTR>(nRow) * m_nCols + nCol];
}

CFlxCellItem* CFlxGrid::CellAt(int nRow, int nCol)
{
    if (nRow < 0 || nCol < 0 || nRow >= m_nRows || nCol >= m_nCols)
        AfxThrowInvalidArgException();
    // A reference to the array element, so the new cell is stored in the table and not just in a
    // local pointer.
    CFlxCellItem*& slot = m_arrCells[static_cast<INT_PTR>(nRow) * m_nCols + nCol];
    if (!slot)
        slot = new CFlxCellItem;
    return slot;
}

CFlxCellItem* CFlxGrid::GetCell() { return CellAt(m_nRow, m_nCol); }

// ---- texts, widths, alignment, row height -----------------------------------------------

void CFlxGrid::SetText(LPCSTR lpszText)
{
    // The text goes both into the cell and into the list. DrawItem reads the list's copy, so
    // setting m_strText alone would not change what is painted.
    CFlxCellItem* pCell = GetCell();
    pCell->m_strText = lpszText;
    if (m_nRow == 0) {
        // Widths are kept in twips, 15 to a pixel: 1500 twips give 100 pixels. A width of 0 means
        // none was set, and 100 pixels are used.
        UINT twips = m_arrColWidth[m_nCol];
        int cx = twips ? static_cast<int>(twips / 15) : 100;
        // The first text of a header cell creates the list column; later ones only change it. The
        // flag is set only on success, so a failed insert is tried again by the next call.
        if (!pCell->m_bInserted) {
            if (InsertColumn(m_nCol, lpszText, FlxAlignFormat(pCell->m_nAlign), cx) >= 0)
                pCell->m_bInserted = TRUE;
        } else {
            LVCOLUMN col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = const_cast<LPSTR>(lpszText);
            col.cx = cx;
            SetColumn(m_nCol, &col);
        }
    } else if (m_nCol == 0 && !pCell->m_bInserted) {
        // Writing column 0 creates the list item of the row. It has to come before the row's other
        // columns, whose texts need an existing item.
        if (InsertItem(m_nRow - 1, lpszText) >= 0)
            pCell->m_bInserted = TRUE;
    } else {
        SetItemText(m_nRow - 1, m_nCol, lpszText);
    }
}

void CFlxGrid::SetColWidth(int nCol, UINT nTwips)
{
    if (nCol < 0 || nCol >= m_arrColWidth.GetSize())
        AfxThrowInvalidArgException();
    // Stored even when the list column does not exist yet: SetText reads it when it inserts the
    // column.
    m_arrColWidth[nCol] = nTwips;
    SetColumnWidth(nCol, static_cast<int>(nTwips / 15));
}

void CFlxGrid::SetHeaderColumns(const CFlxColumn* pColumns, int nCount)
{
    // Moves the current cell along the header and leaves it on the last column written, so callers
    // must set m_nRow and m_nCol again before filling rows.
    m_nRow = m_nRowSel = 0;
    for (int c = 0; c < nCount; ++c) {
        // The width comes before SetText, which takes the new column's width from the stored
        // value. It also throws if nCount exceeds the columns made by SetCols.
        SetColWidth(c, pColumns[c].nTwips);
        m_nCol = m_nColSel = c;
        ValidateCells();
        SetText(pColumns[c].pszCaption);
        SetColAlignment(4);
    }
}

void CFlxGrid::SetColAlignment(BYTE nCode)
{
    CFlxCellItem* pCell = GetCell();
    pCell->m_nAlign = nCode;
    // In the header the code also sets the format of the list column; in other rows it affects
    // only the painting of this one cell.
    if (m_nRow == 0) {
        LVCOLUMN col{};
        col.mask = LVCF_FMT;
        col.fmt = FlxAlignFormat(nCode);
        SetColumn(m_nCol, &col);
    }
}

void CFlxGrid::SetRowHeight(int nHeight)
{
    // A report-view list takes its row height from its small image list.
    CAgency* pAgency = GetAgency();
    m_imlRowHeight.DeleteImageList();
    // The image is one pixel wide, as only its height counts. A height of 16 with a grid spacing
    // of 4 gives rows of 20 pixels.
    m_imlRowHeight.Create(1, nHeight + (pAgency ? pAgency->m_nGridSpace : 0), ILC_COLOR, 0, 1);
    SetImageList(&m_imlRowHeight, LVSIL_SMALL);
    m_font.DeleteObject();
    // A negative height asks for character height without internal leading; half of it as width
    // suits a fixed-pitch Japanese font, whose half-width characters are half as wide as high.
    m_font.CreateFont(-nHeight, nHeight / 2, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    m_bFontSet = TRUE;
    // The list's own font: rows and header are made tall enough for it, and the header
    // writes its captions in it.
    if (m_hWnd)
        SetFont(&m_font, FALSE);
}

void CFlxGrid::SetRedraw(BOOL bRedraw)
{
    m_bRedraw = bRedraw;
    SendMessage(WM_SETREDRAW, bRedraw);
}

BOOL CFlxGrid::PreCreateWindow(CREATESTRUCT& cs)
{
    // LVS_OWNERDRAWFIXED makes the list call DrawItem for its rows, and LVS_SHOWSELALWAYS keeps
    // the selection visible without the focus.
    cs.style |= LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | WS_BORDER;
    return CListCtrl::PreCreateWindow(cs);
}

// ---- selection ----------------------------------------------------------------------------

void CFlxGrid::ClearSelection()
{
    // Clears only the selection being built. m_bSelected keeps the painted state, so that
    // CommitSelection can still tell which cells changed.
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            CellAt(r, c)->m_bSelNew = 0;
    DeselectAllItems(nullptr);
}

void CFlxGrid::SelectCell(int nCol, int nRow)
{
    // Positions outside the table are ignored, so callers can pass a hit-test result unchecked.
    if (nRow < 0 || nCol < 0 || nRow >= m_nRows || nCol >= m_nCols)
        return;
    CellAt(nRow, nCol)->m_bSelNew = 1;
    if (nRow > 0)
        SetItemState(nRow - 1, LVIS_SELECTED, LVIS_SELECTED);
}

void CFlxGrid::CommitSelection()
{
    // Compares the built selection with the painted one and repaints the span between the first
    // and last changed rows. Changes in rows 2 and 5 repaint rows 2 to 5. The loop starts at row 1
    // because DrawItem never paints the header.
    int first = -1, last = -1;
    for (int r = 1; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c) {
            CFlxCellItem* pCell = PeekCell(r, c);
            BYTE now = pCell ? pCell->m_bSelNew : 0;
            BYTE was = pCell ? pCell->m_bSelected : 0;
            if (now != was) {
                CellAt(r, c)->m_bSelected = now;
                if (first < 0)
                    first = r;
                last = r;
            }
        }
    if (first > 0)
        InvalidateRows(first, last);
}

void CFlxGrid::InvalidateRows(int nFirst, int nLast)
{
    // Takes grid rows, hence the - 1 to reach list items, and repaints the rectangle spanning
    // both.
    CRect a, b;
    if (GetItemRect(nFirst - 1, &a, LVIR_BOUNDS) && GetItemRect(nLast - 1, &b, LVIR_BOUNDS)) {
        a.UnionRect(&a, &b);
        InvalidateRect(&a, FALSE);
    }
}

void CFlxGrid::DeselectAllItems(BOOL* pbHadSelection)
{
    // Reports whether anything was selected before the clearing, which callers could not find out
    // afterwards. Pass null if that does not matter.
    BOOL bHad = FALSE;
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemState(i, LVIS_SELECTED)) {
            bHad = TRUE;
            SetItemState(i, 0, LVIS_SELECTED);
        }
    if (pbHadSelection)
        *pbHadSelection = bHad;
}

// ---- moves --------------------------------------------------------------------------------

void CFlxGrid::AfterHorizontalMove()
{
    // The caller has already changed m_nMouseCol and, unless it keeps the selection, cleared the
    // old one. The new cell must be marked before CommitSelection compares.
    SelectCell(m_nMouseCol, m_nMouseRow);
    EnsureColVisible(m_nMouseCol);
    CommitSelection();
    Invalidate(TRUE);
    UpdateWindow();
}

void CFlxGrid::AfterVerticalMove()
{
    SelectCell(m_nMouseCol, m_nMouseRow);
    // Scrolls before committing, so the item rectangles used for invalidating are those of the
    // final scroll position.
    EnsureVisible(m_nMouseRow - 1, FALSE);
    CommitSelection();
}

BOOL CFlxGrid::MoveRight(BOOL bKeep)
{
    // Returns FALSE at the last column with nothing changed; OnMouseMove then goes on to ordinary
    // hit testing.
    if (m_nMouseCol >= GetColumnCount() - 1)
        return FALSE;
    ++m_nMouseCol;
    // Must precede AfterHorizontalMove, which marks the new cell and commits; clearing later would
    // wipe that mark.
    if (!bKeep)
        ClearSelection();
    AfterHorizontalMove();
    return TRUE;
}

BOOL CFlxGrid::MoveLeft(BOOL bKeep)
{
    if (m_nMouseCol < 1)
        return FALSE;
    --m_nMouseCol;
    if (!bKeep)
        ClearSelection();
    AfterHorizontalMove();
    return TRUE;
}

BOOL CFlxGrid::MoveUp(BOOL bKeep)
{
    // Row 1 is the first data row, so the position never steps up into the header.
    if (m_nMouseRow < 2)
        return FALSE;
    --m_nMouseRow;
    if (!bKeep)
        ClearSelection();
    AfterVerticalMove();
    return TRUE;
}

BOOL CFlxGrid::MoveDown(BOOL bKeep)
{
    // With m_nRows 5, header included, row 4 is the last one that can be reached.
    if (m_nMouseRow >= m_nRows - 1)
        return FALSE;
    ++m_nMouseRow;
    if (!bKeep)
        ClearSelection();
    AfterVerticalMove();
    return TRUE;
}

void CFlxGrid::EnsureColVisible(int nCol)
{
    // The model's list shows every column from x = 0 and has no horizontal scroll
    // position, so a column is visible as far as the client area reaches; a window back
    // end scrolls its own view to the cell it is told to show.
    CRect rc;
    if (m_nMouseRow >= 1 && GetSubItemRect(m_nMouseRow - 1, nCol, LVIR_BOUNDS, rc))
        (void)rc;
}

BOOL CFlxGrid::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        // The arrow keys are consumed here even when no move is possible, so the list's own
        // keyboard handling never sees them. In row mode, left and right are swallowed without
        // effect.
        switch (pMsg->wParam) {
        case VK_LEFT:
            if (m_nSelMode != 1)
                MoveLeft(FALSE);
            return TRUE;
        case VK_RIGHT:
            if (m_nSelMode != 1)
                MoveRight(FALSE);
            return TRUE;
        case VK_UP:
            MoveUp(FALSE);
            return TRUE;
        case VK_DOWN:
            MoveDown(FALSE);
            return TRUE;
        default:
            break;
        }
    }
    return CListCtrl::PreTranslateMessage(pMsg);
}

BOOL CFlxGrid::SelectRow(int nRow)
{
    // A row without a list item makes this fail, and nothing is selected.
    if (!EnsureVisible(nRow - 1, FALSE))
        return FALSE;
    SetItemState(nRow - 1, LVIS_SELECTED, LVIS_SELECTED);
    SetSelRow(nRow);
    CRect rc;
    if (GetItemRect(nRow - 1, &rc, LVIR_BOUNDS))
        InvalidateRect(&rc, TRUE);
    return TRUE;
}

void CFlxGrid::SetSelRow(int nRow)
{
    if (m_nSelMode == 0) {
        if (CFlxCellItem* pCell = PeekCell(m_nRow, m_nCol))
            pCell->m_bSelected = 0;
        CRect rc;
        GetCellRect(nRow - 1, m_nMouseCol, &rc);
        InvalidateRect(&rc, TRUE);
    }
    // In row mode DrawItem lights this row, and the next arrow key moves on from it.
    m_nMouseRow = nRow;
}

void CFlxGrid::GetCellRect(int nRow, int nCol, RECT* pRect)
{
    // For the header row or a missing item *pRect is left as it was.
    if (nRow == 0)
        return;
    CRect rc;
    if (!GetItemRect(nRow - 1, &rc, LVIR_LABEL))
        return;
    // Starts from the label of column 0 and walks right by column widths. With a label from 0 to
    // 100 and widths of 50 and 30, column 2 spans 150 to 180.
    for (int k = 1; k <= nCol; ++k) {
        rc.left = rc.right;
        rc.right += GetColumnWidth(k);
    }
    *pRect = rc;
}

// ---- mouse and header ---------------------------------------------------------------------

void CFlxGrid::OnLButtonDown(UINT nFlags, CPoint point)
{
    LVHITTESTINFO hit{point, 0, -1, -1};
    SubItemHitTest(&hit);
    if (hit.iItem < 0) {
        Default();
        return;
    }
    // Here the list does the selecting itself; only the row is noted for the parent and the arrow
    // keys.
    if (m_bSelByList) {
        m_nMouseRow = hit.iItem + 1;
        Default();
        return;
    }
    BOOL bHad = FALSE;
    // Called ahead of ClearSelection, which deselects too but does not tell whether any row had
    // been selected.
    DeselectAllItems(&bHad);
    m_nMouseCol = hit.iSubItem;
    m_nMouseRow = hit.iItem + 1;
    ClearSelection();
    SelectCell(m_nMouseCol, m_nMouseRow);
    CommitSelection();
    // Only cell mode can drag out a range.
    if (m_nSelMode == 0)
        m_bTracking = TRUE;
    // CommitSelection repaints only rows whose cell marks changed; a list selection may have lit
    // others, so everything is redrawn.
    if (bHad)
        Invalidate(FALSE);
    Default();
}

void CFlxGrid::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bTracking) {
        Default();
        return;
    }
    // The button may have been released outside the window, where no button-up message arrived, so
    // the drag ends here.
    if (!(nFlags & MK_LBUTTON)) {
        m_bTracking = FALSE;
        return;
    }
    CRect client;
    GetClientRect(&client);
    BOOL bMoved = FALSE;
    // Within 30 pixels of an edge the selection steps outwards and keeps what it has. In a client
    // area 400 wide, x above 370 steps right. The sides are tested first, so a corner steps
    // sideways.
    if (point.x > client.right - 30)
        bMoved = MoveRight(TRUE);
    else if (point.x < client.left + 30)
        bMoved = MoveLeft(TRUE);
    else if (point.y < client.top + 30)
        bMoved = MoveUp(TRUE);
    else if (point.y > client.bottom - 30)
        bMoved = MoveDown(TRUE);
    if (bMoved) {
        // Holding the button at an edge steps once per mouse message.
        Sleep(200);
        return;
    }
    LVHITTESTINFO hit{point, 0, -1, -1};
    SubItemHitTest(&hit);
    if (hit.iItem >= 0) {
        EnsureVisible(hit.iItem, FALSE);
        EnsureColVisible(hit.iSubItem);
        if (m_nSelMode == 0) {
            // Rebuilt on each move as the rectangle between the stored position and the cell under
            // the pointer, so it can shrink as well as grow. From row 3, column 2 to row 1, column
            // 4 it covers rows 1 to 3 and columns 2 to 4.
            ClearSelection();
            int r0 = std::min(m_nMouseRow, hit.iItem + 1), r1 = std::max(m_nMouseRow, hit.iItem + 1);
            int c0 = std::min(m_nMouseCol, hit.iSubItem), c1 = std::max(m_nMouseCol, hit.iSubItem);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    SelectCell(c, r);
            CommitSelection();
        }
    }
    Default();
}

void CFlxGrid::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bTracking = FALSE;
    Default();
}

void CFlxGrid::OnRButtonDown(UINT nFlags, CPoint point)
{
    LVHITTESTINFO hit{point, 0, -1, -1};
    SubItemHitTest(&hit);
    if (hit.iItem >= 0) {
        // Set before posting, because the parent reads it when the command arrives. Posting lets
        // this handler finish first.
        m_nMouseRow = hit.iItem + 1;
        m_ptRButton = point;
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
    }
    Default();
}

BOOL CFlxGrid::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    // The header may send the ANSI or the wide form of the click. The cast to NMHEADER is valid
    // only once the code is known to be one of these.
    if (pHdr && (pHdr->code == HDN_ITEMCLICK || pHdr->code == HDN_ITEMCLICKW)) {
        const NMHEADER* pHeader = reinterpret_cast<const NMHEADER*>(lParam);
        if (pHeader->iButton == 0) {
            m_nMouseRow = 0;
            m_nMouseCol = pHeader->iItem;
            if (CWnd* pParent = GetParent())
                pParent->PostMessage(WM_COMMAND, FLXGRID_CMD_HEADERCLICK, 0);
        }
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

// ---- painting -----------------------------------------------------------------------------

BOOL CFlxGrid::GetHeaderColors(int nCol, COLORREF* pcrBack, COLORREF* pcrText) const
{
    const CFlxCellItem* pCell = PeekCell(0, nCol);
    // White is the cell's default and stands for no colour of its own. On FALSE the outputs stay
    // unwritten.
    if (!pCell || pCell->m_crBack == 0xFFFFFF)
        return FALSE;
    if (pcrBack)
        *pcrBack = pCell->m_crBack;
    if (pcrText)
        *pcrText = pCell->m_crText;
    return TRUE;
}

BOOL CFlxGrid::GetCellTextRect(int nItem, int nSubItem, CRect& rect) const
{
    if (nSubItem == 0) {
        // Column 0 asks for the label, since the bounds of sub-item 0 cover the whole row. The
        // insets of 2 and 6 pixels must match those in DrawItem.
        if (!GetItemRect(nItem, &rect, LVIR_LABEL))
            return FALSE;
        rect.right -= 2;
        return TRUE;
    }
    if (!GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, rect))
        return FALSE;
    rect.DeflateRect(6, 0);
    return TRUE;
}

void CFlxGrid::PaintCell(CDC* pDC, const CFlxCellItem& cell, const CRect& rcFill,
                         const CRect& rcText, const CRect& rcFrame, BOOL bHighlight, UINT nClip,
                         LPCSTR lpszText)
{
    if (bHighlight) {
        pDC->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        // The highlight is masked with the cell's ground: white leaves it as it is, while 0xD77800
        // on 0x00FFFF becomes 0x007800.
        pDC->FillSolidRect(&rcFill, GetSysColor(COLOR_HIGHLIGHT) & cell.m_crBack);
    } else {
        pDC->FillSolidRect(&rcFill, cell.m_crBack);
        pDC->SetTextColor(cell.m_crText);
    }
    CRect rc = rcText;
    // DT_SINGLELINE is required for the vertical alignment flags to work, and DT_NOPREFIX shows an
    // ampersand as itself.
    pDC->DrawText(lpszText, -1, &rc, DT_SINGLELINE | DT_NOPREFIX | nClip | FlxAlignFlags(cell.m_nAlign));
    // Drawn last, so neither fill nor text covers the frame.
    pDC->Draw3dRect(&rcFrame, kFrameLight, kFrameDark);
}

void CFlxGrid::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = static_cast<CDC*>(lpDIS->hDC);
    int i = static_cast<int>(lpDIS->itemID);
    COLORREF crOldText = pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    COLORREF crOldBack = pDC->SetBkColor(GetSysColor(COLOR_WINDOW));
    CFont* pOldFont = m_bFontSet ? pDC->SelectObject(&m_font) : nullptr;

    FetchText(GetItemText(i, 0));
    BOOL bItemSelected = GetItemState(i, LVIS_SELECTED) != 0;

    // Index of the row's first cell: with 4 columns, item 2 is grid row 3 and starts at 12. A row
    // beyond the array is not painted.
    INT_PTR first = static_cast<INT_PTR>(i + 1) * m_nCols;
    if (m_nCols > 0 && first < m_arrCells.GetSize()) {
        CRect rcLabel;
        GetItemRect(i, &rcLabel, LVIR_LABEL);
        BOOL bRowLit = FALSE;
        // In row mode the whole row is lit, either by the list's own state or by the mouse row and
        // item selection. Cell mode ignores this and looks at each cell's m_bSelected.
        if (m_nSelMode == 1)
            bRowLit = m_bSelByList ? (lpDIS->itemState & ODS_SELECTED) != 0
                                   : (i + 1 == m_nMouseRow || bItemSelected);

        // Stands in for empty slots with the default colours and alignment, so painting creates no
        // cells in the table.
        CFlxCellItem temp;
        const CFlxCellItem* pCell = m_arrCells[first] ? m_arrCells[first] : &temp;
        CRect rcFill(rcLabel.left - 2, rcLabel.top, rcLabel.right, rcLabel.bottom);
        CRect rcText(rcLabel.left, rcLabel.top, rcLabel.right - 2, rcLabel.bottom);
        CRect rcFrame(rcFill.left, rcFill.top, rcFill.right, rcFill.bottom + 1);
        BOOL bLit = m_nSelMode == 0 ? pCell->m_bSelected != 0 : bRowLit;
        PaintCell(pDC, *pCell, rcFill, rcText, rcFrame, bLit, DT_NOCLIP, s_szPaintText);

        CRect rcCell = rcLabel;
        for (int k = 1; k < GetColumnCount(); ++k) {
            rcCell.left = rcCell.right;
            rcCell.right = rcCell.left + GetColumnWidth(k);
            FetchText(GetItemText(i, k));
            const CFlxCellItem* pSub = PeekCell(i + 1, k);
            if (!pSub)
                pSub = &temp;
            CRect rcSubText(rcCell.left + 6, rcCell.top, rcCell.right - 6, rcCell.bottom);
            // One pixel further left and down than the cell, so neighbouring frames share their
            // lines.
            CRect rcSubFrame(rcCell.left - 1, rcCell.top, rcCell.right, rcCell.bottom + 1);
            BOOL bSubLit = m_nSelMode == 0 ? pSub->m_bSelected != 0 : bRowLit;
            PaintCell(pDC, *pSub, rcCell, rcSubText, rcSubFrame, bSubLit, 0, s_szPaintText);
        }
    }

    // The DC belongs to the caller and gets its colours and font back. m_font must not stay
    // selected, as SetRowHeight deletes and recreates it.
    pDC->SetTextColor(crOldText);
    pDC->SetBkColor(crOldBack);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}
