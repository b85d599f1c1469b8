// The tenant-mail window on a generated data folder against aiosmtpd: the rule's tenants
// listed, the bulk send with one refused recipient named and the rest mailed, a second send
// mailing nobody twice, the preview's template kept unfilled, the rule editor composing
// names, the settings saved when the window closes and a failed save said and retried.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/MailUser.h"
#include "app/MailUserSetting.h"
#include "app/PreviewMail.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/TenancyWalk.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/usermail_ids.h"
#include "tests/net/MailServers.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/TestEnvironment.h"
#include "tools/fixture/DataFixture.h"
#include "tools/fixture/MailFixture.h"

// Drives the tenant-mail window end to end: the fixture builds a temporary data folder, starts a
// local mail server and points the global application object at both, and the tests then act as
// the user. Window() registers a script for the dialog and opens it; the scripts send the
// commands, and the received mails are read back as numbered files in the server's folder. The
// dialogs opened from the window, and the answers to its message boxes, are queued before the
// command that needs them, because that command runs them before it returns. The rule list in
// theApp outlives a test, so setup empties it and teardown reloads it and restores the folders.
// Two tests at the end of the settings group need neither server nor data and use the rule editor
// alone.
extern CTavelinApp theApp;

namespace {

// Message texts and received mails are compared as UTF-8 std::string, so a literal has to pass
// through here first. Comparisons between two CStrings, as with Text(), need no conversion.
std::string Utf8(LPCSTR cp932) {
    return CStringToUtf8(CString(cp932));
}

CString Text(CDialog& d, int nId) {
    CString s;
    d.GetDlgItem(nId)->GetWindowText(s);
    return s;
}

class MailUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        // The server gets this folder as its argument; Eml() and Received() look for the mails in
        // the same place.
        m_mailDir = TestSupport::MakeTempSubdir("smtpd");
        ASSERT_TRUE(m_server.Start("mail_server.py", {m_mailDir}));
        m_dataDir = TestSupport::MakeTempSubdir("data");
        m_otherDir = TestSupport::MakeTempSubdir("other");
        // Kept before the two folders are redirected, so that TearDown can put them back.
        m_savedData = theApp.m_strDataDir;
        m_savedOther = theApp.m_strOtherDir;
        theApp.m_strDataDir = ProgramPath(m_dataDir);
        theApp.m_strOtherDir = ProgramPath(m_otherDir);
        theApp.m_dwModified = 0;
        DataFixtureSize size;
        size.nBuildings = 2;
        size.nTenancies = 8;
        CString strError;
        ASSERT_TRUE(WriteDataFixture(theApp.m_strDataDir, size, &strError)) << strError;
        // Addresses are written into the data files, so this has to come after the fixture is
        // written and before the store loads it. At least three are needed: the tests use the
        // first as the one the server refuses and also index the second and third.
        m_nMailed = GiveDataFixtureMail(theApp.m_strDataDir, 2, TRUE, &strError);
        ASSERT_GE(m_nMailed, 3) << strError;
        m_doc.m_buildingStore.LoadAll();
        m_doc.m_buildingStore.LoadTenantsOfAll();
        // The account of a new installation, on the test server's port.
        CManageUserMail& mail = theApp.m_userMail;
        // theApp is shared by the tests, so rules left in memory go first. With an empty list
        // stored, the window comes up with its four standard rules, and that is why a rule added
        // in a test gets index 4.
        mail.DeleteRules();
        CUserMailAccountValues account;
        account.strServer = "127.0.0.1";
        account.strFromAddress = "kanri@example.jp";
        account.strFromName = "ベルク不動産";
        // The port is known only once the server has started, so the account is filled in after
        // Start().
        account.wPort = static_cast<WORD>(m_server.Port());
        mail.SetAccount(account);
        // Goes to mail.lst in the temporary other-folder, which works only because m_strOtherDir
        // was redirected above.
        ASSERT_TRUE(mail.Save());
    }
    void TearDown() override {
        m_doc.m_buildingStore.RemoveAll();
        theApp.m_userMail.DeleteRules();
        theApp.m_userMail.Load(); // forgets nothing of the next test: its folder differs
        // Put back only after the reload above, which therefore still reads this test's folder and
        // not the saved one.
        theApp.m_strDataDir = m_savedData;
        theApp.m_strOtherDir = m_savedOther;
        theApp.m_dwModified = 0;
        AfxGetResources().Clear();
        AfxResetUiState();
    }
    std::string Eml(int n) { return m_mailDir + "/" + std::to_string(n) + ".eml"; }
    // Counts upwards from 1.eml and stops at the first number that is absent: with 1.eml and 2.eml
    // on disk it returns 2. It looks once and does not wait, so it must be called after the send
    // has returned.
    int Received() {
        int n = 0;
        while (access(Eml(n + 1).c_str(), F_OK) == 0)
            ++n;
        return n;
    }
    // Returns questions and notices alike, in the order shown, since the last ClearShown(). Tests
    // that count messages clear the list right before the step they check.
    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(CStringToUtf8(shown.text));
        return texts;
    }
    // The tenancies with an address, in the window's order.
    std::vector<CCust*> Mailed() {
        // The pointers are borrowed from the store and must not be used once a building's tenants
        // are released. Index i here is RowAt(i) under a rule that chooses everybody, and grid row
        // i + 1, as grid row 0 is the header.
        std::vector<CCust*> all;
        CBuildingStore& store = m_doc.m_buildingStore;
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
            for (INT_PTR t = 0; t < store.m_arrBuildings[b]->m_arrTenants.GetSize(); ++t) {
                CCust* p = store.m_arrBuildings[b]->m_arrTenants[t];
                if (p && !p->m_strMail.IsEmpty())
                    all.push_back(p);
            }
        return all;
    }
    // Returns only when the window has closed, so checks after it see the final state. A failing
    // ASSERT inside the script leaves the script alone; the test body goes on. A script need not
    // close the window: some return with it open and the call still comes back.
    void Window(std::function<void(CMailUser&)> script) {
        AfxGetDialogDriver().OnDialog(IDD_MAIL_USER,
                                      [script](CDialog& d) { script(static_cast<CMailUser&>(d)); });
        RunTenantMailWindow(m_doc, nullptr);
    }
    // Selects as the user would, so the window hears of it and refills its list; a plain SetCurSel
    // sends no notification. Rules count from 0: 0 to 3 are the standard ones, 4 the first one
    // added.
    static void ChooseRule(CMailUser& w, int nRule) {
        static_cast<CComboBox*>(w.GetDlgItem(IDC_TMAIL_RULE))->SelectByUser(nRule);
    }

    MailTest::ServerProcess m_server;
    std::string m_mailDir, m_dataDir, m_otherDir;
    CString m_savedData, m_savedOther;
    CTavelinDoc m_doc;
    // Tenancies with an address, the refused one included. One bulk send to everybody therefore
    // delivers m_nMailed - 1 mails.
    int m_nMailed = 0;
};

} // namespace

