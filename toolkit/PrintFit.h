#pragma once
// Draws one text into a field of fixed width on a printer or screen context, shrinking the
// font ("ＭＳ 明朝", size in tenths of a point) until the text fits. y is a positive distance
// from the top in a mapping mode whose y axis points upward: the text is drawn at -y.
#include "platform/core/String.h"

class CDC;

// Shrinking stops at this size (tenths of a point); a text that still does not fit, or a
// field of zero or negative width, is drawn there as it is.
const int kMinFitPointSize = 10;

void DrawTextFitCenter(CDC* pDC, int x, int y, int nWidth, LPCSTR lpszText, int nSize);
// Left-aligned with a margin of two device pixels.
void DrawTextFitLeft(CDC* pDC, int x, int y, int nWidth, LPCSTR lpszText, int nSize);
// Right-aligned with a margin of two device pixels.
void DrawTextFitRight(CDC* pDC, int x, int y, int nWidth, LPCSTR lpszText, int nSize);
