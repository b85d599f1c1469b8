#include "search/SearchHits.h"

#include "model/Building.h"
#include "model/Cust.h"

void CSearchHits::RemoveAll() {
    m_buildings.clear();
    m_index.clear();
    m_nCount = 0;
}

void CSearchHits::Add(const CBuilding& building, const CCust& cust) {
    auto found = m_index.find(building.m_nBuildingId);
    if (found == m_index.end()) {
        found = m_index.emplace(building.m_nBuildingId, m_buildings.size()).first;
        m_buildings.push_back({building.m_nBuildingId, {}});
    }
    m_buildings[found->second].hits.push_back({cust.m_nCustId, cust.m_strMgmtNo,
                                               cust.m_res.m_strRoomNo, cust.m_strName,
                                               cust.m_dwFlags, cust.GetStateColor()});
    ++m_nCount;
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

const CSearchHits::Hit* CSearchHits::HitAt(const void* p) const {
    for (const Building& building : m_buildings) {
        const std::vector<Hit>& hits = building.hits;
        for (const Hit& hit : hits)
            if (&hit == p)
                return &hit;
    }
    return nullptr;
}