TEST_F(MailUserTest, TheBulkSendNamesTheRefusedTenantAndMailsTheRestOnce) {
    // Filled inside the script but declared out here, because the received mails are matched
    // against it after the window has closed.
    std::vector<CCust*> mailed;
    Window([&](CMailUser& w) {
        mailed = Mailed();
        CComboBox* pRules = static_cast<CComboBox*>(w.GetDlgItem(IDC_TMAIL_RULE));
        ASSERT_EQ(4, pRules->GetCount());
        EXPECT_EQ(0, pRules->GetCurSel());
        // "お知らせ" chooses every tenant with an address, all "未送信".
        ASSERT_EQ(m_nMailed, w.RowCount());
        EXPECT_TRUE(w.GetDlgItem(IDC_TMAIL_PREVIEW)->IsWindowEnabled());
        // Its body is empty: nothing goes out.
        w.SendMessage(WM_COMMAND, IDOK);
        EXPECT_EQ(0, Received());
        // A single message shows that the empty body is caught before the confirmation question is
        // reached.
        ASSERT_EQ(1u, Messages().size());
        EXPECT_EQ(Utf8("本文の記載がないので送信を中止します"), Messages()[0]);

        // "家賃支払のお願い" chooses only tenants in arrears: none are flagged here.
        ChooseRule(w, 3);
        EXPECT_EQ(0, w.RowCount());
        EXPECT_FALSE(w.GetDlgItem(IDC_TMAIL_PREVIEW)->IsWindowEnabled());

        // A rule of our own for everybody.
        AfxGetDialogDriver().OnDialog(IDD_MAIL_USER_SETTING, [](CDialog& d) {
            static_cast<CComboBox*>(d.GetDlgItem(IDC_TMAIL_TARGET))->SelectByUser(0);
            // With target 0 an empty name is composed as "全て", while a name already typed would be
            // kept. The composed name is checked before the test types its own over it.
            EXPECT_EQ(CString("全て"), Text(d, IDC_TMAIL_RULE_NAME));
            d.SetDlgItemText(IDC_TMAIL_RULE_NAME, "点検のお知らせ");
            d.SetDlgItemText(IDC_TMAIL_RULE_BODY, "延滞額：＠滞納額\r\n");
            d.SendMessage(WM_COMMAND, IDOK);
        });
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_ADD_RULE, BN_CLICKED));
        EXPECT_EQ(5, pRules->GetCount());
        // The new rule is also the selected one, so the sends below use it without a ChooseRule().
        EXPECT_EQ(4, pRules->GetCurSel());
        // The send asks first; "いいえ" (the box's default) sends nothing.
        AfxGetScriptedMessageBox().ClearShown();
        w.SendMessage(WM_COMMAND, IDOK);
        EXPECT_EQ(0, Received());
        ASSERT_EQ(1u, Messages().size());
        // The count includes the tenant the server will refuse: a refusal is known only once the
        // mail has been offered.
        EXPECT_EQ(std::to_string(m_nMailed) + Utf8("人にメールを送信します。よろしいですか？"),
                  Messages()[0]);
        AfxGetScriptedMessageBox().ClearShown();
        // Queued first because the question appears, and takes its answer, inside the next
        // SendMessage.
        AfxGetScriptedMessageBox().Answer(IDYES);
        w.SendMessage(WM_COMMAND, IDOK);
        ASSERT_TRUE(::IsWindow(w.m_hWnd)) << "a failure keeps the window open";
    });
    ASSERT_EQ(2u, Messages().size());
    const std::string strMessage = Messages()[1];
    const std::string strRefused = CStringToUtf8(TenantMailName(*mailed[0]));
    // The tenant and the server's reason, once each.
    const size_t nTenant = strMessage.find(strRefused);
    EXPECT_NE(std::string::npos, nTenant) << strMessage;
    // The second search starts one past the first hit, so a repeated name fails here. If the first
    // search found nothing, npos + 1 wraps to 0 and this one finds nothing either; the check above
    // is then the one that reports it.
    EXPECT_EQ(std::string::npos, strMessage.find(strRefused, nTenant + 1)) << strMessage;
    const size_t nReason = strMessage.find(Utf8("サーバーの応答"));
    EXPECT_NE(std::string::npos, nReason) << strMessage;
    EXPECT_EQ(std::string::npos, strMessage.find(Utf8("サーバーの応答"), nReason + 1)) << strMessage;
    EXPECT_NE(std::string::npos, strMessage.find("refused-")) << strMessage;
    ASSERT_EQ(m_nMailed - 1, Received());
    // mailed[0] was refused and left no file, so the numbers line up from 1: mailed[1] is 1.eml,
    // mailed[2] is 2.eml, and so on.
    for (int i = 1; i < m_nMailed; ++i) {
        auto mail = MailTest::ReadMail(Eml(i));
        EXPECT_EQ(CStringToUtf8(mailed[i]->m_strMail), mail["to"]);
        // Expanded in place with the tenant's own figures, through the same function the window's
        // texts rely on. Only the part before the line end is compared, so how the received part
        // stores its line ends does not matter.
        CString strExpected = "延滞額：＠滞納額\r\n";
        ExpandTenantMailPlaceholders(strExpected, *mailed[i]);
        EXPECT_NE(std::string::npos,
                  mail["part0.text"].find(CStringToUtf8(strExpected.Left(strExpected.Find('\r')))))
            << mail["part0.text"];
    }
    // The new rule reached mail.lst when the window closed.
    CManageUserMail stored;
    ASSERT_TRUE(stored.Load());
    ASSERT_EQ(5, stored.m_arrRules.GetSize());
    EXPECT_EQ(CString("点検のお知らせ"), stored.m_arrRules[4]->m_strSubject);
}

