// Carrying a building's changed terms into its rooms: the tables term by term, and the road
// after the building menu window on a data folder, which locks and writes only the
// tenancies that change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>

#include "app/CarryTerms.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "editors/BldMenu.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/io/Profile.h"
#include "platform/ui/Button.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/owner_ids.h"
#include "resources/tavelin/store_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/model/RecordTestUtil.h"

namespace {

using StoreTest::CPeer;

// The array holds plain pointers, so the old items are deleted before RemoveAll drops them. What
// the list held before, including anything a new record starts with, is gone afterwards.
void SetItems(CItemArray& items, std::initializer_list<std::pair<const char*, int>> list) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        delete items[i];
    items.RemoveAll();
    for (const auto& p : list) {
        CItem* pItem = new CItem(p.first);
        pItem->m_nAmount = p.second;
        items.Add(pItem);
    }
}

// Keeps the list's order, so comparing the result checks where an item was put as well as that it
// is there.
std::vector<CString> Names(const CItemArray& items) {
    std::vector<CString> names;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        names.push_back(items[i]->m_strName);
    return names;
}

// One row of the tables below. setup fills a fresh building and tenancy, dwBits says which groups
// of terms changed, and check looks at the tenancy after the real run. bChanged is the answer
// expected from both the dry and the real run; bListing says whether the run must also mark the
// tenancy's listing as edited.
struct CarryCase {
    const char* name;
    DWORD dwBits;
    std::function<void(CBuilding&, CCust&)> setup;
    std::function<void(const CCust&)> check;
    bool bChanged;
    bool bListing;
};

// Every case: the dry run changes nothing and foretells the run; the run changes as checked
// and marks the listing only for listed terms.
void RunCase(const CarryCase& c) {
    SCOPED_TRACE(c.name);
    CBuilding building;
    CCust cust;
    c.setup(building, cust);
    // Counted after setup, so every item of the building counts as there before the window opened.
    // Items added in the window are tested apart, further down.
    const CARRY_ITEM_COUNTS counts = CountBuildingItems(building);
    // The whole record as stored bytes, so a change by the dry run to any stored field shows, not
    // only to those a case checks.
    const std::string before = Store(cust);
    EXPECT_EQ(c.bChanged, CarryBuildingTerms(building, c.dwBits, counts, cust, FALSE) != FALSE);
    EXPECT_EQ(before, Store(cust)) << "the dry run changed the tenancy";
    EXPECT_EQ(c.bChanged, CarryBuildingTerms(building, c.dwBits, counts, cust, TRUE) != FALSE);
    c.check(cust);
    // The EDIT flag and the change bits go together: both are set when a listed term was carried,
    // and neither when only unlisted terms were.
    EXPECT_EQ(c.bListing, (cust.m_dwFlags & CCust::EDIT) != 0);
    EXPECT_EQ(c.bListing ? 0x22222u : 0u, cust.m_dwChangeBits);
    EXPECT_FALSE(cust.m_dwFlags & RECORD_MODIFIED) << "the caller marks it";
    // A second run finds nothing more to carry.
    EXPECT_FALSE(CarryBuildingTerms(building, c.dwBits, counts, cust, TRUE));
}

