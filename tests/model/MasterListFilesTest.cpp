// The maintenance master's list files as several PCs share them: each file's exact bytes
// both ways, a missing file, a damaged or busy file that keeps the list in memory (and is
// never replaced by the older vendor names), saves that fail and keep their pending bits,
// and lists reloaded after a second process saved them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/MaintMaster.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/ui/UiState.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Copies the list into standard strings, so that a whole list can be compared in one expectation.
std::vector<std::string> Items(const CStringArray& arr) {
    std::vector<std::string> v;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        v.push_back(static_cast<LPCSTR>(arr[i]));
    return v;
}

// Replaces the previous content instead of adding to it.
void SetItems(CStringArray& arr, const std::vector<std::string>& items) {
    arr.RemoveAll();
    for (const std::string& s : items)
        arr.Add(CString(s.c_str()));
}

// Tests use this count both to prove that a message appeared and to prove that a routine case
// stayed silent.
size_t Shown() {
    return AfxGetScriptedMessageBox().GetShown().size();
}

// One list of the master: its file, the list in memory and its Load and Save.
struct ListCase {
    const char* file;
    // Returns a reference, so a test can fill the list as well as read it. For CLEMEITEM.TXT it
    // reaches the subjects; the contents are a second array that tests set separately.
    std::function<CStringArray&(CMaintMaster&)> list;
    BOOL (CMaintMaster::*load)(LPCSTR);
    BOOL (CMaintMaster::*save)(LPCSTR);
};

// The table is built on the first call and handed out by reference. Callers take begin() and end()
// from two separate calls, which works because both refer to the same vector.
const std::vector<ListCase>& Lists() {
    static const std::vector<ListCase> lists = {
        {"EMPLOYEE.TXT", [](CMaintMaster& m) -> CStringArray& { return m.m_arrEmployees; },
         &CMaintMaster::LoadEmployees, &CMaintMaster::SaveEmployees},
        {"COSTITEM.TXT", [](CMaintMaster& m) -> CStringArray& { return m.m_arrCostItems; },
         &CMaintMaster::LoadCostItems, &CMaintMaster::SaveCostItems},
        {"CHANGEITEM.TXT", [](CMaintMaster& m) -> CStringArray& { return m.m_arrChangeItems; },
         &CMaintMaster::LoadChangeItems, &CMaintMaster::SaveChangeItems},
        {"CLEANITEM.TXT", [](CMaintMaster& m) -> CStringArray& { return m.m_arrCleanItems; },
         &CMaintMaster::LoadCleanItems, &CMaintMaster::SaveCleanItems},
        {"CLEMEITEM.TXT", [](CMaintMaster& m) -> CStringArray& { return m.m_arrClemeSubjects; },
         &CMaintMaster::LoadClemeItems, &CMaintMaster::SaveClemeItems},
    };
    return lists;
}

class MasterListFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        m_os = TestSupport::MakeTempSubdir("masterlists");
        m_folder = ProgramPath(m_os);
    }
    void TearDown() override { AfxResetUiState(); }

    // The same folder in two forms: m_os is the host path for reading and writing raw bytes,
    // m_folder the program's form of it that the master's methods take.
    std::string m_os;
    CString m_folder;
};

