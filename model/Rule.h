#pragma once
// Root of the replacement rule tree that room terms of the first version carry after their
// charge lists. The loader reads one into a throw-away object only to get past it.
#include "model/Replace.h"

typedef CTypedPtrArray<CObArray, CReplace*> CReplaceArray;

class CRule : public CObject {
    DECLARE_SERIAL(CRule)
public:
    CRule();
    ~CRule() override;
    CRule& operator=(const CRule& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CReplaceArray m_arrReplaces;

private:
    CRule(const CRule&) = delete;
};
