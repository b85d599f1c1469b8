// "引落データ作成" from the billing tab: the company account chosen, the month's request
// shown in its window, a mistyped date and names the bank cannot take refused with nothing
// written, the bank and postal files saved, and the bills of what was written marked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DebitDataCommand.h"
#include "app/PullDownDetail.h"
#include "app/PullDownYubin.h"
#include "app/TavelinApp.h"
#include "bank/BankNames.h"
#include "bank/FbFile.h"
#include "platform/core/Codepage.h"
#include "platform/gdi/FileDC.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/account_ids.h"
#include "resources/tavelin/debit_ids.h"
#include "tests/bank/BankFiles.h"
#include "tests/bank/DebitRunFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The tenancy numbers run on from the building's own; WriteAoba writes the rooms under them and
// BillState asks for the bills by the same numbers.
const DWORD kAoba = 0x63000010;
const DWORD kYamada = 0x63000011, kSuzuki = 0x63000012, kJo = 0x63000013;

// The raw pointer returned is added to theApp.m_env.m_arrAccounts, which DeleteRecords empties in
// SetUp and TearDown. Only the bank code and debit code vary. The debit code goes into
// m_strCustomerNo, which the bank window must show as the requester's code; m_strConsignorCode
// holds another, fixed number, so mixing up the two fields would fail the test.
CAccount* AgencyAccount(const char* bank, const char* debitCode) {
    CAccount* a = new CAccount;
    a->m_strBankCode = bank;
    a->m_strBankName = "三菱銀行";
    a->m_strBankKana = "ﾐﾂﾋﾞｼ";
    a->m_strBranchCode = "001";
    a->m_strBranchName = "本店";
    a->m_strBranchKana = "ﾎﾝﾃﾝ";
    a->m_strAccountType = "普通";
    a->m_strAccountNo = "7654321";
    a->m_strHolder = "タベリン不動産";
    a->m_strHolderKana = "ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ";
    a->m_strCustomerNo = debitCode;
    a->m_strConsignorCode = "1234567890";
    return a;
}

TEST(BankNamesTest, WhatTheBankTakesAndWhatIsFolded) {
    // "ﾊﾟｰｸ" fails on its long-vowel mark, "ｼｮｳ" on its small kana and "abc" on its lower case.
    // The last text has the letters of the first and differs only in its full-width space.
    const std::vector<std::pair<const char*, bool>> kTexts = {
        {"ﾔﾏﾀﾞ ﾀﾛｳ", true}, {"ｶ)ﾀﾍﾞﾘﾝ.ｺｳｻﾝ", true}, {"ABC-123/4,5", true}, {"ﾊﾟｰｸ", false},
        {"ｼｮｳ", false},     {"山田", false},        {"abc", false},        {"ﾔﾏﾀﾞ　ﾀﾛｳ", false}};
    for (const auto& t : kTexts)
        EXPECT_EQ(t.second, IsBankText(t.first) != FALSE) << t.first;

    CFbFile file;
    file.m_header.m_strRequesterName = "ﾀﾍﾞﾘﾝ";
    // By index: 0 needs its small kana made large, 1 its long-vowel mark made a hyphen, 2 is kanji
    // and cannot be folded. 3 is fit as it stands, so the branch name given to it below is the one
    // reason to refuse it.
    const char* kNames[] = {"ｼﾞｮｳ ﾄｵﾙ", "ﾊﾟｰｸ", "山田太郎", "ｶﾅ"};
    for (const char* name : kNames) {
        CFbDataRecord* p = new CFbDataRecord;
        p->m_strName = name;
        p->m_strBankName = "ﾐﾂﾋﾞｼ";
        p->m_strBranchName = "ﾎﾝﾃﾝ";
        file.m_arrRecords.Add(p);
    }
    // "ｬ" (0xAC) is also the trail byte of a kanji: such a name stays as it was, and unfit.
    file.m_arrRecords[3]->m_strBranchName = "\x88\xAC";
    // Starts as TRUE so that the FALSE expected below must have been written by the call.
    BOOL bHeader = TRUE;
    // The result holds the zero-based places of records still unfit after folding: 2 for its name,
    // 3 for its branch. Records 0 and 1 are mended in place and not listed; the header is reported
    // apart, through bHeader.
    EXPECT_EQ((std::vector<int>{2, 3}), FoldBankNames(file, &bHeader));
    EXPECT_FALSE(bHeader);
    EXPECT_EQ(CString("ｼﾞﾖｳ ﾄｵﾙ"), file.m_arrRecords[0]->m_strName);
    EXPECT_EQ(CString("ﾊﾟ-ｸ"), file.m_arrRecords[1]->m_strName);
    // Folding byte by byte would turn the 0xAC into 0xD4, the large "ﾔ", and leave a different
    // character.
    EXPECT_EQ(CString("\x88\xAC"), file.m_arrRecords[3]->m_strBranchName);
    file.m_header.m_strRequesterName = "ﾀﾍﾞﾘﾝ不動産";
    FoldBankNames(file, &bHeader);
    EXPECT_TRUE(bHeader);
}