TEST_F(MasterListFilesTest, EveryListFileHasItsExactBytesAndReadsBackWhole) {
    const std::string longItem(300, 'x'); // past the one-byte length prefix
    // One list file: how to fill the master, the exact bytes expected on disk, and how to read the
    // list back for comparison.
    struct Golden {
        const char* file;
        std::function<void(CMaintMaster&)> fill;
        std::string bytes;
        std::function<std::vector<std::string>(CMaintMaster&)> read;
    };
    const std::vector<Golden> cases = {
        {"EMPLOYEE.TXT",
         [](CMaintMaster& m) {
             // The empty middle entry produces no line in a text list: three entries in, two lines
             // out.
             SetItems(m.m_arrEmployees, {"山田太郎", "", "佐藤　花子"});
         },
         "山田太郎\r\n佐藤　花子\r\n", [](CMaintMaster& m) { return Items(m.m_arrEmployees); }},
        {"CHANGEITEM.TXT",
         [&](CMaintMaster& m) {
             // Unlike a text list, a counted list keeps its empty entry: the count is 3 and the
             // empty text is stored like the others.
             SetItems(m.m_arrChangeItems, {"エアコン", "", longItem});
         },
         ArchiveBytes().Dword(3).Str("エアコン").Str("").Str(longItem.c_str()).bytes(),
         [](CMaintMaster& m) { return Items(m.m_arrChangeItems); }},
        {"CLEANITEM.TXT",
         [](CMaintMaster& m) {
             SetItems(m.m_arrCleanItems, {"共用廊下", "駐輪場"});
         },
         ArchiveBytes().Dword(2).Str("共用廊下").Str("駐輪場").bytes(),
         [](CMaintMaster& m) { return Items(m.m_arrCleanItems); }},
        {"CLEMEITEM.TXT",
         [](CMaintMaster& m) {
             // Subjects and contents are parallel arrays joined by index. The file has one count
             // of two, followed by subject and content in turn, so the second pair ends with an
             // empty content.
             SetItems(m.m_arrClemeSubjects, {"水漏れ", "騒音"});
             SetItems(m.m_arrClemeContents, {"台所の蛇口から水漏れ", ""});
         },
         ArchiveBytes()
             .Dword(2)
             .Str("水漏れ")
             .Str("台所の蛇口から水漏れ")
             .Str("騒音")
             .Str("")
             .bytes(),
         [](CMaintMaster& m) {
             // Subjects first, then contents, so a single comparison covers both arrays.
             std::vector<std::string> v = Items(m.m_arrClemeSubjects);
             for (const std::string& s : Items(m.m_arrClemeContents))
                 v.push_back(s);
             return v;
         }},
    };
    for (const Golden& c : cases) {
        SCOPED_TRACE(c.file);
        CMaintMaster written;
        c.fill(written);
        // The expectation comes from the filled master itself. For the text list the entry at
        // index 1, the empty one, is taken out because it never reaches the file.
        const std::vector<std::string> expected = [&] {
            std::vector<std::string> v = c.read(written);
            // Text lists leave their empty entries out.
            if (std::string(c.file) == "EMPLOYEE.TXT")
                v.erase(v.begin() + 1);
            return v;
        }();
        // Looks up the Load and Save that belong to the file name. The result is dereferenced
        // unchecked, so each file named in the cases must also be in Lists().
        const ListCase& list =
            *std::find_if(Lists().begin(), Lists().end(),
                          [&](const ListCase& l) { return l.file == std::string(c.file); });
        ASSERT_TRUE((written.*list.save)(m_folder));
        const std::string path = m_os + "/" + c.file;
        EXPECT_EQ(ToHex(c.bytes), ToHex(TestSupport::ReadFileBytes(path)));
        TestSupport::SaveArtifact(path, c.file);

        // The bytes the test wrote itself read back as the list.
        TestSupport::WriteFileBytes(path, c.bytes);
        CMaintMaster reread;
        ASSERT_TRUE((reread.*list.load)(m_folder));
        EXPECT_EQ(expected, c.read(reread));
    }
    EXPECT_EQ(0u, Shown());
}

TEST_F(MasterListFilesTest, TextListsReadCrLfAndLfLinesAlike) {
    // Three kinds of ending are mixed here: CR LF, a bare LF, and a last line with no line end at
    // all, which still counts. The blank line before it gives no entry.
    TestSupport::WriteFileBytes(m_os + "/EMPLOYEE.TXT", "山田\r\n佐藤\n\n鈴木");
    CMaintMaster master;
    ASSERT_TRUE(master.LoadEmployees(m_folder));
    EXPECT_EQ((std::vector<std::string>{"山田", "佐藤", "鈴木"}), Items(master.m_arrEmployees));
}

