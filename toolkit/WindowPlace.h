#pragma once
// A window's place kept in a profile section under "LEFT", "TOP", "RIGHT" and "BOTTOM"
// (screen pixels), for the large lists that open where the user last left them.
#include "platform/core/Types.h"

class CFlxGrid;
class CRect;
class CWnd;

// Writes the window's rectangle into the section.
void StoreWindowPlace(CWnd* pWnd, LPCSTR lpszSection);
// Moves the window to its kept place when the place is at least 100 pixels each way and
// ends inside the desktop's work area; otherwise it fills the work area but for 16 pixels at
// the left, top and right and 48 at the bottom. Without a screen to ask, a kept place is
// taken as it is and otherwise the window stays where its template put it.
void PlaceWindowOnDesktop(CWnd* pWnd, LPCSTR lpszSection);

// Lays a list window out again after a resize, from the rectangles it had when it opened
// (window on the screen, the close button and the grid in its client area): the button keeps
// its distance from the right edge, the grid follows the right and bottom edges (never below
// 50 pixels each way), and the grid's last of nColumns columns takes what is left of its
// width, at least nMinLastTwips.
void FollowSizeWithList(CWnd* pWnd, const CRect& rcWindowAtStart, UINT nButton,
                        const CRect& rcButtonAtStart, CFlxGrid& grid, const CRect& rcListAtStart,
                        int nColumns, int nMinLastTwips);
