// The tenant's three tables, cell by cell in the table model, and the markup each text kind
// gets: the co-residents in two layouts (the tenant as "本人" when there are none) and the
// receipt history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "platform/core/Codepage.h"
#include "tests/placeholders/TenantFixture.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TenantFixture;
using Grid = std::vector<std::vector<std::string>>;

// Reads the table model the last rendering left behind, row by row. GetCell takes the column first
// and the row second, the reverse of ExpectCell below. The text is turned into UTF-8 so that a
// failed comparison prints readably.
Grid Cells(CTableItem& t) {
    Grid grid;
    for (int r = 0; r < t.m_nRows; ++r) {
        grid.emplace_back();
        for (int c = 0; c < t.m_nCols; ++c)
            grid.back().push_back(CStringToUtf8(t.GetCell(c, r)->m_strText));
    }
    return grid;
}

// The literal is in the program's code page, as the cells are, so both sides of a comparison go
// through the same conversion.
std::string U8(const char* pszCp932) {
    return CStringToUtf8(CString(pszCp932));
}

// Rows of the expected grid, written in the source's characters.
Grid Expect(std::initializer_list<std::initializer_list<const char*>> rows) {
    Grid grid;
    for (const auto& row : rows) {
        grid.emplace_back();
        for (const char* p : row)
            grid.back().push_back(U8(p));
    }
    return grid;
}

// Moves on by one character after each hit, so overlapping hits would count too; the row and table
// marks searched for here cannot overlap.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// Five more co-residents than the renewed tenancy has: more than the fixed rows.
void AddRoommates(CCust& cust) {
    // With the two co-residents of the renewed tenancy this makes seven. A birth on 1 January 2010
    // gives the age 15 on any day of 2025, which the grids below expect.
    for (const char* pszName :
         {"佐藤　三郎", "佐藤　四郎", "佐藤　五郎", "佐藤　六郎", "佐藤　七子"})
        cust.m_arrRoommates.Add(Roommate(pszName, "子", CDate(2010, 1, 1), "緑小学校", ""));
}

// The table belongs to the agency's one shared document object, so each Render replaces the cells
// of the one before: look at Table() before rendering again.
class TenantTablesTest : public ::testing::Test {
protected:
    CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }
    CTableItem& Table() { return Doc().m_tableItem; }

    // The table's markup in the kind; the model keeps the cells for a look at them.
    CString Render(CCust& cust, const char* pszName, int nKind) {
        // The kind and the font are set on every call because the document object outlives a
        // single rendering.
        Doc().m_nOutputKind = nKind;
        Doc().m_nDefaultFont = 3;
        CString strValue;
        // The result 0 marks a value that is markup, where plain text gives 1. EXPECT and not
        // ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(0, Doc().GetPlaceholderValue(pszName, strValue, &cust, nullptr));
        // The table must have taken over the document's default font set above.
        EXPECT_EQ(3, Table().m_nDefFont);
        return strValue;
    }

    // The edges are running positions from left to right, not column widths. The indent is signed:
    // the receipt history has a negative one.
    void ExpectFrame(short nGap, short nIndent, std::vector<UINT> edges) {
        EXPECT_EQ(nGap, Table().m_nCellGap);
        EXPECT_EQ(nIndent, Table().m_nRowIndent);
        EXPECT_EQ(edges, Table().m_arrColRight);
    }

    void ExpectCell(int nRow, int nCol, BYTE nAlign, short nSize) {
        const CCellItem& cell = *Table().GetCell(nCol, nRow);
        EXPECT_EQ(nAlign, cell.m_nAlign) << "row " << nRow << " column " << nCol;
        EXPECT_EQ(nSize, cell.m_nSize) << "row " << nRow << " column " << nCol;
    }
};

