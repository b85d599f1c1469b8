// Scaffold: the ledger's readiness checks of a tenancy join here; until then no tenancy
// has a pending job.
#include "model/Cust.h"

UINT CCust::CheckReadyForBilling(CString& strMessage, UINT) const {
    strMessage.Empty();
    return 0x630000;
}
