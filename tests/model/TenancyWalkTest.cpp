// A walk over every building's tenancies reads what the start gave back through the
// read-ahead and gives it back again when it ends, so the program is as small after the
// walk as before it; a building that was open keeps what it shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "model/TenancyWalk.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "tests/model/RecordTestUtil.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

const int kRooms = 3;

class TenancyWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDataDir = TestSupport::Agency().m_strDataDir;
        NewFolder();
    }
    void TearDown() override {
        store.RemoveAll();
        TestSupport::Agency().m_strDataDir = m_savedDataDir;
    }
    void NewFolder() {
        store.RemoveAll();
        m_osDir = TestSupport::MakeTempSubdir("DATA");
        mkdir((m_osDir + "/BACKUP").c_str(), 0700);
        TestSupport::Agency().m_strDataDir = ProgramPath(m_osDir);
        AfxGetScriptedMessageBox().ClearShown();
    }

    static DWORD CustId(int nBuilding, int nRoom) {
        return 0x7000 + static_cast<DWORD>(nBuilding * 0x10 + nRoom);
    }
    static CString NameOf(int nBuilding, int nRoom) {
        CString name;
        name.Format("入居者%d-%d", nBuilding, nRoom);
        return name;
    }
    void PutTenancy(int nBuilding, int nRoom, const CString& strName) const {
        CCust cust;
        cust.m_nCustId = CustId(nBuilding, nRoom);
        cust.m_dwFlags = 0x03000000;
        cust.m_strName = strName;
        cust.m_res.m_strRoomNo.Format("%d", 101 + nRoom);
        TestSupport::WriteFileBytes(m_osDir + "/" + (LPCSTR)TenancyFileName(cust.m_nCustId),
                                    Store(cust));
    }

    // nBuildings buildings of three rooms, their tenancies read, then given back as the start
    // gives back those of closed buildings, but for the building nOpen (its rows are open).
    void MakeStore(int nBuildings, int nOpen) {
        for (int b = 0; b < nBuildings; ++b) {
            CBuilding* pBuilding = new CBuilding;
            pBuilding->m_nBuildingId = 0x5000 + static_cast<DWORD>(b * 0x10);
            for (int r = 0; r < kRooms; ++r) {
                CRoom* pRoom = new CRoom;
                pRoom->m_nCustId = CustId(b, r);
                pRoom->m_dwFlags = 0x03000000;
                pRoom->m_strRoomNo.Format("%d", 101 + r);
                pRoom->m_strName = NameOf(b, r);
                pBuilding->m_arrRooms.Add(pRoom);
                PutTenancy(b, r, NameOf(b, r));
            }
            pBuilding->LoadTenantsAndRepair();
            if (b != nOpen) {
                ASSERT_TRUE(pBuilding->ReleaseTenants());
            }
            store.m_arrBuildings.Add(pBuilding);
        }
    }

    CBuilding& Building(int b) { return *store.m_arrBuildings[b]; }

    // The names a building holds now, without reading anything.
    std::vector<CString> HeldNames(int b) {
        std::vector<CString> names;
        const CCustArray& cache = Building(b).m_arrTenants.Raw();
        for (INT_PTR i = 0; i < cache.GetSize(); ++i)
            names.push_back(cache.GetAt(i) ? cache.GetAt(i)->m_strName : CString("-"));
        return names;
    }

    CBuildingStore store;
    std::string m_osDir;
    CString m_savedDataDir;
};

