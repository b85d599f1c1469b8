#include "app/CustIndex.h"

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"

void CCustIndex::Clear() {
    m_pStore = nullptr;
    m_buildings.clear();
    m_map.clear();
}

bool CCustIndex::InStep(const CBuildingStore& store) const {
    if (m_pStore != &store ||
        m_buildings.size() != static_cast<size_t>(store.m_arrBuildings.GetSize()))
        return false;
    for (size_t i = 0; i < m_buildings.size(); ++i)
        if (m_buildings[i] != store.m_arrBuildings[static_cast<INT_PTR>(i)])
            return false;
    return true;
}

void CCustIndex::Rebuild(CBuildingStore& store) {
    ++m_nRebuilds;
    m_pStore = &store;
    m_map.clear();
    const INT_PTR nBuildings = store.m_arrBuildings.GetSize();
    m_buildings.assign(static_cast<size_t>(nBuildings), nullptr);
    for (INT_PTR b = 0; b < nBuildings; ++b) {
        CBuilding* pBuilding = store.m_arrBuildings[b];
        m_buildings[static_cast<size_t>(b)] = pBuilding;
        if (!pBuilding)
            continue;
        for (INT_PTR t = 0; t < pBuilding->m_arrTenants.GetSize(); ++t) {
            if (const CCust* pCust = pBuilding->m_arrTenants[t])
                m_map.emplace(pCust->m_nCustId, Entry{b, t}); // the first in store order stays
        }
    }
}

CBuilding* CCustIndex::Lookup(CBuildingStore& store, DWORD nCustId, INT_PTR* pnBuilding) const {
    auto it = m_map.find(nCustId);
    if (it == m_map.end())
        return nullptr;
    const Entry& entry = it->second;
    CBuilding* pBuilding = store.m_arrBuildings[entry.nBuilding];
    if (!pBuilding || entry.nSlot >= pBuilding->m_arrTenants.GetSize())
        return nullptr;
    const CCust* pCust = pBuilding->m_arrTenants[entry.nSlot];
    if (!pCust || pCust->m_nCustId != nCustId)
        return nullptr;
    if (pnBuilding)
        *pnBuilding = entry.nBuilding;
    return pBuilding;
}

CBuilding* CCustIndex::Find(CBuildingStore& store, DWORD nCustId, INT_PTR* pnBuilding) {
    if (!InStep(store))
        Rebuild(store);
    else if (CBuilding* pBuilding = Lookup(store, nCustId, pnBuilding))
        return pBuilding;
    else
        Rebuild(store); // a tenancy cached since, or moved within its building
    return Lookup(store, nCustId, pnBuilding);
}
