// The 明細表 tables of a tenancy, read cell by cell from the table model the provider filled.
#include <gtest/gtest.h>

#include <vector>

#include "documents/ReplaceDoc.h"
#include "model/Cust.h"
#include "tests/placeholders/DetailFixture.h"

namespace {

using namespace DetailFixture;

class DetailTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::Agency().GetReplaceDoc().m_nOutputKind = CReplaceDoc::kRtf;
        FillSmall(cust);
    }
    CTableItem& Model() { return TestSupport::Agency().GetReplaceDoc().m_tableItem; }

    CCust cust;
};

TEST_F(DetailTablesTest, EveryTableOfASmallTenancyCellByCell) {
    for (const ExpectedTable& table : kSmallTables) {
        SCOPED_TRACE(table.pszPhrase);
        EXPECT_EQ(CString(table.pszCells), Table(cust, table.pszPhrase));
    }
}

TEST_F(DetailTablesTest, ShortPhrasesAreTheFirstTypes) {
    const std::pair<const char*, const char*> kSame[] = {
        {"明細表の賃料", "明細表の賃料のタイプ１"},
        {"明細表の契約金", "明細表の契約金のタイプ１"},
        {"明細表の更新料", "明細表の更新料のタイプ１"},
        {"明細表の解約清算", "明細表の解約清算のタイプ１"},
        {"明細表の更新通知", "明細表の更新通知のタイプ１"},
    };
    for (const auto& same : kSame) {
        SCOPED_TRACE(same.first);
        const CString strShort = Table(cust, same.first);
        EXPECT_FALSE(strShort.IsEmpty());
        EXPECT_EQ(Table(cust, same.second), strShort);
    }
}

TEST_F(DetailTablesTest, GeometryAndFontSizes) {
    struct Case {
        const char* pszPhrase;
        std::vector<UINT> edges;
        short nIndent;
        short nSize;
    };
    const Case kCases[] = {
        {"明細表の賃料のタイプ１", {2076, 3828, 5670, 8603}, 284, 20},
        {"明細表の契約金のタイプ１", {3060, 4860, 6120, 8640}, 284, 20},
        {"明細表の契約金のタイプ２", {1560, 4309, 5954, 8717}, 284, 20},
        {"明細表の更新料のタイプ１", {2076, 3828, 5670, 8603}, 284, 20},
        {"明細表の更新料のタイプ２", {3069, 5854, 8640}, 284, 21},
        {"明細表の更新料のタイプ３", {3069, 5854}, 284, 21},
        {"明細表の解約清算のタイプ１", {2076, 3828, 5670, 8603}, 284, 20},
        {"明細表の解約清算のタイプ２", {2197, 4111, 6663, 8603}, 284, 20},
        {"明細表の解約清算のタイプ３", {1077, 2948, 4025, 5952}, 99, 20},
        {"明細表の滞納のタイプ１", {2694, 4536, 5954, 8603}, 284, 20},
        {"明細表の滞納のタイプ２", {2880, 5220, 6840}, 284, 20},
        {"明細表の更新通知のタイプ１", {2880, 5763, 8647}, 284, 20},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszPhrase);
        ASSERT_FALSE(Table(cust, c.pszPhrase).IsEmpty());
        CTableItem& t = Model();
        EXPECT_EQ(c.edges, t.m_arrColRight);
        EXPECT_EQ(99, t.m_nCellGap);
        EXPECT_EQ(c.nIndent, t.m_nRowIndent);
        for (const CCellItem& cell : t.m_arrCells)
            EXPECT_EQ(c.nSize, cell.m_nSize);
    }
    // The fixed grid of the settlement form has rows of one height.
    Table(cust, "明細表の解約清算のタイプ３");
    EXPECT_EQ(std::vector<int>(4, 311), Model().m_arrRowHeight);
}

TEST_F(DetailTablesTest, WhatDrawsNoTable) {
    // Building-level documents have their own statements; a tenancy document answers no
    // other 明細表 phrase, and a month without a bill has no bill table.
    int nResult = -1;
    EXPECT_TRUE(Value(cust, "明細表の支払のタイプ１", &nResult).IsEmpty());
    EXPECT_EQ(0, nResult);
    cust.m_dateBillMonth = CDate(2025, 7, 1);
    EXPECT_TRUE(Value(cust, "明細表の賃料のタイプ１", &nResult).IsEmpty());
    EXPECT_EQ(0, nResult);
    CString strValue;
    EXPECT_EQ(0, TestSupport::Agency().GetReplaceDoc().GetPlaceholderValue(
                     "明細表の契約金のタイプ１", strValue, nullptr, nullptr));
    EXPECT_TRUE(strValue.IsEmpty());
    // A table is markup: the provider says so.
    EXPECT_FALSE(Value(cust, "明細表の契約金のタイプ１", &nResult).IsEmpty());
    EXPECT_EQ(0, nResult);
}

