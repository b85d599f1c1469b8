// The insurer list "insure.txt": the built-in names without the file, a file read once per
// change, and a damaged or unreadable file that keeps what was there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <string>
#include <vector>

#include "model/InsureList.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

const std::vector<CString> kBuiltIn = {"共済会", "大同火災", "損保ジャパン", "レキオス共済",
                                       "エース損害保険"};

class InsureListTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestSupport::MakeTempSubdir("insure");
        m_savedDir = TestSupport::Agency().m_strOtherDir;
        TestSupport::Agency().m_strOtherDir = ProgramPath(m_folder);
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override { TestSupport::Agency().m_strOtherDir = m_savedDir; }

    std::string FilePath() const { return m_folder + "/insure.txt"; }
    // The file as the agency prepares it: one string array, stamped with a given day.
    void WriteList(const std::vector<CString>& names, int nDay) {
        ArchiveBytes b;
        b.Count(static_cast<DWORD>(names.size()));
        for (const CString& s : names)
            b.Str(s);
        TestSupport::WriteFileBytes(FilePath(), b.bytes());
        Stamp(nDay);
        TestSupport::SaveArtifact(FilePath(), "insure");
    }
    // Modification time: that day of January 2025.
    void Stamp(int nDay) {
        struct utimbuf times;
        times.actime = times.modtime = 1735657200 + (nDay - 1) * 86400; // 2025-01-01 JST
        ASSERT_EQ(0, utime(FilePath().c_str(), &times));
    }
    static std::vector<CString> Names(const CInsureList& list) {
        std::vector<CString> names;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            names.push_back(list[i]);
        return names;
    }

    std::string m_folder;
    CString m_savedDir;
};

TEST_F(InsureListTest, WithoutTheFileTheBuiltInNamesStandUntilAFileAppears) {
    CInsureList list;
    EXPECT_TRUE(list.Refresh());
    EXPECT_EQ(kBuiltIn, Names(list));
    EXPECT_TRUE(list.Refresh());
    EXPECT_EQ(kBuiltIn, Names(list));
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(kBuiltIn, Names(list));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty()) << "a missing file is no fault";

    WriteList({"あおば損保"}, 1);
    list.Refresh();
    EXPECT_EQ(std::vector<CString>{"あおば損保"}, Names(list));
}

TEST_F(InsureListTest, TheFileIsReadOncePerChange) {
    WriteList({"北都共済", "みなと火災海上"}, 10);
    CInsureList list;
    list.Refresh();
    EXPECT_EQ((std::vector<CString>{"北都共済", "みなと火災海上"}), Names(list));

    // Unchanged: not read again (the name added in memory stays).
    list.Add("目印");
    list.Refresh();
    EXPECT_EQ(3, list.GetSize());

    // A newer file replaces the list; an older one than the last read does not.
    WriteList({"新しい保険"}, 11);
    list.Refresh();
    EXPECT_EQ(std::vector<CString>{"新しい保険"}, Names(list));
    WriteList({"古い保険"}, 5);
    list.Refresh();
    EXPECT_EQ(std::vector<CString>{"新しい保険"}, Names(list));

    // Gone: the built-in list again.
    ASSERT_EQ(0, unlink(FilePath().c_str()));
    list.Refresh();
    EXPECT_EQ(kBuiltIn, Names(list));
}

TEST_F(InsureListTest, ADamagedOrUnreadableFileIsReportedAndTheListKept) {
    WriteList({"北都共済"}, 10);
    CInsureList list;
    list.Refresh();

    // Three names announced, one present.
    ArchiveBytes b;
    b.Count(3).Str("途中まで");
    TestSupport::WriteFileBytes(FilePath(), b.bytes());
    Stamp(12);
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(std::vector<CString>{"北都共済"}, Names(list));
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());

    // A folder in its place cannot be opened: the file error's own text is shown.
    ASSERT_EQ(0, unlink(FilePath().c_str()));
    ASSERT_EQ(0, mkdir(FilePath().c_str(), 0700));
    AfxGetScriptedMessageBox().ClearShown();
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(std::vector<CString>{"北都共済"}, Names(list));
    EXPECT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
}

TEST_F(InsureListTest, ThePathJoinsTheSettingsFolderWithOneBackslash) {
    TestSupport::Agency().m_strOtherDir = "C:\\VQ\\OTHER";
    EXPECT_EQ(CString("C:\\VQ\\OTHER\\insure.txt"), CInsureList::GetFilePath());
    TestSupport::Agency().m_strOtherDir = "C:\\VQ\\OTHER\\";
    EXPECT_EQ(CString("C:\\VQ\\OTHER\\insure.txt"), CInsureList::GetFilePath());
}

} // namespace
