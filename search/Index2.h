#pragma once
// One municipality of the postal-code index: its name as written after the prefecture and
// where its records lie in the records file.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CIndex2 : public CObject {
    DECLARE_SERIAL(CIndex2)
public:
    CIndex2() = default;
    void Serialize(CArchive& ar) override;

    CString m_strName;
    DWORD m_dwOffset = 0;
    WORD m_wCount = 0;
};