// Three ways of carrying under one bit: location texts overwrite the room's when they differ,
// description texts fill only an empty one, and the owner is copied without marking the listing.
// The parking case takes nothing from the building.
TEST(CarryTermsTest, BasicDataAndOwner) {
    const CarryCase cases[] = {
        {"nothing differs", BLD_CHANGE_BASIC, [](CBuilding&, CCust&) {}, [](const CCust&) {}, false,
         false},
        {"location texts are copied when they differ", BLD_CHANGE_BASIC,
         [](CBuilding& b, CCust& r) {
             // The room has a station of its own and no address, so the case covers both
             // overwriting a text and filling an empty one.
             b.m_res.m_strAddress = "札幌市中央区1-1";
             b.m_res.m_strStation = "大通";
             r.m_res.m_strStation = "すすきの";
             b.m_res.m_strBuilt = "平成10年3月";
         },
         [](const CCust& r) {
             EXPECT_EQ(CString("札幌市中央区1-1"), r.m_res.m_strAddress);
             EXPECT_EQ(CString("大通"), r.m_res.m_strStation);
             EXPECT_EQ(CString("平成10年3月"), r.m_res.m_strBuilt);
         },
         true, true},
        {"description texts only fill an empty room text", BLD_CHANGE_BASIC,
         [](CBuilding& b, CCust& r) {
             b.m_res.m_strStructure = "木造";
             b.m_res.m_strLayoutType = "2DK";
             // The room's own "1LDK" must outlast the building's "2DK", while the empty structure
             // beside it is filled, so the choice is made text by text.
             r.m_res.m_strLayoutType = "1LDK";
         },
         [](const CCust& r) {
             EXPECT_EQ(CString("木造"), r.m_res.m_strStructure);
             EXPECT_EQ(CString("1LDK"), r.m_res.m_strLayoutType);
         },
         true, true},
        {"a room text of its own is kept", BLD_CHANGE_BASIC,
         [](CBuilding& b, CCust& r) {
             // Nothing else differs here, so keeping the room's 25.5 also means that the run
             // reports no change.
             b.m_res.m_strArea = "30";
             r.m_res.m_strArea = "25.5";
         },
         [](const CCust& r) { EXPECT_EQ(CString("25.5"), r.m_res.m_strArea); }, false, false},
        {"the owner and its number travel without touching the listing", BLD_CHANGE_BASIC,
         [](CBuilding& b, CCust&) {
             b.m_owner.m_strName = "大家一郎";
             b.m_owner.m_account.m_strBankName = "北洋銀行";
             b.m_res.m_nHead1 = 12;
         },
         [](const CCust& r) {
             EXPECT_EQ(CString("大家一郎"), r.m_owner.m_strName);
             EXPECT_EQ(CString("北洋銀行"), r.m_owner.m_account.m_strBankName);
             EXPECT_EQ(12, r.m_res.m_nHead1);
         },
         true, false},
        {"a parking item of the room sets its parking", BLD_CHANGE_BASIC,
         [](CBuilding&, CCust& r) {
             // The building is left blank: the flag and the fee of 5000 come from the room's own
             // charge item, and the run still reports a change.
             SetItems(r.m_res.m_arrMonthlyItems, {{"賃貸料", 50000}, {"駐車場代", 5000}});
         },
         [](const CCust& r) {
             EXPECT_TRUE(r.m_res.m_bParking);
             EXPECT_EQ(5000, r.m_res.m_nParkingFee);
         },
         true, true},
    };
    for (const CarryCase& c : cases)
        RunCase(c);
}

