// The fixed-layout income and expense statements and the income lists by room of a
// building, checked cell by cell against hand-worked figures of FixedStatementFixture's
// buildings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "model/Env.h"
#include "platform/core/Codepage.h"
#include "tests/placeholders/FixedStatementFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace FixedStatementFixture;

// Draws each fixed statement and income list for a building through the program's own placeholder
// code and compares the resulting table with figures worked by hand. Draw asks for a phrase's
// value and returns the table that the call left in the shared ReplaceDoc object, so a returned
// reference shows only the latest drawing. Cells are addressed column first, then row. The tests
// check single cells and whole dumps, then sums that must hold in each form, and lastly that
// drawing leaves the building's slips unchanged and that no building gives an empty value.
class FixedStatementsTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture object for each test, so a test may change the slips or
    // items of small freely. The ReplaceDoc object is shared between tests, so the output kind is
    // set again each time.
    void SetUp() override {
        FillSmall(small);
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
    }
    static CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }
    // This is one object for all phrases: the next Draw changes what an earlier reference shows.
    // Finish the checks on one table before drawing another.
    static CTableItem& Table() { return Doc().m_tableItem; }
    // Draws the phrase for the building and gives its table.
    static CTableItem& Draw(CBuilding& b, const char* pszPhrase) {
        // Starts at -1 so that the check for 0 below can only pass if the call has written the
        // result.
        int nResult = -1;
        // Uses EXPECT because googletest's ASSERT macros return without a value and so cannot
        // stand in a function returning a reference. After a failure the caller still gets the
        // table, whatever it holds.
        EXPECT_FALSE(Value(b, pszPhrase, &nResult).IsEmpty()) << pszPhrase;
        EXPECT_EQ(0, nResult) << "a table is markup";
        return Table();
    }
    // Sets or clears only the given bit and keeps the other options, since the environment is
    // shared by the whole program.
    static void SetOption(DWORD dwBit, bool bOn) {
        CEnv& env = TestSupport::Agency().m_env;
        env.m_dwOptions = bOn ? (env.m_dwOptions | dwBit) : (env.m_dwOptions & ~dwBit);
    }

    CBuilding small;
};

// --- the statements ---------------------------------------------------------------------

TEST_F(FixedStatementsTest, B5SmallBuildingCellByCell) {
    // The left side is 260,000 + 60,000 + 5,500 + 10,000 + 3,000 + 151,000 + 160,000 = 649,500.
    // The right side is 8,800 + 5,000 + 400 + 440 = 14,640, which leaves 634,860 to pay. The
    // repair refund of 3,000 is listed under its own name below the fixed captions.
    CTableItem& t = Draw(small, "明細表の収支Ｂ５");
    EXPECT_EQ(CString("<|^家 賃 及 び 敷 金|<|<|^立　　替　　金\n"
                      "^賃　　　　　　　料|>260,000|<|<清掃費|>8,800\n"
                      "^日 　割　 賃　 料|>60,000|<|<|>\n"
                      "^共　　　益　　　費|>5,500|<|<|>\n"
                      "^日　割　共　益　費|>0|<|<|>\n"
                      "^駐　　　車　　　料|>10,000|<|<|>\n"
                      "^日　割　駐　車　料|>0|<|<|>\n"
                      "^水　　　道　　　料|>0|<|<|>\n"
                      "^修繕費返金|>3,000|<|<|>\n"
                      "<|<|<|<|>\n"
                      "^そ　　　の　　　他|>151,000|<|<|>\n"
                      "<|<|<|<|>\n"
                      "<|<|<|<|>\n"
                      "<|<|<|<|>\n"
                      "<|<|<|<|>\n"
                      "^敷　　　　　　　金|>160,000|<|^管理手数料(　%)|>5,000\n"
                      "^合　　 　　計　(A)|>649,500|^経費|^管理手数料の消費税|>400\n"
                      "<|<|<|^送金手数料|>440\n"
                      "^差額お支払額(A-B)|>634,860|<|^合　　　計　(B)|>14,640\n"),
              Dump(t));
    // The heading and the deduction rows are merged across the narrow column; the expense
    // label runs down over the remittance row.
    EXPECT_TRUE(t.GetCell(0, 0)->m_bMerged);
    // Columns 2 and 3 of row 0 are the two cells under the right-hand heading, whose text stands
    // in column 2.
    EXPECT_TRUE(t.GetCell(2, 0)->m_bMerged && t.GetCell(3, 0)->m_bMerged);
    EXPECT_TRUE(t.GetCell(2, 1)->m_bMerged);
    EXPECT_TRUE(t.GetCell(2, 17)->m_bVMergeNext);
    EXPECT_EQ(22, t.GetCell(3, 16)->m_nSize);
    EXPECT_EQ(-480, t.GetCell(0, 10)->m_nLineSpacing);
    EXPECT_EQ(-480, t.GetCell(1, 8)->m_nLineSpacing);
    // Columns 0 and 4 are the outermost ones, so these two checks cover the table's left and right
    // edge on an ordinary row.
    EXPECT_EQ(0x11, t.GetCell(0, 5)->m_nLeft);
    EXPECT_EQ(0x11, t.GetCell(4, 5)->m_nRight);
}

