#pragma once
// The rooms a tenant or vacant-room search found, as the result tree shows them: what a row
// names (management and room number, tenant, stage flags and colour) and which tenancy it
// stands for. The search gives the tenancies it read back as soon as it is past their
// building, hits or not, so that a search finding most buildings leaves the program as
// small as it found it; a row read its tenancy again when it is opened, and the outputs
// read each hit's record again, one at a time. Buildings and tenancies are named by
// number, never by pointer: the store may read a building anew meanwhile.
#include <unordered_map>
#include <vector>

#include "platform/core/String.h"

class CBuilding;
class CCust;

class CSearchHits {
public:
    struct Hit {
        DWORD nCustId;
        CString strMgmtNo;
        CString strRoomNo;
        CString strName;
        DWORD dwFlags;
        COLORREF crState;
    };
    struct Building {
        DWORD nBuildingId;
        std::vector<Hit> hits; // in the order the search found them
    };

    void RemoveAll();
    void Add(const CBuilding& building, const CCust& cust);
    // The building's hits take what its tenancies in memory hold now, as Add took them: a
    // refresh moved a stage on, or read a name another PC saved. Rows made from the hits
    // once the building has given its tenancies back then show that, not the search's
    // moment. A hit whose tenancy is not in memory keeps what it had; the hits stay where
    // they are, so the rows that carry them still do.
    void Update(const CBuilding& building);

    // The buildings with hits, in the order the search met them.
    const std::vector<Building>& GetBuildings() const { return m_buildings; }
    // The hits in a building; NULL when it has none.
    const std::vector<Hit>* Of(DWORD nBuildingId) const;
    const Hit* Find(DWORD nBuildingId, DWORD nCustId) const;
    // The hit at p when p points at one of this list's hits, else NULL: a tree row carries
    // its hit until it is used.
    const Hit* HitAt(const void* p) const;
    int GetCount() const { return m_nCount; }

private:
    std::vector<Building> m_buildings;
    std::unordered_map<DWORD, size_t> m_index; // building number -> place in m_buildings
    int m_nCount = 0;
};
