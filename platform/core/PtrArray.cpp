/*
 * Serialize throws for storing and loading alike, touching neither archive nor array.
 */
#include "platform/core/PtrArray.h"

IMPLEMENT_DYNAMIC(CPtrArray, CObject)

void CPtrArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
