/*
 * Checks how CManageUserMail loads, edits and saves the shared rule list mail.lst, and how the
 * account password stays out of that file. The fixture points the agency's folder at a fresh
 * temporary one and puts a map in place of the per-PC password store. Several CManageUserMail
 * objects in one test then act as several PCs working on the same file. Image builds the expected
 * bytes without the class under test, both to compare with what Save wrote and to give Load old or
 * damaged content.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>

#include "net/ManageUserMail.h"
#include "platform/io/File.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/store_ids.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// The per-PC store as a map, so that a test sees what went in and what came out.
class MemoryKeeper : public CMailPasswordKeeper {
public:
    CString LoadPassword(LPCSTR lpszServer, LPCSTR lpszAccount) override {
        // An unknown key makes an empty entry, so a password that was not kept reads as an empty
        // string.
        return m_map[Key(lpszServer, lpszAccount)];
    }
    BOOL KeepPassword(LPCSTR lpszServer, LPCSTR lpszAccount, LPCSTR lpszPassword) override {
        m_map[Key(lpszServer, lpszAccount)] = lpszPassword;
        return TRUE;
    }
    static std::string Key(LPCSTR s, LPCSTR a) { return std::string(s) + "|" + a; }
    std::map<std::string, CString> m_map;
};

class ManageUserMailTest : public ::testing::Test {
protected:
    ManageUserMailTest() {
        TestSupport::Agency().m_strOtherDir = ProgramPath(m_os);
        CManageUserMail::SetPasswordKeeper(&m_keeper);
    }
    ~ManageUserMailTest() override {
        // The class holds a plain pointer to m_keeper, which is destroyed right after this body,
        // so the pointer has to be cleared here.
        CManageUserMail::SetPasswordKeeper(nullptr);
        TestSupport::Agency().m_strOtherDir = m_saved;
    }
    std::string FilePath() const { return m_os + "/mail.lst"; }
    std::string FileBytes() const { return TestSupport::ReadFileBytes(FilePath()); }

    std::string m_os = TestSupport::MakeTempSubdir("other");
    // Read while the members are built, before the constructor body replaces the folder; the
    // destructor puts it back.
    CString m_saved = TestSupport::Agency().m_strOtherDir;
    MemoryKeeper m_keeper;
};

// The file's image of an account and rules, field by field.
ArchiveBytes Image(LPCSTR lpszPassword, std::vector<CMailRule> rules) {
    ArchiveBytes b;
    // A byte 1 opens the account and again each rule. The account has five strings (server,
    // account, password, sender address, sender name), then the port in 16 bits and the number of
    // rules in 32.
    b.Byte(1).Str("smtp.example.jp").Str("kanri").Str(lpszPassword).Str("kanri@example.jp");
    b.Str("ベルク不動産").Word(587).Dword(static_cast<DWORD>(rules.size()));
    for (const CMailRule& r : rules)
        b.Byte(1)
            .Word(r.m_wTarget)
            .Word(r.m_wBank)
            .Word(r.m_wArrears)
            .Str(r.m_strSubject)
            .Str(r.m_strBody);
    return b;
}

std::vector<CString> Subjects(const CManageUserMail& mail) {
    std::vector<CString> s;
    for (INT_PTR i = 0; i < mail.m_arrRules.GetSize(); ++i)
        s.push_back(mail.m_arrRules[i]->m_strSubject);
    return s;
}

} // namespace

TEST_F(ManageUserMailTest, ANewInstallationGetsTheFourRulesAndTheyComeBackWhole) {
    CManageUserMail mail;
    // Without a file, Load returns FALSE and leaves the list empty; the default rules come only
    // from the call to SetDefaultRules.
    EXPECT_FALSE(mail.Load());
    EXPECT_EQ(0, mail.m_arrRules.GetSize());
    mail.SetDefaultRules();
    const struct {
        LPCSTR subject;
        WORD target, bank, arrears;
        LPCSTR bodyStart;
    } expected[] = {
        {"お知らせ", 0, 0, 0, ""},
        {"口座振替のご案内", 1, 0, 0, "今月請求分の家賃等を下記の通り振替いたします。\r\n"},
        {"口座振替結果のお知らせ", 1, 0, 0, "口座振替において，＠振替結果"},
        {"家賃支払のお願い", 0, 0, 1, "今日現在，家賃等の支払いが延滞しています。"},
    };
    ASSERT_TRUE(mail.Save());
    TestSupport::SaveArtifact(FilePath(), "mail.lst");
    CManageUserMail read;
    ASSERT_TRUE(read.Load());
    ASSERT_EQ(4, read.m_arrRules.GetSize());
    for (int i = 0; i < 4; ++i) {
        const CMailRule& r = *read.m_arrRules[i];
        EXPECT_EQ(CString(expected[i].subject), r.m_strSubject) << i;
        EXPECT_EQ(expected[i].target, r.m_wTarget) << i;
        EXPECT_EQ(expected[i].bank, r.m_wBank) << i;
        EXPECT_EQ(expected[i].arrears, r.m_wArrears) << i;
        // A position of 0 means that the body begins with the expected text.
        EXPECT_EQ(0, r.m_strBody.Find(expected[i].bodyStart)) << i;
        // Load fills the working copies as well, so they start out equal to the stored texts.
        EXPECT_EQ(r.m_strSubject, r.m_strWorkSubject);
        EXPECT_EQ(r.m_strBody, r.m_strWorkBody);
        EXPECT_TRUE(r.SameStored(*mail.m_arrRules[i]));
    }
    EXPECT_EQ(CString("家賃支払のお願い"), read.m_arrRules[3]->m_strSubject);
}

TEST_F(ManageUserMailTest, TheFileHoldsTheFieldsInOrderAndNeverThePassword) {
    CManageUserMail mail;
    CUserMailAccountValues account;
    account.strServer = "smtp.example.jp";
    account.strAccount = "kanri";
    account.strPassword = "Zq9#secret";
    account.strFromAddress = "kanri@example.jp";
    account.strFromName = "ベルク不動産";
    account.wPort = 587;
    mail.SetAccount(account);
    CMailRule rule(2, 1, 1, "督促", "＠滞納額です");
    mail.AddRule(rule);
    ASSERT_TRUE(mail.Save());
    // The password field keeps its place in the file as an empty string, so the fields after it
    // are read as before.
    EXPECT_EQ(Image("", {rule}).bytes(), FileBytes());
    EXPECT_EQ(CString("Zq9#secret"), m_keeper.m_map["smtp.example.jp|kanri"]);
}

TEST_F(ManageUserMailTest, APasswordFoundInTheFileMovesToThisPcAndIsWrittenEmpty) {
    TestSupport::WriteFileBytes(FilePath(), Image("old-plain", {}).bytes());
    CManageUserMail mail;
    ASSERT_TRUE(mail.Load());
    EXPECT_EQ(CString("old-plain"), mail.m_strPassword);
    // Load itself hands the password to the keeper, under server and account; no save is needed
    // for that.
    EXPECT_EQ(CString("old-plain"), m_keeper.m_map["smtp.example.jp|kanri"]);
    EXPECT_EQ(587, mail.m_wPort);
    mail.AddRule(CMailRule(0, 0, 0, "お知らせ", ""));
    // This save writes the password field empty, which removes the old text from the file.
    ASSERT_TRUE(mail.Save());
    EXPECT_EQ(std::string::npos, FileBytes().find("old-plain"));

    // The next load takes the password from this PC again.
    CManageUserMail again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(CString("old-plain"), again.m_strPassword);
}

TEST_F(ManageUserMailTest, ADamagedFileKeepsWhatWasReadBeforeTheDamage) {
    std::string bytes =
        Image("", {CMailRule(0, 0, 0, "一番目", "本文"), CMailRule(1, 1, 0, "二番目", "本文")})
            .bytes();
    // The three missing bytes belong to the body of the second rule. That rule is incomplete and
    // left out, while the account and the first rule remain.
    TestSupport::WriteFileBytes(FilePath(), bytes.substr(0, bytes.size() - 3));
    CManageUserMail mail;
    EXPECT_FALSE(mail.Load());
    EXPECT_EQ(CString("smtp.example.jp"), mail.m_strServer);
    EXPECT_EQ((std::vector<CString>{"一番目"}), Subjects(mail));

    // A count no agency has is refused before anything is allocated for it.
    ArchiveBytes huge;
    // Announces 4294967280 rules, with none following.
    huge.Byte(1).Str("").Str("").Str("").Str("").Str("").Word(25).Dword(0xFFFFFFF0u);
    TestSupport::WriteFileBytes(FilePath(), huge.bytes());
    // The same object loads again: the rule from its first load has to go although this load fails
    // too.
    EXPECT_FALSE(mail.Load());
    EXPECT_EQ(0, mail.m_arrRules.GetSize());
}

TEST_F(ManageUserMailTest, ASaveReadsANewerFileFirstAndPutsOnlyItsOwnEditsOnIt) {
    CManageUserMail mine;
    mine.SetDefaultRules();
    ASSERT_TRUE(mine.Save());

    CManageUserMail other;
    ASSERT_TRUE(other.Load());
    // The added rule goes to the end and the first default is deleted, so the file now has the
    // three remaining defaults and this one.
    other.AddRule(CMailRule(0, 0, 1, "他のPCの規則", "本文"));
    other.DeleteRule(0);
    ASSERT_TRUE(other.Save());

    CMailRule changed = *mine.m_arrRules[1];
    changed.m_strSubject = "口座振替のご案内（改）";
    // This object has not seen the other save: its index 1 is the rule that now stands at index 0
    // in the file. The merge has to find the rule itself, not its position.
    mine.ChangeRule(1, changed);
    mine.AddRule(CMailRule(2, 0, 0, "このPCの規則", "本文"));
    // Five rules result: four defaults less the one deleted by the other object, plus one addition
    // from each side. The changed rule keeps its place, and this object's addition comes last.
    ASSERT_TRUE(mine.Save());
    EXPECT_EQ((std::vector<CString>{"口座振替のご案内（改）", "口座振替結果のお知らせ",
                                    "家賃支払のお願い", "他のPCの規則", "このPCの規則"}),
              Subjects(mine));
    CManageUserMail check;
    ASSERT_TRUE(check.Load());
    EXPECT_EQ(Subjects(mine), Subjects(check));
}

TEST_F(ManageUserMailTest, AFailedSaveKeepsTheEditsForTheNextTry) {
    CManageUserMail mail;
    mail.SetDefaultRules();
    mail.AddRule(CMailRule(0, 0, 0, "残す規則", "本文"));
    // A folder in the list's place cannot be replaced by a file, not even by root.
    ASSERT_EQ(0, mkdir(FilePath().c_str(), 0700));
    // A file inside keeps the folder from being removed as an empty one.
    TestSupport::WriteFileBytes(FilePath() + "/keep", "x");
    EXPECT_FALSE(mail.Save());
    EXPECT_TRUE(mail.HasUnsavedEdits());
    // Reopening the window reads the file again: the edits are still there.
    mail.Load();
    // Once the path is free, the next save writes the kept edits: four defaults and the added
    // rule, five in all.
    unlink((FilePath() + "/keep").c_str());
    rmdir(FilePath().c_str());
    EXPECT_EQ(CString("残す規則"), mail.m_arrRules[4]->m_strSubject);
    ASSERT_TRUE(mail.Save());
    EXPECT_FALSE(mail.HasUnsavedEdits());
    CManageUserMail check;
    ASSERT_TRUE(check.Load());
    EXPECT_EQ(5, check.m_arrRules.GetSize());
}

TEST_F(ManageUserMailTest, TwoProcessesSavingAtOnceLoseNoRule) {
    {
        CManageUserMail first;
        first.SetDefaultRules();
        ASSERT_TRUE(first.Save());
    }
    const int kEach = 12;
    std::vector<pid_t> pids;
    for (int nPc = 0; nPc < 2; ++nPc) {
        // Each child gets its own copy of the fixture, password map included, so the two processes
        // share nothing but the file.
        pid_t pid = fork();
        ASSERT_NE(-1, pid);
        if (pid == 0) {
            std::string root = __FILE__;
            root = root.substr(0, root.rfind("/tests/"));
            // The retry prompt is a dialog built from these resources. The exit codes tell
            // failures apart: 3 for the resources, 2 for a save.
            if (!AfxGetResources().ParseFile(root + "/resources/tavelin/tavelin.rc"))
                _exit(3);
            // Each user answers the busy prompt with a retry, after a moment.
            for (int i = 0; i < 10000; ++i)
                AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) {
                    // The short pause gives the other process time to finish its save before the
                    // retry.
                    usleep(2000);
                    d.EndDialog(IDOK);
                });
            CManageUserMail mail;
            mail.Load();
            for (int i = 0; i < kEach; ++i) {
                CString strSubject;
                strSubject.Format("PC%d-%d", nPc, i);
                mail.AddRule(CMailRule(0, 0, 0, strSubject, "本文"));
                // Saving after each added rule makes 24 saves that can collide, instead of one per
                // process.
                if (!mail.Save())
                    _exit(2);
            }
            // Leaves without running the destructors and exit handlers inherited from the test
            // process.
            _exit(0);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status));
    }
    CManageUserMail mail;
    ASSERT_TRUE(mail.Load());
    // 4 defaults and 12 rules from each process make 28.
    ASSERT_EQ(4 + 2 * kEach, mail.m_arrRules.GetSize());
    std::set<CString> subjects;
    for (INT_PTR i = 0; i < mail.m_arrRules.GetSize(); ++i)
        subjects.insert(mail.m_arrRules[i]->m_strSubject);
    // 28 different subjects mean that no rule was listed twice in place of a lost one.
    EXPECT_EQ(static_cast<size_t>(4 + 2 * kEach), subjects.size());
    TestSupport::SaveArtifact(FilePath(), "mail.lst");
}

TEST_F(ManageUserMailTest, TwoNewPcsSavingTheirDefaultsListThemOnce) {
    CManageUserMail a, b;
    a.SetDefaultRules();
    b.SetDefaultRules();
    b.AddRule(CMailRule(0, 0, 0, "追加", ""));
    ASSERT_TRUE(a.Save());
    // The file already has the four defaults from the first save. They have to be recognised as
    // the same rules: the list ends with five, not nine.
    ASSERT_TRUE(b.Save());
    EXPECT_EQ((std::vector<CString>{"お知らせ", "口座振替のご案内", "口座振替結果のお知らせ",
                                    "家賃支払のお願い", "追加"}),
              Subjects(b));
}