TEST_F(MailUserTest, ASecondSendMailsOnlyThoseStillUnsentAndThenCloses) {
    // Starts at a value no count can have, so a script that stops early fails the check below.
    int nAfterFirst = -1;
    Window([&](CMailUser& w) {
        ChooseRule(w, 1); // "口座振替のご案内": nobody pays by debit in this folder
        EXPECT_EQ(0, w.RowCount());
        // No target is picked: the editor's starting choice already covers every tenant with an
        // address, as the counts after the send show.
        AfxGetDialogDriver().OnDialog(IDD_MAIL_USER_SETTING, [](CDialog& d) {
            d.SetDlgItemText(IDC_TMAIL_RULE_NAME, "全員へ");
            d.SetDlgItemText(IDC_TMAIL_RULE_BODY, "今回振替額：＠振替額\r\n");
            d.SendMessage(WM_COMMAND, IDOK);
        });
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_ADD_RULE, BN_CLICKED));
        AfxGetScriptedMessageBox().Answer(IDYES);
        w.SendMessage(WM_COMMAND, IDOK);
        nAfterFirst = Received();
        // The refused tenant now has an address the server takes; the question counts him alone.
        Mailed()[0]->m_strMail = "aoki@example.jp";
        AfxGetScriptedMessageBox().ClearShown();
        AfxGetScriptedMessageBox().Answer(IDYES);
        w.SendMessage(WM_COMMAND, IDOK);
        ASSERT_EQ(2u, Messages().size());
        EXPECT_EQ(Utf8("1人にメールを送信します。よろしいですか？"), Messages()[0]);
        EXPECT_EQ(Utf8("1人に送信しました。"), Messages()[1]);
    });
    EXPECT_EQ(m_nMailed - 1, nAfterFirst);
    // The retry adds exactly one mail, which makes it the highest-numbered file; a tenant mailed
    // twice would raise the count.
    EXPECT_EQ(m_nMailed, Received());
    EXPECT_EQ("aoki@example.jp", MailTest::ReadMail(Eml(m_nMailed))["to"]);
}

