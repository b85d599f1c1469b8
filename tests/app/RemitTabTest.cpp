// The remittance tab of the bulk-processing window over a data folder on disk: three
// buildings remitted while a second process holds one (named, skipped, no transfer request),
// the owner transfer file written from the requests with one corrected by hand, a second
// output that writes nothing unless asked, the deduction window, and the recalculation that
// leaves a remitted month alone (the clock stands at 2025-06-16 10:00).
#include <gtest/gtest.h>

#include <dirent.h>

#include <memory>
#include <string>
#include <vector>

#include "app/BulkMenu.h"
#include "app/Menu2Detail.h"
#include "app/MenuPage2.h"
#include "app/TavelinApp.h"
#include "bank/FurikomiDetail.h"
#include "bank/FurikomiKv.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "model/RecordList.h"
#include "platform/shell/FileDialog.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/bulk_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/remit_ids.h"
#include "resources/tavelin/settle_ids.h"
#include "resources/tavelin/store_ids.h"
#include "tests/bank/BankFiles.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/Slips.h"

// Runs the monthly remittance from the window down to the files. The fixture writes three
// buildings to disk, the window loads them into its store, and scripts queued with the dialog
// driver work the tab and the windows it opens. Results are then read back from the building
// files, the request list and the bank file, so the checks cover what was saved and not just what
// was shown. The application object is global: its settings and lists are changed for a test and
// put back afterwards.
extern CTavelinApp theApp;

