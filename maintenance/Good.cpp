/*
 * Copies and archives one goods entry field by field; reading must take the fields in exactly the
 * order they are stored, the version first.
 */
#include "maintenance/Good.h"

#include "platform/io/Archive.h"

CGood::CGood() : m_nVersion(1), m_nPrice(0) {}

CGood& CGood::operator=(const CGood& other) {
    m_nVersion = other.m_nVersion;
    m_strName = other.m_strName;
    m_strUnit = other.m_strUnit;
    m_nPrice = other.m_nPrice;
    return *this;
}

void CGood::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_nVersion << m_strName << m_strUnit << m_nPrice;
    else
        ar >> m_nVersion >> m_strName >> m_strUnit >> m_nPrice;
}