TEST_F(DetailTablesTest, EmptyListsGiveCaptionsAndTotals) {
    CCust empty;
    for (CItemArray* p : {&empty.m_res.m_arrMonthlyItems, &empty.m_res.m_arrMoveInItems,
                          &empty.m_res.m_arrRenewalItems, &empty.m_updating.m_arrItems,
                          &empty.m_settlement.m_arrItems})
        Clear(*p);
    empty.m_dateBillMonth = CDate(2025, 6, 1);
    empty.m_arrBills.Add(
        Bill("6月分", CDate(2025, 6, 1), CDate(2025, 5, 31), CBillMonth::statePaid, {}));
    EXPECT_EQ(CString("^賃料内訳|^請求金額|^消費税|^備考\n^合　　計|>0円|^←消費税込み|<\n"),
              Table(empty, "明細表の賃料のタイプ１"));
    EXPECT_EQ(CString("^内訳|^金額|^消費税|^備考\n<差引費用|<|<|<\n"
                      "^合　　計|>0円|^←消費税込み|<\n"),
              Table(empty, "明細表の解約清算のタイプ１"));
    EXPECT_EQ(CString("^預り金|^金額（円）|^徴収金|^金額（円）\n<小計(A)|>0|<小計(B)|>0\n"
                      "<|<|<請求額(B-A)|>0\n"),
              Table(empty, "明細表の解約清算のタイプ２"));
    EXPECT_EQ(CString("<|<|<|<\n<|<|<|<\n<|<|<|<\n<|<|<|<\n"),
              Table(empty, "明細表の解約清算のタイプ３"));
    EXPECT_EQ(CString("^更新料の内訳|^更新前賃料|^更新後賃料\n^合　　計|>0円|>0円\n"),
              Table(empty, "明細表の更新料のタイプ２"));
    EXPECT_EQ(CString("^項目|^明細|^金額\n^合　　計|<|>0円\n"),
              Table(empty, "明細表の滞納のタイプ２"));
    // No renewal items at all: an empty table, which still renders.
    Value(empty, "明細表の更新料のタイプ３");
    EXPECT_EQ(0, Model().m_nRows);
}

