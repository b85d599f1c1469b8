// The payment statements of a building, opened from "詳細" of the remittance tab's row menu
// over a data folder on disk: three rooms (101 with two open slips and a closed one, 102 with
// its move-out settlement, 103 with none) and a slip of a room that was removed. Every change
// is written when the tab lets go of the building, and the tab's figures follow in yen (the
// clock stands at 2025-06-16 10:00).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/BillMonthEdit.h"
#include "app/BulkMenu.h"
#include "app/Menu2Report.h"
#include "app/MenuPage2.h"
#include "app/TavelinApp.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "platform/ui/Button.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/bulk_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/remit_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/Slips.h"

// Drives the statements window with the clicks and commands a user would cause, and checks the
// grid while it is open, the tab's figures once it has closed, and the building read back from
// disk at the end. SetUp writes the building; Open loads it into the store, goes through the bulk
// menu to the tab, runs the test's script in the window and then closes everything from the inside
// out. A script must be registered before the call that opens its window, since the window runs
// inside that call. The message box answer must also be set before Open, because the removed
// room's slip raises a question. The last test calls the month reader directly, without a window.
extern CTavelinApp theApp;

namespace {

// Asked on each Open while the building still holds a slip of a room it no longer has, so it comes
// first in the message list of every test here.
const char kRemoved[] =
    "この建物には，消された部屋があります。消された部屋の家主への支払伝票を消しますか？";
const char kBadDate[] = "日付の指定が不正です";

// Writes the parts without leading zeros, so 1 May 2025 gives "2025/5/1"; a date that was never
// set gives "0/0/0", which the month test relies on.
std::string Ymd(const CDate& d) {
    return std::to_string(d.m_nYear) + "/" + std::to_string(d.m_nMonth) + "/" +
           std::to_string(d.m_nDay);
}

// Each slip made here has the month May 2025 and the due date 10 June 2025, whatever its title
// says; the slip titled for April is no exception. The result is a raw pointer that the callers
// hand straight to one of the building's slip arrays.
CBillMonth* Slip(const char* number, const char* title, DWORD nCustId, BYTE state,
                 std::initializer_list<std::pair<const char*, int>> lines) {
    CBillMonth* p =
        TestSupport::MakeSlip(number, title, CDate(2025, 5, 1), CDate(2025, 6, 10), state, lines);
    p->m_nCustNo = static_cast<int>(nCustId);
    return p;
}

class StatementsTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        AfxGetDialogDriver().SetStrict(TRUE);
        // The settings are global to the process, so they are copied here and put back in
        // TearDown; otherwise the options set below would leak into later tests.
        m_savedEnv = theApp.m_env;
        theApp.m_env.m_dwOptions = ENV_DATE_YEAR4;
        theApp.m_env.m_dwOptions2 = 0;
        MakeBuilding(
            0x10, "一番館", "B10",
            {{0x101, "101", "青木一郎"}, {0x102, "102", "井上二郎"}, {0x103, "103", "上田三郎"}});
        {
            // Room 102 is settling the move-out of its former tenant.
            CCust cust;
            cust.m_nCustId = 0x102;
            cust.m_res.m_strBuildingName = "一番館";
            cust.m_res.m_strRoomNo = "102";
            cust.m_strName = "井上二郎";
            // The statements show this name for room 102 as long as the move-out slip is there;
            // once the slip is deleted the row goes back to m_strName.
            cust.m_settlement.m_strName = "江藤五郎";
            ASSERT_TRUE(cust.SaveToFile());
        }
        auto pBuilding = Read(0x10);
        pBuilding->m_res.m_strStatementDay = "25";
        CBillMonthArray& slips = pBuilding->m_arrOwnerSlips;
        slips.Add(
            Slip("00000101", "5月分の家賃等", 0x101, 0, {{"家賃", 100000}, {"管理手数料", -5000}}));
        // The closed slip lies between the two open ones of room 101 on purpose: rows 1 and 2 of
        // the grid are then not neighbours in the array, and moving a slip has to step over it.
        slips.Add(
            Slip("00000150", "4月分の家賃等", 0x101, CBillMonth::statePaid, {{"家賃", 100000}}));
        slips.Add(Slip("00000102", "駐車場", 0x101, 0, {{"駐車料", 10000}}));
        slips.Add(Slip("00000103", "退去清算", 0x102, 0, {{"修繕費", 30000}}));
        // No room has the number 0x199, so this slip never gets a row, yet its 70,000 counts in
        // the tab's received figure until the user agrees to remove it.
        slips.Add(Slip("00000199", "5月分の家賃等", 0x199, 0, {{"家賃", 70000}}));
        // Shares its number and customer with the owner slip above; the first test expects both to
        // go together.
        pBuilding->m_arrFeeSlips.Add(Slip("00000199", "5月分の家賃等", 0x199, 0, {{"家賃", 0}}));
        // This 2,000 belongs to no customer and is not part of the window's total, which stays
        // 100,000 + 10,000 + 30,000 = 140,000.
        pBuilding->m_arrSettlements.Add(
            Slip("00000300", "5月分差引", 0, CBillMonth::stateSlipPaid, {{"清掃費", 2000}}));
        // Open fills the store from disk, so slips that were only added in memory would not be
        // seen by the tests.
        ASSERT_EQ(1, pBuilding->SaveToFile());
    }
    void TearDown() override {
        theApp.m_env = m_savedEnv;
        StoreTest::Fixture::TearDown();
    }
    // Opens the statements of the first row through the row menu; the script works on them.
    void Open(const std::function<void(CMenu2Report&)>& script,
              const std::function<void(CMenuPage2&)>& after = nullptr) {
        // Registered before the bulk menu is run, because this window opens from within that
        // dialog's script. The OK click is done here, so a test's script must leave the window
        // open.
        AfxGetDialogDriver().OnDialog(IDD_MENU2_REPORT, [&](CDialog& d) {
            script(static_cast<CMenu2Report&>(d));
            Click(d, IDOK);
        });
        // Loading on every call lets a second Open in the same test start from what the first one
        // left on disk.
        m_store.LoadAll();
        CBulkMenu dlg(&m_store);
        AfxGetDialogDriver().OnDialog(IDD_BULK_MENU, [&](CDialog& d) {
            auto& bulk = static_cast<CBulkMenu&>(d);
            bulk.m_tab.SetCurSel(1);
            // Selecting a tab by code sends no TCN_SELCHANGE, so the notification is sent by hand
            // to make the page change.
            NMHDR nm{bulk.m_tab.GetSafeHwnd(), IDC_MENU_TAB, static_cast<UINT>(TCN_SELCHANGE)};
            bulk.SendMessage(WM_NOTIFY, IDC_MENU_TAB, reinterpret_cast<LPARAM>(&nm));
            auto* pPage = dynamic_cast<CMenuPage2*>(bulk.GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            // There is no real mouse here, so the row under the pointer is set by hand together
            // with the selection. Row 0 is the header, which makes row 1 the building.
            pPage->m_grid.m_nMouseRow = 1;
            pPage->m_grid.SelectRow(1);
            // The row menu offers "詳細" enabled.
            AfxGetPopupMenuDriver().Choose(0);
            pPage->SendMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
            const auto& menus = AfxGetPopupMenuDriver().GetShown();
            ASSERT_FALSE(menus.empty());
            const auto& items = menus.back().items;
            ASSERT_FALSE(items.empty());
            EXPECT_EQ(static_cast<UINT>(ID_PAGE2_DETAIL), items[0].nID);
            EXPECT_EQ(CString("詳細"), items[0].strText);
            EXPECT_FALSE(items[0].nFlags & MF_GRAYED);
            // The menu was answered with 0, so the command has to be sent separately. The
            // statements window opens and closes inside this call, and "after" therefore sees the
            // tab as the window left it.
            pPage->SendMessage(WM_COMMAND, ID_PAGE2_DETAIL, 0);
            if (after)
                after(*pPage);
            Click(d, IDOK);
        });
        dlg.DoModal();
        // A script left over means that its window never opened. Without this check the
        // expectations inside that script would be skipped and the test would still pass.
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    }
    // An ASSERT returns only from this helper, so after a failed click the calling script carries
    // on with its next line.
    static void Click(CWnd& w, UINT nID) {
        ASSERT_NE(nullptr, w.GetDlgItem(nID)) << nID;
        ASSERT_TRUE(static_cast<CButton*>(w.GetDlgItem(nID))->Click()) << nID;
    }
    // What the row menu sends: its commands have only hidden buttons on the window.
    static void Command(CWnd& w, UINT nID) { w.SendMessage(WM_COMMAND, nID, 0); }
    // Reads through the grid's current cell and leaves the current row and column where it put
    // them; the same holds for Colour.
    static CString Cell(CFlxGrid& grid, int nRow, int nCol) {
        grid.m_nRow = nRow;
        grid.m_nCol = nCol;
        return grid.GetCell()->m_strText;
    }
    static COLORREF Colour(CFlxGrid& grid, int nRow) {
        grid.m_nRow = nRow;
        grid.m_nCol = 0;
        return grid.GetCell()->m_crBack;
    }
    // Starts at row 1 to skip the header, and takes in the total row, which is why the expected
    // lists end with the entry for "合計".
    static std::vector<CString> Column(CFlxGrid& grid, int nCol) {
        std::vector<CString> cells;
        for (int r = 1; r < grid.m_nRows; ++r)
            cells.push_back(Cell(grid, r, nCol));
        return cells;
    }
    // The old selection is cleared first so that a command finds exactly one row chosen.
    static void Choose(CMenu2Report& dlg, int nRow) {
        dlg.m_grid.ClearSelection();
        dlg.m_grid.SelectRow(nRow);
    }
    // Uses a new object filled from disk, not the store's copy, so the checks see what was really
    // written. The number must be set before Reload, which uses it to find the file.
    std::unique_ptr<CBuilding> Read(DWORD nId) {
        std::unique_ptr<CBuilding> p(new CBuilding);
        p->m_nBuildingId = nId;
        EXPECT_EQ(1, p->Reload());
        return p;
    }
    static std::vector<CString> Numbers(const CBillMonthArray& slips) {
        std::vector<CString> numbers;
        for (INT_PTR i = 0; i < slips.GetSize(); ++i)
            numbers.push_back(slips[i]->m_strNumber);
        return numbers;
    }

    CBuildingStore m_store;
    CEnv m_savedEnv;
};

