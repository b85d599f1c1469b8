#pragma once
// One function declared in a charge formula: where its body starts in the source text and
// the types of its first six parameters.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CFunction : public CObject {
    DECLARE_DYNAMIC(CFunction)
public:
    enum { MAX_PARAMS = 6 };

    CFunction();
    ~CFunction() override;
    void Serialize(CArchive& ar) override;

    CString m_strName;
    int m_nReturnType;
    int m_nBodyPos; // just past the "(" of the definition; 0 = declared without a body
    int m_nParamCount;
    int m_nParamTypes[MAX_PARAMS];
};
