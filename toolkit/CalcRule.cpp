/*
 * Saves a charge rule to an archive, loads it back from the current or an older layout, and copies
 * one rule into another. Serialize puts a version byte first and then the fields in a fixed order,
 * which its reading half has to follow exactly.
 */
#include "toolkit/CalcRule.h"

#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CCalcRule, CObject, 1)

CCalcRule::CCalcRule()
    : m_byVersion(VERSION), m_dwQuickTable(0), m_dwServerNo(0), m_timeAdded(0), m_dwPrice(0) {}

CCalcRule::~CCalcRule() = default;

void CCalcRule::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(VERSION);
        ar << m_strFuncName << m_strDescription << m_strSource;
        ar << m_dwQuickTable;
        // The table is written only for a rule in quick-table form.
        if (m_dwQuickTable != 0) {
            ar << static_cast<DWORD>(m_arrQuickTable.GetSize());
            for (INT_PTR i = 0; i < m_arrQuickTable.GetSize(); ++i)
                ar << m_arrQuickTable[i];
        }
        ar << m_dwServerNo << m_timeAdded << m_dwPrice;
        return;
    }

    BYTE byVersion;
    ar >> byVersion;
    ar >> m_strFuncName >> m_strDescription >> m_strSource;
    m_arrQuickTable.RemoveAll();
    // Fields that an older record lacks are not touched here: a version 1 record ends after the
    // three strings, so in a newly constructed rule the rest stay 0.
    if (byVersion >= 2) {
        ar >> m_dwQuickTable;
        if (m_dwQuickTable != 0) {
            DWORD dwCount;
            ar >> dwCount;
            // The count comes from the archive, so it is checked before it sizes the table.
            ar.CheckCount(dwCount, sizeof(DWORD));
            m_arrQuickTable.SetSize(static_cast<INT_PTR>(dwCount));
            for (DWORD i = 0; i < dwCount; ++i)
                ar >> m_arrQuickTable[static_cast<INT_PTR>(i)];
        }
    }
    if (byVersion >= 3)
        ar >> m_dwServerNo >> m_timeAdded >> m_dwPrice;
    m_byVersion = VERSION;
}

void CCalcRule::Copy(const CCalcRule& src) {
    m_byVersion = src.m_byVersion;
    m_strFuncName = src.m_strFuncName;
    m_strDescription = src.m_strDescription;
    m_strSource = src.m_strSource;
    m_dwQuickTable = src.m_dwQuickTable;
    // Add appends, so the old entries have to go first.
    m_arrQuickTable.RemoveAll();
    for (INT_PTR i = 0; i < src.m_arrQuickTable.GetSize(); ++i)
        m_arrQuickTable.Add(src.m_arrQuickTable[i]);
    m_dwServerNo = src.m_dwServerNo;
    m_timeAdded = src.m_timeAdded;
    m_dwPrice = src.m_dwPrice;
}
