#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "model/OwnerList.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/store_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

COwner Owner(DWORD nId, const char* mgmtNo, const char* name) {
    COwner owner;
    owner.m_nOwnerId = nId;
    owner.m_strMgmtNo = mgmtNo;
    owner.m_strName = name;
    return owner;
}

class OwnerListSharing : public ::testing::Test {
protected:
    OwnerListSharing() {
        TestSupport::Agency().m_strOtherDir = ProgramPath(os);
        TestSupport::Agency().m_dwModified = 0;
    }
    ~OwnerListSharing() override {
        TestSupport::Agency().m_strOtherDir = saved;
        TestSupport::Agency().m_dwModified = 0;
    }
    std::string os = TestSupport::MakeTempSubdir("other");
    CString saved = TestSupport::Agency().m_strOtherDir;
};

std::vector<CString> Names(const COwnerList& list) {
    std::vector<CString> names;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        names.push_back(list[i]->m_strName);
    return names;
}

} // namespace

TEST_F(OwnerListSharing, AnOwnerIsMatchedByNumberThenByExactManagementText) {
    COwnerList list;
    list.Add(new COwner(Owner(7, "0012", "青木一郎")));
    list.Add(new COwner(Owner(0, "", "番号なし")));
    list.Add(new COwner(Owner(0, "12", "馬場花子")));
    const struct {
        COwner key;
        int nFound; // -1: none
    } cases[] = {
        {Owner(7, "", "x"), 0},
        {Owner(7, "12", "x"), 0},     // the number decides when it is set
        {Owner(8, "0012", "x"), -1},  // a set number that nobody has is a new owner
        {Owner(0, "12", "x"), 2},     // exact text: "0012" is not "12"
        {Owner(0, "012", "x"), -1},
        {Owner(0, "", "番号なし"), -1}, // nothing to match by: never somebody else
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.m_nOwnerId);
        SCOPED_TRACE(c.key.m_strMgmtNo);
        EXPECT_EQ(c.nFound < 0 ? nullptr : list[c.nFound], list.FindOwner(c.key));
    }

    // Storing an owner without number or text appends it and leaves the others alone.
    COwner* pStored = list.StoreOwner(Owner(0, "", "新人"));
    EXPECT_EQ(4, list.GetSize());
    EXPECT_EQ(8u, pStored->m_nOwnerId);
    EXPECT_EQ("番号なし", list[1]->m_strName);
    list.StoreOwner(Owner(0, "12", "馬場花子（新住所）"));
    EXPECT_EQ(4, list.GetSize());
    EXPECT_EQ("馬場花子（新住所）", list[2]->m_strName);
    EXPECT_EQ(0x2u, TestSupport::Agency().m_dwModified & 0x2);
}

TEST_F(OwnerListSharing, ANewNumberIsNeverOneGivenBefore) {
    COwnerList list;
    for (DWORD n = 1; n <= 5; ++n)
        ASSERT_NE(nullptr, list.AddAndSave(Owner(0, "", "オーナー")));
    EXPECT_EQ(6u, list.NextNumber());
    ASSERT_TRUE(list.DeleteAndSave(*list[1]));
    // The count plus one would give 5 again.
    COwner* pNew = list.AddAndSave(Owner(0, "", "六人目"));
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(6u, pNew->m_nOwnerId);
    EXPECT_EQ(0u, TestSupport::Agency().m_dwModified & 0x2);
}

TEST_F(OwnerListSharing, ChangesReachAnotherProcessAtOnce) {
    COwnerList list;
    ASSERT_NE(nullptr, list.AddAndSave(Owner(0, "A-1", "青木一郎")));
    ASSERT_NE(nullptr, list.AddAndSave(Owner(0, "", "馬場花子")));
    ASSERT_TRUE(list.DeleteAndSave(*list[0]));

    // A second process reads the file as a fresh start would.
    pid_t pid = fork();
    ASSERT_NE(-1, pid);
    if (pid == 0) {
        COwnerList other;
        other.Load();
        bool ok = other.GetSize() == 1 && other[0]->m_strName == "馬場花子" &&
                  other[0]->m_nOwnerId == 2;
        // It adds one of its own for us to see.
        ok = ok && other.AddAndSave(Owner(0, "", "千葉商事")) != nullptr;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));

    // Our next change reads theirs first, whatever the clock says of the file times.
    ASSERT_NE(nullptr, list.AddAndSave(Owner(0, "", "土井")));
    EXPECT_EQ((std::vector<CString>{"馬場花子", "千葉商事", "土井"}), Names(list));
    EXPECT_EQ(4u, list[2]->m_nOwnerId);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST_F(OwnerListSharing, TwoPcsAddingAtOnceLoseNothing) {
    const int kEach = 15;
    std::vector<pid_t> pids;
    for (int nPc = 0; nPc < 2; ++nPc) {
        pid_t pid = fork();
        ASSERT_NE(-1, pid);
        if (pid == 0) {
            // The user of each PC answers the busy prompt with a retry, after a moment as a
            // person would: answered at once, the prompts of a few slow saves under a loaded
            // disk would use up every scripted answer.
            std::string root = __FILE__;
            root = root.substr(0, root.rfind("/tests/"));
            if (!AfxGetResources().ParseFile(root + "/resources/tavelin/tavelin.rc"))
                _exit(3);
            for (int i = 0; i < 10000; ++i)
                AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY,
                                              [](CDialog& d) {
                                                  usleep(2000);
                                                  d.EndDialog(IDOK);
                                              });
            COwnerList list;
            list.Load();
            for (int i = 0; i < kEach; ++i) {
                CString strName;
                strName.Format("PC%d-%d", nPc, i);
                if (!list.AddAndSave(Owner(0, "", strName)))
                    _exit(2);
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
    COwnerList list;
    list.Load();
    ASSERT_EQ(2 * kEach, list.GetSize());
    std::set<CString> names;
    std::set<DWORD> numbers;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        names.insert(list[i]->m_strName);
        numbers.insert(list[i]->m_nOwnerId);
    }
    EXPECT_EQ(size_t(2 * kEach), names.size());
    // Each owner got a number of its own.
    EXPECT_EQ(size_t(2 * kEach), numbers.size());
    EXPECT_EQ(1u, *numbers.begin());
    EXPECT_EQ(DWORD(2 * kEach), *numbers.rbegin());
}