TEST_F(MasterListFilesTest, AMissingFileLeavesEachListAsItWasWithoutAWord) {
    for (const ListCase& list : Lists()) {
        SCOPED_TRACE(list.file);
        CMaintMaster master;
        // The earlier entry also matters for the cost items: an empty list would be filled with
        // the defaults when the file is missing.
        SetItems(list.list(master), {"前からの項目"});
        EXPECT_FALSE((master.*list.load)(m_folder));
        EXPECT_EQ(std::vector<std::string>{"前からの項目"}, Items(list.list(master)));
    }
    EXPECT_EQ(0u, Shown());
}

TEST_F(MasterListFilesTest, ADamagedOrBusyFileKeepsTheListInMemoryAndSaysSo) {
    for (const ListCase& list : Lists()) {
        for (const bool busy : {false, true}) {
            SCOPED_TRACE(std::string(list.file) + (busy ? " held by another PC" : " cut short"));
            const std::string path = m_os + "/" + list.file;
            CMaintMaster other;
            SetItems(list.list(other), {"一", "二", "三"});
            // Keeps the contents as long as the subjects for the complaint list; the other lists
            // do not store them.
            SetItems(other.m_arrClemeContents, {"い", "ろ", "は"});
            // Saved afresh in each round, so the busy round starts from a whole file and not from
            // the one the previous round cut short.
            ASSERT_TRUE((other.*list.save)(m_folder));
            // Text lists are recognised by their closing line end. Cutting one would merely leave
            // a shorter last line, which reads as a valid list.
            const std::string bytes = TestSupport::ReadFileBytes(path);
            // A text list has no damage a reader could see; only the busy case applies.
            const bool text = bytes.size() > 2 && bytes.substr(bytes.size() - 2) == "\r\n";
            if (text && !busy)
                continue;
            // Declared inside the loop, so the file is released at the end of the round.
            CFile holder;
            if (busy)
                ASSERT_TRUE(
                    holder.Open(ProgramPath(path), CFile::modeReadWrite | CFile::shareExclusive));
            else
                TestSupport::WriteFileBytes(path, bytes.substr(0, bytes.size() - 2));

            CMaintMaster master;
            SetItems(list.list(master), {"このPCの一覧"});
            // Forget the messages of earlier rounds, so the count below belongs to this load
            // alone.
            AfxGetScriptedMessageBox().ClearShown();
            EXPECT_FALSE((master.*list.load)(m_folder));
            EXPECT_EQ(std::vector<std::string>{"このPCの一覧"}, Items(list.list(master)));
            ASSERT_EQ(1u, Shown());
            EXPECT_NE(-1,
                      AfxGetScriptedMessageBox().GetShown()[0].text.Find("読み込めませんでした"));
        }
    }
}

TEST_F(MasterListFilesTest, ABusyVendorFileIsNeverReplacedByTheOlderNamesList) {
    CMaintMaster other;
    COutSource* pVendor = new COutSource;
    pVendor->m_strName = "株式会社ミズノ設備";
    pVendor->m_strTel = "03-1234-5678";
    other.m_arrOutSources.Add(pVendor);
    ASSERT_TRUE(other.SaveOutSources(m_folder));
    // A decoy: falling back to this file would replace the vendor by a bare name, and the
    // telephone number checked below would be gone.
    TestSupport::WriteFileBytes(m_os + "/OUTSOURCE.TXT", "古い業者\r\n");

    CMaintMaster master;
    ASSERT_TRUE(master.LoadOutSources(m_folder));
    {
        // The block limits how long the file is held; leaving it closes the file, which the
        // successful reload afterwards depends on.
        CFile holder;
        ASSERT_TRUE(holder.Open(ProgramPath(m_os + "/OUTSOURCE.DAT"),
                                CFile::modeReadWrite | CFile::shareExclusive));
        EXPECT_FALSE(master.LoadOutSources(m_folder));
        ASSERT_EQ(1, master.m_arrOutSources.GetSize());
        EXPECT_EQ(CString("03-1234-5678"), master.m_arrOutSources[0]->m_strTel);
        EXPECT_EQ(1u, Shown());
        // A reload while the file is busy keeps the vendors as well.
        other.m_arrOutSources[0]->m_strTel = "03-9999-0000";
        // Let go just long enough for the other PC to save a new number, then hold the file again.
        // The reload now faces a file that has changed but cannot be opened.
        holder.Close();
        ASSERT_TRUE(other.SaveOutSources(m_folder));
        ASSERT_TRUE(holder.Open(ProgramPath(m_os + "/OUTSOURCE.DAT"),
                                CFile::modeReadWrite | CFile::shareExclusive));
        EXPECT_FALSE(master.ReloadOutSourcesIfChanged(m_folder));
        EXPECT_EQ(CString("03-1234-5678"), master.m_arrOutSources[0]->m_strTel);
    }
    // The failed reload must not have marked the new file as seen, or this call would find nothing
    // changed and keep the old number.
    ASSERT_TRUE(master.ReloadOutSourcesIfChanged(m_folder));
    ASSERT_EQ(1, master.m_arrOutSources.GetSize());
    EXPECT_EQ(CString("03-9999-0000"), master.m_arrOutSources[0]->m_strTel);
}

