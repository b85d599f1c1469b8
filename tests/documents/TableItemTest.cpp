// The table model without any document: grid, borders shared with the neighbours, the text
// setters in each output kind (amounts past 32 bits, era boundaries) and the faults of a
// provider that addresses a cell outside its table.
#include <gtest/gtest.h>

#include <functional>

#include "documents/ReplaceDoc.h"
#include "documents/TableItem.h"
#include "platform/core/Exception.h"
#include "tests/support/TestPrinters.h"

namespace {

// Runs a step that must fail as a provider fault; the table's reason comes back.
template <typename F> CString FaultOf(CTableItem& table, F step) {
    // The exception is thrown as a pointer, so it has to be released with Delete() before
    // returning. The reason is read from the table rather than from the exception, so a case
    // passes only if the table has recorded its own error text. An exception of another type is
    // not caught here.
    try {
        step();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return table.GetError();
    }
    // A step that returns normally adds a failure of its own, and the empty string then also fails
    // the caller's comparison with the expected reason.
    ADD_FAILURE() << "no fault";
    return CString();
}

class TableItemTest : public ::testing::Test {
protected:
    // A cols x rows table of kind RTF, with every cell's borders still single.
    void Make(int nCols, int nRows, int nKind = CReplaceDoc::kRtf) {
        // Reset comes before Create so that one table can serve several cases in a loop, each
        // starting with new cells of the wanted output kind. Each column then gets a right edge
        // 1000 past the one before it, as 1000, 2000, 3000 for three columns, because Render
        // refuses a column without one.
        table.Reset(nKind);
        table.Create(nCols, nRows);
        for (int c = 0; c < nCols; ++c)
            table.SetColumnRight(c, 1000u * (c + 1));
    }
    void Select(int nCol, int nRow) {
        table.SetCurRow(static_cast<short>(nRow));
        table.SetCurCol(static_cast<short>(nCol));
    }
    // Arguments are column first, then row, as in GetCell; the table's error texts name the row
    // first.
    CString TextOf(int nCol, int nRow) { return table.GetCell(nCol, nRow)->m_strText; }

