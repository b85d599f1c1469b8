#pragma once
// The screen surface of a device context: draws through a wxDC (a window being painted, or
// a memory bitmap). Text reaches wx as UTF-8 in the family MapFontFace gives.
#include <functional>

#include <wx/font.h>

#include "platform/gdi/DCBackend.h"

class wxDC;
class CDC;

class CWxDCBackend : public CDCBackend {
public:
    // fontScale enlarges every font: a dialog's painting is scaled down from the model's
    // pixels to the screen's, and its text should still be as large as the dialog's own.
    explicit CWxDCBackend(wxDC* pDC, double fontScale = 1.0)
        : m_pDC(pDC), m_fontScale(fontScale) {}

    CDeviceCaps GetCaps() const override;
    void FillRect(const RECT& rc, COLORREF cr) override;
    void DrawLine(POINT from, POINT to, const CDevicePen& pen) override;
    void DrawString(POINT topLeft, const CString& text, const CDeviceFont& font, COLORREF crText,
                    const RECT* lpClip) override;
    CSize MeasureString(const CString& text, const CDeviceFont& font) override;
    void GetFontMetrics(const CDeviceFont& font, TEXTMETRIC* pMetrics) override;
    void DrawBitmap(const CBitmap& bitmap, const RECT& src, const RECT& dst) override;
    void SetClip(const RECT* lpClip) override;

private:
    void UseFont(const CDeviceFont& font);
    void ApplyClip(const RECT* lpExtra);

    wxDC* m_pDC;
    double m_fontScale;
    // Read from the screen once: every text and line asks for the resolution, and asking
    // the display for it is a round trip to the X server.
    mutable bool m_bCaps = false;
    mutable CDeviceCaps m_caps;
    // The font last made: making a wx font of a pixel size measures text, so a painting
    // that draws every cell in one font makes it once. Set again when other drawing on the
    // same surface changed its font meanwhile.
    bool m_bFont = false;
    CDeviceFont m_font;
    wxFont m_wxFont;
    // That font's metrics, read once.
    bool m_bMetrics = false;
    TEXTMETRIC m_metrics{};
    bool m_bClip = false;
    RECT m_clip{};
};

// Draws through the screen surface into a white bitmap of the given size and copies the
// pixels into pOut (a new bitmap): how tests and tools see what the screen would show.
BOOL AfxWxDrawToBitmap(int cx, int cy, const std::function<void(CDC*)>& draw, CBitmap* pOut);