// Each test registers scripts for the dialogs it expects and then calls RunDebitDataCommand, which
// opens them. Checks inside a script therefore run in the middle of the command, and those after
// the call look at the files and bills it left. The company accounts decide the start: none gives
// a message, two bring up the account list, and with one the tests script no list.
class DebitDataDlgTest : public BankRun::Fixture {
protected:
    void SetUp() override {
        BankRun::Fixture::SetUp();
        AfxResetUiState();
        AfxGetDialogDriver().SetStrict(TRUE);
        // theApp is shared by the tests, and accounts left in it would change which dialogs open,
        // so they are cleared before a test as well as after it.
        DeleteRecords(theApp.m_env.m_arrAccounts);
        m_folder = TestSupport::MakeTempSubdir("debitdlg");
        // With this folder as the remembered one, a bare name typed in the save dialog lands where
        // Files() looks.
        theApp.WriteProfileString("env", "FB_DIR", ProgramPath(m_folder));
    }
    void TearDown() override {
        DeleteRecords(theApp.m_env.m_arrAccounts);
        AfxResetUiState();
        BankRun::Fixture::TearDown();
    }

    // The default jo has a small kana that must be folded before the bank takes it; a caller
    // passes kanji to force a refusal. The amounts add up to the 150,000 the tests expect: 50,000
    // + 60,000 + 40,000.
    void WriteAoba(const char* jo = "ｼﾞｮｳ ﾄｵﾙ") {
        WriteBuilding(kAoba, "青葉荘",
                      {{kYamada, "101", "山田太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0005", "123", 50000},
                       {kSuzuki, "102", "鈴木花子", "ｽｽﾞｷ ﾊﾅｺ", "0005", "4567", 60000},
                       {kJo, "103", "城徹", jo, "0005", "89", 40000}});
        LoadStore();
    }

    // directory_iterator promises no order, which is harmless while callers compare with an empty
    // or a one-name list.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_folder))
            names.push_back(e.path().filename().string());
        return names;
    }
    // The save dialog answered with name; offered, when given, is the name it proposes.
    void SaveAs(const char* name, const char* offered = nullptr) {
        // The script runs only when the command opens the dialog, after SaveAs has returned, so
        // the two pointers are captured by value and must outlive it, as string literals do.
        AfxGetDialogDriver().OnDialog("CFileDialog", [name, offered](CDialog& d) {
            EXPECT_FALSE(static_cast<CFileDialog&>(d).IsOpenDialog());
            if (offered)
                EXPECT_EQ(CString(offered), static_cast<CFileDialog&>(d).GetInitialName());
            d.SetDlgItemText(IDC_FILE_NAME, name); // in the remembered folder
            d.SendMessage(WM_COMMAND, IDOK);
        });
    }
    // Sends the dialog the notification a button would send, without touching the button itself. A
    // radio button's check mark therefore has to be set separately, before the call.
    static void Click(CDialog& d, UINT nID) {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(nID)->GetSafeHwnd()));
    }
    static CString Text(CDialog& d, UINT nID) {
        CString s;
        d.GetDlgItemText(nID, s);
        return s;
    }
    // Moves the grid's current cell and leaves it there; a later GetCell reads from that place.
    static CString Cell(CFlxGrid& grid, int nRow, int nCol) {
        grid.m_nRow = nRow;
        grid.m_nCol = nCol;
        return grid.GetCell()->m_strText;
    }
    BYTE BillState(DWORD nId) const { return OnDisk(nId)->m_arrBills[0]->m_nState; }

    std::string m_folder;
};