namespace {

using StoreTest::CPeer;

// A month is written as its first day.
const CDate kMay(2025, 5, 1), kJun(2025, 6, 1);

// Gives each slip the same title and the same date, so callers state only what differs; one that
// needs another title sets it afterwards. The result is a bare pointer that the callers hand to a
// building's or tenant's array.
CBillMonth* Slip(const char* number, CDate month, BYTE state,
                 std::initializer_list<std::pair<const char*, int>> lines) {
    return TestSupport::MakeSlip(number, "5月分の家賃等", month, CDate(2025, 6, 10), state, lines);
}

class RemitTabTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        AfxGetDialogDriver().SetStrict(TRUE);
        // Copied before the first change, so TearDown can restore the settings as a whole.
        m_savedEnv = theApp.m_env;
        theApp.m_env.m_nBillNo = 500;
        theApp.m_env.m_nTaxRate = 10;
        theApp.m_env.m_dwOptions = ENV_DATE_YEAR4;
        theApp.m_env.m_dwOptions2 = ENV2_OWNER_TRANSFER_FB;
        theApp.m_env.m_nFbCodeSet = 0;
        theApp.m_env.m_nFbMaxRecords = 1000;
        CAccount* pSource = new CAccount;
        // This bank's code decides the form of the transfer file: the last test on the records
        // expects a mark in the final position of each transfer because of it.
        pSource->m_strBankCode = "0187";
        pSource->m_strBankName = "青空銀行";
        pSource->m_strBankKana = "ｱｵｿﾞﾗ";
        pSource->m_strBranchCode = "001";
        pSource->m_strBranchName = "本店";
        pSource->m_strBranchKana = "ﾎﾝﾃﾝ";
        pSource->m_strAccountType = "普通";
        pSource->m_strAccountNo = "7654321";
        pSource->m_strHolderKana = "ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ";
        // Comes back in the header record of the transfer file, ten characters from offset 4.
        pSource->m_strConsignorCode = "9876543210";
        theApp.m_env.m_arrAccounts.Add(pSource);
        // Starts with no requests in memory, so the rows seen in the transfer window come from the
        // remittance made by the test.
        theApp.m_furikomiList.RemoveAll();
        theApp.m_furikomiList.m_timeFile = CTime();
        // Each building: May's rent 100,000 less the fee 5,000 received for its owner, and
        // May's deductions, cleaning 2,200, entered.
        const struct {
            DWORD id;
            const char* name;
            const char* owner;
            const char* ownerNo;
            const char* bank;
        } buildings[] = {{0x10, "一番館", "青木一郎", "12", "0005"},
                         {0x20, "二番館", "井上二郎", "13", "0009"},
                         {0x30, "三番館", "上田三郎", "14", "0005"}};
        // The first and third owners bank at 0005, the second at 0009. When the second building is
        // skipped, a single bank is left to offer in the transfer window.
        for (const auto& spec : buildings) {
            CBuilding b;
            b.m_nBuildingId = spec.id;
            b.m_res.m_strBuildingName = spec.name;
            b.m_res.m_strStatementDay = "25";
            // Hexadecimal, so 0x10 becomes "B10". The building files are named in the same way, as
            // in 10.BLD and 20.BLD.
            b.m_strMgmtNo.Format("B%X", static_cast<unsigned>(spec.id));
            b.m_owner.m_strName = spec.owner;
            b.m_owner.m_strMgmtNo = spec.ownerNo;
            CAccount& a = b.m_owner.m_account;
            a.m_strBankCode = spec.bank;
            a.m_strBankName = strcmp(spec.bank, "0005") == 0 ? "三葉銀行" : "港銀行";
            a.m_strBankKana = "ｷﾞﾝｺｳ";
            a.m_strBranchCode = "010";
            a.m_strBranchName = "駅前支店";
            a.m_strBranchKana = "ｴｷﾏｴ";
            a.m_strAccountType = "普通";
            a.m_strAccountNo = "1234567";
            a.m_strHolderKana = "ｵｰﾅｰ";
            // State 0 leaves the slip open, which means its money still has to go to the owner.
            // The fee is a negative line: 100,000 - 5,000 = 95,000 before deductions.
            b.m_arrOwnerSlips.Add(
                Slip("00000101", kMay, 0, {{"家賃", 100000}, {"管理手数料", -5000}}));
            CBillMonth* pDeduction =
                Slip("00000102", kMay, CBillMonth::stateSlipPaid, {{"清掃費", 2000}});
            // Slip takes only names and amounts, so the tax is put on by hand and the total set to
            // match: 2,000 + 200 = 2,200.
            pDeduction->m_arrLines[0]->m_nTax = 200;
            pDeduction->m_nTotal = 2200;
            b.m_arrSettlements.Add(pDeduction);
            ASSERT_EQ(1, b.SaveToFile());
        }
    }
    void TearDown() override {
        theApp.m_env = m_savedEnv;
        theApp.m_furikomiList.RemoveAll();
        StoreTest::Fixture::TearDown();
    }
    // Runs the window; the script works on its remittance tab.
    void Run(const std::function<void(CMenuPage2&)>& script) {
        // Loads from disk at each call, so a test may change and save a building first and the
        // window will show it.
        m_store.LoadAll();
        CBulkMenu dlg(&m_store);
        AfxGetDialogDriver().OnDialog(IDD_BULK_MENU, [&](CDialog& d) {
            auto& bulk = static_cast<CBulkMenu&>(d);
            bulk.m_tab.SetCurSel(1);
            // Selecting a tab from code sends no notification, so the change is announced by hand;
            // the window switches its page on that message.
            NMHDR nm{bulk.m_tab.GetSafeHwnd(), IDC_MENU_TAB, static_cast<UINT>(TCN_SELCHANGE)};
            bulk.SendMessage(WM_NOTIFY, IDC_MENU_TAB, reinterpret_cast<LPARAM>(&nm));
            auto* pPage = dynamic_cast<CMenuPage2*>(bulk.GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage);
            // Closes the window after the script, which lets DoModal return.
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        dlg.DoModal();
    }
    static void Click(CWnd& w, UINT nID) {
        ASSERT_NE(nullptr, w.GetDlgItem(nID)) << nID;
        ASSERT_TRUE(static_cast<CButton*>(w.GetDlgItem(nID))->Click()) << nID;
    }
    // Reading a cell moves the grid's current cell there and leaves it, so code that relies on
    // m_nRow or m_nCol has to set them again.
    static CString Cell(CFlxGrid& grid, int nRow, int nCol) {
        grid.m_nRow = nRow;
        grid.m_nCol = nCol;
        return grid.GetCell()->m_strText;
    }
    // Items are counted without the header: grid row 1 is item 0.
    static void SelectAll(CFlxGrid& grid) {
        for (int r = 1; r < grid.m_nRows; ++r)
            grid.SetItemState(r - 1, LVIS_SELECTED, LVIS_SELECTED);
    }
    // No real mouse is involved, so the row under it is set by hand along with the selection.
    // SendMessage returns after the handler has finished, so a window opened by the double click
    // has already been worked and closed by then.
    static void DoubleClick(CWnd& parent, CFlxGrid& grid, int nRow) {
        grid.m_nMouseRow = nRow;
        grid.ClearSelection();
        grid.SelectRow(nRow);
        NMHDR nm{grid.GetSafeHwnd(), static_cast<UINT_PTR>(grid.GetDlgCtrlID()),
                 static_cast<UINT>(NM_DBLCLK)};
        parent.SendMessage(WM_NOTIFY, grid.GetDlgCtrlID(), reinterpret_cast<LPARAM>(&nm));
    }
    // A fresh object filled from the file, so the checks see what was saved rather than what the
    // window's store still holds in memory.
    std::unique_ptr<CBuilding> Read(DWORD nId) {
        std::unique_ptr<CBuilding> p(new CBuilding);
        p->m_nBuildingId = nId;
        EXPECT_EQ(1, p->Reload());
        return p;
    }
    // The other PC holds building 0x20's file until the test lets go.
    std::unique_ptr<CPeer> HoldSecondBuilding() {
        std::unique_ptr<CPeer> peer(new CPeer([](CPeer& self) {
            CFile file;
            // Leaves the second process at once with _exit, without running the test program's own
            // exit handling there.
            if (!file.Open(theApp.m_strDataDir + "\\20.BLD", RECORD_OPEN_LOCK))
                _exit(2);
            // Reports that the file is held, then waits. The file stays open as long as this
            // function has not returned.
            self.Tell('L');
            self.Hear();
        }));
        // Waits for that report; without it the remittance could start before the building is
        // locked.
        EXPECT_EQ('L', peer->Hear());
        return peer;
    }
    // A folder that can't be opened gives an empty list. The order is the one readdir happens to
    // deliver, so a comparison with a fixed list is dependable for a single name only.
    static std::vector<std::string> FilesIn(const std::string& osFolder) {
        std::vector<std::string> names;
        if (DIR* d = opendir(osFolder.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }

    CBuildingStore m_store;
    CEnv m_savedEnv;
};

TEST_F(RemitTabTest, TheRowsShowEachBuildingsSettlement) {
    Run([&](CMenuPage2& page) {
        // Header and three buildings.
        ASSERT_EQ(4, page.m_grid.m_nRows);
        EXPECT_EQ(CString("25日"), Cell(page.m_grid, 1, 0));
        EXPECT_EQ(CString("一番館"), Cell(page.m_grid, 1, 2));
        EXPECT_EQ(CString("青木一郎"), Cell(page.m_grid, 1, 3));
        // 100,000 received, fee 5,000, deductions 2,200, to remit 92,800.
        EXPECT_EQ(CString("100,000"), Cell(page.m_grid, 1, 4));
        EXPECT_EQ(CString("5,000"), Cell(page.m_grid, 1, 5));
        EXPECT_EQ(CString("2,200"), Cell(page.m_grid, 1, 6));
        EXPECT_EQ(CString("92,800"), Cell(page.m_grid, 1, 7));
        page.m_grid.m_nRow = 1;
        page.m_grid.m_nCol = 0;
        EXPECT_EQ(RGB(255, 255, 153), page.m_grid.GetCell()->m_crBack);
        // The settlement documents' values are built: 書類作成 asks for a building first.
        EXPECT_TRUE(page.GetDlgItem(IDC_PAGE2_DOCUMENTS)->IsWindowEnabled());
        // Drops earlier messages so that the count below belongs to this click alone.
        AfxGetScriptedMessageBox().ClearShown();
        static_cast<CButton*>(page.GetDlgItem(IDC_PAGE2_DOCUMENTS))->Click();
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
        EXPECT_EQ(CString("書類を作成したい物件を選択状態にしてください"),
                  AfxGetScriptedMessageBox().GetShown()[0].text);
    });
}

// The scripts for the send window, the retry question and the transfer window are queued first;
// one click on the remit button then works through all of them. The building held elsewhere must
// come out untouched, the other two remitted and in one transfer file.
TEST_F(RemitTabTest, RemittanceSkipsTheBusyBuildingAndTheTransferFileIsWrittenOnce) {
    auto peer = HoldSecondBuilding();
    BankFiles::Folder folder("owner-transfer");
    AfxGetDialogDriver().OnDialog(IDD_SEND_OWNER, [&](CDialog& d) {
        Click(d, IDC_SEND_ALL);
        d.SetDlgItemText(IDC_SEND_DATE, "2025/6/20");
        Click(d, IDOK);
    });
    // Declines another attempt, so the busy building is left out instead of being tried again.
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) { d.EndDialog(IDCANCEL); });
    std::vector<CString> rowsShown;
    AfxGetDialogDriver().OnDialog(IDD_FURIKOMI_KV, [&](CDialog& d) {
        auto& dlg = static_cast<CFurikomiKv&>(d);
        // Only the two buildings written queued a request; both banks offered and chosen.
        ASSERT_EQ(3, dlg.m_grid.m_nRows);
        EXPECT_EQ(CString("青木一郎"), Cell(dlg.m_grid, 1, 1));
        EXPECT_EQ(CString("92,800"), Cell(dlg.m_grid, 1, 7));
        EXPECT_EQ(CString("上田三郎"), Cell(dlg.m_grid, 2, 1));
        CString strBanks;
        d.GetDlgItemText(IDC_FKV_BANKS, strBanks);
        // The skipped building's bank is missing here, since no request was made for its owner.
        EXPECT_EQ(CString("三葉銀行"), strBanks);

        // A request corrected by hand: nothing or a debt is refused, then 90,000 stays.
        AfxGetDialogDriver().OnDialog(IDD_FURIKOMI_DETAIL, [&](CDialog& detail) {
            CString strAmount;
            detail.GetDlgItemText(IDC_FKD_AMOUNT, strAmount);
            EXPECT_EQ(CString("92,800"), strAmount);
            // Zero, a negative amount and text that is no number: each attempt must leave the
            // window open, and each adds one of the three equal messages expected below.
            for (const char* bad : {"0", "-5,000", "あ"}) {
                detail.SetDlgItemText(IDC_FKD_AMOUNT, bad);
                Click(detail, IDOK);
                EXPECT_FALSE(detail.IsEnded()) << bad;
            }
            detail.SetDlgItemText(IDC_FKD_AMOUNT, "90,000");
            Click(detail, IDOK);
        });
        // Without an owner list the program offers to build one; not now.
        AfxGetScriptedMessageBox().Answer(IDNO);
        DoubleClick(d, dlg.m_grid, 1);
        EXPECT_EQ(CString("90,000"), Cell(dlg.m_grid, 1, 7));

        // No account, then an unreadable date: told, nothing written.
        d.SetDlgItemText(IDC_FKV_DATE, "2025/6/25");
        Click(d, IDC_FKV_OUTPUT);
        dlg.m_account.SetCurSel(0);
        d.SetDlgItemText(IDC_FKV_DATE, "あした");
        Click(d, IDC_FKV_OUTPUT);
        d.SetDlgItemText(IDC_FKV_DATE, "2025/6/25");
        // Queued only now, as neither refused output may get as far as the file chooser. The
        // proposed name comes from the transfer date: 2025/6/25 gives 06-25.DAT.
        AfxGetDialogDriver().OnDialog("CFileDialog", [&](CDialog& file) {
            auto& chooser = static_cast<CFileDialog&>(file);
            EXPECT_EQ(CString("06-25.DAT"), chooser.GetInitialName());
            file.SetDlgItemText(IDC_FILE_NAME, folder.Program("06-25.DAT"));
            Click(file, IDOK);
        });
        Click(d, IDC_FKV_OUTPUT);
        for (int r = 1; r < 3; ++r) {
            dlg.m_grid.m_nRow = r;
            dlg.m_grid.m_nCol = 0;
            EXPECT_EQ(RGB(192, 192, 192), dlg.m_grid.GetCell()->m_crBack) << r;
        }
        // Again: asked whether to write the same requests again; No writes nothing.
        AfxGetScriptedMessageBox().Answer(IDNO);
        Click(d, IDC_FKV_OUTPUT);
        Click(d, IDOK);
    });
    Run([&](CMenuPage2& page) {
        SelectAll(page.m_grid);
        Click(page, IDC_PAGE2_REMIT);
        // The remitted buildings show nothing left to remit; the busy one keeps its figures.
        EXPECT_EQ(CString("0"), Cell(page.m_grid, 1, 7));
        // Still 92,800, since the building was skipped and its slips stayed open.
        EXPECT_EQ(CString("92,800"), Cell(page.m_grid, 2, 7));
        EXPECT_EQ(CString("0"), Cell(page.m_grid, 3, 7));
    });
    // Releases 20.BLD before the buildings are read back below.
    peer.reset();
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());

    // The messages in the order they must appear: the skipped building first, then the owner list
    // question, the three refused amounts, the two refused outputs and finally the two from the
    // repeated output.
    const std::vector<CString> expected = {
        "次の物件は他のパソコンで使用中か書き込めないため，送金処理をしませんでした。\n二番館",
        "家主リストOOYA.LSTが存在しません。物件データから作成しますか？",
        "振込金額は1円以上で入力してください",
        "振込金額は1円以上で入力してください",
        "振込金額は1円以上で入力してください",
        "振込元銀行を選択してください",
        "日付の指定が不正です",
        "ファイルに出力済みの振込依頼が2件あります。\nこれらも，もう一度出力しますか？",
        "ファイルに出力する振込依頼がありません",
    };
    EXPECT_EQ(expected, Messages());

    for (DWORD nId : {0x10u, 0x20u, 0x30u}) {
        SCOPED_TRACE(nId);
        const auto pBuilding = Read(nId);
        const BOOL bRemitted = nId != 0x20;
        ASSERT_EQ(bRemitted ? 1 : 0, pBuilding->m_arrRemittances.GetSize());
        // The open receipts of the skipped building are the full 100,000; the fee line is not
        // subtracted in this total.
        EXPECT_EQ(bRemitted ? 0 : 100000, pBuilding->GetOpenReceiptsTotal());
        // The correction to 90,000 touched the transfer request only. The building's own record of
        // the remittance keeps the calculated 92,800 for both buildings.
        if (bRemitted)
            EXPECT_EQ(92800, pBuilding->m_arrRemittances[0]->m_nAmount);
    }

    // One file only: header, two transfers, trailer and end record, with the type 21, the
    // sums and the posting mark that bank 0187 wants in the last position.
    EXPECT_EQ(std::vector<std::string>{"06-25.DAT"}, FilesIn(folder.os));
    const std::vector<std::string> records =
        BankFiles::SplitRecords(TestSupport::ReadFileBytes(folder.Os("06-25.DAT")));
    ASSERT_EQ(5u, records.size());
    // Record type 1 followed by the transfer type 21.
    EXPECT_EQ("121", records[0].substr(0, 3));
    EXPECT_EQ("9876543210", records[0].substr(4, 10));
    // The amount takes ten digits from offset 80, padded with zeros, and the first one is the
    // figure corrected by hand.
    EXPECT_EQ("0000090000", records[1].substr(80, 10));
    EXPECT_EQ("0000092800", records[2].substr(80, 10));
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ('2', records[i][0]) << i;
        EXPECT_EQ('1', records[i][119]) << i;
    }
    // Record type 8, then six digits for the count, 000002, then twelve for the sum, 000000182800:
    // 90,000 + 92,800 = 182,800.
    EXPECT_EQ("8000002000000182800", records[3].substr(0, 19));
    EXPECT_EQ('9', records[4][0]);
    TestSupport::SaveArtifact(folder.Os("06-25.DAT"), "remit-tab.owner-transfer");

    // The written requests left the list once the dialog closed.
    CFurikomiList list;
    // Loaded into a new object, so this checks the stored list and not the one in memory.
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(0, list.m_arrData.GetSize());
}

