// The owner statements of a building, cell by cell, from a building worked out by hand
// (OwnerStatementFixture.h): the summary line and its expenses, the payment statement, the
// income detail and the two income and expense statements.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "ledger/RemitRows.h"
#include "model/Env.h"
#include "platform/core/Codepage.h"
#include "tests/placeholders/OwnerStatementFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace OwnerStatementFixture;

// The amount a cell of a Dump shows ("-17,000" → -17000); 0 for an empty cell.
long long AmountOf(const CString& strCell) {
    long long n = 0;
    bool bNegative = false;
    for (int i = 1; i < strCell.GetLength(); ++i) {
        const char c = strCell[i];
        if (c == '-')
            bNegative = true;
        else if (c >= '0' && c <= '9')
            n = n * 10 + (c - '0');
    }
    return bNegative ? -n : n;
}

// The cells of a Dump, row by row.
std::vector<std::vector<CString>> Cells(const CString& strDump) {
    std::vector<std::vector<CString>> rows;
    CString rest = strDump;
    int nEnd;
    while ((nEnd = rest.Find('\n')) >= 0) {
        CString strRow = rest.Left(nEnd);
        rest = rest.Mid(nEnd + 1);
        std::vector<CString> cells;
        int nBar;
        while ((nBar = strRow.Find('|')) >= 0) {
            cells.push_back(strRow.Left(nBar));
            strRow = strRow.Mid(nBar + 1);
        }
        cells.push_back(strRow);
        rows.push_back(cells);
    }
    return rows;
}

// Every amount column's total equals the sum of the cells above it.
void ExpectColumnTotals(const CString& strDump, int nFirstRow, int nTotalRow,
                        std::initializer_list<int> columns) {
    const auto rows = Cells(strDump);
    ASSERT_LT(static_cast<size_t>(nTotalRow), rows.size());
    for (int c : columns) {
        long long nSum = 0;
        for (int r = nFirstRow; r < nTotalRow; ++r)
            nSum += AmountOf(rows[static_cast<size_t>(r)][static_cast<size_t>(c)]);
        EXPECT_EQ(nSum, AmountOf(rows[static_cast<size_t>(nTotalRow)][static_cast<size_t>(c)]))
            << "column " << c;
    }
}

class OwnerStatementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FillBuilding(building);
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
    }
    void TearDown() override { Doc().m_bBuildingLevel = 0; }
    static CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }
    static void SetRefundsMerged(bool bOn) {
        DWORD& dw = TestSupport::Agency().m_env.m_dwOptions;
        dw = bOn ? (dw | ENV_PRORATA_COLLECTED) : (dw & ~DWORD(ENV_PRORATA_COLLECTED));
    }

    CBuilding building;
};

TEST_F(OwnerStatementsTest, TablesOfTheBuildingCellByCell) {
    SetRefundsMerged(false);
    for (const ExpectedTable& table : BuildingTables()) {
        SCOPED_TRACE(CStringToUtf8(table.pszPhrase));
        int nResult = -1;
        Value(building, table.pszPhrase, &nResult);
        EXPECT_EQ(0, nResult) << "a table is markup";
        EXPECT_EQ(table.strCells, Table(building, table.pszPhrase));
    }
}

TEST_F(OwnerStatementsTest, ColumnTotalsAreTheSumsOfTheirCells) {
    SetRefundsMerged(false);
    const CString strDetail = Table(building, "明細表の収入明細");
    ExpectColumnTotals(strDetail, 1, 8, {2, 3, 4, 5, 6, 7});
    const CString strPayment = Table(building, "明細表の支払のタイプ２");
    ExpectColumnTotals(strPayment, 2, 21, {2, 3, 4, 5, 6, 7, 8, 9, 12});
    // Each slip's "合計" is the sum of its item cells.
    const auto rows = Cells(strDetail);
    for (size_t r = 1; r + 1 < rows.size(); ++r) {
        long long nItems = 0;
        for (int c = 2; c <= 6; ++c)
            nItems += AmountOf(rows[r][static_cast<size_t>(c)]);
        EXPECT_EQ(nItems, AmountOf(rows[r][7])) << "row " << r;
    }
}