TEST(CarryTermsTest, ConditionsTravelOnlyWithTheBasicBitAndOnlyIntoEmptyValues) {
    // Shared by all three cases, so that only the bits or the room's own choices differ between
    // them.
    auto setup = [](CBuilding& b, CCust& r) {
        b.m_res.m_nPets = 2;
        b.m_res.m_strMainConditions = "小型犬１匹まで";
        b.m_res.m_bMonthly = 1;
        b.m_res.m_strMinPeriod = "1か月";
        b.m_res.m_strOtherConditions = "楽器不可";
        r.m_res.m_strOtherConditions = "事務所使用不可";
    };
    const CarryCase cases[] = {
        {"conditions alone carry nothing", BLD_CHANGE_TERMS, setup,
         [](const CCust& r) { EXPECT_EQ(0, r.m_res.m_nPets); }, false, false},
        {"with the basic bit the empty values are filled", BLD_CHANGE_BASIC | BLD_CHANGE_TERMS,
         setup,
         [](const CCust& r) {
             EXPECT_EQ(2, r.m_res.m_nPets);
             EXPECT_EQ(CString("小型犬１匹まで"), r.m_res.m_strMainConditions);
             EXPECT_TRUE(r.m_res.m_bMonthly);
             EXPECT_EQ(CString("1か月"), r.m_res.m_strMinPeriod);
             // The one condition the room had filled in itself is kept, while the four empty ones
             // around it are taken from the building.
             EXPECT_EQ(CString("事務所使用不可"), r.m_res.m_strOtherConditions);
         },
         true, true},
        {"a room's own pets choice keeps its conditions", BLD_CHANGE_BASIC | BLD_CHANGE_TERMS,
         [setup](CBuilding& b, CCust& r) {
             setup(b, r);
             // Pets and monthly letting are both settled in the room already. The texts that
             // belong to them, main conditions and shortest period, then stay empty although the
             // building has both: a room must not get the details of a choice it did not take
             // over.
             r.m_res.m_nPets = 1;
             r.m_res.m_bMonthly = 1;
         },
         [](const CCust& r) {
             EXPECT_EQ(1, r.m_res.m_nPets);
             EXPECT_EQ(CString(""), r.m_res.m_strMainConditions);
             EXPECT_EQ(CString(""), r.m_res.m_strMinPeriod);
         },
         false, false},
    };
    for (const CarryCase& c : cases)
        RunCase(c);
}

TEST(CarryTermsTest, ChargeItemsReplaceOnlyUntouchedListsAndAddOnlyItemsNewInTheWindow) {
    const CarryCase cases[] = {
        {"the untouched lists take the building's whole", BLD_CHANGE_BASIC,
         [](CBuilding& b, CCust& r) {
             // The water item has an amount of 0 and is still carried: the building's list is
             // taken whole, not only the items with a price.
             SetItems(b.m_res.m_arrMonthlyItems,
                      {{"賃貸料", 60000}, {"共益費", 3000}, {"水道", 0}});
             SetItems(b.m_res.m_arrMoveInItems, {{"敷金", 60000}, {"礼金", 0}});
             SetItems(b.m_res.m_arrRenewalItems, {{"更新料", 30000}});
             // The renewal list is replaced although its item holds 5000, so an amount in this
             // list does not by itself keep it.
             SetItems(r.m_res.m_arrRenewalItems, {{"更新事務手数料", 5000}});
         },
         [](const CCust& r) {
             EXPECT_EQ((std::vector<CString>{"賃貸料", "共益費", "水道"}),
                       Names(r.m_res.m_arrMonthlyItems));
             EXPECT_EQ(60000, r.m_res.m_arrMonthlyItems[0]->m_nAmount);
             EXPECT_EQ((std::vector<CString>{"敷金", "礼金"}), Names(r.m_res.m_arrMoveInItems));
             EXPECT_EQ((std::vector<CString>{"更新料"}), Names(r.m_res.m_arrRenewalItems));
         },
         true, true},
        {"a room with amounts keeps its items", BLD_CHANGE_BASIC,
         [](CBuilding& b, CCust& r) {
             SetItems(b.m_res.m_arrMonthlyItems, {{"賃貸料", 60000}, {"共益費", 3000}});
             // One amount is enough to keep a list: the 55,000 protects the item at 0 next to it
             // as well, and the building's 60,000 is not taken.
             SetItems(r.m_res.m_arrMonthlyItems, {{"賃貸料", 55000}, {"共益費", 0}});
             SetItems(r.m_res.m_arrMoveInItems, {{"敷金", 55000}, {"礼金", 0}, {"仲介手数料", 0}});
         },
         [](const CCust& r) {
             EXPECT_EQ(55000, r.m_res.m_arrMonthlyItems[0]->m_nAmount);
             EXPECT_EQ(3, r.m_res.m_arrMoveInItems.GetSize());
         },
         false, false},
    };
    for (const CarryCase& c : cases)
        RunCase(c);

    // Items added in the window reach the rooms that lack their names.
    CBuilding building;
    SetItems(building.m_res.m_arrMonthlyItems, {{"賃貸料", 60000}, {"共益費", 3000}});
    // Taken before the two items below are added, as if on opening the window. The monthly count
    // is 2 here, so the items at places 2 and 3 are the new ones.
    const CARRY_ITEM_COUNTS counts = CountBuildingItems(building);
    building.m_res.m_arrMonthlyItems.Add(new CItem("駐輪場"));
    building.m_res.m_arrMonthlyItems.Add(new CItem("町内会費"));
    CCust cust;
    // This room lacks "共益費", which the building had before the window opened, and already has one
    // of the two new names with an amount of its own.
    SetItems(cust.m_res.m_arrMonthlyItems, {{"賃貸料", 55000}, {"町内会費", 500}});
    EXPECT_TRUE(CarryBuildingTerms(building, BLD_CHANGE_BASIC, counts, cust, TRUE));
    // Only the bicycle parking is added, at the end. "共益費" is not new and stays out, even though
    // the room lacks it; "町内会費" is matched by name and not added twice.
    EXPECT_EQ((std::vector<CString>{"賃貸料", "町内会費", "駐輪場"}),
              Names(cust.m_res.m_arrMonthlyItems));
    // The room's 500 is not overwritten by the new item of the same name.
    EXPECT_EQ(500, cust.m_res.m_arrMonthlyItems[1]->m_nAmount);
}

