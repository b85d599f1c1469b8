#pragma once
// Which building caches a tenancy, by tenancy number: the lookup behind
// CTavelinApp::FindBuildingOfCust, which runs in dozens of places, some of them once per
// tenancy of a loop. An entry is checked against the building's cache before it is
// trusted. A number that is not found first catches the map up with the buildings whose
// cache changed since they were indexed (the start-up refresh loads one building after
// another and looks its tenancies up at once, so each building is indexed once); only a
// number still missing then, or a store whose list of buildings changed, reads every
// cache again.
#include <unordered_map>
#include <vector>

#include "platform/core/Types.h"

class CBuilding;
class CBuildingStore;

class CCustIndex {
public:
    // The first building in store order whose tenancy cache holds a record of the number,
    // and its place in the store; NULL when none does.
    CBuilding* Find(CBuildingStore& store, DWORD nCustId, INT_PTR* pnBuilding = nullptr);
    // Forgets everything (the store is about to be replaced, or went away).
    void Clear();
    // Indexes the building at place nBuilding again, for a caller that has just read its
    // cache and will look its tenancies up next (the start-up refresh, building after
    // building): found at once, instead of through a catching up that looks at every other
    // building's cache for each building read.
    void NoteReadAgain(const CBuildingStore& store, INT_PTR nBuilding);

    // How often every cache was read again, and how often every building's cache was looked
    // at to catch up (tests read them).
    int GetRebuildCount() const { return m_nRebuilds; }
    int GetCatchUpCount() const { return m_nCatchUps; }

private:
    struct Entry {
        INT_PTR nBuilding;
        INT_PTR nSlot;
    };
    // A building's cache as it was when it was indexed.
    struct Seen {
        const CBuilding* pBuilding = nullptr;
        const void* pData = nullptr;
        INT_PTR nCount = 0;
    };
    bool SameBuildings(const CBuildingStore& store) const;
    void Rebuild(CBuildingStore& store);
    void IndexBuilding(const CBuildingStore& store, INT_PTR nBuilding);
    bool CatchUp(CBuildingStore& store, DWORD nCustId);
    bool IsValid(const CBuildingStore& store, DWORD nCustId, const Entry& entry) const;
    CBuilding* Lookup(CBuildingStore& store, DWORD nCustId, INT_PTR* pnBuilding) const;

    const CBuildingStore* m_pStore = nullptr;
    std::vector<Seen> m_seen; // per place in the store's list
    std::unordered_map<DWORD, Entry> m_map;
    int m_nRebuilds = 0;
    int m_nCatchUps = 0;
};