TEST_F(StatementsTest, RowsGoRoomByRoomAndARemovedRoomsSlipsStayUntilTheUserAgrees) {
    AfxGetScriptedMessageBox().Answer(IDNO);
    // The whole file is compared byte by byte, so even a rewrite that changed some unrelated field
    // would be noticed.
    const std::string before = Bytes(OsFile("10.BLD"));
    Open([&](CMenu2Report& dlg) {
        CString strCaption;
        dlg.GetWindowText(strCaption);
        EXPECT_EQ(CString("支払明細書"), strCaption);
        EXPECT_TRUE(dlg.GetDlgItem(IDC_M2R_PRINT)->IsWindowEnabled());
        // Room 101's two open slips, 102's move-out under its former tenant, 103 empty.
        EXPECT_EQ((std::vector<CString>{"101", "101", "102", "103", ""}), Column(dlg.m_grid, 0));
        EXPECT_EQ((std::vector<CString>{"青木一郎", "青木一郎", "江藤五郎", "上田三郎", "合計"}),
                  Column(dlg.m_grid, 1));
        EXPECT_EQ((std::vector<CString>{"5月分の家賃等", "駐車場", "退去清算", "", ""}),
                  Column(dlg.m_grid, 2));
        // The positive lines only; the total of what is shown.
        EXPECT_EQ((std::vector<CString>{"100,000", "10,000", "30,000", "", "140,000"}),
                  Column(dlg.m_grid, 3));
        // White marks a row with a slip, light red a room without one (103) and green the total
        // row.
        EXPECT_EQ(RGB(255, 255, 255), Colour(dlg.m_grid, 1));
        EXPECT_EQ(RGB(255, 128, 128), Colour(dlg.m_grid, 4));
        EXPECT_EQ(RGB(64, 255, 62), Colour(dlg.m_grid, 5));
    });
    EXPECT_EQ((std::vector<CString>{kRemoved}), Messages());
    // "No" kept the removed room's slips, and nothing was written.
    EXPECT_EQ(before, Bytes(OsFile("10.BLD")));

    // Forgets the first run's question, so that the list checked below holds only what the second
    // Open asked.
    Box().ClearShown();
    AfxGetScriptedMessageBox().Answer(IDYES);
    // Still six rows, the header, four room rows and the total: the removed room had no row before
    // either, so only the file shows that its slip has gone.
    Open([&](CMenu2Report& dlg) { EXPECT_EQ(6, dlg.m_grid.m_nRows); });
    EXPECT_EQ((std::vector<CString>{kRemoved}), Messages());
    const auto pBuilding = Read(0x10);
    // The closed slip 00000150 never appears in the window but must survive; only 00000199 is
    // taken out.
    EXPECT_EQ((std::vector<CString>{"00000101", "00000150", "00000102", "00000103"}),
              Numbers(pBuilding->m_arrOwnerSlips));
    EXPECT_EQ(0, pBuilding->m_arrFeeSlips.GetSize());
}

