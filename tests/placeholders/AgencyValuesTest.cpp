// The agency's values: its settings as plain texts, and the manager and the account a
// document names, each picked apart and asked at most once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bank/BankInfo.h"
#include "documents/RtfText.h"
#include "platform/ui/WinApp.h"
#include "tests/placeholders/AgencyPersonFixture.h"

namespace {

using TestSupport::Agency;
using TestSupport::ScriptedValuesUi;
using TestSupport::ValueOf;

// Asks for values one name at a time through ValueOf, without generating a document. The picks
// live in the agency's document object and not in the fixture, so a test that depends on them sets
// them itself before asking.
class AgencyValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::SetAgencySettings(Agency().m_env, 3, 3);
        // The scripted chooser replaces a dialog: it takes its replies from answers and notes each
        // question in asked, which lets the tests check both what was printed and what the user
        // was bothered with.
        TestSupport::PlaceholdersAgency().m_values.SetUi(&ui);
    }
    CReplaceDoc& Doc() { return Agency().GetReplaceDoc(); }
    CEnv& Env() { return Agency().m_env; }
    // The values of the names in template order, as one document asks for them.
    std::vector<CString> Fill(const std::vector<const char*>& names) {
        std::vector<CString> out;
        // The order counts, because a name can leave a pick for the names after it or make the
        // document forget one. No tenancy is passed, as these values belong to the agency.
        for (const char* name : names)
            out.push_back(ValueOf(name, nullptr).text);
        return out;
    }

    ScriptedValuesUi ui;
};

TEST_F(AgencyValuesTest, SettingsGivePlainTextsAndForgetThePicksOrKeepThem) {
    struct Row {
        const char* name;
        std::function<void(CEnv&)> fixture;
        int nOutputKind;
        const char* expected;
        bool bForgets; // else the picks stay
    };
    auto none = [](CEnv&) {};
    auto noAddress = [](CEnv& env) { env.m_strAddress.Empty(); };
    // 所在地 is the address without its prefecture: 東京都新宿区西新宿1-2-3 gives 新宿区西新宿1-2-3, 東京都 alone gives
    // an empty text, and 横浜市中区本町3-3, which names no prefecture, stays whole. A tax rate of 0
    // prints as empty, not as "0", and an unknown name gives an empty text instead of an error.
    const Row rows[] = {
        {"利用者の商号", none, CReplaceDoc::kRtf, "青葉不動産株式会社", true},
        {"利用者の免許証番号", none, CReplaceDoc::kDocx, "東京都知事(3)第45678号", true},
        {"利用者の免許年月日", none, CReplaceDoc::kXlsx, "平成20年4月1日", true},
        // Typed with slashes, it is written as the dates beside it; a text that is no one
        // date stays as typed.
        {"利用者の免許年月日", [](CEnv& env) { env.m_strLicenseDate = "2021/04/01"; },
         CReplaceDoc::kRtf, "令和3年4月1日", true},
        {"利用者の免許年月日", [](CEnv& env) { env.m_strLicenseDate = "平成20年4月"; },
         CReplaceDoc::kRtf, "平成20年4月", true},
        {"利用者の代表者", none, CReplaceDoc::kRtf, "青葉　一郎", true},
        {"利用者の住所", none, CReplaceDoc::kRtf, "東京都新宿区西新宿1-2-3", true},
        {"利用者の住所", noAddress, CReplaceDoc::kRtf, "", true},
        {"利用者の所在地", none, CReplaceDoc::kRtf, "新宿区西新宿1-2-3", false},
        {"利用者の所在地", noAddress, CReplaceDoc::kDocx, "", false},
        {"利用者の所在地", [](CEnv& env) { env.m_strAddress = "東京都"; }, CReplaceDoc::kRtf, "",
         false},
        {"利用者の所在地", [](CEnv& env) { env.m_strAddress = "横浜市中区本町3-3"; },
         CReplaceDoc::kRtf, "横浜市中区本町3-3", false},
        {"利用者のビル名", none, CReplaceDoc::kRtf, "青葉ビル5階", true},
        {"利用者の郵便番号", none, CReplaceDoc::kXlsx, "160-0023", true},
        {"利用者の電話番号", none, CReplaceDoc::kRtf, "03-1234-5678", true},
        {"利用者のファックス番号", none, CReplaceDoc::kRtf, "03-1234-5679", true},
        {"利用者の消費税率", [](CEnv& env) { env.m_nTaxRate = 8; }, CReplaceDoc::kRtf, "8", false},
        {"利用者の消費税率", [](CEnv& env) { env.m_nTaxRate = 0; }, CReplaceDoc::kXlsx, "", false},
        {"利用者の知らない語", none, CReplaceDoc::kRtf, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " -> " + row.expected);
        // The settings are written afresh for every row, since a row's fixture may have emptied or
        // replaced one; the fixture then runs on top of them.
        TestSupport::SetAgencySettings(Env(), 3, 3);
        row.fixture(Env());
        Doc().m_nOutputKind = row.nOutputKind;
        // The picks start at 1 and 2, neither of them the -1 that means no pick, so forgetting is
        // visible. They also differ from each other, so a mix-up of the two would show.
        Doc().m_nChiefIndex = 1;
        Doc().m_nAccountIndex = 2;
        TestSupport::GotValue got = ValueOf(row.name, nullptr);
        EXPECT_EQ(CString(row.expected), got.text);
        // Kind 1 is what these texts report in each output kind tried here; the account list
        // further down, which is a finished table, reports 0.
        EXPECT_EQ(1, got.nKind);
        EXPECT_EQ(row.bForgets ? -1 : 1, Doc().m_nChiefIndex);
        EXPECT_EQ(row.bForgets ? -1 : 2, Doc().m_nAccountIndex);
    }
    // Both lists hold three entries, yet none of these names may open a chooser, not even those
    // that clear the picks.
    EXPECT_TRUE(ui.asked.empty());
}