// The equipment is carried as a set: a building still on the default set changes nothing, and any
// other set replaces the room's, switching off what the building lacks. Shower and toilet are left
// to the room in either case.
TEST(CarryTermsTest, EquipmentMetersAndFormulas) {
    const CarryCase cases[] = {
        {"the default equipment set leaves the rooms' equipment", BLD_CHANGE_EQUIPMENT,
         [](CBuilding&, CCust& r) { r.m_res.m_bLoft = 1; },
         [](const CCust& r) { EXPECT_TRUE(r.m_res.m_bLoft); }, false, false},
        {"another set is copied whole, but for the shower", BLD_CHANGE_EQUIPMENT,
         [](CBuilding& b, CCust& r) {
             // Turning the shower off is part of what makes this set differ from the default, yet
             // the room, which starts with a shower, must keep it.
             b.m_res.m_bShower = 0;
             b.m_res.m_bAutoLock = 1;
             // Present in the room and missing in the building, so it shows that the copy also
             // clears flags and does not merely add them.
             r.m_res.m_bLoft = 1;
         },
         [](const CCust& r) {
             EXPECT_TRUE(r.m_res.m_bAutoLock);
             EXPECT_FALSE(r.m_res.m_bLoft);
             EXPECT_TRUE(r.m_res.m_bShower);
         },
         true, false},
        {"formulas, meters and billed utilities", BLD_CHANGE_EQUIPMENT,
         [](CBuilding& b, CCust& r) {
             b.m_res.m_strWaterFormula = "水道A";
             b.m_res.m_nWaterMode = 2;
             // Differs from the room's 3 so that a copied toilet would be noticed.
             b.m_res.m_nToilet = 1;
             b.m_res.m_bWaterItem = 1;
             b.m_res.m_strOtherEquipment = "宅配ボックス";
             r.m_res.m_nToilet = 3;
         },
         [](const CCust& r) {
             EXPECT_EQ(CString("水道A"), r.m_res.m_strWaterFormula);
             EXPECT_EQ(2, r.m_res.m_nWaterMode);
             EXPECT_TRUE(r.m_res.m_bWaterItem);
             EXPECT_EQ(3, r.m_res.m_nToilet) << "the toilet stays the room's";
             EXPECT_EQ(CString("宅配ボックス"), r.m_res.m_strOtherEquipment);
         },
         true, true},
    };
    for (const CarryCase& c : cases)
        RunCase(c);
}

