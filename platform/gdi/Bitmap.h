#pragma once
// A device-independent bitmap kept in memory: 32-bit pixels 0x00RRGGBB, top row first,
// no row padding. A memory device context draws into the bitmap selected into it.
#include <cstdint>
#include <vector>

#include "platform/gdi/GdiObject.h"

class CDC;

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;

    // The bitmap is filled with white; sizes below 1 or above 32768 are refused.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    // lpBits: rows top first, 24-bit (B, G, R, each row padded to 4 bytes) or 32-bit
    // (B, G, R, x) pixels; NULL leaves the bitmap white. Other depths are refused.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    int GetBitmap(BITMAP* pBitMap) const;
    CSize GetSize() const { return CSize(m_nWidth, m_nHeight); }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    uint32_t GetPixel(int x, int y) const
    {
        return m_pixels[static_cast<size_t>(y) * m_nWidth + x];
    }
    // As a COLORREF (0x00BBGGRR).
    COLORREF GetPixelColor(int x, int y) const;
    std::vector<uint32_t>& Pixels() { return m_pixels; }
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }

private:
    BOOL Allocate(int nWidth, int nHeight);

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint32_t> m_pixels;
};
