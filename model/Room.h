#pragma once
// One entry of a building's room index: the room number, the tenancy file it names
// ("%X.TVL" of m_nCustId) and the tenancy's flag word, tenant and management number as last
// copied from the tenancy, so the building can be listed without reading its tenancies.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CArchive;

class CRoom : public CObject {
    DECLARE_SERIAL(CRoom)
public:
    enum { kCurrentVersion = 2 };

    CRoom();
    ~CRoom() override;
    CRoom(const CRoom& other);
    CRoom& operator=(const CRoom& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    DWORD m_nCustId;
    DWORD m_dwFlags; // the modified bit is never stored; negative = deleted
    CString m_strRoomNo;
    CString m_strName;   // empty for a vacant room
    CString m_strMgmtNo; // from version 2
};
