/*
 * Tests an address against an entry, for equality in the given levels or as the lower or upper end
 * of a range.
 */
#include "search/NumAddress.h"

BOOL CNumAddress::Matches(const CNumAddress& w) const
{
    return (m_n1 == 0 || m_n1 == w.m_n1) && (m_n2 == 0 || m_n2 == w.m_n2) &&
           (m_n3 == 0 || m_n3 == w.m_n3);
}

// The first level that differs decides: 2-5-1 lies above (2,3,9).
BOOL CNumAddress::AddressAtLeast(const CNumAddress& w) const
{
    if (m_n1 != 0) {
        if (w.m_n1 != m_n1)
            return w.m_n1 > m_n1;
        if (w.m_n2 != m_n2)
            return w.m_n2 > m_n2;
        return w.m_n3 >= m_n3;
    }
    if (m_n2 != 0) {
        if (w.m_n2 != m_n2)
            return w.m_n2 > m_n2;
        return w.m_n3 >= m_n3;
    }
    return w.m_n3 >= m_n3;
}

// An end without lower levels takes in all below it: (2,0,0) accepts 2-5-1.
BOOL CNumAddress::AddressAtMost(const CNumAddress& w) const
{
    if (m_n1 != 0) {
        if (w.m_n1 != m_n1)
            return w.m_n1 < m_n1;
        if (m_n2 != 0 && w.m_n2 != m_n2)
            return w.m_n2 < m_n2;
        return m_n3 == 0 || w.m_n3 <= m_n3;
    }
    if (m_n2 != 0) {
        if (w.m_n2 != m_n2)
            return w.m_n2 < m_n2;
        return m_n3 == 0 || w.m_n3 <= m_n3;
    }
    return w.m_n3 <= m_n3;
}
