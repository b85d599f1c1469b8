/*
 * Checks the two payment archives, one grouped by building and one by customer, first as bytes in
 * memory and then as files. Builder functions make groups with fixed contents and matching image
 * functions write the bytes expected for them, so both sides must change together. The file tests
 * run once for each archive: BuildingFile and CustFile give the shared fixture the file name and
 * access to the groups, and DataFolder points the application at a fresh folder. A failed load
 * must keep the groups in memory, and a failed save must keep the old file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "model/BuildingArchive.h"
#include "model/CustArchive.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "tests/model/RecordTestUtil.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

// The caller takes over the new object: it is either added to a list of a group or handed to
// ImageOf, which deletes it.
CBillMonth* NewSlip(const char* number, int nTotal) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = number;
    p->m_strTitle = "管理料";
    p->m_nTotal = nTotal;
    p->m_dateBill = CDate(2019, 3, 31);
    return p;
}

CObvention* NewEntry(const char* numbers, int nAmount) {
    CObvention* p = new CObvention;
    p->m_strBillNumbers = numbers;
    p->m_strContent = "送金";
    p->m_nAmount = nAmount;
    p->m_dateReceived = CDate(2019, 4, 25);
    return p;
}

// The stored image of a leaf record; their own layouts are checked with their classes.
std::string ImageOf(CObject* p) {
    // The image is taken before the delete, so p must come from new and the caller must not use it
    // afterwards. This lets a builder call be passed in directly.
    std::string bytes = StoreImage([&](CArchive& ar) { p->Serialize(ar); });
    delete p;
    return bytes;
}

// A building group with one record in each of its six lists.
CPayBuilding* NewFullBuilding(DWORD nId) {
    // Neighbouring lists get different contents, so lists stored in the wrong order change the
    // image. The amounts fit together: 80000 less the fee of 5500 leaves the 74500 that is
    // remitted and settled.
    CPayBuilding* p = new CPayBuilding;
    p->m_nBuildingId = nId;
    p->m_arrFeeSlips.Add(NewSlip("00000001", 5500));
    p->m_arrOwnerSlips.Add(NewSlip("00000002", -80000));
    p->m_arrSettlementReceipts.Add(NewEntry("00000002", 80000));
    p->m_arrRemittances.Add(NewEntry("", 74500));
    p->m_arrDeductionSlips.Add(NewSlip("00000003", 1200));
    p->m_arrSettlements.Add(NewSlip("00000004", 74500));
    return p;
}

// Each list is a four-byte count followed by its records. The last two lists, deduction slips and
// settlements, exist only from version 2 on, so this image cannot serve for a version-1 group.
ArchiveBytes& FullBuildingImage(ArchiveBytes& b, DWORD nId) {
    b.Byte(2).Dword(nId);
    b.Dword(1).Raw(ImageOf(NewSlip("00000001", 5500)));
    b.Dword(1).Raw(ImageOf(NewSlip("00000002", -80000)));
    b.Dword(1).Raw(ImageOf(NewEntry("00000002", 80000)));
    b.Dword(1).Raw(ImageOf(NewEntry("", 74500)));
    b.Dword(1).Raw(ImageOf(NewSlip("00000003", 1200)));
    return b.Dword(1).Raw(ImageOf(NewSlip("00000004", 74500)));
}

// Bill totals rise by one, so two bills hold 60000 and 60001 and a change of order would show.
// With nBills 0 the bill list is empty, but the single receipt is still there.
CPayCust* NewCust(DWORD nId, int nBills) {
    CPayCust* p = new CPayCust;
    p->m_nCustId = nId;
    for (int i = 0; i < nBills; ++i)
        p->m_arrBills.Add(NewSlip("00000010", 60000 + i));
    p->m_arrReceipts.Add(NewEntry("00000010", 60000));
    return p;
}

// The default of 1 is the version that a new CPayCust stores; another value serves the test that
// versions survive a load.
ArchiveBytes& CustImage(ArchiveBytes& b, DWORD nId, int nBills, BYTE nVersion = 1) {
    b.Byte(nVersion).Dword(nId).Dword(nBills);
    for (int i = 0; i < nBills; ++i)
        b.Raw(ImageOf(NewSlip("00000010", 60000 + i)));
    return b.Dword(1).Raw(ImageOf(NewEntry("00000010", 60000)));
}

// A record that could not be read must not stay behind as a null slot, because code that walks the
// list would dereference it.
template <class TArray> void ExpectNoEmptySlot(const TArray& arr) {
    for (INT_PTR i = 0; i < arr.GetSize(); ++i)
        EXPECT_NE(nullptr, arr.GetAt(i));
}

} // namespace

TEST(BuildingArchiveTest, StoresItsLayoutAndReadsItBack) {
    CBuildingArchive archive;
    archive.m_arrBuildings.Add(NewFullBuilding(0x5D3A1F00));
    CPayBuilding* pEmpty = new CPayBuilding;
    pEmpty->m_nBuildingId = 0xFFFFFFFF;
    archive.m_arrBuildings.Add(pEmpty);

    ArchiveBytes b;
    b.Byte(1).Dword(2);
    FullBuildingImage(b, 0x5D3A1F00);
    // A group without records still writes all six counts as zero, since a reader of version 2
    // expects six lists whatever they hold.
    b.Byte(2).Dword(0xFFFFFFFF).Dword(0).Dword(0).Dword(0).Dword(0).Dword(0).Dword(0);
    EXPECT_EQ(ToHex(b.bytes()), ToHex(Store(archive)));

    CBuildingArchive loaded;
    EXPECT_EQ(0u, Load(loaded, b.bytes()));
    ASSERT_EQ(2, loaded.m_arrBuildings.GetSize());
    const CPayBuilding& first = *loaded.m_arrBuildings[0];
    EXPECT_EQ(0x5D3A1F00u, first.m_nBuildingId);
    EXPECT_EQ(-80000, first.m_arrOwnerSlips[0]->m_nTotal);
    EXPECT_EQ(74500, first.m_arrRemittances[0]->m_nAmount);
    EXPECT_EQ(CString("00000004"), first.m_arrSettlements[0]->m_strNumber);
    EXPECT_EQ(b.bytes(), Store(loaded));
}

TEST(BuildingArchiveTest, AVersionOneGroupGainsTheTwoNewListsWhenStoredAgain) {
    // A version-1 group stops after four lists; the group after it must still be found.
    ArchiveBytes b;
    b.Byte(1).Dword(2);
    // One fee slip, two empty lists and one remittance, then the next group begins at once. A
    // reader that expected six lists here would take the version byte of group 0x20 as part of a
    // count.
    b.Byte(1).Dword(0x10).Dword(1).Raw(ImageOf(NewSlip("00000001", 5500)));
    b.Dword(0).Dword(0).Dword(1).Raw(ImageOf(NewEntry("", 74500)));
    FullBuildingImage(b, 0x20);
    CBuildingArchive archive;
    EXPECT_EQ(0u, Load(archive, b.bytes()));
    ASSERT_EQ(2, archive.m_arrBuildings.GetSize());
    const CPayBuilding& old = *archive.m_arrBuildings[0];
    // The load already raises the group to version 2, so storing it adds two zero counts, eight
    // bytes more than were read.
    EXPECT_EQ(2, old.m_nVersion);
    EXPECT_EQ(1, old.m_arrFeeSlips.GetSize());
    EXPECT_EQ(1, old.m_arrRemittances.GetSize());
    EXPECT_EQ(0, old.m_arrDeductionSlips.GetSize());
    EXPECT_EQ(0, old.m_arrSettlements.GetSize());
    EXPECT_EQ(0x20u, archive.m_arrBuildings[1]->m_nBuildingId);

    ArchiveBytes again;
    again.Byte(1).Dword(2);
    again.Byte(2).Dword(0x10).Dword(1).Raw(ImageOf(NewSlip("00000001", 5500)));
    again.Dword(0).Dword(0).Dword(1).Raw(ImageOf(NewEntry("", 74500))).Dword(0).Dword(0);
    FullBuildingImage(again, 0x20);
    EXPECT_EQ(ToHex(again.bytes()), ToHex(Store(archive)));
}

TEST(BuildingArchiveTest, AGroupIsAlwaysStoredAsVersionTwo) {
    // Six lists follow whatever the byte in memory says; a 1 would misread the whole file.
    CBuildingArchive archive;
    archive.m_arrBuildings.Add(NewFullBuilding(7));
    archive.m_arrBuildings[0]->m_nVersion = 1;
    // This second group is the probe. Had the first been stored with a 1, the reader would stop
    // after four lists and take the fifth count for the start of this group.
    archive.m_arrBuildings.Add(NewFullBuilding(8));
    std::string image = Store(archive);
    CBuildingArchive loaded;
    EXPECT_EQ(0u, Load(loaded, image));
    ASSERT_EQ(2, loaded.m_arrBuildings.GetSize());
    EXPECT_EQ(1, loaded.m_arrBuildings[0]->m_arrSettlements.GetSize());
    EXPECT_EQ(8u, loaded.m_arrBuildings[1]->m_nBuildingId);
}

TEST(BuildingArchiveTest, LoadingReplacesTheGroupsHeldAndKeepsTheVersionRead) {
    ArchiveBytes b;
    // The archive's own version byte is not normalised as a group's is: the 3 must come back
    // unchanged when stored.
    b.Byte(3).Dword(1);
    FullBuildingImage(b, 0x30);
    CBuildingArchive archive;
    archive.m_arrBuildings.Add(NewFullBuilding(0x10));
    archive.m_arrBuildings.Add(NewFullBuilding(0x20));
    EXPECT_EQ(0u, Load(archive, b.bytes()));
    EXPECT_EQ(3, archive.m_nVersion);
    ASSERT_EQ(1, archive.m_arrBuildings.GetSize());
    EXPECT_EQ(0x30u, archive.m_arrBuildings[0]->m_nBuildingId);
    EXPECT_EQ(b.bytes(), Store(archive));
}

TEST(BuildingArchiveTest, EveryCutOfAnImageFailsWithoutAnEmptySlot) {
    ArchiveBytes b;
    b.Byte(1).Dword(2);
    FullBuildingImage(b, 1);
    FullBuildingImage(b, 2);
    // The check looks at whatever a failed load left behind, both the groups themselves and the
    // fee slips inside them.
    ExpectEveryCutFails<CBuildingArchive>(b.bytes(), [](const CBuildingArchive& a, size_t) {
        ExpectNoEmptySlot(a.m_arrBuildings);
        for (INT_PTR i = 0; i < a.m_arrBuildings.GetSize(); ++i)
            ExpectNoEmptySlot(a.m_arrBuildings[i]->m_arrFeeSlips);
    });
    // A count that no file of this size could hold fails before anything is allocated.
    ArchiveBytes huge;
    // The count claims 4294967295 groups, yet only five bytes follow it: a version byte and one
    // number.
    huge.Byte(1).Dword(0xFFFFFFFF).Byte(2).Dword(1);
    CBuildingArchive archive;
    EXPECT_EQ(CArchiveException::endOfFile, ArchiveFailure([&] { Load(archive, huge.bytes()); }));
    EXPECT_EQ(0, archive.m_arrBuildings.GetSize());
}

TEST(CustArchiveTest, StoresItsLayoutAndKeepsTheVersionsRead) {
    CCustArchive archive;
    archive.m_arrCusts.Add(NewCust(0x5D3A1F01, 2));
    archive.m_arrCusts.Add(NewCust(0x5D3A1F02, 0));
    ArchiveBytes b;
    b.Byte(1).Dword(2);
    CustImage(b, 0x5D3A1F01, 2);
    CustImage(b, 0x5D3A1F02, 0);
    EXPECT_EQ(ToHex(b.bytes()), ToHex(Store(archive)));

    // Versions are written back as they were read.
    ArchiveBytes other;
    // Archive version 4 and customer version 3 are chosen to differ from each other and from the 1
    // of new objects. Unlike a building group, a customer group is stored with the version it was
    // read with.
    other.Byte(4).Dword(1);
    CustImage(other, 9, 1, 3);
    CCustArchive loaded;
    // This customer must be gone after the load, so the count of 1 below is the group from the
    // image.
    loaded.m_arrCusts.Add(NewCust(1, 1));
    EXPECT_EQ(0u, Load(loaded, other.bytes()));
    EXPECT_EQ(4, loaded.m_nVersion);
    ASSERT_EQ(1, loaded.m_arrCusts.GetSize());
    EXPECT_EQ(3, loaded.m_arrCusts[0]->m_nVersion);
    EXPECT_EQ(9u, loaded.m_arrCusts[0]->m_nCustId);
    EXPECT_EQ(60000, loaded.m_arrCusts[0]->m_arrBills[0]->m_nTotal);
    EXPECT_EQ(other.bytes(), Store(loaded));

    ExpectEveryCutFails<CCustArchive>(
        b.bytes(), [](const CCustArchive& a, size_t) { ExpectNoEmptySlot(a.m_arrCusts); });
}

// ---- The files ----

namespace {

// A fresh data folder of the application for one test, restored afterwards.
struct DataFolder {
    // The order of the members matters: folder is derived from os, and saved has to take the old
    // setting before the constructor body replaces it. The destructor puts it back even when an
    // assertion ends the test early.
    std::string os = TestSupport::MakeTempSubdir("data");
    CString folder = ProgramPath(os);
    CString saved = TestSupport::Agency().m_strDataDir;
    DataFolder() { TestSupport::Agency().m_strDataDir = folder; }
    ~DataFolder() { TestSupport::Agency().m_strDataDir = saved; }
};

// What the file tests need to know of each archive.
struct BuildingFile {
    using Archive = CBuildingArchive;
    static constexpr const char* kName = "ARCHIVE.DAT";
    static void AddGroup(Archive& a, DWORD nId) { a.m_arrBuildings.Add(NewFullBuilding(nId)); }
    static INT_PTR Groups(const Archive& a) { return a.m_arrBuildings.GetSize(); }
    static DWORD IdAt(const Archive& a, INT_PTR i) { return a.m_arrBuildings[i]->m_nBuildingId; }
};

// Offers the same names as BuildingFile, because the typed tests reach an archive only through
// them; a further archive would need the same set. Each customer added here has exactly one bill.
struct CustFile {
    using Archive = CCustArchive;
    static constexpr const char* kName = "ARCHIVE.CUT";
    static void AddGroup(Archive& a, DWORD nId) { a.m_arrCusts.Add(NewCust(nId, 1)); }
    static INT_PTR Groups(const Archive& a) { return a.m_arrCusts.GetSize(); }
    static DWORD IdAt(const Archive& a, INT_PTR i) { return a.m_arrCusts[i]->m_nCustId; }
};

// The fixture is built anew for each test and each archive, so dir gives every one of them its own
// folder and no file carries over.
template <class T> class PaymentArchiveFileTest : public ::testing::Test {
protected:
    using Archive = typename T::Archive;

    // FilePath and ProgramFilePath lead to the same file. This form is for direct system calls and
    // the byte helpers, the other for the application's own file classes, which take a backslash
    // path.
    std::string FilePath() const { return dir.os + "/" + T::kName; }
    CString ProgramFilePath() const { return dir.folder + "\\" + T::kName; }

    // The image of an archive holding groups with the given numbers.
    std::string ImageWith(std::initializer_list<DWORD> ids) const {
        // Relies on Store, whose layout the tests above compare byte by byte, so the file tests
        // need no images written by hand.
        Archive a;
        for (DWORD n : ids)
            T::AddGroup(a, n);
        return Store(a);
    }

    std::vector<DWORD> Ids(const Archive& a) const {
        std::vector<DWORD> ids;
        for (INT_PTR i = 0; i < T::Groups(a); ++i)
            ids.push_back(T::IdAt(a, i));
        return ids;
    }

    // The one message shown since the test began; it must name the file and say why.
    void ExpectOneMessage(const char* reason) const {
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        // Stops before shown[0] is touched when nothing was shown, but leaves only this helper;
        // the calling test goes on. Tests with several cases must clear the messages before each
        // one, or the count would add up.
        ASSERT_EQ(1u, shown.size());
        EXPECT_NE(-1, shown[0].text.Find(T::kName)) << shown[0].text;
        EXPECT_NE(-1, shown[0].text.Find(reason)) << shown[0].text;
        EXPECT_EQ(static_cast<UINT>(MB_OK), shown[0].type & MB_TYPEMASK);
    }

    DataFolder dir;
};

using ArchiveFiles = ::testing::Types<BuildingFile, CustFile>;
TYPED_TEST_SUITE(PaymentArchiveFileTest, ArchiveFiles);

} // namespace

TYPED_TEST(PaymentArchiveFileTest, AMissingFileIsAnEmptyArchiveThatSaveCreates) {
    typename TestFixture::Archive archive;
    // Held before the load to show that a missing file leaves memory alone: group 5 is still there
    // afterwards, and no message appears.
    TypeParam::AddGroup(archive, 5);
    EXPECT_TRUE(archive.Load());
    EXPECT_EQ(std::vector<DWORD>{5}, this->Ids(archive));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());

    typename TestFixture::Archive empty;
    EXPECT_TRUE(empty.Load());
    EXPECT_TRUE(empty.Save());
    // An empty archive is five bytes, version 1 and a count of zero.
    EXPECT_EQ(HexBytes("01 00000000"), ReadFileBytes(this->FilePath()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributes(this->ProgramFilePath() + ".tmp"));
}

TYPED_TEST(PaymentArchiveFileTest, SaveAndLoadRoundTripAndAShorterArchiveShortensTheFile) {
    typename TestFixture::Archive archive;
    for (DWORD n : {0x11u, 0x22u, 0x33u})
        TypeParam::AddGroup(archive, n);
    ASSERT_TRUE(archive.Save());
    TestSupport::SaveArtifact(this->FilePath(), "payment-archive");
    EXPECT_EQ(this->ImageWith({0x11, 0x22, 0x33}), ReadFileBytes(this->FilePath()));

    typename TestFixture::Archive loaded;
    // Differs from every number in the file, so it would show up in the list if loading added to
    // the groups instead of replacing them.
    TypeParam::AddGroup(loaded, 0x99);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ((std::vector<DWORD>{0x11, 0x22, 0x33}), this->Ids(loaded));

    loaded.RemoveAll();
    // Going from three groups to one makes the new image shorter; a save that overwrote the file
    // without truncating it would leave old bytes at the end.
    TypeParam::AddGroup(loaded, 0x44);
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(this->ImageWith({0x44}), ReadFileBytes(this->FilePath()));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TYPED_TEST(PaymentArchiveFileTest, ALoadThatFailsSaysWhyAndKeepsTheArchiveHeld) {
    const std::string good = this->ImageWith({0x11, 0x22});
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
    };
    CFile holder;
    // Writes a whole, readable file first, so that only the open handle can make the load fail.
    // holder lives outside the lambda and stays open until the loop aborts it.
    auto hold = [&](UINT nShare) {
        WriteFileBytes(this->FilePath(), good);
        ASSERT_TRUE(holder.Open(this->ProgramFilePath(), CFile::modeReadWrite | nShare));
    };
    // The reasons fall into three kinds: damaged content, a file in use, and a file that cannot be
    // opened. The impossible count is 0x7FFFFFFF with a single byte after it. Even a holder that
    // denies nothing counts as in use, since it has the file open for writing and could change it
    // during the load.
    const Case cases[] = {
        {"cut short", [&] { WriteFileBytes(this->FilePath(), good.substr(0, good.size() - 3)); },
         "壊れている"},
        {"impossible count", [&] { WriteFileBytes(this->FilePath(), HexBytes("01 FFFFFF7F 02")); },
         "壊れている"},
        {"held denying reads", [&] { hold(CFile::shareExclusive); }, "使用中"},
        {"held denying writes", [&] { hold(CFile::shareDenyWrite); }, "使用中"},
        {"held by a writer who denies nothing", [&] { hold(CFile::shareDenyNone); }, "使用中"},
        {"a folder in its place", [&] { ::mkdir(this->FilePath().c_str(), 0700); }, "開けない"},
        {"no data folder",
         [&] { TestSupport::Agency().m_strDataDir = this->dir.folder + "\\無い"; }, "開けない"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(this->FilePath().c_str());
        ::rmdir(this->FilePath().c_str());
        // Set again for each case, because a case may point it at a folder that does not exist.
        // The two calls above clear what the last case left at the path, whether a file or a
        // folder.
        TestSupport::Agency().m_strDataDir = this->dir.folder;
        AfxGetScriptedMessageBox().ClearShown();
        c.arrange();
        // Taken after the case is arranged, so the later comparison is with the file as the load
        // found it, damaged or not.
        std::string before = ReadFileBytes(this->FilePath());

        typename TestFixture::Archive archive;
        TypeParam::AddGroup(archive, 0x77);
        EXPECT_FALSE(archive.Load());
        // Nothing half-read: a purge that went on would write this over the whole history.
        EXPECT_EQ(std::vector<DWORD>{0x77}, this->Ids(archive));
        this->ExpectOneMessage(c.reason);
        EXPECT_EQ(before, ReadFileBytes(this->FilePath()));
        // Lets go of the file before the next case removes and rewrites it; cases that never
        // opened holder pass through here too.
        holder.Abort();
    }
}

TYPED_TEST(PaymentArchiveFileTest, ASaveThatFailsSaysSoAndKeepsTheOldFile) {
    const std::string old = this->ImageWith({0x11, 0x22});
    const std::string tmp = this->FilePath() + ".tmp";
    struct Case {
        const char* name;
        std::function<void(CFile&)> arrange;
    };
    // Both holders only read, but neither lets others write, so the save cannot replace the file
    // under them.
    const Case cases[] = {
        {"another PC reads the archive",
         [&](CFile& f) {
             ASSERT_TRUE(f.Open(this->ProgramFilePath(), CFile::modeRead | CFile::shareExclusive));
         }},
        {"another PC holds it denying writes",
         [&](CFile& f) {
             ASSERT_TRUE(f.Open(this->ProgramFilePath(), CFile::modeRead | CFile::shareDenyWrite));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(tmp.c_str());
        ::rmdir(tmp.c_str());
        // Each case starts from the same two groups on disk, while the archive to be saved holds
        // only 0x33; a save that got through would be plain to see.
        WriteFileBytes(this->FilePath(), old);
        AfxGetScriptedMessageBox().ClearShown();
        CFile other;
        // The handle stays open across the save and is released only after the message has been
        // checked.
        c.arrange(other);

        typename TestFixture::Archive archive;
        TypeParam::AddGroup(archive, 0x33);
        EXPECT_FALSE(archive.Save());
        this->ExpectOneMessage("保存できませんでした");
        // Must come before the reload below, which would otherwise be refused because the file is
        // in use.
        other.Abort();
        EXPECT_EQ(old, ReadFileBytes(this->FilePath()));

        // What a purge does next: reload, and find the archive as it was.
        typename TestFixture::Archive again;
        TypeParam::AddGroup(again, 0x33);
        ::rmdir(tmp.c_str());
        EXPECT_TRUE(again.Load());
        // The groups come from the old file alone: 0x33 neither reached the disk nor stayed in
        // memory after the reload.
        EXPECT_EQ((std::vector<DWORD>{0x11, 0x22}), this->Ids(again));
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributes(this->ProgramFilePath() + ".tmp"));

    // No data folder at all.
    TestSupport::Agency().m_strDataDir = this->dir.folder + "\\無い";
    // Drops the message of the last case, so that the one counted below belongs to this save.
    AfxGetScriptedMessageBox().ClearShown();
    typename TestFixture::Archive archive;
    EXPECT_FALSE(archive.Save());
    this->ExpectOneMessage("保存できませんでした");
}
