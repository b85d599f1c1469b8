#pragma once
// A window's place kept in a profile section under "LEFT", "TOP", "RIGHT" and "BOTTOM"
// (screen pixels), for the large lists that open where the user last left them.
#include "platform/core/Types.h"

class CWnd;

// Writes the window's rectangle into the section.
void StoreWindowPlace(CWnd* pWnd, LPCSTR lpszSection);
// Moves the window to its kept place when the place is at least 100 pixels each way and
// ends inside the desktop's work area; otherwise it fills the work area but for 16 pixels at
// the left, top and right and 48 at the bottom. Without a screen to ask, a kept place is
// taken as it is and otherwise the window stays where its template put it.
void PlaceWindowOnDesktop(CWnd* pWnd, LPCSTR lpszSection);
