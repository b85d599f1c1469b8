/*
 * Gives the statements their open slips, from the building's own list or from merged copies in
 * m_scratch; m_pSlips says which. The returned pointers refer into that list, so the building and
 * this object must outlive them.
 */
#include "documents/placeholders/OwnerStatementSlips.h"

#include <cstring>

#include "documents/placeholders/StatementTables.h"

COwnerStatementSlips::COwnerStatementSlips(const CBuilding& building, BOOL bMergeRefunds)
    : m_pSlips(&building.m_arrOwnerSlips) {
    if (!bMergeRefunds)
        return;
    for (INT_PTR i = 0; i < building.m_arrOwnerSlips.GetSize(); ++i) {
        CBillMonth* pCopy = new CBillMonth;
        *pCopy = *building.m_arrOwnerSlips[i];
        m_scratch.m_arrOwnerSlips.Add(pCopy);
    }
    // Runs after the whole list is copied, and on the copies alone.
    MergeStatementRefunds(m_scratch);
    m_pSlips = &m_scratch.m_arrOwnerSlips;
}

std::vector<const CBillMonth*> COwnerStatementSlips::OpenSlipsOf(DWORD nCustId) const {
    std::vector<const CBillMonth*> slips;
    for (INT_PTR i = 0; i < m_pSlips->GetSize(); ++i) {
        const CBillMonth* pSlip = m_pSlips->GetAt(i);
        if (IsOpenSlip(pSlip) && static_cast<DWORD>(pSlip->m_nCustNo) == nCustId)
            slips.push_back(pSlip);
    }
    return slips;
}

std::vector<const CBillMonth*>
COwnerStatementSlips::OpenRoomlessSlips(const CBuilding& building) const {
    std::vector<const CBillMonth*> slips;
    for (INT_PTR i = 0; i < m_pSlips->GetSize(); ++i) {
        const CBillMonth* pSlip = m_pSlips->GetAt(i);
        // Uses the same comparison as OpenSlipsOf, so an open slip is found under a room or here,
        // not in both.
        bool bHeld = false;
        for (INT_PTR r = 0; r < building.m_arrRooms.GetSize() && !bHeld; ++r)
            bHeld = static_cast<DWORD>(pSlip->m_nCustNo) == building.m_arrRooms[r]->m_nCustId;
        if (IsOpenSlip(pSlip) && !bHeld)
            slips.push_back(pSlip);
    }
    return slips;
}

bool IsManagementFeeName(const CString& strName) {
    static const char kSuffix[] = "の管理手数料";
    const int nSuffix = static_cast<int>(std::strlen(kSuffix));
    // Negative for a name shorter than the suffix, which is then no match. 管理手数料 alone is such a
    // name and needs its own test.
    const int nStart = strName.GetLength() - nSuffix;
    if (strName == "管理手数料")
        return true;
    // Found from a character boundary only: the last bytes of a longer character do not count.
    return nStart >= 0 && strName.Find(kSuffix, nStart) == nStart;
}
