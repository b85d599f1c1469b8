#pragma once
// One prefecture of the postal-code index: its name and the range of its municipality
// entries. Stored as name, count, first.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CIndex1 : public CObject {
    DECLARE_SERIAL(CIndex1)
public:
    CIndex1() = default;
    void Serialize(CArchive& ar) override;

    CString m_strName;
    WORD m_wFirst = 0;
    WORD m_wCount = 0;
};