// The same figures as Ｂ５ in a form of 16 rows and four columns. Fee and tax, 5,000 and 400 there,
// make one row of 5,400 here, and with 8,800 and 440 they give the same 14,640. The payment stands
// on the right in the last row instead of on the left.
TEST_F(FixedStatementsTest, G5SmallBuildingCellByCell) {
    CTableItem& t = Draw(small, "明細表の収支Ｇ５");
    // The fee row shows the owner slips' deductions too, and (B) is what the right side
    // shows, so that the column adds up.
    EXPECT_EQ(CString("<|^家賃支払および 敷 金|<|^経　　　　　費\n"
                      "^家　　　　　　　賃|>260,000|<管理費|>5,400\n"
                      "^日 　割　  家　 賃|>60,000|<清掃費|>8,800\n"
                      "^共　　　益　　　費|>5,500|<|<\n"
                      "^日　割　共　益　費|>0|<|<\n"
                      "^駐　　　車　　　料|>10,000|<|<\n"
                      "^日　割　駐　車　料|>0|<|<\n"
                      "^水　　　道　　　料|>0|<|<\n"
                      "< 修繕費返金|>3,000|<|<\n"
                      "^敷　　　　　　　金|>160,000|<|<\n"
                      "< その他計|>151,000|<|<\n"
                      "<|<|<|<\n"
                      "<|<|<|<\n"
                      "<|<|<送金手数料|>440\n"
                      "^合　　 　　計　(A)|>649,500|<合　　　計　(B)|>14,640\n"
                      "<|<|^差額お支払額(A-B)|>634,860\n"),
              Dump(t));
    EXPECT_EQ(4, t.GetCell(3, 14)->m_nBottom);
    // Rows 0, 13 and 15 are the heading, the remittance fee and the payment, each with a height of
    // its own.
    EXPECT_EQ(-510, t.m_arrRowHeight[0]);
    EXPECT_EQ(-457, t.m_arrRowHeight[13]);
    EXPECT_EQ(-453, t.m_arrRowHeight[15]);
}

// Only cells where a form departs from Ｂ５ are listed, with the payment row for some. Ｄ５ takes
// 70,000 off both "その他" (151,000 to 81,000) and (A) (649,500 to 579,500); less the unchanged
// 14,640 that pays 564,860. In Ｆ５ the 151,000 splits into key money of 80,000 and 71,000 of other
// income.
TEST_F(FixedStatementsTest, MembersDifferWhereTheirFormsDo) {
    struct Case {
        const char* pszPhrase;
        int nCol, nRow;
        const char* pszText;
    } const cases[] = {
        // Ｄ５ leaves out what the owner collected himself (70,000).
        {"明細表の収支Ｄ５", 1, 16, "579,500"},
        {"明細表の収支Ｄ５", 1, 10, "81,000"},
        {"明細表の収支Ｄ５", 1, 18, "564,860"},
        {"明細表の収支Ｄ５", 2, 16, "経費"},
        // Ｅ５: deposit and key money apart, no "その他".
        {"明細表の収支Ｅ５", 0, 14, "敷　　　　　　　金"},
        {"明細表の収支Ｅ５", 1, 14, "160,000"},
        {"明細表の収支Ｅ５", 0, 15, "礼　　　　　　　金"},
        {"明細表の収支Ｅ５", 1, 15, "80,000"},
        {"明細表の収支Ｅ５", 0, 10, ""},
        {"明細表の収支Ｅ５", 1, 16, "649,500"},
        // Ｆ５: key money above the deposit, its own heading and fee caption.
        {"明細表の収支Ｆ５", 0, 14, "礼　　　　　　　金"},
        {"明細表の収支Ｆ５", 1, 15, "160,000"},
        {"明細表の収支Ｆ５", 1, 10, "71,000"},
        {"明細表の収支Ｆ５", 4, 0, "経　　　　費"},
        {"明細表の収支Ｆ５", 3, 15, "管理手数料"},
        {"明細表の収支Ｆ５", 2, 16, ""},
        {"明細表の収支Ｆ５", 1, 18, "634,860"},
        // Without monthly items the rate stays blank.
        {"明細表の収支Ｃ５", 3, 15, "管理手数料(　%)"},
        {"明細表の収支Ｃ５", 1, 18, "634,860"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringToUtf8(CString(c.pszPhrase)) + " " + std::to_string(c.nCol) + "," +
                     std::to_string(c.nRow));
        // Drawn anew for each case, as neighbouring cases may name different forms.
        CTableItem& t = Draw(small, c.pszPhrase);
        EXPECT_EQ(19, t.m_nRows);
        EXPECT_EQ(CString(c.pszText), Text(t, c.nCol, c.nRow));
    }
    // The layout values of the three forms are checked one form at a time, because f5, e5 and d5
    // all refer to the same table.
    CTableItem& f5 = Draw(small, "明細表の収支Ｆ５");
    EXPECT_EQ(-425, f5.m_arrRowHeight[7]);
    EXPECT_EQ(0, f5.GetCell(0, 1)->m_nLineSpacing);
    CTableItem& e5 = Draw(small, "明細表の収支Ｅ５");
    EXPECT_EQ(10252u, e5.m_arrColRight[4]);
    EXPECT_EQ(-480, e5.GetCell(0, 14)->m_nLineSpacing);
    EXPECT_EQ(-507, e5.GetCell(0, 8)->m_nLineSpacing);
    CTableItem& d5 = Draw(small, "明細表の収支Ｄ５");
    EXPECT_EQ(-280, d5.GetCell(2, 16)->m_nLineSpacing);
    EXPECT_EQ(-440, d5.GetCell(3, 1)->m_nLineSpacing);
}

