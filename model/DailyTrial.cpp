#include "model/DailyTrial.h"

namespace {
// The tenancy under trial and its trial; the program updates one tenancy at a time.
const CCust* s_pTrial = nullptr;
CDailyTrial* s_pCurrent = nullptr;
} // namespace

CDailyTrial::CDailyTrial(const CCust& cust) : m_pPrevious(s_pTrial), m_pOuter(s_pCurrent) {
    s_pTrial = &cust;
    s_pCurrent = this;
}

CDailyTrial::~CDailyTrial() {
    s_pTrial = m_pPrevious;
    s_pCurrent = m_pOuter;
}

BOOL CDailyTrial::IsOn(const CCust& cust) {
    if (s_pTrial != &cust)
        return FALSE;
    s_pCurrent->m_bLeftWork = TRUE;
    return TRUE;
}