TEST_F(MasterListFilesTest, ListsTheEditorsAddedToKeepTheirBitsUntilWritten) {
    const std::string missing = m_os + "/not-yet";
    CMaintMaster master;
    SetItems(master.m_arrCleanItems, {"共用廊下"});
    SetItems(master.m_arrClemeSubjects, {"水漏れ"});
    SetItems(master.m_arrClemeContents, {"台所"});
    // Bit 0x1 stands for some other list and has to come through both saves untouched.
    DWORD dwPending = 0x1 | CMaintMaster::pendingCleanItems | CMaintMaster::pendingClemeItems;

    EXPECT_FALSE(master.SavePendingLists(ProgramPath(missing), dwPending));
    // The folder does not exist yet, so neither list is written and both bits, 0x300 together,
    // remain beside 0x1. Each list reports its own failure, which makes two messages.
    EXPECT_EQ(0x301u, dwPending);
    ASSERT_EQ(2u, Shown());
    EXPECT_NE(-1, AfxGetScriptedMessageBox().GetShown()[0].text.Find("保存できませんでした"));

    ASSERT_EQ(0, mkdir(missing.c_str(), 0700));
    // With the folder in place the same call writes both lists and clears just their bits, so a
    // failed save can simply be tried again later.
    EXPECT_TRUE(master.SavePendingLists(ProgramPath(missing), dwPending));
    EXPECT_EQ(0x1u, dwPending) << "bits of other lists stay";
    CMaintMaster reread;
    ASSERT_TRUE(reread.LoadCleanItems(ProgramPath(missing)));
    ASSERT_TRUE(reread.LoadClemeItems(ProgramPath(missing)));
    EXPECT_EQ(std::vector<std::string>{"共用廊下"}, Items(reread.m_arrCleanItems));
    EXPECT_EQ(std::vector<std::string>{"台所"}, Items(reread.m_arrClemeContents));
}

