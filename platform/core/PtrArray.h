#pragma once
// An array of untyped pointers; the array does not own what they point to.
#include "platform/core/Array.h"

class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
public:
    CPtrArray() = default;
    ~CPtrArray() override = default;
    // No stored file of this system holds this array in the framework's own layout; the
    // records write their lists element by element.
    void Serialize(CArchive& ar) override;
};
