#pragma once
// A document rule of an older format that room terms still carry; nothing interprets it,
// it is only loaded, copied and stored again.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class COldGenRule : public CObject {
    DECLARE_SERIAL(COldGenRule)
public:
    COldGenRule();
    ~COldGenRule() override;
    COldGenRule& operator=(const COldGenRule& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CString m_strOld1;
    CString m_strOld2;
    CString m_strOld3;
};
