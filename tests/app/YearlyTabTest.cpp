// The yearly income tab of the bulk-processing window over a data folder on disk with a
// settlement archive: two buildings, one with two rooms whose May slips were remitted in two
// numbered remittances and with older slips in "ARCHIVE.DAT", the other with archived slips
// only. The rows are the yearly figures of the ledger for either year; a double click shows
// a building's remittances of the year with every slip each paid out. Nothing is written
// (the clock stands at 2025-06-16 10:00: "今年" is 2025).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/BillMonthEdit.h"
#include "app/BulkMenu.h"
#include "app/Menu3Report.h"
#include "app/MenuPage3.h"
#include "app/SoukinDlg.h"
#include "app/TavelinApp.h"
#include "ledger/YearlyIncome.h"
#include "model/BuildingArchive.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "model/Money.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/core/MessageBox.h"
#include "resources/tavelin/bulk_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/remit_ids.h"
#include "resources/tavelin/selectdoc_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tools/fixture/DataFixture.h"

// Drives the real dialogs through scripts and compares what their grids show with figures the
// ledger calculates separately from the same files. SetUp saves two buildings and an archive to
// disk, Run loads them into m_store, opens the window and hands its third tab to the test's
// script, and the helpers send the notifications a user's mouse would cause. Dialog scripts must
// be registered before the action that opens their dialog, because a modal dialog runs to its end
// inside that call. The last test needs no window: it checks the ledger against generated fixture
// data.
extern CTavelinApp theApp;

namespace {

// One line of a slip. The amount is signed: in an owner slip a negative line is a deduction, as
// the -4000 of slip 501 is.
struct L {
    const char* name;
    int amount;
};

// Builds a slip on the heap that is already paid and remitted. Each caller adds the pointer to an
// array of a building and none deletes it here.
CBillMonth* Slip(const char* number, const char* title, int year, int month, std::vector<L> lines) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = number;
    p->m_strTitle = title;
    p->m_dateMonth = CDate(static_cast<short>(year), static_cast<short>(month), 1);
    for (const L& l : lines) {
        CBill* pLine = new CBill;
        pLine->m_strName = l.name;
        pLine->m_nAmount = l.amount;
        p->m_arrLines.Add(pLine);
    }
    // Taken only after the loop has added the lines, since the total is computed from them: slip
    // 501 gives 80,000 + 100,000 - 4,000 = 176,000.
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    p->m_nState = CBillMonth::statePaid | CBillMonth::stateRemitted;
    return p;
}

// The amount is stored as given and not derived from the slips, so a caller has to keep the two in
// step. An empty closed list stands for a remittance that names no slips, and the titles are then
// all that ties it to them.
CObvention* Remittance(const char* number, int year, int month, int amount, const char* titles,
                       const char* closed) {
    CObvention* p = new CObvention;
    p->m_strBillNumbers = number;
    p->m_dateReceived = CDate(static_cast<short>(year), static_cast<short>(month), 25);
    p->m_nAmount = amount;
    p->m_strContent = titles;
    p->m_strClosedSlips = closed;
    return p;
}

class YearlyTabTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        AfxGetDialogDriver().SetStrict(TRUE);
        // Saved before the first assertion below can leave SetUp early. TearDown runs even then,
        // and would otherwise overwrite the application's settings with a default m_savedEnv.
        m_savedEnv = theApp.m_env;
        theApp.m_env.m_dwOptions = ENV_DATE_YEAR4;
        theApp.m_buildingArchive.RemoveAll();
        {
            // The building lives only in this block. What the tests see later is read back from
            // the file, so a value that did not survive saving would show up as a failure.
            CBuilding b;
            b.m_nBuildingId = 0x10;
            b.m_res.m_strBuildingName = "一番館";
            b.m_strMgmtNo = "B10";
            CBillMonthArray& owner = b.m_arrOwnerSlips;
            owner.Add(Slip("501", "5月分の家賃等", 2025, 5,
                           {{"家賃", 80000}, {"礼金", 100000}, {"管理料", -4000}}));
            owner.Add(Slip("502", "5月分の家賃等", 2025, 5, {{"家賃", 60000}}));
            // The May remittance below pays 176,000 + 60,000 for the two rooms less this 3,000,
            // which makes its 233,000.
            b.m_arrSettlements.Add(Slip("551", "5月分差引", 2025, 5, {{"清掃費", 3000}}));
            // Slip 552 is not among the numbers the remittance names, yet its 7,440 counts in the
            // yearly row: 283,000 remitted in May and June less 7,440 is the 275,560 expected
            // there.
            b.m_arrDeductionSlips.Add(
                Slip("552", "5月分手数料", 2025, 5, {{"送金手数料", 440}, {"管理手数料", 7000}}));
            owner.Add(Slip("601", "6月分の家賃等", 2025, 6, {{"家賃", 50000}}));
            // One remittance paid both rooms' May slips, named by number under one title.
            b.m_arrRemittances.Add(
                Remittance("00000900", 2025, 5, 233000, "5月分の家賃等", "501,502,551"));
            b.m_arrRemittances.Add(Remittance("00000901", 2025, 6, 50000, "6月分の家賃等", "601"));
            ASSERT_EQ(1, b.SaveToFile());
        }
        {
            // Saved without any slips, so whatever the tab shows for this building can only have
            // come from the archive.
            CBuilding b;
            b.m_nBuildingId = 0x20;
            b.m_res.m_strBuildingName = "二番館";
            b.m_strMgmtNo = "B20";
            ASSERT_EQ(1, b.SaveToFile());
        }
        CBuildingArchive archive;
        CPayBuilding* p = new CPayBuilding;
        p->m_nBuildingId = 0x10;
        // Two rooms share one title here, and the remittance below carries no slip numbers to tell
        // them apart. This is the case behind the 73,000 expected for 2024, although the
        // remittance itself is 133,000.
        p->m_arrOwnerSlips.Add(Slip("1201", "12月分の家賃等", 2024, 12, {{"家賃", 80000}}));
        p->m_arrOwnerSlips.Add(Slip("1202", "12月分の家賃等", 2024, 12, {{"家賃", 60000}}));
        p->m_arrDeductionSlips.Add(Slip("1251", "12月分手数料", 2024, 12, {{"管理手数料", 7000}}));
        p->m_arrRemittances.Add(Remittance("00000800", 2024, 12, 133000, "12月分の家賃等", ""));
        archive.m_arrBuildings.Add(p);
        p = new CPayBuilding;
        p->m_nBuildingId = 0x20;
        p->m_arrOwnerSlips.Add(Slip("2101", "1月分の家賃等", 2025, 1, {{"家賃", 50000}}));
        // The refund of -1,000 sits in a deduction slip, where a negative amount is in the owner's
        // favour: 50,000 + 1,000 - 300 gives the 50,700 remitted. The fee's name also contains the
        // words for water charges, yet it is expected in the management fee column.
        p->m_arrDeductionSlips.Add(
            Slip("2151", "1月分手数料", 2025, 1, {{"水道料金の管理手数料", 300}, {"返金", -1000}}));
        p->m_arrRemittances.Add(Remittance("00000700", 2025, 1, 50700, "1月分の家賃等", ""));
        archive.m_arrBuildings.Add(p);
        ASSERT_TRUE(archive.Save());
    }
    void TearDown() override {
        theApp.m_env = m_savedEnv;
        theApp.m_buildingArchive.RemoveAll();
        StoreTest::Fixture::TearDown();
    }
    // Runs the window on its yearly income tab.
    void Run(const std::function<void(CBulkMenu&, CMenuPage3&)>& script) {
        // Loading here and not in SetUp lets a test add buildings to the folder first and still
        // find them in the window.
        m_store.LoadAll();
        CBulkMenu dlg(&m_store);
        AfxGetDialogDriver().OnDialog(IDD_BULK_MENU, [&](CDialog& d) {
            auto& bulk = static_cast<CBulkMenu&>(d);
            // Setting the selection from code does not make a tab control notify its parent, so
            // the TCN_SELCHANGE a click would cause is sent by hand. Without it the page would not
            // be switched.
            bulk.m_tab.SetCurSel(2);
            NMHDR nm{bulk.m_tab.GetSafeHwnd(), IDC_MENU_TAB, static_cast<UINT>(TCN_SELCHANGE)};
            bulk.SendMessage(WM_NOTIFY, IDC_MENU_TAB, reinterpret_cast<LPARAM>(&nm));
            auto* pPage = dynamic_cast<CMenuPage3*>(bulk.GetVisiblePage());
            // A failed assertion returns from the lambda it stands in, not from the test. One
            // inside the script therefore still reaches the OK click below, while this one skips
            // both.
            ASSERT_NE(nullptr, pPage);
            script(bulk, *pPage);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        dlg.DoModal();
        // A script left over means that a dialog the test expected never opened, which would
        // otherwise pass unnoticed along with the checks inside it.
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    }
    // Choice 0 is last year and 1 this year. SetCurSel sends no notification either, so the
    // closing of the drop-down list is reported to the page by hand.
    static void ChooseYear(CMenuPage3& page, int nChoice) {
        page.m_year.SetCurSel(nChoice);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE3_YEAR, CBN_CLOSEUP),
                         reinterpret_cast<LPARAM>(page.m_year.GetSafeHwnd()));
    }
    // Sets the row under the mouse and the selected row alike, then notifies the parent. Any
    // dialog this opens has finished by the time the call returns, so checks after it see the
    // result.
    static void DoubleClick(CWnd& parent, CFlxGrid& grid, int nRow) {
        grid.m_nMouseRow = nRow;
        grid.ClearSelection();
        grid.SelectRow(nRow);
        NMHDR nm{grid.GetSafeHwnd(), static_cast<UINT_PTR>(grid.GetDlgCtrlID()),
                 static_cast<UINT>(NM_DBLCLK)};
        parent.SendMessage(WM_NOTIFY, grid.GetDlgCtrlID(), reinterpret_cast<LPARAM>(&nm));
    }
    // Reading a cell moves the grid's current row and column to it, and they are not put back.
    static CString Cell(CFlxGrid& grid, int nRow, int nCol) {
        grid.m_nRow = nRow;
        grid.m_nCol = nCol;
        return grid.GetCell()->m_strText;
    }
    static std::vector<CString> Row(CFlxGrid& grid, int nRow) {
        std::vector<CString> cells;
        for (int c = 0; c < grid.m_nCols; ++c)
            cells.push_back(Cell(grid, nRow, c));
        return cells;
    }
    // The order of the fields has to follow the grid's nine columns, because the rows are compared
    // cell by cell as formatted text.
    static std::vector<CString> Cells(const CYearlyIncomeRow& row) {
        std::vector<CString> cells{row.strBuildingName};
        for (int n : {row.nIncome, row.nManagementFee, row.nTransferFee, row.nOtherDeductions,
                      row.nKeyMoney, row.nDeposits, row.nRenewalFees, row.nTransferred})
            cells.push_back(FormatMoney(n));
        return cells;
    }
    // The ledger's figures over the folder as another reader loads it.
    static std::vector<std::vector<CString>> LedgerRows(int nYear) {
        // A store and an archive of its own, loaded from disk, keep the expected figures
        // independent of the m_store the window works on.
        CBuildingStore store;
        store.LoadAll();
        CBuildingArchive archive;
        // EXPECT is used because the ASSERT macros return without a value and so compile only in
        // functions returning void.
        EXPECT_TRUE(archive.Load());
        CYearlyIncome income(store, archive);
        EXPECT_TRUE(income.Recalculate(nYear));
        std::vector<std::vector<CString>> rows;
        for (const CYearlyIncomeRow& row : income.m_arrRows)
            rows.push_back(Cells(row));
        return rows;
    }
    // Starts at row 1 to pass over the headings. The count is that of the buildings, which leaves
    // out the sums row after them.
    static std::vector<std::vector<CString>> GridRows(CFlxGrid& grid, int nCount) {
        std::vector<std::vector<CString>> rows;
        for (int r = 1; r <= nCount; ++r)
            rows.push_back(Row(grid, r));
        return rows;
    }

    // A member, so that it outlives the window in Run, which is given its address.
    CBuildingStore m_store;
    CEnv m_savedEnv;
};

