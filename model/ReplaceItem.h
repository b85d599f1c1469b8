#pragma once
// Leaf of the replacement rule tree of an earlier document feature. Such trees are only
// read to get past them in old room terms; nothing builds or writes one.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CReplaceItem : public CObject {
    DECLARE_SERIAL(CReplaceItem)
public:
    CReplaceItem();
    ~CReplaceItem() override;
    CReplaceItem& operator=(const CReplaceItem& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CString m_strText1;
    CString m_strText2;
};
