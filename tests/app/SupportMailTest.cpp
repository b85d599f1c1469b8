// The support request dialog against aiosmtpd: the data files arrive byte for byte, a failed
// send leaves nothing behind for the next one, a refused recipient is named, the account
// dialog stores the port the user chose and the mail uses it, an unset mailbox is named.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/MailAccountDlg.h"
#include "app/SendMail.h"
#include "app/TavelinApp.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Profile.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/support_ids.h"
#include "tests/net/MailServers.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/TestEnvironment.h"

extern CTavelinApp theApp;

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

std::string Utf8(LPCSTR cp932) {
    return CStringToUtf8(CString(cp932));
}

std::string Hex(const std::string& s) {
    static const char d[] = "0123456789abcdef";
    std::string h;
    for (unsigned char c : s)
        h += std::string{d[c >> 4], d[c & 15]};
    return h;
}

// Bytes of every value, so that a part that loses or changes one shows.
std::string AllBytes(int nSeed, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>((i * 7 + static_cast<size_t>(nSeed)) & 0xFF);
    return s;
}

class SupportMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        m_mailDir = TestSupport::MakeTempSubdir("smtpd");
        ASSERT_TRUE(m_server.Start("mail_server.py", {m_mailDir}));
        m_dataDir = TestSupport::MakeTempSubdir("data");
        m_otherDir = TestSupport::MakeTempSubdir("other");
        m_savedOther = theApp.m_strOtherDir;
        theApp.m_strOtherDir = m_otherDir.c_str();
        TestSupport::WriteFileBytes(m_otherDir + "/ASSIGN.LST", AllBytes(3, 300));
        theApp.m_env = CEnv();
        theApp.m_env.m_strCompany = "ベルク不動産";
        theApp.m_env.m_nCustomerNo = 1234;
        theApp.m_env.m_strSupportSmtpServer = "127.0.0.1";
        theApp.m_env.m_strSupportMailAddress = "kanri@example.jp";
        theApp.m_env.m_strSupportPort = std::to_string(m_server.Port()).c_str();
    }
    void TearDown() override {
        theApp.m_strOtherDir = m_savedOther;
        theApp.m_env = CEnv();
        CProfile(CProfile::PathFor("VOR", "Tavelin")).WriteString("Server", nullptr, nullptr);
        AfxGetResources().Clear();
        AfxResetUiState();
    }
    // A data file of the folder, its path as the program spells it.
    CString DataFile(const char* name, const std::string& bytes) {
        TestSupport::WriteFileBytes(m_dataDir + "/" + name, bytes);
        return (m_dataDir + "/" + name).c_str();
    }
    std::string Received(int n) { return m_mailDir + "/" + std::to_string(n) + ".eml"; }
    int ReceivedCount() {
        int n = 0;
        while (access(Received(n + 1).c_str(), F_OK) == 0)
            ++n;
        return n;
    }
    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(CStringToUtf8(shown.text));
        return texts;
    }
    // Runs the dialog, the script acting in it once it is open.
    INT_PTR Run(CSendMail& dlg, std::function<void(CDialog&)> script) {
        AfxGetDialogDriver().OnDialog(IDD_SEND_MAIL, script);
        return dlg.DoModal();
    }
    static void Send(CDialog& d, LPCSTR to) {
        d.GetDlgItem(IDC_SUPPORT_TO)->SetWindowText(to);
        d.SendMessage(WM_COMMAND, IDOK);
    }

    MailTest::ServerProcess m_server;
    std::string m_mailDir, m_dataDir, m_otherDir;
    CString m_savedOther;
};

} // namespace

TEST_F(SupportMailTest, TwoBuildingsFilesArriveByteForByte) {
    const std::string b1 = AllBytes(0, 2000), b2 = AllBytes(1, 777), t1 = AllBytes(2, 57);
    CSendMail dlg;
    dlg.m_arrAttachments.Add(DataFile("100.BLD", b1));
    dlg.m_arrAttachments.Add(DataFile("101.TVL", t1));
    dlg.m_arrAttachments.Add(DataFile("200.BLD", b2));
    dlg.m_strBody += "(メゾン青葉 101)";
    EXPECT_EQ(IDOK, Run(dlg, [](CDialog& d) {
                  EXPECT_EQ(CString("1234"), [&] {
                      CString s;
                      d.GetDlgItem(IDC_SUPPORT_CUSTOMER_NO)->GetWindowText(s);
                      return s;
                  }());
                  Send(d, "support@example.jp");
              }));
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(1, ReceivedCount());
    TestSupport::SaveArtifact(Received(1), "support");
    auto mail = MailTest::ReadMail(Received(1));
    EXPECT_EQ(Utf8("不具合調査票"), mail["subject"]);
    EXPECT_EQ("kanri@example.jp", mail["from"]);
    EXPECT_EQ("support@example.jp", mail["to"]);
    EXPECT_EQ(Utf8("ここに具体的な不具合の症状を記入してください。(メゾン青葉 101)") + "\\n",
              mail["part1.text"]);
    EXPECT_EQ("iso-2022-jp", mail["part1.charset"]);
    const std::pair<const char*, const std::string*> parts[] = {
        {"100.BLD", &b1}, {"101.TVL", &t1}, {"200.BLD", &b2}};
    for (int i = 0; i < 3; ++i) {
        const std::string key = "part" + std::to_string(i + 2);
        EXPECT_EQ(parts[i].first, mail[key + ".filename"]);
        EXPECT_EQ(Hex(*parts[i].second), mail[key + ".hex"]);
    }
    EXPECT_EQ("", mail["part5.type"]);
    EXPECT_EQ("0", mail["defects"]);
    const std::string raw = TestSupport::ReadFileBytes(Received(1));
    EXPECT_NE(std::string::npos, raw.find("From: \"=?iso-2022-jp?B?"));
    EXPECT_NE(std::string::npos, raw.find("?=\"<kanri@example.jp>"));
}

