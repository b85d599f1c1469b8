// The billing ledger, the billing lists and the billing totals of a building, cell by cell
// over a small fixture, with the bills they issue and the files they must leave alone.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/BillingCaptions.h"
#include "documents/placeholders/StatementTables.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"
#include "resources/tavelin/store_ids.h"
#include "tests/placeholders/ArrearsFixture.h"
#include "tests/placeholders/BillingFixture.h"
#include "tests/support/FolderTree.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace {

using namespace BillingFixture;

// Asks for one table at a time straight from GetBuildingStatementTable, without a template, and
// then reads the cells from the document's table item. A test therefore calls Load, then Make, and
// only then Cell, Row or Rows, which show the latest table made.
class BillingTablesTest : public ::testing::Test {
protected:
    static CReplaceDoc& Doc() {
        return static_cast<TestSupport::CPlaceholdersAgency&>(TestSupport::Agency()).m_replaceDoc;
    }
    void SetUp() override {
        // The document is shared between tests, so the date and the output kind are set afresh for
        // each one.
        Doc().m_script.m_dateReport = CDate(2025, 6, 10);
        Doc().m_nOutputKind = CReplaceDoc::kRtf;
    }
    // Expects the return value 0. The string starts as "old", so a call that never set it would
    // hand that text back. A null building is passed for the table that covers all buildings.
    CString Make(const char* pszName, CBuilding* pBuilding) {
        CString strValue = "old";
        EXPECT_EQ(0, GetBuildingStatementTable(Doc(), pszName, strValue, pBuilding));
        return strValue;
    }
    CString Cell(int nCol, int nRow) {
        CCellItem* p = Doc().m_tableItem.GetCell(nCol, nRow);
        return p ? p->m_strText : CString("<none>");
    }
    // Both ends are included, and a negative nLast means the last column.
    std::vector<CString> Row(int nRow, int nFirst = 0, int nLast = -1) {
        if (nLast < 0)
            nLast = Doc().m_tableItem.m_nCols - 1;
        std::vector<CString> v;
        for (int c = nFirst; c <= nLast; ++c)
            v.push_back(Cell(c, nRow));
        return v;
    }
    int Rows() const { return Doc().m_tableItem.m_nRows; }

    // Its constructor writes the data files before SetUp runs. Some tests make a second
    // BillingStore inside a loop; that one takes over the agency's data folder and gives this
    // one's back when it is destroyed.
    BillingStore m_store;
};

// Maps the files of the current data folder to their contents, so comparing two such maps shows
// any file added, removed or changed.
std::map<std::string, std::string> DataFolder() {
    return TestSupport::ReadFolderTree(::OsPath(TestSupport::Agency().m_strDataDir));
}