TEST(CarryTermsTest, BillingAndUtilitiesNeverTouchTheListing) {
    const CarryCase cases[] = {
        {"billing days and late-fee rules", BLD_CHANGE_BILLING,
         [](CBuilding& b, CCust&) {
             b.m_res.m_strRemitDay = "月末";
             b.m_res.m_nBillIssue = 2;
             b.m_res.m_bReadBimonthly = 1;
             // The rule is handed to the building's list. The tenancy starts without any, so
             // finding one afterwards means that the list was carried.
             CPenaltyFee* pFee = new CPenaltyFee;
             pFee->m_nDays = 10;
             pFee->m_nFee = 1000;
             b.m_res.m_arrPenaltyFees.Add(pFee);
         },
         [](const CCust& r) {
             EXPECT_EQ(CString("月末"), r.m_res.m_strRemitDay);
             EXPECT_EQ(2, r.m_res.m_nBillIssue);
             EXPECT_TRUE(r.m_res.m_bReadBimonthly);
             ASSERT_EQ(1, r.m_res.m_arrPenaltyFees.GetSize());
             EXPECT_EQ(1000, r.m_res.m_arrPenaltyFees[0]->m_nFee);
         },
         true, false},
        {"a room with late-fee rules of its own keeps them", BLD_CHANGE_BILLING,
         [](CBuilding& b, CCust& r) {
             // The building's rule is a blank one. The room keeps its own 500, and the run reports
             // no change: the lists are neither merged nor replaced once the room has a rule.
             b.m_res.m_arrPenaltyFees.Add(new CPenaltyFee);
             CPenaltyFee* pOwn = new CPenaltyFee;
             pOwn->m_nFee = 500;
             r.m_res.m_arrPenaltyFees.Add(pOwn);
         },
         [](const CCust& r) { EXPECT_EQ(500, r.m_res.m_arrPenaltyFees[0]->m_nFee); }, false, false},
        {"companies travel, the room keeps its own customer numbers", BLD_CHANGE_UTILITIES,
         [](CBuilding& b, CCust& r) {
             b.m_res.m_strElecCompany = "北海道電力 札幌支店";
             b.m_res.m_strGarbageBurnable = "月曜日・木曜日";
             // The building's customer numbers only fill gaps: the room's W-123 stays, while its
             // empty electricity number becomes E-000.
             b.m_res.m_strWaterNo = "W-000";
             b.m_res.m_strElecNo = "E-000";
             r.m_res.m_strWaterNo = "W-123";
         },
         [](const CCust& r) {
             EXPECT_EQ(CString("北海道電力 札幌支店"), r.m_res.m_strElecCompany);
             EXPECT_EQ(CString("月曜日・木曜日"), r.m_res.m_strGarbageBurnable);
             EXPECT_EQ(CString("W-123"), r.m_res.m_strWaterNo);
             EXPECT_EQ(CString("E-000"), r.m_res.m_strElecNo);
         },
         true, false},
    };
    for (const CarryCase& c : cases)
        RunCase(c);
}

// ---- the road after the building menu window ------------------------------------------------

const DWORD kBuilding = 0x5E000100;
// Half of them need the change and half do not, so a run that locks or writes too many rooms is
// seen as clearly as one that misses some.
const int kRooms = 100;

// n counts from 0 and the 1 keeps room 0 off the building's own number: room 0 is 0x5E000101, room
// 99 is 0x5E000164.
DWORD RoomId(int n) {
    return kBuilding + 1 + static_cast<DWORD>(n);
}