TEST_F(StatementsTest, ReorderDeleteAndALineChangedAreWrittenAndTheTabsTotalsFollow) {
    AfxGetScriptedMessageBox().Answer(IDNO); // the removed room's slip stays
    Open(
        [&](CMenu2Report& dlg) {
            // "下へ" passes the closed April slip and trades with the parking slip.
            Choose(dlg, 1);
            // In the array 101, 150, 102 becomes 102, 150, 101: the two open slips trade places
            // and the closed one keeps the middle, as the saved order at the end confirms.
            Command(dlg, IDC_M2R_DOWN);
            EXPECT_EQ(CString("駐車場"), Cell(dlg.m_grid, 1, 2));
            EXPECT_EQ(CString("5月分の家賃等"), Cell(dlg.m_grid, 2, 2));
            // "上へ" on a room's first slip, and "下へ" on its last, stay.
            Choose(dlg, 1);
            Command(dlg, IDC_M2R_UP);
            Choose(dlg, 2);
            // Row 3 belongs to room 102, so a move here would carry the slip out of its own room.
            Command(dlg, IDC_M2R_DOWN);
            EXPECT_EQ(CString("5月分の家賃等"), Cell(dlg.m_grid, 2, 2));

            // The rent corrected from 100,000 to 98,000 in the slip's lines.
            AfxGetDialogDriver().OnDialog(IDD_BILL_MONTH_EDIT, [&](CDialog& d) {
                auto& edit = static_cast<CBillMonthEdit&>(d);
                EXPECT_EQ(CString("00000101"), edit.m_strNumber);
                EXPECT_EQ(CString("2025年5月"), edit.m_strMonth);
                EXPECT_EQ(CString("2025年6月10日"), edit.m_strDueDate);
                // The header and two lines: the rent in row 1 and the fee of -5,000 in row 2.
                // Unlike the statements grid, this one shows negative lines too.
                ASSERT_EQ(3, edit.m_grid.m_nRows);
                EXPECT_EQ(CString("-5,000"), Cell(edit.m_grid, 2, 1));
                // Registered from inside the edit window's script because the line's window opens
                // on top of it, during the click on IDC_BME_EDIT.
                AfxGetDialogDriver().OnDialog(IDD_BILL_DETAIL, [&](CDialog& line) {
                    CString strAmount;
                    line.GetDlgItemText(IDC_BILLDETAIL_AMOUNT, strAmount);
                    EXPECT_EQ(CString("100,000"), strAmount);
                    line.SetDlgItemText(IDC_BILLDETAIL_AMOUNT, "98,000");
                    Click(line, IDOK);
                });
                edit.m_grid.SelectRow(1);
                Click(d, IDC_BME_EDIT);
                EXPECT_EQ(CString("98,000"), Cell(edit.m_grid, 1, 1));
                Click(d, IDOK);
            });
            Choose(dlg, 2);
            Command(dlg, IDC_M2R_DETAIL);
            // The grid adds only the positive lines, so it shows 98,000 and not the slip's total
            // of 93,000.
            EXPECT_EQ(CString("98,000"), Cell(dlg.m_grid, 2, 3));

            // The move-out slip deleted after Yes; the total row refuses.
            AfxGetScriptedMessageBox().Answer(IDYES);
            Choose(dlg, 3);
            Command(dlg, IDC_M2R_DELETE);
            // Deleting a room's last slip keeps its row, now empty and coloured like 103, so the
            // rows below do not shift and the total is still row 5.
            EXPECT_EQ(CString("102"), Cell(dlg.m_grid, 3, 0));
            EXPECT_EQ(CString("井上二郎"), Cell(dlg.m_grid, 3, 1));
            EXPECT_EQ(RGB(255, 128, 128), Colour(dlg.m_grid, 3));
            // Nothing to delete on a room without slips.
            Command(dlg, IDC_M2R_DELETE);
            Choose(dlg, 5);
            Command(dlg, IDC_M2R_DELETE);
            EXPECT_EQ(CString("合計"), Cell(dlg.m_grid, 5, 1));
            // 10,000 + 98,000. The tab's 178,000 is larger by the 70,000 of the removed room,
            // which this window does not list.
            EXPECT_EQ(CString("108,000"), Cell(dlg.m_grid, 5, 3));
        },
        [&](CMenuPage2& page) {
            // Received: 10,000 + 98,000 + the removed room's 70,000; the fee 5,000 stays.
            EXPECT_EQ(CString("178,000"), Cell(page.m_grid, 1, 4));
            EXPECT_EQ(CString("5,000"), Cell(page.m_grid, 1, 5));
        });
    EXPECT_EQ((std::vector<CString>{kRemoved, "退去清算を削除してもよろしいですか？",
                                    "差引費用は、ここでは削除できません"}),
              Messages());
    const auto pBuilding = Read(0x10);
    EXPECT_EQ((std::vector<CString>{"00000102", "00000150", "00000101", "00000199"}),
              Numbers(pBuilding->m_arrOwnerSlips));
    const CBillMonth& rent = *pBuilding->m_arrOwnerSlips[2];
    EXPECT_EQ(98000, rent.m_arrLines[0]->m_nAmount);
    // The slip's total takes the fee off, 98,000 - 5,000, so it must be worked out again when a
    // line changes.
    EXPECT_EQ(93000, rent.m_nTotal);
    // The open total is 10,000 + 98,000 + 70,000; the closed slip's 100,000 is left out, and so is
    // the fee.
    EXPECT_EQ(178000, pBuilding->GetOpenReceiptsTotal());
}