TEST_F(YearlyTabTest, TheRowsAreTheLedgersYearlyFiguresForEitherYear) {
    const std::string before = Bytes(OsFile("10.BLD")) + Bytes(OsFile("ARCHIVE.DAT"));
    Run([&](CBulkMenu& bulk, CMenuPage3& page) {
        ASSERT_EQ(2, page.m_year.GetCount());
        // The tab opens on last year without any choice being made, so the checks down to the
        // first ChooseYear are for 2024.
        EXPECT_EQ(0, page.m_year.GetCurSel());
        EXPECT_TRUE(page.GetDlgItem(IDC_PAGE3_DOCUMENTS)->IsWindowEnabled());
        EXPECT_EQ(CString("物件名"), Cell(page.m_grid, 0, 0));
        EXPECT_EQ(CString("振込金額"), Cell(page.m_grid, 0, 8));
        // Last year: the archived December of the first building, remitted before the slips
        // were named, counts one slip for its one title: 80,000 less 7,000.
        ASSERT_EQ(4, page.m_grid.m_nRows);
        EXPECT_EQ(LedgerRows(2024), GridRows(page.m_grid, 2));
        EXPECT_EQ(CString("73,000"), Cell(page.m_grid, 1, 8));
        EXPECT_EQ(CString("合計"), Cell(page.m_grid, 3, 0));
        // Equal to the first building's figure because the second has nothing in 2024 and adds
        // zero.
        EXPECT_EQ(CString("73,000"), Cell(page.m_grid, 3, 8));

        ChooseYear(page, 1);
        EXPECT_EQ(LedgerRows(2025), GridRows(page.m_grid, 2));
        // Both rooms' May slips and June's: 190,000 with the key money apart, less the fees
        // 4,000 + 7,000, the transfer fee 440 and the cleaning 3,000 of the owner's deduction
        // slip the May remittance closed.
        EXPECT_EQ((std::vector<CString>{"一番館", "190,000", "11,000", "440", "3,000", "100,000",
                                        "0", "0", "275,560"}),
                  Row(page.m_grid, 1));
        // The archive's negative line raises the income of the second building.
        EXPECT_EQ(
            (std::vector<CString>{"二番館", "51,000", "300", "0", "0", "0", "0", "0", "50,700"}),
            Row(page.m_grid, 2));
        // 275,560 + 50,700.
        EXPECT_EQ(CString("326,260"), Cell(page.m_grid, 3, 8));

        // The nine columns fill the list, the last in view; a wider window gives the list all
        // of it and the names the extra width, and the button keeps to the right.
        auto rectOf = [&page](UINT nID) {
            CRect rc;
            page.GetDlgItem(nID)->GetWindowRect(&rc);
            return rc;
        };
        auto columnsWidth = [&page]() {
            int nSum = 0;
            for (int c = 0; c < 9; ++c)
                nSum += page.m_grid.GetColumnWidth(c);
            return nSum;
        };
        // The button's place and the width of the name column are taken before the window is
        // resized, since the checks afterwards measure the change against them.
        const CRect button = rectOf(IDC_PAGE3_DOCUMENTS);
        EXPECT_EQ(rectOf(IDC_PAGE3_GRID).Width() - 24, columnsWidth());
        CRect rc;
        bulk.GetWindowRect(&rc);
        const int nNameWidth = page.m_grid.GetColumnWidth(0);
        bulk.MoveWindow(rc.left, rc.top, rc.Width() + 1000, rc.Height() + 100, TRUE);
        CRect pageRect;
        page.GetWindowRect(&pageRect);
        EXPECT_EQ(pageRect.right - 8, rectOf(IDC_PAGE3_GRID).right);
        EXPECT_EQ(pageRect.bottom - 8, rectOf(IDC_PAGE3_GRID).bottom);
        EXPECT_EQ(button.left + 1000, rectOf(IDC_PAGE3_DOCUMENTS).left);
        EXPECT_EQ(rectOf(IDC_PAGE3_GRID).Width() - 24, columnsWidth());
        EXPECT_GT(page.m_grid.GetColumnWidth(0), nNameWidth);
        // The last column keeps its width while the name column grows.
        EXPECT_EQ(120, page.m_grid.GetColumnWidth(8));
    });
    // Compared once the window has been closed with OK, so a save on closing would be caught too.
    EXPECT_EQ(before, Bytes(OsFile("10.BLD")) + Bytes(OsFile("ARCHIVE.DAT")));
}

