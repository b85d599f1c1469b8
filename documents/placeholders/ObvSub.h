#pragma once
// One line of the receipt list of the building-level tables: a receipt with the tenancy it
// came from, copied so that the receipts of every building can be sorted together.
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/TypedPtrArray.h"

class CObvSub : public CObject {
public:
    CObvSub() = default;
    ~CObvSub() override = default;

    __time64_t m_timeEntered = 0; // when the receipt was entered
    CString m_strTenantNo;
    CString m_strBuildingName;
    CString m_strRoomNo;
    CString m_strTenantName;
    BYTE m_nMethod = 0;
    int m_nAmount = 0; // the builder fills it
    CString m_strNote;
};

// Owned by the code that fills it, which deletes the elements.
typedef CTypedPtrArray<CObArray, CObvSub*> CObvSubArray;
