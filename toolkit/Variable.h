#pragma once
// One variable of a charge formula: a global, a block's local ("_l_" name) or a
// parameter ("_a_" name). Every value is a 32-bit integer whatever the declared type.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CVariable : public CObject {
    DECLARE_DYNAMIC(CVariable)
public:
    CVariable();
    ~CVariable() override;
    void Serialize(CArchive& ar) override;

    CString m_strName;
    int m_nType;
    LONG m_nValue;
};