// The option that shows pro-rated rent as collected folds the refund of room 102 into its
// rent (日割家賃 40,000 for 1 to 14 April) in the income detail and the payment statement;
// the building's own slips stay as they are stored.
TEST_F(OwnerStatementsTest, RefundsFoldedOnACopyWithTheOption) {
    SetRefundsMerged(true);
    EXPECT_EQ(CString("^部屋№|^入居者名|^家賃|^礼金|^日割家賃|^共益費|^その他|^合計|^備　考\n"
                      ">101|<山田　太郎|>60,000|>|>|>5,500|>11,000|>76,500|<\n"
                      "<|<|>60,000|>|>|>5,500|>|>65,500|<家主徴収\n"
                      ">102|<鈴木　花子|>|>|>|>|>3,000|>3,000|<4/15\n"
                      "<|<|>|>|>40,000|>|>|>40,000|<4/1～4/14\n"
                      ">103|<空室|<|<|<|<|<|<|<\n"
                      ">201|<佐藤　次郎|>70,000|>70,000|>|>|>156,500|>296,500|<\n"
                      ">|<|>50,000|>|>|>|>|>50,000|<\n"
                      "<|^合　　計|>240,000|>70,000|>40,000|>11,000|>170,500|>531,500|<\n"),
              Table(building, "明細表の収入明細"));
    const auto payment = Cells(Table(building, "明細表の支払のタイプ２"));
    ASSERT_EQ(29u, payment.size());
    EXPECT_EQ(CString(">40,000"), payment[5][2]);
    EXPECT_EQ(CString("<4/1～4/14"), payment[5][13]);
    EXPECT_EQ(CString(">12,500"), payment[23][10]) << "the refund is no fee any more";
    // The refund is off the rows already: no row of its own, and the same amount sent.
    EXPECT_EQ(CString("<"), payment[25][10]);
    EXPECT_EQ(CString(">438,340"), payment[28][12]);

    const CBillMonth& refunding = *building.m_arrOwnerSlips[2];
    ASSERT_EQ(2, refunding.m_arrLines.GetSize());
    EXPECT_EQ(CString("家賃返還"), refunding.m_arrLines[0]->m_strName);
    EXPECT_EQ(CString("家賃"), building.m_arrOwnerSlips[3]->m_arrLines[0]->m_strName);
    EXPECT_EQ(60000, building.m_arrOwnerSlips[3]->m_arrLines[0]->m_nAmount);
    EXPECT_EQ(CString(""), building.m_arrOwnerSlips[3]->m_strNote);
    EXPECT_EQ(7, building.m_arrOwnerSlips.GetSize());
}

