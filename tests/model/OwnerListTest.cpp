#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "model/OwnerList.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileFind.h"
#include "platform/io/FileSystem.h"
#include "tests/model/RecordTestUtil.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

const char kReadError[] = "オーナー・リストの読込中にエラーが発生しました";
const char kBuildQuestion[] = "家主リストOOYA.LSTが存在しません。物件データから作成しますか？";

COwner MakeOwner(DWORD nId, const char* mgmtNo, const char* name) {
    COwner owner;
    owner.m_nOwnerId = nId;
    owner.m_strMgmtNo = mgmtNo;
    owner.m_strName = name;
    owner.m_strAddress = "東京都中野区本町１－２－３";
    owner.m_account.m_strBankName = "中野信用金庫";
    return owner;
}

// Storing sets the version, so a copy is stored.
std::string ImageOf(const COwner& owner) {
    COwner copy(owner);
    return Store(copy);
}

// The file image of a list of these owners.
std::string ListImage(std::initializer_list<COwner> owners) {
    ArchiveBytes b;
    b.Dword(static_cast<DWORD>(owners.size()));
    for (const COwner& owner : owners)
        b.Raw(ImageOf(owner));
    return b.bytes();
}

std::vector<CString> Names(const COwnerList& list) {
    std::vector<CString> names;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        EXPECT_NE(nullptr, list[i]);
        if (list[i])
            names.push_back(list[i]->m_strName);
    }
    return names;
}

__time64_t FileTime(const std::string& osPath) {
    struct stat st;
    EXPECT_EQ(0, ::stat(osPath.c_str(), &st));
    return st.st_mtime;
}

// What another PC's save looks like from here: a new image with a later time.
void WriteLater(const std::string& osPath, const std::string& bytes, int nSecondsLater) {
    __time64_t t = ::access(osPath.c_str(), F_OK) == 0 ? FileTime(osPath) : 0;
    WriteFileBytes(osPath, bytes);
    struct timespec times[2] = {{t + nSecondsLater, 0}, {t + nSecondsLater, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, osPath.c_str(), times, 0));
}

const COwner kAoki = MakeOwner(101, "0012", "青木一郎");
const COwner kBaba = MakeOwner(102, "13", "馬場花子");
const COwner kChiba = MakeOwner(103, "", "千葉商事");

// A fresh OTHER folder of the application for one test, restored afterwards.
class OwnerListTest : public ::testing::Test {
protected:
    OwnerListTest() {
        TestSupport::Agency().m_strOtherDir = folder;
        TestSupport::Agency().m_dwModified = 0;
    }
    ~OwnerListTest() override {
        TestSupport::Agency().m_strOtherDir = saved;
        TestSupport::Agency().m_dwModified = 0;
    }

    const std::vector<CScriptedMessageBox::Shown>& Shown() {
        return AfxGetScriptedMessageBox().GetShown();
    }

    std::string os = TestSupport::MakeTempSubdir("other");
    CString folder = ProgramPath(os);
    std::string file = os + "/OOYA.LST";
    CString saved = TestSupport::Agency().m_strOtherDir;
};

} // namespace

