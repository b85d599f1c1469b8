// The tables over every building of the store, cell by cell, from a store worked out by hand
// (StoreTablesFixture.h): the receipt lists of a period across a year end, the receipt
// ledger, the payment summary of the buildings settled on one day, and the payment
// statement of one building; a cancelled period question ends the document with nothing
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "model/Money.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/OwnerStatementFixture.h"
#include "tests/placeholders/StoreTablesFixture.h"
#include "tests/placeholders/TotalsFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using OwnerStatementFixture::Dump;
using StoreTablesFixture::kClosed;
using StoreTablesFixture::Line;
using StoreTablesFixture::Slip;

// The cells of a Dump, row by row (alignment mark first). A two-line cell holds "\r\n": a
// row ends at a "\n" not preceded by "\r".
std::vector<std::vector<CString>> Cells(const CString& strDump) {
    // An empty dump gives no rows, and text after the last row end is dropped, so a dump has to
    // close its last row with "\n".
    const std::string text(static_cast<LPCSTR>(strDump));
    std::vector<std::vector<CString>> rows;
    std::vector<CString> cells;
    std::string cell;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned char u = static_cast<unsigned char>(c);
        // Lead bytes of CP932 are 0x81 to 0x9F and 0xE0 to 0xFC. "ポ" is 0x83 0x7C, and its second
        // byte would otherwise split the cell. Half-width katakana, as in the heading "ｺｰﾄﾞ", lie
        // between the two ranges and count as single bytes. A lead byte at the very end has no
        // partner and is added alone.
        if (((u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC)) && i + 1 < text.size()) {
            // A CP932 trail byte may be '|' (the "ポ" of コーポ).
            cell += c;
            cell += text[++i];
            continue;
        }
        // In "^振込\r\n\n" the first "\n" follows "\r" and stays in the cell as its empty second
        // line; the second follows "\n" and ends the row.
        if (c == '|' || (c == '\n' && (i == 0 || text[i - 1] != '\r'))) {
            cells.push_back(cell.c_str());
            cell.clear();
            if (c == '\n') {
                rows.push_back(cells);
                cells.clear();
            }
        } else
            cell += c;
    }
    return rows;
}

// Hands the bytes on unchanged, unlike the function of the same name in
// StoreTablesDocumentTest.cpp. Both sides of a comparison stay CP932.
std::string U8(const CString& s) {
    return std::string(static_cast<LPCSTR>(s));
}

// Sets up the agency's shared generator as if a building's document were being made, then asks it
// for single placeholders without any template. The derived fixtures call this SetUp first and
// build on its state.
class StoreTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        StoreTablesFixture::MakeStore(store);
        Doc().m_script.m_pStore = &store;
        // Answers the period question. It is not needed while the dates below are set; tests that
        // clear them queue an answer first.
        Doc().m_script.m_pUi = &genUi;
        Doc().m_script.m_dateFrom = CDate(2025, 12, 21);
        Doc().m_script.m_dateTo = CDate(2026, 1, 20);
        Doc().m_script.m_nSummaryDay = 25;
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
        Doc().m_bBuildingLevel = 1;
    }
    void TearDown() override {
        // store and genUi die with the fixture but the generator does not, so it must not keep
        // pointing at them.
        Doc().m_script.m_pStore = nullptr;
        Doc().m_script.m_pUi = nullptr;
        Doc().m_script.m_dateFrom = CDate();
        Doc().m_script.m_dateTo = CDate();
        Doc().m_script.m_nSummaryDay = 0;
        Doc().m_bBuildingLevel = 0;
    }
    static CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }
    // Resets the shared table, resolves one phrase and returns the dump as text, so a test may
    // call it repeatedly. An empty strValue means that no table was made, and the result is then
    // empty. The building defaults to A-01, though the receipt lists and the summary still cover
    // the whole store.
    CString Table(const char* pszPhrase, CBuilding* pBuilding = nullptr) {
        Doc().m_tableItem.Reset(Doc().m_nOutputKind);
        CString strValue;
        EXPECT_EQ(0, Doc().GetPlaceholderValue(pszPhrase, strValue, nullptr,
                                               pBuilding ? pBuilding : store.m_arrBuildings[0]));
        return strValue.IsEmpty() ? CString() : Dump(Doc().m_tableItem);
    }

    CBuildingStore store;
    TotalsFixture::ScriptedGenUi genUi;
};

