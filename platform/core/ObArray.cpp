/*
 * Supplies the array's run-time class record and makes Serialize throw.
 */
#include "platform/core/ObArray.h"

IMPLEMENT_DYNAMIC(CObArray, CObject)

void CObArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