// A refused recipient is named and nothing goes out; the next "送信" carries each data
// file and the assignment list once, then each picture alone; a failed picture mail leaves
// the request's files for the next try, not the picture.
TEST_F(SupportMailTest, EveryMailIsPutTogetherAfreshAfterAFailure) {
    const std::string b1 = AllBytes(5, 400), p1 = AllBytes(6, 90), p2 = AllBytes(7, 91);
    CSendMail dlg;
    dlg.m_arrAttachments.Add(DataFile("100.BLD", b1));
    dlg.AddPhoto("建物外観", DataFile("front.jpg", p1));
    dlg.AddPhoto("", DataFile("plan.png", p2));
    CString strOtherCase = (m_dataDir + "/front.jpg").c_str();
    strOtherCase.MakeUpper();
    dlg.AddPhoto("重複", strOtherCase); // the same picture in other letters
    const CString strMissing = (m_dataDir + "/gone.jpg").c_str();
    std::vector<int> counts;
    EXPECT_EQ(IDOK, Run(dlg, [&](CDialog& d) {
                  d.CheckDlgButton(IDC_SUPPORT_DOC_TROUBLE, 1);
                  d.CheckDlgButton(IDC_SUPPORT_LISTING_TROUBLE, 1);
                  Send(d, "support@example.jp;refused@example.jp");
                  counts.push_back(ReceivedCount());
                  // A picture that cannot be read fails its mail after the request went.
                  static_cast<CSendMail&>(d).m_arrPhotoPaths.Add(strMissing);
                  static_cast<CSendMail&>(d).m_arrPhotoNotes.Add("消えた写真");
                  Send(d, "support@example.jp");
                  counts.push_back(ReceivedCount());
                  static_cast<CSendMail&>(d).m_arrPhotoPaths.RemoveAt(2);
                  static_cast<CSendMail&>(d).m_arrPhotoNotes.RemoveAt(2);
                  Send(d, "support@example.jp");
              }));
    EXPECT_EQ((std::vector<int>{0, 3}), counts);
    const auto messages = Messages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find(Utf8("送信できません。(宛先 refused@example.jp")))
        << messages[0];
    EXPECT_NE(std::string::npos, messages[1].find(Utf8("送信できません。"))) << messages[1];
    EXPECT_NE(std::string::npos, messages[1].find("gone.jpg")) << messages[1];

    ASSERT_EQ(6, ReceivedCount());
    // Mails 1 and 4: the request, each file once; 2, 3, 5, 6: the pictures alone.
    for (int n : {1, 4}) {
        auto mail = MailTest::ReadMail(Received(n));
        EXPECT_EQ(Utf8("不具合調査票"), mail["subject"]) << n;
        EXPECT_EQ("100.BLD", mail["part2.filename"]) << n;
        EXPECT_EQ(Hex(b1), mail["part2.hex"]);
        EXPECT_EQ("ASSIGN.LST", mail["part3.filename"]) << n;
        EXPECT_EQ(Hex(AllBytes(3, 300)), mail["part3.hex"]);
        EXPECT_EQ("", mail["part4.type"]) << n;
    }
    struct Picture {
        int n;
        const char* subject;
        const char* body;
        const char* file;
        const std::string* bytes;
    } const pictures[] = {
        {2, "添付写真1", "建物外観", "front.jpg", &p1},
        {3, "添付写真2", "説明なし", "plan.png", &p2},
        {5, "添付写真1", "建物外観", "front.jpg", &p1},
        {6, "添付写真2", "説明なし", "plan.png", &p2},
    };
    for (const Picture& p : pictures) {
        auto mail = MailTest::ReadMail(Received(p.n));
        EXPECT_EQ(Utf8(p.subject), mail["subject"]) << p.n;
        EXPECT_EQ(Utf8(p.body) + "\\n", mail["part1.text"]) << p.n;
        EXPECT_EQ(p.file, mail["part2.filename"]) << p.n;
        EXPECT_EQ(Hex(*p.bytes), mail["part2.hex"]) << p.n;
        EXPECT_EQ("", mail["part3.type"]) << p.n;
    }
}