TEST_F(YearlyTabTest, ADoubleClickShowsTheYearsRemittancesWithEverySlipEachPaidOut) {
    const std::string before = Bytes(OsFile("10.BLD"));
    // Registered before Run, as the report opens from the double click inside it. The scripts for
    // the deeper dialogs are registered within this one, each just before the click that needs it.
    AfxGetDialogDriver().OnDialog(IDD_MENU3_REPORT, [&](CDialog& d) {
        auto& report = static_cast<CMenu3Report&>(d);
        CString strCaption;
        d.GetWindowText(strCaption);
        EXPECT_EQ(CString("送金伝票の詳細"), strCaption);
        // This year's two remittances, each with the room slips it closed.
        ASSERT_EQ(3, report.m_grid.m_nRows);
        // The closed list "501,502,551" is split by kind: owner slips in one column, the
        // settlement slip in the next. Slip 552 is missing because the remittance does not name
        // it.
        EXPECT_EQ(
            (std::vector<CString>{"2025年5月25日", "233,000", "5月分の家賃等", "501,502", "551"}),
            Row(report.m_grid, 1));
        EXPECT_EQ((std::vector<CString>{"2025年6月25日", "50,000", "6月分の家賃等", "601", ""}),
                  Row(report.m_grid, 2));
        AfxGetDialogDriver().OnDialog(IDD_SOUKIN, [&](CDialog& s) {
            CString strText;
            s.GetDlgItemText(IDC_SOUKIN_NUMBER, strText);
            EXPECT_EQ(CString("00000900"), strText);
            s.GetDlgItemText(IDC_SOUKIN_DATE, strText);
            EXPECT_EQ(CString("2025年5月25日"), strText);
            s.GetDlgItemText(IDC_SOUKIN_AMOUNT, strText);
            EXPECT_EQ(CString("233,000"), strText);
            // Enabled because this remittance closed slip 551. June's names only 601, and its
            // button is expected disabled further down.
            EXPECT_TRUE(s.GetDlgItem(IDC_SOUKIN_DEDUCTION_SLIP)->IsWindowEnabled());
            // The owner slip is shown, not changed: a closed settlement no lock holds.
            AfxGetDialogDriver().OnDialog(IDD_BILL_MONTH_EDIT, [&](CDialog& e) {
                auto& edit = static_cast<CBillMonthEdit&>(e);
                EXPECT_EQ(CString("501"), edit.m_strNumber);
                EXPECT_TRUE(static_cast<CEdit*>(e.GetDlgItem(IDC_BME_TITLE))->GetStyle() &
                            ES_READONLY);
                for (UINT nID : {IDC_BME_EDIT, IDC_BME_ADD, IDC_BME_DELETE, IDC_BME_CLOSE_SLIP})
                    EXPECT_FALSE(e.GetDlgItem(nID)->IsWindowEnabled()) << nID;
                // A read-only edit field refuses typing but still takes text set from code.
                // Pressing OK with a changed title thus tests that the dialog does not store it;
                // the slip in memory is checked below and the file at the end of the test.
                e.SetDlgItemText(IDC_BME_TITLE, "書き換え");
                static_cast<CButton*>(e.GetDlgItem(IDOK))->Click();
            });
            // The second room's slip follows.
            AfxGetDialogDriver().OnDialog(IDD_BILL_MONTH_EDIT, [&](CDialog& e) {
                EXPECT_EQ(CString("502"), static_cast<CBillMonthEdit&>(e).m_strNumber);
                e.EndDialog(IDCANCEL);
            });
            static_cast<CButton*>(s.GetDlgItem(IDC_SOUKIN_OWNER_SLIP))->Click();
            EXPECT_EQ(CString("5月分の家賃等"), report.m_pairs.m_rows[0].owner[0]->m_strTitle);
            s.EndDialog(IDOK);
        });
        DoubleClick(d, report.m_grid, 1);
        AfxGetDialogDriver().OnDialog(IDD_SOUKIN, [&](CDialog& s) {
            EXPECT_FALSE(s.GetDlgItem(IDC_SOUKIN_DEDUCTION_SLIP)->IsWindowEnabled());
            s.EndDialog(IDCANCEL);
        });
        DoubleClick(d, report.m_grid, 2);
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    Run([&](CBulkMenu&, CMenuPage3& page) {
        // The tab starts on last year, and the report is expected to list the remittances of the
        // year chosen.
        ChooseYear(page, 1);
        DoubleClick(page, page.m_grid, 1);
        // The sums row and the empty space below open nothing.
        DoubleClick(page, page.m_grid, 3);
    });
    EXPECT_EQ(before, Bytes(OsFile("10.BLD")));
}

// 書類作成 asks for the buildings first, then offers the tab's documents once for the
// selected ones; leaving the choice makes nothing and writes nothing.
TEST_F(YearlyTabTest, DocumentsAreOfferedForTheSelectedBuildings) {
    MakeBuilding(0x30, "三番館", "B30", {{0x301, "101", "山田　太郎"}});
    const std::string before = Bytes(OsFile("10.BLD"));
    // Drops messages shown earlier, so that the count of one below is this test's own.
    AfxGetScriptedMessageBox().ClearShown();
    std::vector<CString> offered;
    Run([&](CBulkMenu&, CMenuPage3& page) {
        int nRow = 0;
        // The row is looked up by building id, which spares the test any assumption about load
        // order. Row 0 holds the headings, so index i is row i + 1.
        for (INT_PTR i = 0; i < m_store.m_arrBuildings.GetSize(); ++i)
            if (m_store.m_arrBuildings[i]->m_nBuildingId == 0x30)
                nRow = static_cast<int>(i) + 1;
        ASSERT_NE(0, nRow);
        auto* pButton = static_cast<CButton*>(page.GetDlgItem(IDC_PAGE3_DOCUMENTS));
        // Nothing is selected yet, so this click may only bring the message. The document dialog's
        // script is registered after it, before the second click.
        pButton->Click();
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
        EXPECT_EQ(CString("書類を作成したい物件を選択状態にしてください"),
                  AfxGetScriptedMessageBox().GetShown()[0].text);
        page.m_grid.SelectRow(nRow);
        AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, [&](CDialog& s) {
            auto* pList = static_cast<CListBox*>(s.GetDlgItem(IDC_SELDOC_LIST));
            for (int i = 0; i < pList->GetCount(); ++i) {
                CString strRow;
                pList->GetText(i, strRow);
                offered.push_back(strRow);
            }
            static_cast<CButton*>(s.GetDlgItem(IDCANCEL))->Click();
        });
        pButton->Click();
    });
    // Comparing the whole list also fails if the document were offered twice, or if the dialog
    // never opened and the list stayed empty.
    EXPECT_EQ(std::vector<CString>{"年間収支報告書"}, offered);
    EXPECT_FALSE(theApp.GetReplaceDoc().m_bKeepSelection);
    EXPECT_EQ(before, Bytes(OsFile("10.BLD")));
}

} // namespace

