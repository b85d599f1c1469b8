/*
 * Copies a room index entry and moves it to and from an archive. Storing writes the current
 * layout; loading also accepts version 1 and brings it up to that layout in memory.
 */
#include "model/Room.h"

#include "model/RecordFile.h"
#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CRoom, CObject, 1)

CRoom::CRoom() : m_nVersion(kCurrentVersion), m_nCustId(0), m_dwFlags(0) {}

CRoom::~CRoom() = default;

CRoom::CRoom(const CRoom& other) : CObject() {
    *this = other;
}

CRoom& CRoom::operator=(const CRoom& other) {
    m_nVersion = other.m_nVersion;
    m_nCustId = other.m_nCustId;
    m_dwFlags = other.m_dwFlags;
    m_strRoomNo = other.m_strRoomNo;
    m_strName = other.m_strName;
    m_strMgmtNo = other.m_strMgmtNo;
    return *this;
}

void CRoom::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_nVersion = kCurrentVersion;
        ar << m_nVersion << m_nCustId << StoredFlags(m_dwFlags) << m_strRoomNo << m_strName
           << m_strMgmtNo;
        return;
    }
    // Read whole before anything is taken over, so a cut entry changes nothing.
    BYTE nVersion;
    DWORD nCustId, dwFlags;
    CString strRoomNo, strName, strMgmtNo;
    ar >> nVersion >> nCustId >> dwFlags >> strRoomNo >> strName;
    // A version 1 entry ends after the name, so reading on would eat the bytes that follow; the
    // number this object already holds is kept.
    if (nVersion > 1)
        ar >> strMgmtNo;
    else
        strMgmtNo = m_strMgmtNo;
    m_nVersion = kCurrentVersion;
    m_nCustId = nCustId;
    // Masked on loading too, so a modified bit found in a file does not mark the entry as changed.
    m_dwFlags = StoredFlags(dwFlags);
    m_strRoomNo = strRoomNo;
    m_strName = strName;
    m_strMgmtNo = strMgmtNo;
}