TEST_F(RemitTabTest, TheDeductionWindowEditsTheOpenLinesAndMarksThemEnteredOnClose) {
    // A second open deduction slip of June for building 0x10, not yet entered.
    {
        auto pBuilding = Read(0x10);
        CBillMonth* pJune = Slip("00000103", kJun, 0, {{"草刈", 3000}, {"電球交換", 800}});
        pBuilding->m_arrSettlements.Add(pJune);
        // Saved before the window opens, as Run loads its buildings from disk.
        ASSERT_EQ(1, pBuilding->SaveToFile());
    }
    AfxGetDialogDriver().OnDialog(IDD_MENU2_DETAIL, [&](CDialog& d) {
        auto& dlg = static_cast<CMenu2Detail&>(d);
        CString strCaption;
        d.GetWindowText(strCaption);
        EXPECT_EQ(CString("差引費用"), strCaption);
        // Three lines across two slips, then the total.
        ASSERT_EQ(5, dlg.m_grid.m_nRows);
        EXPECT_EQ(CString("清掃費"), Cell(dlg.m_grid, 1, 0));
        EXPECT_EQ(CString("草刈"), Cell(dlg.m_grid, 2, 0));
        EXPECT_EQ(CString("合計"), Cell(dlg.m_grid, 4, 0));
        // 2,000 + 3,000 + 800 without tax; the tax stands in its own column.
        EXPECT_EQ(CString("5,800"), Cell(dlg.m_grid, 4, 1));
        EXPECT_EQ(CString("200"), Cell(dlg.m_grid, 4, 2));
        // "↑" on the first line of the second slip stays; "↓" swaps within the slip.
        dlg.m_grid.ClearSelection();
        dlg.m_grid.SelectRow(2);
        // Row 1 belongs to May's slip, so the line has nowhere to go within its own slip and the
        // rows stay as they are.
        Click(d, IDC_MENU2D_UP);
        EXPECT_EQ(CString("草刈"), Cell(dlg.m_grid, 2, 0));
        Click(d, IDC_MENU2D_DOWN);
        EXPECT_EQ(CString("電球交換"), Cell(dlg.m_grid, 2, 0));
        EXPECT_EQ(CString("草刈"), Cell(dlg.m_grid, 3, 0));
        // A line added goes into the last open slip; a line deleted after Yes.
        AfxGetDialogDriver().OnDialog(IDD_BILL_DETAIL, [&](CDialog& line) {
            line.SetDlgItemText(IDC_BILLDETAIL_NAME, "排水管清掃");
            line.SetDlgItemText(IDC_BILLDETAIL_AMOUNT, "12,000");
            line.SetDlgItemText(IDC_BILLDETAIL_TAX, "1,200");
            Click(line, IDOK);
        });
        Click(d, IDC_MENU2D_ADD);
        // The new line takes row 4 and pushes the total down by one.
        EXPECT_EQ(CString("排水管清掃"), Cell(dlg.m_grid, 4, 0));
        dlg.m_grid.ClearSelection();
        dlg.m_grid.SelectRow(1);
        // Row 1 is the only line of May's slip. After it is deleted the former row 2 moves up to
        // row 1.
        AfxGetScriptedMessageBox().Answer(IDYES);
        Click(d, IDC_MENU2D_DELETE);
        EXPECT_EQ(CString("電球交換"), Cell(dlg.m_grid, 1, 0));
        Click(d, IDOK);
    });
    Run([&](CMenuPage2& page) {
        // The window has closed when this returns, so the row can be checked for the new figures
        // straight away.
        DoubleClick(page, page.m_grid, 1);
        // Deductions now 800 + 3,000 + 13,200 = 17,000: 100,000 − 5,000 − 17,000.
        EXPECT_EQ(CString("17,000"), Cell(page.m_grid, 1, 6));
        EXPECT_EQ(CString("78,000"), Cell(page.m_grid, 1, 7));
    });
    EXPECT_EQ(CString("清掃費：を削除してもよろしいですか？"), Messages().at(0));
    const auto pBuilding = Read(0x10);
    ASSERT_EQ(2, pBuilding->m_arrSettlements.GetSize());
    // Deleting its last line empties May's slip but does not remove it; the building still has
    // two.
    EXPECT_EQ(0, pBuilding->m_arrSettlements[0]->m_arrLines.GetSize());
    const CBillMonth& june = *pBuilding->m_arrSettlements[1];
    // This slip was saved with state 0, so the mark comes from closing the window with OK.
    EXPECT_TRUE(june.m_nState & CBillMonth::stateSlipPaid);
    EXPECT_EQ(17000, june.m_nTotal);
    ASSERT_EQ(3, june.m_arrLines.GetSize());
    // The swap made with the arrow button was saved too: this line stood first in June's slip
    // before.
    EXPECT_EQ(CString("草刈"), june.m_arrLines[1]->m_strName);

    // Esc closes without marking a slip entered and leaves the file alone.
    const std::string before = Bytes(OsFile("10.BLD"));
    AfxGetDialogDriver().OnDialog(IDD_MENU2_DETAIL, [&](CDialog& d) { d.EndDialog(IDCANCEL); });
    Run([&](CMenuPage2& page) { DoubleClick(page, page.m_grid, 1); });
    EXPECT_EQ(before, Bytes(OsFile("10.BLD")));
}

