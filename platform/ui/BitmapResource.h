#pragma once
// Bitmaps of the program's resources: the picture file a BITMAP statement names, decoded
// (BMP, PNG, GIF or JPEG) into a CBitmap.
#include "platform/core/String.h"

class CBitmap;

BOOL AfxLoadBitmapResource(UINT nIDResource, CBitmap* pBitmap);
// The same for picture bytes in memory; the format is told by the first bytes.
BOOL AfxDecodeBitmap(const void* pData, size_t nSize, CBitmap* pBitmap);
