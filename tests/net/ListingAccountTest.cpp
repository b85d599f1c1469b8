// The listing upload's mail account from the maker's server (a local fake): the request's
// fields, and every shape of reply: good, refused, members missing, not JSON.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "model/Env.h"
#include "net/ListingAccount.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/Profile.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Cut from the path the compiler was given, so the Python script is found beside this source. If
// that path is relative, it holds only from the directory the compiler ran in.
std::string Here() {
    std::string s = __FILE__;
    return s.substr(0, s.rfind('/'));
}

// Each test gets a server and folders of its own, but the agency and the profile lie outside the
// fixture. SetUp therefore writes them afresh before every test.
class ListingAccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_osServer = TestSupport::MakeTempSubdir("maker");
        // The folder is the channel between a test and the script: the reply to give is put in
        // account.txt, and the request received is read back from requests.log.
        m_server.reset(new CLocalHttpServer(m_osServer, Here() + "/listing_server.py"));
        const std::string path = CProfile::PathFor("VOR", "Tavelin");
        // The result is not looked at, since the folder may be there from an earlier test. Only
        // the last level is made, so its parent must exist.
        mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
        CProfile profile(path);
        profile.WriteString("Server", "AllowLocalHttp", "1");
        // The port comes from the running server, so m_server has to be made before the profile is
        // written.
        profile.WriteString("Server", "WebServer",
                            ("http://127.0.0.1:" + std::to_string(m_server->Port())).c_str());
        // None of these three values is part of a reply. Finding them in the settings later shows
        // that they were taken from the profile.
        profile.WriteString("Server", "ListingMailServer", "smtp.maker.example");
        profile.WriteString("Server", "ListingMailDomain", "kv.maker.example");
        profile.WriteString("Server", "ListingMailbox", "listing@maker.example");
        CAgency& agency = TestSupport::Agency();
        agency.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("OTHER"));
        agency.m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("DATA"));
        // A new CEnv drops whatever an earlier test left, the password included, before the known
        // values go in.
        agency.m_env = CEnv();
        agency.m_env.m_nCustomerNo = 4711;
        // Full-width digits and dashes: the request must carry 5678 in half-width, so both the
        // conversion and the cut to four digits are exercised.
        agency.m_env.m_strTel = "０３－１２３４－５６７８";
        // Old values that differ from the reset ones (empty and 25) and from the new ones
        // (smtp.maker.example and 587), so the three outcomes can be told apart.
        agency.m_env.m_strListingSmtpServer = "old.example";
        agency.m_env.m_strListingAccount = "old@example";
        agency.m_env.m_strListingPort = "2525";
    }
    void TearDown() override {
        // With no key named, the write is meant for the whole section, as in the Windows profile
        // calls: later tests should not find the address of this server, which ends with the
        // fixture.
        CProfile(CProfile::PathFor("VOR", "Tavelin")).WriteString("Server", nullptr, nullptr);
    }
    std::string m_osServer;
    std::unique_ptr<CLocalHttpServer> m_server;
};

} // namespace

// The rows show which finding wins. Text that is no complete JSON object is invalid; then a status
// other than SUCCESS, or none, is refused even with both texts present; only then does a missing,
// empty or non-text member make the account not ready.
TEST(ListingAccountReplyTest, OnlyAJsonObjectWithTheThreeTextsGivesAnAccount) {
    struct Case {
        const char* reply;
        EListingAccountReply expected;
    } const cases[] = {
        {R"({"status":"SUCCESS","Account":"kv4711","Password":"p@ss"})", accountReplyReady},
        {R"({"status":"SUCCESS","Account":"","Password":"p"})", accountReplyNotReady},
        {R"({"status":"SUCCESS","Password":"p"})", accountReplyNotReady},
        {R"({"status":"SUCCESS","Account":7,"Password":"p"})", accountReplyNotReady},
        {R"({"status":"ERROR","Account":"a","Password":"p"})", accountReplyRefused},
        {R"({"Account":"a","Password":"p"})", accountReplyRefused},
        {R"(["SUCCESS"])", accountReplyInvalid},
        {"<html>500 Internal Server Error</html>", accountReplyInvalid},
        {"", accountReplyInvalid},
        {R"({"status":"SUCCESS",)", accountReplyInvalid},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that a write shows. What a good reply delivers is checked through
        // FetchListingAccount in the next test.
        CString strAccount = "untouched", strPassword = "untouched";
        EXPECT_EQ(c.expected, ParseListingAccountReply(c.reply, strAccount, strPassword))
            << c.reply;
        if (c.expected != accountReplyReady)
            EXPECT_EQ(CString("untouched"), strAccount) << c.reply;
    }
}

