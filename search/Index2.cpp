/*
 * Serializes one municipality's name, record offset and record count, in equal order both ways.
 */
#include "search/Index2.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CIndex2, CObject, 0)

void CIndex2::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_strName << m_dwOffset << m_wCount;
    else
        ar >> m_strName >> m_dwOffset >> m_wCount;
}