TEST_F(BillingTablesTest, LedgerOfTheMonthCellByCell) {
    CBuilding* pBuilding = m_store.Load();
    const CString strRtf = Make("明細表の請求台帳", pBuilding);
    // The RTF row mark shows that the returned text is the table itself; the cell checks below
    // read the table item instead.
    EXPECT_NE(-1, strRtf.Find("\\trowd"));
    ASSERT_EQ(8, Rows()) << "captions, six rooms, totals";
    const std::vector<CString> captions = {"部　屋", "契約者名", "入居状況", "繰越額",
                                           "家　賃", "共益費",   "駐車料",   "水道料",
                                           "",       "その他",   "当月合計", "当月請求"};
    EXPECT_EQ(captions, Row(0));
    const std::vector<std::vector<CString>> rows = {
        // Credit held comes off what is billed, not off the month.
        {"101", "佐藤一郎", "入居中", "5,000", "60,000", "0", "0", "0", "", "0", "60,000",
         "55,000"},
        // Pro-rated lines count in their item's column; the rest as other items.
        {"102", "鈴木花子", "新規", "0", "30,000", "1,650", "0", "0", "礼金\r\n事務手数料",
         "60,000\r\n11,000", "102,650", "102,650"},
        // The bill issued on the way.
        {"103", "田中次郎", "入居中", "0", "45,000", "0", "0", "0", "", "0", "45,000", "45,000"},
        {"104", "高橋退去", "退去", "0", "0", "0", "0", "0", "", "0", "0", "0"},
        {"105", "", "空室", "0", "0", "0", "0", "0", "", "0", "0", "0"},
        // The carried arrears are last month's money: in neither total.
        {"106", "渡辺五郎", "入居中", "0", "50,000", "0", "5,500", "0", "事務手数料", "500",
         "56,000", "56,000"},
    };
    // Row 0 holds the captions, so the expected room i stands in table row i + 1.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], Row(static_cast<int>(i) + 1)) << "row " << i + 1;
    // The month is 60,000 + 102,650 + 45,000 + 56,000 = 263,650. Taking off the 5,000 held for 佐藤
    // leaves 258,650 billed.
    const std::vector<CString> totals = {"** 合計金額 **", "",  "", "5,000",  "185,000", "1,650",
                                         "5,500",          "0", "", "71,500", "263,650", "258,650"};
    EXPECT_EQ(totals, Row(7));

    CTableItem& t = Doc().m_tableItem;
    // 鈴木's two other items share one cell on two lines, which gets its own line spacing; 渡辺's
    // single item keeps 0.
    EXPECT_EQ(-240, t.GetCell(8, 2)->m_nLineSpacing) << "two other items";
    EXPECT_EQ(0, t.GetCell(8, 6)->m_nLineSpacing) << "one other item";
    EXPECT_EQ(0x11, t.GetCell(4, 0)->m_nTop);
    EXPECT_EQ(0x11, t.GetCell(4, 1)->m_nTop);
    EXPECT_EQ(1, t.GetCell(4, 2)->m_nTop);
    EXPECT_EQ(0, t.GetCell(4, 2)->m_nLeft);
    EXPECT_EQ(1, t.GetCell(0, 7)->m_bMerged);
    EXPECT_EQ(0, t.GetCell(4, 7)->m_nBottom);
    EXPECT_EQ(18, t.GetCell(11, 3)->m_nSize);
    EXPECT_EQ(1, t.GetCell(11, 3)->m_nAlign);
    EXPECT_EQ(0, t.GetCell(2, 3)->m_nAlign);
}

TEST_F(BillingTablesTest, LedgerGathersEveryBillOfTheMonthNewestFirst) {
    // A second bill of June, made after the first: its lines come first among the others.
    std::unique_ptr<CCust> pSuzuki = m_store.OnDisk(kSuzuki);
    // B79 is appended behind B72, yet its 更新料 must come out ahead of 礼金. The month grows by 20,000
    // + 2,200, from 102,650 to 124,850.
    pSuzuki->m_arrBills.Add(
        Bill(2025, 6, "B79", 0, {Line("更新料", 20000), Line("日割り駐車料", 2000, 200)}));
    // Load reads the tenancies from the data folder, so the added bill must be saved before it.
    ASSERT_TRUE(pSuzuki->SaveToFile());
    Make("明細表の請求台帳", m_store.Load());
    EXPECT_EQ((std::vector<CString>{"102", "鈴木花子", "新規", "0", "30,000", "1,650", "2,200", "0",
                                    "更新料\r\n礼金\r\n事務手数料", "20,000\r\n60,000\r\n11,000",
                                    "124,850", "124,850"}),
              Row(2));
}

