#pragma once
// What a device context needs from the surface it draws on. CDC does all the work of
// mapping modes, objects, text layout and clipping state, and hands the back end only
// device pixels. To add a surface (the screen through wx), implement:
//   GetCaps        the device's size and resolution (GetDeviceCaps reads it);
//   FillRect       a solid rectangle, right and bottom edges exclusive;
//   DrawLine       a pen stroke from one pixel towards another, the end pixel left out;
//   DrawString     one line of CP932 text, its top-left corner at the point;
//   MeasureString  the width and height of one line (text extents, DrawText layout);
//   GetFontMetrics the TEXTMETRIC of a font;
//   DrawBitmap     a scaled copy of part of a bitmap (BitBlt, StretchBlt);
//   SetClip        the clipping rectangle that every later primitive obeys, or none;
// and, for paper, the document calls. OnCall sees every call of CDC before it is carried
// out, with its logical and device coordinates; only the recording back end keeps them.
// Text is CP932 all the way here: a back end converts it at its own edge.
#include <string>

#include "platform/core/String.h"
#include "platform/gdi/GdiTypes.h"

class CBitmap;
class CGdiCall;

// A font resolved for one device: sizes in device pixels.
struct CDeviceFont {
    CString strFace;        // the face asked for (CP932)
    std::string strFamily;  // the installed family (UTF-8), from MapFontFace
    int nHeight = 16;       // character height (em size)
    int nWidth = 0;         // average character width asked for; 0 = the font's own
    int nWeight = FW_NORMAL;
    int nEscapement = 0;    // tenths of a degree, counter-clockwise
    bool bItalic = false;
    bool bUnderline = false;
    bool bStrikeOut = false;
};

// A pen resolved for one device.
struct CDevicePen {
    int nStyle = PS_SOLID;
    int nWidth = 1; // device pixels, at least 1
    COLORREF crColor = 0;
};

// The answers of GetDeviceCaps. Printable area (HORZRES x VERTRES) lies at the offsets
// within the physical page; all in device pixels.
struct CDeviceCaps {
    int nTechnology = DT_RASDISPLAY;
    int nLogPixelsX = 96;
    int nLogPixelsY = 96;
    int nHorzRes = 1024;
    int nVertRes = 768;
    int nPhysicalWidth = 1024;
    int nPhysicalHeight = 768;
    int nPhysicalOffsetX = 0;
    int nPhysicalOffsetY = 0;
    int nBitsPixel = 24;
};

// A sheet of paper for the file back ends and for recording printer contexts: sizes in
// tenths of a millimetre, the same unprintable margin on every side.
struct CPaperFormat {
    int nWidthMM10 = 2100; // A4 portrait
    int nHeightMM10 = 2970;
    int nDpi = 600;
    int nMarginMM10 = 0;
};

// The printer answers for a sheet: physical size, printable area inside the margins.
CDeviceCaps PaperCaps(const CPaperFormat& paper);

class CDCBackend {
public:
    virtual ~CDCBackend() = default;

    virtual CDeviceCaps GetCaps() const = 0;

    virtual void FillRect(const RECT& rc, COLORREF cr) = 0;
    virtual void DrawLine(POINT from, POINT to, const CDevicePen& pen) = 0;
    // lpClip (device) further limits this one string (DrawText without DT_NOCLIP).
    virtual void DrawString(POINT topLeft, const CString& text, const CDeviceFont& font,
                            COLORREF crText, const RECT* lpClip) = 0;
    virtual CSize MeasureString(const CString& text, const CDeviceFont& font) = 0;
    virtual void GetFontMetrics(const CDeviceFont& font, TEXTMETRIC* pMetrics) = 0;
    // src in bitmap pixels, dst on the device; a dst narrower or lower than src scales, a
    // dst with right < left or bottom < top mirrors.
    virtual void DrawBitmap(const CBitmap& bitmap, const RECT& src, const RECT& dst) = 0;
    virtual void SetClip(const RECT* lpClip) = 0;

    // Paper. Each returns a positive value on success and SP_ERROR (or 0) on failure.
    virtual int StartDoc(const CString& strDocName) { return 1; }
    virtual int StartPage() { return 1; }
    virtual int EndPage() { return 1; }
    virtual int EndDoc() { return 1; }
    virtual int AbortDoc() { return 1; }

    virtual void OnCall(const CGdiCall& call) {}
};