TEST_F(SupportMailTest, WithoutAMailboxOrAnAccountNothingIsSentAndTheGapIsNamed) {
    // No recipient: the message names the setting the mailbox comes from.
    CSendMail dlg;
    EXPECT_EQ(IDCANCEL, Run(dlg, [](CDialog& d) {
                  Send(d, "");
                  d.SendMessage(WM_COMMAND, IDCANCEL);
              }));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_NE(std::string::npos, Messages()[0].find(Utf8("送信先を指定してください")));
    EXPECT_NE(std::string::npos, Messages()[0].find("[Server] SupportMailbox"));

    // The setting fills the recipient and the list offers both mailboxes.
    CProfile profile(CProfile::PathFor("VOR", "Tavelin"));
    ASSERT_TRUE(profile.WriteString("Server", "SupportMailbox", "help@maker.example"));
    ASSERT_TRUE(profile.WriteString("Server", "ListingSupportMailbox", "list@partner.example"));
    CSendMail dlg2;
    EXPECT_EQ(CString("help@maker.example"), dlg2.m_strTo);
    Run(dlg2, [](CDialog& d) {
        CComboBox* pTo = static_cast<CComboBox*>(d.GetDlgItem(IDC_SUPPORT_TO));
        ASSERT_EQ(2, pTo->GetCount());
        CString s;
        pTo->GetLBText(1, s);
        EXPECT_EQ(CString("list@partner.example"), s);
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(0, ReceivedCount());
}

// No account: the account dialog opens; what it stores is kept (the password only on this
// PC) and the next mail goes to the port the account names, with or without a login.
TEST_F(SupportMailTest, TheAccountDialogStoresTheAccountAndTheMailUsesItsPort) {
    const std::string osOther = m_otherDir;
    theApp.m_env.m_strSupportSmtpServer.Empty();
    unlink(CEnv::GetPasswordFilePath().c_str());
    AfxGetDialogDriver().OnDialog(IDD_MAIL_ACCOUNT, [](CDialog& d) {
        d.SetDlgItemText(IDC_SUPPORT_MAIL_ADDRESS, "kanri@example.jp");
        d.SetDlgItemText(IDC_SUPPORT_SMTP_SERVER, "127.0.0.1");
        d.CheckDlgButton(IDC_SUPPORT_SMTP_AUTH, 0);
        d.SetDlgItemText(IDC_SUPPORT_SMTP_ACCOUNT, "kanri");
        d.SetDlgItemText(IDC_SUPPORT_SMTP_PASSWORD, "pass word");
        d.CheckDlgButton(IDC_SUPPORT_PORT587, 1);
        d.SendMessage(WM_COMMAND, IDOK);
    });
    CSendMail dlg;
    dlg.m_arrAttachments.Add(DataFile("100.BLD", "x"));
    int nAfterAccount = -1;
    Run(dlg, [&](CDialog& d) {
        Send(d, "support@example.jp");
        nAfterAccount = ReceivedCount();
        d.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(0, nAfterAccount);
    // No key ring answers here: the user is told the password lasts this run.
    ASSERT_EQ(2u, Messages().size());
    EXPECT_EQ(
        Utf8("メールアカウント情報が登録されていません。メールアカウント情報を登録してください"),
        Messages()[0]);
    EXPECT_NE(std::string::npos, Messages()[1].find(Utf8("キーリング"))) << Messages()[1];
    EXPECT_EQ(CString("127.0.0.1"), theApp.m_env.m_strSupportSmtpServer);
    EXPECT_EQ(CString("587"), theApp.m_env.m_strSupportPort);
    EXPECT_EQ(CString("pass word"), theApp.m_env.m_strSupportPassword);
    const std::string shared = TestSupport::ReadFileBytes(osOther + "/user.env");
    EXPECT_EQ(std::string::npos, shared.find("pass word"));
    struct stat st;
    EXPECT_NE(0, stat(CEnv::GetPasswordFilePath().c_str(), &st)) << "no file holds it";

    // The account's port is used without a login too (the test server stands in for 587).
    theApp.m_env.m_strSupportPort = std::to_string(m_server.Port()).c_str();
    AfxGetScriptedMessageBox().ClearShown();
    CSendMail again;
    again.m_arrAttachments.Add(DataFile("100.BLD", "x"));
    EXPECT_EQ(IDOK, Run(again, [](CDialog& d) { Send(d, "support@example.jp"); }));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(1, ReceivedCount());
}
