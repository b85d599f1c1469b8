#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/LifeCorp.h"
#include "model/ListFile.h"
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

CLifeLine* NewLine(const char* name, const char* tel) {
    CLifeLine* p = new CLifeLine;
    p->m_strName = name;
    p->m_strTel = tel;
    return p;
}

// The list with one electricity company and a water list whose middle entry has no name.
ArchiveBytes ListImage() {
    ArchiveBytes b;
    b.Byte(1).Dword(1).Byte(1).Str("東和電力 北支店").Str("0120-000-111");
    b.Dword(3)
        .Byte(1)
        .Str("市水道局")
        .Str("011-1")
        .Byte(1)
        .Str("")
        .Str("011-2")
        .Byte(2)
        .Str("町水道課")
        .Str("");
    b.Dword(0);
    return b;
}

ArchiveBytes ListImageWithoutEmptyNames() {
    ArchiveBytes b;
    b.Byte(1).Dword(1).Byte(1).Str("東和電力 北支店").Str("0120-000-111");
    b.Dword(2).Byte(1).Str("市水道局").Str("011-1").Byte(2).Str("町水道課").Str("");
    b.Dword(0);
    return b;
}

// A fresh OTHER folder of the application for one test, restored afterwards.
struct ListFolder {
    std::string os = TestSupport::MakeTempSubdir("other");
    CString folder = ProgramPath(os);
    std::string file = os + "/LIFE.LST";
    CString saved = TestSupport::Agency().m_strOtherDir;
    ListFolder() { TestSupport::Agency().m_strOtherDir = folder; }
    ~ListFolder() { TestSupport::Agency().m_strOtherDir = saved; }
};

} // namespace

TEST(LifeCorpTest, LoadDropsEntriesWithoutAName) {
    ListFolder dir;
    WriteFileBytes(dir.file, ListImage().bytes());
    CLifeCorp list;
    list.m_arrGas.Add(NewLine("古い", ""));
    EXPECT_TRUE(list.Load());
    ASSERT_EQ(1, list.m_arrElec.GetSize());
    ASSERT_EQ(2, list.m_arrWater.GetSize());
    EXPECT_EQ(CString("町水道課"), list.m_arrWater[1]->m_strName);
    EXPECT_EQ(2, list.m_arrWater[1]->m_nVersion);
    EXPECT_EQ(0, list.m_arrGas.GetSize());

    EXPECT_TRUE(list.Save());
    TestSupport::SaveArtifact(dir.file, "life-list");
    EXPECT_EQ(ToHex(ListImageWithoutEmptyNames().bytes()), ToHex(ReadFileBytes(dir.file)));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST(LifeCorpTest, StoringKeepsEmptyNamesAndCopiesAreDeep) {
    CLifeCorp list;
    list.m_arrGas.Add(NewLine("", "03-1"));
    ArchiveBytes b;
    b.Byte(1).Dword(0).Dword(0).Dword(1).Byte(1).Str("").Str("03-1");
    EXPECT_EQ(b.bytes(), Store(list));

    CLifeCorp copy;
    copy = list;
    list.RemoveAll();
    EXPECT_EQ(b.bytes(), Store(copy));
}

TEST(LifeCorpTest, MissingOrDamagedFilesLoadWithoutAMessage) {
    ListFolder dir;
    CLifeCorp list;
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(0, list.m_arrElec.GetSize());

    // Cut inside the second water entry: the entries read whole stay, nothing half-read.
    std::string image = ListImage().bytes();
    std::string cut = image.substr(0, image.find("011-1") + 7);
    WriteFileBytes(dir.file, cut);
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(1, list.m_arrElec.GetSize());
    ASSERT_EQ(1, list.m_arrWater.GetSize());
    EXPECT_EQ(CString("011-1"), list.m_arrWater[0]->m_strTel);

    // A count no file could hold fails at once.
    ArchiveBytes huge;
    huge.Byte(1).Dword(0x7FFFFFFF).Byte(1).Str("a").Str("b");
    WriteFileBytes(dir.file, huge.bytes());
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(0, list.m_arrElec.GetSize());
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());

    // Every cut of a good file fails the same way.
    for (size_t n = 0; n < image.size(); ++n) {
        WriteFileBytes(dir.file, image.substr(0, n));
        CLifeCorp partial;
        EXPECT_FALSE(partial.Load()) << n;
        for (const CLifeLineArray* arr : {&partial.m_arrElec, &partial.m_arrWater})
            for (INT_PTR i = 0; i < arr->GetSize(); ++i)
                EXPECT_FALSE(arr->GetAt(i)->m_strName.IsEmpty());
    }
}

