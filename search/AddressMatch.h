#pragma once
// Name comparison and number reading shared by the postal-code look-ups. All text is CP932;
// the dictionary's names are full-width, so a character is normally two bytes, but single
// bytes are stepped over as one character so that no comparison reads past a text.
#include "platform/core/String.h"

// Bytes of the character that starts at p (0 at the end of the text).
int CharBytes(LPCSTR p);
// Whether the text begins with the given text.
BOOL StartsWith(LPCSTR lpszText, LPCSTR lpszStart);

// The byte length of name when it matches the start of text ("大字" at the start of the text
// ignored, ヶ/ケ/ヵ/カ/が and の/ノ alike, full-width and kanji digits alike, numbers compared
// by value), else 0.
int MatchNamePrefix(LPCSTR lpszText, LPCSTR lpszName);
// As MatchNamePrefix, but the number of bytes of the text the name took, "大字" included;
// 0 when it does not match.
int MatchNamePrefixLength(LPCSTR lpszText, LPCSTR lpszName);
// The value of the number (full-width or kanji digits) at the start of the text, 0 if none.
int KanjiNumber(LPCSTR lpszText);
// A full-width digit or one of 〇一二三四五六七八九十百千 starts the text.
BOOL IsNumeral(LPCSTR lpszText);
// The text starts a house number rather than a name: 三丁目 and 十番 do, 一番町 does not.
BOOL IsNumberStart(LPCSTR lpszText);
// "1234567" -> "123-4567"; a code that already has "-" is returned as it is.
CString FormatPostCode(const CString& strCode);
// The address with every single-byte character in its full-width form (letters as capitals,
// control bytes dropped). The argument is consumed.
CString ToFullWidthAddress(CString& strText);
