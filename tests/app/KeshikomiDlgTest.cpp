// "入金消し込み": a bank file read through the window, its records and the residing
// tenancies listed, posting with a busy tenancy named with its room, the redo, and the
// files the window refuses.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/KeshikomiDlg.h"
#include "app/TavelinApp.h"
#include "bank/ReconcileRows.h"
#include "model/Obvention.h"
#include "platform/core/Codepage.h"
#include "platform/gdi/FileDC.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/debit_ids.h"
#include "tests/bank/BankFiles.h"
#include "tests/bank/DebitRunFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Drives the reconciling window as a user would: files and dialog answers are queued first, then
// Run opens the window modally and works it from inside the driver's handler. Posting is checked
// from three sides: the grids and messages while the window is open, the tenancy files on disk
// after it closes, and in the first posting test the flags written back into the bank file. The
// queue order matters, since successive loads take their files in the order of the ChooseFile
// calls. The tests share one building with three tenancies, written afresh by SetUp, so receipts
// made by one test do not reach the next.
const DWORD kAoba = 0x62000010;
const DWORD kYamada = 0x62000011, kSuzuki = 0x62000012, kSato = 0x62000013;

// A bank record reduced to what the tests vary; WriteResult fills in the rest. A result of 0 is a
// successful debit, and other values count as failures in the trailer.
struct Rec {
    const char* name;
    const char* code2;
    int amount;
    int result;
};

class KeshikomiDlgTest : public BankRun::Fixture {
protected:
    void SetUp() override {
        BankRun::Fixture::SetUp();
        AfxResetUiState();
        AfxGetDialogDriver().SetStrict(TRUE);
        // The short customer codes are what the bank's ten-digit ones must lead to: "123" here is
        // "0000000123" in a record. Sato has the extra 55000 that covers his bill of 55000, so he
        // starts with nothing owed, while Yamada owes 50,000 and Suzuki 60,000.
        WriteBuilding(kAoba, "青葉荘",
                      {{kYamada, "101", "山田太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0005", "123", 50000},
                       {kSuzuki, "102", "鈴木花子", "ｽｽﾞｷ ﾊﾅｺ", "0005", "4567", 60000},
                       {kSato, "103", "佐藤次郎", "ｻﾄｳ ｼﾞﾛｳ", "0005", "890", 55000, 55000}});
        LoadStore();
        m_folder = TestSupport::MakeTempSubdir("keshi");
        // Emptied so that a folder found here after a load can only come from that load.
        theApp.WriteProfileString("env", "FB_DIR", "");
    }
    void TearDown() override {
        AfxResetUiState();
        BankRun::Fixture::TearDown();
    }

    CString Path(const char* name) const { return ProgramPath(m_folder) + "\\" + name; }
    std::string OsPath(const char* name) const { return m_folder + "/" + name; }

    // Builds a result file dated 27 June 2025, inside the period that Run sets. The first half of
    // the customer code is fixed at zeros, so a test that needs another value has to patch the
    // written bytes.
    CString WriteResult(const char* name, const std::vector<Rec>& recs) {
        CFbFile file;
        file.m_bRead = TRUE;
        BankRun::SetDebitResultHeader(file.m_header, CDate(2025, 6, 27));
        for (const Rec& r : recs) {
            CFbDataRecord* p = new CFbDataRecord;
            p->m_strBankCode = "0005";
            p->m_strBankName = "ﾐﾂﾋﾞｼ";
            p->m_strBranchCode = "001";
            p->m_strBranchName = "ﾎﾝﾃﾝ";
            p->m_nAccountType = 1;
            p->m_strAccountNumber = "1111111";
            p->m_strName = r.name;
            p->m_nAmount = r.amount;
            p->m_strCustomerCode1 = "0000000000";
            p->m_strCustomerCode2 = r.code2;
            p->m_nResult = static_cast<BYTE>(r.result);
            // The trailer is counted along with the records so that the two agree; the posting
            // test relies on such a file loading without a message. With results 0, 0 and 1 the
            // trailer gets two successes and one failure.
            file.m_arrRecords.Add(p);
            (r.result == 0 ? file.m_trailer.m_nSuccessCount : file.m_trailer.m_nFailureCount)++;
        }
        EXPECT_TRUE(file.Write(Path(name), FALSE, 0, 1000));
        return Path(name);
    }

