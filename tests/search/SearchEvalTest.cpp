// The search evaluated over buildings held in memory; today is 2025-06-16 (the test clock).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/RecordFile.h"
#include "model/Roommate.h"
#include "model/TenancyWalk.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "search/SearchEval.h"
#include "tests/model/RecordTestUtil.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"
#include "toolkit/JobProgress.h"

namespace {

using Hits = std::set<std::string>;
using CustSetup = std::function<void(CCust&)>;

// Builds a store in memory through AddBuilding and AddRoom, runs a condition over it with Search,
// and compares the hits by room number. The agency object, the message box and the frozen clock
// live outside the fixture, so SetUp redirects or clears what it needs and TearDown puts the data
// directory and the clock back. A test that uses CSearchEval directly must call Prepare before
// Run, as Search does.
class SearchEvalTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDataDir = TestSupport::Agency().m_strDataDir;
        m_osDir = TestSupport::MakeTempSubdir("search");
        TestSupport::Agency().m_strDataDir = ProgramPath(m_osDir);
        // Several tests assert an exact number of messages, so one left by an earlier test would
        // be counted here.
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        TestSupport::Agency().m_strDataDir = m_savedDataDir;
        // HalfYearlyMonthsWrapPastDecember freezes the clock in November; without this line the
        // tests that run after it would judge their dates from there.
        Clock::Freeze(TestSupport::DefaultNow());
    }

    CBuilding* AddBuilding(const char* name) {
        CBuilding* pBuilding = new CBuilding;
        // The id comes from the size before the Add: 0x100 for the first building, 0x101 for the
        // second. Search finds a building again by this id, so ids must differ within a store.
        pBuilding->m_nBuildingId = 0x100 + static_cast<DWORD>(store.m_arrBuildings.GetSize());
        pBuilding->m_res.m_strBuildingName = name;
        store.m_arrBuildings.Add(pBuilding);
        return pBuilding;
    }
    // A room with its tenancy in the cache; the room number names it in the hits.
    CCust* AddRoom(CBuilding* pBuilding, const char* roomNo, const char* tenant,
                   const CustSetup& setup = nullptr) {
        CRoom* pRoom = new CRoom;
        // m_nRooms counts over all buildings, giving 0x1001, 0x1002 and so on. A count per
        // building would repeat ids, and since GiveBackAsTheStartDoes names the tenancy files by
        // id, one file would overwrite another.
        pRoom->m_nCustId = 0x1000 + static_cast<DWORD>(++m_nRooms);
        pRoom->m_strRoomNo = roomNo;
        pRoom->m_strName = tenant;
        pBuilding->m_arrRooms.Add(pRoom);
        // The tenancy repeats the id, number and name of the room. An empty tenant name is what
        // makes a room vacant in these tests.
        CCust* pCust = new CCust;
        pCust->m_nCustId = pRoom->m_nCustId;
        pCust->m_res.m_strRoomNo = roomNo;
        pCust->m_res.m_strPropertyKind = "アパート";
        pCust->m_strName = tenant;
        // Runs after the defaults, so a setup may replace them, as B201 does with its property
        // kind. It reaches only the tenancy: a number or name changed here would no longer agree
        // with pRoom.
        if (setup)
            setup(*pCust);
        // One slot in each array per room keeps rooms and tenancies level. A room without a
        // tenancy still needs its slot, a null one, as the test with the unreadable room adds by
        // hand.
        pBuilding->m_arrTenants.Add(pCust);
        return pCust;
    }
    // The room numbers carrying hitTenant after the search; the count must agree with them
    // and every building with a hit must be marked.
    Hits Search(const CSearchCond& cond) {
        // eval works on the store itself: the hits are read back from the flags that Run leaves on
        // the buildings and tenancies.
        CSearchEval eval(cond, store);
        EXPECT_TRUE(eval.Prepare());
        const int nHits = eval.Run();
        // A set, so two hit rooms with the same number would collapse into one and fail the count
        // below. Room numbers must therefore be unique over the whole store, not just within a
        // building.
        Hits hits;
        for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i) {
            const CBuilding& building = *store.m_arrBuildings[i];
            BOOL bAny = FALSE;
            for (INT_PTR k = 0; k < building.m_arrTenants.GetSize(); ++k) {
                const CCust* pCust = building.m_arrTenants[k];
                if (pCust && (pCust->m_dwFlags & hitTenant)) {
                    hits.insert(std::string(pCust->m_res.m_strRoomNo));
                    bAny = TRUE;
                }
            }
            // Compared both ways: a building marked without a hit fails too, so a mark left over
            // from the previous search shows up here.
            EXPECT_EQ(bAny, (building.m_dwFlags & hitInBuilding) != 0) << i;
        }
        EXPECT_EQ(static_cast<int>(hits.size()), nHits);
        // The rows the result tree shows are the same rooms, under their buildings.
        Hits rows;
        for (const CSearchHits::Building& found : eval.m_hits.GetBuildings()) {
            const CBuilding* pBuilding = nullptr;
            for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
                if (store.m_arrBuildings[i]->m_nBuildingId == found.nBuildingId)
                    pBuilding = store.m_arrBuildings[i];
            // pBuilding stays null when the id belongs to no building of the store; the test then
            // fails here instead of following a null pointer.
            EXPECT_TRUE(pBuilding && (pBuilding->m_dwFlags & hitInBuilding));
            for (const CSearchHits::Hit& hit : found.hits)
                rows.insert(std::string(hit.strRoomNo));
        }
        // Sets hide a row listed twice, so the count kept by m_hits is compared as well.
        EXPECT_EQ(hits, rows);
        EXPECT_EQ(nHits, eval.m_hits.GetCount());
        return hits;
    }
    // New room terms come with the rent and common-fee items; the rent is the first.
    static void SetRent(CCust& c, int nAmount) {
        // Needs the items a new CCust starts with. After NoMonthlyItems there is no index 0 any
        // more, so it must not be called on such a room.
        c.m_res.m_arrMonthlyItems[0]->m_nAmount = nAmount;
    }
    // The array holds plain pointers, so the items are deleted before RemoveAll forgets them. The
    // result is a room with no rent entry at all, which is not the same as a rent of 0.
    static void NoMonthlyItems(CCust& c) {
        for (INT_PTR i = 0; i < c.m_res.m_arrMonthlyItems.GetSize(); ++i)
            delete c.m_res.m_arrMonthlyItems[i];
        c.m_res.m_arrMonthlyItems.RemoveAll();
    }

    // Every building's tenancies written to their files and given back, as the start leaves
    // closed buildings.
    void GiveBackAsTheStartDoes() {
        // The result is ignored, so a BACKUP directory that is already there is no error.
        mkdir((m_osDir + "/BACKUP").c_str(), 0700);
        for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i) {
            CBuilding& building = *store.m_arrBuildings[i];
            for (INT_PTR k = 0; k < building.m_arrTenants.GetSize(); ++k) {
                // Dereferenced without a check: this helper is for stores in which every room has
                // its tenancy, not for those with a null slot.
                CCust& cust = *building.m_arrTenants[k];
                // Written before the release, because afterwards a search has to get the tenancy
                // back from this file.
                TestSupport::WriteFileBytes(m_osDir + "/" + (LPCSTR)TenancyFileName(cust.m_nCustId),
                                            Store(cust));
            }
            // A failed ASSERT leaves this helper but not the test that called it, so the caller
            // checks for itself that no tenancy is held. After this call the CCust pointers
            // returned by AddRoom must not be used.
            ASSERT_TRUE(building.ReleaseTenants());
        }
    }

    CBuildingStore store;
    // The directory that the agency's m_strDataDir points to, kept in its plain form for mkdir and
    // WriteFileBytes.
    std::string m_osDir;
    CString m_savedDataDir;
    // Rooms added so far over all buildings; the tenancy ids are derived from it.
    int m_nRooms = 0;
};