// 契約金のタイプ２ fills the left pair first; its total keeps a row of its own.
TEST_F(DetailTablesTest, ContractMoneyInPairsKeepsTheTotalApart) {
    struct Case {
        const char* pszWhat;
        int nMoveIn;
        int nMonthly;
        const char* pszCells;
    };
    const Case kCases[] = {
        {"nothing", 0, 0, "<手付金|>-10,000円|<|<\n<合計|>-10,000円|<|<\n"},
        {"one item", 1, 0, "<敷金|>160,000円|<|<\n<手付金|>-10,000円|<|<\n<合計|>150,000円|<|<\n"},
        {"two items", 1, 1,
         "<敷金|>160,000円|<手付金|>-10,000円\n<家賃|>40,000円|<合計|>190,000円\n"},
        // Five items in four rows: the fifth and the earnest money on the right, the
        // total on the last row.
        {"five items", 3, 2,
         "<敷金|>160,000円|<共益費|>2,500円\n<礼金|>80,000円|<手付金|>-10,000円\n"
         "<仲介手数料|>88,000円|<|<\n<家賃|>40,000円|<合計|>360,500円\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        CCust one;
        FillSmall(one);
        CItemArray& moveIn = one.m_res.m_arrMoveInItems;
        while (moveIn.GetSize() > c.nMoveIn) {
            delete moveIn[moveIn.GetSize() - 1];
            moveIn.RemoveAt(moveIn.GetSize() - 1);
        }
        // Only the first nMonthly monthly items count.
        CItemArray& monthly = one.m_res.m_arrMonthlyItems;
        for (INT_PTR i = c.nMonthly; i < monthly.GetSize(); ++i)
            monthly[i]->m_nAmount = 0;
        EXPECT_EQ(CString(c.pszCells), Table(one, "明細表の契約金のタイプ２"));
    }
}

// Next month's money taken at contract: the parking months up to the collection month, the
// months up to the prepaid-until month, or next month's items. A stored month that the
// billing page never offers counts as not set, and no count runs past a year.
TEST_F(DetailTablesTest, MoneyCollectedAheadAtContract) {
    struct Case {
        const char* pszWhat;
        BOOL bParking;
        short nParkingOffset;
        int nUntilMonth;
        CDate moveIn;
        const char* pszType1Row; // the row of 契約金のタイプ１ after the pro-rated items
        const char* pszType2Parking; // the 駐車場 cell pair of 契約金のタイプ２
    };
    const Case kCases[] = {
        // The months after the move-in month (charged pro rata on its own line), as the
        // contract money's total counts them.
        {"parking up to July", TRUE, 0, 0, CDate(2025, 6, 16),
         "<先払駐車料金|>10,000円|>1,000円|<7月分\n", "<駐車場|>15,000円"},
        {"parking collected in the move-in month: next six months on", TRUE, 5, 0,
         CDate(2025, 6, 16),
         "<先払駐車料金|>60,000円|>6,000円|<7月分,8月分,9月分,10月分,11月分,12月分\n",
         "<駐車場|>65,000円"},
        {"prepaid until March", FALSE, 0, 3, CDate(2025, 6, 16),
         "<先払料金|>855,000円|>13,500円|<7月分,8月分,9月分,10月分,11月分,12月分,"
         "1月分,2月分,3月分\n",
         "<駐車場|>95,000円"},
        {"prepaid until the month before the move-in month: eleven months", FALSE, 0, 5,
         CDate(2025, 6, 16),
         "<先払料金|>1,045,000円|>16,500円|<7月分,8月分,9月分,10月分,11月分,12月分,"
         "1月分,2月分,3月分,4月分,5月分\n",
         "<駐車場|>115,000円"},
        {"parking offset past the cycle falls back to next month", TRUE, 6, 0, CDate(2025, 6, 16),
         "<家賃|>80,000円|<|<令和7年7月分として\n", "<駐車場|>15,000円"},
        {"negative offset and month 13", TRUE, -1, 13, CDate(2025, 6, 16),
         "<家賃|>80,000円|<|<令和7年7月分として\n", "<駐車場|>15,000円"},
        {"month 0 with the parking flag clear", FALSE, 3, 0, CDate(2025, 6, 16),
         "<駐車場|>10,000円|>1,000円|<令和7年7月分として\n", "<駐車場|>15,000円"},
        // A move-in date never entered: no month to count from.
        {"no move-in date", TRUE, 0, 0, CDate(), "<先払駐車料金|>0円|>0円|<\n",
         "<駐車場|>10,000円"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        cust.m_bNextMonthRent = TRUE;
        cust.m_bParkingHalfYear = c.bParking;
        cust.m_nParkingMonth = c.nParkingOffset;
        cust.m_nYearlyMonth = c.nUntilMonth;
        cust.m_dateMoveIn = c.moveIn;
        const CString strType1 = Table(cust, "明細表の契約金のタイプ１");
        EXPECT_GE(strType1.Find(c.pszType1Row), 0) << strType1;
        const CString strType2 = Table(cust, "明細表の契約金のタイプ２");
        EXPECT_GE(strType2.Find(c.pszType2Parking), 0) << strType2;
    }
}

TEST_F(DetailTablesTest, NextMonthItemsAndDiscount) {
    cust.m_bNextMonthRent = TRUE;
    cust.m_nDiscount = 5000;
    cust.m_bProRata = FALSE;
    EXPECT_EQ(CString("^内訳|^請求金額|^消費税|^備考\n"
                      "<敷金|>160,000円|<|<\n"
                      "<礼金|>80,000円|<|<\n"
                      "<仲介手数料|>80,000円|>8,000円|<\n"
                      "<家賃|>80,000円|<|<令和7年6月分として\n"
                      "<共益費|>5,000円|>500円|<令和7年6月分として\n"
                      "<駐車場|>10,000円|>1,000円|<令和7年6月分として\n"
                      "<家賃|>80,000円|<|<令和7年7月分として\n"
                      "<共益費|>5,000円|>500円|<令和7年7月分として\n"
                      "<駐車場|>10,000円|>1,000円|<令和7年7月分として\n"
                      "<手付金|>-10,000円|<|<\n"
                      "<値引き|>-5,000円|<|<\n"
                      "<合計|>495,000円|>11,000円|<\n"),
              Table(cust, "明細表の契約金のタイプ１"));
    // No earnest money: its row stays, empty.
    cust.m_nEarnest = 0;
    EXPECT_GE(Table(cust, "明細表の契約金のタイプ１").Find("<手付金|<|<|<\n"), 0);
}

// An overfull tenancy: more of everything than the small one, and a settlement with more
// charges than the form has places.
TEST_F(DetailTablesTest, OverfullSettlementFormCarriesTheRest) {
    CItemArray& settle = cust.m_settlement.m_arrItems;
    for (int i = 1; i <= 8; ++i) {
        CString strName;
        strName.Format("補修%d", i);
        settle.Add(Item(strName, -1000 * i));
    }
    settle.Add(Item("日割返金", 3000));
    settle.Add(Item("敷金償却", -50000));
    settle.Add(Item("補修0", 0));
    // クリーニング代, 鍵交換 and 補修1-8 are ten charges: seven shown, three carried.
    EXPECT_EQ(CString("<クリーニング代|>66,000|<補修3|>3,000\n"
                      "<鍵交換|>5,000|<補修4|>4,000\n"
                      "<補修1|>1,000|<補修5|>5,000\n"
                      "<補修2|>2,000|<他3件|>21,000\n"),
              Table(cust, "明細表の解約清算のタイプ３"));
    const CString strType2 = Table(cust, "明細表の解約清算のタイプ２");
    EXPECT_GE(strType2.Find("<小計(A)|>213,000|<小計(B)|>157,000\n"
                            "<|<|<払戻額(A-B)|>56,000\n"),
              0)
        << strType2;
}

TEST_F(DetailTablesTest, OverfullTenancyTablesGrowWithTheirLists) {
    for (int i = 0; i < 30; ++i) {
        CString strName;
        strName.Format("入居%d", i);
        cust.m_res.m_arrMoveInItems.Add(Item(strName, 1000));
        cust.m_res.m_arrRenewalItems.Add(Item(strName, 100));
        cust.m_updating.m_arrItems.Add(Item(strName, 10));
        cust.m_arrBills.Add(
            Bill("追加として", CDate(2024, 1, 1), CDate(2023, 12, 31), 0, {Line("家賃", 1000)}));
    }
    struct Case {
        const char* pszPhrase;
        int nRows;
        const char* pszLast;
    };
    const Case kCases[] = {
        {"明細表の契約金のタイプ１", 9 + 30, "<合計|>387,500円|>8,750円|<\n"},
        // 36 items in 19 rows: the right pair ends with the earnest money and the total.
        {"明細表の契約金のタイプ２", 19, "<入居15|>1,000円|<合計|>395,500円\n"},
        {"明細表の更新料のタイプ１", 4 + 30, "^合　　計|>94,000円|^←消費税込み|<\n"},
        {"明細表の更新料のタイプ２", 5 + 30, "^合　　計|>97,000円|>97,300円\n"},
        {"明細表の更新料のタイプ３", 3 + 30, "<入居29|>10円\n"},
        {"明細表の滞納のタイプ１", 6 + 30, "^合　　計|<|>271,000円|<\n"},
        {"明細表の滞納のタイプ２", 10 + 60, "^合　　計|<|>281,000円\n"},
        {"明細表の更新通知のタイプ１", 8 + 30, "^合計|>97,000円|>97,300円\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszPhrase);
        const CString strCells = Table(cust, c.pszPhrase);
        EXPECT_EQ(c.nRows, Model().m_nRows);
        const CString strLast(c.pszLast);
        EXPECT_EQ(strLast, strCells.Right(strLast.GetLength())) << strCells;
    }
}

// In a workbook the amounts are bare figures; the cell formats carry the units.
TEST_F(DetailTablesTest, WorkbookAmountsAreFigures) {
    TestSupport::Agency().GetReplaceDoc().m_nOutputKind = CReplaceDoc::kXlsx;
    Value(cust, "明細表の更新通知のタイプ１");
    const CCellItem& rent = *Model().GetCell(1, 1);
    EXPECT_EQ(CString("80000"), rent.m_strText);
    EXPECT_EQ(2, rent.m_nValueType);
    // A workbook would drop the unit of an amount before tax: it stays a text.
    const CCellItem& beforeTax = *Model().GetCell(1, 2);
    EXPECT_EQ(CString("5,000円（税別）"), beforeTax.m_strText);
    EXPECT_EQ(1, beforeTax.m_nAlign);
    Value(cust, "明細表の滞納のタイプ１");
    // The due date is a day number, marked as a date of the era style the settings use.
    EXPECT_EQ(11, Model().GetCell(1, 1)->m_nValueType);
    EXPECT_EQ(CString("45747"), Model().GetCell(1, 1)->m_strText);
}

} // namespace