// The data fixture's remittances are recorded as a remittance run records them: the year's
// figures of its buildings are what the remittances of that year paid out, not nothing.
TEST(YearlyFixtureTest, TheFixturesRemittancesCountInTheYearTheyWerePaid) {
    const std::string osData = TestSupport::MakeTempSubdir("yearly-fixture");
    DataFixtureSize size;
    size.nBuildings = 2;
    size.nTenancies = 4;
    CString strError;
    ASSERT_TRUE(WriteDataFixture(ProgramPath(osData), size, &strError)) << strError;
    CBuildingStore store;
    for (int b = 0; b < size.nBuildings; ++b) {
        std::unique_ptr<CBuilding> pBuilding =
            ReadDataFixtureBuilding(ProgramPath(osData), b, &strError);
        ASSERT_TRUE(pBuilding) << strError;
        // The store's array takes over the pointer, so the unique_ptr has to let go of it.
        store.m_arrBuildings.Add(pBuilding.release());
    }
    // Never loaded, so it is empty and the figures come from the buildings alone.
    CBuildingArchive archive;
    CYearlyIncome income(store, archive);
    // June to December 2024, then January to May 2025.
    for (int nYear : {2024, 2025}) {
        SCOPED_TRACE(nYear);
        ASSERT_TRUE(income.Recalculate(nYear));
        // The same object is recalculated for both years. Two rows again in the second round show
        // that the earlier ones were replaced and not added to.
        ASSERT_EQ(2u, income.m_arrRows.size());
        for (int b = 0; b < size.nBuildings; ++b) {
            const CBuilding& building = *store.m_arrBuildings[b];
            // The expected sum is built straight from the remittances by the year they were
            // received, without the ledger's own reckoning.
            long long nPaid = 0;
            for (INT_PTR i = 0; i < building.m_arrRemittances.GetSize(); ++i)
                if (building.m_arrRemittances[i]->m_dateReceived.m_nYear == nYear)
                    nPaid += building.m_arrRemittances[i]->m_nAmount;
            const CYearlyIncomeRow& row = income.m_arrRows[b];
            // Guards against an empty result: if neither side found a remittance, the comparison
            // of the sums below would pass as 0 = 0.
            EXPECT_GT(row.nIncome, 0) << b;
            EXPECT_GT(row.nManagementFee, 0) << b;
            EXPECT_GT(row.nTransferFee, 0) << b;
            EXPECT_EQ(nPaid, row.nTransferred) << b;
        }
    }
}