// The three forms that print a rate are drawn for each case, and Ｂ５ as the counterpart that never
// takes it from the items.
TEST_F(FixedStatementsTest, FeeCaptionShowsTheRateOfTheFirstMonthlyItem) {
    // A rate appears in the cases that have both the natureToOwner bit and fee mode 1; the
    // separate-transfer bit beside it makes no difference. With fee mode 0 or the agency-sales
    // nature the blank form stays. 5.0 is printed as 5, while 5.25 and 3.5 keep their decimals.
    struct Case {
        BYTE nNature, nFeeMode;
        double dRatio;
        const char* pszCaption;
    } const cases[] = {
        {CItem::natureToOwner, 1, 5.0, "管理手数料(5%)"},
        {CItem::natureToOwner, 1, 5.25, "管理手数料(5.25%)"},
        {CItem::natureToOwner | CItem::natureSeparateTransfer, 1, 3.5, "管理手数料(3.5%)"},
        {CItem::natureToOwner, 0, 5.0, "管理手数料(　%)"},
        {CItem::natureAgencySales, 1, 5.0, "管理手数料(　%)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszCaption);
        // small is kept through all cases, so the monthly items of the case before must go first.
        // Each is deleted before RemoveAll, after which its pointer could no longer be reached.
        // The new item is then the only one and so surely the first.
        CItemArray& items = small.m_res.m_arrMonthlyItems;
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            delete items[i];
        items.RemoveAll();
        CItem* pItem = new CItem("家賃");
        pItem->m_nNature = c.nNature;
        pItem->m_nFeeMode = c.nFeeMode;
        pItem->m_dRatio = c.dRatio;
        items.Add(pItem);
        for (const char* pszPhrase : {"明細表の収支Ｃ５", "明細表の収支Ｄ５", "明細表の収支Ｅ５"})
            EXPECT_EQ(CString(c.pszCaption), Text(Draw(small, pszPhrase), 3, 15));
        // Ｂ５ keeps the blank form whatever the items say.
        EXPECT_EQ(CString("管理手数料(　%)"), Text(Draw(small, "明細表の収支Ｂ５"), 3, 15));
    }
}

// With both the owner slips and the deduction slips marked paid, nothing is left to account for.
// The form must still keep its full number of rows and show 0 in the totals, while the caption and
// amount of the tax row stay blank.
TEST_F(FixedStatementsTest, SettledSlipsLeaveTheFullGridAtZero) {
    // The state is a set of bits, so the paid bit is added to what the slip already has.
    for (INT_PTR i = 0; i < small.m_arrOwnerSlips.GetSize(); ++i)
        small.m_arrOwnerSlips[i]->m_nState |= CBillMonth::statePaid;
    for (INT_PTR i = 0; i < small.m_arrDeductionSlips.GetSize(); ++i)
        small.m_arrDeductionSlips[i]->m_nState |= CBillMonth::statePaid;
    CTableItem& t = Draw(small, "明細表の収支Ｂ５");
    ASSERT_EQ(19, t.m_nRows);
    // No expense lines: the fee, tax, remittance and total rows stand at 15-18.
    EXPECT_EQ(CString("^敷　　　　　　　金|>0|<|^管理手数料(　%)|>0\n"
                      "^合　　 　　計　(A)|>0|^経費|^|>\n"
                      "<|<|<|^送金手数料|>0\n"
                      "^差額お支払額(A-B)|>0|<|^合　　　計　(B)|>0\n"),
              Dump(t, 15));
    // The first expense row; its name column is empty because no deduction slip is open.
    EXPECT_EQ(CString(""), Text(t, 3, 1));
    CTableItem& g = Draw(small, "明細表の収支Ｇ５");
    ASSERT_EQ(16, g.m_nRows);
    EXPECT_EQ(CString("0"), Text(g, 3, 15));
}

// The added 2,000 raises (B) from 14,640 to 16,640 in both forms, but on different rows. Ｂ５ shows
// it as a second expense and leaves the fee at 5,000; Ｇ５ raises its fee row from 5,400 to 7,400.
TEST_F(FixedStatementsTest, FeeLinesAreToldByTheirEndings) {
    small.m_arrDeductionSlips[0]->m_arrLines.Add(Line("建物管理料", 2000));
    // Ｂ５ lists a "管理料" line as an expense; Ｇ５ counts it to the fee.
    CTableItem& b5 = Draw(small, "明細表の収支Ｂ５");
    EXPECT_EQ(CString("建物管理料"), Text(b5, 3, 2));
    EXPECT_EQ(CString("5,000"), Text(b5, 4, 15));
    EXPECT_EQ(CString("16,640"), Text(b5, 4, 18));
    CTableItem& g5 = Draw(small, "明細表の収支Ｇ５");
    EXPECT_EQ(CString("7,400"), Text(g5, 3, 1));
    // Row 2 holds the cleaning cost, so a separately listed line would have come here.
    EXPECT_EQ(CString(""), Text(g5, 2, 3));
    EXPECT_EQ(CString("16,640"), Text(g5, 3, 14));
}

// The amounts of a statement's two sides add up to (A) and (B), and the payment is their
// difference.
void ExpectStatementAddsUp(CTableItem& t, bool bG5, bool bOtherRow) {
    // Rows are counted from the end because a full building adds rows above the totals. In a table
    // of 19 rows (A) is row 16 and (B) row 18; in Ｇ５ with 16 rows both stand in row 14. The last
    // row holds the payment in either layout.
    const int nLast = t.m_nRows - 1;
    const int nARow = bG5 ? nLast - 1 : nLast - 2;
    long long nLeft = 0;
    // Starts below the heading and stops before (A), which would otherwise be counted into its own
    // sum.
    for (int r = 1; r < nARow; ++r)
        nLeft += Amount(t, 1, r);
    const long long nA = Amount(t, 1, nARow);
    // Pass false for a form that has no "その他" row: its (A) still includes that income, so the rows
    // shown fall short of it. For the small building Ｅ５ is short by 71,000.
    if (bOtherRow) {
        EXPECT_EQ(nA, nLeft);
    }
    const int nAmountCol = bG5 ? 3 : 4;
    const int nBRow = bG5 ? nLast - 1 : nLast;
    long long nRight = 0;
    for (int r = 1; r < nBRow; ++r)
        nRight += Amount(t, nAmountCol, r);
    const long long nB = Amount(t, nAmountCol, nBRow);
    EXPECT_EQ(nB, nRight);
    EXPECT_EQ(nA - nB, Amount(t, bG5 ? 3 : 1, nLast));
}

// The strings are compared by content, since the phrases are plain char pointers. Ｇ５ needs its own
// row and column positions, and Ｅ５ is excused from the left-hand sum.
TEST_F(FixedStatementsTest, EveryStatementAddsUp) {
    for (const char* pszPhrase : kStatementNames) {
        SCOPED_TRACE(CStringToUtf8(CString(pszPhrase)));
        const bool bG5 = std::string(pszPhrase) == "明細表の収支Ｇ５";
        const bool bE5 = std::string(pszPhrase) == "明細表の収支Ｅ５";
        ExpectStatementAddsUp(Draw(small, pszPhrase), bG5, !bE5);
    }
}

// Eight refunds and sixteen expenses are more than any form holds: the table grows above
// its totals and shows every line.
TEST_F(FixedStatementsTest, OverfullBuildingGrowsEveryStatement) {
    CBuilding big;
    FillOverfull(big);
    // For Ｂ５ the heading, sixteen expenses, fee, tax, remittance and total make 1 + 16 + 4 = 21
    // rows. Ｆ５ needs 22 because its left side has a key money row besides the deposit and other
    // income. The name column also tells Ｇ５, the only one with 2, from the rest.
    struct Case {
        const char* pszPhrase;
        int nRows;
        int nNameCol; // where the expense names stand
    } const cases[] = {
        {"明細表の収支Ｂ５", 21, 3}, {"明細表の収支Ｃ５", 21, 3}, {"明細表の収支Ｄ５", 21, 3},
        {"明細表の収支Ｅ５", 21, 3}, {"明細表の収支Ｆ５", 22, 3}, {"明細表の収支Ｇ５", 21, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringToUtf8(CString(c.pszPhrase)));
        CTableItem& t = Draw(big, c.pszPhrase);
        ASSERT_EQ(c.nRows, t.m_nRows);
        // The whole table is searched, so the check does not depend on the row where a line lands
        // in each form.
        const CString strAll = Dump(t);
        for (int i = 1; i <= 16; ++i) {
            CString strName;
            strName.Format("修繕%d", i);
            EXPECT_GE(strAll.Find(strName), 0) << i;
        }
        for (int i = 1; i <= 8; ++i) {
            CString strName;
            strName.Format("返金%d", i);
            EXPECT_GE(strAll.Find(strName), 0) << i;
        }
        const bool bG5 = c.nNameCol == 2;
        const int nLast = t.m_nRows - 1;
        // The eight refunds of 100 to 800 make 3,600, which with the 2,254,780 of the income lists
        // gives (A). The sixteen expenses of 1,000 to 16,000 make 136,000, and 2,258,380 - 136,000
        // = 2,122,380.
        EXPECT_EQ(2258380, Amount(t, 1, bG5 ? nLast - 1 : nLast - 2));
        EXPECT_EQ(2122380, Amount(t, bG5 ? 3 : 1, nLast));
        ExpectStatementAddsUp(t, bG5, std::string(c.pszPhrase) != "明細表の収支Ｅ５");
    }
    // Ｂ５: two rows more, the refunds running into "その他" and the expenses into the fee.
    EXPECT_EQ(CString("^返金7|>700|<|<修繕14|>14,000\n"
                      "^返金8|>800|<|<修繕15|>15,000\n"
                      "^そ　　　の　　　他|>4,000|<|<修繕16|>16,000\n"
                      "^敷　　　　　　　金|>0|<|^管理手数料(　%)|>0\n"
                      "^合　　 　　計　(A)|>2,258,380|^経費|^|>\n"
                      "<|<|<|^送金手数料|>0\n"
                      "^差額お支払額(A-B)|>2,122,380|<|^合　　　計　(B)|>136,000\n"),
              Dump(Draw(big, "明細表の収支Ｂ５"), 14));
}

// Forty rooms and a room of six slips: the list has a row for each and its total under
// the last.
TEST_F(FixedStatementsTest, OverfullBuildingGrowsTheLists) {
    CBuilding big;
    FillOverfull(big);
    // One heading, six rows for the first room, one for each of the other 39 and the total make 1
    // + 6 + 39 + 1 = 47 rows. Room 202 therefore starts at row 7 and room 240 stands at row 45.
    // Rent rises by 1 a room: 2,000,780 for the forty, plus five further slips of 50,000, is
    // 2,250,780.
    CTableItem& t = Draw(big, "明細表の収入Ｃ４");
    ASSERT_EQ(47, t.m_nRows);
    EXPECT_EQ(CString("^0001|^201|<入居者1|<|<|>50,000|<|<|<|<|<|<|>100|>50,100\n"
                      "<|<|<|<|<|>50,000|<|<|<|<|<|<|<|>50,000\n"),
              Dump(t, 1, 3));
    EXPECT_EQ(CString("^0002|^202|<入居者2|<|<|>50,001|<|<|<|<|<|<|>100|>50,101\n"), Dump(t, 7, 8));
    EXPECT_EQ(CString("^0040|^240|<入居者40|<|<|>50,039|<|<|<|<|<|<|>100|>50,139\n"
                      "^|^|^＊＊＊合　計＊＊＊|>0|>0|>2,250,780|>0|>0|>0|>0|>0|>0|>4,000|"
                      ">2,254,780\n"),
              Dump(t, 45));
}

// --- the income lists -------------------------------------------------------------------

TEST_F(FixedStatementsTest, B4SmallBuildingCellByCell) {
    // Here 102's move-in money has its own row, 160,000 + 40,000 + 80,000 = 280,000, with the key
    // money under "その他". Unused rows stay blank and the total keeps to the last row, 29. The
    // 646,500 is 3,000 less than (A) of the statements, which also count the repair refund.
    CTableItem& t = Draw(small, "明細表の収入Ｂ４");
    ASSERT_EQ(30, t.m_nRows);
    EXPECT_EQ(CString("^コード|^ルーム№|^入　　居　　者　　名|^敷　　金|^保 証 金|^賃　　料|"
                      "^日割賃料|^共 益 費|^日割共益費|^駐 車 料|^日割駐車料|^水道料|^そ の 他|"
                      "^合　　計\n"
                      "^0001|^101|<山田　太郎|<|<|>80,000|<|>5,500|<|>10,000|<|<|>1,000|>96,500\n"
                      "<|<|<|<|<|>70,000|<|<|<|<|<|<|<|>70,000\n"
                      "^0002|^102|<佐藤　花子|<|<|>90,000|<|<|<|<|<|<|<|>90,000\n"
                      "<|<|<|>160,000|<|<|>40,000|<|<|<|<|<|>80,000|>280,000\n"
                      "<|<|<|<|<|>90,000|<|<|<|<|<|<|<|>90,000\n"
                      "^0003|^103|<鈴木　一郎|<|<|<|>20,000|<|<|<|<|<|<|>20,000\n"
                      "^0004|^105|<空室|<|<|<|<|<|<|<|<|<|<|<\n"
                      "<|<|<|<|<|<|<|<|<|<|<|<|<|<\n"),
              Dump(t, 0, 9));
    EXPECT_EQ(CString("^|^|^合　　計|>160,000|>0|>330,000|>60,000|>5,500|>0|>10,000|>0|>0|"
                      ">81,000|>646,500\n"),
              Dump(t, 29));
    EXPECT_EQ(18, t.GetCell(1, 0)->m_nSize);
    EXPECT_EQ(18, t.GetCell(0, 1)->m_nSize);
    EXPECT_EQ(21, t.GetCell(2, 1)->m_nSize);
}

// This list has no code column, so names stand in column 1, and it gives key money a column of its
// own. The 1,000 of other income has no column but is still in the row total: 80,000 + 5,500 +
// 10,000 = 95,500 against 96,500 shown.
TEST_F(FixedStatementsTest, E4SmallBuilding) {
    CTableItem& t = Draw(small, "明細表の収入Ｅ４");
    ASSERT_EQ(16, t.m_nRows);
    EXPECT_EQ(CString("^101|<山田　太郎|<|<|>80,000|<|>5,500|<|>10,000|<|<|>96,500\n"
                      "<|<|<|<|>70,000|<|<|<|<|<|<|>70,000\n"
                      "^102|<佐藤　花子|<|<|>90,000|<|<|<|<|<|<|>90,000\n"
                      "<|<|>160,000|>80,000|<|>40,000|<|<|<|<|<|>280,000\n"),
              Dump(t, 1, 5));
    EXPECT_EQ(CString("^|^＊＊＊合　　計＊＊＊|>160,000|>80,000|>330,000|>60,000|>5,500|>0|"
                      ">10,000|>0|>0|>646,500\n"),
              Dump(t, 15));
    EXPECT_EQ(17, t.GetCell(0, 0)->m_nSize);
    EXPECT_EQ(80, t.GetCell(0, 0)->m_nScale);
    EXPECT_EQ(-311, t.GetCell(5, 0)->m_nLineSpacing);
    EXPECT_EQ(-595, t.GetCell(5, 9)->m_nLineSpacing);
    EXPECT_EQ(18, t.GetCell(5, 9)->m_nSize);
}

TEST_F(FixedStatementsTest, C4SmallBuildingPairsMoveInMoneyWithTheFirstMonth) {
    // The joined row for 102 is 160,000 + 90,000 + 40,000 + 80,000 = 370,000, where Ｂ４ has rows of
    // 90,000 and 280,000. The total follows the last room at row 7, and the rest of the 30 rows
    // stays blank below it.
    CTableItem& t = Draw(small, "明細表の収入Ｃ４");
    ASSERT_EQ(30, t.m_nRows);
    // 102's July slip comes before its move-in money and takes it on its row; August is
    // too late to be the first month and has its own row without a name.
    EXPECT_EQ(CString("^0001|^101|<山田　太郎|<|<|>80,000|<|>5,500|<|>10,000|<|<|>1,000|>96,500\n"
                      "<|<|<|<|<|>70,000|<|<|<|<|<|<|<|>70,000\n"
                      "^0002|^102|<佐藤　花子|>160,000|<|>90,000|>40,000|<|<|<|<|<|>80,000|"
                      ">370,000\n"
                      "<|<|<|<|<|>90,000|<|<|<|<|<|<|<|>90,000\n"
                      "^0003|^103|<鈴木　一郎|<|<|<|>20,000|<|<|<|<|<|<|>20,000\n"
                      "^0004|^105|<　　＊空　　　室＊|<|<|<|<|<|<|<|<|<|<|<\n"
                      "^|^|^＊＊＊合　計＊＊＊|>160,000|>0|>330,000|>60,000|>5,500|>0|>10,000|"
                      ">0|>0|>81,000|>646,500\n"
                      "<|<|<|<|<|<|<|<|<|<|<|<|<|<\n"),
              Dump(t, 1, 9));
}

// Other income takes two columns, the name in 12 and the amount in 13, which pushes the row total
// to 14. Key money has column 4, so only the 1,000 remains as other income.
TEST_F(FixedStatementsTest, F4AndF5ListTheOtherLinesByName) {
    CTableItem& f4 = Draw(small, "明細表の収入Ｆ４");
    ASSERT_EQ(30, f4.m_nRows);
    EXPECT_EQ(CString("^0001|^101|<山田　太郎|<|<|>80,000|<|>5,500|<|>10,000|<|<|<町内会費|"
                      ">1,000|>96,500\n"
                      "<|<|<|<|<|>70,000|<|<|<|<|<|<|<|<|>70,000\n"
                      "^0002|^102|<佐藤　花子|>160,000|>80,000|>90,000|>40,000|<|<|<|<|<|<|<|"
                      ">370,000\n"),
              Dump(f4, 1, 4));
    EXPECT_EQ(CString("^|^|^＊＊＊合　計＊＊＊|>160,000|>80,000|>330,000|>60,000|>5,500|>0|"
                      ">10,000|>0|>0|<|>1,000|>646,500\n"),
              Dump(f4, 7, 8));
    // Name and amount share one merged heading and have no edge between them in the rows below.
    EXPECT_TRUE(f4.GetCell(12, 0)->m_bMerged);
    EXPECT_EQ(0, f4.GetCell(12, 3)->m_nRight);
    EXPECT_EQ(0x11, f4.GetCell(14, 3)->m_nRight);
    EXPECT_EQ(0x11, f4.GetCell(5, 29)->m_nBottom);
    EXPECT_EQ(0x11, f4.GetCell(5, 0)->m_nBottom);

    // From here on f4 shows the Ｆ５ table too, so its checks had to come first. Ｆ５ has a sixteenth
    // column for the planned move-out date, which moves the outer right edge from column 14 to 15.
    CTableItem& f5 = Draw(small, "明細表の収入Ｆ５");
    ASSERT_EQ(16, f5.m_nCols);
    EXPECT_EQ(CString("退去予定"), Text(f5, 15, 0));
    EXPECT_EQ(CString("2025-07-31"), Text(f5, 15, 1)); // later than today
    EXPECT_EQ(CString(""), Text(f5, 15, 5));           // 10 June is past
    EXPECT_EQ(CString("　　＊空　　　室＊"), Text(f5, 2, 6));
    EXPECT_EQ(1, f5.GetCell(14, 2)->m_nRight);
    EXPECT_EQ(0x11, f5.GetCell(15, 2)->m_nRight);
}

// Spot checks where this form differs: its own captions and vacancy text, 24 rows, and separate
// heights for the first and last row. The total again follows the last room, at row 7.
TEST_F(FixedStatementsTest, G4SmallBuilding) {
    CTableItem& t = Draw(small, "明細表の収入Ｇ４");
    ASSERT_EQ(24, t.m_nRows);
    EXPECT_EQ(CString("ｺｰﾄﾞ"), Text(t, 0, 0));
    EXPECT_EQ(CString("合　計"), Text(t, 2, 7));
    EXPECT_EQ(CString("80,000"), Text(t, 4, 3)); // 礼金 beside the deposit
    EXPECT_EQ(CString("＊＊ 空家空室 ＊＊"), Text(t, 2, 6));
    EXPECT_EQ(-340, t.m_arrRowHeight[0]);
    EXPECT_EQ(-484, t.m_arrRowHeight[23]);
    EXPECT_EQ(0x11, t.GetCell(4, 0)->m_nTop);
    EXPECT_EQ(0x11, t.GetCell(4, 23)->m_nBottom);
    EXPECT_EQ(0x11, t.GetCell(0, 12)->m_nLeft);
    EXPECT_EQ(0x11, t.GetCell(13, 12)->m_nRight);
}

TEST_F(FixedStatementsTest, VacantRoomsShowWhoMovedOutWhereTheFormSaysSo) {
    // Without its settlement slip, 103 has nothing but its name row.
    small.m_arrOwnerSlips[5]->m_nState |= CBillMonth::statePaid;
    // The simple lists give 102's move-in money a row of its own, so 103 stands a row lower.
    struct Case {
        const char* pszPhrase;
        int nCol, nRow;
        const char* psz103;
        const char* psz105;
    } const cases[] = {
        {"明細表の収入Ｂ４", 2, 6, "鈴木　一郎", "空室"},
        {"明細表の収入Ｅ４", 1, 6, "鈴木　一郎", "空室"},
        {"明細表の収入Ｃ４", 2, 5, "　　＊空　　　室＊", "　　＊空　　　室＊"},
        {"明細表の収入Ｄ４", 2, 5, "鈴木　一郎", "　　＊空　　　室＊"},
        {"明細表の収入Ｆ４", 2, 5, "鈴木　一郎", "　　＊空　　　室＊"},
        {"明細表の収入Ｆ５", 2, 5, "　　＊空　　　室＊", "　　＊空　　　室＊"},
        {"明細表の収入Ｇ４", 2, 5, "鈴木　一郎", "＊＊ 空家空室 ＊＊"},
    };
    // Room 105 is always the row after 103, so one row number serves both. 103 shows the name of
    // who moved out or the vacancy text depending on the form, while 105 shows the vacancy text in
    // each of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringToUtf8(CString(c.pszPhrase)));
        CTableItem& t = Draw(small, c.pszPhrase);
        EXPECT_EQ(CString(c.psz103), Text(t, c.nCol, c.nRow));
        EXPECT_EQ(CString(c.psz105), Text(t, c.nCol, c.nRow + 1));
    }
}