TEST_F(MailUserTest, ThePreviewsTemplateKeepsItsPlaceholdersForTheOthers) {
    Window([&](CMailUser& w) {
        AfxGetDialogDriver().OnDialog(IDD_MAIL_USER_SETTING, [](CDialog& d) {
            d.SetDlgItemText(IDC_TMAIL_RULE_NAME, "ご請求額");
            d.SetDlgItemText(IDC_TMAIL_RULE_BODY, "今回振替額：＠振替額\r\n");
            d.SendMessage(WM_COMMAND, IDOK);
        });
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_ADD_RULE, BN_CLICKED));
        std::vector<CCust*> mailed = Mailed();
        CString strFirst = "今回振替額：＠振替額\r\n";
        // Builds the text the preview should open with: the rule's body filled with the second
        // tenant's figures.
        ExpandTenantMailPlaceholders(strFirst, *mailed[1]);
        // The second tenant's mail, a greeting put in front of it.
        w.m_grid.m_nMouseRow = 2;
        AfxGetDialogDriver().OnDialog(IDD_PREVIEW_MAIL, [&](CDialog& d) {
            EXPECT_EQ(strFirst, Text(d, IDC_TMAIL_BODY));
            EXPECT_EQ(CString("ベルク不動産(kanri@example.jp)"), Text(d, IDC_TMAIL_FROM));
            d.SetDlgItemText(IDC_TMAIL_SUBJECT, "ご請求額のお知らせ");
            // The greeting is put before text that already holds this tenant's figure. OK keeps
            // the text without sending, and the figure must turn back into its placeholder, or the
            // others would be mailed this tenant's amount.
            d.SetDlgItemText(IDC_TMAIL_BODY, "いつもお世話になっております。\r\n" + strFirst);
            d.SendMessage(WM_COMMAND, IDOK);
        });
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_PREVIEW, BN_CLICKED));
        // The reference is used again after the second preview and after the rule is edited, so
        // both have to change this rule object in place and not replace it.
        const CMailRule& rule = *theApp.m_userMail.m_arrRules[4];
        // The work subject and body are what the window sends from; m_strSubject and m_strBody are
        // what is stored. The preview may change only the first pair.
        EXPECT_EQ(CString("ご請求額のお知らせ"), rule.m_strWorkSubject);
        EXPECT_EQ(CString("いつもお世話になっております。\r\n今回振替額：＠振替額\r\n"),
                  rule.m_strWorkBody);
        EXPECT_EQ(CString("ご請求額"), rule.m_strSubject) << "the stored rule is not changed";

        // A figure changed by hand belongs to that tenant alone.
        AfxGetScriptedMessageBox().ClearShown();
        AfxGetDialogDriver().OnDialog(IDD_PREVIEW_MAIL, [&](CDialog& d) {
            // "1円" replaces the filled-in figure, so the line no longer matches what the
            // placeholder gives for this tenant. The rule's work text must stay as the first
            // preview left it, and one message is shown.
            d.SetDlgItemText(IDC_TMAIL_BODY, "今回振替額：1円\r\n");
            d.SendMessage(WM_COMMAND, IDOK);
        });
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_PREVIEW, BN_CLICKED));
        EXPECT_EQ(CString("いつもお世話になっております。\r\n今回振替額：＠振替額\r\n"),
                  rule.m_strWorkBody);
        EXPECT_EQ(1u, Messages().size());

        // The rule edited through 設定を見る is what the next send uses.
        AfxGetDialogDriver().OnDialog(IDD_MAIL_USER_SETTING, [](CDialog& d) {
            // The editor opens with the stored body, without the greeting that the preview added
            // to the work text.
            EXPECT_EQ(CString("今回振替額：＠振替額\r\n"), Text(d, IDC_TMAIL_RULE_BODY));
            d.SetDlgItemText(IDC_TMAIL_RULE_BODY, "延滞額：＠滞納額\r\n");
            d.SendMessage(WM_COMMAND, IDOK);
        });
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_VIEW_RULE, BN_CLICKED));
        EXPECT_EQ(CString("延滞額：＠滞納額\r\n"), rule.m_strWorkBody);
        // Editing the rule resets both work texts from it: the subject typed in the preview is
        // dropped along with the greeting.
        EXPECT_EQ(CString("ご請求額"), rule.m_strWorkSubject);
        w.SendMessage(WM_COMMAND, IDCANCEL);
    });
}

TEST_F(MailUserTest, APreviewSendsToItsTenantAloneAndRefusesAnInjectedAddress) {
    Window([&](CMailUser& w) {
        // A line break inside an address would end the To header and begin a Bcc header of its
        // own. The address has to be refused before anything is handed to the server.
        Mailed()[1]->m_strMail = "doi@example.jp\r\nBcc: all@example.jp";
        w.m_grid.m_nMouseRow = 2;
        AfxGetDialogDriver().OnDialog(IDD_PREVIEW_MAIL, [&](CDialog& d) {
            // Two attempts in one preview: the empty body is reported first and leaves the preview
            // open, and with a body present the second attempt gets as far as the address.
            d.SetDlgItemText(IDC_TMAIL_BODY, "");
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_SEND, BN_CLICKED));
            d.SetDlgItemText(IDC_TMAIL_BODY, "本文");
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_SEND, BN_CLICKED));
            d.SendMessage(WM_COMMAND, IDCANCEL);
        });
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_PREVIEW, BN_CLICKED));
        w.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(0, Received());
    ASSERT_EQ(2u, Messages().size());
    EXPECT_EQ(Utf8("本文の記載がありません"), Messages()[0]);
    EXPECT_NE(std::string::npos, Messages()[1].find(Utf8("使えない文字"))) << Messages()[1];
}

