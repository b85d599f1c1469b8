#pragma once
// One category of document definition files: the name their first lines give and the files,
// which the owner of the category deletes.
#include "documents/DocSub.h"
#include "platform/core/TypedPtrArray.h"

class CDocMain : public CObject {
public:
    explicit CDocMain(const CString& strName) : m_strName(strName) {}

    CString m_strName;
    CTypedPtrArray<CObArray, CDocSub*> m_arrSubs;
};