// Each amount column's total is the sum of its cells, and each row's total the sum of its
// parts, for every list of both buildings.
TEST_F(FixedStatementsTest, EveryListAddsUp) {
    CBuilding big;
    FillOverfull(big);
    // The parts leave out text columns: in Ｆ４ and Ｆ５ column 12 holds names, so the parts go from
    // 11 to 13. The caption column is where the word for total is looked for, and its value 1
    // marks Ｅ４ further down.
    struct Case {
        const char* pszPhrase;
        int nCaptionCol;
        std::vector<int> parts;
        int nTotalCol;
        int nSmallRows, nBigRows;
    } const cases[] = {
        {"明細表の収入Ｂ４", 2, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 13, 30, 47},
        {"明細表の収入Ｅ４", 1, {2, 3, 4, 5, 6, 7, 8, 9, 10}, 11, 16, 47},
        {"明細表の収入Ｃ４", 2, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 13, 30, 47},
        {"明細表の収入Ｄ４", 2, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 13, 30, 47},
        {"明細表の収入Ｆ４", 2, {3, 4, 5, 6, 7, 8, 9, 10, 11, 13}, 14, 30, 47},
        {"明細表の収入Ｆ５", 2, {3, 4, 5, 6, 7, 8, 9, 10, 11, 13}, 14, 30, 47},
        {"明細表の収入Ｇ４", 2, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 13, 24, 47},
    };
    for (const Case& c : cases) {
        for (CBuilding* pBuilding : {&small, &big}) {
            SCOPED_TRACE(CStringToUtf8(CString(c.pszPhrase)) +
                         (pBuilding == &big ? " overfull" : " small"));
            CTableItem& t = Draw(*pBuilding, c.pszPhrase);
            ASSERT_EQ(pBuilding == &big ? c.nBigRows : c.nSmallRows, t.m_nRows);
            // The total row is searched for because its place varies: the last row in Ｂ４ and Ｅ４,
            // straight under the last room in the others. The search starts at row 1, as the
            // heading is no candidate, and stops at the first match.
            int nTotalRow = -1;
            for (int r = 1; r < t.m_nRows && nTotalRow < 0; ++r)
                if (Text(t, c.nCaptionCol, r).Find("合") >= 0)
                    nTotalRow = r;
            ASSERT_GT(nTotalRow, 0);
            // The row-total column is summed downwards like the parts, so the grand total is
            // checked as well.
            std::vector<int> cols = c.parts;
            cols.push_back(c.nTotalCol);
            for (int col : cols) {
                long long nSum = 0;
                for (int r = 1; r < nTotalRow; ++r)
                    nSum += Amount(t, col, r);
                EXPECT_EQ(Amount(t, col, nTotalRow), nSum) << "column " << col;
            }
            // E4 has no column for other income, so its rows need not add up.
            if (c.nCaptionCol == 1)
                continue;
            // Runs up to and including the total row, whose own parts must also add up across.
            for (int r = 1; r <= nTotalRow; ++r) {
                long long nParts = 0;
                for (int col : c.parts)
                    nParts += Amount(t, col, r);
                EXPECT_EQ(Amount(t, c.nTotalCol, r), nParts) << "row " << r;
            }
        }
    }
    EXPECT_EQ(CString("2,254,780"), Text(Draw(big, "明細表の収入Ｃ４"), 13, 46));
}

