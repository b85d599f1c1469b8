#pragma once
// Small text helpers the controls share: CP932 boundaries and the case-blind comparisons
// list and combo boxes use for sorting and searching.
#include "platform/core/String.h"

namespace ControlText {

// The largest length <= nBytes that does not cut a double-byte character of s.
int FitBytes(const CString& s, int nBytes);
// The nearest character boundary at or before nPos.
int Boundary(const CString& s, int nPos);
// Case-blind comparison of single-byte letters; double-byte characters compare as bytes.
int CompareNoCase(const CString& a, const CString& b);
BOOL StartsWithNoCase(const CString& s, const CString& prefix);

} // namespace ControlText