TEST_F(OwnerListTest, SaveWritesEveryOwnerAndReadBringsThemBack) {
    COwnerList list;
    list.Add(new COwner(kAoki));
    list.Add(new COwner(kBaba));
    TestSupport::Agency().m_dwModified = 0x2 | 0x4;
    EXPECT_EQ(1, list.Save());
    TestSupport::SaveArtifact(file, "owner-list");
    EXPECT_EQ(ToHex(ListImage({kAoki, kBaba})), ToHex(ReadFileBytes(file)));
    EXPECT_EQ(0x4u, TestSupport::Agency().m_dwModified);
    EXPECT_EQ(FileTime(file), list.m_timeFile);

    COwnerList read;
    read.Add(new COwner(kChiba));
    EXPECT_EQ(1, read.Read());
    EXPECT_EQ((std::vector<CString>{"青木一郎", "馬場花子"}), Names(read));
    EXPECT_EQ(ImageOf(kBaba), ImageOf(*read[1]));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(OwnerListTest, DeletingTheLastOwnerLastsAsAnEmptyList) {
    COwnerList list;
    list.Add(new COwner(kAoki));
    ASSERT_EQ(1, list.Save());
    delete list[0];
    list.RemoveAll();
    TestSupport::Agency().m_dwModified = 0x2;
    EXPECT_EQ(1, list.Save());
    EXPECT_EQ(HexBytes("00000000"), ReadFileBytes(file));
    EXPECT_EQ(0u, TestSupport::Agency().m_dwModified);

    // Another PC follows: no owner, and no question about a missing list.
    COwnerList other;
    other.Add(new COwner(kAoki));
    other.Load();
    EXPECT_EQ(0, other.GetSize());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(OwnerListTest, LoadReadsAgainOnlyWhenAnotherPcHasWritten) {
    WriteFileBytes(file, ListImage({kAoki}));
    COwnerList list;
    list.Load();
    EXPECT_EQ(std::vector<CString>{"青木一郎"}, Names(list));
    EXPECT_EQ(FileTime(file), list.m_timeFile);

    // Unchanged file: what is in memory stays.
    list.Add(new COwner(kBaba));
    list.Load();
    EXPECT_EQ(2, list.GetSize());

    // Our own save is not taken for another PC's.
    ASSERT_EQ(1, list.Save());
    list.Add(new COwner(kChiba));
    list.Load();
    EXPECT_EQ(3, list.GetSize());

    WriteLater(file, ListImage({kChiba}), 5);
    list.Load();
    EXPECT_EQ(std::vector<CString>{"千葉商事"}, Names(list));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(OwnerListTest, AMissingListIsBuiltOnlyWhenTheUserSaysSo) {
    COwnerList list;
    AfxGetScriptedMessageBox().Answer(IDNO);
    list.Load();
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString(kBuildQuestion), Shown()[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO), Shown()[0].type & MB_TYPEMASK);
    EXPECT_EQ(-1, ::access(file.c_str(), F_OK));
    EXPECT_EQ(0, list.m_timeFile);

    // With no building to take owners from, Yes writes nothing: an empty file would stop
    // the question for good, and the owners would never be gathered.
    AfxGetScriptedMessageBox().Answer(IDYES);
    list.Load();
    EXPECT_EQ(2u, Shown().size());
    EXPECT_EQ(-1, ::access(file.c_str(), F_OK));
    EXPECT_EQ(0, list.m_timeFile);
    AfxGetScriptedMessageBox().Answer(IDNO);
    list.Load();
    ASSERT_EQ(3u, Shown().size());
    EXPECT_EQ(CString(kBuildQuestion), Shown()[2].text);
}

TEST_F(OwnerListTest, AListThatDisappearsIsNotReadAgainButAskedFor) {
    WriteFileBytes(file, ListImage({kAoki, kBaba}));
    COwnerList list;
    list.Load();
    ASSERT_EQ(2, list.GetSize());
    ASSERT_EQ(0, ::unlink(file.c_str()));

    // Read alone leaves the list and remembers the earliest time, so any file is newer.
    EXPECT_EQ(1, list.Read());
    EXPECT_EQ(2, list.GetSize());
    EXPECT_EQ(CTime(1980, 1, 1, 0, 0, 0).GetTime(), list.m_timeFile);
    EXPECT_EQ(315500400, list.m_timeFile); // local time is JST in the tests

    AfxGetScriptedMessageBox().Answer(IDNO);
    list.Load();
    EXPECT_EQ(1u, Shown().size());
    EXPECT_EQ((std::vector<CString>{"青木一郎", "馬場花子"}), Names(list));
}

TEST_F(OwnerListTest, AReadErrorIsShownAndKeepsTheOwnersReadWhole) {
    const std::string image = ListImage({kAoki, kBaba, kChiba});
    const size_t nInsideChiba = image.size() - 10;
    WriteFileBytes(file, image.substr(0, nInsideChiba));
    COwnerList list;
    list.Add(new COwner(kChiba));
    EXPECT_EQ(0, list.Read());
    EXPECT_EQ((std::vector<CString>{"青木一郎", "馬場花子"}), Names(list));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString(kReadError), Shown()[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_OK), Shown()[0].type & MB_TYPEMASK);

    // Every cut fails the same way and never leaves an empty slot.
    for (size_t n = 0; n < image.size(); ++n) {
        WriteFileBytes(file, image.substr(0, n));
        COwnerList cut;
        EXPECT_EQ(0, cut.Read()) << n;
        Names(cut);
    }

    // A count that no file could hold.
    WriteFileBytes(file, HexBytes("FFFFFF7F 02"));
    COwnerList huge;
    EXPECT_EQ(0, huge.Read());
    EXPECT_EQ(0, huge.GetSize());

    // Held by another PC that denies reading: the list in memory stays as it was.
    WriteFileBytes(file, image);
    CFile holder;
    ASSERT_TRUE(holder.Open(folder + "\\OOYA.LST", CFile::modeReadWrite | CFile::shareExclusive));
    COwnerList held;
    held.Add(new COwner(kAoki));
    AfxGetScriptedMessageBox().ClearShown();
    EXPECT_EQ(0, held.Read());
    EXPECT_EQ(std::vector<CString>{"青木一郎"}, Names(held));
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(CString(kReadError), Shown()[0].text);
}

TEST_F(OwnerListTest, AFailedSaveChangesNothingAndSaysNothing) {
    const std::string old = ListImage({kAoki});
    struct Case {
        const char* name;
        std::function<void(CFile&)> arrange;
    };
    const Case cases[] = {
        {"another PC holds the list denying writes",
         [&](CFile& f) {
             ASSERT_TRUE(f.Open(folder + "\\OOYA.LST", CFile::modeRead | CFile::shareDenyWrite));
         }},
        {"no OTHER folder",
         [&](CFile&) { TestSupport::Agency().m_strOtherDir = folder + "\\無い"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::Agency().m_strOtherDir = folder;
        WriteFileBytes(file, old);
        COwnerList list;
        ASSERT_EQ(1, list.Read());
        __time64_t timeRead = list.m_timeFile;
        list.Add(new COwner(kBaba));
        TestSupport::Agency().m_dwModified = 0x2;
        CFile other;
        c.arrange(other);
        EXPECT_EQ(0, list.Save());
        other.Abort();
        EXPECT_EQ(old, ReadFileBytes(file));
        EXPECT_EQ(0x2u, TestSupport::Agency().m_dwModified);
        EXPECT_EQ(timeRead, list.m_timeFile);
        EXPECT_EQ(2, list.GetSize());
    }
    // No temporary file is left behind.
    CFileFind find;
    EXPECT_FALSE(find.FindFile(folder + "\\.OOYA.LST.*"));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(OwnerListTest, FindByNumberReadsTheLeadingDigits) {
    COwnerList list;
    for (const char* mgmtNo : {"", "0012", "12-B", " +7", "abc", "99999999999", "12"}) {
        COwner* p = new COwner;
        p->m_strMgmtNo = mgmtNo;
        list.Add(p);
    }
    const struct {
        LONG nNumber;
        INT_PTR nFound; // index, or -1
    } cases[] = {
        {0, 0},          // the empty number counts as 0, and comes before "abc"
        {12, 1},         // "0012", the first of three
        {7, 3},          // white space and a sign before the digits
        {2147483647, 5}, // too large for 32 bits: saturates as the Windows run time does
        {-12, -1},       {99, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nNumber);
        EXPECT_EQ(c.nFound < 0 ? nullptr : list[c.nFound], list.FindByNumber(c.nNumber));
    }
}

TEST_F(OwnerListTest, TheBuildKeepsOneEntryPerOwnerNumber) {
    COwnerList list;
    COwner aokiAgain = MakeOwner(101, "0012", "青木一郎（旧住所）");
    COwner noIdFirst = MakeOwner(0, "", "未登録一");
    COwner noIdSecond = MakeOwner(0, "", "未登録二");
    const struct {
        const COwner* owner;
        BOOL bAdded;
    } steps[] = {
        {&kAoki, TRUE},       {&aokiAgain, FALSE}, {&noIdFirst, TRUE},
        {&noIdSecond, FALSE}, {&kBaba, TRUE},
    };
    for (const auto& s : steps)
        EXPECT_EQ(s.bAdded, list.AddBuildingOwner(*s.owner)) << s.owner->m_strName;
    EXPECT_EQ((std::vector<CString>{"青木一郎", "未登録一", "馬場花子"}), Names(list));
    EXPECT_EQ(0x2u, TestSupport::Agency().m_dwModified);
    // Copies: the building keeps its own owner.
    EXPECT_NE(&kAoki, list[0]);
    EXPECT_EQ(ImageOf(kAoki), ImageOf(*list[0]));
}
