#pragma once
// Slips as the ledger tests build them: a number, a title, a month and due date, a state and
// monthly lines of name and amount, the total worked out from the lines.
#include <initializer_list>
#include <utility>

#include "model/BillMonth.h"

namespace TestSupport {

inline CBillMonth* MakeSlip(const char* number, const char* title, const CDate& month,
                            const CDate& due, BYTE state,
                            std::initializer_list<std::pair<const char*, int>> lines) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = number;
    p->m_strTitle = title;
    p->m_dateMonth = month;
    p->m_dateDue = due;
    p->m_nState = state;
    for (const auto& l : lines) {
        CBill* pLine = new CBill;
        pLine->m_nKind = CBill::kindMonthly;
        pLine->m_strName = l.first;
        pLine->m_nAmount = l.second;
        p->m_arrLines.Add(pLine);
    }
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    return p;
}

} // namespace TestSupport