// The receipts of 12/20 and 1/21 fall outside the period, while the one of 0 yen is listed. The
// note "持参 振込" counts as 持参: 53,000 + 8,000 = 61,000. The 7,000 without a note goes to その他合計, and
// the four sums make up 170,000. Amounts moved to or from the deposit or advances appear in the
// note and leave the sums alone.
TEST_F(StoreTablesTest, ReceiptsInStoreOrderWithTheWayFromTheNote) {
    EXPECT_EQ(
        U8("^建物番号|^入居者名|^内容|^入金額|^備考\n"
           "^A-01|<山田　太郎|^12月分|>53,000|<持参\n"
           "^A-01|<山田　太郎|^1月分|>50,000|<振込\n"
           "^A-01|<山田　太郎|^|>0|<\n"
           "^A-01|<佐藤　花子|^|>40,000|<口座引落\n"
           "^A-01|<佐藤　花子|^|>8,000|<持参 振込 5,000円を預り金に加算\n"
           "^B-02|<鈴木　一郎|^|>12,000|<振込 2,000円を立替払金に充当3,000円を預り金から減額\n"
           "^B-02|<鈴木　一郎|^|>7,000|<\n"
           "<|^＊＊ 合計 ＊＊|>|>170,000|<\n"
           "<|^（うち　持参合計）|>|>61,000|<\n"
           "<|^（うち　振込合計）|>|>62,000|<\n"
           "<|^（うち　口座引落合計）|>|>40,000|<\n"
           "<|^（その他合計）|>|>7,000|<\n"),
        U8(Table("明細表の入金のタイプ１")));
}

// Three receipts entered in the same second keep the order of the walk; the exchange sort
// of old put the first of them last.
TEST_F(StoreTablesTest, ReceiptsByEntryTimeKeepTheOrderOfEqualTimes) {
    // The 0 yen receipt and the 40,000 by 口座引落 are left out. Here the note "持参 振込" counts as 振込,
    // unlike in the first list: 50,000 + 8,000 + 12,000 = 70,000. The rest, 53,000 + 7,000 =
    // 60,000, is 現金.
    EXPECT_EQ(U8("^入居者№|^アパート部屋№|^入居者名|^入金額|^備考\n"
                 "^T001|<メゾン北101|^山田　太郎|>53,000|<\n"
                 "^T003|<コーポ南201|^鈴木　一郎|>7,000|<\n"
                 "^T001|<メゾン北101|^山田　太郎|>50,000|<振込\n"
                 "^T002|<メゾン北102|^佐藤　花子|>8,000|<振込\n"
                 "^T003|<コーポ南201|^鈴木　一郎|>12,000|<振込\n"
                 "<|^現金|>|>60,000|<\n"
                 "<|^振込|>|>70,000|<\n"
                 "<|^＊＊ 合計 ＊＊|>|>130,000|<\n"),
              U8(Table("明細表の入金のタイプ２")));
}

// The label follows m_nMethod and not the note, so the 8,000 noted "持参 振込" is 持参 by its method 1.
// The 40,000 and the 0 yen receipt are left out again, and methods without a listed receipt still
// get a subtotal row of 0.
TEST_F(StoreTablesTest, ReceiptsByDateWithSubtotalsByMethod) {
    EXPECT_EQ(U8("^入居者№|^アパート部屋№|^入居者名|^入金額|^入金区分\n"
                 "^T001|<メゾン北101|^山田　太郎|>53,000|<持参(25/12/21)\n"
                 "^T003|<コーポ南201|^鈴木　一郎|>7,000|<代弁(25/12/30)\n"
                 "^T001|<メゾン北101|^山田　太郎|>50,000|<振込(26/01/05)\n"
                 "^T002|<メゾン北102|^佐藤　花子|>8,000|<持参(26/01/05)\n"
                 "^T003|<コーポ南201|^鈴木　一郎|>12,000|<振込(26/01/05)\n"
                 "<|^振替|>|>0|<\n"
                 "<|^持参|>|>61,000|<\n"
                 "<|^振込|>|>62,000|<\n"
                 "<|^代弁|>|>7,000|<\n"
                 "<|^家主徴収|>|>0|<\n"
                 "<|^＊＊ 合計 ＊＊|>|>130,000|<\n"),
              U8(Table("明細表の入金のタイプ３")));
}

