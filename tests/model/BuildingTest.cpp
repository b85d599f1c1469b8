/*
 * Checks that a building survives its binary image in format versions 1 to 9, that saving to disk
 * succeeds, refuses or does nothing as its state demands, and that room sorting, fee text and item
 * lookup give fixed results. BuildingImage lays out the building's own fields by hand from a
 * Content and takes nested records from Store, so the building's layout is compared with bytes
 * that its own writer did not make. Most tests load such an image, change the building and compare
 * its stored bytes in hex. The file tests point the shared agency object at a temporary folder and
 * restore it afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "tests/model/RecordTestUtil.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

// What a building image holds; each group of a later version carries data of its own so
// that a group read from the wrong place shows.
struct Content {
    // Also names the file on disk: the save tests expect 684F7E20.BLD for this id.
    DWORD nId = 0x684F7E20;
    DWORD dwFlags = 0x00000005;
    DWORD nStamp = 0x684F0000;
    CString strMgmtNo = "0012";
    DWORD bAdvance = 1;
    BOOL bCleaning = TRUE;
    int nWaterUnitPrice = 180;
    int nWaterTotal = 45000;
    CString strSchool = "東小学校";
    CString strJunior = "西中学校";
    double dWaterNow = 1234.5;
    double dWaterPrev = 1200.25;
    CDate dateWaterRead = CDate(2025, 5, 20);
    double dWaterUsage = 34.25;
    BOOL bDemand = TRUE;
    DWORD bHasAccount = 1;
    struct Room {
        DWORD nCustId, dwFlags;
        int n; // chooses the texts
    };
    // Neither room carries the 0x80000000 bit, so both survive reading. The number n gives the
    // texts: 0 yields room 101 and 1 yields room 102.
    std::vector<Room> rooms = {{0x684F7E21, 0x01000000, 0}, {0x684F7E22, 0x02000000, 1}};
};

// The values a building keeps for the groups a file of that version lacks.
Content AsReadFrom(BYTE nVersion) {
    // Each test of the version drops the group that came in with that number, and the tests
    // accumulate. Version 4 keeps the management number, advance flag and cleaning but loses the
    // water, school, demand and account values; version 9 keeps everything. The empty values match
    // those of a newly built CBuilding, so this holds only when reading into a fresh one.
    Content c;
    if (nVersion < 2)
        c.strMgmtNo = "";
    if (nVersion < 3)
        c.bAdvance = 0;
    if (nVersion < 4)
        c.bCleaning = FALSE;
    if (nVersion < 5)
        c.nWaterUnitPrice = c.nWaterTotal = 0;
    if (nVersion < 6) {
        c.strSchool = c.strJunior = "";
        c.dWaterNow = c.dWaterPrev = 0;
        c.dateWaterRead = CDate();
    }
    if (nVersion < 7)
        c.dWaterUsage = 0;
    if (nVersion < 8)
        c.bDemand = FALSE;
    if (nVersion < 9)
        c.bHasAccount = 0;
    return c;
}

COwner Owner() {
    COwner owner;
    owner.m_strName = "大家一郎";
    owner.m_account.m_strBankName = "東和銀行";
    return owner;
}

std::string TermsBytes() {
    CRes res;
    res.m_strBuildingName = "東和ハイツ";
    res.m_strAddress = "大阪市北区1-2-3";
    return Store(res);
}

// Returns a new slip that the caller must free; BuildingImage holds it in a unique_ptr just long
// enough to store it.
CBillMonth* Slip(const char* number, int nTotal) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = number;
    p->m_nTotal = nTotal;
    p->m_dateBill = CDate(2025, 5, 1);
    return p;
}

// The caller owns the result, as with Slip.
CObvention* Receipt(int nAmount) {
    CObvention* p = new CObvention;
    p->m_nAmount = nAmount;
    p->m_strContent = "送金";
    return p;
}

// The record is written even without a cleaning entry, because from version 4 on the group is
// present in the image whether or not its list is empty.
std::string MaintenanceBytes(BOOL bCleaning) {
    CMaintenance m;
    if (bCleaning) {
        CCleaning* p = new CCleaning;
        p->m_strPlace = "階段";
        m.m_arrCleaning.Add(p);
    }
    return Store(m);
}

CAccount Account() {
    CAccount a;
    a.m_strBankName = "東和信金";
    a.m_strAccountNo = "1234567";
    return a;
}

// Lets a temporary such as the result of Owner() be stored in one expression: T&& binds to it, and
// inside the function the named parameter is an lvalue, which is what Store receives.
template <class T> std::string Bytes(T&& record) {
    return Store(record);
}

// The same arguments give the same bytes, which lets the damage test search an image for a room.
// With i = 1 the texts are "102", "入居者1" and "0012-102".
std::string RoomBytes(DWORD nCustId, DWORD dwFlags, int i) {
    CRoom room;
    room.m_nCustId = nCustId;
    room.m_dwFlags = dwFlags;
    room.m_strRoomNo.Format("%d", 101 + i);
    room.m_strName.Format("入居者%d", i);
    room.m_strMgmtNo.Format("0012-%d", 101 + i);
    return Store(room);
}

// A building image as a file of the given version holds it.
ArchiveBytes BuildingImage(BYTE nVersion, const Content& c = Content()) {
    // The order of the calls is the file layout, so a new group belongs at the end behind its own
    // version check. Version 1 stops after the rooms; version 4 goes on through the management
    // number, the advance flag and the maintenance record. Lists are written as a DWORD count
    // followed by their records.
    ArchiveBytes b;
    b.Byte(nVersion).Dword(c.nId).Dword(c.dwFlags).Str("一般1").Str("一般2");
    b.Dword(0x60000000).Dword(c.nStamp).Long(4);
    b.Raw(Bytes(Owner())).Raw(TermsBytes());
    CItem item("管理費");
    item.m_nAmount = 3000;
    b.Dword(1).Raw(Store(item));
    {
        // The slip is needed only for its bytes, so it is freed at the end of this block.
        std::unique_ptr<CBillMonth> p(Slip("00000001", 52000));
        b.Dword(1).Raw(Store(*p));
    }
    // Empty lists still take up their count of zero; leaving one out would shift all that follows
    // by four bytes.
    b.Dword(0).Dword(0);
    {
        std::unique_ptr<CBillMonth> p(Slip("00000002", -3000));
        b.Dword(1).Raw(Store(*p));
    }
    {
        std::unique_ptr<CObvention> p(Receipt(49000));
        b.Dword(1).Raw(Store(*p));
    }
    b.Dword(0);
    // This count sits directly before the first room, a position the damage test relies on when it
    // overwrites it.
    b.Dword(static_cast<DWORD>(c.rooms.size()));
    for (size_t i = 0; i < c.rooms.size(); ++i)
        b.Raw(RoomBytes(c.rooms[i].nCustId, c.rooms[i].dwFlags, c.rooms[i].n));
    if (nVersion >= 2)
        b.Str(c.strMgmtNo);
    if (nVersion >= 3)
        b.Dword(c.bAdvance);
    if (nVersion >= 4)
        b.Raw(MaintenanceBytes(c.bCleaning));
    if (nVersion >= 5)
        b.Long(c.nWaterUnitPrice).Long(c.nWaterTotal);
    if (nVersion >= 6) {
        b.Str(c.strSchool).Str(c.strJunior).Double(c.dWaterNow).Double(c.dWaterPrev);
        b.Date(c.dateWaterRead.m_nYear, c.dateWaterRead.m_nMonth, c.dateWaterRead.m_nDay);
    }
    if (nVersion >= 7)
        b.Double(c.dWaterUsage);
    // Demands are a counted list, so an absent demand is a zero count and not a gap.
    if (nVersion >= 8) {
        if (c.bDemand) {
            CDemand demand;
            demand.m_strNumber = "00000042";
            b.Dword(1).Raw(Store(demand));
        } else {
            b.Dword(0);
        }
    }
    // The flag is written in either case; the account record follows only when the flag is
    // nonzero, so a reader has to look at the flag before it knows where the image ends.
    if (nVersion >= 9) {
        b.Dword(c.bHasAccount);
        if (c.bHasAccount)
            b.Raw(Bytes(Account()));
    }
    return b;
}

} // namespace

TEST(BuildingTest, NewBuildingHoldsTheDefaults) {
    CBuilding building;
    EXPECT_EQ(9, building.m_nVersion);
    EXPECT_EQ(0u, building.m_dwFlags);
    EXPECT_EQ(1, building.m_nRoomsPerFloor);
    EXPECT_EQ(0u, building.m_timeCreated);
    EXPECT_EQ(0, building.m_arrRooms.GetSize());
    EXPECT_EQ(0, building.m_arrTenants.GetSize());
    // A new building already has two monthly items; the management fee test sets the mode and
    // ratio on them instead of adding its own.
    EXPECT_EQ(2, building.m_res.m_arrMonthlyItems.GetSize());
    EXPECT_EQ(0u, building.m_bHasAccount);
    EXPECT_FALSE(building.m_fileLock.IsOpen());
    EXPECT_EQ(0u, building.m_nLockCustId);
}

TEST(BuildingTest, EveryVersionReadsAndIsWrittenBackAsVersionNine) {
    for (BYTE nVersion = 1; nVersion <= 9; ++nVersion) {
        SCOPED_TRACE(int(nVersion));
        CBuilding building;
        ASSERT_EQ(0u, Load(building, BuildingImage(nVersion).bytes()));
        // The image was built from the full default Content, while the expectations come from what
        // that version can carry. A group read from the wrong place would show as a value that
        // differs here.
        Content c = AsReadFrom(nVersion);
        // Reading an old version raises the number in memory at once, not only when the building
        // is saved.
        EXPECT_EQ(9, building.m_nVersion);
        EXPECT_EQ(c.nId, building.m_nBuildingId);
        EXPECT_EQ(c.dwFlags, building.m_dwFlags);
        EXPECT_EQ(CString("一般2"), building.m_strText2);
        EXPECT_EQ(0x60000000u, building.m_timeCreated);
        // Read from memory there is no file time to take: the stored stamp stays.
        EXPECT_EQ(c.nStamp, building.m_timeStamp);
        EXPECT_EQ(4, building.m_nRoomsPerFloor);
        EXPECT_EQ(CString("大家一郎"), building.m_owner.m_strName);
        EXPECT_EQ(CString("東和ハイツ"), building.m_res.m_strBuildingName);
        ASSERT_EQ(1, building.m_arrItems.GetSize());
        EXPECT_EQ(3000, building.m_arrItems[0]->m_nAmount);
        ASSERT_EQ(1, building.m_arrSettlements.GetSize());
        EXPECT_EQ(52000, building.m_arrSettlements[0]->m_nTotal);
        EXPECT_EQ(0, building.m_arrDeductionSlips.GetSize());
        EXPECT_EQ(1, building.m_arrOwnerSlips.GetSize());
        EXPECT_EQ(1, building.m_arrSettlementReceipts.GetSize());
        ASSERT_EQ(2, building.m_arrRooms.GetSize());
        EXPECT_EQ(CString("102"), building.m_arrRooms[1]->m_strRoomNo);
        EXPECT_EQ(CString("0012-102"), building.m_arrRooms[1]->m_strMgmtNo);
        EXPECT_EQ(c.strMgmtNo, building.m_strMgmtNo);
        EXPECT_EQ(c.bAdvance, building.m_bAdvancePayment);
        EXPECT_EQ(c.bCleaning ? 1 : 0, building.m_maintenance.m_arrCleaning.GetSize());
        EXPECT_EQ(c.nWaterTotal, building.m_nWaterTotal);
        EXPECT_EQ(c.strJunior, building.m_strJuniorSchoolDistrict);
        EXPECT_EQ(c.dWaterPrev, building.m_dWaterPrev);
        EXPECT_EQ(c.dateWaterRead.m_nDay, building.m_dateWaterRead.m_nDay);
        EXPECT_EQ(c.dWaterUsage, building.m_dWaterUsage);
        EXPECT_EQ(c.bDemand ? 1 : 0, building.m_arrDemands.GetSize());
        EXPECT_EQ(c.bHasAccount, building.m_bHasAccount);
        EXPECT_EQ(CString(c.bHasAccount ? "1234567" : ""), building.m_account.m_strAccountNo);

        // The groups an old file lacked are written out with their empty values. A version 1
        // building, for example, gains an empty management number, a zero demand count and a zero
        // account flag.
        EXPECT_EQ(ToHex(BuildingImage(9, c).bytes()), ToHex(Store(building)));
    }
}

// Version 4 includes the management number, so "0099" is replaced by "0012". The water total
// belongs to version 5 and the account to version 9, so what the building held before the load
// stays.
TEST(BuildingTest, OlderFileKeepsTheBuildingsOwnValuesOfTheGroupsItLacks) {
    CBuilding building;
    building.m_strMgmtNo = "0099";
    building.m_nWaterTotal = 777;
    building.m_bHasAccount = 1;
    building.m_account.m_strAccountNo = "7654321";
    ASSERT_EQ(0u, Load(building, BuildingImage(4).bytes()));
    EXPECT_EQ(CString("0012"), building.m_strMgmtNo);
    EXPECT_EQ(777, building.m_nWaterTotal);
    EXPECT_EQ(1u, building.m_bHasAccount);
    EXPECT_EQ(CString("7654321"), building.m_account.m_strAccountNo);
}

TEST(BuildingTest, FlagBitsOfMemoryNeverReachTheFile) {
    // The first three cases show that 0x10000000, 0x40000000 and 0x00080000 are removed from the
    // stored flags. The last two together set the other 29 bits and come back unchanged, so a mask
    // that took one bit too many would fail.
    struct Case {
        DWORD inMemory, stored;
    } cases[] = {
        {0x10000005, 0x00000005}, {0x40080005, 0x00000005}, {0x50080000, 0x00000000},
        {0x80000001, 0x80000001}, {0x2FF7FFFF, 0x2FF7FFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inMemory);
        CBuilding building;
        // A fresh building for each case, since the write itself changes the flags in memory.
        ASSERT_EQ(0u, Load(building, BuildingImage(9).bytes()));
        building.m_dwFlags = c.inMemory;
        Content content;
        content.dwFlags = c.stored;
        EXPECT_EQ(ToHex(BuildingImage(9, content).bytes()), ToHex(Store(building)));
        // The modified bit is cleared by the write; the search bits stay in memory.
        EXPECT_EQ(c.inMemory & ~0x10000000u, building.m_dwFlags);
    }
    // A file that holds the modified bit does not mark the building.
    Content marked;
    marked.dwFlags = 0x10000003;
    CBuilding building;
    ASSERT_EQ(0u, Load(building, BuildingImage(9, marked).bytes()));
    // 0x10000003 in the file becomes 3 in memory, so a building just read does not count as
    // changed.
    EXPECT_EQ(3u, building.m_dwFlags);
}

TEST(BuildingTest, DeletedRoomsAreDroppedOnReadingAndNotWrittenAgain) {
    Content c;
    // The top bit, 0x80000000, marks a deleted room, whatever other bits stand beside it: 0x12 and
    // 0x13 are dropped. Room 0x14 has 0x20000000 set, which does not delete it.
    c.rooms = {{0x11, 0, 0}, {0x12, 0x80000000, 1}, {0x13, 0x81000000, 2}, {0x14, 0x20000000, 3}};
    CBuilding building;
    ASSERT_EQ(0u, Load(building, BuildingImage(9, c).bytes()));
    ASSERT_EQ(2, building.m_arrRooms.GetSize());
    EXPECT_EQ(0x11u, building.m_arrRooms[0]->m_nCustId);
    EXPECT_EQ(0x14u, building.m_arrRooms[1]->m_nCustId);

    Content kept;
    // The third value stays 3 for room 0x14, since its texts were made with that number and do not
    // depend on its new position.
    kept.rooms = {{0x11, 0, 0}, {0x14, 0x20000000, 3}};
    EXPECT_EQ(ToHex(BuildingImage(9, kept).bytes()), ToHex(Store(building)));
}

TEST(BuildingTest, AccountIsStoredOnlyWhileItsFlagIsSet) {
    CBuilding building;
    ASSERT_EQ(0u, Load(building, BuildingImage(9).bytes()));
    // Only the flag is cleared; the account itself keeps its data, so the test shows that the
    // writer goes by the flag and not by the contents.
    building.m_bHasAccount = 0;
    Content c;
    c.bHasAccount = 0;
    EXPECT_EQ(ToHex(BuildingImage(9, c).bytes()), ToHex(Store(building)));
    // The account stays in memory for the page that shows it.
    EXPECT_EQ(CString("1234567"), building.m_account.m_strAccountNo);
}

TEST(BuildingTest, DamagedOrCutImageLeavesTheBuildingAsItWas) {
    std::string image = BuildingImage(9).bytes();
    // The earlier state differs in its id and in its rooms, so a load that replaced even a part
    // before failing would change the stored bytes.
    Content other;
    other.nId = 0x77;
    other.rooms = {{0x78, 0, 5}};
    std::string previous = BuildingImage(9, other).bytes();

    // Tries each shorter length, from the empty image to one byte less than the full one. Cuts
    // therefore fall inside counts, strings and nested records as well as between groups, and each
    // must end in endOfFile with the previous building intact.
    for (size_t n = 0; n < image.size(); ++n) {
        CBuilding building;
        ASSERT_EQ(0u, Load(building, previous));
        EXPECT_EQ(CArchiveException::endOfFile,
                  ArchiveFailure([&] { Load(building, image.substr(0, n)); }))
            << "cut at " << n;
        ASSERT_EQ(ToHex(previous), ToHex(Store(building))) << "cut at " << n;
    }

    // A room count far beyond what the image holds is damage, found before allocating.
    std::string huge = image;
    // The room count is the DWORD just before the first room's bytes, hence the step back by 4.
    size_t nRoomCount = image.find(RoomBytes(0x684F7E21, 0x01000000, 0)) - 4;
    huge.replace(nRoomCount, 4, ArchiveBytes().Dword(0xFFFFFFF0).bytes());
    CBuilding building;
    EXPECT_EQ(CArchiveException::endOfFile, ArchiveFailure([&] { Load(building, huge); }));
    EXPECT_EQ(0, building.m_arrRooms.GetSize());
}

TEST(BuildingTest, HasItemOfKindComparesTheLowFourBits) {
    CBuilding building;
    EXPECT_FALSE(building.HasItemOfKind(0));
    CItem* pItem = new CItem("水道代");
    // Only the low four bits count on both sides: 0x21 and the argument 0x11 both reduce to 1 and
    // match, while 2 and 0 do not.
    pItem->m_nKind = 0x21;
    building.m_arrItems.Add(pItem);
    EXPECT_TRUE(building.HasItemOfKind(1));
    EXPECT_TRUE(building.HasItemOfKind(0x11));
    EXPECT_FALSE(building.HasItemOfKind(2));
    EXPECT_FALSE(building.HasItemOfKind(0));
}

TEST(BuildingTest, ManagementFeeTextAddsTheFixedManagementItems) {
    CBuilding building;
    // Both default items get the same mode and ratio, and the expected text names the 5% rule just
    // once.
    for (INT_PTR i = 0; i < building.m_res.m_arrMonthlyItems.GetSize(); ++i) {
        CItem* pItem = building.m_res.m_arrMonthlyItems[i];
        pItem->m_nFeeMode = 1;
        pItem->m_dRatio = 5;
    }
    EXPECT_EQ(CString("賃＋共＊率 5%"), building.FormatManagementFeeText());
    // The cleaning fee, 5000, is the one that must not appear. The other three are added in list
    // order, each with a thousands separator, with nothing between them.
    const char* names[] = {"管理費", "清掃費", "管理手数料", "管理料"};
    const int amounts[] = {3000, 5000, 1500, 12000};
    for (int i = 0; i < 4; ++i) {
        CItem* pItem = new CItem(names[i]);
        pItem->m_nAmount = amounts[i];
        building.m_arrItems.Add(pItem);
    }
    EXPECT_EQ(CString("賃＋共＊率 5%固定管理3,000固定管理1,500固定管理12,000"),
              building.FormatManagementFeeText());
}

// Rooms and tenant slots are parallel arrays: the slot at an index belongs to the room at that
// index. A sort that moved only the rooms would tie a cached tenancy to the wrong room.
TEST(BuildingTest, RoomOrdersMoveEachSlotWithItsRoom) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        bool byNumber;
        // In the first case B3 has no leading digits and counts as 0, so the order is 0, 12, 101.
        // In the second the keys read as 205, -3, 7, 10 and 0, giving positions 1, 4, 2, 3, 0. As
        // text, "0012-10" comes before "0012-2" because '1' is less than '2'.
        std::vector<int> order; // original positions after sorting
    } cases[] = {
        {"numbers from their leading digits", {"101", "12", "B3"}, true, {2, 1, 0}},
        {"white space, signs and text after the digits",
         {" 205号", "-3", "+7", "10A", "abc"},
         true,
         {1, 4, 2, 3, 0}},
        {"management numbers as CP932 text", {"0012-2", "0012-10", "0011-9"}, false, {2, 1, 0}},
        {"double-byte after single-byte", {"あ1", "A1", "ア1"}, false, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBuilding building;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            CRoom* pRoom = new CRoom;
            // Ids start at 1, so original position k is recognised after sorting as id k + 1.
            pRoom->m_nCustId = static_cast<DWORD>(i + 1);
            (c.byNumber ? pRoom->m_strRoomNo : pRoom->m_strMgmtNo) = c.keys[i];
            building.m_arrRooms.Add(pRoom);
        }
        // The first room has its tenancy cached; the others' slots do not exist yet.
        CCust* pCust = new CCust;
        pCust->m_nCustId = 1;
        building.m_arrTenants.Add(pCust);
        if (c.byNumber)
            building.SortRoomsByNumber();
        else
            building.SortRoomsByTenantNumber();
        // Sorting has to extend the slot array from one entry to the number of rooms before it can
        // move slots along with them.
        ASSERT_EQ(building.m_arrRooms.GetSize(), building.m_arrTenants.GetSize());
        for (size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(DWORD(c.order[i] + 1), building.m_arrRooms[i]->m_nCustId) << i;
            CCust* pSlot = building.m_arrTenants[i];
            // The cached tenancy must follow original room 0; the slots added for the other rooms
            // stay null.
            EXPECT_EQ(c.order[i] == 0 ? pCust : nullptr, pSlot) << i;
        }
    }
}

namespace {

// The data folder is shared state outside the test, so it is saved before being redirected and
// restored in TearDown; otherwise later tests would work in this folder.
class BuildingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_osDir = TestSupport::MakeTempSubdir("DATA");
        m_savedDataDir = TestSupport::Agency().m_strDataDir;
        TestSupport::Agency().m_strDataDir = ProgramPath(m_osDir);
    }
    void TearDown() override { TestSupport::Agency().m_strDataDir = m_savedDataDir; }

    // Gives the host's path for reading the bytes directly, whereas BuildingFilePath gives the
    // path the program itself uses. The id is uppercase hex without padding.
    std::string OsBuildingPath(DWORD nId) const {
        CString name;
        name.Format("/%X.BLD", nId);
        return m_osDir + (LPCSTR)name;
    }

    std::string m_osDir;
    CString m_savedDataDir;
};

// The caller owns the building. The result of the load is not checked here, so pass an image known
// to be readable.
CBuilding* LoadedBuilding(const std::string& image) {
    CBuilding* p = new CBuilding;
    Load(*p, image);
    return p;
}

} // namespace

TEST_F(BuildingFileTest, SaveWritesTheImageAndTakesTheFileTime) {
    std::unique_ptr<CBuilding> building(LoadedBuilding(BuildingImage(9).bytes()));
    // Marks the building as modified, so that the test can see the save clear the bit and keep it
    // out of the file.
    building->m_dwFlags |= 0x10000000;
    ASSERT_EQ(1, building->SaveToFile());
    std::string written = ReadFileBytes(OsBuildingPath(0x684F7E20));
    TestSupport::SaveArtifact(OsBuildingPath(0x684F7E20), "building");
    EXPECT_EQ(0u, building->m_dwFlags & 0x10000000);
    // The stamp in the file is the one the building had; afterwards it is the file's time.
    EXPECT_EQ(ToHex(BuildingImage(9).bytes()), ToHex(written));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(BuildingFilePath(0x684F7E20), status));
    EXPECT_EQ(static_cast<DWORD>(status.m_mtime.GetTime()), building->m_timeStamp);
    EXPECT_EQ(building->m_timeStamp, building->UpdateFileTime());
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());

    // A shorter image takes the file's place from its start, nothing of the old one left
    // behind it, and the file reads as the new building.
    while (building->m_arrRooms.GetSize() > 0) {
        // The array holds plain pointers: the room is freed first, then its entry is removed. The
        // tenant slots are emptied afterwards so that both arrays stay the same length.
        delete building->m_arrRooms[0];
        building->m_arrRooms.RemoveAt(0);
    }
    building->m_arrTenants.RemoveAll();
    // Taken before saving, because SaveToFile replaces m_timeStamp with the file's time once the
    // image is written; a later Store would contain a different stamp.
    std::string image = Store(*building);
    ASSERT_EQ(1, building->SaveToFile());
    std::string shorter = ReadFileBytes(OsBuildingPath(0x684F7E20));
    ASSERT_LT(image.size(), written.size());
    EXPECT_EQ(ToHex(image), ToHex(shorter));
    CBuilding again;
    EXPECT_EQ(0u, Load(again, shorter));
    EXPECT_EQ(0, again.m_arrRooms.GetSize());
}

TEST_F(BuildingFileTest, SaveRefusesSharedTenancyNumbersAndSkipsReadOnlyBuildings) {
    Content c;
    // The first and third rooms share the id 0x21 although they are not neighbours. Loading
    // accepts this; the save refuses it with one message and creates no file.
    c.rooms = {{0x21, 0, 0}, {0x22, 0, 1}, {0x21, 0, 2}};
    std::unique_ptr<CBuilding> building(LoadedBuilding(BuildingImage(9, c).bytes()));
    EXPECT_EQ(0, building->SaveToFile());
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("データ矛盾を検出したため建物ファイルは保存しません"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributes(BuildingFilePath(0x684F7E20)));

    // Without this the message from the refused save would still be listed and the last check
    // would fail.
    AfxGetScriptedMessageBox().ClearShown();
    std::unique_ptr<CBuilding> readOnly(LoadedBuilding(BuildingImage(9).bytes()));
    readOnly->m_bReadOnly = 1;
    readOnly->m_dwFlags |= 0x10000000;
    // A read-only building reports success without writing: no file, no message, and the modified
    // bit stays set.
    EXPECT_EQ(1, readOnly->SaveToFile());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributes(BuildingFilePath(0x684F7E20)));
    EXPECT_NE(0u, readOnly->m_dwFlags & 0x10000000);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST_F(BuildingFileTest, SaveToAMissingFolderSaysSoAndKeepsTheModifiedMark) {
    // Replaces the folder chosen in SetUp with one that does not exist. TearDown still restores
    // the original value, as that was saved earlier.
    TestSupport::Agency().m_strDataDir = ProgramPath(m_osDir + "/gone");
    std::unique_ptr<CBuilding> building(LoadedBuilding(BuildingImage(9).bytes()));
    building->m_dwFlags |= 0x10000000;
    EXPECT_EQ(0, building->SaveToFile());
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("保存先のフォルダが正しくなくて，保存できませんでした"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
    // A failed save must leave the bit set, so the unsaved changes are still known.
    EXPECT_NE(0u, building->m_dwFlags & 0x10000000);
    // With no file to ask, the file time comes back as 0.
    EXPECT_EQ(0u, CBuilding().UpdateFileTime());
}