// Runs the application itself on a data folder with one building. Start brings up the main window,
// OpenBuilding locks the building and runs the menu window with a script, and the tests then read
// the record files to see which rooms were written. SetUp does not call Start, so a test can have
// another process hold a file first.
class CarryRoadTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        std::string profile = CProfile::PathFor("VOR", "Tavelin");
        // Settings left by an earlier run would otherwise mix with those written here. The data
        // folder must be in the profile before InitInstance runs.
        unlink(profile.c_str());
        CProfile p(profile);
        p.WriteInt("env", "VERSION", 2);
        p.WriteString("env", "DATA", theApp.m_strDataDir);
        p.WriteString("env", "OTHER", theApp.m_strDataDir);
        // 100 rooms; the even ones already carry the new address.
        CBuilding building;
        building.m_nBuildingId = kBuilding;
        building.m_res.m_strBuildingName = "グランドハイツ";
        building.m_res.m_strAddress = "札幌市北区1-1";
        building.m_strMgmtNo = "9";
        for (int n = 0; n < kRooms; ++n) {
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = RoomId(n);
            pRoom->m_strRoomNo.Format("%d", 101 + n);
            building.m_arrRooms.Add(pRoom);
            CCust cust;
            cust.m_nCustId = RoomId(n);
            cust.m_res.m_strBuildingName = "グランドハイツ";
            cust.m_res.m_strRoomNo = pRoom->m_strRoomNo;
            // Odd rooms hold the building's present address and even ones the address it is about
            // to get. The building name is the same everywhere, so the address is the one text
            // given here that can set a carry off.
            cust.m_res.m_strAddress = n % 2 ? "札幌市北区1-1" : "札幌市北区2-2";
            ASSERT_TRUE(cust.SaveToFile());
        }
        ASSERT_EQ(1, building.SaveToFile());
    }
    void TearDown() override {
        // The document is closed while the application is still up. The mutex tells whether
        // InitInstance got far enough for ExitInstance to be due, as SetUp can fail before Start.
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        StoreTest::Fixture::TearDown();
    }
    void Start() {
        ASSERT_TRUE(theApp.InitInstance());
        m_pView =
            static_cast<CTavelinView*>(static_cast<CFrameWnd*>(theApp.m_pMainWnd)->GetActiveView());
        ASSERT_NE(nullptr, m_pView);
    }
    // The main view's command: locks the building, runs the window, unlocks.
    void OpenBuilding(std::function<void(CBldMenu&)> script) {
        // Registered before OpenBuildingMenu, which opens the window and comes back once the
        // script has closed it. The script is copied into the handler, so it does not depend on
        // the caller's function object.
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU,
                                      [script](CDialog& d) { script(static_cast<CBldMenu&>(d)); });
        CBuildingStore& store = theApp.GetTavelinDoc()->m_buildingStore;
        CBuilding* pBuilding = store.LockBuilding(0, TRUE, TRUE);
        ASSERT_NE(nullptr, pBuilding);
        m_pView->OpenBuildingMenu(pBuilding);
        ASSERT_TRUE(store.UnlockBuilding(pBuilding));
    }
    // A new address typed on the basic page, stored by "閉じる".
    static void MoveBuilding(CBldMenu& d) {
        ASSERT_NE(nullptr, d.m_pHost->GetVisiblePage());
        d.m_pHost->GetVisiblePage()->SetDlgItemText(IDC_ADDR_ADDRESS, "札幌市北区2-2");
        // An ASSERT leaves only the function it stands in, so after a failure here the caller
        // still goes on to its own checks.
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click());
    }
    std::string Tenancy(int n) { return Bytes(OsFile(TenancyFileName(RoomId(n)))); }
    // Serves as the trace of a lock: a tenancy that was locked for writing has a backup beside it,
    // one that was only read has none.
    bool HasBackup(int n) { return Exists(OsBackup(TenancyFileName(RoomId(n)))); }
    // Reads a fresh record from the file, so the answer does not depend on what the running
    // application holds in memory.
    std::unique_ptr<CCust> OnDisk(int n) {
        auto cust = std::make_unique<CCust>();
        cust->m_nCustId = RoomId(n);
        EXPECT_TRUE(cust->LoadFromFile());
        return cust;
    }

    CTavelinView* m_pView = nullptr;
};