TEST_F(DebitDataDlgTest, TheChosenAccountsRequestIsCheckedDatedSavedAndItsBillsMarked) {
    WriteAoba();
    // The two accounts differ in both codes, so the codes shown in the window prove that the
    // second one, index 1 in the list, was taken.
    theApp.m_env.m_arrAccounts.Add(AgencyAccount("0009", "9999999999"));
    theApp.m_env.m_arrAccounts.Add(AgencyAccount("0005", "1122334455"));
    AfxGetDialogDriver().OnDialog(IDD_SEL_ACCOUNT, [](CDialog& d) {
        static_cast<CListBox*>(d.GetDlgItem(IDC_SELACCOUNT_LIST))->SetCurSel(1);
        d.SendMessage(WM_COMMAND, IDOK);
    });
    SaveAs("DEBIT.TXT", "06-30.TXT"); // the debit date's name is offered
    AfxGetDialogDriver().OnDialog(IDD_PULLDOWN_DETAIL, [&](CDialog& dlg) {
        auto& d = static_cast<CPullDownDetail&>(dlg);
        EXPECT_EQ(CString("1122334455"), Text(d, IDC_PULL_REQUESTER_CODE));
        EXPECT_EQ(CString("ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ"), Text(d, IDC_PULL_REQUESTER_NAME));
        EXPECT_EQ(CString("0005"), Text(d, IDC_PULL_BANK_CODE));
        EXPECT_EQ(CString("普通預金"), Text(d, IDC_PULL_ACCOUNT_TYPE));
        // A heading row and three tenancies, so row 1 is the first tenancy.
        ASSERT_EQ(4, d.m_list.m_nRows);
        EXPECT_EQ(CString("ﾔﾏﾀﾞ ﾀﾛｳ"), Cell(d.m_list, 1, 6));
        EXPECT_EQ(CString("50,000"), Cell(d.m_list, 1, 7));
        // "123" is filled with zeros on the left to ten digits.
        EXPECT_EQ(CString("0000000123"), Cell(d.m_list, 1, 8));
        EXPECT_EQ(CString("3"), Text(d, IDC_PULL_COUNT));
        EXPECT_EQ(CString("150,000"), Text(d, IDC_PULL_TOTAL));

        // A date that is no day: told, and no file dialog, no file.
        d.SetDlgItemText(IDC_PULL_DATE, "2025/6/31");
        // June has 30 days. The one save dialog script must still be waiting after this click,
        // since the good date below needs it.
        Click(d, IDC_PULL_SAVE);
        ASSERT_EQ(1u, Shown().size());
        EXPECT_EQ(CString("日付の指定が不正です"), Shown()[0]);
        EXPECT_TRUE(Files().empty());
        EXPECT_FALSE(d.m_bSaved);

        d.SetDlgItemText(IDC_PULL_DATE, "2025/6/30");
        Click(d, IDC_PULL_SAVE);
        EXPECT_TRUE(d.m_bSaved);
        EXPECT_EQ(CString("ｼﾞﾖｳ ﾄｵﾙ"), Cell(d.m_list, 3, 6)) << "small kana folded for the bank";
        // Only the row is set: the column is still 6 from the Cell call above.
        d.m_list.m_nRow = 1;
        EXPECT_EQ(RGB(192, 192, 192), d.m_list.GetCell()->m_crBack) << "written rows turn grey";
        // Only what is not yet in a file: nothing.
        d.CheckRadioButton(IDC_PULL_ALL, IDC_PULL_NEW_ONLY, IDC_PULL_NEW_ONLY);
        Click(d, IDC_PULL_NEW_ONLY);
        // All three rows are in the file by now, so only the heading row is left.
        EXPECT_EQ(1, d.m_list.m_nRows);
        EXPECT_EQ(CString("0"), Text(d, IDC_PULL_COUNT));
        EXPECT_EQ(CString("0"), Text(d, IDC_PULL_TOTAL));
        EXPECT_EQ(IDC_PULL_NEW_ONLY,
                  static_cast<int>(d.GetCheckedRadioButton(IDC_PULL_ALL, IDC_PULL_NEW_ONLY)));
        d.SendMessage(WM_COMMAND, IDOK);
    });
    RunDebitDataCommand(m_store, CDate(2025, 6, 1), nullptr);
    // No script left over means that the account list, the window and the save dialog each opened.
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());

    // The bank's reader: 120 characters a record, the date written, the trailer's sums.
    const std::vector<std::string> records =
        BankFiles::SplitRecords(TestSupport::ReadFileBytes(m_folder + "/DEBIT.TXT"));
    // A header, three requests, the trailer and a closing record, which puts the trailer at index
    // 4 and the third tenancy at index 3.
    ASSERT_EQ(6u, records.size());
    EXPECT_EQ("0630", records[0].substr(54, 4));
    EXPECT_EQ('8', records[4][0]);
    EXPECT_EQ("000003", records[4].substr(1, 6));
    // After the "8" come six digits of count, then twelve of amount, hence offsets 1 and 7.
    EXPECT_EQ("000000150000", records[4].substr(7, 12));
    EXPECT_NE(std::string::npos, records[3].find("ｼﾞﾖｳ ﾄｵﾙ"));
    TestSupport::SaveArtifact(m_folder + "/DEBIT.TXT", "debit-request");
    // The remembered folder is the one written to, for the next save and the bank's answer.
    EXPECT_EQ(m_folder + "/", OsPath(theApp.GetProfileString("env", "FB_DIR", "")));
    for (DWORD id : {kYamada, kSuzuki, kJo})
        EXPECT_TRUE(BillState(id) & CBillMonth::stateDebitRequested) << std::hex << id;
}

