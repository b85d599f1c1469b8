/*
 * Makes serializing this array throw, leaving the archive untouched.
 */
#include "platform/core/DWordArray.h"

IMPLEMENT_DYNAMIC(CDWordArray, CObject)

void CDWordArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