// S7 is the open slip of a tenancy no room holds any more (its room let again after a
// move-out): the remittance tab counts it and so does the remittance, so every owner table
// counts it as well, received and sent, with the refunds folded or not. Each case is a cell
// (a row from the end when negative) and the tab's figure it shows, refunds apart and folded
// into the items they pay back.
TEST_F(OwnerStatementsTest, ASlipOfATenancyNoRoomHoldsCountsInEveryTableAsOnTheTab) {
    const CRemitRows::Figures tab = CRemitRows::FiguresOf(building);
    ASSERT_EQ(551500, tab.nReceived);
    ASSERT_EQ(438340, tab.nToRemit);
    const long long nNet = tab.nReceived - tab.nRefunds; // the refunds among the items
    const struct {
        const char* pszPhrase;
        int nRow, nCol;
        long long nApart, nFolded;
    } cases[] = {
        {"明細表の支払のタイプ２", 21, 12, tab.nReceived, nNet},
        {"明細表の支払のタイプ２", -1, 12, tab.nToRemit, tab.nToRemit},
        {"明細表の収支のタイプ１", 1, 0, tab.nReceived, tab.nReceived},
        {"明細表の収支のタイプ１", 1, 10, tab.nToRemit, tab.nToRemit},
        {"明細表の収入明細", -1, 7, nNet, nNet},
        {"明細表の収支明細", -2, 1, nNet, nNet},
        {"明細表の収支明細", -1, 3, tab.nToRemit, tab.nToRemit},
        {"明細表の収支内税", -2, 1, nNet, nNet},
        {"明細表の収支内税", -1, 3, tab.nToRemit, tab.nToRemit},
    };
    for (bool bMerged : {false, true}) {
        SetRefundsMerged(bMerged);
        for (const auto& test : cases) {
            SCOPED_TRACE(CStringToUtf8(test.pszPhrase) + " row " + std::to_string(test.nRow) +
                         (bMerged ? ", refunds folded" : ""));
            const auto rows = Cells(Table(building, test.pszPhrase));
            const int nRow = test.nRow < 0 ? static_cast<int>(rows.size()) + test.nRow : test.nRow;
            ASSERT_GE(nRow, 0);
            ASSERT_LT(static_cast<size_t>(nRow), rows.size());
            ASSERT_LT(static_cast<size_t>(test.nCol), rows[static_cast<size_t>(nRow)].size());
            EXPECT_EQ(bMerged ? test.nFolded : test.nApart,
                      AmountOf(rows[static_cast<size_t>(nRow)][static_cast<size_t>(test.nCol)]));
        }
    }
    // The slip shows on a row of its own after the rooms, with no room number.
    SetRefundsMerged(false);
    const auto detail = Cells(Table(building, "明細表の収入明細"));
    ASSERT_GE(detail.size(), 2u);
    EXPECT_EQ(CString(">"), detail[detail.size() - 2][0]);
    EXPECT_EQ(CString(">50,000"), detail[detail.size() - 2][7]);
}

// Which part of the summary line a deduction goes to, by its name.
TEST_F(OwnerStatementsTest, SummaryClassifiesDeductionsByName) {
    const struct {
        const char* pszName;
        int nCol;
    } cases[] = {
        {"水道料（３月分）", 6},
        {"家主徴収水道料", 4},
        {"事務所の管理手数料", 2},
        // The fee's tax is a deduction, as the remittance tab counts it.
        {"管理手数料の消費税", 8},
        {"管理手数料", 2},
        {"清掃費", 8},
        {"水道代", 6},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(CStringToUtf8(test.pszName));
        CBuilding b;
        b.m_arrSettlements.Add(Slip("1", 0, 0, {Line(test.pszName, 1000, 100)}));
        const auto rows = Cells(Table(b, "明細表の収支のタイプ１"));
        ASSERT_EQ(2u, rows.size());
        for (int c = 0; c <= 8; c += 2)
            EXPECT_EQ(CString(c == test.nCol ? ">1,100" : ">0"), rows[1][static_cast<size_t>(c)])
                << "column " << c;
        // Nothing collected: the owner's line is negative.
        EXPECT_EQ(CString(">-1,100"), rows[1][10]);
    }
}

TEST_F(OwnerStatementsTest, EmptyValuesWhereThereIsNothingToShow) {
    CBuilding empty;
    EXPECT_EQ(CString(), Value(empty, "明細表の経費のタイプ１")) << "no other expense";
    // Tables of a tenancy document have nothing to show for a building.
    EXPECT_EQ(CString(), Value(building, "明細表の賃料のタイプ１"));
    // An empty building still gets its frames, with every total 0.
    const auto payment = Cells(Table(empty, "明細表の支払のタイプ２"));
    EXPECT_EQ(29u, payment.size());
    EXPECT_EQ(CString(">0"), payment[28][12]);
    EXPECT_EQ(CString("^部屋№|^入居者名|^|^|^|^|^その他|^合計|^備　考\n"
                      "<|^合　　計|<|<|<|<|>0|>0|<\n"),
              Table(empty, "明細表の収入明細"));
}

