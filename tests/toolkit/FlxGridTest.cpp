/*
 * Drives a CFlxGrid, a list control with a cell model behind it, through direct calls, mouse and
 * key messages, and DrawItem on a recording context. The model has a current cell, m_nRow and
 * m_nCol, which must be set before SetText, SetColAlignment or GetCell; m_nMouseRow and
 * m_nMouseCol separately hold the cell last reached by mouse, keyboard or SelectRow. Grid row 0 is
 * the header, so grid row r is list item r - 1. Fill builds the table the tests start from, and
 * Cell, At and SelectedCells read it back or aim at it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingBackend.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/WinThread.h"
#include "tests/support/agency/FakeAgency.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/FlxGrid.h"

namespace {

// The framework's exceptions are thrown as pointers that the catcher deletes.
template <class F> bool ThrowsInvalidArg(F f)
{
    // Catches by pointer, as the framework throws. An exception of another type passes through to
    // gtest and fails the test instead of counting as a refusal.
    try {
        f();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

const int kGridId = 100;
const int kColWidth = 70; // pixels: 1050 twips

// A 4-column grid in a 400 x 300 client area; the model's list has a 20-pixel header and
// 18-pixel rows.
class FlxGridTest : public ToolkitTest::UiFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because Create below needs its parent window.
        ToolkitTest::UiFixture::SetUp();
        ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), &parent,
                                kGridId));
    }

    // Shapes and fills the grid the way the dialogs do: captions centred, cell texts "r,c".
    void Fill(int nCols, int nRows, BYTE nSelMode)
    {
        grid.SetRedraw(FALSE);
        grid.SetCols(nCols);
        // One row more than the data rows, for the header in row 0.
        grid.SetRows(nRows + 1);
        grid.m_nRow = grid.m_nRowSel = 0;
        grid.ValidateCells();
        grid.m_nSelMode = nSelMode;
        for (int c = 0; c < nCols; ++c) {
            // Widths are given in twips at 15 to the pixel: 70 * 15 = 1050.
            grid.SetColWidth(c, kColWidth * 15);
            grid.m_nCol = grid.m_nColSel = c;
            grid.ValidateCells();
            CString caption;
            caption.Format("見出し%d", c);
            grid.SetText(caption);
            // Code 4 is centred both ways. The call acts on the current cell, so it must follow
            // the move to column c.
            grid.SetColAlignment(4);
        }
        for (int r = 1; r <= nRows; ++r) {
            grid.m_nRow = grid.m_nRowSel = r;
            // Columns are written from left to right because a row gets its list item when column
            // 0 is written; text put in column 1 before that shows nothing.
            for (int c = 0; c < nCols; ++c) {
                grid.m_nCol = grid.m_nColSel = c;
                // Code 1 puts column 0 at the left, code 7 the others at the right, both centred
                // vertically.
                grid.SetColAlignment(c == 0 ? 1 : 7);
                CString text;
                text.Format("%d,%d", r, c);
                grid.SetText(text);
            }
        }
        grid.SetRedraw(TRUE);
        // Drops whatever the parent has collected so far, so that a test counts just the commands
        // it causes itself.
        parent.commands.clear();
    }

    // Moves the current cell to (r, c) and leaves it there, so a SetText that follows writes to
    // that cell. GetCell throws when the position lies outside the table.
    CFlxCellItem* Cell(int r, int c)
    {
        grid.m_nRow = r;
        grid.m_nCol = c;
        return grid.GetCell();
    }

    // The centre of a data cell (grid row from 1).
    static CPoint At(int row, int col) { return CPoint(col * kColWidth + 35, 20 + (row - 1) * 18 + 9); }
    // Packs a client point the way mouse messages carry it, x in the low word and y in the high
    // word.
    static LPARAM L(CPoint p) { return MAKELPARAM(p.x, p.y); }

    // Adds up the selection flags of the data cells, skipping header row 0. It goes through Cell,
    // so the current cell ends on the last cell of the table.
    int SelectedCells()
    {
        int n = 0;
        for (int r = 1; r < grid.m_nRows; ++r)
            for (int c = 0; c < grid.m_nCols; ++c)
                n += Cell(r, c)->m_bSelected;
        return n;
    }

    // gtest builds a new fixture object for each test, so no cells, selection or mode pass from
    // one test to the next.
    CFlxGrid grid;
};

// The cells lie in one array at row * columns + column, so a new column count has to move them.
// Going from 2 to 3 columns takes cell (2,1) from index 5 to index 7, and its text, alignment and
// colours must go with it.
TEST_F(FlxGridTest, ShapeChangesKeepCellsInTheirRowAndColumn)
{
    Fill(2, 3, 1);
    Cell(2, 1)->m_nAlign = 7;
    // Colours are COLORREF values with blue in the high byte: 0x80FFFF is light yellow, and
    // 0x0000FF below is red.
    Cell(2, 1)->m_crBack = 0x80FFFF;
    Cell(3, 0)->m_crText = 0x0000FF;

    grid.SetCols(3);
    EXPECT_EQ(3, grid.m_nCols);
    // Three data rows and the header make 4 rows, hence 12 slots.
    EXPECT_EQ(4 * 3, grid.m_arrCells.GetSize());
    EXPECT_EQ(3, grid.m_arrColWidth.GetSize());
    // A width of 0 marks a column that has not been given one.
    EXPECT_EQ(0u, grid.m_arrColWidth[2]);
    EXPECT_EQ(CString("2,1"), Cell(2, 1)->m_strText);
    EXPECT_EQ(7, Cell(2, 1)->m_nAlign);
    EXPECT_EQ(0x80FFFFu, Cell(2, 1)->m_crBack);
    EXPECT_EQ(0x0000FFu, Cell(3, 0)->m_crText);
    CFlxCellItem* pNew = Cell(2, 2);
    // Code 9 is the default of a fresh cell and lies past the nine real alignments; it draws like
    // code 0, left and top.
    EXPECT_EQ(9, pNew->m_nAlign);
    EXPECT_EQ(0xFFFFFFu, pNew->m_crBack);
    EXPECT_EQ(0u, pNew->m_crText);
    EXPECT_EQ(2, grid.GetColumnCount()) << "a new column appears with its caption";

    // Shrinking drops the cells of the removed columns: 4 rows of 1 remain, and cell (3,0) now
    // sits at index 3 instead of 9.
    grid.SetCols(1);
    EXPECT_EQ(4, grid.m_arrCells.GetSize());
    EXPECT_EQ(1, grid.GetColumnCount());
    EXPECT_EQ(CString("3,0"), Cell(3, 0)->m_strText);
}

TEST_F(FlxGridTest, RowsShrinkWithTheirItemsAndGrowWithoutThem)
{
    Fill(2, 9, 1);
    ASSERT_EQ(9, grid.GetItemCount());
    // Four rows are the header and three data rows, so three items stay, and grid row 3 is item 2.
    grid.SetRows(4);
    EXPECT_EQ(3, grid.GetItemCount());
    EXPECT_EQ(CString("3,1"), grid.GetItemText(2, 1));

    grid.SetRows(6);
    EXPECT_EQ(3, grid.GetItemCount()) << "rows 4 and 5 wait for their column 0";
    grid.m_nRow = 4;
    grid.m_nCol = 1;
    grid.SetText("後");
    EXPECT_EQ(3, grid.GetItemCount()) << "column 1 before column 0 shows nothing";
    EXPECT_EQ(CString("後"), grid.GetCell()->m_strText);
    // Writing column 0 of row 4 adds item 3. Column 1 is then written again, now that there is an
    // item to show it.
    grid.m_nCol = 0;
    grid.SetText("先");
    grid.m_nCol = 1;
    grid.SetText("後");
    ASSERT_EQ(4, grid.GetItemCount());
    EXPECT_EQ(CString("先"), grid.GetItemText(3, 0));
    EXPECT_EQ(CString("後"), grid.GetItemText(3, 1));
}

TEST_F(FlxGridTest, HeaderWidthsAndFormats)
{
    grid.SetCols(3);
    grid.SetRows(1);
    grid.m_nRow = 0;
    grid.m_nCol = 0;
    // Column 0 has no width yet, so its caption brings it up at 100 pixels.
    grid.SetText("未設定");
    EXPECT_EQ(100, grid.GetColumnWidth(0));
    // The width is set before the column exists in the list and is applied when the caption
    // creates it: 2100 / 15 = 140 pixels.
    grid.SetColWidth(1, 2100);
    grid.m_nCol = 1;
    grid.SetText("金額");
    // On a header cell the alignment also becomes the format of the list column, which GetColumn
    // reads back below.
    grid.SetColAlignment(7);
    EXPECT_EQ(140, grid.GetColumnWidth(1));
    grid.SetColWidth(0, 1500);
    EXPECT_EQ(100, grid.GetColumnWidth(0));

    LVCOLUMN col{};
    col.mask = LVCF_FMT;
    ASSERT_TRUE(grid.GetColumn(1, &col));
    EXPECT_EQ(LVCFMT_RIGHT, col.fmt);

    // Codes 0 to 8 split in threes: code / 3 picks left, centre or right, and code % 3 picks top,
    // middle or bottom. Code 7 gives 2 and 1, so right and middle. Codes past 8, here 9 and 200,
    // fall back to left and top.
    struct {
        BYTE code;
        int format;
        UINT flags;
    } cases[] = {
        {0, LVCFMT_LEFT, DT_LEFT | DT_TOP},       {1, LVCFMT_LEFT, DT_LEFT | DT_VCENTER},
        {2, LVCFMT_LEFT, DT_LEFT | DT_BOTTOM},    {3, LVCFMT_CENTER, DT_CENTER | DT_TOP},
        {4, LVCFMT_CENTER, DT_CENTER | DT_VCENTER}, {5, LVCFMT_CENTER, DT_CENTER | DT_BOTTOM},
        {6, LVCFMT_RIGHT, DT_RIGHT | DT_TOP},     {7, LVCFMT_RIGHT, DT_RIGHT | DT_VCENTER},
        {8, LVCFMT_RIGHT, DT_RIGHT | DT_BOTTOM},  {9, LVCFMT_LEFT, DT_LEFT | DT_TOP},
        {200, LVCFMT_LEFT, DT_LEFT | DT_TOP},
    };
    for (const auto& c : cases) {
        // The cast makes gtest print the BYTE as a number rather than as a character.
        EXPECT_EQ(c.format, FlxAlignFormat(c.code)) << int(c.code);
        EXPECT_EQ(c.flags, FlxAlignFlags(c.code)) << int(c.code);
    }
}

TEST_F(FlxGridTest, CurrentCellOutsideTheTableIsRefusedWithoutChange)
{
    Fill(2, 2, 1);
    // The table has rows 0 to 2 and columns 0 to 1. Row and column need a check each: (0,2) works
    // out to index 0 * 2 + 2 = 2, which is inside the array but belongs to cell (1,0).
    struct {
        int row, col;
    } outside[] = {{3, 0}, {0, 2}, {-1, 0}, {0, -1}};
    for (const auto& o : outside) {
        grid.m_nRow = o.row;
        grid.m_nCol = o.col;
        EXPECT_TRUE(ThrowsInvalidArg([&] { grid.SetText("x"); })) << o.row << "," << o.col;
        EXPECT_TRUE(ThrowsInvalidArg([&] { grid.SetColAlignment(1); }));
        EXPECT_TRUE(ThrowsInvalidArg([&] { grid.GetCell(); }));
    }
    // SetColWidth takes its column as an argument, so it must check that itself; 2 is one past the
    // last column.
    EXPECT_TRUE(ThrowsInvalidArg([&] { grid.SetColWidth(2, 1500); }));
    EXPECT_EQ(6, grid.m_arrCells.GetSize());
    EXPECT_EQ(2, grid.GetItemCount());
    EXPECT_EQ(CString("2,1"), Cell(2, 1)->m_strText);
}

TEST_F(FlxGridTest, KeysMoveTheCellInCellModeAndOnlyRowsInRowMode)
{
    Fill(4, 5, 1);
    // At(1, 2) is the point (175, 29): 2 * 70 + 35 across, and 9 pixels into the first row below
    // the 20-pixel header.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, L(At(1, 2)));
    grid.SendMessage(WM_LBUTTONUP, 0, L(At(1, 2)));
    ASSERT_EQ(1, grid.m_nMouseRow);
    ASSERT_EQ(2, grid.m_nMouseCol);

    // Built by hand to see the return value: TRUE means the key goes no further, even when row
    // mode ignores it, so the list's own arrow handling does not run.
    MSG left{grid.m_hWnd, WM_KEYDOWN, VK_LEFT, 0, 0, {0, 0}};
    EXPECT_TRUE(grid.PreTranslateMessage(&left)) << "arrow keys are always consumed";
    EXPECT_EQ(2, grid.m_nMouseCol) << "no horizontal moves in row mode";
    // Up from the first data row stays there; the header row cannot be reached by keys.
    AfxSendKey(&grid, VK_UP);
    EXPECT_EQ(1, grid.m_nMouseRow);
    AfxSendKey(&grid, VK_DOWN);
    AfxSendKey(&grid, VK_DOWN);
    EXPECT_EQ(3, grid.m_nMouseRow);
    EXPECT_TRUE(grid.GetItemState(2, LVIS_SELECTED));
    EXPECT_FALSE(grid.GetItemState(0, LVIS_SELECTED));

    // Switches the live grid to cell mode. The position carries over, so the three moves to the
    // right start at column 2 and end at column 3.
    grid.m_nSelMode = 0;
    AfxSendKey(&grid, VK_RIGHT);
    AfxSendKey(&grid, VK_RIGHT);
    AfxSendKey(&grid, VK_RIGHT);
    EXPECT_EQ(3, grid.m_nMouseCol) << "stops at the last column";
    EXPECT_EQ(1, SelectedCells());
    EXPECT_TRUE(Cell(3, 3)->m_bSelected);
    // More presses than there are rows left: from row 3 the second one reaches row 5 and the other
    // four must not go past it. The same goes for the moves to the left from column 3.
    for (int i = 0; i < 6; ++i)
        AfxSendKey(&grid, VK_DOWN);
    EXPECT_EQ(5, grid.m_nMouseRow) << "stops at the last row";
    for (int i = 0; i < 6; ++i)
        AfxSendKey(&grid, VK_LEFT);
    EXPECT_EQ(0, grid.m_nMouseCol);
    EXPECT_TRUE(Cell(5, 0)->m_bSelected);
    EXPECT_EQ(1, SelectedCells());
    // The list's own selection follows the cell, one item for the row it is in.
    EXPECT_EQ(1u, grid.GetSelectedCount());
}

TEST_F(FlxGridTest, DragSelectsTheSpannedRectangleAndStepsAtTheEdge)
{
    Fill(4, 10, 0);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, L(At(2, 1)));
    EXPECT_TRUE(grid.m_bTracking);
    // From (2,1) to (4,3) spans rows 2 to 4 and columns 1 to 3, which makes 9 cells on items 1 to
    // 3.
    grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, L(At(4, 3)));
    EXPECT_EQ(9, SelectedCells());
    for (int r = 2; r <= 4; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_TRUE(Cell(r, c)->m_bSelected) << r << "," << c;
    EXPECT_EQ(3u, grid.GetSelectedCount());
    for (int item = 1; item <= 3; ++item)
        EXPECT_TRUE(grid.GetItemState(item, LVIS_SELECTED)) << item;

    // Within 30 pixels of the bottom edge: the anchor steps one row per mouse message and
    // its cell joins the selection kept so far.
    CPoint nearBottom(150, 300 - 10);
    // The anchor starts in row 2 and moves to 3, 4 and 5. Cells (3,1) and (4,1) are already
    // selected, so only (5,1) is new and the count goes from 9 to 10.
    for (int row = 3; row <= 5; ++row) {
        grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, L(nearBottom));
        EXPECT_EQ(row, grid.m_nMouseRow);
    }
    EXPECT_EQ(10, SelectedCells());
    EXPECT_TRUE(Cell(5, 1)->m_bSelected);

    // The wParam carries no MK_LBUTTON, as when the button was released outside the window. The
    // drag stops, and the selection stays as it was.
    grid.SendMessage(WM_MOUSEMOVE, 0, L(At(7, 1)));
    EXPECT_FALSE(grid.m_bTracking) << "a move without the button ends the drag";
    EXPECT_EQ(10, SelectedCells());
}

TEST_F(FlxGridTest, ClicksBelowTheRowsChangeNothing)
{
    // With no data rows the table is just the header, and the click point at y = 65 lies well
    // below it.
    Fill(2, 0, 0);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, L(At(3, 0)));
    EXPECT_FALSE(grid.m_bTracking);
    EXPECT_EQ(0, grid.m_nMouseRow);
    grid.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, L(At(3, 0)));
    // Commands are posted, so the queue must be pumped before an empty list proves anything.
    AfxPumpPostedMessages();
    EXPECT_TRUE(parent.commands.empty());
}

TEST_F(FlxGridTest, RightClicksAndHeaderClicksReachTheParentAsCommands)
{
    Fill(3, 4, 1);
    // A column other than the clicked one, to show that a right click in row mode takes over the
    // row and leaves the column alone.
    grid.m_nMouseCol = 2;
    grid.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, L(At(3, 0)));
    EXPECT_TRUE(parent.commands.empty()) << "posted, not sent";
    AfxPumpPostedMessages();
    ASSERT_EQ(1u, parent.commands.size());
    EXPECT_EQ(FLXGRID_CMD_RCLICK, parent.commands[0]);
    EXPECT_EQ(3, grid.m_nMouseRow);
    EXPECT_EQ(2, grid.m_nMouseCol);
    EXPECT_EQ(At(3, 0), grid.m_ptRButton);

    parent.commands.clear();
    // Row 9 would be at y = 173, while the four rows end at 20 + 4 * 18 = 92.
    grid.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, L(At(9, 0)));
    NMHEADER right{};
    right.hdr.code = HDN_ITEMCLICK;
    right.iItem = 1;
    // iButton is 1 for the right button and 0 for the left.
    right.iButton = 1;
    grid.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&right));
    AfxPumpPostedMessages();
    EXPECT_TRUE(parent.commands.empty()) << "between items and with the right button: nothing";

    ASSERT_TRUE(grid.ClickColumn(1));
    AfxPumpPostedMessages();
    ASSERT_EQ(1u, parent.commands.size());
    EXPECT_EQ(FLXGRID_CMD_HEADERCLICK, parent.commands[0]);
    // Row 0 tells the parent's handler that the header was clicked; the column says where.
    EXPECT_EQ(0, grid.m_nMouseRow);
    EXPECT_EQ(1, grid.m_nMouseCol);
}

TEST_F(FlxGridTest, SelectRowHighlightsAFoundRow)
{
    Fill(2, 8, 1);
    // Eight data rows exist, so row 9 is refused and the mouse row keeps its value.
    EXPECT_FALSE(grid.SelectRow(9));
    EXPECT_EQ(0, grid.m_nMouseRow);
    ASSERT_TRUE(grid.SelectRow(5));
    EXPECT_EQ(5, grid.m_nMouseRow);
    EXPECT_TRUE(grid.GetItemState(4, LVIS_SELECTED));

    // The odd starting values show that GetCellRect leaves the rectangle untouched for row 0.
    CRect rc(-1, -1, -1, -1);
    grid.GetCellRect(0, 1, &rc);
    EXPECT_EQ(CRect(-1, -1, -1, -1), rc) << "the header row has no cell rectangle";
    grid.GetCellRect(2, 1, &rc);
    // Row 2 starts one 18-pixel row below the 20-pixel header: 20 + 18 = 38, and ends at 56.
    EXPECT_EQ(CRect(kColWidth, 38, 2 * kColWidth, 56), rc);
}

// Painting goes through the recording context: fills, texts and frames of each cell.
class FlxGridPaintTest : public FlxGridTest {
protected:
    // Draws one list item, grid row item + 1, and returns the calls recorded. The context owns the
    // backend, so pRec is valid only while dc lives; the calls are copied out before dc goes away.
    std::vector<CGdiCall> Paint(int item)
    {
        auto backend = std::make_unique<CRecordingBackend>();
        CRecordingBackend* pRec = backend.get();
        CDC dc(std::move(backend));
        DRAWITEMSTRUCT dis{};
        dis.itemID = static_cast<UINT>(item);
        dis.hDC = &dc;
        grid.DrawItem(&dis);
        return std::vector<CGdiCall>(pRec->Calls());
    }
    // Picks the calls of one name in drawing order. The result points into calls, so the caller
    // must keep that vector in a variable; passing the result of Paint directly would leave
    // dangling pointers.
    static std::vector<const CGdiCall*> Named(const std::vector<CGdiCall>& calls, const char* name)
    {
        std::vector<const CGdiCall*> out;
        for (const auto& c : calls)
            if (c.m_strName == name)
                out.push_back(&c);
        return out;
    }
};

TEST_F(FlxGridPaintTest, CellsAreFilledWrittenAndFramed)
{
    Fill(3, 3, 1);
    Cell(2, 1)->m_crBack = 0x80FFFF;
    Cell(2, 2)->m_crText = 0x0000FF;
    // Item 1 is grid row 2, from y = 38 to 56. Each cell gives one fill, one text and one frame,
    // so the index in each list is the column.
    auto calls = Paint(1);
    auto fills = Named(calls, "FillSolidRect");
    auto texts = Named(calls, "DrawText");
    auto frames = Named(calls, "Draw3dRect");
    ASSERT_EQ(3u, fills.size());
    ASSERT_EQ(3u, texts.size());
    ASSERT_EQ(3u, frames.size());

    // The fill of the first column starts 2 pixels left of the client area.
    EXPECT_EQ(CRect(-2, 38, kColWidth, 56), fills[0]->LogicalRect());
    EXPECT_EQ(0x80FFFFu, fills[1]->m_crFill);
    EXPECT_EQ(CString("2,0"), texts[0]->m_strText);
    EXPECT_EQ(CString("2,2"), texts[2]->m_strText);
    EXPECT_EQ(0x0000FFu, texts[2]->m_crText);
    // The first column is written with DT_NOCLIP and the others without it; the alignment flags
    // come from codes 1 and 7.
    EXPECT_EQ(UINT(DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_LEFT | DT_VCENTER), texts[0]->m_nFormat);
    EXPECT_EQ(UINT(DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT | DT_VCENTER), texts[1]->m_nFormat);
    EXPECT_EQ(CRect(kColWidth + 6, 38, 2 * kColWidth - 6, 56), texts[1]->LogicalRect());
    // The frame reaches one pixel left of the cell and one below it, so neighbouring cells share a
    // line instead of drawing two.
    EXPECT_EQ(CRect(kColWidth - 1, 38, 2 * kColWidth, 57), frames[1]->LogicalRect());
    EXPECT_EQ(0xC0C0C0u, frames[1]->m_crFill);
    EXPECT_EQ(0x000000u, frames[1]->m_crFill2);
}

TEST_F(FlxGridPaintTest, HighlightMixesWithTheCellColour)
{
    Fill(2, 3, 1);
    Cell(2, 1)->m_crBack = 0x80FFFF;
    ASSERT_TRUE(grid.SelectRow(2));
    auto litCalls = Paint(1);
    auto lit = Named(litCalls, "FillSolidRect");
    ASSERT_EQ(2u, lit.size());
    // The highlight is combined with the cell colour by a bitwise AND. White has all bits set and
    // leaves the highlight as it is; 0x80FFFF keeps red and green and just the top bit of blue.
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), lit[0]->m_crFill);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT) & 0x80FFFF, lit[1]->m_crFill);
    auto plainCalls = Paint(0);
    auto plain = Named(plainCalls, "FillSolidRect");
    EXPECT_EQ(0xFFFFFFu, plain[0]->m_crFill);

    // Cell mode: only the cells of the selection.
    grid.m_nSelMode = 0;
    // The press selects cell (3,1) alone, so column 0 of the same row must stay white.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, L(At(3, 1)));
    auto cellCalls = Paint(2);
    auto cells = Named(cellCalls, "FillSolidRect");
    EXPECT_EQ(0xFFFFFFu, cells[0]->m_crFill);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), cells[1]->m_crFill);
}

TEST_F(FlxGridPaintTest, EmptySlotsPaintAsDefaultCellsAndStayEmpty)
{
    grid.SetCols(2);
    grid.SetRows(3);
    grid.m_nRow = 0;
    for (int c = 0; c < 2; ++c) {
        grid.m_nCol = c;
        grid.SetText("見出し");
    }
    grid.m_nRow = 1;
    grid.m_nCol = 0;
    grid.SetText("一行目");
    // Cell (1,1) was never written, so its slot is null. The array is read directly because
    // GetCell hands back a cell with default values even for a new column.
    ASSERT_EQ(nullptr, grid.m_arrCells[1 * 2 + 1]);
    auto calls = Paint(0);
    auto fills = Named(calls, "FillSolidRect");
    ASSERT_EQ(2u, fills.size());
    EXPECT_EQ(0xFFFFFFu, fills[1]->m_crFill);
    // Painting must use the defaults without storing a cell in the slot.
    EXPECT_EQ(nullptr, grid.m_arrCells[1 * 2 + 1]);

    grid.SetRowHeight(12);
    EXPECT_TRUE(grid.m_bFontSet);
    auto fontCalls = Paint(0);
    auto texts = Named(fontCalls, "DrawText");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(CString("ＭＳ ゴシック"), texts[0]->m_strFace);
    // A negative font height asks for the character height itself, without the internal leading.
    EXPECT_EQ(-12, texts[0]->m_nFontHeight);
}

TEST_F(FlxGridPaintTest, RowsAreDrawnByTheGridAtTheHeightItAsks)
{
    // Notes which items the list asks to have drawn, then lets the grid draw them.
    // LVS_OWNERDRAWFIXED in the Create call below is what makes the list call DrawItem.
    struct CCountingGrid : CFlxGrid {
        std::vector<UINT> drawn;
        void DrawItem(LPDRAWITEMSTRUCT p) override
        {
            drawn.push_back(p->itemID);
            CFlxGrid::DrawItem(p);
        }
    } owner;
    ASSERT_TRUE(owner.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED,
                             CRect(0, 0, 300, 200), &parent, kGridId + 1));
    // Set before SetRowHeight, which adds it: 16 + 8 = 24.
    TestSupport::Agency().m_nGridSpace = 8;
    owner.SetCols(1);
    owner.SetRows(4);
    for (int r = 0; r < 4; ++r) {
        owner.m_nRow = r;
        owner.m_nCol = 0;
        owner.SetText("行");
    }
    owner.SetRowHeight(16);
    EXPECT_EQ(24, owner.GetRowHeight()) << "the grid spacing is added";
    CRect rc;
    ASSERT_TRUE(owner.GetItemRect(1, &rc, LVIR_BOUNDS));
    EXPECT_EQ(22, owner.GetHeaderHeight()) << "the header holds a caption in the 16-pixel font";
    EXPECT_EQ(22 + 24, rc.top);

    owner.Invalidate();
    // UpdateWindow paints at once, without a message loop, so the three data rows are noted in
    // order, once each.
    owner.UpdateWindow();
    EXPECT_EQ((std::vector<UINT>{0, 1, 2}), owner.drawn);
}

// The grid's font is the list's: a row is never lower than a line of it as the screen shows
// it, whatever the spacing; the header grows with it to hold captions written in it.
TEST_F(FlxGridTest, RowsAndHeaderGrowWithTheGridFont)
{
    Fill(2, 6, 1);
    struct Case {
        int nPoint;
        int nSpace;
        double dScale; // the screen's text scale
        int nRow;
        int nHeader;
    };
    // The row figures fit the largest of 18, size plus spacing, and scaled size plus 2: 20 + 2 =
    // 22, and 12 * 2 + 2 = 26. The header figures fit the larger of 20 and scaled size plus 6.
    const Case cases[] = {
        {12, 8, 1.0, 20, 20},  // as set: the spacing on the font
        {12, -1, 1.0, 18, 20}, // a spacing that would overlap the lines
        {20, 0, 1.0, 22, 26},  // no spacing: a pixel above and below
        {12, 8, 2.0, 26, 30},  // the screen draws the text twice as large
    };
    // One grid goes through all the cases, so the heights must also come down again when a smaller
    // font follows a larger one.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nPoint << " space " << c.nSpace << " scale " << c.dScale);
        TestSupport::Agency().m_nGridSpace = c.nSpace;
        grid.SetRowHeight(c.nPoint);
        grid.SetTextScale(c.dScale);
        EXPECT_EQ(&grid.m_font, grid.GetFont());
        EXPECT_EQ(c.nRow, grid.GetRowHeight());
        EXPECT_EQ(c.nHeader, grid.GetHeaderHeight());
        CRect cell;
        grid.GetCellRect(3, 1, &cell);
        // Row 3 has the header and two rows above it; in the first case it runs from 20 + 2 * 20 =
        // 60 to 80.
        EXPECT_EQ(CRect(kColWidth, c.nHeader + 2 * c.nRow, 2 * kColWidth, c.nHeader + 3 * c.nRow), cell);
    }
    TestSupport::Agency().m_nGridSpace = 8;
    grid.SetTextScale(1.0);
}

// A cell that shows only part of its text gives the whole text as a tip, measured where the
// grid writes it: the first column from its left edge to 2 pixels short of its right, the
// others 6 pixels in from both edges (columns of 70 pixels, 6 pixels a character).
TEST_F(FlxGridTest, CutCellsTellTheirWholeTextWhereTheGridWritesIt)
{
    Fill(3, 3, 1);
    // The 12-pixel font makes a character 6 pixels wide and a full-width one 12. At still counts
    // 18-pixel rows, but with rows of 20 its point for row 3, y = 65, is still inside 60 to 80.
    grid.SetRowHeight(12);
    const struct {
        int nRow, nCol;
        const char* pszText;
        bool bTip;
    } cases[] = {
        {1, 0, "ABCDEFGHIJK", false},  // 66 of 68
        {2, 0, "ABCDEFGHIJKL", true},  // 72 of 68
        {1, 1, "ABCDEFGHI", false},    // 54 of 58
        {2, 1, "ABCDEFGHIJ", true},    // 60 of 58
        {3, 2, "メゾン青葉台", true},  // 72 of 58
        {3, 1, "", false},
    };
    for (const auto& c : cases) {
        grid.m_nRow = c.nRow;
        grid.m_nCol = c.nCol;
        grid.SetText(c.pszText);
    }
    CRecordingDC dc;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszText);
        CString tip;
        EXPECT_EQ(c.bTip, grid.GetCutCellText(&dc, At(c.nRow, c.nCol), tip) != FALSE);
        // When the text fits, the tip stays empty as well as the result being FALSE.
        EXPECT_EQ(CString(c.bTip ? c.pszText : ""), tip);
    }
}

} // namespace
