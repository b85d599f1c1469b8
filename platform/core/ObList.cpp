/*
 * Supplies the list's run-time class record and makes Serialize throw.
 */
#include "platform/core/ObList.h"

IMPLEMENT_DYNAMIC(CObList, CObject)

void CObList::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
