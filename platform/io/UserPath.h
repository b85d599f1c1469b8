#pragma once
// Paths as the user knows them. Inside the program a path keeps the Windows spelling the
// records and settings use ("\\srv\\share\\DATA\\70000000.TVL"); a message that shows one
// shows the form the user typed and sees in the file manager ("/srv/share/DATA/70000000.TVL").
// A backslash shown as it stands would even read as a yen sign in the Japanese fonts.
#include "platform/core/String.h"

// The path for a message: separators that are not trail bytes become '/', and a drive
// prefix before a separator is dropped, as the file layer does when it opens the path. The
// text stays CP932, so it goes into a message like any other text. NULL gives "".
CString UserPath(LPCSTR lpszPath);