// The preview's 送信 goes to its tenant alone, says so and marks the tenant 送信済 under the
// rule: 一斉送信 then mails only the others.
TEST_F(MailUserTest, TextTypedForOneTenantAndSentGoesToThatTenantAloneAndOnlyOnce) {
    std::vector<CCust*> mailed;
    std::vector<std::string> afterPreview;
    Window([&](CMailUser& w) {
        mailed = Mailed();
        AfxGetDialogDriver().OnDialog(IDD_MAIL_USER_SETTING, [](CDialog& d) {
            d.SetDlgItemText(IDC_TMAIL_RULE_NAME, "ご請求額");
            d.SetDlgItemText(IDC_TMAIL_RULE_BODY, "今回振替額：＠振替額\r\n");
            d.SendMessage(WM_COMMAND, IDOK);
        });
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_ADD_RULE, BN_CLICKED));
        // The second tenant's preview: a name typed above the text, then "送信".
        w.m_grid.m_nMouseRow = 2;
        AfxGetDialogDriver().OnDialog(IDD_PREVIEW_MAIL, [&](CDialog& d) {
            d.SetDlgItemText(IDC_TMAIL_BODY, "田中花子様\r\n" + Text(d, IDC_TMAIL_BODY));
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_SEND, BN_CLICKED));
        });
        AfxGetScriptedMessageBox().ClearShown();
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_PREVIEW, BN_CLICKED));
        // Copied now, because the list is cleared before the bulk send. It must hold just the
        // success notice: this send asks no question.
        afterPreview = Messages();
        EXPECT_EQ(CString("送信済"), w.StateText(*w.RowAt(1)));
        // Cells are stored row by row, five to a row, with the state in column 3: row 2 gives
        // index 2 * 5 + 3 = 13. The state is checked here as well as in StateText() so that a grid
        // left unrefreshed is noticed.
        EXPECT_EQ(CString("送信済"), w.m_grid.m_arrCells[2 * 5 + 3]->m_strText) << "its row";
        const CMailRule& rule = *theApp.m_userMail.m_arrRules[4];
        EXPECT_EQ(CString("今回振替額：＠振替額\r\n"), rule.m_strWorkBody);
        // The next tenant's preview starts from the rule's text.
        w.m_grid.m_nMouseRow = 3;
        AfxGetDialogDriver().OnDialog(IDD_PREVIEW_MAIL, [&](CDialog& d) {
            EXPECT_EQ(-1, Text(d, IDC_TMAIL_BODY).Find("田中花子")) << Text(d, IDC_TMAIL_BODY);
            d.SendMessage(WM_COMMAND, IDCANCEL);
        });
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_PREVIEW, BN_CLICKED));
        AfxGetScriptedMessageBox().ClearShown();
        AfxGetScriptedMessageBox().Answer(IDYES);
        w.SendMessage(WM_COMMAND, IDOK);
        ASSERT_FALSE(Messages().empty());
        // One fewer than the list, as the second tenant is already marked sent under this rule;
        // the refused tenant is still counted.
        EXPECT_EQ(std::to_string(m_nMailed - 1) + Utf8("人にメールを送信します。よろしいですか？"),
                  Messages()[0]);
    });
    EXPECT_EQ(std::vector<std::string>{CStringToUtf8(TenantMailName(*mailed[1]) + "に送信しました。")},
              afterPreview);
    // The preview's mail, and one each for the others but the one the server refuses.
    ASSERT_EQ(m_nMailed - 1, Received());
    auto first = MailTest::ReadMail(Eml(1));
    EXPECT_EQ(CStringToUtf8(mailed[1]->m_strMail), first["to"]);
    EXPECT_EQ(0u, first["part0.text"].find(Utf8("田中花子様"))) << first["part0.text"];
    for (int i = 2; i <= m_nMailed - 1; ++i) {
        auto mail = MailTest::ReadMail(Eml(i));
        EXPECT_NE(CStringToUtf8(mailed[1]->m_strMail), mail["to"]) << "mailed twice";
        EXPECT_EQ(std::string::npos, mail["part0.text"].find(Utf8("田中花子"))) << mail["to"];
    }
}

// A character the texts cannot hold shows as 〓 and is named before the preview sends; a
// mail the server refuses leaves the preview open with its text.
TEST_F(MailUserTest, ThePreviewNamesAStandInFirstAndStaysOpenWhenTheServerRefuses) {
    std::vector<std::string> shown;
    bool bOpenAfterNo = false, bOpenAfterRefusal = false;
    CString strKept;
    Window([&](CMailUser& w) {
        ChooseRule(w, 0);
        w.m_grid.m_nMouseRow = 1; // the tenant whose address the server refuses
        AfxGetDialogDriver().OnDialog(IDD_PREVIEW_MAIL, [&](CDialog& d) {
            d.SetDlgItemText(IDC_TMAIL_BODY, "価格〓100円です。\r\n");
            // One answer is queued for each press of send: No has to stop the mail before it
            // reaches the server, Yes lets it go on to be refused.
            AfxGetScriptedMessageBox().Answer(IDNO);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_SEND, BN_CLICKED));
            // Read inside the preview's script, because once the script returns the dialog can no
            // longer show whether the send had closed it.
            bOpenAfterNo = !d.IsEnded();
            AfxGetScriptedMessageBox().Answer(IDYES);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_SEND, BN_CLICKED));
            bOpenAfterRefusal = !d.IsEnded();
            strKept = Text(d, IDC_TMAIL_BODY);
            d.SendMessage(WM_COMMAND, IDCANCEL);
        });
        AfxGetScriptedMessageBox().ClearShown();
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_PREVIEW, BN_CLICKED));
        shown = Messages();
        // A refused mail must not mark the tenant as sent, or the next bulk send would pass him
        // over.
        EXPECT_EQ(CString("未送信"), w.StateText(*w.RowAt(0)));
        w.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_TRUE(bOpenAfterNo);
    EXPECT_TRUE(bOpenAfterRefusal);
    EXPECT_EQ(CString("価格〓100円です。\r\n"), strKept);
    // The question twice, once for each press, and then the refusal.
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(shown[0], shown[1]) << "asked each time";
    EXPECT_NE(std::string::npos, shown[0].find(Utf8("本文 1行目「価格〓100円です。」"))) << shown[0];
    EXPECT_EQ(0u, shown[2].find(Utf8("送信できません。("))) << shown[2];
    EXPECT_EQ(0, Received());
}

