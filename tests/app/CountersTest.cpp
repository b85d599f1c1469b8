#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/TavelinApp.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string ReadFileText(const std::string& osPath) {
    std::ifstream in(osPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CountersTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestSupport::MakeTempSubdir("counters");
        m_strSavedDir = theApp.m_strDataDir;
        theApp.m_strDataDir = ProgramPath(m_folder);
        theApp.m_env.m_nBillNo = 1;
        theApp.m_env.m_nDemandNo = 1;
    }
    void TearDown() override { theApp.m_strDataDir = m_strSavedDir; }

    std::string m_folder;
    CString m_strSavedDir;
};

TEST_F(CountersTest, FileHoldsTheLastNumberIssuedFollowedByItsNul) {
    EXPECT_EQ(1, theApp.NextBillNumber()); // a new file starts at the memory counter
    EXPECT_EQ(std::string("1\0", 2), ReadFileText(m_folder + "/BILL.TXT"));
    EXPECT_EQ(2, theApp.NextBillNumber());
    EXPECT_EQ(std::string("2\0", 2), ReadFileText(m_folder + "/BILL.TXT"));

    // Another PC issued up to 120: the larger of file and memory, plus one.
    std::ofstream(m_folder + "/DEMAND.TXT", std::ios::binary) << std::string("120\0", 4);
    theApp.m_env.m_nDemandNo = 5;
    EXPECT_EQ(121, theApp.NextDemandNumber());
    EXPECT_EQ(121, theApp.m_env.m_nDemandNo);
    EXPECT_EQ(std::string("121\0", 4), ReadFileText(m_folder + "/DEMAND.TXT"));
    // The memory counter ahead of the file wins.
    theApp.m_env.m_nDemandNo = 500;
    EXPECT_EQ(501, theApp.NextDemandNumber());
}

TEST_F(CountersTest, FileHeldByAnotherWriterIssuesNoNumberAndSaysSo) {
    std::ofstream(m_folder + "/BILL.TXT", std::ios::binary) << std::string("7\0", 2);
    const CString strPath = theApp.m_strDataDir + "\\BILL.TXT";
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const pid_t child = fork();
    if (child == 0) {
        CFile held;
        if (!held.Open(strPath, CFile::modeReadWrite | CFile::shareDenyWrite))
            _exit(1);
        (void)!write(fds[1], "x", 1);
        sleep(10);
        _exit(0);
    }
    char c;
    ASSERT_EQ(1, read(fds[0], &c, 1));
    AfxGetScriptedMessageBox().ClearShown();
    EXPECT_EQ(0, theApp.NextBillNumber());
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_NE(-1, AfxGetScriptedMessageBox().GetShown()[0].text.Find("番号を発行できません"));
    EXPECT_EQ(1, theApp.m_env.m_nBillNo);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(8, theApp.NextBillNumber());
}

// An existing file with nothing in it counts as 0: the memory counter was issued already.
TEST_F(CountersTest, EmptyExistingFileIssuesOneMoreThanTheMemoryCounter) {
    for (const char* name : {"BILL.TXT", "DEMAND.TXT"}) {
        SCOPED_TRACE(name);
        std::ofstream(m_folder + "/" + name, std::ios::binary).flush();
        theApp.m_env.m_nBillNo = 5;
        theApp.m_env.m_nDemandNo = 5;
        const bool bBill = std::string(name) == "BILL.TXT";
        EXPECT_EQ(6, bBill ? theApp.NextBillNumber() : theApp.NextDemandNumber());
        EXPECT_EQ(std::string("6\0", 2), ReadFileText(m_folder + "/" + name));
        EXPECT_EQ(6, bBill ? theApp.m_env.m_nBillNo : theApp.m_env.m_nDemandNo);
    }
}

// Each process draws kEach numbers from "BILL.TXT" (holding "1"); every number comes once,
// none is skipped.
void ExpectUniqueDraws(const std::string& folder, int kEach, bool bFailingLocks) {
    std::ofstream(folder + "/BILL.TXT", std::ios::binary) << std::string("1\0", 2);
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t child = fork();
        if (child == 0) {
            SimulateShareLockFailure(bFailingLocks);
            AfxGetScriptedMessageBox().ClearShown();
            {
                std::ofstream out(folder + "/issued" + std::to_string(p) + ".txt");
                for (int i = 0; i < kEach; ++i)
                    out << theApp.NextBillNumber() << '\n';
            }
            // Without locks the user hears of it once; with them, never.
            const size_t nShown = AfxGetScriptedMessageBox().GetShown().size();
            _exit(nShown == (bFailingLocks ? 1u : 0u) ? 0 : 10 + static_cast<int>(nShown));
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        ASSERT_EQ(0, WEXITSTATUS(status));
    }
    std::multiset<int> issued;
    for (int p = 0; p < 2; ++p) {
        std::ifstream in(folder + "/issued" + std::to_string(p) + ".txt");
        int n;
        while (in >> n)
            issued.insert(n);
    }
    ASSERT_EQ(2u * kEach, issued.size());
    std::vector<int> expected(2 * kEach);
    for (int i = 0; i < 2 * kEach; ++i)
        expected[i] = 2 + i;
    EXPECT_EQ(expected, std::vector<int>(issued.begin(), issued.end()));
}

// Two PCs drawing numbers from one folder at the same time.
TEST_F(CountersTest, TwoProcessesNeverIssueANumberTwice) {
    ExpectUniqueDraws(m_folder, 1000, false);
}

// A share that keeps no byte-range locks: the draw is guarded by a lock file made new and
// exclusive instead, and the user is told once that locks do not work there.
TEST_F(CountersTest, TwoProcessesWithFailingLocksNeverIssueANumberTwice) {
    ExpectUniqueDraws(m_folder, 1000, true);
    struct stat st;
    EXPECT_NE(0, lstat((m_folder + "/BILL.TXT.lck").c_str(), &st)); // nothing left behind
}

// A lock file left by a PC that died during its draw does not stop the counter for good.
TEST_F(CountersTest, LockFileOfAPcThatDiedIsTakenOver) {
    SimulateShareLockFailure(TRUE);
    std::ofstream(m_folder + "/BILL.TXT", std::ios::binary) << std::string("41\0", 3);
    std::ofstream(m_folder + "/BILL.TXT.lck", std::ios::binary).flush();
    AfxGetScriptedMessageBox().ClearShown();
    const int nNumber = theApp.NextBillNumber();
    SimulateShareLockFailure(FALSE);
    EXPECT_EQ(42, nNumber);
    EXPECT_EQ(std::string("42\0", 3), ReadFileText(m_folder + "/BILL.TXT"));
    struct stat st;
    EXPECT_NE(0, lstat((m_folder + "/BILL.TXT.lck").c_str(), &st));
}

} // namespace