// A month remitted already keeps its closed slips: rebuilding them open would send the rent
// to the owner again. The bill whose slip is still open is rebuilt from the tenancy.
TEST_F(RemitTabTest, RecalculationRebuildsOnlyOpenSlipsAndNamesARemittedMonth) {
    {
        auto pBuilding = Read(0x10);
        // The month of this test only: May's slip goes.
        delete pBuilding->m_arrOwnerSlips[0];
        pBuilding->m_arrOwnerSlips.RemoveAll();
        // Two rooms with the same rent that differ in one point: whether the building's slip for
        // them is already closed.
        for (const auto& room : {std::make_pair(0x101u, "101"), std::make_pair(0x102u, "102")}) {
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = room.first;
            pRoom->m_strRoomNo = room.second;
            pRoom->m_strName = "山田太郎";
            pBuilding->m_arrRooms.Add(pRoom);
            CCust cust;
            cust.m_nCustId = room.first;
            cust.m_strName = "山田太郎";
            cust.m_res.m_strBuildingName = "一番館";
            cust.m_res.m_strRoomNo = room.second;
            CItem* pRent = new CItem("賃貸料");
            // The amount a slip rebuilt from this tenancy has to show.
            pRent->m_nAmount = 50000;
            pRent->m_nNature = CItem::natureToOwner;
            cust.m_res.m_arrMonthlyItems.Add(pRent);
            // This number ties three things together: the tenant's bill, the receipt for it and
            // the building's slip for the owner.
            const CString strNumber = room.first == 0x101 ? "00000601" : "00000602";
            CBillMonth* pBill =
                Slip(strNumber, kJun, CBillMonth::stateIssued | CBillMonth::statePaid,
                     {{"賃貸料", 50000}});
            // Replaces the May title that Slip gives.
            pBill->m_strTitle = "6月分の家賃等";
            pBill->m_dateBill = CDate(2025, 6, 1);
            pBill->m_nCustNo = static_cast<int>(room.first);
            cust.m_arrBills.Add(pBill);
            CObvention* pReceipt = new CObvention;
            pReceipt->m_strBillNumbers = strNumber;
            pReceipt->m_nAmount = 50000;
            pReceipt->m_nMethod = 4;
            cust.m_arrReceipts.Add(pReceipt);
            ASSERT_TRUE(cust.SaveToFile());
        }
        // 601 went to the owner already; 602 sits in the building open, short by 10,000.
        CBillMonth* pRemitted = Slip("00000601", kJun, CBillMonth::statePaid, {{"賃貸料", 50000}});
        pRemitted->m_nCustNo = 0x101;
        pBuilding->m_arrOwnerSlips.Add(pRemitted);
        CBillMonth* pShort = Slip("00000602", kJun, 0, {{"賃貸料", 40000}});
        pShort->m_nCustNo = 0x102;
        pBuilding->m_arrOwnerSlips.Add(pShort);
        ASSERT_EQ(1, pBuilding->SaveToFile());
    }
    const std::string before101 = Bytes(OsFile("101.TVL"));
    Run([&](CMenuPage2& page) {
        page.m_grid.ClearSelection();
        // Item 0 is grid row 1, the first building.
        page.m_grid.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        page.SendMessage(WM_COMMAND, ID_PAGE2_RECALC);
        // Only the rebuilt open slip counts, now 50,000 instead of 40,000. Had the remitted slip
        // been opened again, 100,000 would stand here.
        EXPECT_EQ(CString("50,000"), Cell(page.m_grid, 1, 4));
    });
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(CString("次の物件の今月分は送金済みのため，送金済みの分は再計算しませんでした。"
                      "先に「今月分は未送金にする」を行ってください。\n一番館"),
              Messages()[0]);
    EXPECT_EQ(before101, Bytes(OsFile("101.TVL"))) << "the remitted room is left alone";
    const auto pBuilding = Read(0x10);
    int nOpen = 0, nClosed = 0;
    for (INT_PTR i = 0; i < pBuilding->m_arrOwnerSlips.GetSize(); ++i) {
        const CBillMonth& slip = *pBuilding->m_arrOwnerSlips[i];
        // Tells the slips apart by their state, so the check does not depend on the order in which
        // they were saved.
        if (slip.m_nState & CBillMonth::statePaid) {
            ++nClosed;
            EXPECT_EQ(CString("00000601"), slip.m_strNumber);
        } else {
            ++nOpen;
            EXPECT_EQ(CString("00000602"), slip.m_strNumber);
            EXPECT_EQ(50000, slip.GetTotal(CBillMonth::totalAll));
            EXPECT_EQ(CString("家主徴収"), slip.m_strNote);
        }
    }
    // Exactly one of each: the rebuilt slip replaced the old one and was not added beside it.
    EXPECT_EQ(1, nClosed);
    EXPECT_EQ(1, nOpen);
}