// Starts from every property kind, so a case is narrowed only by what its setup sets. The setup
// runs last and may replace the kind as well.
CSearchCond Vacant(const std::function<void(CSearchCond&)>& setup = nullptr) {
    CSearchCond cond;
    cond.m_nKind = CSearchCond::kindVacant;
    cond.m_strBuildingType = "全て";
    if (setup)
        setup(cond);
    return cond;
}

// The sub-kind is passed as its number. In the cases below 0 is name, 1 renewal, 2 move-out, 3
// guarantor, 4 arrears, 5 insurance, 6 cartridge, 7 account number, 8 birthday, 9 telephone and 10
// half-yearly parking. Renumbering the sub-kinds of CSearchCond would send these cases to a
// different search.
CSearchCond Tenant(int nSubKind, const std::function<void(CSearchCond&)>& setup = nullptr) {
    CSearchCond cond;
    cond.m_nKind = CSearchCond::kindTenant;
    cond.m_nSubKind = nSubKind;
    if (setup)
        setup(cond);
    return cond;
}

} // namespace

// The five rooms differ in what the conditions look at: tenant, address, kind, rent, pets and
// date. A101 and A102 share an address, so the case for 青葉 also shows that a let room stays out.
TEST_F(SearchEvalTest, VacantRoomsByDateTypeAreaRentAndPets) {
    CBuilding* pA = AddBuilding("A");
    AddRoom(pA, "A101", "", [](CCust& c) {
        c.m_res.m_strAddress = "仙台市青葉区一番町1-1";
        SetRent(c, 50000);
        c.m_res.m_nPets = 2;
    });
    AddRoom(pA, "A102", "山田太郎",
            [](CCust& c) { c.m_res.m_strAddress = "仙台市青葉区一番町1-1"; });
    CBuilding* pB = AddBuilding("B");
    // With no rent entry this room is found as long as no ceiling is set, and dropped by the case
    // with a ceiling although no rent of its own exceeds it.
    AddRoom(pB, "B201", "", [](CCust& c) {
        c.m_res.m_strPropertyKind = "店舗事務所";
        c.m_res.m_strAddress = "仙台市泉区泉中央2-2";
        NoMonthlyItems(c);
    });
    // Moving out: free from today, and from tomorrow.
    AddRoom(pB, "B202", "", [](CCust& c) {
        c.m_res.m_strAddress = "仙台市泉区泉中央2-2";
        SetRent(c, 60000);
        c.m_res.m_nPets = 3;
        c.m_nMoveOut = 1;
        // Without a move-in date the search compares with today. 16 June is not later than 16
        // June, so the room counts as free.
        c.m_settlement.m_dateAvailable = CDate(2025, 6, 16);
    });
    AddRoom(pB, "B203", "", [](CCust& c) {
        c.m_res.m_strAddress = "仙台市泉区泉中央2-2";
        c.m_nMoveOut = 1;
        // 17 June is later than today, so this room is absent from every case but the one that
        // asks for a move-in on 17 June, where the two dates are equal.
        c.m_settlement.m_dateAvailable = CDate(2025, 6, 17);
    });

    // Area words are alternatives, each looked for inside the address. "長町 " splits into 長町 and an
    // empty word; the empty one is contained in any address, so all three free rooms are found
    // although 長町 alone finds none. Under the ceiling of 50000 the rent of A101, exactly 50000,
    // passes and the 60000 of B202 does not.
    const struct {
        const char* what;
        CSearchCond cond;
        Hits hits;
    } cases[] = {
        {"every vacant room free today", Vacant(), {"A101", "B201", "B202"}},
        {"a move-in tomorrow",
         Vacant([](CSearchCond& c) { c.m_strMoveInDate = "2025/6/17"; }),
         {"A101", "B201", "B202", "B203"}},
        {"the type as its default",
         Vacant([](CSearchCond& c) { c.m_strBuildingType = "アパート"; }),
         {"A101", "B202"}},
        {"事務所 finds 店舗事務所",
         Vacant([](CSearchCond& c) { c.m_strBuildingType = "事務所"; }),
         {"B201"}},
        {"one area word", Vacant([](CSearchCond& c) { c.m_strArea = "青葉"; }), {"A101"}},
        {"words split at a full-width blank",
         Vacant([](CSearchCond& c) { c.m_strArea = "一番町　泉中央"; }),
         {"A101", "B201", "B202"}},
        {"a trailing blank gives an empty word",
         Vacant([](CSearchCond& c) { c.m_strArea = "長町 "; }),
         {"A101", "B201", "B202"}},
        {"an area nobody has", Vacant([](CSearchCond& c) { c.m_strArea = "長町"; }), {}},
        {"a ceiling keeps the rent at it and drops a room without rent",
         Vacant([](CSearchCond& c) { c.m_nRentCeiling = 50000; }),
         {"A101"}},
        {"pets allowed or to be discussed",
         Vacant([](CSearchCond& c) { c.m_bEquip[CSearchCond::equipPets] = TRUE; }),
         {"A101", "B202"}},
    };
    // The cases share one store, so each also depends on Run clearing the flags set by the case
    // before it.
    for (const auto& c : cases)
        EXPECT_EQ(c.hits, Search(c.cond)) << c.what;
}

