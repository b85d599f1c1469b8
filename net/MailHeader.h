#pragma once
// The words a mail header carries Japanese text in (RFC 2047), for subjects and the display
// names of senders and recipients.
#include "platform/core/String.h"

// "=?iso-2022-jp?B?" + Base64 of the ISO-2022-JP text + "?=" (function-static result); a
// text too long for one word of 75 characters gives several, separated by blanks, so the
// header line can be folded between them. Line breaks in the text are kept, and the mail
// refuses such a header as it refuses a raw one.
LPCSTR EncodeMailHeaderJis(LPCSTR lpszText);
