/*
 * Moves one postal record between object and archive, in the same field order both ways.
 */
#include "search/Detail.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CDetail, CObject, 0)

void CDetail::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_strTown << m_strNote << m_strCode;
    else
        ar >> m_strTown >> m_strNote >> m_strCode;
}
