/*
 * Implements the creation and read-back of fonts, pens, brushes, bitmaps and regions as plain
 * values held in the objects, with no system handle behind them. Each Create call stores its data
 * and then calls MarkCreated, which makes the handle non-null. The structure getters and GetRgnBox
 * test that handle first, so they answer 0 before creation and after DeleteObject. The indirect,
 * stock and point-size variants end in the basic Create call of their class, apart from the null
 * brush.
 */
#include "platform/gdi/GdiObject.h"

#include <cstring>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Only the handle is cleared; the kind and the stored data stay, and the object can be created
    // again.
    m_hObject = nullptr;
    return TRUE;
}

COLORREF GetSysColor(int nIndex)
{
    switch (nIndex) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    default: return 0;
    }
}

// ---- CFont

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    if (!lpLogFont)
        return FALSE;
    m_lf = *lpLogFont;
    // A caller's name may fill all 32 bytes without a terminator, so the last byte is forced to
    // zero and at most 31 bytes of name remain.
    m_lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    MarkCreated(kindFont);
    return TRUE;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                       BYTE nPitchAndFamily, LPCSTR lpszFacename)
{
    // Zeroing matters for the name too: strncpy adds no terminator when it copies the full 31
    // bytes, and the 32nd byte must already be zero.
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    if (lpszFacename)
        strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // The height carries tenths of a point only until CreatePointFontIndirect converts it.
    lf.lfHeight = nPointSize;
    if (lpszFaceName)
        strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    if (!lpLogFont)
        return FALSE;
    LOGFONT lf = *lpLogFont;
    // Tenths of a point to device pixels, then to the context's logical units.
    int dpi = pDC && pDC->GetSafeHdc() ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    // An inch has 72 points, hence 720 tenths: size 90 at 96 dpi gives 96 * 90 / 720 = 12 pixels.
    // The wide product avoids overflow, and the division drops any fraction.
    int devHeight = static_cast<int>(static_cast<long long>(dpi) * lf.lfHeight / 720);
    if (pDC && pDC->GetSafeHdc()) {
        // A height is a distance, so both of its ends are converted and subtracted; this cancels
        // any shift of the origin that would distort a single converted point.
        POINT pts[2] = {{0, devHeight}, {0, 0}};
        pDC->DPtoLP(pts, 2);
        int h = pts[0].y - pts[1].y;
        // The difference may have either sign, depending on the direction of the y axis. The
        // result is made negative in any case because a point size means character height, not
        // cell height.
        lf.lfHeight = -(h < 0 ? -h : h);
    } else {
        lf.lfHeight = -(devHeight < 0 ? -devHeight : devHeight);
    }
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    if (!m_hObject || !pLogFont)
        return 0;
    *pLogFont = m_lf;
    return sizeof(LOGFONT);
}

// ---- CPen

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // The mask keeps the low four bits, which hold the PS_ style, and drops any other flags.
    m_lp.lopnStyle = static_cast<UINT>(nPenStyle & 0x0F);
    // Negative widths become 0, and only x carries the width. Zero is kept as given here, while a
    // CDevicePen needs at least 1 pixel.
    m_lp.lopnWidth = {nWidth < 0 ? 0 : nWidth, 0};
    m_lp.lopnColor = crColor;
    MarkCreated(kindPen);
    return TRUE;
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen)
{
    if (!lpLogPen)
        return FALSE;
    return CreatePen(static_cast<int>(lpLogPen->lopnStyle), lpLogPen->lopnWidth.x,
                     lpLogPen->lopnColor);
}

// An index that names no pen returns FALSE and leaves the object as it was.
BOOL CPen::CreateStockObject(int nIndex)
{
    switch (nIndex) {
    case WHITE_PEN: return CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
    case BLACK_PEN: return CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    case NULL_PEN: return CreatePen(PS_NULL, 0, 0);
    default: return FALSE;
    }
}

int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    if (!m_hObject || !pLogPen)
        return 0;
    *pLogPen = m_lp;
    return sizeof(LOGPEN);
}

// ---- CBrush

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    m_lb = {BS_SOLID, crColor, 0};
    MarkCreated(kindBrush);
    return TRUE;
}

// An unknown index still succeeds and gives a black brush, because GetSysColor answers 0 for it.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return CreateSolidBrush(GetSysColor(nIndex)); }