// Five item names keep five columns; an amount that has none of them then needs a cell of
// its own, and the fifth item joins "その他" rather than sharing its cell.
TEST_F(OwnerStatementsTest, IncomeDetailWithFiveNames) {
    CBuilding b;
    AddRoom(b, 1, "101", "山田　太郎", {});
    b.m_arrOwnerSlips.Add(Slip("1", 1, 0,
                               {Line("家賃", 50000), Line("共益費", 4000), Line("駐車場", 3000),
                                Line("水道代", 2000), Line("町会費", 1000)}));
    EXPECT_EQ(CString("^部屋№|^入居者名|^家賃|^共益費|^駐車場|^水道代|^町会費|^合計|^備　考\n"
                      ">101|<山田　太郎|>50,000|>4,000|>3,000|>2,000|>1,000|>60,000|<\n"
                      "<|^合　　計|>50,000|>4,000|>3,000|>2,000|>1,000|>60,000|<\n"),
              Table(b, "明細表の収入明細"));

    // A line without a name has no column of its own.
    b.m_arrOwnerSlips[0]->m_arrLines.Add(Line("", 500));
    const CString strDump = Table(b, "明細表の収入明細");
    EXPECT_EQ(CString("^部屋№|^入居者名|^家賃|^共益費|^駐車場|^水道代|^その他|^合計|^備　考\n"
                      ">101|<山田　太郎|>50,000|>4,000|>3,000|>2,000|>1,500|>60,500|<\n"
                      "<|^合　　計|>50,000|>4,000|>3,000|>2,000|>1,500|>60,500|<\n"),
              strDump);
}

// Two lines of one name in one slip: the cell shows the later, the totals count both.
TEST_F(OwnerStatementsTest, IncomeDetailRepeatedNameInOneSlip) {
    CBuilding b;
    AddRoom(b, 1, "101", "山田　太郎", {});
    b.m_arrOwnerSlips.Add(Slip("1", 1, 0, {Line("家賃", 50000), Line("家賃", 20000)}));
    const auto rows = Cells(Table(b, "明細表の収入明細"));
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(CString(">20,000"), rows[1][2]);
    EXPECT_EQ(CString(">70,000"), rows[1][7]);
    EXPECT_EQ(CString(">70,000"), rows[2][2]);
}

// The building file is the same after every statement, with the refunds folded or not.
TEST_F(OwnerStatementsTest, BuildingFileUnchangedByTheStatements) {
    const std::string osData = TestSupport::MakeTempSubdir("DATA");
    TestSupport::Agency().m_strDataDir = Utf8ToCString(osData);
    // The record keeps its file's time; both saves start from the same one.
    building.m_timeStamp = 0;
    ASSERT_TRUE(building.SaveToFile());
    const std::string osFile = osData + "/5A.BLD";
    const std::string before = TestSupport::ReadFileBytes(osFile);
    ASSERT_FALSE(before.empty());
    for (bool bMerged : {false, true}) {
        SetRefundsMerged(bMerged);
        for (const ExpectedTable& table : BuildingTables())
            Value(building, table.pszPhrase);
    }
    building.m_timeStamp = 0;
    ASSERT_TRUE(building.SaveToFile());
    EXPECT_TRUE(before == TestSupport::ReadFileBytes(osFile)) << "the building file changed";
}

// A slip that holds nothing but the fee: "合計金額" 0, the fee in its row, nothing else.
TEST_F(OwnerStatementsTest, PaymentStatementSlipWithoutIncome) {
    CBuilding b;
    AddRoom(b, 1, "101", "山田　太郎", {});
    b.m_arrOwnerSlips.Add(Slip("1", 1, 0, {Line("管理手数料", -3000)}, "手数料のみ"));
    const auto rows = Cells(Table(b, "明細表の支払のタイプ２"));
    ASSERT_EQ(29u, rows.size());
    CString strRow;
    for (size_t c = 0; c < rows[2].size(); ++c)
        strRow += (c ? "|" : "") + rows[2][c];
    EXPECT_EQ(CString(">101|<山田　太郎|") + Blank(10) + "|>0|<手数料のみ", strRow);
    EXPECT_EQ(CString(">3,000"), rows[23][10]);
    EXPECT_EQ(CString(">-3,000"), rows[28][12]);
}

} // namespace
