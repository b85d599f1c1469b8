// The bank list with its bank and branch editors and the import of the public bank-code
// list, driven as the user drives them through "銀行コード...": what reaches BANK.DAT on
// 閉じる, what a declined or unusable import leaves, and the codes the editors refuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/BankEntry.h"
#include "app/BranchDetail.h"
#include "app/BranchEntry.h"
#include "app/TavelinApp.h"
#include "bank/BankItem.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/account_ids.h"
#include "tests/bank/BankMaster.h"
#include "tests/support/TestEnvironment.h"

// Opens the bank list through the application's own command and plays the user with scripts queued
// beforehand. The bank list runs its script, whose clicks open the editors or the file dialog, and
// each of these takes the script queued for it. The tests share the global application object, so
// its bank list, file time and modified bits are reset around each test. BANK.DAT lies in a
// separate folder, and its bytes are compared after the list closes, since edits in memory and
// edits written to the file are different outcomes.
extern CTavelinApp theApp;

namespace {

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

// The smallest master with both kinds of line: M is a bank, S a branch of the bank above it, each
// with name, reading and code. Its bytes also serve as the expected file where nothing may be
// written.
const char kOldMaster[] = "M,旧銀行,ｷｭｳ,9999\r\nS,本店,ﾎﾝﾃﾝ,1\r\n";

class BankEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_resources.loaded);
        AfxResetUiState();
        AfxGetDialogDriver().SetStrict(TRUE);
        AfxGetScriptedMessageBox().SetStrict(TRUE);
        // The application object outlives the test. Its modified bits are kept for TearDown and
        // start from zero here, so a bit found set later was set by the test's own commands.
        m_savedBits = theApp.m_dwModified;
        theApp.m_dwModified = 0;
        // The master as another session left it: read afresh when the list opens.
        theApp.m_bankInfo.RemoveAll();
        theApp.m_bankInfo.m_timeBankDat = CTime(0);
        WriteFileBytes(m_other.Os("BANK.DAT"), kOldMaster);
    }
    void TearDown() override {
        // The banks in memory came from this test's folder. Emptying them and setting the time
        // back to zero makes the next user of the list read its own file instead.
        theApp.m_bankInfo.RemoveAll();
        theApp.m_bankInfo.m_timeBankDat = CTime(0);
        theApp.m_dwModified = m_savedBits;
        AfxGetScriptedMessageBox().SetStrict(FALSE);
        AfxResetUiState();
    }

    // Runs "銀行コード..."; the script plays the user in the bank list.
    static void RunBankCodes(const std::function<void(CBankEntry&)>& script) {
        AfxGetDialogDriver().OnDialog(IDD_BANK_ENTRY, [script](CDialog& d) {
            script(static_cast<CBankEntry&>(d));
            // A script that only looks or clicks may leave the list open. Cancelling it here lets
            // the modal call return; a script that pressed 閉じる has ended the dialog already.
            if (!d.IsEnded())
                d.EndDialog(IDCANCEL);
        });
        theApp.OnBankCodes();
        // A script or answer left over means that an expected dialog or question never appeared.
        // Without this check, such a test could pass without having exercised anything.
        EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
        EXPECT_EQ(0u, AfxGetScriptedMessageBox().PendingAnswers());
    }
    // Queues a script for an editor that will open from inside another one. The cast is unchecked,
    // so the class given must be the one that belongs to the dialog number. Scripts for the same
    // number are used in the order they were queued.
    template <class Dialog>
    static void OnDialog(UINT nID, const std::function<void(Dialog&)>& script) {
        AfxGetDialogDriver().OnDialog(nID, [script](CDialog& d) {
            script(static_cast<Dialog&>(d));
            if (!d.IsEnded())
                d.EndDialog(IDCANCEL);
        });
    }
    static void Click(CWnd& d, int nID) {
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(nID))->Click());
    }
    static void ChooseFile(const CString& path) {
        // The file dialog is scripted by its class name instead of a resource number. The path is
        // typed into the name field, so no real file list is involved.
        AfxGetDialogDriver().OnDialog("CFileDialog", [path](CDialog& d) {
            auto& dlg = static_cast<CFileDialog&>(d);
            EXPECT_TRUE(dlg.IsOpenDialog());
            EXPECT_EQ(CString("データファイル|*.txt;*.csv"), dlg.GetFilterText());
            d.SetDlgItemText(IDC_FILE_NAME, path);
            Click(d, IDOK);
        });
    }
    // Grid rows count the heading as row 0, while GetItemText counts from the first entry. Row 1,
    // the first bank, is therefore item 0, and a grid with one bank has two rows.
    static CString Cell(CFlxGrid& grid, int nRow, int nCol) {
        return grid.GetItemText(nRow - 1, nCol);
    }
    static std::vector<CString> Shown() {
        std::vector<CString> texts;
        for (const auto& box : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(box.text);
        return texts;
    }

    BankMaster::DialogResources m_resources;
    BankMaster::OtherFolder m_other{"bankentry"};
    DWORD m_savedBits = 0;
};

