#pragma once
// The owner slips a building's statements are drawn from. With the option that shows
// pro-rated rent as collected, the refunds of a move-out are folded into the items they pay
// back; that is done on a copy, since the building is the one the settlement window and the
// building menu go on to save, and a statement must never change what they write.
#include <vector>

#include "model/Building.h"

class COwnerStatementSlips {
public:
    COwnerStatementSlips(const CBuilding& building, BOOL bMergeRefunds);
    COwnerStatementSlips(const COwnerStatementSlips&) = delete;
    COwnerStatementSlips& operator=(const COwnerStatementSlips&) = delete;

    const CBillMonthArray& GetSlips() const { return *m_pSlips; }
    // The open slips of one tenancy record, in list order.
    std::vector<const CBillMonth*> OpenSlipsOf(DWORD nCustId) const;
    // The open slips of a tenancy no room of the building holds now (a room let again after
    // a move-out), in list order: money received all the same, which the remittance tab and
    // the remittance count, so every statement shows them after the rooms.
    std::vector<const CBillMonth*> OpenRoomlessSlips(const CBuilding& building) const;

private:
    // Holds the merged copies only; the refund merge works on a building's slip list.
    CBuilding m_scratch;
    const CBillMonthArray* m_pSlips;
};

// Not closed (paid into a remittance) yet.
inline bool IsOpenSlip(const CBillMonth* pSlip) {
    return (pSlip->m_nState & CBillMonth::statePaid) == 0;
}

// The agency's fee itself or the fee of an item ("水道料金の管理手数料").
bool IsManagementFeeName(const CString& strName);
