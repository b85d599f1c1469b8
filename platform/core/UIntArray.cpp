/*
 * Supplies CUIntArray's runtime class information and a Serialize that only throws.
 */
#include "platform/core/UIntArray.h"

IMPLEMENT_DYNAMIC(CUIntArray, CObject)

void CUIntArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
