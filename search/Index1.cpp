/*
 * Serializes one prefecture's name and municipality range; both directions must keep one order.
 */
#include "search/Index1.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CIndex1, CObject, 0)

void CIndex1::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_strName << m_wCount << m_wFirst;
    else
        ar >> m_strName >> m_wCount >> m_wFirst;
}
