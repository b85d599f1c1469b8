#pragma once
// Which building caches a tenancy, by tenancy number: the lookup behind
// CTavelinApp::FindBuildingOfCust, which runs in dozens of places, some of them once per
// tenancy of a loop. The map is rebuilt whenever the store's list of buildings is no
// longer the one it was built from (a comparison of the building pointers, not a walk of
// the tenancies), and an entry is checked against the building's cache before it is
// trusted; a number that is not in the map, or whose entry went stale, rebuilds it once.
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

    // How often the map was rebuilt (tests read it).
    int GetRebuildCount() const { return m_nRebuilds; }

private:
    struct Entry {
        INT_PTR nBuilding;
        INT_PTR nSlot;
    };
    bool InStep(const CBuildingStore& store) const;
    void Rebuild(CBuildingStore& store);
    CBuilding* Lookup(CBuildingStore& store, DWORD nCustId, INT_PTR* pnBuilding) const;

    const CBuildingStore* m_pStore = nullptr;
    std::vector<const CBuilding*> m_buildings; // the store's list the map was built from
    std::unordered_map<DWORD, Entry> m_map;
    int m_nRebuilds = 0;
};