// Every kind of walk: the listing load's, LoadTenants', the plain read of what was given back.
TEST_F(TenancyWalkTest, AWalkReadsWhatWasGivenBackAndGivesItBackWhenItEnds) {
    for (CTenancyWalk::Kind kind :
         {CTenancyWalk::readListing, CTenancyWalk::readEmpty, CTenancyWalk::readGivenBack}) {
        SCOPED_TRACE(kind);
        NewFolder();
        MakeStore(4, 1);
        const INT_PTR nHeldBefore = CountTenanciesHeld(store.m_arrBuildings);
        ASSERT_EQ(kRooms, nHeldBefore) << "only the open building holds its tenancies";
        CCust* pShown = Building(1).m_arrTenants.Raw()[0];
        // Another PC saved a given-back tenancy since the start: the walk sees its file.
        PutTenancy(2, 1, "新しい入居者");

        CTenancyWalk walk(store.m_arrBuildings, kind);
        for (int b = 0; b < 4; ++b) {
            walk.Load(b);
            EXPECT_FALSE(Building(b).m_arrTenants.IsReleased()) << b;
            const std::vector<CString> expected = {
                NameOf(b, 0), b == 2 ? CString("新しい入居者") : NameOf(b, 1), NameOf(b, 2)};
            EXPECT_EQ(expected, HeldNames(b)) << b;
        }
        EXPECT_EQ(4 * kRooms, CountTenanciesHeld(store.m_arrBuildings));

        // A walk done with a building as soon as it is past it gives it back at once; the
        // open building is never the walk's to give back.
        EXPECT_TRUE(walk.GiveBack(0));
        EXPECT_TRUE(Building(0).m_arrTenants.IsReleased());
        EXPECT_FALSE(walk.GiveBack(0));
        EXPECT_FALSE(walk.GiveBack(1));
        // Building 3 has something to show (a search hit): it keeps its tenancies too.
        EXPECT_EQ(1, walk.End([&](const CBuilding& b) { return &b == &Building(3); }));
        EXPECT_EQ(nHeldBefore + kRooms, CountTenanciesHeld(store.m_arrBuildings));
        EXPECT_TRUE(Building(0).m_arrTenants.IsReleased());
        EXPECT_TRUE(Building(2).m_arrTenants.IsReleased());
        EXPECT_FALSE(Building(3).m_arrTenants.IsReleased());
        EXPECT_EQ(pShown, Building(1).m_arrTenants.Raw()[0]) << "the open building's record";
        EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    }
}

// A walk that stops early or passes a building over reads right what it reads; what it
// reads it gives back when it goes out of scope, and a changed tenancy is never dropped.
TEST_F(TenancyWalkTest, AWalkPassingBuildingsOverStillReadsRightAndKeepsUnsavedChanges) {
    MakeStore(4, -1);
    ASSERT_EQ(0, CountTenanciesHeld(store.m_arrBuildings));
    {
        CTenancyWalk walk(store.m_arrBuildings, CTenancyWalk::readListing);
        walk.Load(0);
        walk.Load(2); // building 1 passed over
        EXPECT_TRUE(Building(1).m_arrTenants.IsReleased());
        EXPECT_EQ(std::vector<CString>({NameOf(2, 0), NameOf(2, 1), NameOf(2, 2)}), HeldNames(2));
        walk.Load(0); // back to one read already: nothing more to read
        EXPECT_EQ(std::vector<CString>({NameOf(0, 0), NameOf(0, 1), NameOf(0, 2)}), HeldNames(0));
        Building(2).m_arrTenants.Raw()[1]->m_dwFlags |= RECORD_MODIFIED;
    } // building 3 never reached
    EXPECT_TRUE(Building(0).m_arrTenants.IsReleased());
    EXPECT_TRUE(Building(1).m_arrTenants.IsReleased());
    EXPECT_FALSE(Building(2).m_arrTenants.IsReleased()) << "its change is not written yet";
    EXPECT_TRUE(Building(3).m_arrTenants.IsReleased());
    EXPECT_EQ(kRooms, CountTenanciesHeld(store.m_arrBuildings));
    Building(2).m_arrTenants.Raw()[1]->m_dwFlags &= ~RECORD_MODIFIED;
}