BOOL CBrush::CreateStockObject(int nIndex)
{
    switch (nIndex) {
    case WHITE_BRUSH: return CreateSolidBrush(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return CreateSolidBrush(RGB(192, 192, 192));
    case GRAY_BRUSH: return CreateSolidBrush(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return CreateSolidBrush(RGB(64, 64, 64));
    case BLACK_BRUSH: return CreateSolidBrush(RGB(0, 0, 0));
    case NULL_BRUSH:
        // The null brush counts as created and has a handle, so code must look at the style, not
        // the handle or the colour, to learn that nothing is to be filled.
        m_lb = {BS_NULL, 0, 0};
        MarkCreated(kindBrush);
        return TRUE;
    default: return FALSE;
    }
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    if (!m_hObject || !pLogBrush)
        return 0;
    *pLogBrush = m_lb;
    return sizeof(LOGBRUSH);
}

// ---- CBitmap

BOOL CBitmap::Allocate(int nWidth, int nHeight)
{
    // The size is checked before any member changes, so a refused call keeps the earlier bitmap.
    // The upper limit is 32768 pixels a side.
    if (nWidth < 1 || nHeight < 1 || nWidth > 32768 || nHeight > 32768)
        return FALSE;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // A new bitmap starts white, and pixels of an earlier creation are overwritten.
    m_pixels.assign(static_cast<size_t>(nWidth) * nHeight, 0x00FFFFFF);
    MarkCreated(kindBitmap);
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Allocate(nWidth, nHeight);
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount,
                           const void* lpBits)
{
    // One plane of 24 or 32 bits is accepted; other formats fail before the old pixels are
    // touched.
    if (nPlanes != 1 || (nBitcount != 24 && nBitcount != 32))
        return FALSE;
    if (!Allocate(nWidth, nHeight))
        return FALSE;
    if (!lpBits)
        return TRUE;
    const BYTE* src = static_cast<const BYTE*>(lpBits);
    // Source rows of 24 bits are padded to a multiple of four bytes: width 3 needs 9 bytes and
    // takes (9 + 3) / 4 * 4 = 12. Rows of 32 bits need no padding.
    size_t stride = nBitcount == 32 ? static_cast<size_t>(nWidth) * 4
                                    : (static_cast<size_t>(nWidth) * 3 + 3) / 4 * 4;
    size_t step = nBitcount / 8;
    for (int y = 0; y < nHeight; ++y) {
        const BYTE* row = src + stride * y;
        for (int x = 0; x < nWidth; ++x) {
            const BYTE* p = row + step * x;
            // Source bytes come in the order blue, green, red and are packed as 0x00RRGGBB; a
            // fourth byte is ignored. The first source row becomes row 0.
            m_pixels[static_cast<size_t>(y) * nWidth + x] =
                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
        }
    }
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    if (!m_hObject || !pBitMap)
        return 0;
    pBitMap->bmType = 0;
    pBitMap->bmWidth = m_nWidth;
    pBitMap->bmHeight = m_nHeight;
    // The answer describes the stored form, so a bitmap created from 24-bit data also reports 32
    // bits and four bytes per pixel.
    pBitMap->bmWidthBytes = m_nWidth * 4;
    pBitMap->bmPlanes = 1;
    pBitMap->bmBitsPixel = 32;
    // This points into the bitmap's own storage, not at a copy: the caller must not free it, and
    // creating the bitmap again may invalidate it.
    pBitMap->bmBits = const_cast<uint32_t*>(m_pixels.data());
    return sizeof(BITMAP);
}

COLORREF CBitmap::GetPixelColor(int x, int y) const
{
    uint32_t p = GetPixel(x, y);
    // Pixels keep red in the high byte while a COLORREF keeps it in the low one, so 0x00FF8000
    // becomes RGB(255, 128, 0), which is 0x000080FF.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// ---- CRgn

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    m_rect.SetRect(x1, y1, x2, y2);
    // Corners may come in any order: (10, 10, 0, 0) is stored as (0, 0, 10, 10).
    m_rect.NormalizeRect();
    MarkCreated(kindRgn);
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    return lpRect ? CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom)
                  : FALSE;
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    if (!m_hObject)
        return ERROR;
    if (lpRect)
        *lpRect = m_rect;
    // A region of no width or height is still created but reports NULLREGION, which differs from
    // the ERROR of an uncreated one. The rectangle is optional.
    return m_rect.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}