TEST_F(StoreTablesTest, LedgerBreaksReceiptsIntoTheSubjectsOfTheirBills) {
    // Rows follow the store order, with the heading as row 0. The bill of the 53,000 splits it
    // into 50,000 rent and 3,000 common fee. In column 13 the second line is the change of the
    // deposit: 5,000 - 3,000 = 2,000 in the total. The subject totals 100,000 + 3,000 + 12,000
    // fall 55,000 short of 170,000, which is the three receipts without a bill: 40,000, 8,000 and
    // 7,000.
    const auto rows = Cells(Table("明細表の入金のタイプ４"));
    ASSERT_EQ(8u, rows.size()) << "heading, six receipts above 0, total";
    struct Expected {
        size_t nRow, nCol;
        const char* pszCell;
    } const kCells[] = {
        {1, 0, ">T001\r\n101"},
        {1, 1, "^12/21\r\n[2025/12]"},
        {1, 2, "<山田　太郎\r\nメゾン北"},
        {1, 3, ">50,000\r\n0"},
        {1, 4, ">3,000\r\n0"},
        {1, 13, ">53,000\r\n0"},
        {1, 14, "^現金\r\n田中"},
        {2, 1, "^01/05\r\n[2026/01]"},
        {2, 3, ">50,000\r\n0"},
        {2, 14, "^振込\r\n"},
        // Not tied to a bill: the amount as it came, columns 3 to 12 empty.
        {3, 1, "^12/27\r\n預り金"},
        {3, 3, ">\r\n"},
        {3, 12, ">\r\n"},
        {3, 13, ">40,000\r\n0"},
        {3, 14, "^振替\r\n"},
        {4, 13, ">8,000\r\n5,000"},
        // A bill of contract money only.
        {5, 1, "^01/05\r\n[契約金]"},
        {5, 9, ">12,000\r\n0"},
        {5, 13, ">12,000\r\n-3,000"},
        {6, 14, "^保証\r\n"},
        {7, 2, "^合　　計\r\n"},
        {7, 3, ">100,000\r\n0"},
        {7, 4, ">3,000\r\n0"},
        {7, 9, ">12,000\r\n0"},
        {7, 13, ">170,000\r\n2,000"},
    };
    for (const Expected& e : kCells) {
        // The row needs no check of its own, since the size was asserted above and the listed rows
        // end at 7.
        ASSERT_LT(e.nCol, rows[e.nRow].size());
        EXPECT_EQ(std::string(e.pszCell), U8(rows[e.nRow][e.nCol]))
            << "row " << e.nRow << " column " << e.nCol;
    }
}

TEST_F(StoreTablesTest, PaymentSummaryOfTheBuildingsSettledOnTheDay) {
    // Closed slips are left out, and so is the -2,500 fee line on the owner slip. For A-01, 90,000
    // + 3,300 + 60,000 = 153,300; the fees 2,500 + 500 give 3,000, and 3,000 + 300 + 8,800 + 440 =
    // 12,540 is deducted, leaving 140,760. The 40,000 noted 立替払い is part of the rent and is
    // repeated in the last column.
    EXPECT_EQ(
        U8("^ｺｰﾄﾞ|<管理物件名|>敷金保証金|>家賃|>共益費|>駐車料|>水道料|^その他|^合計|^管理費|^（"
           "消費税）|^諸費立替費|^送料|^合計|^支払額|^賃料立替額\n"
           // The owner collected 60,000 himself: in その他, 合計 and 支払額 only.
           "^A-01|<メゾン北|>0|>90,000|>3,300|>0|>0|>60,000|>153,300|>3,000|>300|>8,800|>440|>"
           "12,540|>140,760|>40,000\n"
           "^B-02|<コーポ南|>0|>70,000|>0|>5,000|>2,000|>0|>77,000|>0|>0|>0|>0|>0|>77,000|>0\n"
           "^|<＊＊＊＊ 合計 ＊＊＊＊|>0|>160,000|>3,300|>5,000|>2,000|>60,000|>230,300|>3,000|>"
           "300|>8,800|>440|>12,540|>217,760|>40,000\n"),
        U8(Table("明細表の支払総括")));

    // With no building to list, the heading and the total row remain. Columns 0 and 1 hold code
    // and name, so the amounts to check are 2 to 15.
    Doc().m_script.m_nSummaryDay = 10;
    const auto rows = Cells(Table("明細表の支払総括"));
    ASSERT_EQ(2u, rows.size()) << "no building settles on the 10th";
    EXPECT_EQ(U8("<＊＊＊＊ 合計 ＊＊＊＊"), U8(rows[1][1]));
    for (size_t c = 2; c < 16; ++c)
        EXPECT_EQ(">0", U8(rows[1][c])) << "column " << c;
}

