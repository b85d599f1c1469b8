// The passwords against a real secret service: each test starts a D-Bus session of its own
// (no service files, so nothing else is started and no prompt can appear) and, where it
// needs one, gnome-keyring-daemon on it with its login key ring unlocked from stdin. Both
// end with the test's process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "model/Env.h"
#include "model/MailPasswords.h"
#include "platform/io/File.h"
#include "platform/io/SecretStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Starts a program that dies with this process; its stdin is fed the text given.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& input, int nOutFd = -1) {
    int in[2];
    if (pipe(in) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(in[0], 0);
        close(in[0]);
        close(in[1]);
        if (nOutFd >= 0 && nOutFd != 3) {
            dup2(nOutFd, 3);
            close(nOutFd);
        }
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0)
        perror("write");
    close(in[1]);
    return pid;
}

class KeyRingTest : public ::testing::Test {
protected:
    // A session bus of the test's own; FALSE when dbus-daemon could not be started.
    bool StartBus() {
        m_dir = TestSupport::MakeTempSubdir("keyring");
        const std::string config = m_dir + "/bus.conf";
        TestSupport::WriteFileBytes(
            config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                    "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type><listen>unix:tmpdir=" +
                        m_dir +
                        "</listen><policy context=\"default\"><allow send_destination=\"*\" "
                        "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                        "</policy></busconfig>\n");
        int out[2];
        if (pipe(out) != 0)
            return false;
        Spawn({"dbus-daemon", "--nofork", "--config-file=" + config, "--print-address=3"}, {}, "",
              out[1]);
        close(out[1]);
        std::string address;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            address += c;
        close(out[0]);
        if (address.empty())
            return false;
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        m_address = address;
        return true;
    }
    // gnome-keyring-daemon on that bus; with bUnlock its login key ring is made and opened.
    bool StartKeyRing(bool bUnlock, const char* pszWaitFor) {
        mkdir((m_dir + "/data").c_str(), 0700);
        std::vector<std::string> args = {"gnome-keyring-daemon", "--foreground",
                                         "--components=secrets"};
        if (bUnlock)
            args.push_back("--unlock");
        Spawn(args,
              {"DBUS_SESSION_BUS_ADDRESS=" + m_address, "HOME=" + m_dir,
               "XDG_DATA_HOME=" + m_dir + "/data", "XDG_RUNTIME_DIR=" + m_dir},
              bUnlock ? "test-login" : "");
        // Ready once the service answers as the test expects it to.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            CString s;
            if (CSecretStore::Lookup("probe", "", "", s) == CSecretStore::secretNotFound ||
                (pszWaitFor && CSecretStore::LastError().Find(pszWaitFor) == 0))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    void SetUp() override {
        ASSERT_TRUE(StartBus()) << "dbus-daemon";
    }
    static bool Exists(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }

    std::string m_dir, m_address;
};

TEST_F(KeyRingTest, SecretsAreKeptPerKindServerAndAccountAndReplacedWhole) {
    ASSERT_TRUE(StartKeyRing(true, nullptr)) << CSecretStore::LastError().GetString();
    CString s;
    const struct {
        LPCSTR kind, server, account, secret;
    } stored[] = {{"tenant-mail", "smtp.example.jp", "info", "Zq9#secret"},
                  {"support-mail", "smtp.example.jp", "info", "パス word"}};
    for (const auto& c : stored)
        ASSERT_EQ(CSecretStore::secretDone, CSecretStore::Store(c.kind, c.server, c.account, c.secret))
            << CSecretStore::LastError().GetString();
    for (const auto& c : stored) {
        ASSERT_EQ(CSecretStore::secretDone, CSecretStore::Lookup(c.kind, c.server, c.account, s));
        EXPECT_EQ(CString(c.secret), s) << c.kind;
    }
    // Another server or account finds nothing.
    EXPECT_EQ(CSecretStore::secretNotFound,
              CSecretStore::Lookup("tenant-mail", "smtp.other.jp", "info", s));
    EXPECT_EQ(CSecretStore::secretNotFound,
              CSecretStore::Lookup("tenant-mail", "smtp.example.jp", "sales", s));
    // A new account's password replaces the kind's old one; the other kind keeps its own.
    ASSERT_EQ(CSecretStore::secretDone,
              CSecretStore::Store("tenant-mail", "smtp.example.jp", "sales", "new"));
    EXPECT_EQ(CSecretStore::secretNotFound,
              CSecretStore::Lookup("tenant-mail", "smtp.example.jp", "info", s));
    ASSERT_EQ(CSecretStore::secretDone,
              CSecretStore::Lookup("tenant-mail", "smtp.example.jp", "sales", s));
    EXPECT_EQ(CString("new"), s);
    // An empty password removes it.
    ASSERT_EQ(CSecretStore::secretDone,
              CSecretStore::Store("tenant-mail", "smtp.example.jp", "sales", ""));
    EXPECT_EQ(CSecretStore::secretNotFound,
              CSecretStore::Lookup("tenant-mail", "smtp.example.jp", "sales", s));
    ASSERT_EQ(CSecretStore::secretDone,
              CSecretStore::Lookup("support-mail", "smtp.example.jp", "info", s));
    // The key ring's file holds it, encrypted: not one byte of it in clear.
    const std::string keyring = m_dir + "/data/keyrings/login.keyring";
    ASSERT_TRUE(Exists(keyring));
    EXPECT_EQ(std::string::npos, TestSupport::ReadFileBytes(keyring).find("word"));
}

TEST_F(KeyRingTest, PasswordsInTheClearOfAnOlderVersionMoveIntoTheKeyRing) {
    ASSERT_TRUE(StartKeyRing(true, nullptr)) << CSecretStore::LastError().GetString();
    // The shared settings as an older version wrote them, the passwords beside the profile.
    CEnv env;
    env.m_strSupportSmtpServer = "smtp.example.jp";
    env.m_strSupportAccount = "kanri";
    TestSupport::Agency().m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
    ASSERT_TRUE(env.Save());
    const std::string old = CMailPasswords::OldFilePath();
    mkdir(old.substr(0, old.rfind('/')).c_str(), 0700);
    TestSupport::WriteFileBytes(old, "[mail]\nUserMailPassword=tenant\nSupportPassword=support\n");
    EXPECT_EQ(CString("tenant"),
              CMailPasswords::Load(CMailPasswords::tenantMail, "smtp.example.jp", "info"));
    CString s;
    ASSERT_EQ(CSecretStore::secretDone,
              CSecretStore::Lookup("tenant-mail", "smtp.example.jp", "info", s));
    EXPECT_EQ(CString("tenant"), s);
    std::string rest = TestSupport::ReadFileBytes(old);
    EXPECT_EQ(std::string::npos, rest.find("tenant")) << rest;
    EXPECT_NE(std::string::npos, rest.find("support")) << rest;
    // The settings read the other one through the same door; the emptied file goes.
    ASSERT_TRUE(env.Load());
    EXPECT_EQ(CString("support"), env.m_strSupportPassword);
    EXPECT_FALSE(Exists(old));
    EXPECT_TRUE(CMailPasswords::SessionOnlyNote().IsEmpty()) << "nothing to tell";
}

TEST_F(KeyRingTest, TheSettingsKeepTheirPasswordsInTheKeyRingAndNowhereElse) {
    ASSERT_TRUE(StartKeyRing(true, nullptr)) << CSecretStore::LastError().GetString();
    TestSupport::Agency().m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
    CEnv env;
    env.m_strSupportSmtpServer = "smtp.example.jp";
    env.m_strSupportAccount = "kanri";
    env.m_strSupportPassword = "s3cret";
    env.m_strListingSmtpServer = "smtp.maker.example";
    env.m_strListingUser = "kv4711@kv.maker.example";
    env.m_strListingPassword = "l1st";
    ASSERT_TRUE(env.Save());
    EXPECT_EQ(std::string::npos, TestSupport::ReadFileBytes(OsPath(CEnv::GetFilePath())).find("s3cret"));
    EXPECT_FALSE(Exists(CMailPasswords::OldFilePath()));
    CString s;
    ASSERT_EQ(CSecretStore::secretDone,
              CSecretStore::Lookup("listing-mail", "smtp.maker.example", "kv4711@kv.maker.example", s));
    EXPECT_EQ(CString("l1st"), s);
    EXPECT_TRUE(CMailPasswords::SessionOnlyNote().IsEmpty());
}

TEST_F(KeyRingTest, WithoutAServiceOrWithItsKeyRingClosedThePasswordLastsThisRun) {
    // A bus with no secret service on it.
    CString s;
    EXPECT_EQ(CSecretStore::secretNoService, CSecretStore::Lookup("tenant-mail", "a", "b", s));
    EXPECT_EQ(CMailPasswords::keptForThisRun,
              CMailPasswords::Keep(CMailPasswords::tenantMail, "smtp.example.jp", "info", "pw"));
    EXPECT_EQ(CString("pw"),
              CMailPasswords::Load(CMailPasswords::tenantMail, "smtp.example.jp", "info"));
    EXPECT_FALSE(CMailPasswords::SessionOnlyNote().IsEmpty());
    EXPECT_TRUE(CMailPasswords::SessionOnlyNote().IsEmpty()) << "said once";
    EXPECT_FALSE(Exists(CMailPasswords::OldFilePath()));

    // A key ring with no login collection open: nothing is asked (no prompt could be
    // answered) and nothing stored.
    ASSERT_TRUE(StartKeyRing(false, "no default collection"))
        << CSecretStore::LastError().GetString();
    EXPECT_EQ(CSecretStore::secretNoService,
              CSecretStore::Store("tenant-mail", "smtp.example.jp", "info", "pw"));
    EXPECT_EQ(CMailPasswords::keptForThisRun,
              CMailPasswords::Keep(CMailPasswords::listingMail, "smtp.maker.example", "u", "l"));
    EXPECT_TRUE(CMailPasswords::SessionOnlyNote().IsEmpty()) << "said once a run";
}

// Without a key ring an older version's file still gives its password, but only until the
// user gives another: then its entry goes, so that the next start cannot bring the old one
// back over what was typed. Keeping the file's own password again leaves the entry alone.
TEST_F(KeyRingTest, WithoutAKeyRingTheOlderFileNeverWinsOverAPasswordGivenSince) {
    const std::string old = CMailPasswords::OldFilePath();
    mkdir(old.substr(0, old.rfind('/')).c_str(), 0700);
    struct Case {
        const char* account;
        const char* typed;
        bool bEntryStays;
    } const cases[] = {{"changed", "new-pw", false}, {"same", "old-pw", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        TestSupport::WriteFileBytes(old, "[mail]\nListingPassword=old-pw\n");
        EXPECT_EQ(CString("old-pw"),
                  CMailPasswords::Load(CMailPasswords::listingMail, "smtp.maker.example",
                                       c.account));
        EXPECT_EQ(CMailPasswords::keptForThisRun,
                  CMailPasswords::Keep(CMailPasswords::listingMail, "smtp.maker.example",
                                       c.account, c.typed));
        EXPECT_EQ(CString(c.typed), CMailPasswords::Load(CMailPasswords::listingMail,
                                                         "smtp.maker.example", c.account));
        const std::string rest = Exists(old) ? TestSupport::ReadFileBytes(old) : std::string();
        EXPECT_EQ(c.bEntryStays, rest.find("old-pw") != std::string::npos) << rest;
    }
    CMailPasswords::SessionOnlyNote();
}

TEST(KeyRingAbsentTest, WithoutASessionBusNothingIsAsked) {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", TestSupport::MakeTempSubdir("runtime").c_str(), 1);
    CString s;
    EXPECT_EQ(CSecretStore::secretNoService, CSecretStore::Lookup("tenant-mail", "a", "b", s));
    EXPECT_EQ(0, CSecretStore::LastError().Find("no session bus"));
}

} // namespace