TEST_F(DebitDataDlgTest, ThePrintedListNamesEveryRoomAndTheTotal) {
    WriteAoba();
    theApp.m_env.m_arrAccounts.Add(AgencyAccount("0005", "1122334455"));
    const std::string pdf = m_folder + "/list.pdf";
    AfxGetDialogDriver().OnDialog(IDD_PULLDOWN_DETAIL, [&](CDialog& dlg) {
        // Local to the script, so it is destroyed before pdftotext opens the file.
        CFileDC dc;
        ASSERT_TRUE(dc.CreatePdf(ProgramPath(pdf)));
        EXPECT_TRUE(static_cast<CPullDownDetail&>(dlg).PrintTo(&dc));
        dlg.SendMessage(WM_COMMAND, IDOK);
    });
    RunDebitDataCommand(m_store, CDate(2025, 6, 1), nullptr);
    TestSupport::SaveArtifact(pdf, "debit-list");
    std::string text;
    // -layout keeps what is printed side by side on one line of text, which the room check below
    // needs. popen succeeds even if the tool is missing; the text is then empty and the searches
    // fail.
    FILE* pipe = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
        text.append(buf, n);
    pclose(pipe);
    // The reader gives an ideographic space as spaces: runs of them are read as one.
    std::string flat;
    // Line breaks are kept, because the room check cuts the text at them.
    for (char c : text)
        if (c != ' ' || flat.empty() || flat.back() != ' ')
            flat += c;
    text = flat;
    for (const char* part : {"口座振替データ", "契約者：ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ(1122334455)", "振替日：",
                             "ﾐﾂﾋﾞｼ", "ﾎﾝﾃﾝ", "合計件数 3 合計金額 150,000円"})
        EXPECT_NE(std::string::npos, text.find(CStringToUtf8(CString(part)))) << part << "\n"
                                                                              << text;
    for (const char* line : {"青葉荘 101", "青葉荘 102", "青葉荘 103"}) {
        // Building and room stand in their own columns of one line.
        const std::string building = CStringToUtf8(CString("青葉荘"));
        // The last three bytes, the room number; the building is searched for on its own.
        const std::string room = std::string(line).substr(std::string(line).size() - 3);
        const size_t at = text.find(room + " ");
        ASSERT_NE(std::string::npos, at) << room << "\n" << text;
        // If no line break comes before the match, rfind gives npos, and adding 1 wraps it to 0,
        // the start of the text.
        const size_t lineStart = text.rfind('\n', at) + 1;
        EXPECT_NE(std::string::npos, text.substr(lineStart, at - lineStart).find(building)) << room;
    }
}

TEST_F(DebitDataDlgTest, NamesTheBankCannotTakeNameTheirRoomsAndNothingIsWrittenOrMarked) {
    WriteAoba("城 徹");
    theApp.m_env.m_arrAccounts.Add(AgencyAccount("0005", "1122334455"));
    AfxGetDialogDriver().OnDialog(IDD_PULLDOWN_DETAIL, [&](CDialog& d) {
        Click(d, IDC_PULL_SAVE);
        ASSERT_EQ(1u, Shown().size());
        EXPECT_NE(-1, Shown()[0].Find("\n　青葉荘 103号室 城徹\n")) << Shown()[0];
        EXPECT_NE(-1, Shown()[0].Find("ファイルは作成していません。"));
        // Room 101's name is fit, so the message must leave it out.
        EXPECT_EQ(-1, Shown()[0].Find("101号室"));
        EXPECT_FALSE(static_cast<CPullDownDetail&>(d).m_bSaved);
        d.SendMessage(WM_COMMAND, IDOK);
    });
    RunDebitDataCommand(m_store, CDate(2025, 6, 1), nullptr);
    EXPECT_TRUE(Files().empty());
    for (DWORD id : {kYamada, kSuzuki, kJo})
        EXPECT_FALSE(BillState(id) & CBillMonth::stateDebitRequested) << std::hex << id;
}