TEST_F(BillingTablesTest, IssuingTablesIssueOnceAndSaveIt) {
    // Each table gets a fresh store, because the first one leaves 田中 with a saved bill and the
    // second would then have nothing to issue.
    for (const char* pszName : {"明細表の請求台帳", "明細表の請求のタイプ４"}) {
        SCOPED_TRACE(pszName);
        BillingStore store;
        CBuilding* pBuilding = store.Load();
        // Makes sure 田中 starts without a bill, so the one found later was issued by the table.
        ASSERT_EQ(0, store.OnDisk(kTanaka)->m_arrBills.GetSize());
        Make(pszName, pBuilding);
        // The second run must find the bill the first one issued and add no other.
        Make(pszName, pBuilding);
        // Read back from the file, not from the loaded building, to show that the bill was saved.
        auto pTanaka = store.OnDisk(kTanaka);
        ASSERT_EQ(1, pTanaka->m_arrBills.GetSize()) << "one bill however often it is made";
        EXPECT_EQ(6, pTanaka->m_arrBills[0]->m_dateMonth.m_nMonth);
        // The amount comes from the monthly item 賃貸料 that Shape gives each tenancy.
        EXPECT_EQ(45000, pTanaka->m_arrBills[0]->GetTotalOfNames("賃貸料"));
        // Not under contract: nothing issued.
        EXPECT_EQ(0, store.OnDisk(kTakahashi)->m_arrBills.GetSize());
        // 佐藤 already had his June bill, so he gets no second one.
        EXPECT_EQ(1, store.OnDisk(kSato)->m_arrBills.GetSize());
    }
}