TEST_F(MailUserTest, TheDebitRulesListTheTenantsTickedOnTheTenantPage) {
    // Ticked on the tenant page: the first and the third; the account flag alone on the second.
    std::vector<CCust*> mailed = Mailed();
    // The debit rules go by m_res.m_bAutoDebit. The second tenant has only m_account.m_bDebit set
    // and must stay off the list, so two rows are expected from three changed tenants.
    mailed[0]->m_res.m_bAutoDebit = 1;
    mailed[1]->m_account.m_bDebit = 1;
    mailed[2]->m_res.m_bAutoDebit = 1;
    // Written to disk too, so the flags hold even when a tenancy is read again from its file.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(mailed[i]->SaveToFile());
    Window([&](CMailUser& w) {
        for (int nRule : {1, 2}) { // 口座振替のご案内, 口座振替結果のお知らせ
            ChooseRule(w, nRule);
            ASSERT_EQ(2, w.RowCount()) << nRule;
            EXPECT_EQ(mailed[0]->m_strMail, w.RowAt(0)->strMail);
            EXPECT_EQ(mailed[2]->m_strMail, w.RowAt(1)->strMail);
        }
        w.SendMessage(WM_COMMAND, IDCANCEL);
    });
}

TEST_F(MailUserTest, SentIsKeptPerRule) {
    Window([&](CMailUser& w) {
        // Adds two rules, at indexes 4 and 5. The editor's script is registered anew on each pass,
        // ahead of the button that opens it.
        for (LPCSTR name : {"点検のお知らせ", "工事のお知らせ"}) {
            AfxGetDialogDriver().OnDialog(IDD_MAIL_USER_SETTING, [name](CDialog& d) {
                d.SetDlgItemText(IDC_TMAIL_RULE_NAME, name);
                d.SetDlgItemText(IDC_TMAIL_RULE_BODY, "本文です。\r\n");
                d.SendMessage(WM_COMMAND, IDOK);
            });
            w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_ADD_RULE, BN_CLICKED));
        }
        // The rule added last is the selected one, so the first of the two has to be chosen
        // explicitly.
        ChooseRule(w, 4);
        AfxGetScriptedMessageBox().Answer(IDYES);
        w.SendMessage(WM_COMMAND, IDOK);
        ASSERT_EQ(m_nMailed - 1, Received());
        EXPECT_EQ(CString("送信済"), w.StateText(*w.RowAt(1)));
        EXPECT_EQ(CString("未送信"), w.StateText(*w.RowAt(0)));
        // Under the other rule nobody has had a mail yet.
        ChooseRule(w, 5);
        for (int i = 0; i < w.RowCount(); ++i)
            EXPECT_EQ(CString("未送信"), w.StateText(*w.RowAt(i))) << i;
        AfxGetScriptedMessageBox().ClearShown();
        AfxGetScriptedMessageBox().Answer(IDYES);
        w.SendMessage(WM_COMMAND, IDOK);
        ASSERT_FALSE(Messages().empty());
        // The full count again: marks made under rule 4 must not shorten the list of those still
        // unsent under rule 5.
        EXPECT_EQ(std::to_string(m_nMailed) + Utf8("人にメールを送信します。よろしいですか？"),
                  Messages()[0]);
        w.SendMessage(WM_COMMAND, IDCANCEL);
    });
    // Each of the two sends loses the same refused tenant: with three addresses, 2 * (3 - 1) = 4
    // mails.
    EXPECT_EQ(2 * (m_nMailed - 1), Received());
}

TEST_F(MailUserTest, EnterInTheWindowSendsNothing) {
    Window([&](CMailUser& w) {
        // The rule needs a body and recipients, so that a send started by Enter would get as far
        // as its question and show up in Messages().
        AfxGetDialogDriver().OnDialog(IDD_MAIL_USER_SETTING, [](CDialog& d) {
            d.SetDlgItemText(IDC_TMAIL_RULE_NAME, "点検のお知らせ");
            d.SetDlgItemText(IDC_TMAIL_RULE_BODY, "本文です。\r\n");
            d.SendMessage(WM_COMMAND, IDOK);
        });
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_ADD_RULE, BN_CLICKED));
        AfxGetScriptedMessageBox().ClearShown();
        MSG msg = {};
        // Enter with the focus in the grid would normally press a dialog's default button, and
        // IDOK in this window is the bulk send. The window has to swallow the key before the
        // dialog handling sees it.
        msg.hwnd = w.m_grid.GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_RETURN;
        w.PreTranslateMessage(&msg);
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(::IsWindow(w.m_hWnd));
        w.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(0, Received());
}

TEST_F(MailUserTest, AFailedSaveIsSaidAndTriedAgainWithTheEditsKept) {
    // The three answers are taken in the order the boxes appear: the delete question, the first
    // failed save, then the retry that fails as well.
    AfxGetScriptedMessageBox().Answer(IDYES);   // delete the rule
    AfxGetScriptedMessageBox().Answer(IDRETRY); // the folder is still read-only
    AfxGetScriptedMessageBox().Answer(IDCANCEL);
    Window([&](CMailUser& w) {
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_DELETE_RULE, BN_CLICKED));
        // A folder in the list's place cannot be replaced by a file, not even by root.
        mkdir((m_otherDir + "/mail.lst.x").c_str(), 0700);
        // Done after the delete, so the window opened normally and holds an edit by the time its
        // file becomes unwritable.
        unlink((m_otherDir + "/mail.lst").c_str());
        rename((m_otherDir + "/mail.lst.x").c_str(), (m_otherDir + "/mail.lst").c_str());
        // A file inside keeps the folder from being empty, so it cannot simply be removed to make
        // room for the list.
        TestSupport::WriteFileBytes(m_otherDir + "/mail.lst/keep", "x");
        w.SendMessage(WM_COMMAND, IDCANCEL);
    });
    // The file goes first, as rmdir takes only an empty folder. With the path free again, the
    // Save() below can succeed.
    unlink((m_otherDir + "/mail.lst/keep").c_str());
    rmdir((m_otherDir + "/mail.lst").c_str());
    const auto texts = Messages();
    ASSERT_EQ(3u, texts.size());
    EXPECT_EQ(Utf8("規則'お知らせ'を削除しますか？"), texts[0]);
    EXPECT_NE(std::string::npos, texts[1].find(Utf8("保存できませんでした")));
    EXPECT_EQ(texts[1], texts[2]);
    // Giving up on the save closes the window but must keep the edit marked as unsaved, so that a
    // later Save() still writes it.
    EXPECT_TRUE(theApp.m_userMail.HasUnsavedEdits());
    ASSERT_TRUE(theApp.m_userMail.Save());
    CManageUserMail stored;
    ASSERT_TRUE(stored.Load());
    // Four standard rules less the deleted first one; the former second rule has moved up to index
    // 0.
    ASSERT_EQ(3, stored.m_arrRules.GetSize());
    EXPECT_EQ(CString("口座振替のご案内"), stored.m_arrRules[0]->m_strSubject);
}

