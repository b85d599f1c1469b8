#include "app/CustIndex.h"

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"

namespace {

// The cache as it stands: looking at it must not read the tenancies a building gave back.
const void* CacheData(const CBuilding* pBuilding) {
    return pBuilding ? static_cast<const void*>(pBuilding->m_arrTenants.Raw().GetData()) : nullptr;
}

INT_PTR CacheCount(const CBuilding* pBuilding) {
    return pBuilding ? pBuilding->m_arrTenants.Raw().GetSize() : 0;
}

// The number of the tenancy in a slot: a given-back slot is known by its room entry, the
// cache being parallel to the rooms.
BOOL SlotNumber(const CBuilding* pBuilding, INT_PTR nSlot, DWORD& nCustId) {
    const CCustArray& cache = pBuilding->m_arrTenants.Raw();
    if (nSlot >= cache.GetSize())
        return FALSE;
    if (const CCust* pCust = cache[nSlot]) {
        nCustId = pCust->m_nCustId;
        return TRUE;
    }
    const std::vector<bool>& released = pBuilding->m_arrTenants.GetReleasedSlots();
    if (!pBuilding->m_arrTenants.IsReleased() || static_cast<size_t>(nSlot) >= released.size() ||
        !released[static_cast<size_t>(nSlot)] || nSlot >= pBuilding->m_arrRooms.GetSize())
        return FALSE;
    nCustId = pBuilding->m_arrRooms[nSlot]->m_nCustId;
    return TRUE;
}

} // namespace

void CCustIndex::Clear() {
    m_pStore = nullptr;
    m_seen.clear();
    m_map.clear();
}

bool CCustIndex::SameBuildings(const CBuildingStore& store) const {
    if (m_pStore != &store || m_seen.size() != static_cast<size_t>(store.m_arrBuildings.GetSize()))
        return false;
    for (size_t i = 0; i < m_seen.size(); ++i)
        if (m_seen[i].pBuilding != store.m_arrBuildings[static_cast<INT_PTR>(i)])
            return false;
    return true;
}

bool CCustIndex::IsValid(const CBuildingStore& store, DWORD nCustId, const Entry& entry) const {
    if (entry.nBuilding >= store.m_arrBuildings.GetSize() ||
        static_cast<size_t>(entry.nBuilding) >= m_seen.size())
        return false;
    const CBuilding* pBuilding = store.m_arrBuildings[entry.nBuilding];
    // A building put in another's place is not the one indexed there.
    if (!pBuilding || pBuilding != m_seen[static_cast<size_t>(entry.nBuilding)].pBuilding ||
        entry.nSlot >= CacheCount(pBuilding))
        return false;
    DWORD nSlotId = 0;
    if (!SlotNumber(pBuilding, entry.nSlot, nSlotId) || nSlotId != nCustId)
        return false;
    // The building that gave its tenancies back holds this one again once it is read: the
    // caller is about to use the cache.
    if (pBuilding->m_arrTenants.IsReleased() && entry.nSlot >= pBuilding->m_arrTenants.GetSize())
        return false;
    const CCust* pCust = pBuilding->m_arrTenants.Raw()[entry.nSlot];
    return pCust && pCust->m_nCustId == nCustId;
}

void CCustIndex::IndexBuilding(const CBuildingStore& store, INT_PTR nBuilding) {
    const CBuilding* pBuilding = store.m_arrBuildings[nBuilding];
    Seen& seen = m_seen[static_cast<size_t>(nBuilding)];
    seen.pBuilding = pBuilding;
    seen.pData = CacheData(pBuilding);
    seen.nCount = CacheCount(pBuilding);
    for (INT_PTR t = 0; t < seen.nCount; ++t) {
        DWORD nCustId = 0;
        if (!SlotNumber(pBuilding, t, nCustId))
            continue;
        auto inserted = m_map.emplace(nCustId, Entry{nBuilding, t});
        if (inserted.second)
            continue;
        // The first in store order stays, as long as it still holds the record.
        Entry& entry = inserted.first->second;
        if (entry.nBuilding > nBuilding || !IsValid(store, nCustId, entry))
            entry = Entry{nBuilding, t};
    }
}

void CCustIndex::Rebuild(CBuildingStore& store) {
    ++m_nRebuilds;
    m_pStore = &store;
    m_map.clear();
    const INT_PTR nBuildings = store.m_arrBuildings.GetSize();
    m_seen.assign(static_cast<size_t>(nBuildings), Seen());
    for (INT_PTR b = 0; b < nBuildings; ++b)
        IndexBuilding(store, b);
}

void CCustIndex::NoteReadAgain(const CBuildingStore& store, INT_PTR nBuilding) {
    // An index not made yet is made by the next lookup. Only the place is checked: every
    // lookup checks its entry against the building's cache before it trusts it.
    if (m_pStore != &store || nBuilding < 0 || static_cast<size_t>(nBuilding) >= m_seen.size() ||
        nBuilding >= store.m_arrBuildings.GetSize() ||
        m_seen[static_cast<size_t>(nBuilding)].pBuilding != store.m_arrBuildings[nBuilding])
        return;
    IndexBuilding(store, nBuilding);
}

bool CCustIndex::CatchUp(CBuildingStore& store, DWORD nCustId) {
    if (!SameBuildings(store))
        return false;
    ++m_nCatchUps;
    // The building an entry went stale in was sorted or reloaded in place.
    auto it = m_map.find(nCustId);
    if (it != m_map.end()) {
        const INT_PTR nStale = it->second.nBuilding;
        m_map.erase(it);
        if (nStale < store.m_arrBuildings.GetSize())
            IndexBuilding(store, nStale);
    }
    for (size_t b = 0; b < m_seen.size(); ++b) {
        const CBuilding* pBuilding = m_seen[b].pBuilding;
        if (m_seen[b].nCount != CacheCount(pBuilding) || m_seen[b].pData != CacheData(pBuilding))
            IndexBuilding(store, static_cast<INT_PTR>(b));
    }
    return true;
}

CBuilding* CCustIndex::Lookup(CBuildingStore& store, DWORD nCustId, INT_PTR* pnBuilding) const {
    auto it = m_map.find(nCustId);
    if (it == m_map.end() || !IsValid(store, nCustId, it->second))
        return nullptr;
    if (pnBuilding)
        *pnBuilding = it->second.nBuilding;
    return store.m_arrBuildings[it->second.nBuilding];
}

CBuilding* CCustIndex::Find(CBuildingStore& store, DWORD nCustId, INT_PTR* pnBuilding) {
    if (m_pStore == &store) {
        if (CBuilding* pBuilding = Lookup(store, nCustId, pnBuilding))
            return pBuilding;
        if (CatchUp(store, nCustId))
            if (CBuilding* pBuilding = Lookup(store, nCustId, pnBuilding))
                return pBuilding;
    }
    // Another store, another list of buildings, or a cache changed where only reading all
    // of them tells.
    Rebuild(store);
    return Lookup(store, nCustId, pnBuilding);
}
