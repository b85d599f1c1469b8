/*
 * Carries a version byte and three texts unchanged between archive and object; the version is
 * written back as it was read and selects no layout, so both directions use one field order.
 */
#include "model/OldGenRule.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(COldGenRule, CObject, 1)

COldGenRule::COldGenRule() : m_nVersion(1) {}

COldGenRule::~COldGenRule() = default;

COldGenRule& COldGenRule::operator=(const COldGenRule& other) {
    m_nVersion = other.m_nVersion;
    m_strOld1 = other.m_strOld1;
    m_strOld2 = other.m_strOld2;
    m_strOld3 = other.m_strOld3;
    return *this;
}

void COldGenRule::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_nVersion << m_strOld1 << m_strOld2 << m_strOld3;
    else
        ar >> m_nVersion >> m_strOld1 >> m_strOld2 >> m_strOld3;
}