TEST(LifeCorpTest, AFileThatCannotBeCreatedIsReported) {
    ListFolder dir;
    CLifeCorp list;
    list.m_arrElec.Add(NewLine("東和電力", "1"));
    TestSupport::Agency().m_strOtherDir = dir.folder + "\\無い";
    EXPECT_FALSE(list.Save());
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(CString("LIFE.LSTが作成できません"), shown[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_OK), shown[0].type & 0x0F);
    EXPECT_EQ(1, list.m_arrElec.GetSize());
}

namespace {

// Writes a few bytes and then fails the way a full disk does.
class CFailingRecord : public CObject {
public:
    void Serialize(CArchive& ar) override {
        ar << 0x11111111 << 0x22222222;
        ar.Flush();
        AfxThrowFileException(CFileException::diskFull);
    }
};

class CBytesRecord : public CObject {
public:
    explicit CBytesRecord(std::string bytes) : m_bytes(std::move(bytes)) {}
    void Serialize(CArchive& ar) override {
        ar.Write(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
    }
    std::string m_bytes;
};

// No temporary file of a save (".LIFE.LST.<unique>") is left in the folder.
bool NoTemporaryLeft(const CString& folder) {
    CFileFind find;
    return !find.FindFile(folder + "\\.LIFE.LST.*");
}

} // namespace

TEST(ListFileTest, AFailedWriteKeepsTheOldListWhole) {
    ListFolder dir;
    WriteFileBytes(dir.file, "old list");
    CString path = dir.folder + "\\LIFE.LST";
    CFailingRecord failing;
    int nCause = -1;
    try {
        StoreListFile(path, failing);
    } catch (CFileException* e) {
        nCause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(CFileException::diskFull, nCause);
    EXPECT_EQ("old list", ReadFileBytes(dir.file));
    EXPECT_TRUE(NoTemporaryLeft(dir.folder));
}

TEST(ListFileTest, ReplacesTheListWhileAReaderHoldsIt) {
    ListFolder dir;
    CString path = dir.folder + "\\LIFE.LST";
    // A file under the name older builds used (a crash's leftover, or planted) is not
    // ours: it is left alone.
    WriteFileBytes(dir.file + ".tmp", "stale stale stale stale");
    WriteFileBytes(dir.file, "old list");
    CFile reader;
    ASSERT_TRUE(reader.Open(path, CFile::modeRead | CFile::shareDenyNone));
    CBytesRecord fresh("new");
    EXPECT_TRUE(StoreListFile(path, fresh));
    EXPECT_EQ("new", ReadFileBytes(dir.file));
    // The reader goes on with the list it opened, never a mixture.
    char buf[16] = {};
    EXPECT_EQ(8u, reader.Read(buf, sizeof buf));
    EXPECT_EQ(std::string("old list"), std::string(buf, 8));
    EXPECT_EQ("stale stale stale stale", ReadFileBytes(dir.file + ".tmp"));
    EXPECT_TRUE(NoTemporaryLeft(dir.folder));
}

// Every save writes a file of its own; two PCs saving at once each put a whole list in
// place, the last one wins, and neither touches the other's file.
TEST(ListFileTest, AnotherWritersTemporaryFileNeitherBlocksNorIsTouched) {
    ListFolder dir;
    CString path = dir.folder + "\\LIFE.LST";
    WriteFileBytes(dir.file, "old list");
    CFile other;
    ASSERT_TRUE(
        other.Open(path + ".tmp", CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
    other.Write("half", 4);
    CBytesRecord fresh("new");
    EXPECT_TRUE(StoreListFile(path, fresh));
    EXPECT_EQ("new", ReadFileBytes(dir.file));
    other.Close();
    EXPECT_EQ("half", ReadFileBytes(dir.file + ".tmp"));
}

namespace {

// The lists of one PC as (name, telephone) pairs of CP932 bytes, utility by utility.
std::vector<std::vector<std::pair<std::string, std::string>>> Entries(const CLifeCorp& list) {
    std::vector<std::vector<std::pair<std::string, std::string>>> out;
    for (const CLifeLineArray* arr : {&list.m_arrElec, &list.m_arrWater, &list.m_arrGas}) {
        out.emplace_back();
        for (INT_PTR i = 0; i < arr->GetSize(); ++i)
            out.back().emplace_back(static_cast<LPCSTR>(arr->GetAt(i)->m_strName),
                                    static_cast<LPCSTR>(arr->GetAt(i)->m_strTel));
    }
    return out;
}

} // namespace

// Two PCs over one folder each read the list when their page opened; each teaches it a
// company, and neither loses the other's.
TEST(LifeCorpTest, TwoPcsTeachingTheListKeepEachOthersCompanies) {
    ListFolder dir;
    WriteFileBytes(dir.file, ListImageWithoutEmptyNames().bytes());
    CLifeCorp pcA, pcB;
    ASSERT_TRUE(pcA.Load());
    ASSERT_TRUE(pcB.Load());

    CLifeCorp taughtA;
    taughtA.m_arrGas.Add(NewLine("北ガス", "011-3"));
    EXPECT_TRUE(pcA.TeachAndSave(taughtA));
    CLifeCorp taughtB;
    taughtB.m_arrElec.Add(NewLine("東和電力 北支店", "0120-000-111")); // listed already
    taughtB.m_arrElec.Add(NewLine("東和電力 北支店", "0120-000-222")); // another number
    taughtB.m_arrWater.Add(NewLine("村水道係", ""));                   // no telephone
    taughtB.m_arrWater.Add(NewLine("", "011-9"));                      // no name
    EXPECT_TRUE(pcB.TeachAndSave(taughtB));

    CLifeCorp reread;
    ASSERT_TRUE(reread.Load());
    const std::vector<std::vector<std::pair<std::string, std::string>>> kWant = {
        {{"東和電力 北支店", "0120-000-111"}, {"東和電力 北支店", "0120-000-222"}},
        {{"市水道局", "011-1"}, {"町水道課", ""}},
        {{"北ガス", "011-3"}}};
    EXPECT_EQ(kWant, Entries(reread));
    EXPECT_EQ(kWant, Entries(pcB)) << "B read A's change before it wrote";

    // Teaching what is listed already leaves the file as it is, byte for byte.
    std::string before = ReadFileBytes(dir.file);
    EXPECT_TRUE(pcA.TeachAndSave(taughtB));
    EXPECT_EQ(before, ReadFileBytes(dir.file));
    EXPECT_EQ(kWant, Entries(pcA));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST(LifeCorpTest, TeachingWithoutAFolderKeepsTheEntriesAndSaysSo) {
    ListFolder dir;
    TestSupport::Agency().m_strOtherDir = dir.folder + "\\無い";
    CLifeCorp list, taught;
    taught.m_arrElec.Add(NewLine("東和電力", "1"));
    EXPECT_FALSE(list.TeachAndSave(taught));
    EXPECT_EQ(1, list.m_arrElec.GetSize());
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(CString("LIFE.LSTが作成できません"), shown[0].text);
}

// A missing file is made even when nothing new was taught.
TEST(LifeCorpTest, TeachingNothingMakesAMissingFile) {
    ListFolder dir;
    CLifeCorp list, taught;
    EXPECT_TRUE(list.TeachAndSave(taught));
    ArchiveBytes empty;
    empty.Byte(1).Dword(0).Dword(0).Dword(0);
    EXPECT_EQ(ToHex(empty.bytes()), ToHex(ReadFileBytes(dir.file)));
}