// The 15th and the 16th are the two sides of the change: up to the 15th the ledger is for the
// current month, from the 16th for the next.
TEST_F(BillingTablesTest, ComingMonthFollowsTheSixteenth) {
    const struct {
        int day;
        int month;        // of the bill 田中 gets
        const char* rent; // 佐藤's rent in the ledger: his June bill, or the July one issued
    } cases[] = {{15, 6, "60,000"}, {16, 7, "45,000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        BillingStore store;
        CBuilding* pBuilding = store.Load();
        // Must follow the store's constructor, which sets today to the 10th.
        BillFixture::SetToday(2025, 6, c.day);
        Make("明細表の請求台帳", pBuilding);
        // On the 15th his existing June bill gives 60,000. On the 16th a July bill is issued from
        // his monthly item of 45,000.
        EXPECT_EQ(CString(c.rent), Cell(4, 1));
        auto pTanaka = store.OnDisk(kTanaka);
        // Exactly one bill, so on the 16th the July bill is issued without one for June.
        ASSERT_EQ(1, pTanaka->m_arrBills.GetSize());
        EXPECT_EQ(c.month, pTanaka->m_arrBills[0]->m_dateMonth.m_nMonth);
    }
}

TEST_F(BillingTablesTest, ListsAndTotalsLeaveEveryFileAsItWas) {
    CBuilding* pBuilding = m_store.Load();
    // Taken after Load, so the comparison covers only what making the tables does.
    const auto before = DataFolder();
    // Two empty snapshots would compare equal and prove nothing.
    ASSERT_FALSE(before.empty());
    for (const char* pszName :
         {"明細表の請求のタイプ１", "明細表の請求のタイプ３", "明細表の請求建物のタイプ１"}) {
        SCOPED_TRACE(pszName);
        EXPECT_FALSE(Make(pszName, pBuilding).IsEmpty());
        EXPECT_TRUE(before == DataFolder()) << "no record written, no copy in BACKUP";
    }
    // The lists show 田中's 45,000 as if billed, but his file must still hold no bill.
    EXPECT_EQ(0, m_store.OnDisk(kTanaka)->m_arrBills.GetSize());
}

TEST_F(BillingTablesTest, WideListSpreadsTheBillOverItsColumns) {
    CBuilding* pBuilding = m_store.Load();
    Make("明細表の請求のタイプ１", pBuilding);
    ASSERT_EQ(8, Rows());
    ASSERT_EQ(17, Doc().m_tableItem.m_nCols);
    EXPECT_EQ((std::vector<CString>{"NO", "ｺｰﾄﾞ", "入居者名", "電話番号", "滞納分", "賃貸料",
                                    "駐車料", "", "", "", "", "", "", "", "", "", "＊合計＊"}),
              Row(0));
    // 佐藤 calls his rent 家賃, which no caption names: the lines go on in bill order.
    EXPECT_EQ((std::vector<CString>{"101", "A-101", "佐藤一郎",
                                    "(自)011-111-1111\r\n(勤)011-222-2222\r\n(保)011-444-4444\r\n",
                                    "", "", "", "60,000\r\n家賃", "-5,000\r\n預り金", "", "", "",
                                    "", "", "", "", "55,000"}),
              Row(1));
    // 田中's June bill as it would be issued, though nothing is issued here.
    EXPECT_EQ(CString("45,000"), Cell(5, 3));
    // The bill worked out for display counts in the row total too.
    EXPECT_EQ(CString("45,000"), Cell(16, 3));
    // 事務手数料 has no caption of its own, so it takes the first free column with its name below the
    // amount.
    EXPECT_EQ((std::vector<CString>{"10,000", "50,000", "5,500", "500\r\n事務手数料", ""}),
              Row(6, 4, 8));
    // This list counts the carried arrears: 10,000 + 50,000 + 5,500 + 500 = 66,000.
    EXPECT_EQ(CString("66,000"), Cell(16, 6));
    // The free columns are added by position, whatever item each tenant has there: 60,000 + 30,000
    // + 500 = 90,500, then -5,000 + 1,650 = -3,350. The last cell is 55,000 + 102,650 + 45,000 +
    // 66,000 = 268,650.
    EXPECT_EQ(
        (std::vector<CString>{"", "", "＊　合計　＊", "", "10,000", "95,000", "5,500", "90,500",
                              "-3,350", "60,000", "11,000", "0", "0", "0", "0", "0", "268,650"}),
        Row(7));
    CTableItem& t = Doc().m_tableItem;
    EXPECT_EQ(0, t.GetCell(5, 3)->m_nLeft);
    EXPECT_EQ(0, t.GetCell(5, 3)->m_nRight);
    EXPECT_EQ(18, t.GetCell(0, 3)->m_nSize);
    EXPECT_EQ(21, t.GetCell(2, 3)->m_nSize);
}

TEST_F(BillingTablesTest, NarrowListKeepsArrearsAndOfficeFeeApart) {
    CBuilding* pBuilding = m_store.Load();
    Make("明細表の請求のタイプ３", pBuilding);
    ASSERT_EQ(8, Rows());
    EXPECT_EQ(CString("＊合計＊"), Cell(15, 0));
    // The last column carries remarks; for a direct debit tenancy it shows a mark for the bank, or
    // ERR when the account is incomplete.
    EXPECT_EQ(CString("備考"), Cell(16, 0));
    // Arrears with the office fee below them; the row total leaves both out, the figure in
    // brackets holds them.
    EXPECT_EQ((std::vector<CString>{"10,000\r\n500\r\n事務手数料", "50,000", "5,500", "", "", "",
                                    "", "", "", "", "", "55,500\r\n(66,000)", "ERR"}),
              Row(6, 4, 16));
    // An office fee without arrears still counts, under the arrears.
    EXPECT_EQ((std::vector<CString>{"\r\n11,000\r\n事務手数料", "", "", "30,000\r\n日割り家賃",
                                    "1,650\r\n日割共益費", "60,000\r\n礼金", "", "", "", "", "",
                                    "91,650\r\n(102,650)", ""}),
              Row(2, 4, 16));
    // The first cell joins arrears and office fees: 10,000 + 500 + 11,000 = 21,500. The last is
    // the sum without them, 268,650 - 21,500 = 247,150.
    EXPECT_EQ((std::vector<CString>{"21,500", "95,000", "5,500", "90,000", "-3,350", "60,000", "0",
                                    "0", "0", "0", "0", "247,150"}),
              Row(7, 4, 15));
    EXPECT_EQ(-200, Doc().m_tableItem.m_arrRowHeight[0]);
}

TEST_F(BillingTablesTest, BankMarkOfADirectDebitTenancy) {
    // The mark is not simply the first character of the name: 沖縄海邦銀行 gives 海. An incomplete
    // account gives ERR whatever the bank.
    const struct {
        const char* bank;
        bool complete;
        const char* mark;
    } cases[] = {{"北洋銀行", true, "北"},
                 {"沖縄海邦銀行", true, "海"},
                 {"北洋銀行", false, "ERR"},
                 {"ｱｵﾊﾞ信金", true, "ｱ"}};
    CBuilding* pBuilding = m_store.Load();
    // Index 5 is 渡辺 in room 106, shown in table row 6 below the captions. The account is changed
    // only in memory, and the list made from the loaded tenancy picks it up.
    CCust& cust = *pBuilding->m_arrTenants[5];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        cust.m_account.m_strBankName = c.bank;
        cust.m_account.m_strBankKana = "ｷﾞﾝｺｳ";
        // Clearing the bank code alone is enough to make the account incomplete.
        cust.m_account.m_strBankCode = c.complete ? "0501" : "";
        cust.m_account.m_strBranchName = "本店";
        cust.m_account.m_strBranchKana = "ﾎﾝﾃﾝ";
        cust.m_account.m_strBranchCode = "001";
        cust.m_account.m_strAccountType = "1";
        cust.m_account.m_strAccountNo = "1234567";
        cust.m_account.m_strHolder = "渡辺五郎";
        cust.m_account.m_strHolderKana = "ﾜﾀﾅﾍﾞｺﾞﾛｳ";
        Make("明細表の請求のタイプ３", pBuilding);
        EXPECT_EQ(CString(c.mark), Cell(16, 6));
    }
}

