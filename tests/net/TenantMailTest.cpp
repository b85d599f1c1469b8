/*
 * Tests a rule-driven bulk mail to tenants from end to end: which tenants a rule picks, how ＠
 * placeholders become a tenant's values and go back to a template, which addresses and characters
 * are refused or reported, and what reaches an SMTP server. The first groups call the functions
 * directly on tenants and bills built by the helpers. TenantMailRunTest starts a local server
 * process that stores accepted mails as numbered .eml files, runs CTenantMailRun over a store with
 * one building and reads the files back. Its runs share one set of sent marks, so a later run in
 * the same test skips whom an earlier one reached.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <vector>
#include <string>

#include "model/Bill.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "net/TenantMail.h"
#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "tests/net/MailServers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"
#include "toolkit/JobProgress.h"

namespace {

// The literals in these tests are CP932 while the mail reader returns UTF-8, so expected texts
// pass through here before they are compared with a received mail.
std::string Utf8(LPCSTR cp932) {
    return CStringToUtf8(CString(cp932));
}

// A text as the mail reader prints it: line breaks as "\\n", without the line breaks at
// the end (the encodings end the text differently).
std::string Lines(const std::string& utf8) {
    std::string s = utf8;
    // Steps over the two characters just written, a backslash and an n, so the search goes on
    // behind them.
    for (size_t i = 0; (i = s.find("\r\n", i)) != std::string::npos; i += 2)
        s.replace(i, 2, "\\n");
    // Drops the marks at the end one after another: a text ending in two line breaks compares
    // equal to the same text ending in none.
    while (s.size() >= 2 && s.compare(s.size() - 2, 2, "\\n") == 0)
        s.resize(s.size() - 2);
    return s;
}

// Builds one month's bill from pairs of line kind and amount; it counts as unpaid unless bPaid
// sets the state bit. The caller receives a raw pointer and adds it to a tenant's m_arrBills.
CBillMonth* Bill(std::initializer_list<std::pair<BYTE, int>> lines, BOOL bPaid = FALSE) {
    CBillMonth* p = new CBillMonth;
    for (const auto& l : lines) {
        CBill* pLine = new CBill;
        pLine->m_nKind = l.first;
        pLine->m_nAmount = l.second;
        p->m_arrLines.Add(pLine);
    }
    if (bPaid)
        p->m_nState |= CBillMonth::statePaid;
    return p;
}

// The building and room are fixed, so error texts name such a tenant as "ベルク壱番館 101" plus the
// name. The pointer is the caller's to delete: the plain tests wrap it in a unique_ptr, the run
// fixture keeps it in m_owned.
CCust* Tenant(LPCSTR name, LPCSTR mail, BOOL bDebit = FALSE, LPCSTR bank = "", DWORD dwFlags = 0) {
    CCust* p = new CCust;
    p->m_strName = name;
    p->m_strMail = mail;
    // Paying by direct debit is the tenant page's "自動引落を利用する".
    p->m_res.m_bAutoDebit = bDebit ? 1 : 0;
    p->m_account.m_strBankCode = bank;
    p->m_dwFlags = dwFlags;
    p->m_res.m_strBuildingName = "ベルク壱番館";
    p->m_res.m_strRoomNo = "101";
    return p;
}

// Expansion rewrites its argument in place, so it works on a local copy and the tests can pass
// literals.
CString Expanded(LPCSTR text, const CCust& cust) {
    CString s(text);
    ExpandTenantMailPlaceholders(s, cust);
    return s;
}

// Records the last position the run reported and can ask it to stop there. With m_nStopAfter at -1
// it never cancels; with 1 it cancels as soon as the position reaches 1.
class Progress : public CJobProgress {
public:
    void Step(int nPos) override { m_nPos = nPos; }
    BOOL IsCancelled() const override { return m_nStopAfter >= 0 && m_nPos >= m_nStopAfter; }
    int m_nPos = 0;
    int m_nStopAfter = -1;
};

} // namespace

TEST(TenantMailTargets, EachRuleChoosesItsTenants) {
    CMailBankChoices banks;
    // The line with code "12a" is dropped as it is no number. The other four follow a built-in
    // entry for all banks at index 0, which makes five; a rule's bank number is an index into this
    // list, so 4 means 郵便局.
    banks.ParseLines("北銀行,0187\r\n南銀行,188\r\n海の銀行,596\r\n郵便局,9900\r\nだめ,12a\r\n");
    ASSERT_EQ(5u, banks.m_arr.size());
    EXPECT_EQ(CString("全ての銀行で"), banks.m_arr[0].strPrefix);
    EXPECT_EQ(CString("郵便局で"), banks.m_arr[4].strPrefix);

    const DWORD A = kTenantArrearsFlag;
    // Target 0 ignores bank and debit flag, 1 wants direct debit at the chosen bank, 2 wants
    // tenants without direct debit whatever their bank, and 3 picks nobody. Arrears 0 does not
    // filter, 1 requires the arrears flag and 2 excludes it. Codes compare as numbers: "187"
    // matches the bank listed as 0187 at index 1, while "0187" does not match index 2, which is
    // 188.
    const struct {
        WORD target, bank, arrears;
        BOOL debit;
        LPCSTR code;
        DWORD flags;
        LPCSTR mail;
        BOOL chosen;
    } cases[] = {
        {0, 0, 0, FALSE, "", 0, "", FALSE}, // no address, no mail
        {0, 3, 0, TRUE, "0001", 0, "a@x.jp", TRUE},  {0, 0, 1, TRUE, "0187", 0, "a@x.jp", FALSE},
        {0, 0, 1, FALSE, "", A, "a@x.jp", TRUE},     {0, 0, 2, FALSE, "", A, "a@x.jp", FALSE},
        {1, 0, 0, FALSE, "", 0, "a@x.jp", FALSE},    {1, 0, 1, TRUE, "0187", 0, "a@x.jp", FALSE},
        {1, 1, 1, TRUE, "0187", A, "a@x.jp", TRUE},  {1, 1, 0, TRUE, "187", 0, "a@x.jp", TRUE},
        {1, 2, 0, TRUE, "0187", 0, "a@x.jp", FALSE}, {1, 4, 0, TRUE, "9900", 0, "a@x.jp", TRUE},
        {1, 9, 0, TRUE, "9900", 0, "a@x.jp", FALSE}, // a bank not in the list
        {2, 0, 0, TRUE, "", 0, "a@x.jp", FALSE},     {2, 0, 1, FALSE, "", A, "a@x.jp", TRUE},
        {2, 4, 0, FALSE, "9900", 0, "a@x.jp", TRUE}, {3, 0, 0, FALSE, "", 0, "a@x.jp", FALSE},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CCust> p(Tenant("山田", c.mail, c.debit, c.code, c.flags));
        CMailRule rule(c.target, c.bank, c.arrears, "件名", "本文");
        EXPECT_EQ(c.chosen, IsTenantMailTarget(rule, *p, banks))
            << c.target << "/" << c.bank << "/" << c.arrears << " " << c.code;
    }
}

TEST(TenantMailTargets, TheDebitRulesReadTheTenantPagesFlagNotTheAccounts) {
    CMailBankChoices banks;
    const CMailRule debit(1, 0, 0, "口座振替のご案内", "本文");
    const CMailRule noDebit(2, 0, 0, "口座振替を行わない入居者", "本文");
    // The account's own flag is set by no screen: a tenant with only that pays otherwise.
    std::unique_ptr<CCust> p(Tenant("山田", "a@x.jp"));
    // The two flags are set opposite to each other and then swapped below, so a rule that read the
    // account's flag would fail in both halves.
    p->m_account.m_bDebit = 1;
    EXPECT_FALSE(IsTenantMailTarget(debit, *p, banks));
    EXPECT_TRUE(IsTenantMailTarget(noDebit, *p, banks));
    p->m_res.m_bAutoDebit = 1;
    p->m_account.m_bDebit = 0;
    EXPECT_TRUE(IsTenantMailTarget(debit, *p, banks));
    EXPECT_FALSE(IsTenantMailTarget(noDebit, *p, banks));
}

TEST(TenantMailTargets, WithoutItsFileOnlyThePostalBankIsOffered) {
    // Points the shared agency at a fresh, empty folder so that Load finds no bank list there.
    TestSupport::Agency().m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
    CMailBankChoices banks = CMailBankChoices::Load();
    // The entry for all banks and the postal bank 9900 do not depend on the file.
    ASSERT_EQ(2u, banks.m_arr.size());
    EXPECT_EQ(CString("全て"), banks.m_arr[0].strText);
    EXPECT_EQ(9900, banks.m_arr[1].nCode);
}

TEST(TenantMailPlaceholders, ValuesComeFromTheBillsTheDebitResultAndTheDeposit) {
    std::unique_ptr<CCust> p(Tenant("山田", "a@x.jp"));
    // This bill is paid and must stay out of both amounts; counted, it would turn the 12,345 below
    // into 62,345.
    p->m_arrBills.Add(Bill({{CBill::kindMonthly, 50000}}, TRUE));
    // Arrears carried and office fees are not debited this month.
    p->m_arrBills.Add(Bill({{CBill::kindMonthly, 12000},
                            {CBill::kindRenewal, 345},
                            {CBill::kindArrears, 999},
                            {CBill::kindOfficeFee, 111}}));
    // 12,000 + 345 = 12,345: the renewal line counts, the lines of 999 and 111 do not.
    EXPECT_EQ(CString("今回振替額：12,345円\r\n"), Expanded("今回振替額：＠振替額\r\n", *p));
    // Each occurrence of a placeholder is replaced, not just the first.
    EXPECT_EQ(CString("12,345円と12,345円"), Expanded("＠振替額と＠振替額", *p));

    // 12,345 + 37,655 unpaid, less a deposit of 60,000.
    p->m_arrBills.Add(Bill({{CBill::kindMonthly, 37655}}));
    // 50,000 - 60,000 = -10,000. A deposit larger than the debt gives a negative amount rather
    // than zero, and the 999 and 111 are left out here as well.
    p->m_nDepositBalance = 60000;
    EXPECT_EQ(CString("延滞額：-10,000円"), Expanded("延滞額：＠滞納額", *p));

    // Code 6 has no cause to state, so its text begins with the line break that otherwise follows
    // the cause. Codes 13 and -1 give an empty text, which still removes the placeholder.
    const struct {
        int code;
        LPCSTR text;
    } results[] = {
        {0, "正常に振替できたことをご連絡申し上げます。"},
        {1, "残高不足のため振替できませんでした。\r\nつきましては，支払方法について当社までご連絡"
            "ください。"},
        {6, "\r\nつきましては，支払方法について当社までご連絡ください。"},
        {8, "銀行側の都合により振替できませんでした。\r\nつきましては，支払方法について当社まで"
            "ご連絡ください。"},
        {12, "入金処理されたことをご報告申し上げます。"},
        {13, ""},
        {-1, ""},
    };
    for (const auto& r : results) {
        p->m_nDebitResult = r.code;
        EXPECT_EQ(CString("結果：") + r.text, Expanded("結果：＠振替結果", *p)) << r.code;
    }
}

TEST(TenantMailPlaceholders, ATenantWithoutBillsHasNoAmountToDebit) {
    std::unique_ptr<CCust> p(Tenant("山田", "a@x.jp"));
    // Without bills the debit amount becomes empty, not "0円", whereas the arrears are a sum and do
    // come out as "0円".
    EXPECT_EQ(CString("今回振替額：\r\n"), Expanded("今回振替額：＠振替額\r\n", *p));
    EXPECT_EQ(CString("0円"), Expanded("＠滞納額", *p));
}

TEST(TenantMailPlaceholders, AnEditedPreviewGivesATemplateOnlyWhenNoValueWasTouched) {
    std::unique_ptr<CCust> p(Tenant("山田", "a@x.jp"));
    p->m_arrBills.Add(Bill({{CBill::kindMonthly, 12345}}));
    const CString strTemplate = "今回振替額：＠振替額\r\n延滞額：＠滞納額\r\n";
    CString filled = strTemplate;
    std::vector<CFilledSpan> spans;
    // The span list receives where each filled-in value stands; TemplateFromEditedText needs it to
    // put the placeholders back.
    ExpandTenantMailPlaceholders(filled, *p, &spans);
    ASSERT_EQ(2u, spans.size());
    // Both values read 12,345円, so the text alone cannot tell which placeholder belongs where;
    // their order must. Text added before, between or after the values is kept in the template. A
    // changed value (12,000円) or a deleted one makes the conversion fail, because one tenant's
    // edited amount cannot stand for all tenants.
    const struct {
        LPCSTR edited;
        BOOL ok;
        LPCSTR result;
    } cases[] = {
        {"今回振替額：12,345円\r\n延滞額：12,345円\r\n", TRUE,
         "今回振替額：＠振替額\r\n延滞額：＠滞納額\r\n"},
        {"いつもお世話になっております。\r\n今回振替額：12,345円\r\n延滞額：12,345円\r\n", TRUE,
         "いつもお世話になっております。\r\n今回振替額：＠振替額\r\n延滞額：＠滞納額\r\n"},
        {"今回振替額：12,345円\r\n（ご確認ください）延滞額：12,345円\r\n以上\r\n", TRUE,
         "今回振替額：＠振替額\r\n（ご確認ください）延滞額：＠滞納額\r\n以上\r\n"},
        {"今回振替額：12,000円\r\n延滞額：12,345円\r\n", FALSE, ""},
        {"今回振替額：\r\n延滞額：12,345円\r\n", FALSE, ""},
    };
    for (const auto& c : cases) {
        CString result;
        EXPECT_EQ(c.ok, TemplateFromEditedText(filled, spans, c.edited, result)) << c.edited;
        // The result is compared only on success; after a refusal its content is not part of what
        // is tested.
        if (c.ok)
            EXPECT_EQ(CString(c.result), result);
    }
}

TEST(TenantMailAddress, AddressesThatWouldInjectHeadersOrCommandsAreRefusedByName) {
    // Line breaks, blanks, tabs, angle brackets, non-ASCII characters and a missing domain are
    // each refused. A line break would end the header or SMTP command the address is written into
    // and let the rest be read as a new one.
    const struct {
        LPCSTR mail;
        BOOL ok;
    } cases[] = {
        {"yamada@example.jp", TRUE},
        {"yamada@example.jp\r\nBcc: all@example.jp", FALSE},
        {"yamada@example.jp>\r\nRCPT TO:<x@example.jp", FALSE},
        {"yamada @example.jp", FALSE},
        {"<yamada@example.jp>", FALSE},
        {"yamada@example.jp\t", FALSE},
        {"山田@example.jp", FALSE},
        {"yamada@", FALSE},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CCust> p(Tenant("山田太郎", c.mail));
        CString strError;
        EXPECT_EQ(c.ok, CheckTenantMailAddress(*p, strError)) << c.mail;
        if (!c.ok) {
            // Find returns the position or -1, so this checks that the text contains building,
            // room and name.
            EXPECT_GE(strError.Find("ベルク壱番館 101 山田太郎"), 0) << strError.GetString();
        }
        // Without a name the text follows one in a list: it names nobody.
        EXPECT_EQ(c.ok, CheckTenantMailAddress(c.mail, nullptr, strError)) << c.mail;
        if (!c.ok) {
            // Position 0 means the message starts directly with the word for the address, with no
            // name in front.
            EXPECT_EQ(0, strError.Find("メールアドレス")) << strError.GetString();
        }
    }
}

// A character the program's texts could not hold is the stand-in 〓 by now: each line holding
// one is named before sending, read character by character (the bytes 81 AC may also
// straddle two characters, as in "ａｬ").
TEST(TenantMailUnsendable, LinesHoldingTheStandInAreNamedAndNothingElse) {
    // In "ａｬ" the bytes are 82 81 for the first character and AC for the second, so a plain byte
    // search would wrongly find 81 AC. Characters such as 髙 and ① exist in CP932 and are not
    // reported. The last case has seven marked lines: five are named and the rest is summed up as
    // "ほか2行".
    const struct {
        LPCSTR subject;
        LPCSTR body;
        std::vector<const char*> named;
    } cases[] = {
        {"お知らせ", "髙橋様\r\n①番の件です。", {}},
        {"お知らせ", "ａｬ", {}},
        {"お知らせ", "いつもお世話になっております。\r\n価格〓100、〓印\r\n以上",
         {"\n本文 2行目「価格〓100、〓印」"}},
        {"〓セール", "本文", {"\n件名 1行目「〓セール」"}},
        {"", "〓\r\n〓\r\n〓\r\n〓\r\n〓\r\n〓\r\n〓",
         {"本文 1行目", "本文 5行目", "\nほか2行"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const CString strNote = TenantMailUnsendableNote(c.subject, c.body);
        if (c.named.empty()) {
            EXPECT_TRUE(strNote.IsEmpty()) << strNote.GetString();
            // An empty note means there is nothing to warn about, so the wording checks below do
            // not apply.
            continue;
        }
        EXPECT_EQ(0, strNote.Find("メールで送れない文字")) << strNote.GetString();
        for (const char* named : c.named)
            EXPECT_NE(-1, strNote.Find(named)) << strNote.GetString();
    }
    EXPECT_EQ(-1, TenantMailUnsendableNote("", "〓\r\n〓\r\n〓\r\n〓\r\n〓\r\n〓")
                      .Find("本文 6行目"))
        << "five lines named at most";
}

// The bulk send against aiosmtpd without a login: the server listens on a port that is not 25,
// so every mail that arrives went to the account's own port.
class TenantMailRunTest : public ::testing::Test {
protected:
    // The server must be started before the settings are filled in, since its port is known only
    // then. m_sender is constructed before this body runs, so it has to see settings that are
    // changed later.
    TenantMailRunTest() {
        m_folder = TestSupport::MakeTempSubdir("smtpd");
        m_bStarted = m_server.Start("mail_server.py", {m_folder});
        m_settings.m_strServer = "127.0.0.1";
        m_settings.m_wPort = static_cast<WORD>(m_server.Port());
        m_settings.m_strFromAddress = "kanri@example.jp";
        m_settings.m_strFromName = "ベルク不動産";
        CBuilding* pBuilding = new CBuilding;
        pBuilding->m_res.m_strBuildingName = "ベルク壱番館";
        pBuilding->m_nBuildingId = 7;
        m_store.m_arrBuildings.Add(pBuilding);
        const struct {
            LPCSTR name, mail;
            int amount;
        } tenants[] = {{"青木一郎", "aoki@example.jp", 61000},
                       {"馬場花子", "", 70000}, // no address: never chosen
                       {"千葉次郎", "chiba@example.jp", 82500},
                       {"土井三郎", "doi@example.jp", 1234567}};
        for (const auto& t : tenants) {
            CCust* p = Tenant(t.name, t.mail, TRUE, "9900");
            p->m_arrBills.Add(Bill({{CBill::kindMonthly, t.amount}}));
            // The size is read before the tenant is added, so the ids run 1 to 4 and give each
            // tenancy its own key.
            p->m_nCustId = static_cast<DWORD>(pBuilding->m_arrTenants.GetSize() + 1);
            pBuilding->m_arrTenants.Add(p);
        }
    }
    ~TenantMailRunTest() override {
        // The array is emptied before the tenants are deleted through m_owned, so the store is not
        // left with pointers to deleted tenants.
        m_store.m_arrBuildings[0]->m_arrTenants.RemoveAll();
        for (CCust* p : m_owned)
            delete p;
    }
    // The index counts the tenant without an address too: 0 is 青木, 1 is 馬場, 2 is 千葉 and 3 is 土井.
    CCust* At(int i) { return m_store.m_arrBuildings[0]->m_arrTenants[i]; }
    CTenancyKey Key(int i) { return TenancyKeyOf(*m_store.m_arrBuildings[0], *At(i)); }
    void SetUp() override {
        // The start is checked here and not in the constructor because ASSERT macros return from
        // the function, which a constructor does not allow. A failure here also keeps the test
        // body from running.
        ASSERT_TRUE(m_bStarted);
        for (INT_PTR i = 0; i < m_store.m_arrBuildings[0]->m_arrTenants.GetSize(); ++i)
            m_owned.push_back(At(static_cast<int>(i)));
        m_sender.m_dwConnectTimeout = 5000;
        m_sender.m_dwReplyTimeout = 10000;
    }
    std::string Eml(int n) { return m_folder + "/" + std::to_string(n) + ".eml"; }
    // Counts 1.eml, 2.eml and so on up to the first number missing, so it relies on the files
    // being numbered without gaps.
    int Received() {
        int n = 0;
        while (access(Eml(n + 1).c_str(), F_OK) == 0)
            ++n;
        return n;
    }

    MailTest::ServerProcess m_server;
    bool m_bStarted = false;
    std::string m_folder;
    CManageUserMail m_settings;
    CBuildingStore m_store;
    std::vector<CCust*> m_owned;
    CMailBankChoices m_banks;
    // Direct debit, bank index 1, no arrears filter. The tenants' code 9900 matches because
    // m_banks has no list loaded and holds the postal bank at index 1.
    CMailRule m_rule{1, 1, 0, "口座振替のご案内",
                     "青木様ではなく各位\r\n今月請求分の家賃等を下記の通り振替いたします。\r\n"
                     "今回振替額：＠振替額\r\n"};
    CTenantMailSentMarks m_marks;
    // Must be declared after m_settings, since members are initialized in order of declaration.
    // The sender works on these settings, so a test may change them up to the moment of sending.
    CTenantMailSender m_sender{m_settings};
};

TEST_F(TenantMailRunTest, EachTenantGetsOneMailWithItsOwnAmount) {
    CTenantMailRun run(m_rule, m_banks, m_marks);
    Progress progress;
    ASSERT_TRUE(run.Run(m_store, m_sender, &progress));
    EXPECT_EQ(3, run.m_nSent);
    EXPECT_TRUE(run.m_failures.empty());
    // Three and not four: the position counts the chosen tenants, and 馬場, who has no address, is
    // not one of them.
    EXPECT_EQ(3, progress.m_nPos);
    ASSERT_EQ(3, Received());
    const struct {
        LPCSTR to, amount;
    } expected[] = {{"aoki@example.jp", "61,000円"},
                    {"chiba@example.jp", "82,500円"},
                    {"doi@example.jp", "1,234,567円"}};
    // The mails are expected in the order of the building's tenant list, so file i + 1 belongs to
    // entry i.
    for (int i = 0; i < 3; ++i) {
        auto mail = MailTest::ReadMail(Eml(i + 1));
        TestSupport::SaveArtifact(Eml(i + 1), "tenant-mail.eml");
        EXPECT_EQ(expected[i].to, mail["to"]);
        EXPECT_EQ("kanri@example.jp", mail["from"]);
        EXPECT_EQ(Utf8("口座振替のご案内"), mail["subject"]);
        EXPECT_EQ("iso-2022-jp", mail["part0.charset"]);
        EXPECT_NE(std::string::npos,
                  mail["part0.text"].find(Utf8("今回振替額：") + Utf8(expected[i].amount)))
            << mail["part0.text"];
        EXPECT_EQ("0", mail["defects"]);
    }
    EXPECT_TRUE(m_marks.IsSent(&m_rule, Key(0)));
    // A tenant who was passed over is not marked, and could still be reached by a later run once
    // an address is entered.
    EXPECT_FALSE(m_marks.IsSent(&m_rule, Key(1)));

    // A second run finds nobody left.
    CTenantMailRun again(m_rule, m_banks, m_marks);
    EXPECT_EQ(0, again.CountToSend(m_store));
    // The progress object is optional. A run with nobody left to mail still succeeds.
    ASSERT_TRUE(again.Run(m_store, m_sender, nullptr));
    EXPECT_EQ(0, again.m_nSent);
    EXPECT_EQ(3, Received());

    // A mail under one rule is not a mail under another: each tenant gets the other one too.
    CMailRule other(0, 0, 0, "お知らせ", "点検のお知らせです。\r\n");
    EXPECT_FALSE(m_marks.IsSent(&other, Key(0)));
    CTenantMailRun otherRun(other, m_banks, m_marks);
    // The marks are kept per rule, so the three mails under m_rule do not reduce this count; 馬場 is
    // still left out for want of an address.
    EXPECT_EQ(3, otherRun.CountToSend(m_store));
    ASSERT_TRUE(otherRun.Run(m_store, m_sender, nullptr));
    EXPECT_EQ(3, otherRun.m_nSent);
    EXPECT_EQ(6, Received());
    // Forgetting one rule clears its marks only; those of m_rule must survive.
    m_marks.ForgetRule(&other);
    EXPECT_FALSE(m_marks.IsSent(&other, Key(0)));
    EXPECT_TRUE(m_marks.IsSent(&m_rule, Key(0)));
}

TEST_F(TenantMailRunTest, FailuresAreListedByTenantAndTheOthersStillGetTheirMail) {
    // This address carries a second SMTP command; it must be refused for its characters, and
    // "victim" must not show up in what the server stored.
    At(0)->m_strMail = "aoki@example.jp\r\nRCPT TO:<victim@example.jp>";
    // This address is well formed and passes the address check, so the refusal comes from the
    // server and its reply belongs in the cause.
    At(2)->m_strMail = "refused-chiba@example.jp";
    CTenantMailRun run(m_rule, m_banks, m_marks);
    // Single failures do not make Run return FALSE; they are collected in m_failures in tenant
    // order.
    ASSERT_TRUE(run.Run(m_store, m_sender, nullptr));
    EXPECT_EQ(1, run.m_nSent);
    ASSERT_EQ(2u, run.m_failures.size());
    EXPECT_EQ(CString("ベルク壱番館 101 青木一郎"), run.m_failures[0].strTenant);
    EXPECT_GE(run.m_failures[0].strCause.Find("使えない文字"), 0);
    EXPECT_EQ(CString("ベルク壱番館 101 千葉次郎"), run.m_failures[1].strTenant);
    // The list names the tenant; each cause says the address and the server's reason once.
    for (const CTenantMailFailure& f : run.m_failures)
        EXPECT_EQ(-1, f.strCause.Find(f.strTenant.Left(6))) << f.strCause.GetString();
    // Searching again from one position past the first hit proves that the address, and below it
    // the server's reply, appears exactly once.
    const CString& strRefused = run.m_failures[1].strCause;
    const int nAddress = strRefused.Find("refused-chiba@example.jp");
    EXPECT_GE(nAddress, 0) << strRefused.GetString();
    EXPECT_EQ(-1, strRefused.Find("refused-chiba@example.jp", nAddress + 1)) << strRefused.GetString();
    const int nReply = strRefused.Find("サーバーの応答");
    EXPECT_GE(nReply, 0) << strRefused.GetString();
    EXPECT_EQ(-1, strRefused.Find("サーバーの応答", nReply + 1)) << strRefused.GetString();
    ASSERT_EQ(1, Received());
    EXPECT_EQ("doi@example.jp", MailTest::ReadMail(Eml(1))["to"]);
    EXPECT_EQ(std::string::npos, TestSupport::ReadFileBytes(Eml(1)).find("victim"));
    // A failed mail leaves no mark, so this tenant is chosen again by the next run under the rule.
    EXPECT_FALSE(m_marks.IsSent(&m_rule, Key(2)));
}

TEST_F(TenantMailRunTest, AStoppedRunEndsBetweenTwoMails) {
    CTenantMailRun run(m_rule, m_banks, m_marks);
    Progress progress;
    // The position reaches 1 with the first mail, IsCancelled then turns true, and the other two
    // tenants get nothing. Stopping is not an error: Run still returns TRUE and reports it through
    // m_bStopped.
    progress.m_nStopAfter = 1;
    ASSERT_TRUE(run.Run(m_store, m_sender, &progress));
    EXPECT_TRUE(run.m_bStopped);
    EXPECT_EQ(1, run.m_nSent);
    EXPECT_EQ(1, Received());
}

TEST_F(TenantMailRunTest, AnEmptyBodySendsNothingAndAMissingServerIsTheCause) {
    // The run sends the rule's working text, so emptying that is enough to make Run refuse before
    // any mail goes out.
    m_rule.m_strWorkBody.Empty();
    CTenantMailRun empty(m_rule, m_banks, m_marks);
    EXPECT_FALSE(empty.Run(m_store, m_sender, nullptr));
    EXPECT_EQ(0, Received());

    m_rule.ResetWork();
    m_server.Stop();
    CString strError;
    // Calls the sender directly: with the server gone, Send must return FALSE and also give a
    // cause that can be shown.
    EXPECT_FALSE(m_sender.Send("aoki@example.jp", "件名", "本文", strError));
    EXPECT_FALSE(strError.IsEmpty());
}

// What a strict reader (Python's email package) makes of the mail: ISO-2022-JP where it
// carries the text, UTF-8 for characters outside the JIS set, every mail with its own
// Message-ID.
TEST_F(TenantMailRunTest, TextOutsideTheJisSetGoesOutAsUtf8AndReadsBackWhole) {
    // The sender's name itself lies outside the JIS set, yet the first case still expects an
    // ISO-2022-JP body: the name in the header does not decide the body's charset. In the third
    // case a single ㈱ in the body is enough for UTF-8.
    m_settings.m_strFromName = "髙﨑不動産";
    const struct {
        LPCSTR subject, body, charset;
    } cases[] = {
        {"口座振替のご案内", "いつもお世話になっております。\r\n今回振替額：12,345円\r\n",
         "iso-2022-jp"},
        {"①髙橋様へ", "髙橋様\r\n﨑山様\r\n①②㈱\r\n", "utf-8"},
        {"お知らせ", "㈱ベルク不動産\r\n", "utf-8"},
        // A long line in UTF-8 is not cut: Base64 carries it whole.
        {"髙", "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ髙ＡＢＣＤＥＦＧＨＩＪＫＬＭ\r\n",
         "utf-8"},
    };
    std::set<std::string> ids;
    int n = 0;
    for (const auto& c : cases) {
        CString strError;
        ASSERT_TRUE(m_sender.Send("aoki@example.jp", c.subject, c.body, strError)) << strError;
        auto mail = MailTest::ReadMail(Eml(++n));
        TestSupport::SaveArtifact(Eml(n), "tenant-mail-charset.eml");
        EXPECT_EQ(Utf8(c.subject), mail["subject"]);
        // Compared through Lines because the two encodings may end the text with a different
        // number of line breaks.
        EXPECT_EQ(Lines(Utf8(c.body)), Lines(mail["part0.text"]));
        EXPECT_EQ(c.charset, mail["part0.charset"]) << c.body;
        EXPECT_EQ(Utf8("髙﨑不動産"), mail["from-name"]);
        EXPECT_EQ("0", mail["defects"]);
        EXPECT_EQ("True", mail["subject-strict"]) << "the Subject's words decode without loss";
        EXPECT_EQ("True", mail["text-strict"]) << "the body decodes without loss";
        ASSERT_FALSE(mail["message-id"].empty());
        EXPECT_NE(std::string::npos, mail["message-id"].find("@example.jp>"));
        ids.insert(mail["message-id"]);
    }
    // The set drops duplicates, so four entries from four mails prove that no Message-ID was
    // repeated.
    EXPECT_EQ(4u, ids.size()) << "every mail has its own Message-ID";
}
