// The tenancy-number index behind CTavelinApp::FindBuildingOfCust, on a store held in memory:
// buildings whose caches fill one after another (as the start-up refresh loads them), are
// sorted, emptied or filled anew in place.
#include <gtest/gtest.h>

#include <initializer_list>

#include "app/CustIndex.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"

namespace {

class CustIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int b = 0; b < 4; ++b)
            m_store.m_arrBuildings.Add(new CBuilding);
    }
    void TearDown() override {
        for (INT_PTR b = 0; b < m_store.m_arrBuildings.GetSize(); ++b)
            Empty(Building(b));
        m_store.RemoveAll();
    }
    CBuilding* Building(INT_PTR b) { return m_store.m_arrBuildings[b]; }
    static void Cache(CBuilding* pBuilding, std::initializer_list<DWORD> ids) {
        for (DWORD id : ids) {
            CCust* pCust = new CCust;
            pCust->m_nCustId = id;
            pBuilding->m_arrTenants.Add(pCust);
        }
    }
    static void Empty(CBuilding* pBuilding) {
        for (INT_PTR t = 0; t < pBuilding->m_arrTenants.GetSize(); ++t)
            delete pBuilding->m_arrTenants[t];
        pBuilding->m_arrTenants.RemoveAll();
    }
    CBuilding* Find(DWORD id, INT_PTR* pnBuilding = nullptr) {
        return m_index.Find(m_store, id, pnBuilding);
    }

    CBuildingStore m_store;
    CCustIndex m_index;
};

TEST_F(CustIndexTest, BuildingsCachedOneAfterAnotherAreIndexedWithoutReadingEveryCache) {
    EXPECT_EQ(nullptr, Find(0x11)); // nothing cached yet
    const int nRebuilds = m_index.GetRebuildCount();
    // Each building is looked up as soon as its tenancies are in, as the refresh does.
    const DWORD first[] = {0x11, 0x21, 0x31, 0x41};
    for (INT_PTR b = 0; b < 4; ++b) {
        Cache(Building(b), {first[b], first[b] + 1, first[b] + 2});
        INT_PTR nPlace = -1;
        EXPECT_EQ(Building(b), Find(first[b] + 2, &nPlace)) << b;
        EXPECT_EQ(b, nPlace);
        EXPECT_EQ(Building(0), Find(0x12)) << b; // the earlier ones stay found
    }
    EXPECT_EQ(nRebuilds, m_index.GetRebuildCount());
}

TEST_F(CustIndexTest, ABuildingNotedAsReadAgainIsFoundWithoutLookingAtEveryCache) {
    m_index.NoteReadAgain(m_store, 0); // no index yet: the first lookup makes it
    EXPECT_EQ(nullptr, Find(0x11));
    const int nRebuilds = m_index.GetRebuildCount();
    const int nCatchUps = m_index.GetCatchUpCount();
    const DWORD first[] = {0x11, 0x21, 0x31, 0x41};
    for (INT_PTR b = 0; b < 4; ++b) {
        Cache(Building(b), {first[b], first[b] + 1});
        m_index.NoteReadAgain(m_store, b);
        INT_PTR nPlace = -1;
        EXPECT_EQ(Building(b), Find(first[b] + 1, &nPlace)) << b;
        EXPECT_EQ(b, nPlace);
    }
    // A number cached again later in the list stays with the first building in store order.
    Cache(Building(3), {0x11});
    m_index.NoteReadAgain(m_store, 3);
    EXPECT_EQ(Building(0), Find(0x11));
    EXPECT_EQ(nRebuilds, m_index.GetRebuildCount());
    EXPECT_EQ(nCatchUps, m_index.GetCatchUpCount());

    // A note for another store or a place it does not have changes nothing.
    CBuildingStore other;
    m_index.NoteReadAgain(other, 0);
    m_index.NoteReadAgain(m_store, 4);
    m_index.NoteReadAgain(m_store, -1);
    EXPECT_EQ(Building(1), Find(0x22));
    // A cache changed without a note is still caught up with.
    Cache(Building(2), {0x35});
    EXPECT_EQ(Building(2), Find(0x35));
}

TEST_F(CustIndexTest, CachesChangedInPlaceAreFoundAsTheyAreNow) {
    Cache(Building(0), {0x11, 0x12, 0x13});
    Cache(Building(1), {0x21, 0x22});
    ASSERT_EQ(Building(0), Find(0x11));
    ASSERT_EQ(Building(1), Find(0x22));

    // Rooms sorted: the records change places within their building.
    std::swap(Building(0)->m_arrTenants[0], Building(0)->m_arrTenants[2]);
    EXPECT_EQ(Building(0), Find(0x11));
    EXPECT_EQ(Building(0), Find(0x13));

    // A record dropped from its cache is no longer found; one filled anew with as many
    // records as before is found by its new numbers.
    delete Building(0)->m_arrTenants[1];
    Building(0)->m_arrTenants[1] = nullptr;
    EXPECT_EQ(nullptr, Find(0x12));
    Empty(Building(1));
    Cache(Building(1), {0x25, 0x26});
    EXPECT_EQ(nullptr, Find(0x21));
    EXPECT_EQ(Building(1), Find(0x26));

    // A record moved to another building is found there.
    CCust* pMoved = Building(0)->m_arrTenants[0];
    Building(0)->m_arrTenants.RemoveAt(0);
    Building(3)->m_arrTenants.Add(pMoved);
    EXPECT_EQ(Building(3), Find(pMoved->m_nCustId));
}

TEST_F(CustIndexTest, TheFirstBuildingInStoreOrderWinsAndAChangedListIsReadAgain) {
    Cache(Building(2), {0x51});
    ASSERT_EQ(Building(2), Find(0x51));
    Cache(Building(1), {0x51, 0x52}); // the same number cached earlier in the list
    ASSERT_EQ(Building(1), Find(0x52));
    EXPECT_EQ(Building(1), Find(0x51));

    // A building put in another's place: the entries of the old one no longer count.
    CBuilding* pOld = Building(1);
    CBuilding* pNew = new CBuilding;
    Cache(pNew, {0x61});
    m_store.m_arrBuildings[1] = pNew;
    EXPECT_EQ(Building(2), Find(0x51));
    EXPECT_EQ(pNew, Find(0x61));
    Empty(pOld);
    delete pOld;
}

} // namespace