TEST_F(BankEntryTest, TheImportReplacesTheMasterOnlyWhenTheUserSaysYes) {
    const std::string sample =
        ReadFileBytes(BankMaster::RepoRoot() + "/tests/bank/data/zengin-sample.csv");
    ASSERT_FALSE(sample.empty());
    WriteFileBytes(m_other.Os("zengin.csv"), sample);
    WriteFileBytes(m_other.Os("notes.txt"), "銀行コード一覧\r\nこれは説明です\r\n");

    const std::string question = "銀行7件、支店28件を読み込みました。\n"
                                 "現在の銀行コードをすべて置き換えてもよろしいですか";
    const struct {
        const char* name;
        const char* file;
        int nAnswer; // 0: no question, only the message
        const char* shown;
    } cases[] = {
        {"declined", "zengin.csv", IDNO, question.c_str()},
        {"no bank in the file", "notes.txt", 0, "銀行コードを読み取れませんでした。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AfxGetScriptedMessageBox().ClearShown();
        ChooseFile(m_other.Program(c.file));
        AfxGetScriptedMessageBox().Answer(c.nAnswer ? c.nAnswer : IDOK);
        RunBankCodes([](CBankEntry& d) {
            // The list is looked at before and after the import. Both times it has the heading and
            // the one old bank, so the banks read were not put in before the answer.
            EXPECT_EQ(2, d.m_grid.m_nRows);
            Click(d, IDC_BANKENTRY_IMPORT);
            EXPECT_EQ(2, d.m_grid.m_nRows);
            EXPECT_EQ(CString("旧銀行"), Cell(d.m_grid, 1, 0));
            // The list is closed with 閉じる and not with Esc, since this is the way that writes
            // changes. The file keeping its bytes then shows that the import left nothing to
            // write.
            Click(d, IDOK);
        });
        EXPECT_EQ(std::vector<CString>{c.shown}, Shown());
        EXPECT_EQ(kOldMaster, ReadFileBytes(m_other.Os("BANK.DAT")));
        EXPECT_EQ(0u, theApp.m_dwModified & 0x20);
        AfxGetScriptedMessageBox().ClearShown();
    }

    // はい: the list shows the banks read, and 閉じる writes them.
    ChooseFile(m_other.Program("zengin.csv"));
    AfxGetScriptedMessageBox().Answer(IDYES);
    RunBankCodes([](CBankEntry& d) {
        Click(d, IDC_BANKENTRY_IMPORT);
        // Seven banks and the heading. The old bank is gone because the import replaces the list
        // and does not merge into it.
        EXPECT_EQ(8, d.m_grid.m_nRows);
        EXPECT_EQ(CString("みずほ"), Cell(d.m_grid, 1, 0));
        EXPECT_EQ(CString("ミズホ"), Cell(d.m_grid, 1, 1));
        EXPECT_EQ(CString("1"), Cell(d.m_grid, 1, 2));
        Click(d, IDOK);
    });
    EXPECT_EQ(std::vector<CString>{CString(question.c_str())}, Shown());
    const std::string written = ReadFileBytes(m_other.Os("BANK.DAT"));
    TestSupport::SaveArtifact(m_other.Os("BANK.DAT"), "bankdat");
    // Readings are written as the list gives them; a load folds them to half-width.
    EXPECT_EQ(0u, written.find("M,みずほ,ミズホ,1\r\nS,東京営業部,トウキヨウ,1\r\n"));
    EXPECT_EQ(std::string::npos, written.find("旧銀行"));
    CBankInfo reread;
    // A separate object loads the file, so these checks rest on what was written and not on the
    // list the application still holds.
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(7, reread.m_arrBanks.GetSize());
    EXPECT_EQ(CString("北浦和"), reread.GetBranchName("17", "258"));
}

// Edits through both editors reach BANK.DAT on 閉じる and read back the same; Esc keeps
// them in memory only.
TEST_F(BankEntryTest, BankAndBranchEditsRoundTripBankDat) {
    // 修正 on the old bank: new name, a branch edited and one added.
    OnDialog<CBranchEntry>(IDD_BRANCH_ENTRY, [](CBranchEntry& d) {
        EXPECT_EQ(CString("旧銀行"), d.m_strName);
        EXPECT_EQ(2, d.m_grid.m_nRows);
        EXPECT_EQ(CString("本店"), Cell(d.m_grid, 1, 0));
        d.SetDlgItemText(IDC_BANKITEM_NAME, "ヴェルクイスト信用金庫");
        // Stands for the user's click on a grid row; the edit button acts on the row stored here.
        d.m_grid.m_nMouseRow = 1;
        Click(d, IDC_BANKENTRY_EDIT);
        Click(d, IDC_BANKENTRY_ADD);
        EXPECT_EQ(3, d.m_grid.m_nRows);
        EXPECT_EQ(CString("駅前出張所"), Cell(d.m_grid, 2, 0));
        Click(d, IDOK);
    });
    OnDialog<CBranchDetail>(IDD_BRANCH_DETAIL, [](CBranchDetail& d) {
        EXPECT_EQ(CString("本店"), d.m_strName);
        d.SetDlgItemText(IDC_BANKITEM_NAME, "本店営業部");
        Click(d, IDOK);
    });
    OnDialog<CBranchDetail>(IDD_BRANCH_DETAIL, [](CBranchDetail& d) {
        d.SetDlgItemText(IDC_BANKITEM_NAME, "駅前出張所");
        d.SetDlgItemText(IDC_BANKITEM_KANA, "ｴｷﾏｴ");
        d.SetDlgItemText(IDC_BANKITEM_CODE, "０２０"); // full-width digits are digits
        Click(d, IDOK);
    });
    // 追加: a second bank with one branch.
    OnDialog<CBranchEntry>(IDD_BRANCH_ENTRY, [](CBranchEntry& d) {
        EXPECT_EQ(1, d.m_grid.m_nRows);
        d.SetDlgItemText(IDC_BANKITEM_NAME, "みなと銀行");
        d.SetDlgItemText(IDC_BANKITEM_KANA, "ﾐﾅﾄ");
        d.SetDlgItemText(IDC_BANKITEM_CODE, "0562");
        Click(d, IDC_BANKENTRY_ADD);
        Click(d, IDOK);
    });
    OnDialog<CBranchDetail>(IDD_BRANCH_DETAIL, [](CBranchDetail& d) {
        d.SetDlgItemText(IDC_BANKITEM_NAME, "三宮支店");
        d.SetDlgItemText(IDC_BANKITEM_KANA, "ｻﾝﾉﾐﾔ");
        d.SetDlgItemText(IDC_BANKITEM_CODE, "101");
        Click(d, IDOK);
    });
    RunBankCodes([](CBankEntry& d) {
        // With no row chosen the button must not open the editor. If it did, it would use up the
        // script meant for the next click and the later steps would fail.
        Click(d, IDC_BANKENTRY_EDIT); // no row clicked yet: nothing happens
        d.m_grid.m_nMouseRow = 1;
        Click(d, IDC_BANKENTRY_EDIT);
        EXPECT_EQ(CString("ヴェルクイスト信用金庫"), Cell(d.m_grid, 1, 0));
        Click(d, IDC_BANKENTRY_ADD);
        EXPECT_EQ(3, d.m_grid.m_nRows);
        Click(d, IDOK);
    });
    // Fields that were not touched keep their values, such as the old reading ｷｭｳ. The full-width
    // code is written as 020 in plain digits, with its leading zero kept.
    const char kEdited[] = "M,ヴェルクイスト信用金庫,ｷｭｳ,9999\r\n"
                           "S,本店営業部,ﾎﾝﾃﾝ,1\r\n"
                           "S,駅前出張所,ｴｷﾏｴ,020\r\n"
                           "M,みなと銀行,ﾐﾅﾄ,0562\r\n"
                           "S,三宮支店,ｻﾝﾉﾐﾔ,101\r\n";
    EXPECT_EQ(kEdited, ReadFileBytes(m_other.Os("BANK.DAT")));
    CBankInfo reread;
    ASSERT_TRUE(reread.Load());
    // Leading zeros do not count in a lookup: 562 finds the bank stored as 0562, and 20 finds the
    // branch stored as 020.
    EXPECT_EQ(CString("三宮支店"), reread.GetBranchName("562", "101"));
    EXPECT_EQ(CString("駅前出張所"), reread.GetBranchName("9999", "20"));

    // A deletion closed with Esc stays in memory and is not written; 閉じる later with
    // nothing new still writes nothing over the file.
    AfxGetScriptedMessageBox().Answer(IDYES);
    RunBankCodes([](CBankEntry& d) {
        d.m_grid.m_nMouseRow = 2;
        Click(d, IDC_BANKENTRY_DELETE);
        EXPECT_EQ(2, d.m_grid.m_nRows);
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(std::vector<CString>{CString("みなと銀行を削除してもよろしいですか")}, Shown());
    EXPECT_EQ(kEdited, ReadFileBytes(m_other.Os("BANK.DAT")));
    // The file still has both banks, but the list in memory is down to one: Esc leaves out the
    // writing and does not bring the deleted bank back.
    EXPECT_EQ(1, theApp.m_bankInfo.m_arrBanks.GetSize());
    RunBankCodes([](CBankEntry& d) { Click(d, IDOK); });
    // 閉じる writes the list as it stands in memory, so the deletion made before Esc reaches the file
    // here and みなと銀行 with its branch is no longer in it.
    EXPECT_EQ("M,ヴェルクイスト信用金庫,ｷｭｳ,9999\r\nS,本店営業部,ﾎﾝﾃﾝ,1\r\n"
              "S,駅前出張所,ｴｷﾏｴ,020\r\n",
              ReadFileBytes(m_other.Os("BANK.DAT")));
}

// Codes that are not one to four (bank) or three (branch) digits, or that another bank or
// branch already has, are refused with a message; nothing is stored and the editor stays.
TEST_F(BankEntryTest, BadBankAndBranchCodesAreRefused) {
    // Replaces the master from SetUp before the list is first opened, so this one is read. It has
    // two banks and, in the first, two branches, which gives both kinds of repeated code something
    // to collide with.
    WriteFileBytes(m_other.Os("BANK.DAT"),
                   "M,みずほ,ﾐｽﾞﾎ,1\r\nS,東京営業部,ﾄｳｷﾖｳ,1\r\nS,丸の内中央,ﾏﾙﾉｳﾁ,4\r\n"
                   "M,三菱ＵＦＪ,ﾐﾂﾋﾞｼ,5\r\n");
    const struct {
        const char* code;
        const char* message;
    } bankCases[] = {
        {"12a", "銀行コードは4桁以内の数字で入力してください。"},
        {"12345", "銀行コードは4桁以内の数字で入力してください。"},
        {"", "銀行コードを入力してください。"},
        {"0005", "銀行コード0005は「三菱ＵＦＪ」で既に使われています。"},
        {"５", "銀行コード5は「三菱ＵＦＪ」で既に使われています。"},
    };
    for (const auto& c : bankCases) {
        SCOPED_TRACE(c.code);
        AfxGetScriptedMessageBox().ClearShown();
        AfxGetScriptedMessageBox().Answer(IDOK);
        OnDialog<CBranchEntry>(IDD_BRANCH_ENTRY, [&c](CBranchEntry& d) {
            d.SetDlgItemText(IDC_BANKITEM_NAME, "別の名前");
            d.SetDlgItemText(IDC_BANKITEM_CODE, c.code);
            Click(d, IDOK);
            EXPECT_FALSE(d.IsEnded());
            d.EndDialog(IDCANCEL); // Esc
        });
        RunBankCodes([](CBankEntry& d) {
            d.m_grid.m_nMouseRow = 1;
            Click(d, IDC_BANKENTRY_EDIT);
            // Closing with 閉じる would store whatever the editor had passed on. The name typed was
            // acceptable by itself, so finding the old name afterwards shows that a refused code
            // holds back the whole entry.
            Click(d, IDOK);
        });
        EXPECT_EQ(std::vector<CString>{CString(c.message)}, Shown());
        EXPECT_EQ(CString("みずほ"), theApp.m_bankInfo.m_arrBanks[0]->m_strName);
        EXPECT_EQ(CString("1"), theApp.m_bankInfo.m_arrBanks[0]->m_strCode);
        EXPECT_EQ(0u, theApp.m_dwModified & 0x20);
    }

    const struct {
        int nRow; // the branch edited, 0 for 追加
        const char* code;
        const char* message;
    } branchCases[] = {
        {1, "1234", "支店コードは3桁以内の数字で入力してください。"},
        {1, "ab", "支店コードは3桁以内の数字で入力してください。"},
        {1, "004", "支店コード004はこの銀行の「丸の内中央」で既に使われています。"},
        {0, "1", "支店コード1はこの銀行の「東京営業部」で既に使われています。"},
    };
    for (const auto& c : branchCases) {
        SCOPED_TRACE(c.code);
        AfxGetScriptedMessageBox().ClearShown();
        AfxGetScriptedMessageBox().Answer(IDOK);
        OnDialog<CBranchEntry>(IDD_BRANCH_ENTRY, [&c](CBranchEntry& d) {
            // Row 0 goes with the add button, which needs no chosen branch; the other cases edit
            // the first branch.
            d.m_grid.m_nMouseRow = c.nRow;
            Click(d, c.nRow ? IDC_BANKENTRY_EDIT : IDC_BANKENTRY_ADD);
            // The click returns once the branch dialog has closed. The grid still has its heading
            // and two branches, so a refused new branch has not been added.
            EXPECT_EQ(3, d.m_grid.m_nRows);
            Click(d, IDOK);
        });
        OnDialog<CBranchDetail>(IDD_BRANCH_DETAIL, [&c](CBranchDetail& d) {
            d.SetDlgItemText(IDC_BANKITEM_NAME, "新しい支店");
            d.SetDlgItemText(IDC_BANKITEM_CODE, c.code);
            Click(d, IDOK);
            EXPECT_FALSE(d.IsEnded());
            Click(d, IDCANCEL);
        });
        RunBankCodes([](CBankEntry& d) {
            d.m_grid.m_nMouseRow = 1;
            Click(d, IDC_BANKENTRY_EDIT);
            Click(d, IDOK);
        });
        EXPECT_EQ(std::vector<CString>{CString(c.message)}, Shown());
        const CBankItem* pBank = theApp.m_bankInfo.m_arrBanks[0];
        ASSERT_EQ(2, pBank->m_arrBranches.GetSize());
        EXPECT_EQ(CString("東京営業部"), pBank->m_arrBranches[0]->m_strName);
        EXPECT_EQ(CString("1"), pBank->m_arrBranches[0]->m_strCode);
    }
    // The bank's own code and a branch keeping its own code are no repeats.
    OnDialog<CBranchEntry>(IDD_BRANCH_ENTRY, [](CBranchEntry& d) {
        // The second branch changes its name and keeps code 4, while the bank's code becomes 0001,
        // equal in value to its own 1. A comparison that included the entry being edited would
        // refuse both.
        d.m_grid.m_nMouseRow = 2;
        Click(d, IDC_BANKENTRY_EDIT);
        d.SetDlgItemText(IDC_BANKITEM_CODE, "0001");
        Click(d, IDOK);
    });
    OnDialog<CBranchDetail>(IDD_BRANCH_DETAIL, [](CBranchDetail& d) {
        d.SetDlgItemText(IDC_BANKITEM_NAME, "丸の内中央支店");
        Click(d, IDOK);
    });
    RunBankCodes([](CBankEntry& d) {
        d.m_grid.m_nMouseRow = 1;
        Click(d, IDC_BANKENTRY_EDIT);
        Click(d, IDOK);
    });
    EXPECT_EQ("M,みずほ,ﾐｽﾞﾎ,0001\r\nS,東京営業部,ﾄｳｷﾖｳ,1\r\nS,丸の内中央支店,ﾏﾙﾉｳﾁ,4\r\n"
              "M,三菱ＵＦＪ,ﾐﾂﾋﾞｼ,5\r\n",
              ReadFileBytes(m_other.Os("BANK.DAT")));
}

} // namespace
