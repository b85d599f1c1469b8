#include "model/Agency.h"

#include "model/Env.h"

namespace {

// Set once by the program as its application object is made, and by tests around a fixture;
// read, never changed, by the threads that read records ahead.
CAgency* s_pAgency = nullptr;

} // namespace

// The values of this PC's settings before the profile is read, as a first start has them.
CAgency::CAgency()
    : m_nRights(1023), m_nViewPoint(16), m_nGridPoint(12), m_nGridSpace(8), m_bMyPrint(0),
      m_nTimeWait(5), m_dwModified(0), m_pDocRecord(nullptr), m_nDocRecordKind(0) {}

CAgency* GetAgency() {
    return s_pAgency;
}

CAgency* SetAgency(CAgency* pAgency) {
    CAgency* pOld = s_pAgency;
    s_pAgency = pAgency;
    return pOld;
}

const CEnv& GetAppEnv() {
    if (CAgency* pAgency = GetAgency())
        return pAgency->m_env;
    // Only tests and start-up code run without an agency; they get the settings of a new
    // record, which nothing can change.
    static const CEnv s_defaults;
    return s_defaults;
}

int GetAppOutputKind() {
    CAgency* pAgency = GetAgency();
    return pAgency ? pAgency->GetDocOutputKind() : docOutputRtf;
}

int GetAppRights() {
    CAgency* pAgency = GetAgency();
    return pAgency ? pAgency->m_nRights : -1;
}
