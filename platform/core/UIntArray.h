#pragma once
// An array of unsigned integers (row maps, code lists).
#include "platform/core/Array.h"

class CUIntArray : public CArray<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
public:
    CUIntArray() = default;
    ~CUIntArray() override = default;
    // No stored file of this system holds this array in the framework's own layout; the
    // records write their lists element by element.
    void Serialize(CArchive& ar) override;
};
