/*
 * Pairs each remittance of a year with the slips it paid out, over the building's lists and, when
 * given, its archive group. Fill clears the paired bit everywhere, collects and filters the
 * remittances, then lets them claim slips in row order. A claimed slip carries the bit and is
 * passed over from then on, so it lands in one row at most and an earlier row wins. The rows hold
 * plain pointers into the lists and own nothing, so they last only as long as those slips and
 * remittances.
 */
#include "ledger/RemitSlipPairs.h"

#include "model/Building.h"
#include "model/BuildingArchive.h"

namespace {

const BYTE kPaired = 0x02;

void ClearPaired(CBillMonthArray& slips) {
    for (INT_PTR i = 0; i < slips.GetSize(); ++i)
        slips[i]->m_nState &= static_cast<BYTE>(~kPaired);
}

bool SameMonth(const CDate& a, const CDate& b) {
    return a.m_nYear == b.m_nYear && a.m_nMonth == b.m_nMonth;
}

void Take(CBillMonth* pSlip, std::vector<CBillMonth*>& into) {
    pSlip->m_nState |= kPaired;
    into.push_back(pSlip);
}

// The unpaired slips of both lists whose numbers the remittance names.
void TakeNumbered(const CObvention& remittance, CBillMonthArray* lists[2],
                  std::vector<CBillMonth*>& into) {
    for (int k = 0; k < 2; ++k) {
        if (!lists[k])
            continue;
        for (INT_PTR i = 0; i < lists[k]->GetSize(); ++i) {
            CBillMonth* pSlip = lists[k]->GetAt(i);
            if (!(pSlip->m_nState & kPaired) && !pSlip->m_strNumber.IsEmpty() &&
                remittance.HasClosedSlip(pSlip->m_strNumber))
                Take(pSlip, into);
        }
    }
}

} // namespace

void CRemitSlipPairs::Fill(CBuilding& building, CPayBuilding* pArchived, int nYear) {
    m_rows.clear();
    CBillMonthArray* owner[2] = {&building.m_arrOwnerSlips,
                                 pArchived ? &pArchived->m_arrOwnerSlips : nullptr};
    CBillMonthArray* settlements[2] = {&building.m_arrSettlements,
                                       pArchived ? &pArchived->m_arrSettlements : nullptr};
    CBillMonthArray* deductions[2] = {&building.m_arrDeductionSlips,
                                      pArchived ? &pArchived->m_arrDeductionSlips : nullptr};
    // The bits stay set after a run, so without this a second Fill would find its slips already
    // taken and leave the rows empty.
    for (CBillMonthArray** lists : {owner, settlements, deductions})
        for (int k = 0; k < 2; ++k)
            if (lists[k])
                ClearPaired(*lists[k]);

    if (pArchived) {
        for (INT_PTR i = pArchived->m_arrRemittances.GetSize() - 1; i >= 0; --i) {
            Row row;
            row.pRemittance = pArchived->m_arrRemittances[i];
            row.bArchived = true;
            m_rows.push_back(row);
        }
    }
    for (INT_PTR i = 0; i < building.m_arrRemittances.GetSize(); ++i) {
        Row row;
        row.pRemittance = building.m_arrRemittances[i];
        m_rows.push_back(row);
    }
    // Other years are dropped before the pairing starts, so their remittances claim no slips.
    std::vector<Row> rows;
    for (Row& row : m_rows)
        if (row.pRemittance->m_dateReceived.m_nYear == nYear)
            rows.push_back(row);
    m_rows.swap(rows);

    for (Row& row : m_rows) {
        const CObvention& remittance = *row.pRemittance;
        if (!remittance.m_strClosedSlips.IsEmpty()) {
            // It closed the owner slips and the owner's deduction slips it names.
            TakeNumbered(remittance, owner, row.owner);
            TakeNumbered(remittance, settlements, row.deductions);
            continue;
        }
        // Titles only (each listed once however many rooms had it): every unpaired slip of
        // the remittance's own origin whose title it lists.
        const CString& strTitles = remittance.m_strContent;
        // Index 1 is never null here, since archived rows are made only when pArchived is given.
        CBillMonthArray& slips = *owner[row.bArchived ? 1 : 0];
        for (INT_PTR i = 0; i < slips.GetSize(); ++i) {
            CBillMonth* pSlip = slips[i];
            if ((pSlip->m_nState & kPaired) || pSlip->m_strTitle.IsEmpty())
                continue;
            if (strTitles.Find(pSlip->m_strTitle) < 0)
                continue;
            Take(pSlip, row.owner);
            // Unlike the owner slips, the deduction slips are looked for in both origins. With two
            // owner slips of March and one deduction slip of March, the first owner slip takes it
            // and the second finds it marked, so it is listed once.
            for (int k = 0; k < 2; ++k) {
                if (!deductions[k])
                    continue;
                for (INT_PTR d = 0; d < deductions[k]->GetSize(); ++d) {
                    CBillMonth* pDeduction = deductions[k]->GetAt(d);
                    if (!(pDeduction->m_nState & kPaired) &&
                        SameMonth(pDeduction->m_dateMonth, pSlip->m_dateMonth))
                        Take(pDeduction, row.deductions);
                }
            }
        }
    }
}
