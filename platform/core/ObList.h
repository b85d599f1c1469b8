#pragma once
// A linked list of object pointers; it does not own what they point to.
#include "platform/core/List.h"

class CObList : public CList<CObject*, CObject*> {
    DECLARE_DYNAMIC(CObList)
public:
    CObList() = default;
    ~CObList() override = default;
    // No stored file of this system holds a list in the framework's own layout.
    void Serialize(CArchive& ar) override;
};
