#pragma once
// Where a line of CP932 text may be broken when it is wrapped to a width, on paper and on
// the screen. Japanese has no blanks between words, so a break may fall between any two
// characters when one of them is double-byte or a half-width kana; the customary rules
// keep closing punctuation, small kana and the prolonged sound mark off the start of a
// line and opening brackets off its end. Latin words break only at blanks.
#include <functional>
#include <vector>

#include "platform/core/String.h"

// The character at byte nPos may not start a line (、。」ー small kana, ")" ...).
BOOL IsLineStartForbidden(const CString& strText, int nPos);
// The character at byte nPos may not end a line (「（【 "(" ...).
BOOL IsLineEndForbidden(const CString& strText, int nPos);

// One paragraph (no line feeds) cut into lines no wider than nWidth as measure() gives
// widths. Blanks at a break are dropped. A stretch with no allowed break within the width
// lets up to two characters hang past it to reach one (a closing mark stays with its word),
// else it is cut at the last character that fits: every line holds at least one
// character and nothing is lost.
std::vector<CString> WrapParagraph(const CString& strText, int nWidth,
                                   const std::function<int(const CString&)>& measure);
