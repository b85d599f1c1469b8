#pragma once
// The program's record classes in their registration order, so that every one of them is
// linked and registered before the first archive is read.
#include "platform/core/Object.h"

// The classes in order; *pnCount gets their number.
CRuntimeClass* const* GetRecordClasses(int* pnCount);
