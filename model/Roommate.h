/*
 * Plain data with public fields; the order that counts for stored records is the one in Serialize,
 * which the declarations follow.
 */
#pragma once
// A co-resident (同居人) of a tenancy.
#include "model/Corp.h"
#include "model/Date.h"

class CRoommate : public CObject {
    DECLARE_SERIAL(CRoommate)
public:
    CRoommate();
    ~CRoommate() override;
    CRoommate& operator=(const CRoommate& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CString m_strName;
    CString m_strReading;
    CString m_strRelation;
    CDate m_dateBirth;
    CString m_strNote;
    CCorp m_corp;
    CString m_strMobile; // from version 2
};