TEST_F(BillingTablesTest, ComingMonthLedgerByBillingSubject) {
    CBuilding* pBuilding = m_store.Load();
    Make("明細表の請求のタイプ４", pBuilding);
    ASSERT_EQ(8, Rows());
    ASSERT_EQ(19, Doc().m_tableItem.m_nCols);
    EXPECT_EQ(CString("家　賃\r\n倉庫・地代"), Cell(4, 0));
    EXPECT_EQ(CString("請求額\r\n入区"), Cell(18, 0));
    // A tenant number with a hyphen shows what follows it; the bank under the room.
    EXPECT_EQ((std::vector<CString>{"3", "106\r\n北洋銀行", "渡辺五郎\r\n", "10,000\r\n",
                                    "50,000\r\n0", "0\r\n0", "5,000\r\n0"}),
              Row(6, 0, 6));
    // Rent 50,000, parking 5,500 and the office fee 500 make the month; the next column adds the
    // 10,000 of arrears to reach 66,000.
    EXPECT_EQ(CString("56,000\r\n"), Cell(14, 6));
    EXPECT_EQ(CString("66,000\r\n"), Cell(15, 6));
    EXPECT_EQ(CString("\r\n"), Cell(16, 6));
    EXPECT_EQ(CString("0\r\n"), Cell(17, 6));
    EXPECT_EQ(CString("66,000\r\n"), Cell(18, 6));
    // A room that was never let gets a fixed text in place of a name.
    EXPECT_EQ(CString("** 空家空室 **\r\n"), Cell(2, 5));
    // Only the settlement of this former tenant holds a name, so the cell must be filled from
    // there.
    EXPECT_EQ(CString("高橋退去\r\n"), Cell(2, 4));
    EXPECT_EQ(CString("合計金額"), Cell(2, 7));
    CTableItem& t = Doc().m_tableItem;
    EXPECT_EQ(0, t.GetCell(4, 0)->m_nTop);
    EXPECT_EQ(1, t.GetCell(4, 0)->m_nBottom);
    EXPECT_EQ(1, t.GetCell(4, 1)->m_nTop);
    EXPECT_EQ(18, t.GetCell(4, 1)->m_nSize);
}

TEST_F(BillingTablesTest, ComingMonthCaptionsAreSettings) {
    CWinApp program("Tavelin");
    // Sets where the profile values are kept, so it comes before the first write.
    program.SetRegistryKey("VOR");
    ASSERT_TRUE(program.WriteProfileString("BillingCaptions", "Column5", "管理費\r\n町会費"));
    EXPECT_EQ(CString("管理費\r\n町会費"), BillingLedgerCaption(5));
    // Only column 5 was written, so column 4 falls back to its default caption, while column 14
    // has none and gives an empty text.
    EXPECT_EQ(CString(DefaultBillingLedgerCaption(4)), BillingLedgerCaption(4));
    EXPECT_EQ(CString(), BillingLedgerCaption(14));
    CBuilding* pBuilding = m_store.Load();
    Make("明細表の請求のタイプ４", pBuilding);
    EXPECT_EQ(CString("管理費\r\n町会費"), Cell(5, 0));
    // Writing a null value removes the entry, so later tests see the default caption again.
    ASSERT_TRUE(program.WriteProfileString("BillingCaptions", "Column5", nullptr));
}

