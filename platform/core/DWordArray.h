#pragma once
// An array of 32-bit words (packed row maps).
#include "platform/core/Array.h"

class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_DYNAMIC(CDWordArray)
public:
    CDWordArray() = default;
    ~CDWordArray() override = default;
    // No stored file of this system holds this array in the framework's own layout; the
    // records write their lists element by element.
    void Serialize(CArchive& ar) override;
};
