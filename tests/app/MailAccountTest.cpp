// The mail account dialog both ways, and its caller's side: the password masked on the
// screen and kept only in this PC's private file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/MailAccount.h"
#include "app/TavelinApp.h"
#include "platform/io/File.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/Styles.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/company_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramResources.h"

// Exercises the mail account dialog alone and then through EditUserMailAccount, which fills it
// from the settings and takes the result back. Answer queues one showing of the dialog: it checks
// what is displayed, types new values and ends with OK or Cancel, so it must be called before the
// dialog opens. The fixture points the application's other folder at a temporary one and removes
// the password file. The later tests then check where a password ends up by comparing files before
// and after, with no key ring available.
extern CTavelinApp theApp;

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// A missing file reads as "-", which differs from an empty one, so a file that first appears
// between two readings shows up as a change.
std::string ReadIfExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? TestSupport::ReadFileBytes(path) : std::string("-");
}

// Holds bare pointers and owns nothing. The values outlive the call that queues them, so they
// should be string literals, as they are throughout.
struct Values {
    LPCSTR server, address, sender, account, password;
    int nCheck;
};

// The order must match the two arrays in Answer, which are walked with the same index.
const int kIds[] = {IDC_MAIL_SERVER, IDC_MAIL_ADDRESS, IDC_MAIL_SENDER, IDC_MAIL_ACCOUNT,
                    IDC_MAIL_PASSWORD};

class MailAccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        m_osOther = TestSupport::MakeTempSubdir("mail");
        // The application object is shared by the whole test program, so its folder is saved here
        // and put back in TearDown.
        m_savedOther = theApp.m_strOtherDir;
        theApp.m_strOtherDir = ProgramPath(m_osOther);
        // A password left by an earlier test would otherwise be found by the next load. A missing
        // file just makes the call fail, which does not matter.
        unlink(CEnv::GetPasswordFilePath().c_str());
    }
    void TearDown() override {
        theApp.m_strOtherDir = m_savedOther;
        AfxGetResources().Clear();
        AfxResetUiState();
    }
    static CString Text(CWnd* p, int nID) {
        CString text;
        p->GetDlgItem(nID)->GetWindowText(text);
        return text;
    }
    // The dialog once: checks it shows `shown`, types `typed`, and ends it.
    static void Answer(const Values& shown, const Values& typed, int nEnd) {
        // Captured by value, because the handler runs after Answer has returned.
        AfxGetDialogDriver().OnDialog(IDD_USER_MAIL_ACCOUNT, [=](CDialog& d) {
            const LPCSTR s[] = {shown.server, shown.address, shown.sender, shown.account,
                                shown.password};
            const LPCSTR t[] = {typed.server, typed.address, typed.sender, typed.account,
                                typed.password};
            for (int i = 0; i < 5; ++i) {
                // Checked before the same control is overwritten on the next line.
                EXPECT_EQ(CString(s[i]), Text(&d, kIds[i])) << kIds[i];
                d.SetDlgItemText(kIds[i], t[i]);
            }
            EXPECT_EQ(UINT(shown.nCheck), d.IsDlgButtonChecked(IDC_MAIL_PORT587));
            d.CheckDlgButton(IDC_MAIL_PORT587, typed.nCheck);
            d.SendMessage(WM_COMMAND, nEnd);
        });
    }

    std::string m_osOther;
    CString m_savedOther;
};

TEST_F(MailAccountTest, TheDialogShowsItsMembersAndOkAloneTakesTheControlsBack) {
    const Values set = {
        "smtp.example.jp", "info@example.jp", "ヴェルクイスト不動産", "info", "pa55", 1};
    const Values typed = {"mail.keyaki.example", "", "けやき管理", "", "", 0};
    struct Case {
        int nEnd;
        Values expected;
    };
    // The same typing ends in both ways: OK must carry over even the emptied address and password,
    // and Cancel must leave all six members as they were set.
    const Case kCases[] = {{IDOK, typed}, {IDCANCEL, set}};
    for (const Case& c : kCases) {
        Answer(set, typed, c.nEnd);
        CUserMailAccount dlg;
        dlg.m_strSmtpServer = set.server;
        dlg.m_strMailAddress = set.address;
        dlg.m_strSenderName = set.sender;
        dlg.m_strAccount = set.account;
        dlg.m_strPassword = set.password;
        dlg.m_bPort587 = TRUE;
        EXPECT_EQ(c.nEnd, dlg.DoModal());
        EXPECT_EQ(CString(c.expected.server), dlg.m_strSmtpServer);
        EXPECT_EQ(CString(c.expected.address), dlg.m_strMailAddress);
        EXPECT_EQ(CString(c.expected.sender), dlg.m_strSenderName);
        EXPECT_EQ(CString(c.expected.account), dlg.m_strAccount);
        EXPECT_EQ(CString(c.expected.password), dlg.m_strPassword);
        EXPECT_EQ(c.expected.nCheck, dlg.m_bPort587);
    }
}