TEST_F(CarryRoadTest, TermsReachEveryRoomThatDiffersAndNoOtherRoomIsLockedOrWritten) {
    Start();
    // Read after Start, so anything the start-up itself may write is not put down to the carry.
    std::vector<std::string> before;
    for (int n = 0; n < kRooms; ++n)
        before.push_back(Tenancy(n));
    OpenBuilding(MoveBuilding);
    for (int n = 0; n < kRooms; ++n) {
        SCOPED_TRACE(n);
        if (n % 2 == 0) {
            // Compared as bytes: a room written again with the same content but another flag would
            // differ.
            EXPECT_EQ(before[n], Tenancy(n));
            EXPECT_FALSE(HasBackup(n)) << "never locked";
        } else {
            auto cust = OnDisk(n);
            EXPECT_EQ(CString("札幌市北区2-2"), cust->m_res.m_strAddress);
            EXPECT_TRUE(cust->m_dwFlags & CCust::EDIT);
            EXPECT_EQ(0x22222u, cust->m_dwChangeBits);
            EXPECT_TRUE(HasBackup(n));
            // Each lock must be given back once its room is written, or other PCs could not open
            // the tenancy.
            EXPECT_TRUE(LockIsFree(TenancyFileName(RoomId(n))));
        }
    }
    CBuilding onDisk;
    onDisk.m_nBuildingId = kBuilding;
    ASSERT_EQ(1, onDisk.Reload());
    EXPECT_EQ(CString("札幌市北区2-2"), onDisk.m_res.m_strAddress);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CarryRoadTest, NoChangeOrNoRightCarriesNothing) {
    Start();
    // Room 1 is an odd one, which a carry would have changed.
    const std::string room1 = Tenancy(1);
    // "閉じる" without a change asks for nothing.
    OpenBuilding(
        [](CBldMenu& d) { ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click()); });
    // Without the right to change buildings the page stores nothing and says so once.
    const int nRights = theApp.m_nRights;
    theApp.m_nRights = nRights & ~0x1;
    OpenBuilding(MoveBuilding);
    // Put back before the first check, because theApp outlives the test and a failing ASSERT would
    // skip the line.
    theApp.m_nRights = nRights;
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(CString("操作許可がありません"), Messages()[0]);
    EXPECT_EQ(room1, Tenancy(1));
    EXPECT_FALSE(HasBackup(1));
    CBuilding onDisk;
    onDisk.m_nBuildingId = kBuilding;
    ASSERT_EQ(1, onDisk.Reload());
    EXPECT_EQ(CString("札幌市北区1-1"), onDisk.m_res.m_strAddress);
}

TEST_F(CarryRoadTest, ARoomAnotherPcHoldsIsSkippedOnCancelAndTheOthersGoOn) {
    // Room 1 is odd and therefore one the carry has to lock.
    const CString path = theApp.m_strDataDir + "\\" + TenancyFileName(RoomId(1));
    CPeer peer([path](CPeer& p) {
        CFile file;
        // The lock lasts as long as this local file object, so the peer must stay in the function;
        // exit code 2 reports that it never got the lock.
        if (!file.Open(path, RECORD_OPEN_LOCK))
            _exit(2);
        // Sent only once the file is open. The test waits for this letter before starting the
        // application, so the room is surely held by then.
        p.Tell('L');
        p.Hear();
    });
    ASSERT_EQ('L', peer.Hear());
    Start();
    const std::string held = Tenancy(1);
    int nPrompts = 0;
    // Answers one prompt, for the held room. Cancel gives up that room alone.
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [&](CDialog& d) {
        ++nPrompts;
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click());
    });
    OpenBuilding(MoveBuilding);
    EXPECT_EQ(1, nPrompts);
    EXPECT_EQ(held, Tenancy(1));
    // Room 3 is the next one that needs the address, so the run went on past the skipped room.
    EXPECT_EQ(CString("札幌市北区2-2"), OnDisk(3)->m_res.m_strAddress);
    // 0 means that the peer opened the file and left its function normally.
    EXPECT_EQ(0, peer.Exit());
}

} // namespace