    // The open dialog answered with a file of the test folder.
    void ChooseFile(const char* name) {
        // The path is copied into the handler because the dialog opens long after this method has
        // returned.
        const CString path = Path(name);
        AfxGetDialogDriver().OnDialog("CFileDialog", [path](CDialog& d) {
            EXPECT_TRUE(static_cast<CFileDialog&>(d).IsOpenDialog());
            EXPECT_EQ(CString("全てのﾌｧｲﾙ|*.*"), static_cast<CFileDialog&>(d).GetFilterText());
            d.SetDlgItemText(IDC_FILE_NAME, path);
            d.SendMessage(WM_COMMAND, IDOK);
        });
    }

    // Runs the window with the steps given, then closes it.
    void Run(const std::function<void(CKeshikomiDlg&)>& steps) {
        // The handler may hold the steps by reference, since DoModal below runs it before Run
        // returns. An ASSERT that fails inside the steps leaves only the steps, so IDOK is still
        // sent and the window does not stay open.
        AfxGetDialogDriver().OnDialog(IDD_KESHIKOMI, [&](CDialog& d) {
            steps(static_cast<CKeshikomiDlg&>(d));
            d.SendMessage(WM_COMMAND, IDOK);
        });
        CKeshikomiDlg dlg(&m_store);
        dlg.m_datePeriod = CDate(2025, 6, 1);
        dlg.DoModal();
    }

    static void Click(CDialog& d, UINT nID) {
        // SendMessage returns only when the button's work is done, including the dialogs and
        // messages it raises. The next line of a test can therefore check the outcome at once, but
        // the answers must be queued before the click.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(nID)->GetSafeHwnd()));
    }
    // Reads by moving the grid's current cell, which is left on the last column of the row. Row 0
    // holds the headings, so the first record or tenancy is row 1.
    static std::vector<std::string> Row(CFlxGrid& grid, int nRow) {
        std::vector<std::string> cells;
        for (int c = 0; c < grid.m_nCols; ++c) {
            grid.m_nRow = nRow;
            grid.m_nCol = c;
            cells.push_back(static_cast<LPCSTR>(grid.GetCell()->m_strText));
        }
        return cells;
    }
    // Takes the first cell's background to stand for the whole row.
    static COLORREF Colour(CFlxGrid& grid, int nRow) {
        grid.m_nRow = nRow;
        grid.m_nCol = 0;
        return grid.GetCell()->m_crBack;
    }
    static int DebitReceipts(const CCust& cust, int amount) {
        int n = 0;
        for (INT_PTR i = 0; i < cust.m_arrReceipts.GetSize(); ++i) {
            const CObvention& r = *cust.m_arrReceipts[i];
            // The comparison adds 1 or 0. The method is tested as well as the amount, so money
            // received in another way, even of the same sum, is not taken for a posted debit.
            n += r.m_nMethod == CObvention::methodDebit && r.m_nAmount == amount;
        }
        return n;
    }

    std::string m_folder;
};

TEST(ReconcileRowsTest, ResultTextsAndTheTotalsOfAList) {
    // The last two codes have no text of their own, so they fall through to the general wording
    // with the number shown: 5 gives その他(5).
    const std::vector<std::pair<int, const char*>> kTexts = {{0, "振替成功"},
                                                             {1, "振替不能：残高不足"},
                                                             {2, "振替不能：口座なし"},
                                                             {3, "振替不能：預金者の都合"},
                                                             {4, "振替不能：依頼書なし"},
                                                             {8, "振替不能：委託者の申し出"},
                                                             {9, "振替不能：その他"},
                                                             {5, "その他(5)"},
                                                             {77, "その他(77)"}};
    for (const auto& t : kTexts)
        EXPECT_EQ(CString(t.second), CReconcileRows::ResultText(t.first)) << t.first;

    // Amounts arrive as displayed, commas included, and must be parsed before they are added. The
    // last value is 0 in all four rows, so only the result text can tell success from failure: A
    // and C give 50,000 + 60,000 = 110,000, B and D give 1,234,567 + 700 = 1,235,267.
    const std::vector<CReconcileRows::Record> rows = {
        {"A", "1", "50,000", "振替成功", 0},
        {"B", "2", "1,234,567", "振替不能：残高不足", 0},
        {"C", "3", "60,000", "振替成功", 0},
        {"D", "", "700", "", 0}}; // a deposit notice's row counts as a failure
    const CReconcileRows::Totals totals = CReconcileRows::Sum(rows);
    EXPECT_EQ(4, totals.nCount);
    EXPECT_EQ(1345267, totals.nTotal);
    EXPECT_EQ(2, totals.nSuccess);
    EXPECT_EQ(110000, totals.nSuccessTotal);
    EXPECT_EQ(2, totals.nFailure);
    EXPECT_EQ(1235267, totals.nFailureTotal);
}