// A value over every building holds one building's tenancies at a time, each read once and
// given back as soon as the value is past it; the open building keeps its own records. A
// table of one building that reads by the way gives back what it read, and only that.
TEST_F(TenancyWalkTest, AValueOverEveryBuildingHoldsOneBuildingAtATime) {
    MakeStore(3, 1);
    CCust* pShown = Building(1).m_arrTenants.Raw()[0];
    const long long nReadBefore = CCust::GetReadCount();
    const long long nAliveBefore = CCust::GetLiveCount();
    std::vector<INT_PTR> held;
    std::vector<CString> names;
    ForEachBuildingThroughWalk(store.m_arrBuildings, CTenancyWalk::readGivenBack,
                               [&](CBuilding& building) {
                                   held.push_back(CountTenanciesHeld(store.m_arrBuildings));
                                   names.push_back(building.m_arrTenants[2]->m_strName);
                               });
    EXPECT_EQ((std::vector<INT_PTR>{2 * kRooms, kRooms, 2 * kRooms}), held);
    EXPECT_EQ((std::vector<CString>{NameOf(0, 2), NameOf(1, 2), NameOf(2, 2)}), names);
    EXPECT_EQ(2 * kRooms, CCust::GetReadCount() - nReadBefore) << "the closed ones, once each";
    EXPECT_EQ(kRooms, CountTenanciesHeld(store.m_arrBuildings));
    // Whichever threads deleted them, the records given back are gone once the walk returns.
    EXPECT_EQ(nAliveBefore, CCust::GetLiveCount());
    EXPECT_EQ(pShown, Building(1).m_arrTenants.Raw()[0]);

    for (int b : {0, 1}) {
        SCOPED_TRACE(b);
        {
            CTenancyLoan loan(&Building(b));
            EXPECT_EQ(NameOf(b, 1), Building(b).m_arrTenants[1]->m_strName);
        }
        EXPECT_EQ(b == 1, !HoldsNoTenancies(Building(b)));
    }
    EXPECT_EQ(pShown, Building(1).m_arrTenants.Raw()[0]);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

// A walk over more files than its read-ahead reads at a time: the records given back go to
// the reading threads to delete while they read on, yet every building still reads its own
// tenancies, holds only them while looked at, and none is left alive at the end.
TEST_F(TenancyWalkTest, AWalkOverManyBuildingsReadsEachRightWhileItsThreadsFreeThePast) {
    const int kBuildings = 80;
    MakeStore(kBuildings, -1);
    const long long nAliveBefore = CCust::GetLiveCount();
    std::vector<CString> names, expected;
    std::vector<INT_PTR> held;
    ForEachBuildingThroughWalk(store.m_arrBuildings, CTenancyWalk::readGivenBack,
                               [&](CBuilding& building) {
                                   held.push_back(CountTenanciesHeld(store.m_arrBuildings));
                                   for (int r = 0; r < kRooms; ++r)
                                       names.push_back(building.m_arrTenants[r]->m_strName);
                               });
    for (int b = 0; b < kBuildings; ++b)
        for (int r = 0; r < kRooms; ++r)
            expected.push_back(NameOf(b, r));
    EXPECT_EQ(expected, names);
    EXPECT_EQ(std::vector<INT_PTR>(kBuildings, kRooms), held);
    EXPECT_EQ(0, CountTenanciesHeld(store.m_arrBuildings));
    EXPECT_EQ(nAliveBefore, CCust::GetLiveCount());
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

// A run over chosen buildings (書類作成 over the chosen rows) finds each chosen building's
// tenancies in memory when it comes to it, read once, in the order chosen; each closed one
// goes back once passed, the open one keeps its records, an index outside the store is
// nothing, and what the run reached but never passed goes back at its end.
TEST_F(TenancyWalkTest, ARunOverChosenBuildingsFindsEachReadAndGivesItBackOncePassed) {
    MakeStore(4, 1);
    CCust* pShown = Building(1).m_arrTenants.Raw()[0];
    const long long nAliveBefore = CCust::GetLiveCount();
    const long long nReadBefore = CCust::GetReadCount();
    {
        CBuildingRunReads reads(store, {3, 1, 99, 0});
        const int chosen[] = {3, 1, -1, 0};
        for (size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            reads.Reach(k);
            const int b = chosen[k];
            if (b >= 0) {
                EXPECT_EQ(std::vector<CString>({NameOf(b, 0), NameOf(b, 1), NameOf(b, 2)}),
                          HeldNames(b));
                EXPECT_EQ(b == 1 ? kRooms : 2 * kRooms,
                          CountTenanciesHeld(store.m_arrBuildings)) << "one building at a time";
            }
            if (k < 3)
                reads.Pass(k);
        }
        EXPECT_FALSE(Building(0).m_arrTenants.IsReleased()) << "reached, not passed yet";
        EXPECT_TRUE(Building(2).m_arrTenants.IsReleased()) << "never chosen, never read";
        EXPECT_TRUE(Building(3).m_arrTenants.IsReleased());
    }
    EXPECT_EQ(2 * kRooms, CCust::GetReadCount() - nReadBefore) << "the closed ones, once each";
    EXPECT_EQ(kRooms, CountTenanciesHeld(store.m_arrBuildings));
    EXPECT_TRUE(Building(0).m_arrTenants.IsReleased());
    EXPECT_EQ(pShown, Building(1).m_arrTenants.Raw()[0]);
    EXPECT_EQ(nAliveBefore, CCust::GetLiveCount());
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

// The reaper gives back as ReleaseTenants does, and refuses what it refuses: a changed or
// read-only record, or a tenancy an editor holds locked, keeps every record in its slot,
// the same objects, so no change waiting for its write is lost.
TEST_F(TenancyWalkTest, TheReaperGivesBackWhatAReleaseWouldAndKeepsEveryRecordItMayNotLose) {
    struct Case {
        const char* what;
        std::function<void(CBuilding&)> hold; // what the building holds while given back
        std::function<void(CBuilding&)> let;  // undone afterwards
        BOOL bGiven;
    };
    const Case cases[] = {
        {"nothing held", [](CBuilding&) {}, [](CBuilding&) {}, TRUE},
        {"a changed record",
         [](CBuilding& b) { b.m_arrTenants.Raw()[1]->m_dwFlags |= RECORD_MODIFIED; },
         [](CBuilding& b) { b.m_arrTenants.Raw()[1]->m_dwFlags &= ~RECORD_MODIFIED; }, FALSE},
        {"a read-only record", [](CBuilding& b) { b.m_arrTenants.Raw()[2]->m_bReadOnly = 1; },
         [](CBuilding& b) { b.m_arrTenants.Raw()[2]->m_bReadOnly = 0; }, FALSE},
        {"a tenancy locked by an editor", [](CBuilding& b) { ASSERT_NE(nullptr, b.LockTenant(0)); },
         [](CBuilding& b) { b.UnlockTenant(b.m_arrTenants.Raw()[0]); }, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewFolder();
        MakeStore(8, -1);
        for (int b = 0; b < 8; ++b)
            Building(b).LoadTenantsAndRepair();
        c.hold(Building(3));
        const CCustArray& cache = Building(3).m_arrTenants.Raw();
        std::vector<const CCust*> before;
        for (INT_PTR i = 0; i < cache.GetSize(); ++i)
            before.push_back(cache.GetAt(i));
        {
            CTenancyReaper reaper;
            for (int b = 0; b < 8; ++b)
                EXPECT_EQ(b == 3 ? c.bGiven : TRUE, reaper.GiveBack(Building(b))) << b;
        } // every record handed over is deleted here (the sanitizer build sees any left)
        EXPECT_EQ(c.bGiven ? 0 : kRooms, CountTenanciesHeld(store.m_arrBuildings));
        EXPECT_EQ(c.bGiven, Building(3).m_arrTenants.IsReleased());
        if (!c.bGiven) {
            for (INT_PTR i = 0; i < cache.GetSize(); ++i)
                EXPECT_EQ(before[static_cast<size_t>(i)], cache.GetAt(i)) << i;
            c.let(Building(3));
        }
        // What was given back reads again as its file holds it.
        Building(5).LoadTenantsAndRepair();
        EXPECT_EQ(std::vector<CString>({NameOf(5, 0), NameOf(5, 1), NameOf(5, 2)}), HeldNames(5));
    }
}

} // namespace
