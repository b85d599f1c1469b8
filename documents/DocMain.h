#pragma once
// One category of document definition files: the name their first lines give and the files,
// which the category owns.
#include "documents/DocSub.h"
#include "platform/core/TypedPtrArray.h"

class CDocMain : public CObject {
public:
    CDocMain() = default;
    ~CDocMain() override {
        for (INT_PTR i = 0; i < m_arrDocs.GetSize(); ++i)
            delete m_arrDocs[i];
        m_arrDocs.RemoveAll();
    }
    CDocMain(const CDocMain&) = delete;
    CDocMain& operator=(const CDocMain&) = delete;

    CString m_strCategory;
    CTypedPtrArray<CObArray, CDocSub*> m_arrDocs;
};