// The grid is the header and four fixed rows; the tenant takes the first and the rest stay blank.
TEST_F(TenantTablesTest, FirstLayoutListsTheTenantAloneWithoutAddingThemToTheTenancy) {
    auto pCust = Make(MovedOut);
    CString rtf = Render(*pCust, "賃借人の同居人のタイプ１", CReplaceDoc::kRtf);
    EXPECT_EQ(Expect({{"氏　名", "年齢", "続柄"},
                      {"鈴木　一郎", "55", "本人"},
                      {"", "", ""},
                      {"", "", ""},
                      {"", "", ""}}),
              Cells(Table()));
    ExpectFrame(99, 426, {6379, 7513, 8647});
    for (int c = 0; c < 3; ++c)
        ExpectCell(0, c, 3, 20);
    // The name column is aligned differently from its heading; the other two columns keep the
    // heading's alignment.
    ExpectCell(1, 0, 0, 20);
    ExpectCell(1, 1, 3, 20);
    ExpectCell(1, 2, 3, 20);
    // Blank rows are written out as well, so the markup has as many row ends as the grid has rows.
    EXPECT_EQ(5u, Count(rtf.str(), "\\row\r\n")) << rtf.str();
    // The tenant's row exists only in the table. It is checked after each kind, since either
    // rendering could have added the tenant to the list.
    EXPECT_EQ(0, pCust->m_arrRoommates.GetSize());

    std::string docx = Render(*pCust, "賃借人の同居人のタイプ１", CReplaceDoc::kDocx).str();
    EXPECT_EQ(1u, Count(docx, "<w:tbl>"));
    EXPECT_EQ(5u, Count(docx, "<w:tr>"));
    // The engine turns the whole part into UTF-8 later; the table comes in the program's text.
    EXPECT_NE(std::string::npos, docx.find(CString("本人").str()));
    EXPECT_EQ(0, pCust->m_arrRoommates.GetSize());
}

TEST_F(TenantTablesTest, FirstLayoutGrowsWithTheCoResidents) {
    auto pCust = Make(Renewed);
    Render(*pCust, "賃借人の同居人のタイプ１", CReplaceDoc::kRtf);
    EXPECT_EQ(Expect({{"氏　名", "年齢", "続柄"},
                      {"佐藤　一郎", "40", "夫"},
                      {"佐藤　桜", "9", "長女"},
                      {"", "", ""},
                      {"", "", ""}}),
              Cells(Table()));
    AddRoommates(*pCust);
    Render(*pCust, "賃借人の同居人のタイプ１", CReplaceDoc::kRtf);
    Grid grid = Cells(Table());
    // Stops the test here if rows are missing, as grid[7] would then be out of range. Eight is the
    // header and seven co-residents, with no blank row left.
    ASSERT_EQ(8u, grid.size());
    EXPECT_EQ(Expect({{"佐藤　七子", "15", "子"}})[0], grid[7]);
}

// Header, five fixed rows and the count make seven rows, so the count sits in row 6 until there
// are more than five co-residents.
TEST_F(TenantTablesTest, SecondLayoutEndsWithTheCount) {
    auto pCust = Make(Renewed);
    CString rtf = Render(*pCust, "賃借人の同居人のタイプ２", CReplaceDoc::kRtf);
    EXPECT_EQ(Expect({{"続　柄", "氏　　　　名", "年齢", "勤務先又は学校名", "連絡先電話"},
                      {"夫", "佐藤　一郎", "40", "緑工業", "080-1111-2222"},
                      {"長女", "佐藤　桜", "9", "", ""},
                      {"", "", "", "", ""},
                      {"", "", "", "", ""},
                      {"", "", "", "", ""},
                      {"合　計", "2名", "", "", ""}}),
              Cells(Table()));
    ExpectFrame(99, 0, {1080, 3240, 4140, 7380, 9360});
    const BYTE kAligns[] = {3, 0, 3, 0, 0};
    for (int c = 0; c < 5; ++c) {
        ExpectCell(0, c, 3, 21);
        ExpectCell(1, c, kAligns[c], 21);
    }
    ExpectCell(6, 0, 3, 21);
    ExpectCell(6, 1, 1, 21);
    EXPECT_EQ(7u, Count(rtf.str(), "\\row\r\n"));

    // Overfull: every co-resident gets a row and the count its own row after them.
    AddRoommates(*pCust);
    Render(*pCust, "賃借人の同居人のタイプ２", CReplaceDoc::kDocx);
    Grid grid = Cells(Table());
    // Header, seven co-residents and the count: 1 + 7 + 1 = 9.
    ASSERT_EQ(9u, grid.size());
    EXPECT_EQ(Expect({{"子", "佐藤　七子", "15", "緑小学校", ""}})[0], grid[7]);
    EXPECT_EQ(Expect({{"合　計", "7名", "", "", ""}})[0], grid[8]);
    EXPECT_EQ(7, pCust->m_arrRoommates.GetSize());
}

