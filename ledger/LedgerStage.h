#pragma once
// Where a tenancy stands in its month (`CCust::m_nLedgerStart`), as the rent account, the
// invoice runs and the receipts set it.
#include "platform/core/Types.h"

// Its bill went out: the payment is the next job.
const BYTE kStageBilled = 3;
// Its bill is paid.
const BYTE kStagePaid = 4;