TEST_F(StatementsTest, ARoomsFirstSlipExistsOnlyWhenItsWindowEndsWithOK) {
    AfxGetScriptedMessageBox().Answer(IDNO);
    Open([&](CMenu2Report& dlg) {
        // Esc after a line was added: no slip.
        AfxGetDialogDriver().OnDialog(IDD_BILL_MONTH_EDIT, [&](CDialog& d) {
            AfxGetDialogDriver().OnDialog(IDD_BILL_DETAIL, [&](CDialog& line) {
                line.SetDlgItemText(IDC_BILLDETAIL_NAME, "共益費");
                line.SetDlgItemText(IDC_BILLDETAIL_AMOUNT, "3000");
                Click(line, IDOK);
            });
            Click(d, IDC_BME_ADD);
            // Ends the window as Esc would. The line added just before lives only in the window,
            // so it must be lost along with the slip.
            d.EndDialog(IDCANCEL);
        });
        Choose(dlg, 4);
        Command(dlg, IDC_M2R_DETAIL);
        EXPECT_EQ(RGB(255, 128, 128), Colour(dlg.m_grid, 4));

        // A second script for the same window, since the first was used up by the cancelled
        // attempt.
        AfxGetDialogDriver().OnDialog(IDD_BILL_MONTH_EDIT, [&](CDialog& d) {
            AfxGetDialogDriver().OnDialog(IDD_BILL_DETAIL, [&](CDialog& line) {
                line.SetDlgItemText(IDC_BILLDETAIL_NAME, "共益費");
                line.SetDlgItemText(IDC_BILLDETAIL_AMOUNT, "3000");
                Click(line, IDOK);
            });
            Click(d, IDC_BME_ADD);
            d.SetDlgItemText(IDC_BME_TITLE, "6月分の共益費");
            // The slash form without a day is enough; the slip is saved with the first of the
            // month, 2025/6/1.
            d.SetDlgItemText(IDC_BME_MONTH, "2025/6");
            Click(d, IDOK);
        });
        Choose(dlg, 4);
        Command(dlg, IDC_M2R_DETAIL);
        // The new slip takes over the room's empty row 4 instead of adding one, and the row turns
        // white.
        EXPECT_EQ(CString("6月分の共益費"), Cell(dlg.m_grid, 4, 2));
        EXPECT_EQ(CString("3,000"), Cell(dlg.m_grid, 4, 3));
        EXPECT_EQ(RGB(255, 255, 255), Colour(dlg.m_grid, 4));
    });
    const auto pBuilding = Read(0x10);
    // The five slips from SetUp and the new one, which goes to the end of the array, behind the
    // removed room's slip that "No" has kept.
    ASSERT_EQ(6, pBuilding->m_arrOwnerSlips.GetSize());
    const CBillMonth& added = *pBuilding->m_arrOwnerSlips[5];
    // The slip carries the customer number of the row it was opened from, which is how it finds
    // its room again.
    EXPECT_EQ(0x103, added.m_nCustNo);
    EXPECT_EQ("2025/6/1", Ymd(added.m_dateMonth));
    EXPECT_EQ(3000, added.m_nTotal);
}

