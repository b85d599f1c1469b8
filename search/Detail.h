#pragma once
// One record of the postal-code records file: town area, note and seven-digit code.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CDetail : public CObject {
    DECLARE_SERIAL(CDetail)
public:
    CDetail() = default;
    void Serialize(CArchive& ar) override;

    CString m_strTown;
    CString m_strNote;
    CString m_strCode;
};