// With refunds folded into what they pay back, the lists show the pro-rated amount as
// collected, but the building keeps its slips as stored: the building menu or the
// settlement window may write them later.
TEST_F(FixedStatementsTest, FoldedRefundsNeverReachTheBuilding) {
    small.m_arrOwnerSlips.Add(
        Slip(0x13, "2025年6月分家賃等", CDate(2025, 6, 1), {Line("家賃", 60000)}));
    // Add appends, so index 5 still names 103's settlement slip and not the June slip just added.
    CBillMonth* pSettlement = small.m_arrOwnerSlips[5];
    pSettlement->m_arrLines.Add(Line("家賃返還", -20000, 0, CBill::kindMoveOut));
    pSettlement->m_strNote = "6/15";
    // The stored total is brought in line with the new refund line before the first snapshot,
    // which compares m_nTotal too.
    pSettlement->m_nTotal = pSettlement->GetTotal(CBillMonth::totalAll);
    // Writes title, note, total and each line's name, amount and tax in array order, so a changed,
    // added, removed or moved slip or line makes the text differ.
    auto snapshot = [&] {
        CString s;
        for (INT_PTR i = 0; i < small.m_arrOwnerSlips.GetSize(); ++i) {
            const CBillMonth& slip = *small.m_arrOwnerSlips[i];
            CString one;
            one.Format("%s/%s/%d:", slip.m_strTitle.GetString(), slip.m_strNote.GetString(),
                       slip.m_nTotal);
            s += one;
            for (INT_PTR k = 0; k < slip.m_arrLines.GetSize(); ++k) {
                one.Format("%s=%d+%d,", slip.m_arrLines[k]->m_strName.GetString(),
                           slip.m_arrLines[k]->m_nAmount, slip.m_arrLines[k]->m_nTax);
                s += one;
            }
            s += "\n";
        }
        return s;
    };
    const CString strBefore = snapshot();
    // Both passes compare with the one snapshot taken before any drawing, so a change made in the
    // first pass would still show in the second.
    for (bool bMerge : {false, true}) {
        SCOPED_TRACE(bMerge);
        SetOption(ENV_PRORATA_COLLECTED, bMerge);
        CTableItem& t = Draw(small, "明細表の収入Ｃ４");
        // 103: the settlement slip first, then June.
        EXPECT_EQ(CString("20,000"), Text(t, 6, 5));
        // Folding takes the refund of 20,000 off June's rent of 60,000 and moves the remaining
        // 40,000 from the rent column to the pro-rated one. Without folding the 60,000 stays as
        // rent. These cells are read before the loops below redraw the shared table.
        EXPECT_EQ(CString(bMerge ? "" : "60,000"), Text(t, 5, 6));
        EXPECT_EQ(CString(bMerge ? "40,000" : ""), Text(t, 6, 6));
        for (const char* pszPhrase : kListNames)
            Draw(small, pszPhrase);
        for (const char* pszPhrase : kStatementNames)
            Draw(small, pszPhrase);
        EXPECT_EQ(strBefore, snapshot());
    }
}

// With a null building each phrase must return 0 and an empty value. The generator is called
// directly here, so the building level is set by hand.
TEST_F(FixedStatementsTest, NoBuildingGivesNothing) {
    CReplaceDoc& doc = Doc();
    doc.m_bBuildingLevel = 1;
    for (const char* pszPhrase : kStatementNames) {
        // Filled beforehand so that an empty string afterwards shows the call cleared it.
        CString strValue = "x";
        EXPECT_EQ(0, doc.GetPlaceholderValue(pszPhrase, strValue, nullptr, nullptr));
        EXPECT_TRUE(strValue.IsEmpty());
    }
    for (const char* pszPhrase : kListNames) {
        CString strValue = "x";
        EXPECT_EQ(0, doc.GetPlaceholderValue(pszPhrase, strValue, nullptr, nullptr));
        EXPECT_TRUE(strValue.IsEmpty());
    }
}

} // namespace