    CTableItem table;
};

TEST_F(TableItemTest, NewCellsHaveSingleBordersAndTheTableDefaults) {
    // Set before Make because the new cells take the spacing when they are created; the check for
    // -240 also requires that Reset leaves this value alone.
    table.m_nLineSpacing = -240;
    Make(3, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const CCellItem* cell = table.GetCell(c, r);
            EXPECT_EQ(1, cell->m_nTop);
            EXPECT_EQ(1, cell->m_nBottom);
            EXPECT_EQ(1, cell->m_nLeft);
            EXPECT_EQ(1, cell->m_nRight);
            EXPECT_EQ(24, cell->m_nSize);
            EXPECT_EQ(0, cell->m_nAlign);
            EXPECT_EQ(100, cell->m_nScale);
            EXPECT_EQ(-240, cell->m_nLineSpacing);
        }
    EXPECT_EQ(nullptr, table.m_pCurCell) << "no cell until one is chosen";
    EXPECT_EQ(2u, table.m_arrRowHeight.size());
}

TEST_F(TableItemTest, EachBorderIsMirroredOnTheNeighbourThatSharesIt) {
    // Pointers to members let one loop cover all four sides. On the table's edge there is no
    // neighbour and mirrored is null, so it may be used only after ncol has been checked.
    struct Case {
        const char* what;
        int col, row;
        void (CTableItem::*setter)(BYTE);
        int ncol, nrow; // the neighbour, -1 when the side is the table's edge
        BYTE CCellItem::*own;
        BYTE CCellItem::*mirrored;
    } cases[] = {
        {"top", 1, 1, &CTableItem::SetTopBorder, 1, 0, &CCellItem::m_nTop, &CCellItem::m_nBottom},
        {"top of row 0", 1, 0, &CTableItem::SetTopBorder, -1, -1, &CCellItem::m_nTop, nullptr},
        {"bottom", 1, 0, &CTableItem::SetBottomBorder, 1, 1, &CCellItem::m_nBottom,
         &CCellItem::m_nTop},
        {"bottom of the last row", 1, 2, &CTableItem::SetBottomBorder, -1, -1,
         &CCellItem::m_nBottom, nullptr},
        {"left", 1, 1, &CTableItem::SetLeftBorder, 0, 1, &CCellItem::m_nLeft, &CCellItem::m_nRight},
        {"left of column 0", 0, 1, &CTableItem::SetLeftBorder, -1, -1, &CCellItem::m_nLeft,
         nullptr},
        {"right", 1, 1, &CTableItem::SetRightBorder, 2, 1, &CCellItem::m_nRight,
         &CCellItem::m_nLeft},
        {"right of the last column", 2, 1, &CTableItem::SetRightBorder, -1, -1,
         &CCellItem::m_nRight, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new table for each case, since a border left over from the case before would be
        // counted as a change.
        Make(3, 3);
        Select(k.col, k.row);
        (table.*k.setter)(0x12);
        EXPECT_EQ(0x12, table.GetCell(k.col, k.row)->*k.own);
        // Counts every side in the grid, 3 x 3 cells x 4 sides = 36, that no longer has the
        // initial 1. An inner border must give exactly 2, the cell's own side and the neighbour's
        // facing side, so a write to a wrong third cell is noticed too.
        int nChanged = 0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const CCellItem* cell = table.GetCell(c, r);
                for (BYTE CCellItem::*side : {&CCellItem::m_nTop, &CCellItem::m_nBottom,
                                              &CCellItem::m_nLeft, &CCellItem::m_nRight})
                    if (cell->*side != 1)
                        ++nChanged;
            }
        if (k.ncol >= 0) {
            EXPECT_EQ(0x12, table.GetCell(k.ncol, k.nrow)->*k.mirrored);
            EXPECT_EQ(2, nChanged);
        } else {
            EXPECT_EQ(1, nChanged) << "an edge of the table changes only the cell";
        }
    }
}

TEST_F(TableItemTest, SetBordersSkipsTheSidesGivenAsFifteen) {
    Make(3, 3);
    Select(1, 1);
    // The first two arguments are the top and left sides, both skipped here, followed by bottom
    // and right. 0 is a real value and is written, unlike 15.
    table.SetBorders(15, 15, 0, 2);
    const CCellItem* cell = table.GetCell(1, 1);
    EXPECT_EQ(1, cell->m_nTop);
    EXPECT_EQ(1, cell->m_nLeft);
    EXPECT_EQ(0, cell->m_nBottom);
    EXPECT_EQ(2, cell->m_nRight);
    // The two sides that were written reach the cells below and to the right, while the cell above
    // keeps its 1 because the top was skipped.
    EXPECT_EQ(0, table.GetCell(1, 2)->m_nTop);
    EXPECT_EQ(2, table.GetCell(2, 1)->m_nLeft);
    EXPECT_EQ(1, table.GetCell(1, 0)->m_nBottom);
}

TEST_F(TableItemTest, AmountsKeepEveryDigitInEveryKind) {
    // The workbook kind gets bare digits without commas or unit, but the value type still follows
    // the unit: 2 for 円, 3 for 件, 1 for none. 9007199254740993 is 2^53 + 1; passing through a
    // double would turn it into ...992.
    struct Case {
        int kind;
        LONGLONG value;
        const char* unit;
        const char* text;
        int type;
    } cases[] = {
        {CReplaceDoc::kRtf, 12345, "円", "12,345円", 2},
        {CReplaceDoc::kDocx, 12345, "円", "12,345円", 2},
        {CReplaceDoc::kXlsx, 12345, "円", "12345", 2},
        {CReplaceDoc::kRtf, 0, nullptr, "0", 1},
        {CReplaceDoc::kRtf, 7, "件", "7件", 3},
        {CReplaceDoc::kXlsx, 7, "件", "7", 3},
        // Around 2^31: the sum of a large building's year.
        {CReplaceDoc::kRtf, 2147483647LL, "円", "2,147,483,647円", 2},
        {CReplaceDoc::kRtf, 2147483648LL, "円", "2,147,483,648円", 2},
        {CReplaceDoc::kXlsx, 2147483648LL, "円", "2147483648", 2},
        {CReplaceDoc::kXlsx, -2147483649LL, nullptr, "-2147483649", 1},
        {CReplaceDoc::kDocx, -2147483649LL, nullptr, "-2,147,483,649", 1},
        // Around 2^53, where a spreadsheet's numbers stop being exact.
        {CReplaceDoc::kXlsx, 9007199254740992LL, nullptr, "9007199254740992", 1},
        {CReplaceDoc::kXlsx, 9007199254740993LL, nullptr, "9007199254740993", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Make(1, 1, k.kind);
        Select(0, 0);
        table.SetNumber(k.value, k.unit, 0);
        const CCellItem* cell = table.GetCell(0, 0);
        EXPECT_EQ(CString(k.text), cell->m_strText);
        EXPECT_EQ(k.type, cell->m_nValueType);
        EXPECT_EQ(1, cell->m_nAlign);
    }
}

TEST_F(TableItemTest, SeveralAmountsInOneCellAreLinesOfIt) {
    // In RTF the first of two numbers is wrapped in bold and underline codes, which the workbook
    // kind must not contain. The two parts of 2,000,000,000 each fit in 32 signed bits but their
    // sum does not, so it has to be added in 64 bits.
    struct Case {
        int kind;
        void (*fill)(CTableItem&);
        const char* text;
    } cases[] = {
        {CReplaceDoc::kRtf, [](CTableItem& t) { t.SetTwoNumbers(1200, 34, 1); },
         "\\b \\ul 1,200\\b0 \\ul0 \r\n34"},
        {CReplaceDoc::kXlsx, [](CTableItem& t) { t.SetTwoNumbers(1200, 34, 1); }, "1200\r\n34"},
        {CReplaceDoc::kRtf, [](CTableItem& t) { t.SetNumberLine(5000); }, "5,000\r\n"},
        {CReplaceDoc::kRtf, [](CTableItem& t) { t.SetSumAndParts(2000000000, 2000000000); },
         "4,000,000,000\r\n\r\n2,000,000,000\r\n2,000,000,000"},
        {CReplaceDoc::kRtf, [](CTableItem& t) { t.SetNumberTwice(-8); }, "-8\r\n\r\n\r\n-8"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Make(1, 1, k.kind);
        Select(0, 0);
        k.fill(table);
        EXPECT_EQ(CString(k.text), TextOf(0, 0));
        EXPECT_EQ(1, table.GetCell(0, 0)->m_nValueType);
    }
}

TEST_F(TableItemTest, ShortDatesTakeTheEraOfTheirDay) {
    // The pairs sit on both sides of each era change, and the first day of a new era is already
    // year 01: 1989-01-07 is S64, the next day H01. Years count from 1 within the era, so 2024 in
    // an era whose year 1 is 2019 gives 06.
    struct Case {
        short y, m, d;
        const char* text;
    } cases[] = {
        {1912, 7, 29, "M45.07.29"},  {1912, 7, 30, "T01.07.30"}, {1926, 12, 24, "T15.12.24"},
        {1926, 12, 25, "S01.12.25"}, {1989, 1, 6, "S64.01.06"},  {1989, 1, 7, "S64.01.07"},
        {1989, 1, 8, "H01.01.08"},   {2019, 4, 30, "H31.04.30"}, {2019, 5, 1, "R01.05.01"},
        {2024, 2, 29, "R06.02.29"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Make(1, 1);
        Select(0, 0);
        table.SetDate(CDate(k.y, k.m, k.d), 0, 0, 1);
        EXPECT_EQ(CString(k.text), TextOf(0, 0));
        EXPECT_EQ(10, table.GetCell(0, 0)->m_nValueType);
    }
    // A date not there is an empty cell, never a half-written "R  .  .".
    Make(1, 1);
    Select(0, 0);
    table.SetDate(CDate(), 1, 0, 1);
    EXPECT_EQ(CString(), TextOf(0, 0));
    // The value type is set even though the text stays empty.
    EXPECT_EQ(11, table.GetCell(0, 0)->m_nValueType);
}

TEST_F(TableItemTest, WorkbookDatesAreSerialDays) {
    // Serial days count a 29 February 1900 that never existed, so 1 March 1900, really the 60th
    // day of that year, is 61.
    struct Case {
        short y, m, d;
        const char* serial;
    } cases[] = {{1900, 3, 1, "61"}, {1989, 1, 7, "32515"}, {2024, 1, 1, "45292"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.serial);
        Make(1, 1, CReplaceDoc::kXlsx);
        Select(0, 0);
        table.SetDate(CDate(k.y, k.m, k.d), 0, 1, 1);
        EXPECT_EQ(CString(k.serial), TextOf(0, 0));
        EXPECT_EQ(12, table.GetCell(0, 0)->m_nValueType);
    }
}

TEST_F(TableItemTest, FontBeforeAnyCellBecomesTheTableFont) {
    Make(2, 1);
    // With no cell chosen the font goes to the table; once a cell is chosen, SetFont changes that
    // cell alone.
    table.SetFont(3);
    EXPECT_EQ(3, table.m_nDefFont);
    Select(1, 0);
    table.SetFont(5);
    EXPECT_EQ(5, table.GetCell(1, 0)->m_nFont);
    EXPECT_EQ(3, table.m_nDefFont) << "the table font is set only once";
    // SetText puts the table font back over the cell's 5, so a font meant for one cell must be set
    // after its text.
    table.SetText("x");
    EXPECT_EQ(3, table.GetCell(1, 0)->m_nFont) << "text takes the table font";
    table.Reset(CReplaceDoc::kRtf);
    EXPECT_EQ(0, table.m_nDefFont);
}

TEST_F(TableItemTest, CellsOutsideTheTableAreAFaultOfTheProviderNotACrash) {
    Make(3, 2);
    // The steps run later, in order, on the same table. Reasons count from 1, so row index 2 reads
    // as 3行目 and column -1 as 0列目. The second reason still says row 1, which means the refused row
    // 2 was not kept, and the last two cases rely on no cell having been chosen by the earlier
    // ones.
    struct Case {
        const char* what;
        std::function<void()> step;
        const char* reason;
    } cases[] = {
        {"row past the end", [&] { table.SetCurRow(2); },
         "表のセル（3行目、1列目）は2行3列の表の外です。"},
        {"negative column", [&] { table.SetCurCol(-1); },
         "表のセル（1行目、0列目）は2行3列の表の外です。"},
        {"reading a cell", [&] { table.GetCell(3, 0); },
         "表のセル（1行目、4列目）は2行3列の表の外です。"},
        {"text without a cell", [&] { table.SetText("x"); },
         "表のセルが選ばれていないのに書き込もうとしました。"},
        {"border without a cell", [&] { table.SetBottomBorder(0); },
         "表のセルが選ばれていないのに書き込もうとしました。"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(CString(k.reason), FaultOf(table, k.step));
    }
    // An edge that was never set fails at rendering, not by reading past the array.
    Make(2, 1);
    // Drops the edge that Make gave the second column, leaving one entry for two columns; the
    // reason names that column as 2, counted from 1.
    table.m_arrColRight.resize(1);
    CString strOut;
    EXPECT_EQ(CString("表の列2の右端が設定されていません。"),
              FaultOf(table, [&] { table.Render(strOut, CReplaceDoc::kRtf); }));
}

} // namespace