TEST_F(AgencyValuesTest, OperatorIsThisPcsOrABlankToWriteIn) {
    CWinApp program("Tavelin");
    program.SetRegistryKey("VOR");
    // The entry is written through program, so the rows below test something only while AfxGetApp
    // gives back this same object.
    ASSERT_EQ(&program, AfxGetApp());
    const struct {
        const char* stored;
        const char* expected;
    } rows[] = {{"", "　　　　　"}, {"管理　太郎", "管理　太郎"}};
    for (const auto& row : rows) {
        ASSERT_TRUE(program.WriteProfileString("env", "USER", row.stored));
        // Starting from 0, a valid pick, shows that the operator's name clears both picks just as
        // the company fields do.
        Doc().m_nChiefIndex = 0;
        Doc().m_nAccountIndex = 0;
        EXPECT_EQ(CString(row.expected), ValueOf("利用者の担当者", nullptr).text);
        EXPECT_EQ(-1, Doc().m_nChiefIndex);
        EXPECT_EQ(-1, Doc().m_nAccountIndex);
    }
}

// Each row is one document: the list sizes, the picks remembered before it, the names in
// template order, the user's answers, and what the document shows and asks.
TEST_F(AgencyValuesTest, ManagerAndAccountArePickedApart) {
    // The manager and the account have separate fields throughout, because the point of the table
    // is that neither pick may stand in for the other.
    struct Row {
        const char* what;
        int nManagers, nAccounts;
        // An index into the list, or -1 for no pick remembered. An index beyond the end counts as
        // no pick: 2 with two accounts makes the chooser ask again.
        int nChiefBefore, nAccountBefore;
        std::vector<const char*> names;
        std::vector<int> answers;
        std::vector<const char*> expected;
        std::vector<std::string> asked;
        int nChiefAfter, nAccountAfter;
    };
    // clang-format off
    // what; managers, accounts, picks before; names; answers; values; asked; picks after
    const Row rows[] = {
        {"no managers and no accounts: empty, nothing asked, the picks kept",
         0, 0, 1, 2,
         {"利用者の主任者の氏名", "利用者の口座の銀行名"},
         {},
         {"", ""},
         {},
         1, 2},
        {"one of each: no question, the picks cleared",
         1, 1, -1, -1,
         {"利用者の主任者の氏名", "利用者の主任者の電話番号", "利用者の口座の名義"},
         {},
         {"佐藤　花子", "03-1111-0001", "アオバフドウサン（カ"},
         {},
         -1, -1},
        {"one manager and three accounts: only the account is asked",
         1, 3, -1, -1,
         {"利用者の主任者の氏名", "利用者の口座の銀行名", "利用者の口座の支店名"},
         {1},
         {"佐藤　花子", "若葉信用金庫", "中野支店"},
         {"account"},
         -1, 1},
        {"three of each: the second manager never prints the second account",
         3, 3, -1, -1,
         {"利用者の主任者の氏名", "利用者の主任者の登録番号", "利用者の主任者の住所",
          "利用者の主任者のビル名", "利用者の主任者の電話番号", "利用者の口座の銀行名",
          "利用者の口座の支店名", "利用者の口座の種別", "利用者の口座の番号", "利用者の口座の名義"},
         {1, 2},
         {"鈴木　次郎", "東京第023456号", "東京都練馬区石神井2-2", "石神井ハイツ", "03-1111-0002",
          "港銀行", "本店", "普通", "3333333", "アオバフドウサン（カ　ダイヒョウ"},
         {"manager", "account"},
         1, 2},
        {"remembered picks of an earlier document are used without a question",
         3, 3, 2, 0,
         {"利用者の主任者の氏名", "利用者の口座の銀行名"},
         {},
         {"高橋　三郎", "青葉銀行"},
         {},
         2, 0},
        {"a manager pick past the end of the shorter account list is never read",
         3, 2, 2, 2,
         {"利用者の主任者の氏名", "利用者の口座の銀行名"},
         {0},
         {"高橋　三郎", "青葉銀行"},
         {"account"},
         2, 0},
        {"a company field between forgets the picks, and the run's answers come back",
         3, 3, -1, -1,
         {"利用者の主任者の氏名", "利用者の商号", "利用者の主任者の氏名", "利用者の口座の銀行名"},
         {0, 2},
         {"佐藤　花子", "青葉不動産株式会社", "佐藤　花子", "港銀行"},
         {"manager", "account"},
         0, 2},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TestSupport::SetAgencySettings(Env(), row.nManagers, row.nAccounts);
        Doc().m_nChiefIndex = row.nChiefBefore;
        Doc().m_nAccountIndex = row.nAccountBefore;
        // These two keep the answers given during the running document and outlive a company
        // field, which clears only the remembered picks. In the last row 0 is answered, 利用者の商号
        // sets the pick to -1, and the next manager name gets 0 back from here without a question.
        // Clearing them starts a new document.
        Doc().m_nRunChief = Doc().m_nRunAccount = -1;
        ui.asked.clear();
        ui.answers.assign(row.answers.begin(), row.answers.end());
        std::vector<CString> got = Fill(row.names);
        // Checked first because the loop indexes expected by the positions in got.
        ASSERT_EQ(row.expected.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(CString(row.expected[i]), got[i]) << row.names[i];
        EXPECT_EQ(row.asked, ui.asked);
        // A leftover answer means that a question the row counts on was not put.
        EXPECT_TRUE(ui.answers.empty()) << "every scripted answer used";
        // A list with one entry is used without being remembered, so the pick stays -1 there,
        // while an answered question leaves its index behind.
        EXPECT_EQ(row.nChiefAfter, Doc().m_nChiefIndex);
        EXPECT_EQ(row.nAccountAfter, Doc().m_nAccountIndex);
    }
}

// Leaving the chooser, or an answer outside the list, ends the document: the next phrase
// does not put the question again, and nothing is remembered.
TEST_F(AgencyValuesTest, LeavingAChooserEndsTheDocument) {
    // An answer of -1 is leaving the chooser. The answer 3 is one past the last of the three
    // accounts, whose indexes run from 0 to 2, and must end the document in the same way.
    const struct {
        const char* name;
        int nAnswer;
        const char* asked;
    } rows[] = {{"利用者の主任者の氏名", -1, "manager"},
                {"利用者の口座の銀行名", -1, "account"},
                {"利用者の口座の番号", 3, "account"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Doc().m_nChiefIndex = Doc().m_nAccountIndex = -1;
        Doc().m_nRunChief = Doc().m_nRunAccount = -1;
        ui.asked.clear();
        // The 0 behind the first answer is a valid choice. Code that put the question again would
        // take it and return a value, so it would be caught by both the throw check and the list
        // of questions.
        ui.answers.assign({row.nAnswer, 0});
        EXPECT_THROW(ValueOf(row.name, nullptr), CDocumentCancelled);
        EXPECT_EQ(std::vector<std::string>{row.asked}, ui.asked);
        EXPECT_EQ(-1, Doc().m_nChiefIndex);
        EXPECT_EQ(-1, Doc().m_nAccountIndex);
        // The answers of the running document must stay clear too, or a later name could take the
        // refused choice from there.
        EXPECT_EQ(-1, Doc().m_nRunChief);
        EXPECT_EQ(-1, Doc().m_nRunAccount);
    }
}

TEST_F(AgencyValuesTest, ManagerChooserListsTheNamesInOrder) {
    // Any valid answer will do; it lets ValueOf finish so that the names shown can be inspected.
    ui.answers = {0};
    ValueOf("利用者の主任者の氏名", nullptr);
    ASSERT_EQ(3, ui.lastNames.GetSize());
    // The answer is an index into the settings' list, so the chooser has to show the managers in
    // that same order or the user would get a different one from the one clicked.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CString(TestSupport::kManagers[i].pszName), ui.lastNames[i]);
}

TEST_F(AgencyValuesTest, AccountListIsATableOfEveryAccount) {
    Doc().m_nOutputKind = CReplaceDoc::kRtf;
    Doc().m_nDefaultFont = 0;
    TestSupport::GotValue got = ValueOf("利用者の銀行口座一覧", nullptr);
    EXPECT_EQ(0, got.nKind);
    // Japanese texts stand in the RTF in escaped form and are sought that way; the control words
    // and the account number below are plain ASCII and are sought as they are.
    for (const char* text : {"銀行名", "口座名義", "青葉銀行", "若葉信用金庫", "港銀行"})
        EXPECT_NE(-1, got.text.Find(EscapeRtfText(text))) << text;
    // \cellx gives the right edge of a cell in twips, and \fs counts half-points, so \fs20 is
    // ten-point type.
    for (const char* text : {"7654321", "\\cellx1324", "\\cellx7016", "\\fs20"})
        EXPECT_NE(-1, got.text.Find(text)) << text;
    // The list shows every account, so there is nothing to choose although three are set.
    EXPECT_TRUE(ui.asked.empty());
}

// The bank master's look-ups by code, as the transfer values print bank and branch names.
TEST_F(AgencyValuesTest, BankMasterLooksUpCodesByTheirNumber) {
    CBankInfo& bank = TestSupport::PlaceholdersAgency().m_bankInfo;
    // An S line belongs to the M line before it, so the order matters: 新宿支店 falls under 青葉銀行, and
    // 渋谷支店 under 再掲銀行, whose code 1 is the same number as 0001.
    for (const char* line : {"M,青葉銀行,ｱｵﾊﾞ,0001", "S,新宿支店,ｼﾝｼﾞｭｸ,101", "M,再掲銀行,ｻｲｹｲ,1",
                             "S,渋谷支店,ｼﾌﾞﾔ,200"})
        ASSERT_TRUE(bank.ParseLine(line));
    // Codes match by number and not by spelling: "1" finds 0001 and "0101" finds 101. An unknown
    // or empty code gives empty names.
    const struct {
        const char *bank, *branch, *bankName, *branchName;
    } rows[] = {
        {"1", "101", "青葉銀行", "新宿支店"},
        {"0001", "0101", "青葉銀行", "新宿支店"},
        // The first bank of the code ends the search, though a later one has the branch.
        {"1", "200", "青葉銀行", ""},
        {"9999", "101", "", ""},
        {"", "", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.bank) + "/" + row.branch);
        EXPECT_EQ(CString(row.bankName), bank.GetBankName(row.bank));
        EXPECT_EQ(CString(row.branchName), bank.GetBranchName(row.bank, row.branch));
    }
}

} // namespace
