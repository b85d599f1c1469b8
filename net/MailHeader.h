#pragma once
// The words a mail header carries Japanese text in (RFC 2047), for subjects and the display
// names of senders and recipients.
#include "platform/core/String.h"

// "=?iso-2022-jp?B?" + Base64 of the ISO-2022-JP text + "?=" (function-static result); a
// text too long for one word of 75 characters gives several, separated by blanks, so the
// header line can be folded between them. Line breaks in the text are kept, and the mail
// refuses such a header as it refuses a raw one.
LPCSTR EncodeMailHeaderJis(LPCSTR lpszText);

// Whether ISO-2022-JP carries every character of a CP932 text: JIS X 0208 and ASCII.
// Names such as 髙橋 and 﨑, and ①, ㈱, are CP932's own extensions, which strict readers
// refuse in an ISO-2022-JP mail.
BOOL IsIso2022JpText(LPCSTR lpszText);
// "=?UTF-8?B?" words of the text, split as EncodeMailHeaderJis splits (function-static).
LPCSTR EncodeMailHeaderUtf8(LPCSTR lpszText);
// ISO-2022-JP words when that carries the text, else UTF-8 ones (function-static).
LPCSTR EncodeMailHeader(LPCSTR lpszText);