// The period is set but holds no receipt, so no question is asked. The row counts are the heading
// plus the summary rows of each list: 1 + 5, 1 + 3, 1 + 6 and 1 + 1.
TEST_F(StoreTablesTest, EmptyPeriodGivesHeadingAndZeroSummaries) {
    Doc().m_script.m_dateFrom = CDate(2024, 1, 1);
    Doc().m_script.m_dateTo = CDate(2024, 1, 31);
    const struct {
        const char* pszPhrase;
        size_t nRows;
    } kCases[] = {{"明細表の入金のタイプ１", 6},
                  {"明細表の入金のタイプ２", 4},
                  {"明細表の入金のタイプ３", 7},
                  {"明細表の入金のタイプ４", 2}};
    for (const auto& c : kCases) {
        const auto rows = Cells(Table(c.pszPhrase));
        ASSERT_EQ(c.nRows, rows.size()) << U8(c.pszPhrase);
        // Column 3 is the amount in the first three lists and the first subject column in the
        // ledger. Searching for the digits 1 to 9 accepts both an empty cell and any zero.
        for (size_t r = 1; r < rows.size(); ++r)
            EXPECT_EQ(std::string::npos, U8(rows[r][3]).find_first_of("123456789"))
                << U8(c.pszPhrase) << " row " << r;
    }
}

TEST_F(StoreTablesTest, PeriodIsAskedOnceWhenTheDefinitionSetNone) {
    Doc().m_script.m_dateFrom = CDate();
    Doc().m_script.m_dateTo = CDate();
    // One answer serves two lists: the second has to use the dates the first one obtained. 13 rows
    // are the heading, 7 receipts and 5 sums; 12 are the heading, 5 receipts and 6 sums.
    genUi.terms.push_back({TRUE, "2025/12/21", "2026/1/20"});
    EXPECT_EQ(13u, Cells(Table("明細表の入金のタイプ１")).size());
    EXPECT_EQ(12u, Cells(Table("明細表の入金のタイプ３")).size());
    EXPECT_EQ(1u, genUi.termsAsked.size());
}

// A year of a large agency's receipts passes the table's 32,767 rows: the rest go into one
// row "他n件" and every total still counts them.
TEST_F(StoreTablesTest, ListsLongerThanTheTableCarryTheRestIntoOneRow) {
    CCust& yamada = *store.m_arrBuildings[0]->m_arrTenants[0];
    const int kExtra = 32770;
    // Entered on 1/10, these come last in the list by entry time. The ledger keeps store order, so
    // there they stand before the receipts of 佐藤 and 鈴木 and push those into the rest row.
    for (int i = 0; i < kExtra; ++i)
        StoreTablesFixture::Receive(yamada, {"", 1, 5, 2026, 1, 10, 12, "振込"});
    const struct {
        const char* pszPhrase;
        // Rows from the rest row to the end: the rest row and three sums make 4, the rest row and
        // the ledger's total make 2.
        int nFixed;
        size_t nAmountCol;
        const char* pszMoreAmount;
        const char* pszTotal;
    } kCases[] = {
        // 5 receipts of the store and 32,770 of 1 yen, 32,762 of them shown.
        {"明細表の入金のタイプ２", 4, 3, ">13", ">162,770"},
        // 6 and 32,770, 32,764 shown: the rest are 8 of 1 yen and the receipts of 佐藤 and
        // 鈴木 (67,000, 2,000 to the deposit).
        {"明細表の入金のタイプ４", 2, 13, ">67,008\r\n2,000", ">202,770\r\n2,000"},
    };
    for (const auto& c : kCases) {
        const auto rows = Cells(Table(c.pszPhrase));
        ASSERT_EQ(32767u, rows.size()) << U8(c.pszPhrase);
        // The rest row is the first of the fixed rows at the end: 32,767 - 4 = index 32,763,
        // followed by the sums in 32,764 to 32,766.
        const size_t nMoreRow = 32767u - static_cast<size_t>(c.nFixed);
        // The amount column also tells the two lists apart: the caption stands in column 1 of the
        // list by entry time and in column 2, the name column, of the ledger.
        const std::string strMore = U8(rows[nMoreRow][c.nAmountCol == 3 ? 1 : 2]);
        EXPECT_NE(std::string::npos, strMore.find("他")) << U8(c.pszPhrase) << " " << strMore;
        EXPECT_EQ(std::string(c.pszMoreAmount), U8(rows[nMoreRow][c.nAmountCol]))
            << U8(c.pszPhrase);
        EXPECT_EQ(std::string(c.pszTotal), U8(rows[32766][c.nAmountCol])) << U8(c.pszPhrase);
    }
}

