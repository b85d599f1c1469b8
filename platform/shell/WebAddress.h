#pragma once
// Opening a web page that came from outside the program (a server's list, a record) in the
// desktop's browser. Only an http or https address with a host is handed on, to xdg-open as
// one argument, never through a shell; anything else (file:, another scheme, a bare
// "http:", text a browser or a shell could take for more than an address) is refused.
#include "platform/core/String.h"

// TRUE for "http://host..." or "https://host..." made only of the printable ASCII an
// address may hold: no blanks, quotes, backslashes, angle brackets or control bytes.
BOOL AfxIsWebAddress(LPCSTR lpszUrl);
// Opens the address; FALSE with the reason in Japanese (for a message) when it is refused
// or the desktop could not be asked.
BOOL AfxOpenWebAddress(LPCSTR lpszUrl, CString* pError = nullptr);