TEST_F(BillingTablesTest, BusyTenancyIsNamedAndLeftOut) {
    // The retry dialog is built from the program's resources, so they are parsed from the source
    // tree first. The path is found by cutting __FILE__ at "/tests/".
    AfxGetResources().Clear();
    const std::string file = __FILE__;
    CString error;
    ASSERT_TRUE(AfxGetResources().ParseFile(
        file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc", &error))
        << error;
    const struct {
        const char* name;
        int nNoteCol; // the last column, which the merged note leaves alone
    } tables[] = {{"明細表の請求台帳", 11}, {"明細表の請求のタイプ４", 18}};
    for (const auto& table : tables) {
        SCOPED_TRACE(table.name);
        BillingStore store;
        // Holds 佐藤's tenancy file as another PC would, from before the store is loaded until
        // LetGo.
        ArrearsFixture::OtherPc other(store.TenancyOsPath(kSato));
        ASSERT_TRUE(other.Holds());
        CBuilding* pBuilding = store.Load();
        int nAsked = 0;
        // Answers the retry question with Cancel and counts how often it is asked; giving up once
        // must be enough for the whole table.
        AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [&](CDialog& d) {
            ++nAsked;
            ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click());
        });
        AfxGetScriptedMessageBox().ClearShown();
        Make(table.name, pBuilding);
        EXPECT_EQ(1, nAsked);
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        ASSERT_EQ(1u, shown.size());
        // The message names building and room, so the user knows which tenancy is missing from the
        // table.
        EXPECT_NE(-1, shown[0].text.Find("桜荘:101"));
        ASSERT_EQ(9, Rows()) << "captions, five rooms, totals, the note, one row to spare";
        // With 101 left out, 102 moves up to the first row below the captions. The type 4 table
        // shows the tenant number in column 0 and the room in column 1, and Left(3) drops the bank
        // line under the room.
        EXPECT_EQ(CString("102"), Cell(table.nNoteCol == 11 ? 0 : 1, 1).Left(3));
        // Captions are row 0, the five rooms rows 1 to 5 and the totals row 6, so the note stands
        // in row 7.
        EXPECT_EQ(CString("※この表は不完全です。使用中で読めなかった部屋：桜荘:101"), Cell(0, 7));
        EXPECT_EQ(1, Doc().m_tableItem.GetCell(table.nNoteCol - 1, 7)->m_bMerged);
        other.LetGo();
        EXPECT_EQ(1, store.OnDisk(kTanaka)->m_arrBills.GetSize()) << "the others still billed";
    }
    // The resource set is shared by the whole program, so it is emptied again for the tests that
    // follow.
    AfxGetResources().Clear();
}

TEST_F(BillingTablesTest, BillingTotalsOfEveryBuilding) {
    m_store.Load();
    // No building is passed: the table takes its buildings from the store that Load has just
    // offered to the agency.
    Make("明細表の請求建物のタイプ１", nullptr);
    ASSERT_EQ(3, Rows());
    EXPECT_EQ((std::vector<CString>{"建物番号", "建物名", "請求額合計", "備考"}), Row(0));
    // June: 佐藤 55,000, 鈴木 102,650, 田中 45,000 as it would be issued, 渡辺 66,000.
    EXPECT_EQ((std::vector<CString>{"S-30", "桜荘", "268,650", ""}), Row(1));
    // With a single building the grand total equals its row.
    EXPECT_EQ((std::vector<CString>{"", "＊＊ 合計 ＊＊", "268,650", ""}), Row(2));
}

} // namespace
