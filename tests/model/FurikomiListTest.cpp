#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "model/CheckRetry.h"
#include "model/FurikomiList.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/store_ids.h"
#include "tests/bank/BankMaster.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// The data folder of one test, where "FURIKOMI.LST" lies.
struct DataFolder {
    explicit DataFolder(const char* name)
        : folder(name), saved(TestSupport::Agency().m_strDataDir) {
        TestSupport::Agency().m_strDataDir = ProgramPath(folder.os);
    }
    ~DataFolder() { TestSupport::Agency().m_strDataDir = saved; }
    std::string Os(const char* file) const { return folder.Os(file); }
    BankFiles::Folder folder;
    CString saved;
};

CFurikomiData* NewRequest(const std::string& owner, int nAmount) {
    CFurikomiData* p = new CFurikomiData;
    p->m_nOwnerId = nAmount % 1000;
    p->m_strOwnerName = owner.c_str();
    p->m_nAmount = nAmount;
    p->m_strBankCode = "0005";
    p->m_strBankKana = "ﾐﾂﾋﾞｼ";
    p->m_strBranchCode = "123";
    p->m_strAccountType = "普通預金";
    p->m_strAccountNo = "1234567";
    p->m_strHolderKana = "ﾔﾏﾀﾞ ﾀﾛｳ";
    p->m_strOwnerCode = "12";
    p->m_strExtraCode = "            ";
    return p;
}

std::string Dump(const CFurikomiList& list) {
    std::string out;
    for (INT_PTR i = 0; i < list.m_arrData.GetSize(); ++i)
        out += std::string(list.m_arrData[i]->m_strOwnerName) + ":" +
               std::to_string(list.m_arrData[i]->m_nAmount) + " ";
    return out;
}

TEST(FurikomiListTest, RequestsOfTwoPcsAreKeptInFileOrderAndNeverListedTwice) {
    DataFolder data("furikomi-two-pcs");
    CFurikomiList pcA, pcB;
    EXPECT_TRUE(pcA.Load()); // no file yet: an empty list, no message
    EXPECT_EQ(0, pcA.m_arrData.GetSize());
    ASSERT_TRUE(pcA.AddRequest(NewRequest("山田", 120000)));
    ASSERT_TRUE(pcB.AddRequest(NewRequest("佐藤", 80500))); // B reads A's request first
    ASSERT_TRUE(pcA.AddRequest(NewRequest("鈴木", 1)));     // and A reads B's
    EXPECT_EQ("山田:120000 佐藤:80500 鈴木:1 ", Dump(pcA));
    EXPECT_TRUE(pcB.ReloadIfChanged());
    EXPECT_EQ(Dump(pcA), Dump(pcB));
    EXPECT_TRUE(pcB.ReloadIfChanged()); // unchanged file: the list stays as it is
    EXPECT_EQ(3, pcB.m_arrData.GetSize());

    // Every field survives the file.
    const CFurikomiData& r = *pcB.m_arrData[0];
    EXPECT_EQ(1, r.m_nVersion);
    EXPECT_EQ(0, r.m_nState);
    EXPECT_STREQ("ﾐﾂﾋﾞｼ", r.m_strBankKana);
    EXPECT_STREQ("ﾔﾏﾀﾞ ﾀﾛｳ", r.m_strHolderKana);
    EXPECT_STREQ("12", r.m_strOwnerCode);
    EXPECT_STREQ("            ", r.m_strExtraCode);

    pcB.m_arrData[1]->m_nState |= CFurikomiData::stateWritten;
    ASSERT_TRUE(pcB.Save());
    CFurikomiList pcC;
    ASSERT_TRUE(pcC.Load());
    EXPECT_EQ(CFurikomiData::stateWritten, pcC.m_arrData[1]->m_nState);
}

TEST(FurikomiListTest, DamagedFileIsNeitherReadNorWrittenOver) {
    DataFolder data("furikomi-damaged");
    TestSupport::WriteFileBytes(data.Os("FURIKOMI.LST"), std::string("\x05\x00\x00\x00\x01", 5));
    AfxGetScriptedMessageBox().ClearShown();
    CFurikomiList list;
    EXPECT_FALSE(list.AddRequest(NewRequest("山田", 5000)));
    ASSERT_FALSE(AfxGetScriptedMessageBox().GetShown().empty());
    EXPECT_STREQ("振込依頼伝票が読み込めません", AfxGetScriptedMessageBox().GetShown()[0].text);
    EXPECT_EQ(1, list.m_arrData.GetSize()); // kept in memory
    EXPECT_EQ(std::string("\x05\x00\x00\x00\x01", 5),
              TestSupport::ReadFileBytes(data.Os("FURIKOMI.LST")));
}