TEST_F(MasterListFilesTest, ListsAreReloadedOnlyAfterAnotherProcessSavedThem) {
    CMaintMaster here;
    // Before anything was read the file's time is of 1980, so the first reload reads.
    EXPECT_EQ(CTime(1980, 1, 1, 0, 0, 0).GetTime(), here.m_timeEmployees.GetTime());
    CMaintMaster first;
    SetItems(first.m_arrEmployees, {"山田"});
    SetItems(first.m_arrCleanItems, {"階段"});
    COutSource* pVendor = new COutSource;
    pVendor->m_strName = "山田電気";
    first.m_arrOutSources.Add(pVendor);
    ASSERT_TRUE(first.SaveEmployees(m_folder));
    ASSERT_TRUE(first.SaveCleanItems(m_folder));
    ASSERT_TRUE(first.SaveOutSources(m_folder));

    ASSERT_TRUE(here.ReloadEmployeesIfChanged(m_folder));
    ASSERT_TRUE(here.ReloadCleanItemsIfChanged(m_folder));
    ASSERT_TRUE(here.ReloadOutSourcesIfChanged(m_folder));
    EXPECT_EQ(std::vector<std::string>{"山田"}, Items(here.m_arrEmployees));
    EXPECT_EQ(std::vector<std::string>{"階段"}, Items(here.m_arrCleanItems));
    ASSERT_EQ(1, here.m_arrOutSources.GetSize());
    EXPECT_GT(here.m_timeEmployees.GetTime(), CTime(1980, 1, 1, 0, 0, 0).GetTime());

    // Unchanged files are not read again: what this PC holds in memory stays.
    here.m_arrEmployees.Add("未保存");
    // The unsaved entry works as a marker: a list that is read again loses it and drops back to
    // one entry, a list left alone keeps two.
    here.m_arrCleanItems.Add("未保存");
    ASSERT_TRUE(here.ReloadEmployeesIfChanged(m_folder));
    ASSERT_TRUE(here.ReloadCleanItemsIfChanged(m_folder));
    ASSERT_TRUE(here.ReloadOutSourcesIfChanged(m_folder));
    EXPECT_EQ(2, here.m_arrEmployees.GetSize());
    EXPECT_EQ(2, here.m_arrCleanItems.GetSize());

    // Another PC saves all three within the same second.
    const pid_t pid = fork();
    ASSERT_NE(-1, pid);
    // The child must leave through _exit. Returning would run the rest of the test a second time,
    // and a normal exit would run the cleanup inherited from the parent. Its result travels in the
    // exit status, since failures recorded in the child would not reach the parent's report.
    if (pid == 0) {
        CMaintMaster other;
        SetItems(other.m_arrEmployees, {"佐藤", "鈴木"});
        SetItems(other.m_arrCleanItems, {"駐車場"});
        COutSource* p = new COutSource;
        p->m_strName = "ガラスの森";
        other.m_arrOutSources.Add(p);
        const bool ok = other.SaveEmployees(m_folder) && other.SaveCleanItems(m_folder) &&
                        other.SaveOutSources(m_folder);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // Waiting for the child to end guarantees that its three saves are finished before the lists
    // are reloaded.
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_TRUE(here.ReloadEmployeesIfChanged(m_folder));
    ASSERT_TRUE(here.ReloadCleanItemsIfChanged(m_folder));
    ASSERT_TRUE(here.ReloadOutSourcesIfChanged(m_folder));
    // A reload replaces the list and does not merge it, so the unsaved entry added above is gone.
    EXPECT_EQ((std::vector<std::string>{"佐藤", "鈴木"}), Items(here.m_arrEmployees));
    EXPECT_EQ(std::vector<std::string>{"駐車場"}, Items(here.m_arrCleanItems));
    ASSERT_EQ(1, here.m_arrOutSources.GetSize());
    EXPECT_EQ(CString("ガラスの森"), here.m_arrOutSources[0]->m_strName);

    // This PC's own save is not read back as somebody else's.
    here.m_arrEmployees.Add("田中");
    ASSERT_TRUE(here.SaveEmployees(m_folder));
    here.m_arrEmployees.Add("未保存");
    ASSERT_TRUE(here.ReloadEmployeesIfChanged(m_folder));
    // The four are 佐藤, 鈴木, 田中 and the unsaved entry. Reading the file again would have left three,
    // so saving must also note the state of the file it wrote.
    EXPECT_EQ(4, here.m_arrEmployees.GetSize());
    EXPECT_EQ(0u, Shown());
}

TEST_F(MasterListFilesTest, TheCostItemDefaultsFillOnlyAnEmptyList) {
    CMaintMaster master;
    EXPECT_FALSE(master.LoadCostItems(m_folder));
    EXPECT_EQ(3, master.m_arrCostItems.GetSize());
    // The three defaults from the first call count as content, so they are not added again to make
    // six.
    EXPECT_FALSE(master.LoadCostItems(m_folder));
    EXPECT_EQ(3, master.m_arrCostItems.GetSize()) << "a second failed load adds nothing";
    // A single entry of the user's own is enough to keep the defaults out.
    SetItems(master.m_arrCostItems, {"鍵交換"});
    EXPECT_FALSE(master.LoadCostItems(m_folder));
    EXPECT_EQ(std::vector<std::string>{"鍵交換"}, Items(master.m_arrCostItems));
}

} // namespace