TEST_F(KeshikomiDlgTest, PostingNamesTheBusyRoomAndASecondRunPostsOnlyWhatWasLeft) {
    // One success that can be posted, one whose tenancy will be held by another user, and one
    // failure that must never become a receipt.
    WriteResult("R.TXT", {{"ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", 50000, 0},
                          {"ｽｽﾞｷ ﾊﾅｺ", "0000004567", 60000, 0},
                          {"ｻﾄｳ ｼﾞﾛｳ", "0000000890", 55000, 1}});
    ChooseFile("R.TXT");
    Run([&](CKeshikomiDlg& d) {
        // Before a file: the residing tenancies and what they owe, nothing to post.
        ASSERT_EQ(4, d.m_listTenants.m_nRows);
        EXPECT_EQ((std::vector<std::string>{"山田太郎", "123", "50,000", "青葉荘", "101"}),
                  Row(d.m_listTenants, 1));
        EXPECT_EQ(RGB(0xFF, 0x99, 0x99), Colour(d.m_listTenants, 1));
        EXPECT_EQ("0", Row(d.m_listTenants, 3)[2]) << "the deposit covers the bill";
        EXPECT_EQ(RGB(0x99, 0xFF, 0xFF), Colour(d.m_listTenants, 3));
        // Only the heading row is there, which is how an empty list looks.
        EXPECT_EQ(1, d.m_listRecords.m_nRows);
        Click(d, IDC_KESHI_POST);
        EXPECT_EQ(1u, Shown().size()) << "posting without a file says to read one first";

        Click(d, IDC_KESHI_LOAD);
        ASSERT_EQ(4, d.m_listRecords.m_nRows);
        EXPECT_EQ((std::vector<std::string>{"ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", "50,000", "振替成功"}),
                  Row(d.m_listRecords, 1));
        EXPECT_EQ("振替不能：残高不足", Row(d.m_listRecords, 3)[3]);
        EXPECT_EQ(RGB(0x40, 0xFF, 0xC0), Colour(d.m_listRecords, 1));
        EXPECT_EQ(RGB(0x7F, 0x40, 0x40), Colour(d.m_listRecords, 3));
        // The count runs on from the message of the early posting attempt, so it would be 2 if the
        // load had said anything.
        EXPECT_EQ(1u, Shown().size()) << "a consistent file loads without a word";
        // The leading :: is needed because the fixture's own OsPath hides the global function that
        // turns a program path into a system one.
        std::string remembered = ::OsPath(theApp.GetProfileString("env", "FB_DIR", ""));
        EXPECT_EQ(m_folder + "/", remembered) << "the folder of the file read is remembered";

        AfxGetScriptedMessageBox().ClearShown();
        {
            // The inner block limits how long the other user holds the tenancy: the hold ends at
            // the closing brace, and without that the second posting below would skip Suzuki
            // again.
            BankRun::CHeldByOther other(TenancyFilePath(kSuzuki));
            ASSERT_TRUE(other.m_bHeld);
            // The lock service asks whether to try again; the user gives up.
            AfxGetDialogDriver().OnDialog("CCheckRetry",
                                          [](CDialog& retry) { retry.EndDialog(IDCANCEL); });
            Click(d, IDC_KESHI_POST);
        }
        ASSERT_EQ(1u, Shown().size());
        // Yamada is the one posted and Suzuki the one skipped. Sato's failed debit appears in
        // neither count, and the room is named so that the user knows what to come back to.
        EXPECT_EQ(CString("消込実行：入金1件、スキップ1件\n"
                          "次の部屋は他のパソコンで使用中のため消し込みませんでした。"
                          "後でもう一度「消込実行」を行ってください。\n"
                          "　青葉荘 102号室（ｽｽﾞｷ ﾊﾅｺ）"),
                  Shown()[0]);
        EXPECT_EQ(RGB(0x80, 0x80, 0x80), Colour(d.m_listRecords, 1)) << "posted";
        EXPECT_EQ(RGB(0x40, 0xFF, 0xC0), Colour(d.m_listRecords, 2)) << "left for later";
        // Yamada's 50,000 owed less the 50,000 just posted. The list is refreshed by the posting
        // itself, with no reload.
        EXPECT_EQ("0", Row(d.m_listTenants, 1)[2]) << "the tenancy list shows the receipt";

        AfxGetScriptedMessageBox().ClearShown();
        // Yamada's record is already flagged, so only Suzuki's is entered now. The third click
        // finds no success left unposted and reports zero for both counts.
        Click(d, IDC_KESHI_POST);
        ASSERT_EQ(1u, Shown().size());
        EXPECT_EQ(CString("消込実行：入金1件、スキップ0件"), Shown()[0]);
        AfxGetScriptedMessageBox().ClearShown();
        Click(d, IDC_KESHI_POST);
        EXPECT_EQ(CString("消込実行：入金0件、スキップ0件"), Shown().at(0));
    });
    // Read from disk after the window has closed. Three clicks on post must still leave a single
    // receipt for each success.
    EXPECT_EQ(1, DebitReceipts(*OnDisk(kYamada), 50000));
    EXPECT_EQ(1, DebitReceipts(*OnDisk(kSuzuki), 60000));
    EXPECT_EQ(0, DebitReceipts(*OnDisk(kSato), 55000));
    // The file carries the flags: read again, every success is posted.
    CBankResult again;
    // A fresh object reads the file, so the marks seen here were saved and are not left over in
    // the window's memory. The failed record must stay unmarked.
    ASSERT_TRUE(again.Load(Path("R.TXT"), nullptr));
    EXPECT_EQ(CString("D"), again.m_pFile->m_arrRecords[0]->m_strPosted);
    EXPECT_EQ(CString("D"), again.m_pFile->m_arrRecords[1]->m_strPosted);
    EXPECT_NE(CString("D"), again.m_pFile->m_arrRecords[2]->m_strPosted);
}

