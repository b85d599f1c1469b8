#pragma once
// An array of object pointers. It never owns its elements: whoever fills it deletes them.
#include "platform/core/Array.h"

class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_DYNAMIC(CObArray)
public:
    CObArray() = default;
    ~CObArray() override = default;
    // No stored file of this system holds this array in the framework's own layout; the
    // records write their lists element by element.
    void Serialize(CArchive& ar) override;
};
