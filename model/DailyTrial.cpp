#include "model/DailyTrial.h"

namespace {
// The tenancy under trial; the program updates one tenancy at a time.
const CCust* s_pTrial = nullptr;
} // namespace

CDailyTrial::CDailyTrial(const CCust& cust) : m_pPrevious(s_pTrial) {
    s_pTrial = &cust;
}

CDailyTrial::~CDailyTrial() {
    s_pTrial = m_pPrevious;
}

BOOL CDailyTrial::IsOn(const CCust& cust) {
    return s_pTrial == &cust;
}
