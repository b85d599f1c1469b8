// The lock of a shared list: the side file "<list>.lck" is gone once the work ends (also one a
// PC that died left behind), and while PCs take and let go of it side by side, removing the
// file never lets two of them hold the list at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/SharedList.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/store_ids.h"
#include "tests/support/TestEnvironment.h"

namespace {

bool Exists(const std::string& osPath) {
    struct stat st;
    return lstat(osPath.c_str(), &st) == 0;
}

int ReadCount(const std::string& osPath) {
    FILE* f = fopen(osPath.c_str(), "r");
    if (!f)
        return 0;
    int n = 0;
    if (fscanf(f, "%d", &n) != 1)
        n = -1;
    fclose(f);
    return n;
}

void WriteCount(const std::string& osPath, int n) {
    FILE* f = fopen(osPath.c_str(), "w");
    if (f) {
        fprintf(f, "%d", n);
        fclose(f);
    }
}

} // namespace

TEST(SharedListLockTest, TheLockFileIsGoneWhenTheWorkEndsAlsoOneADeadPcLeft) {
    const std::string os = TestSupport::MakeTempSubdir("lists");
    const CString list = ProgramPath(os) + "\\OOYA.LST";
    const std::string lockFile = os + "/OOYA.LST.lck";
    {
        CSharedListLock lock;
        ASSERT_TRUE(lock.Acquire(list, "オーナー・リスト"));
        EXPECT_TRUE(Exists(lockFile));
        lock.Release();
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_FALSE(Exists(lockFile));
    }
    {
        CSharedListLock lock;
        ASSERT_TRUE(lock.Acquire(list, "オーナー・リスト"));
    } // the end of its scope lets it go as well
    EXPECT_FALSE(Exists(lockFile));

    // The file of a PC that died while holding it: nobody holds it, so it is taken at once.
    close(open(lockFile.c_str(), O_CREAT | O_WRONLY, 0666));
    {
        CSharedListLock lock;
        ASSERT_TRUE(lock.Acquire(list, "オーナー・リスト"));
    }
    EXPECT_FALSE(Exists(lockFile));
}

// Three PCs raise one number in a file a few hundred times under the lock, each answering
// the busy prompt with a retry: a lock won on a file its holder had just removed would let
// two of them read the same number, and the total would come out short.
TEST(SharedListLockTest, PcsTakingTheLockSideBySideNeverHoldItTogether) {
    const std::string os = TestSupport::MakeTempSubdir("counted");
    const CString list = ProgramPath(os) + "\\PAYMENT.LST";
    const std::string counter = os + "/PAYMENT.LST";
    const int kPcs = 3, kEach = 150;
    std::vector<pid_t> pids;
    for (int nPc = 0; nPc < kPcs; ++nPc) {
        pid_t pid = fork();
        ASSERT_NE(-1, pid);
        if (pid == 0) {
            std::string root = __FILE__;
            root = root.substr(0, root.rfind("/tests/"));
            if (!AfxGetResources().ParseFile(root + "/resources/tavelin/tavelin.rc"))
                _exit(3);
            for (int i = 0; i < 100000; ++i)
                AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) {
                    usleep(200);
                    d.EndDialog(IDOK);
                });
            for (int i = 0; i < kEach; ++i) {
                CSharedListLock lock;
                if (!lock.Acquire(list, "支払リスト"))
                    _exit(2);
                const int n = ReadCount(counter);
                if (n < 0)
                    _exit(4);
                WriteCount(counter, n + 1);
            }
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
    EXPECT_EQ(kPcs * kEach, ReadCount(counter));
    EXPECT_FALSE(Exists(os + "/PAYMENT.LST.lck"));
}
