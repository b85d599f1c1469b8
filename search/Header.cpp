/*
 * Serializes the count and then both complete index tables, each entry storing itself, in one
 * fixed order.
 */
#include "search/Header.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CHeader, CObject, 0)

void CHeader::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_wCount;
    else
        ar >> m_wCount;
    for (CIndex1& entry : m_index1)
        entry.Serialize(ar);
    for (CIndex2& entry : m_index2)
        entry.Serialize(ar);
}
