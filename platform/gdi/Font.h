#pragma once
// A font as a LOGFONT: the height is in logical units of the device context it is used
// on (negative: character height, positive: cell height), the face a Windows face name in
// CP932 that the back ends map to an installed family (FontFaces.h).
#include "platform/gdi/GdiObject.h"

class CDC;

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    CFont() = default;

    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                    BYTE nPitchAndFamily, LPCSTR lpszFacename);
    // nPointSize in tenths of a point, turned into the logical units of pDC (of a 96 dpi
    // screen in MM_TEXT when pDC is NULL).
    BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC = nullptr);
    // As CreatePointFont, with lfHeight of the structure in tenths of a point.
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);

    int GetLogFont(LOGFONT* pLogFont) const;
    const LOGFONT& LogFont() const { return m_lf; }

private:
    LOGFONT m_lf{};
};
