/*
 * Keeps search results as copied values grouped by building, so they outlast the tenancy records
 * they came from. Add appends to a building's group and creates it on the first hit, while m_index
 * turns a building number into a position in m_buildings. Groups are never removed singly, so
 * those positions hold until RemoveAll empties both. Pointers handed out by the lookups last only
 * until the next Add or RemoveAll, since a growing vector may move its elements.
 */
#include "search/SearchHits.h"

#include "model/Building.h"
#include "model/Cust.h"
#include "model/Room.h"

namespace {

CSearchHits::Hit HitOf(const CCust& cust) {
    return {cust.m_nCustId, cust.m_strMgmtNo, cust.m_res.m_strRoomNo,
            cust.m_strName, cust.m_dwFlags,   cust.GetStateColor()};
}

} // namespace

void CSearchHits::RemoveAll() {
    m_buildings.clear();
    m_index.clear();
    m_nCount = 0;
}

void CSearchHits::Add(const CBuilding& building, const CCust& cust) {
    auto found = m_index.find(building.m_nBuildingId);
    if (found == m_index.end()) {
        // The size before the push is the new group's position: with two groups present, the third
        // is indexed as 2.
        found = m_index.emplace(building.m_nBuildingId, m_buildings.size()).first;
        m_buildings.push_back({building.m_nBuildingId, {}});
    }
    m_buildings[found->second].hits.push_back(HitOf(cust));
    ++m_nCount;
}

void CSearchHits::Update(const CBuilding& building) {
    auto found = m_index.find(building.m_nBuildingId);
    if (found == m_index.end())
        return;
    std::vector<Hit>& hits = m_buildings[found->second].hits;
    // Only the slots as they stand: a building that gave its tenancies back is not read.
    const CCustArray& cache = building.m_arrTenants.Raw();
    for (INT_PTR i = 0; i < building.m_arrRooms.GetSize() && i < cache.GetSize(); ++i) {
        const CCust* pCust = cache.GetAt(i);
        // A slot counts only if its tenancy is the one the room now names; an empty or outdated
        // slot leaves the hit unchanged.
        if (!pCust || pCust->m_nCustId != building.m_arrRooms[i]->m_nCustId)
            continue;
        for (Hit& hit : hits)
            if (hit.nCustId == pCust->m_nCustId)
                hit = HitOf(*pCust);
    }
}

const std::vector<CSearchHits::Hit>* CSearchHits::Of(DWORD nBuildingId) const {
    auto found = m_index.find(nBuildingId);
    return found == m_index.end() ? nullptr : &m_buildings[found->second].hits;
}

const CSearchHits::Hit* CSearchHits::Find(DWORD nBuildingId, DWORD nCustId) const {
    if (const std::vector<Hit>* pHits = Of(nBuildingId))
        for (const Hit& hit : *pHits)
            if (hit.nCustId == nCustId)
                return &hit;
    return nullptr;
}

// Compares addresses only and never reads through p, so p may point at anything, including an
// object already gone.
const CSearchHits::Hit* CSearchHits::HitAt(const void* p) const {
    for (const Building& building : m_buildings) {
        const std::vector<Hit>& hits = building.hits;
        for (const Hit& hit : hits)
            if (&hit == p)
                return &hit;
    }
    return nullptr;
}
