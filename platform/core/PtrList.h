#pragma once
// A linked list of untyped pointers; it does not own what they point to.
#include "platform/core/List.h"

class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    CPtrList() = default;
    ~CPtrList() override = default;
    // No stored file of this system holds a list in the framework's own layout.
    void Serialize(CArchive& ar) override;
};