TEST_F(TenantTablesTest, SecondLayoutCountsTheTenantWhenAlone) {
    auto pCust = Make(MovedOut);
    Render(*pCust, "賃借人の同居人のタイプ２", CReplaceDoc::kRtf);
    Grid grid = Cells(Table());
    ASSERT_EQ(7u, grid.size());
    EXPECT_EQ(Expect({{"本人", "鈴木　一郎", "55", "", ""}})[0], grid[1]);
    // The count is 1 although the co-resident list is empty: it goes by the people shown, not by
    // the size of the list.
    EXPECT_EQ(Expect({{"合　計", "1名", "", "", ""}})[0], grid[6]);
    EXPECT_EQ(0, pCust->m_arrRoommates.GetSize());
}

TEST_F(TenantTablesTest, ReceiptHistoryNamesTheMethod) {
    auto pCust = Make(Current);
    // A method the ledger has no word for shows the receipt's note.
    pCust->m_arrReceipts.Add(
        Receipt("", "自動で計算", CObvention::methodAuto, CDate(2025, 6, 1), 0, "自動"));
    CString rtf = Render(*pCust, "賃借人の入金履歴", CReplaceDoc::kRtf);
    EXPECT_EQ(Expect({{"伝票番号", "請求内容", "入金方法", "入金日", "入金額(円)"},
                      {"00000100", "敷金等", "現金", "R06.03.15", "435,450"},
                      {"00000123", "家賃", "振込", "R07.05.27", "74,000"},
                      {"", "自動で計算", "自動", "R07.06.01", "0"}}),
              Cells(Table()));
    ExpectFrame(99, -108, {1300, 4253, 5387, 6853, 8594});
    // Alignment by column for a receipt's row; the headings all share one value.
    const BYTE kAligns[] = {0, 0, 3, 3, 1};
    for (int c = 0; c < 5; ++c) {
        ExpectCell(0, c, 3, 20);
        ExpectCell(2, c, kAligns[c], 20);
    }
    // The header and three receipts: this table has no blank rows to fill it up.
    EXPECT_EQ(4u, Count(rtf.str(), "\\row\r\n"));

    const struct {
        BYTE nMethod;
        const char* pszText;
    } methods[] = {{1, "現金"}, {2, "振替"}, {3, "代弁"}, {4, "家主"}, {5, "振込"}, {9, "自動"}};
    for (const auto& m : methods) {
        // Index 2 is the receipt added above, after the fixture's two. With the header on top it
        // is row 3 of the grid, and column 2 holds the method. Methods 1 to 5 have words of their
        // own; 9 falls back to the note "自動".
        pCust->m_arrReceipts[2]->m_nMethod = m.nMethod;
        Render(*pCust, "賃借人の入金履歴", CReplaceDoc::kDocx);
        EXPECT_EQ(U8(m.pszText), Cells(Table())[3][2]) << int(m.nMethod);
    }
}

TEST_F(TenantTablesTest, ReceiptHistoryWithoutReceiptsIsItsHeader) {
    auto pCust = Make(MovedOut);
    std::string docx = Render(*pCust, "賃借人の入金履歴", CReplaceDoc::kDocx).str();
    EXPECT_EQ(Expect({{"伝票番号", "請求内容", "入金方法", "入金日", "入金額(円)"}}),
              Cells(Table()));
    EXPECT_EQ(1u, Count(docx, "<w:tr>"));
}

} // namespace
