#pragma once
// A node of the replacement rule tree of old room terms: three texts and its items.
#include "model/ReplaceItem.h"
#include "platform/core/TypedPtrArray.h"

typedef CTypedPtrArray<CObArray, CReplaceItem*> CReplaceItemArray;

class CReplace : public CObject {
    DECLARE_SERIAL(CReplace)
public:
    CReplace();
    ~CReplace() override;
    CReplace& operator=(const CReplace& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CString m_strText1;
    CString m_strText2;
    CString m_strText3;
    CReplaceItemArray m_arrItems;

private:
    CReplace(const CReplace&) = delete;
};
