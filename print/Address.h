#pragma once
// One row of the address labels, as the search results hand them over: never stored.
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/TypedPtrArray.h"

class CAddress : public CObject {
public:
    CAddress() : m_byType(0) {}

    CString m_strPostCode;
    CString m_strAddress1;
    CString m_strAddress2; // the building line
    CString m_strName;
    BYTE m_byType; // the type buttons of the label dialog pick rows of type 1 or 2
};

typedef CTypedPtrArray<CObArray, CAddress*> CAddressArray;