// Texts that do not read are named and change nothing; the slip keeps its dates until the
// user types readable ones. "この伝票は，既に清算済み" closes the slip, which leaves the tab's open
// figures.
TEST_F(StatementsTest, UnreadableDatesAndAmountsChangeNothingAndAClosedSlipLeavesTheTab) {
    AfxGetScriptedMessageBox().Answer(IDNO);
    Open(
        [&](CMenu2Report& dlg) {
            AfxGetDialogDriver().OnDialog(IDD_BILL_MONTH_EDIT, [&](CDialog& d) {
                auto& edit = static_cast<CBillMonthEdit&>(d);
                // An amount with letters: "請求明細" names it and stays; cancelled, nothing
                // changed.
                AfxGetDialogDriver().OnDialog(IDD_BILL_DETAIL, [&](CDialog& line) {
                    line.SetDlgItemText(IDC_BILLDETAIL_AMOUNT, "1O,000");
                    Click(line, IDOK);
                    EXPECT_TRUE(line.IsWindowVisible());
                    line.EndDialog(IDCANCEL);
                });
                edit.m_grid.SelectRow(1);
                Click(d, IDC_BME_EDIT);
                // The flag stays clear when the line's window is cancelled, even though text had
                // been typed into it.
                EXPECT_FALSE(edit.m_bLinesChanged);

                // Each pair has one text that cannot be read and one that can: first a bad month,
                // then a bad due date, then month 13, then 30 February. One readable field must
                // not be enough to save.
                const struct {
                    const char* month;
                    const char* due;
                } bad[] = {{"５月ごろ", "2025年6月10日"},
                           {"2025年5月", "6月末"},
                           {"2025/13", "2025/6/10"},
                           {"2025年5月", "2025/2/30"}};
                for (const auto& c : bad) {
                    // The title is valid in every round. That it still does not reach the slip
                    // shows that a refusal stores none of the fields, not just the bad date.
                    d.SetDlgItemText(IDC_BME_TITLE, "書き換え");
                    d.SetDlgItemText(IDC_BME_MONTH, c.month);
                    d.SetDlgItemText(IDC_BME_DUE, c.due);
                    Click(d, IDOK);
                    EXPECT_TRUE(d.IsWindowVisible()) << c.month << " " << c.due;
                    EXPECT_EQ(CString("5月分の家賃等"), edit.m_pSlip->m_strTitle);
                    EXPECT_EQ("2025/5/1", Ymd(edit.m_pSlip->m_dateMonth));
                    EXPECT_EQ("2025/6/10", Ymd(edit.m_pSlip->m_dateDue));
                }
                // Readable in every form: an era, a slash.
                d.SetDlgItemText(IDC_BME_MONTH, "令和7年4月");
                d.SetDlgItemText(IDC_BME_DUE, "2025/7/31");
                // No OK follows: this button itself takes over the typed fields, marks the slip as
                // paid and ends the window. The title left from the last round, "書き換え", is
                // therefore saved as well.
                Click(d, IDC_BME_CLOSE_SLIP);
                EXPECT_EQ("2025/4/1", Ymd(edit.m_pSlip->m_dateMonth));
                EXPECT_EQ("2025/7/31", Ymd(edit.m_pSlip->m_dateDue));
            });
            Choose(dlg, 1);
            Command(dlg, IDC_M2R_DETAIL);
            // Closed: no longer among the open slips.
            EXPECT_EQ(CString("駐車場"), Cell(dlg.m_grid, 1, 2));
        },
        [&](CMenuPage2& page) { EXPECT_EQ(CString("110,000"), Cell(page.m_grid, 1, 4)); });
    // One message for the amount and one for each of the four bad date pairs, in the order they
    // were tried.
    EXPECT_EQ((std::vector<CString>{kRemoved,
                                    "金額は数字で入力してください（カンマと全角数字も使えます）",
                                    kBadDate, kBadDate, kBadDate, kBadDate}),
              Messages());
    const auto pBuilding = Read(0x10);
    // Closing a slip does not move it, so it is still the first in the array.
    const CBillMonth& closed = *pBuilding->m_arrOwnerSlips[0];
    EXPECT_TRUE(closed.m_nState & CBillMonth::statePaid);
    EXPECT_EQ(CString("書き換え"), closed.m_strTitle);
    EXPECT_EQ(100000, closed.m_arrLines[0]->m_nAmount);
}

