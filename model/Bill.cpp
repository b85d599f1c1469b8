/*
 * Sets a bill line to zeros with version 1, copies it field by field and streams it through an
 * archive.
 */
#include "model/Bill.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CBill, CObject, 1)
IMPLEMENT_FIXED_ALLOC(CBill)

CBill::CBill() : m_nVersion(1), m_nKind(0), m_nAmount(0), m_nTax(0) {}

CBill::~CBill() = default;

CBill& CBill::operator=(const CBill& other) {
    m_nVersion = other.m_nVersion;
    m_nKind = other.m_nKind;
    m_strName = other.m_strName;
    m_nAmount = other.m_nAmount;
    m_nTax = other.m_nTax;
    m_strMemo = other.m_strMemo;
    return *this;
}

// One layout whatever the version byte says; the byte read is written back.
void CBill::Serialize(CArchive& ar) {
    // Both branches must list the fields in the same order, as the stream does not name them.
    if (ar.IsStoring())
        ar << m_nVersion << m_nKind << m_strName << m_nAmount << m_nTax << m_strMemo;
    else
        ar >> m_nVersion >> m_nKind >> m_strName >> m_nAmount >> m_nTax >> m_strMemo;
}
