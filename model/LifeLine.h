#pragma once
// One utility company or authority of the shared list, with its telephone number.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CLifeLine : public CObject {
    DECLARE_SERIAL(CLifeLine)
public:
    CLifeLine();
    ~CLifeLine() override;
    CLifeLine& operator=(const CLifeLine& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CString m_strName;
    CString m_strTel;
};