TEST(MonthTextTest, ReadsAMonthInTheFormsUsersType) {
    // The day is dropped, so 2025/5/20 reads as 2025/5/1; the era year 令和7 is 2018 + 7 = 2025.
    // Blanks around the text and full-width digits are accepted, while a month without a year,
    // such as "5月", is refused.
    const struct {
        const char* text;
        BOOL bRead;
        const char* month;
    } cases[] = {{"2025年5月", TRUE, "2025/5/1"},
                 {"令和7年5月", TRUE, "2025/5/1"},
                 {"2025/5", TRUE, "2025/5/1"},
                 {" 2025/5/20 ", TRUE, "2025/5/1"},
                 {"２０２５年５月", TRUE, "2025/5/1"},
                 {"", FALSE, "0/0/0"},
                 {"5月", FALSE, "0/0/0"},
                 {"2025/0", FALSE, "0/0/0"},
                 {"あした", FALSE, "0/0/0"}};
    for (const auto& c : cases) {
        // A new date for every case, so that "0/0/0" proves a refused text left it unset and no
        // earlier result can show through.
        CDate month;
        EXPECT_EQ(c.bRead, ReadMonthText(c.text, month)) << c.text;
        EXPECT_EQ(c.month, Ymd(month)) << c.text;
    }
}

} // namespace