TEST_F(MailAccountTest, AFreshDialogIsEmptyAndItsPasswordIsMasked) {
    AfxGetDialogDriver().OnDialog(IDD_USER_MAIL_ACCOUNT, [](CDialog& d) {
        for (int nID : kIds)
            EXPECT_EQ(CString(""), Text(&d, nID));
        EXPECT_EQ(0u, d.IsDlgButtonChecked(IDC_MAIL_PORT587));
        // The account field is checked as the opposite case, so a style given to all fields alike
        // would not pass.
        EXPECT_NE(0u, d.GetDlgItem(IDC_MAIL_PASSWORD)->GetStyle() & ES_PASSWORD);
        EXPECT_EQ(0u, d.GetDlgItem(IDC_MAIL_ACCOUNT)->GetStyle() & ES_PASSWORD);
        d.SendMessage(WM_COMMAND, IDOK);
    });
    CUserMailAccount dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(dlg.m_strPassword.IsEmpty());
    EXPECT_EQ(FALSE, dlg.m_bPort587);
}

TEST_F(MailAccountTest, TheCallerKeepsThePasswordOnThisPcOnlyAndPicksThePort) {
    // Something is set and saved first so that user.env exists and has a known content to compare
    // with later.
    theApp.WriteProfileInt("env", "VERSION", 2);
    ASSERT_TRUE(theApp.m_env.Save());
    const std::string envPath = m_osOther + "/user.env";
    const std::string envBefore = TestSupport::ReadFileBytes(envPath);
    const std::string profileBefore = ReadIfExists(theApp.GetProfilePath());

    CUserMailSettings settings;
    settings.strSmtpServer = "smtp.example.jp";
    // Port 587 appears as the ticked box. The answer below clears it, and the settings come back
    // with 25.
    settings.nPort = 587;
    Answer({"smtp.example.jp", "", "", "", "", 1},
           {"smtp.example.jp", "info@example.jp", "青葉不動産", "info", "Zq9#secret", 0}, IDOK);
    ASSERT_TRUE(EditUserMailAccount(nullptr, settings));
    EXPECT_EQ(CString("info@example.jp"), settings.strMailAddress);
    EXPECT_EQ(CString("青葉不動産"), settings.strSenderName);
    EXPECT_EQ(CString("info"), settings.strAccount);
    EXPECT_EQ(25, settings.nPort);

    // No key ring answers here: the password lasts this run, the user is told once, and no
    // file holds it, shared or not.
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_GE(AfxGetScriptedMessageBox().GetShown()[0].text.Find("キーリング"), 0);
    struct stat st;
    // The password file must not even be created. The password is nevertheless found on the next
    // line, so it is being held in memory.
    EXPECT_NE(0, stat(CEnv::GetPasswordFilePath().c_str(), &st));
    EXPECT_EQ(CString("Zq9#secret"), LoadUserMailPassword("smtp.example.jp", "info"));
    EXPECT_EQ(envBefore, TestSupport::ReadFileBytes(envPath));
    EXPECT_EQ(profileBefore, ReadIfExists(theApp.GetProfilePath()));
    // The settings' own passwords are apart from it.
    theApp.m_env.m_strSupportPassword = "support";
    // Saving the settings writes their own passwords, and this must not disturb the mail password
    // held for the run.
    ASSERT_TRUE(theApp.m_env.Save());
    EXPECT_EQ(CString("Zq9#secret"), LoadUserMailPassword("smtp.example.jp", "info"));

    // The dialog shows the kept password; Cancel changes nothing; an emptied password is
    // removed; the user is not told twice.
    Answer({"smtp.example.jp", "info@example.jp", "青葉不動産", "info", "Zq9#secret", 0},
           {"x", "x", "x", "x", "x", 1}, IDCANCEL);
    // Cancel gives FALSE, and neither the settings nor the kept password take the "x" typed into
    // the fields.
    EXPECT_FALSE(EditUserMailAccount(nullptr, settings));
    EXPECT_EQ(CString("smtp.example.jp"), settings.strSmtpServer);
    EXPECT_EQ(CString("Zq9#secret"), LoadUserMailPassword("smtp.example.jp", "info"));
    Answer({"smtp.example.jp", "info@example.jp", "青葉不動産", "info", "Zq9#secret", 0},
           {"smtp.example.jp", "info@example.jp", "青葉不動産", "info", "", 1}, IDOK);
    ASSERT_TRUE(EditUserMailAccount(nullptr, settings));
    EXPECT_EQ(587, settings.nPort);
    EXPECT_EQ(CString(""), LoadUserMailPassword("smtp.example.jp", "info"));
    // Still the single message from the first OK, since nothing has cleared the list after SetUp.
    EXPECT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    // The application object outlives this test, so the support password is taken out again.
    theApp.m_env.m_strSupportPassword.Empty();
}

TEST_F(MailAccountTest, APasswordAnOlderVersionLeftInTheClearIsStillUsedWithoutAKeyRing) {
    const std::string secrets = CEnv::GetPasswordFilePath();
    // The result is not checked because the folder may already exist. Mode 0700 keeps it to the
    // current user.
    mkdir(secrets.substr(0, secrets.rfind('/')).c_str(), 0700);
    TestSupport::WriteFileBytes(secrets, "[mail]\nUserMailPassword=old\n");
    // The old entry names neither server nor account, and it is still returned for this pair.
    EXPECT_EQ(CString("old"), LoadUserMailPassword("smtp.example.jp", "info"));
    // Taken away it would be lost at the end of the run; a new password replaces it.
    EXPECT_NE(std::string::npos, TestSupport::ReadFileBytes(secrets).find("old"));
    // Keeping an empty password means removing the entry. It was the only one, so the file itself
    // goes too.
    KeepUserMailPassword("smtp.example.jp", "info", "");
    struct stat st;
    EXPECT_NE(0, stat(secrets.c_str(), &st)) << "the emptied file is gone";
}

} // namespace