// The payment statement of one building: eight item columns by size with the negative one
// at the right end, "その他" just left of it taking what no caption names, and the
// deductions below the rooms.
class PaymentStatementTest : public StoreTablesTest {
protected:
    void SetUp() override {
        // The base has to run first, since it points the script at the store. building is not
        // added to that store; the tests pass it to Table themselves.
        StoreTablesTest::SetUp();
        StoreTablesFixture::AddTenancy(building, 1, "T101", "101", "山田　太郎");
        StoreTablesFixture::AddTenancy(building, 2, "T102", "102", "佐藤　花子");
        StoreTablesFixture::AddTenancy(building, 3, "T103", "103", "");
        CBillMonthArray& owner = building.m_arrOwnerSlips;
        owner.Add(Slip("00000101", 1, 0,
                       {Line("家賃", 50000), Line("共益費", 3000), Line("駐車料", 5000),
                        Line("管理手数料", -2500)},
                       "", "1月分"));
        owner.Add(Slip("00000102", 1, 0, {Line("家賃", 50000), Line("水道代", 2200)}, "", "2月分"));
        owner.Add(Slip("00000201", 2, 0,
                       {Line("家賃", 60000), Line("礼金", 60000, CBill::kindContract),
                        Line("鍵交換", 10000), Line("町内会費", 500), Line("自転車", 300),
                        Line("家賃返還", -20000, CBill::kindMoveOut), Line("清掃", 1000)},
                       "", "1月分"));
        // This closed slip and the closed settlement below must leave no trace in the table; their
        // amounts would show at once in the totals.
        owner.Add(Slip("00000200", 2, kClosed, {Line("家賃", 99999)}, "", "12月分"));
        building.m_arrSettlements.Add(
            Slip("00000501", 0, 0, {Line("清掃費", 8800), Line("送金手数料", 440)}));
        building.m_arrSettlements.Add(Slip("00000500", 0, kClosed, {Line("修繕費", 50000)}));
    }
    CBuilding building;
};

TEST_F(PaymentStatementTest, RoomsPaddedToTwentyRowsThenDeductionsAndTotal) {
    // Columns run by their totals, from 家賃 with 160,000 down to 水道代 with 2,200. For 佐藤, その他 takes
    // 500 + 300 + 1,000 - 20,000 = -18,200. The second slip of a room gets its own row with room
    // and name blank, and room 103 keeps a row without any slip.
    CString strExpected =
        "^部屋№|^入居者名|^家賃|^礼金|^鍵交換|^駐車料|^共益費|^水道代|^その他|^管理手数料|^備　考\n"
        ">101|<山田　太郎|>50,000|<|<|>5,000|>3,000|<|<|>-2,500|<1月分\n"
        "<|<|>50,000|<|<|<|<|>2,200|<|<|<2月分\n"
        // 町内会費, 自転車, 清掃 and the refund have no column of their own.
        ">102|<佐藤　花子|>60,000|>60,000|>10,000|<|<|<|>-18,200|<|<1月分\n"
        ">103|<|<|<|<|<|<|<|<|<|<\n";
    // Four rows for the rooms, these 14 blank ones and two deductions make the twenty rows between
    // heading and total.
    for (int i = 0; i < 14; ++i)
        strExpected += "^|^|>|>|>|>|>|>|>|>|^\n";
    // The deductions are entered under その他, whose total becomes -18,200 - 8,800 - 440 = -27,440.
    // The column totals together give the payment of 210,260.
    strExpected += "<|^差引|<|<|<|<|<|<|>-8,800|<|<清掃費\n"
                   "<|<|<|<|<|<|<|<|>-440|<|<送金手数料\n"
                   "<|^合　　計|>160,000|>60,000|>10,000|>5,000|>3,000|>2,200|>-27,440|>-2,500|^"
                   "お支払金額 210,260\n";
    EXPECT_EQ(U8(strExpected), U8(Table("明細表の支払のタイプ１", &building)));
}