// Invalid and refused replies leave the old server and port alone, a SUCCESS without a password
// resets them to empty and 25, and a complete reply sets the new ones. Only the last returns TRUE.
TEST_F(ListingAccountTest, RepliesSetResetOrLeaveTheAccountAsTheyShould) {
    struct Case {
        const char* reply;
        BOOL bResult;
        const char* message;
        const char* server; // the listing server afterwards
        const char* port;
    } const cases[] = {
        {"not json at all", FALSE, "サーバーの応答が不正です", "old.example", "2525"},
        {R"({"status":"NG"})", FALSE,
         "サーバーが会社の情報を受け付けませんでした。補助メニュー・会社情報で，お客様番号と会社"
         "の電話番号をご確認ください。",
         "old.example", "2525"},
        {R"({"status":"SUCCESS","Account":"kv4711"})", FALSE,
         "まだサーバー側の準備が終わっていません。しばらく待つか，サポート係りにお問い合わせくだ"
         "さい。",
         "", "25"},
        {R"({"status":"SUCCESS","Account":"kv4711","Password":"s3cret"})", TRUE,
         "正常に設定が終了しました。", "smtp.maker.example", "587"},
    };
    for (const Case& c : cases) {
        TestSupport::WriteFileBytes(m_osServer + "/account.txt", c.reply);
        CEnv& env = TestSupport::Agency().m_env;
        // Put back for every row, since the third one empties the server: without this a row's
        // result would depend on the one before.
        env.m_strListingSmtpServer = "old.example";
        env.m_strListingPort = "2525";
        // The box keeps what it has shown, so it is emptied for the count and the first entry
        // below to belong to this row.
        AfxGetScriptedMessageBox().ClearShown();
        EXPECT_EQ(c.bResult, FetchListingAccount(env)) << c.reply;
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size()) << c.reply;
        // Where no key ring answers (as here), the success says the password lasts this run.
        const CString strShown = AfxGetScriptedMessageBox().GetShown()[0].text;
        // A success has its own text before the first line break and the key ring note after it. A
        // failure is compared whole.
        EXPECT_EQ(CString(c.message), c.bResult ? strShown.Left(strShown.Find('\n')) : strShown);
        if (c.bResult) {
            EXPECT_GE(strShown.Find("キーリング"), 0) << strShown.GetString();
        }
        EXPECT_EQ(CString(c.server), env.m_strListingSmtpServer) << c.reply;
        EXPECT_EQ(CString(c.port), env.m_strListingPort) << c.reply;
    }
    // These checks see what the last row left behind, so the successful reply must stay last in
    // the table.
    CEnv& env = TestSupport::Agency().m_env;
    // The reply's kv4711 joined by "@" to the profile's ListingMailDomain; user and account get
    // the same text.
    EXPECT_EQ(CString("kv4711@kv.maker.example"), env.m_strListingUser);
    EXPECT_EQ(CString("kv4711@kv.maker.example"), env.m_strListingAccount);
    EXPECT_EQ(CString("s3cret"), env.m_strListingPassword);
    EXPECT_EQ(CString("listing@maker.example"), env.m_strListingMailbox);
    EXPECT_EQ(1, env.m_bListingAuth);
    // The request: the customer number and the telephone's last four digits, half-width.
    const std::string log = TestSupport::ReadFileBytes(m_osServer + "/requests.log");
    // The line ends on both sides pin the whole value: 47110 would not match.
    EXPECT_NE(std::string::npos, log.find("name=\"ID\"\r\n\r\n4711\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("name=\"T\"\r\n\r\n5678\r\n")) << log;
}

TEST_F(ListingAccountTest, WithoutATelephoneNothingIsAsked) {
    CEnv& env = TestSupport::Agency().m_env;
    env.m_strTel.Empty();
    EXPECT_FALSE(FetchListingAccount(env));
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("補助メニュー・会社情報を開き，会社の電話番号を登録してください。"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
    // The folder is new for this test, so a log in it could only come from a request made here.
    EXPECT_NE(0, access((m_osServer + "/requests.log").c_str(), F_OK));
}
