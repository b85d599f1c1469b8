#pragma once
// Text leaving the system: ISO-2022-JP for mail, UTF-8 for document XML, and the EBCDIC code
// sets of bank records. The encoded words of mail headers are the mail's own
// (net/MailHeader.h).
#include <string>

#include "platform/core/String.h"

// ISO-2022-JP of a CP932 text, written into out followed by a zero byte; returns its
// length. out must hold SjisToJisLength(text) + 1 bytes.
int SjisToJis(LPCSTR lpszText, LPSTR lpszOut);
int SjisToJisLength(LPCSTR lpszText);
std::string SjisToJis(LPCSTR lpszText);
// Half-width katakana have no place in 7-bit ISO-2022-JP: the text with them full-width.
CString WidenHalfWidthKana(LPCSTR lpszText);
// Newly allocated zero-terminated copies; the caller frees them with delete[].
char* AnsiToUtf8(LPCSTR lpszText);
char* Utf8ToAnsi(LPCSTR lpszText);
// One bank record of 122 bytes (120 characters and CR LF), translated in place by code set
// 1 to 4; any other code set leaves it unchanged.
void ConvertToEbcdic(BYTE* pRecord, int nCodeSet);
// The same with the code set of the agency's settings (`m_nFbCodeSet`), read at every call.
void ConvertToEbcdic(BYTE* pRecord);
// The byte a code set gives a single-byte character (the byte itself for code set 0).
BYTE EbcdicOf(BYTE c, int nCodeSet);
