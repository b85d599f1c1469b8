/*
 * Run-time class information names CObject as base, passing over CList; Serialize only throws.
 */
#include "platform/core/PtrList.h"

IMPLEMENT_DYNAMIC(CPtrList, CObject)

void CPtrList::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