// Typing an owner's number in 振込データ fetches that owner's account; a number no owner has
// leaves the fields as they were.
TEST_F(RemitTabTest, TheRequestWindowTakesTheAccountOfTheOwnerWhoseNumberIsTyped) {
    const CString savedOther = theApp.m_strOtherDir;
    // Points the folder used for the owner list at the test's own data folder, so the save below
    // stays inside it.
    theApp.m_strOtherDir = theApp.m_strDataDir;
    DeleteRecords(theApp.m_ownerList);
    theApp.m_ownerList.m_timeFile = 0;
    COwner owner;
    owner.m_strName = "青木一郎";
    owner.m_strMgmtNo = "12";
    owner.m_account.m_strBankCode = "0005";
    owner.m_account.m_strBankName = "三葉銀行";
    owner.m_account.m_strAccountNo = "7777777";
    ASSERT_NE(nullptr, theApp.m_ownerList.AddAndSave(owner));

    CFurikomiDetail dlg;
    dlg.m_strOwnerName = "不明";
    // Differs from the owner's 0005, so the field shows whether an account was fetched.
    dlg.m_strBankCode = "0009";
    dlg.m_strAmount = "1,000";
    AfxGetDialogDriver().OnDialog(IDD_FURIKOMI_DETAIL, [&](CDialog& d) {
        auto typeOwner = [&](const char* text) {
            d.SetDlgItemText(IDC_FKD_OWNER_NO, text);
            // Setting the text does not move the focus, so the notice that the field was left is
            // sent by hand: control id in the low word, code in the high word.
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FKD_OWNER_NO, EN_KILLFOCUS),
                          reinterpret_cast<LPARAM>(d.GetDlgItem(IDC_FKD_OWNER_NO)->GetSafeHwnd()));
        };
        typeOwner("99");
        CString strText;
        d.GetDlgItemText(IDC_FKD_BANK_CODE, strText);
        EXPECT_EQ(CString("0009"), strText);
        // The owner is stored as "12", so the search has to ignore leading zeros. The field itself
        // keeps "0012" as typed, which the last check confirms.
        typeOwner("0012");
        d.GetDlgItemText(IDC_FKD_OWNER_NAME, strText);
        EXPECT_EQ(CString("青木一郎"), strText);
        Click(d, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("0005"), dlg.m_strBankCode);
    EXPECT_EQ(CString("7777777"), dlg.m_strAccountNo);
    EXPECT_EQ(CString("0012"), dlg.m_strOwnerNo);
    // The owner list is global, so the entry is removed here and later tests do not find it.
    DeleteRecords(theApp.m_ownerList);
    theApp.m_ownerList.m_timeFile = 0;
    theApp.m_strOtherDir = savedOther;
}

} // namespace
