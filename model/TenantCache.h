#pragma once
// A building's tenancies in memory, one slot per room entry. After the start-up refresh a
// building whose rooms nobody looks at gives its records back (a large agency's would
// otherwise stay in memory all day); the slots stay, empty, and the first use of the cache
// after that reads them from their files again, so every walk over the buildings sees
// each tenancy as before. Only the building's own loading code and the tenancy index look
// at the slots as they stand (Raw), without reading anything.
#include "platform/core/ObArray.h"
#include "platform/core/TypedPtrArray.h"

#include <vector>

class CBuilding;
class CCust;

typedef CTypedPtrArray<CObArray, CCust*> CCustArray;

class CTenantCache {
public:
    explicit CTenantCache(CBuilding* pOwner) : m_pOwner(pOwner) {}
    CTenantCache(const CTenantCache&) = delete;
    CTenantCache& operator=(const CTenantCache&) = delete;

    INT_PTR GetSize() const { return Loaded().GetSize(); }
    INT_PTR GetCount() const { return Loaded().GetCount(); }
    BOOL IsEmpty() const { return Loaded().IsEmpty(); }
    INT_PTR GetUpperBound() const { return Loaded().GetUpperBound(); }
    CCust* GetAt(INT_PTR nIndex) const { return Loaded().GetAt(nIndex); }
    CCust* operator[](INT_PTR nIndex) const { return Loaded().GetAt(nIndex); }
    CCust*& operator[](INT_PTR nIndex) { return Loaded().ElementAt(nIndex); }
    CCust*& ElementAt(INT_PTR nIndex) { return Loaded().ElementAt(nIndex); }
    CObject* const* GetData() const { return Loaded().GetData(); }
    void SetAt(INT_PTR nIndex, CCust* pCust) { Loaded().SetAt(nIndex, pCust); }
    void SetAtGrow(INT_PTR nIndex, CCust* pCust) { Loaded().SetAtGrow(nIndex, pCust); }
    INT_PTR Add(CCust* pCust) { return Loaded().Add(pCust); }
    void InsertAt(INT_PTR nIndex, CCust* pCust, INT_PTR nCount = 1) {
        Loaded().InsertAt(nIndex, pCust, nCount);
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) { Loaded().RemoveAt(nIndex, nCount); }
    void SetSize(INT_PTR nNewSize) { Loaded().SetSize(nNewSize); }
    void RemoveAll() { Loaded().RemoveAll(); }

    // The slots as they stand: empty ones of a released cache are not read.
    CCustArray& Raw() { return m_arr; }
    const CCustArray& Raw() const { return m_arr; }
    BOOL IsReleased() const { return m_bReleased; }
    // The slots that were given back and are read again on the next use (one per slot).
    const std::vector<bool>& GetReleasedSlots() const { return m_released; }
    // Marks the empty slots as given back; their records were deleted by the caller.
    void MarkReleased(std::vector<bool> released);
    // Called by the building once it has read the slots again (or reads them itself).
    void ForgetReleased();

private:
    CCustArray& Loaded() const {
        if (m_bReleased)
            ReadReleased();
        return const_cast<CCustArray&>(m_arr);
    }
    void ReadReleased() const;

    CBuilding* m_pOwner;
    CCustArray m_arr;
    bool m_bReleased = false;
    std::vector<bool> m_released;
};