// A building longer than the page grows its table instead of leaving it.
TEST_F(PaymentStatementTest, ManyRoomsAndDeductionLinesGrowTheTable) {
    // Starts from the payment of the smaller statement, since the slips of SetUp are still there.
    // 30 rooms with two slips of 40,000 add 2,400,000 and the new deductions take 6,000, which
    // gives 2,604,260.
    long long nExpected = 210260;
    for (int i = 0; i < 30; ++i) {
        CString strRoom;
        strRoom.Format("%d", 201 + i);
        // Slips reach their room through the customer number, so these start at 100 to keep clear
        // of the 1 to 3 used in SetUp.
        const DWORD nCustId = static_cast<DWORD>(100 + i);
        StoreTablesFixture::AddTenancy(building, nCustId, "T", strRoom, "入居者");
        for (int k = 0; k < 2; ++k)
            building.m_arrOwnerSlips.Add(
                Slip("", static_cast<int>(nCustId), 0, {Line("家賃", 40000)}, "", "月分"));
        nExpected += 80000;
    }
    building.m_arrSettlements.Add(
        Slip("00000502", 0, 0, {Line("電球交換", 1000), Line("除草", 2000), Line("点検", 3000)}));
    nExpected -= 6000;
    const auto rows = Cells(Table("明細表の支払のタイプ１", &building));
    // Heading, 4 rows of the first rooms, 60 of the new ones, 2 + 3 deductions and the total: 71
    // rows, with no blank rows added.
    ASSERT_EQ(static_cast<size_t>(1 + 4 + 60 + 2 + 3 + 1), rows.size());
    CString strPay;
    strPay.Format("^お支払金額 %s", static_cast<LPCSTR>(FormatMoney(nExpected)));
    EXPECT_EQ(U8(strPay), U8(rows.back()[10]));
}

// A cancelled period question ends the document: no file in the DOC folder, no message.
class CancelledPeriodTest : public StoreTablesTest {
protected:
    void SetUp() override {
        StoreTablesTest::SetUp();
        m_oldHook = SetDocumentPauseHook([](DWORD) {});
        Doc().SetShell(&shell);
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        TestSupport::Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        TestSupport::Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        // The record of shown messages is shared with other tests, so it is emptied before this
        // one checks that nothing was shown.
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        // The hook and the shell go back before the base clears the script's state, the reverse of
        // SetUp.
        SetDocumentPauseHook(m_oldHook);
        Doc().SetShell(nullptr);
        StoreTablesTest::TearDown();
    }
    ScriptedDocShell shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
};

TEST_F(CancelledPeriodTest, NothingIsWrittenForEveryListThatAsks) {
    for (const char* pszPhrase : {"明細表の入金のタイプ１", "明細表の入金のタイプ２",
                                  "明細表の入金のタイプ３", "明細表の入金のタイプ４"}) {
        // Each round starts without a period again, so that the list has to ask, and queues one
        // refusal for it.
        Doc().m_script.m_dateFrom = CDate();
        Doc().m_script.m_dateTo = CDate();
        genUi.terms.push_back({FALSE, "", ""});
        // Text stands on both sides of the phrase, so a document written up to the phrase would
        // show as a file.
        TestSupport::WriteFileBytes(m_osTemplate + "/t.rtf",
                                    "{\\rtf1\\ansi\\ansicpg932 before " +
                                        std::string(EscapeRtfText(pszPhrase)) + " after}");
        Doc().m_strTemplate = "t.rtf";
        EXPECT_FALSE(Doc().Generate(store.m_arrBuildings[0], nullptr, 0)) << U8(pszPhrase);
        EXPECT_FALSE(std::filesystem::exists(m_osDoc + "/t.rtf")) << U8(pszPhrase);
        EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty()) << U8(pszPhrase);
    }
    // One question for each of the four lists: a refusal ends its generation without a second
    // question.
    EXPECT_EQ(4u, genUi.termsAsked.size());
}

} // namespace