// Two PCs queue remittances at the same moment, waiting for each other through the busy
// prompt: the file ends with every request of both, once each.
TEST(FurikomiListTest, TwoProcessesAddingAtOnceLoseNoRequest) {
    DataFolder data("furikomi-concurrent");
    BankMaster::DialogResources resources;
    ASSERT_TRUE(resources.loaded);
    const int kEach = 30;
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        children[k] = fork();
        ASSERT_GE(children[k], 0);
        if (children[k] != 0)
            continue;
        for (int n = 0; n < 20000; ++n)
            AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) {
                usleep(200);
                d.EndDialog(IDOK);
            });
        CFurikomiList list;
        int nFailures = 0;
        for (int i = 0; i < kEach; ++i)
            if (!list.AddRequest(NewRequest("家主" + std::to_string(k) + "-" + std::to_string(i),
                                            1000 * (k + 1) + i)))
                ++nFailures;
        _exit(nFailures == 0 ? 0 : 1);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CFurikomiList list;
    ASSERT_TRUE(list.Load());
    std::map<std::string, int> seen;
    for (INT_PTR i = 0; i < list.m_arrData.GetSize(); ++i)
        ++seen[std::string(list.m_arrData[i]->m_strOwnerName)];
    EXPECT_EQ(static_cast<size_t>(2 * kEach), seen.size());
    for (const auto& entry : seen)
        EXPECT_EQ(1, entry.second) << entry.first;
    TestSupport::SaveArtifact(data.Os("FURIKOMI.LST"), "furikomilst");
}

// The road of the transfer dialog and the remittance tab on two PCs: each works on its
// own copy of the list and saves; what the other did in the meantime stays.
TEST(FurikomiListTest, SaveLaysThisPcsChangesOverWhatAnotherPcSaved) {
    DataFolder data("furikomi-merge");
    CFurikomiList pcA, pcB;
    ASSERT_TRUE(pcA.AddRequest(NewRequest("山田", 1000)));
    ASSERT_TRUE(pcA.AddRequest(NewRequest("佐藤", 2000)));
    ASSERT_TRUE(pcA.AddRequest(NewRequest("佐藤", 2000))); // two alike requests stay two
    ASSERT_TRUE(pcB.Load());

    // B writes 山田's request into a transfer file; A meanwhile chooses a 佐藤 request and
    // queues one more.
    pcB.m_arrData[0]->m_nState |= CFurikomiData::stateWritten;
    ASSERT_TRUE(pcB.Save());
    pcA.m_arrData[1]->m_nState |= CFurikomiData::stateChosen;
    pcA.m_arrData.Add(NewRequest("鈴木", 3000));
    ASSERT_TRUE(pcA.Save());
    EXPECT_EQ("山田:1000 佐藤:2000 佐藤:2000 鈴木:3000 ", Dump(pcA));
    EXPECT_EQ(CFurikomiData::stateWritten, pcA.m_arrData[0]->m_nState);
    EXPECT_EQ(CFurikomiData::stateChosen, pcA.m_arrData[1]->m_nState);

    // B drops the written request without having seen A's save.
    delete pcB.m_arrData[0];
    pcB.m_arrData.RemoveAt(0);
    ASSERT_TRUE(pcB.Save());
    EXPECT_EQ("佐藤:2000 佐藤:2000 鈴木:3000 ", Dump(pcB));
    EXPECT_EQ(CFurikomiData::stateChosen, pcB.m_arrData[0]->m_nState);
    CFurikomiList pcC;
    ASSERT_TRUE(pcC.Load());
    EXPECT_EQ(Dump(pcB), Dump(pcC));

    // A list never read still keeps the file's requests when it saves.
    CFurikomiList fresh;
    fresh.m_arrData.Add(NewRequest("高橋", 4000));
    ASSERT_TRUE(fresh.Save());
    EXPECT_EQ("佐藤:2000 佐藤:2000 鈴木:3000 高橋:4000 ", Dump(fresh));
}

// Two PCs each add requests to their copy and save, as the remittance does, at the same
// time: every request of both ends in the file once.
TEST(FurikomiListTest, TwoProcessesSavingTheirCopiesAtOnceLoseNoRequest) {
    DataFolder data("furikomi-concurrent-save");
    BankMaster::DialogResources resources;
    ASSERT_TRUE(resources.loaded);
    const int kEach = 25;
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        children[k] = fork();
        ASSERT_GE(children[k], 0);
        if (children[k] != 0)
            continue;
        for (int n = 0; n < 20000; ++n)
            AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) {
                usleep(200);
                d.EndDialog(IDOK);
            });
        CFurikomiList list;
        int nFailures = list.Load() ? 0 : 1;
        for (int i = 0; i < kEach; ++i) {
            list.m_arrData.Add(NewRequest("家主" + std::to_string(k) + "-" + std::to_string(i),
                                          1000 * (k + 1) + i));
            // Now and then a state changes too, as the transfer dialog does.
            if (i % 5 == 4)
                list.m_arrData[0]->m_nState |= CFurikomiData::stateChosen;
            if (!list.Save())
                ++nFailures;
        }
        _exit(nFailures == 0 ? 0 : 1);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CFurikomiList list;
    ASSERT_TRUE(list.Load());
    std::map<std::string, int> seen;
    for (INT_PTR i = 0; i < list.m_arrData.GetSize(); ++i)
        ++seen[std::string(list.m_arrData[i]->m_strOwnerName)];
    EXPECT_EQ(static_cast<size_t>(2 * kEach), seen.size());
    for (const auto& entry : seen)
        EXPECT_EQ(1, entry.second) << entry.first;
    EXPECT_EQ(CFurikomiData::stateChosen, list.m_arrData[0]->m_nState);
}

} // namespace
