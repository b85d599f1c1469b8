#pragma once
// The remittances of one building in one calendar year, each with the owner slips and the
// deduction slips it paid out, from the building's own lists and its group in the settlement
// archive. A remittance that names the slips it closed by number gets exactly those, so that
// the slips of every room of a month show up; an older one, which names titles only, takes
// every unpaired owner slip of its own origin whose title it lists and the deduction slips
// of those slips' months. The slips' transient state bit 0x02 marks what has been paired.
#include <vector>

class CBillMonth;
class CBuilding;
class CObvention;
class CPayBuilding;

class CRemitSlipPairs {
public:
    struct Row {
        CObvention* pRemittance = nullptr;
        bool bArchived = false;
        std::vector<CBillMonth*> owner;      // in list order, the building's first
        std::vector<CBillMonth*> deductions; // likewise
    };

    // Rows: the archived remittances from the last to the first, then the building's in
    // order, each only when its date lies in the year. pArchived may be NULL.
    void Fill(CBuilding& building, CPayBuilding* pArchived, int nYear);

    std::vector<Row> m_rows;
};