TEST_F(DebitDataDlgTest, ThePostalAccountsRequestGoesToThePostalWindowAndFile) {
    theApp.m_env.m_nYubinRetransferDays = 5;
    theApp.m_env.m_nYubinContractKind = 25;
    theApp.m_env.m_nYubinCenterCode = 30;
    theApp.m_env.m_bYubinRetransfer = 0;
    theApp.m_env.m_strYubinFile = "YUBIN.TXT";
    // The rows have no place for the postal account's two numbers, so the function passed along
    // sets them on the tenancy.
    WriteBuilding(kAoba, "青葉荘", {{kYamada, "101", "山田太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "9900", "55", 50000}},
                  [](CCust& cust) {
                      cust.m_account.m_strBranchKana = "12345";
                      cust.m_account.m_strAccountNo = "1234567";
                  });
    LoadStore();
    CAccount* postal = AgencyAccount(POSTAL_BANK_CODE, "11223344");
    postal->m_strBranchKana = "14010";
    postal->m_strAccountNo = "88888888";
    theApp.m_env.m_arrAccounts.Add(postal);
    AfxGetDialogDriver().OnDialog("CFileDialog", [](CDialog& d) {
        // Here the name offered comes from m_strYubinFile, not from the debit date.
        EXPECT_EQ(CString("YUBIN.TXT"), static_cast<CFileDialog&>(d).GetInitialName());
        d.SendMessage(WM_COMMAND, IDOK);
    });
    AfxGetDialogDriver().OnDialog(IDD_PULLDOWN_YUBIN, [&](CDialog& dlg) {
        auto& d = static_cast<CPullDownYubin&>(dlg);
        EXPECT_EQ(CString("14010"), Text(d, IDC_PULL_SYMBOL));
        EXPECT_EQ(CString("30"), Text(d, IDC_PULL_CENTRE));
        EXPECT_EQ(CString("25"), Text(d, IDC_PULL_KIND));
        // Greyed because m_bYubinRetransfer is 0, although a number of days is set.
        EXPECT_FALSE(d.GetDlgItem(IDC_PULL_RETRANSFER_DATE)->IsWindowEnabled());
        ASSERT_EQ(2, d.m_list.m_nRows);
        EXPECT_EQ(CString("00000000000000000055"), Cell(d.m_list, 1, 4));
        // A year and month without a day is refused like an impossible date; Reiwa 7 below is
        // 2025.
        d.SetDlgItemText(IDC_PULL_DATE, "令和7年6月");
        Click(d, IDC_PULL_SAVE);
        EXPECT_EQ(CString("日付の指定が不正です"), Shown().at(0));
        EXPECT_TRUE(Files().empty());
        d.SetDlgItemText(IDC_PULL_DATE, "令和7年6月27日");
        Click(d, IDC_PULL_SAVE);
        EXPECT_TRUE(d.m_bSaved);
        d.SendMessage(WM_COMMAND, IDOK);
    });
    RunDebitDataCommand(m_store, CDate(2025, 6, 1), nullptr);
    EXPECT_EQ((std::vector<std::string>{"YUBIN.TXT"}), Files());
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
    TestSupport::SaveArtifact(m_folder + "/YUBIN.TXT", "postal-request");
    EXPECT_TRUE(BillState(kYamada) & CBillMonth::stateDebitRequested);
}

TEST_F(DebitDataDlgTest, WithoutACompanyAccountOrACancelledChoiceNothingIsMade) {
    WriteAoba();
    RunDebitDataCommand(m_store, CDate(2025, 6, 1), nullptr);
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString("会社の口座情報が入力されていません。\n補助メニュー・会社情報から口座情報を"
                      "入力してください"),
              Shown()[0]);
    theApp.m_env.m_arrAccounts.Add(AgencyAccount("0009", "9999999999"));
    theApp.m_env.m_arrAccounts.Add(AgencyAccount("0005", "1122334455"));
    AfxGetDialogDriver().OnDialog(IDD_SEL_ACCOUNT,
                                  [](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK); });
    RunDebitDataCommand(m_store, CDate(2025, 6, 1), nullptr);
    // The one message is from the first run, without accounts; the second run adds none.
    EXPECT_EQ(1u, Shown().size()) << "OK without a choice ends the run quietly";
    EXPECT_FALSE(BillState(kYamada) & CBillMonth::stateDebitRequested);
}

} // namespace
