#pragma once
// Full-width and half-width forms of Japanese text, and the comparison and classification
// of names and addresses. All text is CP932.
#include "platform/core/String.h"

// In place: full-width digits, Latin letters and spaces to ASCII, and the punctuation that
// follows a full-width digit or letter (so "１，０００" reads as "1,000").
void ToHalfWidthAlnum(CString& strText);
// In place: kana to half-width katakana (voiced kana as base + "ﾞ"), full-width ASCII forms
// to ASCII, for bank records and the masters they draw on.
void ToHalfWidthKana(CString& strText);
// In place: single-byte characters to full-width. Flag 2: digits as kanji numerals (only
// when the text holds both "日" and "月" if flag 4 is given too); flag 4: with "円" in the
// text, 1, 2 and 3 as the formal numerals.
void ToFullWidth(CString& strText, UINT nFlags);
// In place, byte by byte: small half-width kana to their full-size forms, "ｰ" to "-".
void FoldSmallKana(CString& strText);
// 0 when a (cut before its first bracket) and b name the same, spaces ignored.
int CompareNames(const CString& a, LPCSTR b);
// The name as CompareNames compares it, into out: a character at a time, cut before the
// first bracket when bCut (the bill line's side), half- and full-width blanks left out. False
// when it does not fit in nCap bytes. Two names whose folds are equal compare as the same.
bool FoldNameInto(const char* s, bool bCut, char* out, size_t nCap);
// The text without half-width and full-width spaces (function-static).
LPCSTR RemoveSpaces(LPCSTR lpszText);
// The address without its prefecture, cut before its first digit (function-static).
LPCSTR GetAddressTownPart(LPCSTR lpszAddress);
// The prefecture the address begins with, or an empty text.
LPCSTR GetPrefectureOfAddress(CString strAddress);
BOOL IsOrganizationName(CString strName);
// In place: the first occurrence of each company-type word removed.
void RemoveCompanyType(CString& strName);