TEST(MailUserSettingTest, ConditionsComposeTheRuleName) {
    CMailBankChoices banks;
    // Bank 0 in the cases means all banks, so the lines count from 1: bank 1 is 北銀行 and bank 2 is
    // 郵便局.
    banks.ParseLines("北銀行,0187\n郵便局,9900\n");
    // Target 0 ignores bank and arrears and keeps a name already given, composing "全て" only for an
    // empty one. Targets 1 (pays by debit) and 2 (does not) replace the name, here "x", with one
    // built from bank and arrears. {2, 2, 1} thus names 郵便局, not by debit, in arrears.
    const struct {
        int target, bank, arrears;
        LPCSTR name, composed;
    } cases[] = {
        {0, 0, 0, "", "全て"},
        {0, 2, 1, "毎月のお知らせ", "毎月のお知らせ"},
        {1, 0, 1, "x", "全ての銀行で口座振替を行っている入居者で現在滞納状態になっている方"},
        {1, 1, 0, "x", "北銀行で口座振替を行う入居者全て"},
        {2, 0, 0, "x", "口座振替を行っていない入居者"},
        {2, 2, 1, "x", "郵便局で口座振替を行っていなくて現在滞納状態になっている方"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.composed),
                  CMailUserSetting::ComposeRuleName(c.target, c.bank, c.arrears, c.name, banks))
            << c.target << c.bank << c.arrears;
}

TEST(MailUserSettingTest, TargetAllDisablesTheConditionsButKeepsTheirValues) {
    // This test runs without the fixture, so it loads the dialog resources itself and clears them
    // at its end.
    ASSERT_TRUE(TestSupport::LoadProgramResources());
    CMailUserSetting dlg;
    dlg.m_nTarget = 0;
    // Set although target 0 makes no use of it: the value has to survive while its control is
    // disabled.
    dlg.m_nArrears = 1;
    dlg.m_strName = "家賃支払のお願い";
    AfxGetDialogDriver().OnDialog(IDD_MAIL_USER_SETTING, [](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_TMAIL_BANK)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_TMAIL_ARREARS)->IsWindowEnabled());
        // Enables the conditions again. The name composed next already includes the arrears part,
        // which shows that the disabled control kept its 1.
        static_cast<CComboBox*>(d.GetDlgItem(IDC_TMAIL_TARGET))->SelectByUser(2);
        EXPECT_TRUE(d.GetDlgItem(IDC_TMAIL_BANK)->IsWindowEnabled());
        EXPECT_EQ(CString("口座振替を行っていなくて現在滞納状態になっている方"),
                  Text(d, IDC_TMAIL_RULE_NAME));
        static_cast<CComboBox*>(d.GetDlgItem(IDC_TMAIL_TARGET))->SelectByUser(0);
        d.SendMessage(WM_COMMAND, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0, dlg.m_nTarget);
    EXPECT_EQ(1, dlg.m_nArrears);
    AfxGetResources().Clear();
}

TEST_F(MailUserTest, ABankTheListDoesNotOfferIsKeptWhenTheRuleIsViewed) {
    // Target 1 with bank 7, which the editor's list does not offer. It is stored before the window
    // opens, and as the list is then not empty the standard rules are not added: one rule is
    // expected at the end.
    theApp.m_userMail.AddRule(CMailRule(1, 7, 0, "旧銀行の方へ", "本文"));
    ASSERT_TRUE(theApp.m_userMail.Save());
    Window([&](CMailUser& w) {
        AfxGetDialogDriver().OnDialog(IDD_MAIL_USER_SETTING, [](CDialog& d) {
            d.SetDlgItemText(IDC_TMAIL_RULE_BODY, "新しい本文");
            d.SendMessage(WM_COMMAND, IDOK);
        });
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_VIEW_RULE, BN_CLICKED));
        w.SendMessage(WM_COMMAND, IDCANCEL);
    });
    CManageUserMail stored;
    ASSERT_TRUE(stored.Load());
    ASSERT_EQ(1, stored.m_arrRules.GetSize());
    // Only the body was edited. The bank has no entry to be selected in the editor, yet it must
    // come back as 7 and not fall to another choice.
    EXPECT_EQ(7, stored.m_arrRules[0]->m_wBank);
    EXPECT_EQ(CString("新しい本文"), stored.m_arrRules[0]->m_strBody);
}

