#pragma once
// A picture in memory: loaded from BMP, GIF, JPEG or PNG, worked on as 8-bit RGB, saved as
// BMP (24 bits), JPEG (with a quality) or PNG. Format numbers are those the system stores
// and passes around: 1 BMP, 2 GIF, 3 JPEG, 4 PNG. Nothing here throws: a failed call
// returns FALSE, keeps the picture it had, and leaves a Japanese message in
// GetLastError().
#include <string>
#include <vector>

#include "platform/core/String.h"

class CBitmap;

class CPicture {
public:
    enum Format { formatUnknown = 0, formatBmp = 1, formatGif = 2, formatJpeg = 3, formatPng = 4 };

    CPicture() = default;

    // Path in CP932, program spelling.
    BOOL Load(LPCSTR lpszPath, int nFormat);
    BOOL LoadMemory(const void* pData, size_t nSize, int nFormat);
    // BMP, JPEG or PNG; a GIF is not written.
    BOOL Save(LPCSTR lpszPath, int nFormat);
    BOOL Encode(int nFormat, std::string& out) const;

    BOOL IsValid() const { return m_nWidth > 0; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // Bits per pixel of the picture as it was loaded (1, 4, 8, 24 or 32: the depth it is
    // held at, not its file's), or as raised.
    int GetBpp() const { return m_nBpp; }
    int GetType() const { return m_nType; }
    const CString& GetLastError() const { return m_strError; }

    // Raises the colour depth to 24 or 32 bits; FALSE for other depths or a lower one.
    BOOL IncreaseBpp(int nBits);
    // Mean brightness of all pixels, 0 to 255.
    int Mean() const;
    // Each channel value v becomes (v - 128) x (1 + contrast / 100) + brightness + 128,
    // limited to 0..255: a contrast of 128 stretches by 2.28.
    BOOL Light(int nBrightness, int nContrast);
    // v becomes 255 x (v / 255) ^ (1 / gamma): factors above 1 lighten the mid tones.
    BOOL GammaCorrection(double dGamma);

    int GetXDpi() const { return m_nXDpi; }
    int GetYDpi() const { return m_nYDpi; }
    void SetXDpi(int nDpi) { m_nXDpi = nDpi < 0 ? 0 : nDpi; }
    void SetYDpi(int nDpi) { m_nYDpi = nDpi < 0 ? 0 : nDpi; }
    // 0 to 100; 90 until set.
    int GetJpegQuality() const { return m_nJpegQuality; }
    void SetJpegQuality(int nQuality)
    {
        m_nJpegQuality = nQuality < 0 ? 0 : (nQuality > 100 ? 100 : nQuality);
    }

    // RGB triples, top row first, no padding.
    const std::vector<BYTE>& GetPixels() const { return m_pixels; }
    // A copy for drawing with a device context.
    BOOL ToBitmap(CBitmap* pBitmap) const;

    // Turns and mirrors the pixels so that a picture stored with Exif orientation
    // nOrientation (2-8) stands upright; 1 and other values change nothing. JPEG loading
    // applies the photo's own orientation, so a saved copy needs no tag.
    void Orient(int nOrientation);

    // Set by the decoders and by tests that build pictures in memory.
    BOOL Create(int nWidth, int nHeight, int nBpp);
    void SetPixel(int x, int y, BYTE r, BYTE g, BYTE b);

private:
    BOOL Fail(LPCSTR lpszMessage);

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBpp = 0;
    int m_nType = formatUnknown;
    int m_nXDpi = 0;
    int m_nYDpi = 0;
    int m_nJpegQuality = 90;
    std::vector<BYTE> m_pixels;
    CString m_strError;
};
