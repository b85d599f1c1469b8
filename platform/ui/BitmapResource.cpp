/*
 * Turns picture bytes into a CBitmap. AfxLoadBitmapResource fetches a resource's bytes and passes
 * them to AfxDecodeBitmap, which tells the format from the signature and leaves the decoding to
 * CPicture.
 */
#include "platform/ui/BitmapResource.h"

#include <cstring>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/image/Picture.h"
#include "platform/ui/ResourceSet.h"

BOOL AfxDecodeBitmap(const void* pData, size_t nSize, CBitmap* pBitmap)
{
    const unsigned char* p = static_cast<const unsigned char*>(pData);
    int format = CPicture::formatUnknown;
    // Each size test stands before the bytes it guards, so empty or very short data is never read
    // and stays formatUnknown, which is refused below.
    if (nSize >= 2 && p[0] == 'B' && p[1] == 'M')
        format = CPicture::formatBmp;
    else if (nSize >= 8 && memcmp(p, "\x89PNG", 4) == 0)
        format = CPicture::formatPng;
    else if (nSize >= 4 && memcmp(p, "GIF8", 4) == 0)
        format = CPicture::formatGif;
    else if (nSize >= 2 && p[0] == 0xFF && p[1] == 0xD8)
        format = CPicture::formatJpeg;
    if (format == CPicture::formatUnknown || !pBitmap)
        return FALSE;
    CPicture picture;
    return picture.LoadMemory(pData, nSize, format) && picture.ToBitmap(pBitmap);
}

BOOL AfxLoadBitmapResource(UINT nIDResource, CBitmap* pBitmap)
{
    std::string bytes;
    if (!AfxGetResources().LoadImageData(nIDResource, bytes))
        return FALSE;
    return AfxDecodeBitmap(bytes.data(), bytes.size(), pBitmap);
}
