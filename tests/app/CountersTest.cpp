#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/TavelinApp.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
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

// Two PCs drawing numbers from one folder at the same time: every number once, none skipped.
TEST_F(CountersTest, TwoProcessesNeverIssueANumberTwice) {
    const int kEach = 1000;
    std::ofstream(m_folder + "/BILL.TXT", std::ios::binary) << std::string("1\0", 2);
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t child = fork();
        if (child == 0) {
            {
                std::ofstream out(m_folder + "/issued" + std::to_string(p) + ".txt");
                for (int i = 0; i < kEach; ++i)
                    out << theApp.NextBillNumber() << '\n';
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::multiset<int> issued;
    for (int p = 0; p < 2; ++p) {
        std::ifstream in(m_folder + "/issued" + std::to_string(p) + ".txt");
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

} // namespace