TEST_F(MailUserTest, TenanciesGivenBackAreChosenSentAndMarkedByIdAndNoneStayHeld) {
    // One name in two buildings: without an address in the first, with one in the second.
    CBuildingStore& store = m_doc.m_buildingStore;
    // Returns the tenancy with an address after skipping nSkip of them in building b, or null if
    // there are too few. The countdown is the last condition, so tenancies without an address do
    // not use it up: with nSkip 1 the second one that has an address is returned.
    auto firstMailed = [&](INT_PTR b, int nSkip) -> CCust* {
        CTenantCache& tenants = store.m_arrBuildings[b]->m_arrTenants;
        for (INT_PTR t = 0; t < tenants.GetSize(); ++t)
            if (tenants[t] && !tenants[t]->m_strMail.IsEmpty() && nSkip-- == 0)
                return tenants[t];
        return nullptr;
    };
    CCust* pSilent = firstMailed(0, 1); // the first is the refused address: it stays
    CCust* pMailed = firstMailed(1, 0);
    ASSERT_TRUE(pSilent && pMailed);
    pSilent->m_strName = pMailed->m_strName = "同名太郎";
    pSilent->m_strMail.Empty();
    // Both changes must be on disk, since the tenancies are released below and the window reads
    // them again from their files.
    ASSERT_TRUE(pSilent->SaveToFile());
    ASSERT_TRUE(pMailed->SaveToFile());
    // Keys are taken while the tenancies are still loaded; after the release below pSilent and
    // pMailed must not be used. The keys are also what tells the two tenants of the same name
    // apart.
    const CTenancyKey mailedKey = TenancyKeyOf(*store.m_arrBuildings[1], *pMailed);
    const CTenancyKey silentKey = TenancyKeyOf(*store.m_arrBuildings[0], *pSilent);
    // Holds copies of keys and addresses instead of pointers, so it stays usable after the
    // release.
    std::vector<std::pair<CTenancyKey, CString>> expected; // in store order
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
        CTenantCache& tenants = store.m_arrBuildings[b]->m_arrTenants;
        for (INT_PTR t = 0; t < tenants.GetSize(); ++t)
            if (tenants[t] && !tenants[t]->m_strMail.IsEmpty())
                expected.emplace_back(TenancyKeyOf(*store.m_arrBuildings[b], *tenants[t]),
                                      tenants[t]->m_strMail);
    }
    // One fewer than SetUp counted, because the silent tenant has just lost his address.
    ASSERT_EQ(static_cast<size_t>(m_nMailed - 1), expected.size());
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
        ASSERT_TRUE(store.m_arrBuildings[b]->ReleaseTenants());
    // The starting point for the checks below: with nothing held now, a tenancy held later was
    // read by the window and not given back.
    ASSERT_EQ(0, CountTenanciesHeld(store.m_arrBuildings));

    Window([&](CMailUser& w) {
        // "お知らせ": every tenant with an address, read through the walk and given back.
        ASSERT_EQ(static_cast<int>(expected.size()), w.RowCount());
        EXPECT_EQ(0, CountTenanciesHeld(store.m_arrBuildings)) << "after choosing";
        for (int i = 0; i < w.RowCount(); ++i) {
            EXPECT_TRUE(w.RowAt(i)->key == expected[static_cast<size_t>(i)].first) << i;
            EXPECT_EQ(expected[static_cast<size_t>(i)].second, w.RowAt(i)->strMail) << i;
            EXPECT_FALSE(w.RowAt(i)->key == silentKey) << i;
        }
        AfxGetDialogDriver().OnDialog(IDD_MAIL_USER_SETTING, [](CDialog& d) {
            d.SetDlgItemText(IDC_TMAIL_RULE_NAME, "点検のお知らせ");
            d.SetDlgItemText(IDC_TMAIL_RULE_BODY, "本文です。\r\n");
            d.SendMessage(WM_COMMAND, IDOK);
        });
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TMAIL_ADD_RULE, BN_CLICKED));
        ASSERT_EQ(static_cast<int>(expected.size()), w.RowCount());
        AfxGetScriptedMessageBox().Answer(IDYES);
        w.SendMessage(WM_COMMAND, IDOK);
        // The refused address keeps the window open.
        ASSERT_EQ(static_cast<int>(expected.size()) - 1, Received());
        EXPECT_EQ(0, CountTenanciesHeld(store.m_arrBuildings)) << "after the send";
        std::vector<std::string> sentTo, received;
        for (int i = 0; i < w.RowCount(); ++i) {
            const bool bSent = CString("送信済") == w.StateText(*w.RowAt(i));
            // Row i of the list is grid row i + 1 under the header, with five cells to a row and
            // the state in column 3.
            EXPECT_EQ(bSent, CString("送信済") == w.m_grid.m_arrCells[(i + 1) * 5 + 3]->m_strText)
                << i;
            EXPECT_EQ(i != 0, bSent) << "only the refused first is left " << i;
            if (bSent)
                sentTo.push_back(CStringToUtf8(w.RowAt(i)->strMail));
            // Found by key, as the name alone would also fit the silent tenant in the first
            // building.
            if (w.RowAt(i)->key == mailedKey) {
                EXPECT_TRUE(bSent);
                EXPECT_EQ(CString("同名太郎"), w.RowAt(i)->strName);
            }
        }
        for (int n = 1; n <= Received(); ++n)
            received.push_back(MailTest::ReadMail(Eml(n))["to"]);
        // Compares order as well as content: the mails must have gone out in list order, once to
        // each row marked as sent.
        EXPECT_EQ(sentTo, received);
        w.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(0, CountTenanciesHeld(store.m_arrBuildings)) << "after the window closed";
}