// One room per box and one room with no flag at all. A box that read another box's flag would find
// the wrong room, and a box that was ignored would find them all.
TEST_F(SearchEvalTest, EachEquipmentBoxAsksForItsOwnRoomFlag) {
    // Which room flag each box (after ペット可) needs; a room carrying only that flag is
    // found by that box and by no other.
    const struct {
        int nBox;
        // Takes an int so that one signature serves both m_nInstruments and the yes-or-no flags,
        // and so that None can clear with 0 what the room then sets with 1.
        std::function<void(CRes&, int)> set;
    } boxes[] = {
        {CSearchCond::equipInstruments, [](CRes& r, int v) { r.m_nInstruments = v; }},
        {CSearchCond::equipMonthly, [](CRes& r, int v) { r.m_bMonthly = v; }},
        {CSearchCond::equipSystemKitchen, [](CRes& r, int v) { r.m_bSystemKitchen = v; }},
        {CSearchCond::equipHotWater, [](CRes& r, int v) { r.m_bHotWater = v; }},
        {CSearchCond::equipBathtub, [](CRes& r, int v) { r.m_bBathtub = v; }},
        {CSearchCond::equipHeating, [](CRes& r, int v) { r.m_bHeating = v; }},
        {CSearchCond::equipCooling, [](CRes& r, int v) { r.m_bCooling = v; }},
        {CSearchCond::equipCatv, [](CRes& r, int v) { r.m_bCatv = v; }},
        {CSearchCond::equipFlooring, [](CRes& r, int v) { r.m_bFlooring = v; }},
        {CSearchCond::equipSeparateBath, [](CRes& r, int v) { r.m_bSeparateBath = v; }},
        {CSearchCond::equipAutoLock, [](CRes& r, int v) { r.m_bAutoLock = v; }},
        {CSearchCond::equipElevator, [](CRes& r, int v) { r.m_bElevator = v; }},
        {CSearchCond::equipLoft, [](CRes& r, int v) { r.m_bLoft = v; }},
        {CSearchCond::equipParking, [](CRes& r, int v) { r.m_bParking = v; }},
        {CSearchCond::equipParkingTwo, [](CRes& r, int v) { r.m_bParkingTwo = v; }},
        {CSearchCond::equipInternet, [](CRes& r, int v) { r.m_bFibre = v; }},
        {CSearchCond::equipInternetFree, [](CRes& r, int v) { r.m_bInternetFree = v; }},
        {CSearchCond::equipStoreNear, [](CRes& r, int v) { r.m_bStoreNearby = v; }},
        {CSearchCond::equipBarrierFree, [](CRes& r, int v) { r.m_bBarrierFree = v; }},
    };
    CBuilding* pBuilding = AddBuilding("E");
    // Some flags are on by default in new room terms: every room starts with none.
    auto None = [&boxes](CRes& r) {
        // Goes through the setters of the table itself, so a row added to the table is cleared in
        // every room without a change here.
        for (const auto& other : boxes)
            other.set(r, 0);
    };
    // The room number is the number of the box, so the expected hit can be computed from nBox in
    // the loop below.
    for (const auto& box : boxes)
        AddRoom(pBuilding, std::to_string(box.nBox).c_str(), "", [&](CCust& c) {
            // Clear first, then set: the other way round None would wipe the very flag the room is
            // there for.
            None(c.m_res);
            box.set(c.m_res, 1);
        });
    // No box may find this room; it turns up only in the search without boxes at the end.
    AddRoom(pBuilding, "none", "", [&](CCust& c) { None(c.m_res); });
    for (const auto& box : boxes) {
        // A new condition in each pass, so the boxes ticked in earlier passes do not add up.
        CSearchCond cond = Vacant();
        cond.m_bEquip[box.nBox] = TRUE;
        EXPECT_EQ(Hits{std::to_string(box.nBox)}, Search(cond)) << "box " << box.nBox;
    }
    // The 19 rows give 19 rooms and "none" makes 20. equipCount also includes ペット可, which has no
    // row, so the numbers agree only while every other box has one. A box added to CSearchCond
    // without a row in the table fails here.
    EXPECT_EQ(static_cast<size_t>(CSearchCond::equipCount), Search(Vacant()).size());
}