// The bank's file read again without its flags (a copy kept before posting): nothing is
// entered twice, the rows show as posted, and the closing message names where each receipt
// stands, the first twenty of a long file by name and the rest as a count.
TEST_F(KeshikomiDlgTest, AFileReadAgainNamesTheRecordsEnteredAlready) {
    // The amounts differ because the loop keeps adding to the same tenancy: counting receipts of
    // 3,000 leaves out those of the 2,000 case. The sizes sit around the limit: 20 and 21 are
    // named in full, since a single leftover is named too, while 22 gives twenty names and a count
    // of 2.
    struct Case {
        int nRecords; // 山田's debits of the amount, all of one day
        int amount;
        const char* end; // how the message ends
    } cases[] = {
        {1, 2000, "次の入金は既に入力済みのため、入金しませんでした。\n"
                  "　青葉荘 101号室（ﾔﾏﾀﾞ ﾀﾛｳ） 2,000円"},
        {20, 3000, "\n　青葉荘 101号室（ﾔﾏﾀﾞ ﾀﾛｳ） 3,000円"},
        {21, 4000, "\n　青葉荘 101号室（ﾔﾏﾀﾞ ﾀﾛｳ） 4,000円"},
        {22, 5000, "\n　青葉荘 101号室（ﾔﾏﾀﾞ ﾀﾛｳ） 5,000円\n　ほか2件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nRecords);
        WriteResult("R.TXT", std::vector<Rec>(static_cast<size_t>(c.nRecords),
                                              Rec{"ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", c.amount, 0}));
        // The copy has to be taken before posting, because posting writes its flags into R.TXT and
        // the copy would carry them as well.
        TestSupport::WriteFileBytes(OsPath("COPY.TXT"), TestSupport::ReadFileBytes(OsPath("R.TXT")));
        // The first load gets the original and the second the copy.
        ChooseFile("R.TXT");
        ChooseFile("COPY.TXT");
        Run([&](CKeshikomiDlg& d) {
            Click(d, IDC_KESHI_LOAD);
            Click(d, IDC_KESHI_POST);
            Click(d, IDC_KESHI_LOAD);
            // Drops the message of the first posting, so that only the one about the copy is
            // examined.
            AfxGetScriptedMessageBox().ClearShown();
            Click(d, IDC_KESHI_POST);
            ASSERT_EQ(1u, Shown().size());
            const std::string told(Shown()[0]);
            // The copy has no flags, so the refusal must rest on receipts already entered. Nothing
            // is reported as skipped, since that count is for rooms in use.
            EXPECT_EQ(0u, told.find("消込実行：入金0件、スキップ0件\n次の入金は既に入力済み"));
            const std::string end = c.end;
            // Guards the subtraction below: with a message shorter than the expected end, the
            // unsigned difference would wrap and substr would throw.
            ASSERT_GE(told.size(), end.size());
            EXPECT_EQ(end, told.substr(told.size() - end.size()));
            size_t nNamed = 0;
            // Counts the named lines by their room. Stepping on by one after a match keeps find
            // from returning the same place forever.
            for (size_t at = 0; (at = told.find("101号室", at)) != std::string::npos; ++at)
                ++nNamed;
            EXPECT_EQ(c.nRecords == 22 ? 20u : static_cast<size_t>(c.nRecords), nNamed);
            for (int row = 1; row <= c.nRecords; ++row)
                EXPECT_EQ(RGB(0x80, 0x80, 0x80), Colour(d.m_listRecords, row)) << row;
        });
        // Equal debits of one day are separate payments, so 22 records must give 22 receipts: not
        // 1 by treating them as duplicates, and not 44 by entering the copy too.
        EXPECT_EQ(c.nRecords, DebitReceipts(*OnDisk(kYamada), c.amount));
    }
}

// 顧客番号 shows the customer code wherever the bank put it: in the second half of the field,
// or in the first with the second blank or zeros.
TEST_F(KeshikomiDlgTest, TheNumberColumnShowsTheCustomerCodeWhereverItStands) {
    struct Case {
        const char* code1;
        const char* code2;
        const char* shown;
    };
    // The second half wins whenever it holds a real code, even if the first is filled as well.
    // When both are blank the cell is empty, and when both are zeros the zeros are shown.
    const Case cases[] = {
        {"0000000000", "0000000123", "0000000123"}, {"1234567890", "0000004567", "0000004567"},
        {"0000990001", "          ", "0000990001"}, {"0000990002", "0000000000", "0000990002"},
        {"          ", "          ", ""},           {"0000000000", "0000000000", "0000000000"}};
    std::vector<Rec> recs;
    for (const Case& c : cases)
        recs.push_back({"ﾔﾏﾀﾞ ﾀﾛｳ", c.code2, 50000, 0});
    WriteResult("R.TXT", recs);
    std::string bytes = TestSupport::ReadFileBytes(OsPath("R.TXT"));
    // WriteResult always writes zeros in the first half, so the field is replaced in the bytes.
    // Adding 1 to i steps over the header, which puts the first record's field at 122 + 91 = 213
    // and the second's at 335. Ten bytes replace ten, so the later positions do not move.
    for (size_t i = 0; i < std::size(cases); ++i)
        bytes.replace(122 * (i + 1) + 91, 10, cases[i].code1);
    TestSupport::WriteFileBytes(OsPath("R.TXT"), bytes);
    ChooseFile("R.TXT");
    Run([&](CKeshikomiDlg& d) {
        Click(d, IDC_KESHI_LOAD);
        ASSERT_EQ(static_cast<int>(std::size(cases)) + 1, d.m_listRecords.m_nRows);
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(cases[i].shown, Row(d.m_listRecords, static_cast<int>(i) + 1)[1])
                << cases[i].code1 << "|" << cases[i].code2;
    });
}

TEST_F(KeshikomiDlgTest, RedoTakesBackTheReceiptOfADebitThatFailed) {
    // The two files agree in tenancy and amount and differ only in the result, so the second one
    // contradicts the receipt made from the first.
    WriteResult("OK.TXT", {{"ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", 50000, 0}});
    WriteResult("NG.TXT", {{"ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", 50000, 1}});
    ChooseFile("OK.TXT");
    ChooseFile("NG.TXT");
    Run([&](CKeshikomiDlg& d) {
        Click(d, IDC_KESHI_LOAD);
        Click(d, IDC_KESHI_POST);
        EXPECT_EQ(CString("消込実行：入金1件、スキップ0件"), Shown().back());
        // The bank's corrected answer: that debit failed after all.
        Click(d, IDC_KESHI_LOAD);
        AfxGetScriptedMessageBox().ClearShown();
        // The answer has to be waiting before the click, because the question comes up while the
        // click is being handled.
        AfxGetScriptedMessageBox().Answer(IDYES); // no success in this file: go on
        Click(d, IDC_KESHI_REDO);
        // The question is among the shown messages too, so the closing report is looked for at the
        // end. The cancelled receipt is counted apart from receipts entered.
        EXPECT_EQ(CString("消込やり直し：入金0件、取消1件、スキップ0件"), Shown().back());
    });
    EXPECT_EQ(0, DebitReceipts(*OnDisk(kYamada), 50000));
}

TEST_F(KeshikomiDlgTest, FilesThatCannotBePostedAreRefusedOrSaidSo) {
    TestSupport::WriteFileBytes(OsPath("LETTER.TXT"),
                                "拝啓 これは銀行のファイルではありません\r\n");
    WriteResult("R.TXT", {{"ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", 50000, 0}});
    // A good file goes first so that there is something loaded for the refused one to displace.
    ChooseFile("R.TXT");
    ChooseFile("LETTER.TXT");
    Run([&](CKeshikomiDlg& d) {
        Click(d, IDC_KESHI_LOAD);
        ASSERT_EQ(2, d.m_listRecords.m_nRows);
        Click(d, IDC_KESHI_LOAD);
        ASSERT_EQ(1u, Shown().size());
        EXPECT_EQ(CString("指定したファイルは、FBのデータではないか、開けません"), Shown()[0]);
        // Only the headings remain. If the earlier records stayed, the next click would post a
        // file the user believes was replaced.
        EXPECT_EQ(1, d.m_listRecords.m_nRows) << "the earlier file is not left to be posted";
        AfxGetScriptedMessageBox().ClearShown();
        Click(d, IDC_KESHI_POST);
        EXPECT_EQ(1u, Shown().size());
    });
    // The one message alone could also be a posting report; the tenancy file shows that nothing
    // was entered.
    EXPECT_EQ(0, DebitReceipts(*OnDisk(kYamada), 50000));
}

TEST_F(KeshikomiDlgTest, BothListsStayInsideTheWindowAtEverySize) {
    Run([&](CKeshikomiDlg& d) {
        CRect rcStart, rcRecords0, rcTenants0;
        d.GetWindowRect(&rcStart);
        // Gives a control's place relative to the window's client area, so it can be compared with
        // the client rectangle and with the places before the resize.
        auto inClient = [&d](CWnd& w) {
            CRect rc;
            w.GetWindowRect(&rc);
            d.ScreenToClient(&rc);
            return rc;
        };
        rcRecords0 = inClient(d.m_listRecords);
        rcTenants0 = inClient(d.m_listTenants);
        CRect rcClient0;
        d.GetClientRect(&rcClient0);
        const int nBottomMargin = rcClient0.bottom - rcTenants0.bottom;
        struct Size {
            int dx, dy;
        };
        // Larger, a little smaller, and too small for the lists' least heights together.
        const int nTight = 40 - rcRecords0.Height() - rcTenants0.Height();
        // The last size leaves 40 pixels for both lists together: with heights of 150 and 130 the
        // change would be 40 - 150 - 130 = -240. Records, caption and tenancies must still follow
        // one another without overlapping.
        for (const Size& s : {Size{300, 240}, Size{-40, -60}, Size{-100, nTight}}) {
            // Each size is reckoned from the starting one and not from the previous step, so the
            // cases do not build on each other. SWP_NOMOVE makes the two zeros for the position
            // count for nothing.
            d.SetWindowPos(nullptr, 0, 0, rcStart.Width() + s.dx, rcStart.Height() + s.dy,
                           SWP_NOMOVE | SWP_NOZORDER);
            CRect rcClient;
            d.GetClientRect(&rcClient);
            const CRect rcRecords = inClient(d.m_listRecords);
            const CRect rcTenants = inClient(d.m_listTenants);
            const CRect rcCaption = inClient(*d.GetDlgItem(IDC_KESHI_TENANTS_LABEL));
            EXPECT_EQ(rcRecords0.top, rcRecords.top) << s.dy;
            EXPECT_LE(rcRecords.bottom, rcCaption.top) << s.dy;
            EXPECT_LE(rcCaption.bottom, rcTenants.top) << s.dy;
            EXPECT_LE(rcTenants.bottom, rcClient.bottom) << s.dy;
            EXPECT_LE(rcTenants.right, rcClient.right) << s.dx;
            EXPECT_LE(rcRecords.right, rcClient.right) << s.dx;
            // For the added 240, each list grows by 120. With an odd change the tenancy list would
            // take the spare pixel, as the subtraction gives it the remainder.
            if (s.dy > 0) {
                // Room enough: the margin below is kept and the change is shared in halves.
                EXPECT_EQ(nBottomMargin, rcClient.bottom - rcTenants.bottom);
                EXPECT_EQ(rcRecords0.Height() + s.dy / 2, rcRecords.Height());
                EXPECT_EQ(rcTenants0.Height() + s.dy - s.dy / 2, rcTenants.Height());
            }
        }
    });
}

TEST_F(KeshikomiDlgTest, ThePrintoutNamesEveryRecordsRoomAndTotalsSuccessesAndFailures) {
    // The third record's code of zeros belongs to no tenancy. It must be printed as not found and
    // still be counted: 50,000 + 60,000 + 7,000 = 117,000 in all, with 57,000 of it successful.
    WriteResult("R.TXT", {{"ﾔﾏﾀﾞ ﾀﾛｳ", "0000000123", 50000, 0},
                          {"ｽｽﾞｷ ﾊﾅｺ", "0000004567", 60000, 1},
                          {"ﾜﾀﾅﾍﾞ ｼﾞﾛｳ", "0000000000", 7000, 0}});
    ChooseFile("R.TXT");
    const std::string pdf = TestSupport::MakeTempSubdir("keshiprint") + "/result.pdf";
    Run([&](CKeshikomiDlg& d) {
        Click(d, IDC_KESHI_LOAD);
        // The device context is local to the steps, so it is destroyed before the PDF is read
        // back.
        CFileDC dc;
        ASSERT_TRUE(dc.CreatePdf(ProgramPath(pdf)));
        EXPECT_TRUE(d.PrintTo(&dc));
    });
    TestSupport::SaveArtifact(pdf, "reconcile-printout");
    std::string text;
    // Needs the pdftotext tool on the machine. If it is missing, popen can still succeed and the
    // text simply comes out empty, so the searches below fail. The tool writes UTF-8, hence the
    // conversion of the expected strings.
    FILE* pipe = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
        text.append(buf, n);
    pclose(pipe);
    // The reader gives an ideographic space as one plain space.
    for (const char* part :
         {"口座振替結果", "取引銀行：ﾐﾂﾋﾞｼ(0005) 支店：ﾎﾝﾃﾝ(001) 口座番号：普通 7654321",
          "契約者：ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ(1234567890)", "振替不能：残高不足", "該当なし", "---",
          "合計件数 3 合計金額 117,000円", "振替成功 件数2 合計金額57,000円",
          "振替失敗 件数1 合計金額60,000円"})
        EXPECT_NE(std::string::npos, text.find(CStringToUtf8(CString(part)))) << part << "\n"
                                                                              << text;
    // Each found record with its building and room.
    for (const char* room : {"101", "102"})
        EXPECT_NE(std::string::npos, text.find(room)) << room;
    // Exactly two, one for each record that found its tenancy; a third would mean that the unknown
    // record had been given a building.
    EXPECT_EQ(2u, [&] {
        size_t n = 0;
        for (size_t at = text.find(CStringToUtf8("青葉荘")); at != std::string::npos;
             at = text.find(CStringToUtf8("青葉荘"), at + 1))
            ++n;
        return n;
    }());
}

} // namespace
