#pragma once
// An array of strings. Serialize uses the framework's layout, which some stored lists
// keep: the count as the archive writes counts, then each string with its length prefix.
#include "platform/core/Array.h"

class CStringArray : public CArray<CString, const CString&> {
    DECLARE_DYNAMIC(CStringArray)
public:
    CStringArray() = default;
    ~CStringArray() override = default;
    // A load replaces the contents only when the whole array was read; a damaged or
    // truncated stream throws CArchiveException and leaves the array as it was.
    void Serialize(CArchive& ar) override;
};