// Search cannot be used because it expects Prepare to succeed. そのうち holds no date to read, so
// Prepare must return FALSE, Run is not called, and exactly one message is shown.
TEST_F(SearchEvalTest, AMoveInDateWithoutAYearStopsTheSearchWithAMessage) {
    AddRoom(AddBuilding("A"), "101", "");
    CSearchCond cond = Vacant([](CSearchCond& c) { c.m_strMoveInDate = "そのうち"; });
    CSearchEval eval(cond, store);
    EXPECT_FALSE(eval.Prepare());
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
}

// One building serves many kinds of tenant search, so the fields of a tenant have to be chosen
// with all the cases in mind: a date or flag added to one tenant can change the hits of several of
// them.
TEST_F(SearchEvalTest, TenantConditionsOfEachKind) {
    CBuilding* pBuilding = AddBuilding("T");
    AddRoom(pBuilding, "vacant", "");
    AddRoom(pBuilding, "yamada", "山田太郎", [](CCust& c) {
        c.m_strReading = "やまだたろう";
        c.m_strTel = "０２２－２２２－１１１１";
        c.m_comaker2.m_strReading = "さとうはなこ";
        c.m_account.m_strCustomerNo = "A0012345";
        // Renewal: two years from 2023-07-01 end on 2025-06-30.
        c.m_dateStart = CDate(2023, 7, 1);
        c.m_dateEnd = CDate(2025, 6, 30);
        c.m_res.m_bFixedTermLease = TRUE;
        c.m_bInsurance = TRUE;
        c.m_strInsurer = "東西損保";
        // Ends today, which is not yet expired: the case for expired insurance leaves this room
        // out and the case for one month takes it in.
        c.m_dateInsuranceEnd = CDate(2025, 6, 16);
        c.m_bPurifier = TRUE;
        c.m_nCartridgeCycle = 6;
        c.m_dateCartridge = CDate(2025, 1, 31);
        c.m_bParkingHalfYear = TRUE;
        // The value is one less than the first month, and the second month lies six later: 0 gives
        // 1 and 7, and the 5 of the next room gives 6 and 12.
        c.m_nParkingMonth = 0; // January and July
    });
    AddRoom(pBuilding, "suzuki", "鈴木一郎", [](CCust& c) {
        c.m_strMobile = "090-1234-5678";
        // Moving out: never a renewal.
        c.m_dateStart = CDate(2020, 5, 1);
        c.m_nMoveOut = 1;
        // July is the month after the test clock's, so a move-out month of 1 finds this room and
        // the default does not.
        c.m_settlement.m_dateMoveOut = CDate(2025, 7, 10);
        c.m_bInsurance = TRUE;
        // No expiry is set, so the room is listed among the expired insurances and is missing from
        // the cases for one and two months.
        c.m_strInsurer = "南北火災";
        c.m_bParkingHalfYear = TRUE;
        c.m_nParkingMonth = 5; // June and December
    });
    AddRoom(pBuilding, "tanaka", "田中", [](CCust& c) {
        // Started this month and signed in May: renewed this month.
        c.m_dateStart = CDate(2025, 6, 1);
        // Signed in the month before the start. That separates this room from "kato", which starts
        // on the same day but was signed after it and does not count as renewed this month.
        c.m_strContractDate = "2025/5/20";
        c.m_comaker1.m_strName = "佐藤次郎";
        c.m_bInsurance = TRUE; // no expiry entered
    });
    AddRoom(pBuilding, "old", "古川", [](CCust& c) {
        // Its period of three years ended in April 2023 and was never renewed.
        c.m_dateStart = CDate(2020, 5, 1);
        // Three years from 1 May 2020 end on 30 April 2023. The search within three months has no
        // lower limit and finds the room; the one for this month does not. With no insurance flag
        // it also stays out of the insurance cases.
        c.m_res.m_strContractPeriod = "3年";
    });
    AddRoom(pBuilding, "kato", "加藤", [](CCust& c) {
        // Started and signed this month: not renewed, whatever its renewal date says.
        c.m_dateStart = CDate(2025, 6, 1);
        c.m_strContractDate = "2025/6/2";
        c.m_dateEnd = CDate(2025, 6, 30);
        c.m_bInsurance = TRUE;
        // Exactly one month after today, which is already outside "within a month": one month
        // leaves the room out and two months take it in.
        c.m_dateInsuranceEnd = CDate(2025, 7, 16);
    });

    // A month left at its default asks for this month, while -1 is a value of its own: it also
    // brings in "old" and "kato", which the case for this month leaves out. The form can deliver
    // -1, as SearchFormTest shows.
    const struct {
        const char* what;
        CSearchCond cond;
        Hits hits;
    } cases[] = {
        {"name in the name", Tenant(0, [](CSearchCond& c) { c.m_strName = "山田"; }), {"yamada"}},
        {"name in the reading",
         Tenant(0, [](CSearchCond& c) { c.m_strName = "たろう"; }),
         {"yamada"}},
        {"an empty name: every tenant, no vacant room",
         Tenant(0),
         {"yamada", "suzuki", "tanaka", "old", "kato"}},
        {"renewal this month", Tenant(1), {"yamada", "tanaka"}},
        {"renewal within three months, a period long over included",
         Tenant(1, [](CSearchCond& c) { c.m_nRenewalMonth = 3; }),
         {"yamada", "old"}},
        {"renewal exactly next month",
         Tenant(1,
                [](CSearchCond& c) {
                    c.m_nRenewalMonth = 1;
                    // Only July counts now. "yamada", which ends in June, and "old", which ended
                    // long ago, both drop out, though the three-month range above keeps them.
                    c.m_bSpecifiedMonth = TRUE;
                }),
         {}},
        {"renewal: fixed-term only",
         Tenant(1,
                [](CSearchCond& c) {
                    c.m_nRenewalMonth = 3;
                    // Drops "old", whose setup does not make it a fixed-term lease.
                    c.m_bFixedTermOnly = TRUE;
                }),
         {"yamada"}},
        {"no renewal month chosen (-1) compares with this month",
         Tenant(1, [](CSearchCond& c) { c.m_nRenewalMonth = -1; }),
         {"yamada", "tanaka", "old", "kato"}},
        {"move-out next month",
         Tenant(2, [](CSearchCond& c) { c.m_nMoveOutMonth = 1; }),
         {"suzuki"}},
        {"move-out this month", Tenant(2), {}},
        {"guarantor in the second's reading",
         Tenant(3, [](CSearchCond& c) { c.m_strGuarantor = "はなこ"; }),
         {"yamada"}},
        {"guarantor in the first's name",
         Tenant(3, [](CSearchCond& c) { c.m_strGuarantor = "佐藤"; }),
         {"tanaka"}},
        {"insurance already expired, an empty expiry counted as expired",
         Tenant(5, [](CSearchCond& c) { c.m_strInsurer = "すべて"; }),
         {"suzuki", "tanaka"}},
        {"insurance expiring within a month, today included",
         Tenant(5,
                [](CSearchCond& c) {
                    c.m_strInsurer = "すべて";
                    c.m_nInsuranceMonth = 1;
                }),
         {"yamada"}},
        {"insurance within two months",
         Tenant(5,
                [](CSearchCond& c) {
                    c.m_strInsurer = "すべて";
                    c.m_nInsuranceMonth = 2;
                }),
         {"yamada", "kato"}},
        {"insurance of one company, any expiry",
         Tenant(5,
                [](CSearchCond& c) {
                    c.m_strInsurer = "損保";
                    // 9 is the index of 全て in the month list of the form, so the expiry plays no
                    // part here. 損保 is looked for inside the insurer's name.
                    c.m_nInsuranceMonth = 9;
                }),
         {"yamada"}},
        {"an empty insurer text is in every company",
         Tenant(5, [](CSearchCond& c) { c.m_nInsuranceMonth = 9; }),
         {"yamada", "suzuki", "tanaka", "kato"}},
        {"cartridge due next month (31 January + 6 months)",
         Tenant(6, [](CSearchCond& c) { c.m_nCartridgeMonth = 1; }),
         {"yamada"}},
        {"cartridge due this month", Tenant(6), {}},
        {"account number",
         Tenant(7, [](CSearchCond& c) { c.m_strAccountNo = "0012"; }),
         {"yamada"}},
        {"telephone typed full-width finds a half-width number",
         Tenant(9, [](CSearchCond& c) { c.m_strPhone = "０９０－１２３４"; }),
         {"suzuki"}},
        {"telephone stored full-width",
         Tenant(9, [](CSearchCond& c) { c.m_strPhone = "022-222"; }),
         {"yamada"}},
        {"half-yearly this month (June)", Tenant(10), {"suzuki"}},
        {"half-yearly next month (July)",
         Tenant(10, [](CSearchCond& c) { c.m_nHalfYearMonth = 1; }),
         {"yamada"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hits, Search(c.cond)) << c.what;
    // The search folds a copy: the record keeps its full-width number.
    EXPECT_EQ(CString("０２２－２２２－１１１１"), pBuilding->m_arrTenants[1]->m_strTel);
}

// With the clock in November the offset runs past the end of the year: 11 + 2 = 13 has to become
// month 1 to meet the January of "offset0". The first search asks for November itself, which
// neither room has.
TEST_F(SearchEvalTest, HalfYearlyMonthsWrapPastDecember) {
    __time64_t t = 0;
    // Asserted, because after a failed parse the clock would be frozen at whatever t holds.
    ASSERT_TRUE(Clock::ParseLocal("2025-11-20 10:00", &t));
    Clock::Freeze(t);
    AddRoom(AddBuilding("H"), "offset3", "伊藤", [](CCust& c) {
        c.m_bParkingHalfYear = TRUE;
        c.m_nParkingMonth = 3; // April and October
    });
    AddRoom(store.m_arrBuildings[0], "offset0", "井上", [](CCust& c) {
        c.m_bParkingHalfYear = TRUE;
        c.m_nParkingMonth = 0; // January and July
    });
    EXPECT_EQ(Hits{}, Search(Tenant(10)));
    EXPECT_EQ(Hits{"offset0"}, Search(Tenant(10, [](CSearchCond& c) { c.m_nHalfYearMonth = 2; })));
}

// Every room has one bill. "debit" and "cash" owe; each of the others is kept out for a single
// reason: the state of the bill, its due date, or a brokerage flag on the room or on the building.
TEST_F(SearchEvalTest, ArrearsByTargetAndBank) {
    // Despite its name it adds a bill in any state: the rooms that owe pass 0, and "paid" passes
    // 0x04.
    auto Unpaid = [](CCust& c, CDate due, BYTE nState) {
        CBillMonth* pBill = new CBillMonth;
        pBill->m_dateDue = due;
        pBill->m_nState = nState;
        c.m_arrBills.Add(pBill);
    };
    CBuilding* pOwn = AddBuilding("own");
    AddRoom(pOwn, "debit", "A", [&](CCust& c) {
        Unpaid(c, CDate(2025, 6, 10), 0);
        c.m_res.m_bAutoDebit = TRUE;
        c.m_account.m_strBankName = "七十七銀行";
        // The bank text is looked for in the bank and branch names joined together. 銀行本店 runs
        // across the join, so comparing either name alone would miss it.
        c.m_account.m_strBranchName = "本店";
    });
    AddRoom(pOwn, "cash", "B", [&](CCust& c) {
        Unpaid(c, CDate(0, 0, 0), 0); // no due date: due
        c.m_account.m_strBankName = "東北銀行";
    });
    AddRoom(pOwn, "paid", "C", [&](CCust& c) { Unpaid(c, CDate(2025, 6, 10), 0x04); });
    // Due one day after the test clock, so it is not in arrears yet.
    AddRoom(pOwn, "notyet", "D", [&](CCust& c) { Unpaid(c, CDate(2025, 6, 17), 0); });
    AddRoom(pOwn, "brokered", "E", [&](CCust& c) {
        Unpaid(c, CDate(2025, 6, 10), 0);
        // The bill is the same as that of "debit"; this flag in the room's own terms is what keeps
        // the room out.
        c.m_res.m_bBrokerageOnly = TRUE;
    });
    CBuilding* pOther = AddBuilding("managed by others");
    // Here the flag sits on the building and keeps out a room whose own terms do not set it.
    pOther->m_res.m_bBrokerageOnly = TRUE;
    CCust* pStale =
        AddRoom(pOther, "other", "F", [&](CCust& c) { Unpaid(c, CDate(2025, 6, 1), 0); });
    // The search has to clear this even in a building it leaves out; otherwise the room would
    // appear among the hits of the first case.
    pStale->m_dwFlags |= hitTenant; // from an earlier search

    const struct {
        const char* what;
        CSearchCond cond;
        Hits hits;
    } cases[] = {
        {"every tenant", Tenant(4), {"debit", "cash"}},
        {"by debit, any bank",
         Tenant(4, [](CSearchCond& c) { c.m_nArrearsTarget = 1; }),
         {"debit"}},
        {"by debit at a bank and branch",
         Tenant(4,
                [](CSearchCond& c) {
                    c.m_nArrearsTarget = 1;
                    c.m_strDebitBank = "銀行本店";
                }),
         {"debit"}},
        {"by debit at another bank",
         Tenant(4,
                [](CSearchCond& c) {
                    c.m_nArrearsTarget = 1;
                    c.m_strDebitBank = "東北";
                }),
         {}},
        {"paying by hand", Tenant(4, [](CSearchCond& c) { c.m_nArrearsTarget = 2; }), {"cash"}},
        {"paying by hand, a bank left out",
         Tenant(4,
                [](CSearchCond& c) {
                    c.m_nArrearsTarget = 2;
                    // The text is contained in the bank name of "cash", the only room paying by
                    // hand, so nothing is left.
                    c.m_strExcludeBank = "東北";
                }),
         {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hits, Search(c.cond)) << c.what;
    EXPECT_FALSE(pStale->m_dwFlags & hitTenant);
}

TEST_F(SearchEvalTest, BirthdayRangesOfTenantsAndTheirFamilies) {
    // The order of the dates matters: row 0 is taken as the tenant's own entry, and the family
    // search looks at the rows after it.
    auto Family = [](CCust& c, std::initializer_list<CDate> births) {
        for (const CDate& birth : births) {
            CRoommate* pMate = new CRoommate;
            pMate->m_dateBirth = birth;
            c.m_arrRoommates.Add(pMate);
        }
    };
    CBuilding* pBuilding = AddBuilding("B");
    AddRoom(pBuilding, "1980", "A", [&](CCust& c) {
        // Differs from the 1970 in the first family row, so the two can be told apart: the range
        // from 1969 to 1971 finds nothing, which shows that row 0 was skipped.
        c.m_dateBirth = CDate(1980, 4, 1);
        // The first row is the tenant's own; the child was born in 2010.
        Family(c, {CDate(1970, 1, 1), CDate(2010, 8, 8)});
    });
    // The last day of the first case's range, as 1980/4/1 is its first.
    AddRoom(pBuilding, "1995", "B", [](CCust& c) { c.m_dateBirth = CDate(1995, 12, 31); });
    // A co-resident without a birth date fits no range, not even one with only an end.
    AddRoom(pBuilding, "mateUnknown", "C", [&](CCust& c) {
        c.m_dateBirth = CDate(2000, 1, 1);
        Family(c, {CDate(2000, 1, 1), CDate(0, 0, 0)});
    });
    // Without the tenant's own birth date its family is not looked at.
    AddRoom(pBuilding, "tenantUnknown", "D", [&](CCust& c) {
        Family(c, {CDate(0, 0, 0), CDate(1960, 1, 1)});
    });

    // An empty string leaves that end of the range open. The texts are passed on as typed, so it
    // is the search that has to read them as dates.
    auto Range = [](const char* from, const char* to, BOOL bFamily) {
        return Tenant(8, [=](CSearchCond& c) {
            c.m_strBirthFrom = from;
            c.m_strBirthTo = to;
            c.m_bWithFamily = bFamily;
        });
    };
    // 平成2年 is 1990, so the era case must find the same rooms as the one from 1990/1/1.
    const struct {
        const char* what;
        CSearchCond cond;
        Hits hits;
    } cases[] = {
        {"from and to, both days included",
         Range("1980/4/1", "1995/12/31", FALSE),
         {"1980", "1995"}},
        {"from only", Range("1990/1/1", "", FALSE), {"1995", "mateUnknown"}},
        {"to only", Range("", "1985/1/1", FALSE), {"1980"}},
        {"to only, with families", Range("", "1985/1/1", TRUE), {"1980"}},
        {"from only, with families: the child of 2010", Range("2005/1/1", "", TRUE), {"1980"}},
        {"the first family row is the tenant's own", Range("1969/1/1", "1971/1/1", TRUE), {}},
        {"an era date", Range("平成2年1月1日", "", FALSE), {"1995", "mateUnknown"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hits, Search(c.cond)) << c.what;
    // A single open end is no error: none of the cases above may have shown a message.
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());

    // With both ends open Search still sees Prepare succeed, unlike with an unreadable move-in
    // date, but nothing is found and one message says that no condition was given.
    EXPECT_EQ(Hits{}, Search(Range("", "", TRUE)));
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("検索条件が指定されていません。"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
}

// Search does not fit here, as it reads room hits while a building search marks hitBuilding. The
// two room flags are set by hand and must outlast all four searches.
TEST_F(SearchEvalTest, BuildingsByNameOrOwnerLeaveTheRoomsAsTheyWere) {
    CBuilding* pAoba = AddBuilding("メゾン青葉");
    pAoba->m_owner.m_strName = "青葉不動産";
    CBuilding* pKeyaki = AddBuilding("けやき荘");
    pKeyaki->m_owner.m_strName = "佐藤";
    pKeyaki->m_owner.m_strReading = "さとう";
    CCust* pCust = AddRoom(pKeyaki, "101", "");
    pCust->m_dwFlags |= hitTenant;
    pKeyaki->m_dwFlags |= hitInBuilding;

    // nSubKind decides which of the two texts counts: 0 takes the building name, 1 the owner's
    // name or reading.
    auto Buildings = [&](int nSubKind, const char* name, const char* owner) {
        CSearchCond cond;
        cond.m_nKind = CSearchCond::kindBuilding;
        cond.m_nSubKind = nSubKind;
        cond.m_strName = name;
        cond.m_strOwnerName = owner;
        CSearchEval eval(cond, store);
        EXPECT_TRUE(eval.Prepare());
        const int nHits = eval.Run();
        std::set<std::string> names;
        for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
            if (store.m_arrBuildings[i]->m_dwFlags & hitBuilding)
                names.insert(std::string(store.m_arrBuildings[i]->m_res.m_strBuildingName));
        EXPECT_EQ(static_cast<int>(names.size()), nHits);
        return names;
    };
    // The owner text belongs to the other building, so finding only メゾン青葉 shows that it was
    // ignored.
    EXPECT_EQ((std::set<std::string>{"メゾン青葉"}), Buildings(0, "青葉", "佐藤"));
    // An empty text is contained in any name, so both buildings are found.
    EXPECT_EQ((std::set<std::string>{"メゾン青葉", "けやき荘"}), Buildings(0, "", ""));
    EXPECT_EQ((std::set<std::string>{"けやき荘"}), Buildings(1, "青葉", "さとう"));
    EXPECT_EQ((std::set<std::string>{}), Buildings(1, "", "鈴木"));
    EXPECT_TRUE(pCust->m_dwFlags & hitTenant);
    EXPECT_TRUE(pKeyaki->m_dwFlags & hitInBuilding);
}

TEST_F(SearchEvalTest, ARoomWhoseTenancyCannotBeReadIsCountedAndNamed) {
    CBuilding* pBuilding = AddBuilding("メゾン青葉");
    AddRoom(pBuilding, "101", "山田");
    // A room whose file is missing: its slot stays empty after the load.
    CRoom* pRoom = new CRoom;
    // The file name is the id in hexadecimal, which is where the ABC.TVL expected below comes
    // from.
    pRoom->m_nCustId = 0xABC;
    pRoom->m_strRoomNo = "102";
    pRoom->m_strName = "佐藤";
    pBuilding->m_arrRooms.Add(pRoom);
    pBuilding->m_arrTenants.Add(nullptr);

    // Both kinds need the tenancies and must report the room. The slot is still empty in the
    // second pass, so the load fails and complains again; clearing the messages first ties each
    // complaint to its own pass.
    for (const CSearchCond& cond : {Tenant(0), Vacant()}) {
        AfxGetScriptedMessageBox().ClearShown();
        CSearchEval eval(cond, store);
        ASSERT_TRUE(eval.Prepare());
        eval.Run();
        // An ASSERT, because entry 0 is read next.
        ASSERT_EQ(1, eval.m_arrUnread.GetSize());
        EXPECT_EQ(CString("メゾン青葉 102 (ABC.TVL)"), eval.m_arrUnread[0]);
        EXPECT_EQ(CString("入居者データを読み込めなかった部屋が1件あり、検索できませんでした。\n"
                          "メゾン青葉 102 (ABC.TVL)"),
                  eval.GetUnreadText());
        // The load itself said which file is missing.
        ASSERT_FALSE(AfxGetScriptedMessageBox().GetShown().empty());
        // Find gives -1 when the text is absent and 0 when it stands at the very start, hence the
        // comparison with 0.
        EXPECT_GE(AfxGetScriptedMessageBox().GetShown()[0].text.Find("ABC.TVL"), 0);
    }
}

TEST_F(SearchEvalTest, ACancelledTenantSearchKeepsOnlyWhatItSearched) {
    // Step keeps the last position reported, and from position 1 on IsCancelled answers TRUE, so
    // Run stops with one of the two buildings searched.
    class CStopAfterFirst : public CJobProgress {
    public:
        void Begin(int nSteps) override { m_nSteps = nSteps; }
        void Step(int nPos) override { m_nLast = nPos; }
        BOOL IsCancelled() const override { return m_nLast >= 1; }
        int m_nSteps = 0, m_nLast = 0;
    } progress;
    AddRoom(AddBuilding("first"), "1", "山田");
    // This name contains 山 as well, so a search that ran on would count 2.
    CCust* pLater = AddRoom(AddBuilding("second"), "2", "山本");
    // Marks of an earlier search on the building that the cancelled one does not reach. They must
    // go all the same, or its room would still look like a hit.
    pLater->m_dwFlags |= hitTenant;
    store.m_arrBuildings[1]->m_dwFlags |= hitInBuilding | hitBuilding;

    CSearchCond cond = Tenant(0, [](CSearchCond& c) { c.m_strName = "山"; });
    CSearchEval eval(cond, store);
    ASSERT_TRUE(eval.Prepare());
    EXPECT_EQ(1, eval.Run(&progress));
    EXPECT_TRUE(eval.m_bCancelled);
    // Begin is told the full number of buildings, although only one of them is searched.
    EXPECT_EQ(2, progress.m_nSteps);
    EXPECT_FALSE(pLater->m_dwFlags & hitTenant);
    EXPECT_FALSE(store.m_arrBuildings[1]->m_dwFlags & (hitInBuilding | hitBuilding));
    EXPECT_EQ(CString("1 件のデータがマッチしました"), eval.GetCountText());
}

// The day's first search after the start reads the tenancies the start gave back and gives
// every one back, hits or not: the program holds only the rows it shows, each naming its
// building, tenancy, room and tenant.
TEST_F(SearchEvalTest, ASearchOverGivenBackTenanciesKeepsOnlyItsRows) {
    AddRoom(AddBuilding("メゾン青葉"), "101", "佐藤");
    CBuilding* pHit = AddBuilding("コーポ欅");
    AddRoom(pHit, "201", "鈴木");
    const CCust* pYamada = AddRoom(pHit, "202", "山田");
    CBuilding* pVacant = AddBuilding("ハイツ楓");
    const CCust* pFree = AddRoom(pVacant, "301", "");
    AddRoom(AddBuilding("荘白樺"), "401", "田中");
    // What the rows must name, taken before the records go.
    const DWORD nYamada = pYamada->m_nCustId, nFree = pFree->m_nCustId;
    // A copy of the text, since pYamada must not be used once the tenancies are given back.
    const CString strYamadaNo = pYamada->m_strMgmtNo;
    GiveBackAsTheStartDoes();
    // Were a tenancy still in memory, the cases could pass without reading its file.
    ASSERT_EQ(0, CountTenanciesHeld(store.m_arrBuildings));

    struct Case {
        const char* what;
        CSearchCond cond;
        const CBuilding* pBuilding; // the one with the hit; NULL for none
        DWORD nCustId;
        const char* roomNo;
        const char* tenant;
    };
    const Case cases[] = {
        {"tenant", Tenant(0, [](CSearchCond& c) { c.m_strName = "山田"; }), pHit, nYamada, "202",
         "山田"},
        {"vacant", Vacant(), pVacant, nFree, "301", ""},
        {"nothing found", Tenant(0, [](CSearchCond& c) { c.m_strName = "高橋"; }), nullptr, 0, "",
         ""},
    };
    // Each case must leave the tenancies given back, so the next one has to read the files again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSearchEval eval(c.cond, store);
        ASSERT_TRUE(eval.Prepare());
        const int nHits = eval.Run();
        EXPECT_EQ(0, eval.m_arrUnread.GetSize());
        EXPECT_EQ(c.pBuilding ? 1 : 0, nHits);
        // Checked while eval is still alive: it may hold rows, but not the records they came from.
        EXPECT_EQ(0, CountTenanciesHeld(store.m_arrBuildings));
        for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i) {
            const CBuilding& building = *store.m_arrBuildings[i];
            EXPECT_TRUE(building.m_arrTenants.IsReleased()) << i;
            // The tree still opens the building with the hit.
            EXPECT_EQ(&building == c.pBuilding, (building.m_dwFlags & hitInBuilding) != 0) << i;
        }
        ASSERT_EQ(nHits, eval.m_hits.GetCount());
        if (c.pBuilding) {
            // The tenancy is no longer held at this point, so the row has to carry its own id,
            // number and name.
            const std::vector<CSearchHits::Hit>* pRows = eval.m_hits.Of(c.pBuilding->m_nBuildingId);
            ASSERT_NE(nullptr, pRows);
            ASSERT_EQ(1u, pRows->size());
            const CSearchHits::Hit& row = pRows->front();
            EXPECT_EQ(c.nCustId, row.nCustId);
            EXPECT_EQ(CString(c.roomNo), row.strRoomNo);
            EXPECT_EQ(CString(c.tenant), row.strName);
            // The management number was kept for this tenancy only; for the vacant room there is
            // nothing to compare.
            if (c.nCustId == nYamada)
                EXPECT_EQ(strYamadaNo, row.strMgmtNo);
        }
    }
    // Reading the files back must not have raised a single message.
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}
