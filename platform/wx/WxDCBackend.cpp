/*
 * Carries out a device context's drawing calls on a wxDC, turning GDI colours, pens, fonts and
 * rectangles into wx ones. Drawing, measuring and reading the metrics of text all go through
 * UseFont first, which keeps one wx font and marks the cached metrics stale when it makes another.
 * SetClip stores the lasting clip; ApplyClip puts it on the wxDC, narrowed for the length of one
 * string when DrawString is given a rectangle. The wxDC is held as a plain pointer, so it must
 * outlive the backend. AfxWxDrawToBitmap runs the same path over a memory bitmap.
 */
#include "platform/wx/WxDCBackend.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/wx/WxText.h"

namespace {

// A COLORREF keeps red in its low byte, so 0x0000FF is pure red; the pixels DrawBitmap reads have
// red in bits 16 to 23 instead.
wxColour Colour(COLORREF cr) { return wxColour(cr & 0xFF, (cr >> 8) & 0xFF, (cr >> 16) & 0xFF); }

wxFont MakeFont(const CDeviceFont& f, double scale)
{
    // A height of zero or less counts as 16. The scaled height is rounded and held to at least one
    // pixel: 15 at scale 1.5 is 22.5, which becomes 23.
    const int nHeight = f.nHeight > 0 ? f.nHeight : 16;
    wxFontInfo info(wxSize(0, std::max(1, static_cast<int>(nHeight * scale + 0.5))));
    info.FaceName(wxString::FromUTF8(f.strFamily))
        .Bold(f.nWeight >= FW_BOLD)
        .Italic(f.bItalic)
        .Underlined(f.bUnderline)
        .Strikethrough(f.bStrikeOut);
    return wxFont(info);
}

} // namespace

CDeviceCaps CWxDCBackend::GetCaps() const
{
    // The size is kept along with the resolution, so a backend goes on reporting the size its
    // surface had at the first call.
    if (m_bCaps)
        return m_caps;
    CDeviceCaps caps;
    wxSize size = m_pDC->GetSize();
    wxSize ppi = m_pDC->GetPPI();
    caps.nHorzRes = caps.nPhysicalWidth = size.x;
    caps.nVertRes = caps.nPhysicalHeight = size.y;
    if (ppi.x > 0)
        caps.nLogPixelsX = ppi.x;
    if (ppi.y > 0)
        caps.nLogPixelsY = ppi.y;
    m_caps = caps;
    m_bCaps = true;
    return caps;
}

void CWxDCBackend::ApplyClip(const RECT* lpExtra)
{
    // SetClippingRegion intersects with the region already set, so without this a clip could
    // shrink but not grow again.
    m_pDC->DestroyClippingRegion();
    RECT r;
    if (m_bClip) {
        r = m_clip;
        if (lpExtra) {
            // A clip from 0 to 100 and an extra from 50 to 150 leave 50 to 100. Rectangles that
            // don't meet give a right edge left of the left one, which the call below holds to
            // width 0.
            r.left = std::max(r.left, lpExtra->left);
            r.top = std::max(r.top, lpExtra->top);
            r.right = std::min(r.right, lpExtra->right);
            r.bottom = std::min(r.bottom, lpExtra->bottom);
        }
    } else if (lpExtra) {
        r = *lpExtra;
    } else {
        return;
    }
    m_pDC->SetClippingRegion(r.left, r.top, std::max<LONG>(0, r.right - r.left),
                             std::max<LONG>(0, r.bottom - r.top));
}

void CWxDCBackend::FillRect(const RECT& rc, COLORREF cr)
{
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    // The pen would otherwise outline the rectangle in whatever colour was used last.
    m_pDC->SetPen(*wxTRANSPARENT_PEN);
    m_pDC->SetBrush(wxBrush(Colour(cr)));
    m_pDC->DrawRectangle(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

void CWxDCBackend::DrawLine(POINT from, POINT to, const CDevicePen& pen)
{
    if (pen.nStyle == PS_NULL)
        return;
    wxPenStyle style = wxPENSTYLE_SOLID;
    switch (pen.nStyle) {
    case PS_DASH:
        style = wxPENSTYLE_LONG_DASH;
        break;
    case PS_DOT:
        style = wxPENSTYLE_DOT;
        break;
    case PS_DASHDOT:
    case PS_DASHDOTDOT:
        style = wxPENSTYLE_DOT_DASH;
        break;
    default:
        break;
    }
    m_pDC->SetPen(wxPen(Colour(pen.crColor), std::max(1, pen.nWidth), style));
    // The end pixel is left out, as GDI does; wx leaves it out as well.
    m_pDC->DrawLine(from.x, from.y, to.x, to.y);
}

namespace {

// The same wx font: MakeFont reads nothing else of the font.
bool SameWxFont(const CDeviceFont& a, const CDeviceFont& b)
{
    // Weights count only as bold or not, so 400 and 500 share a font. The escapement is left out
    // because DrawString passes the angle itself. A field that MakeFont comes to read must be
    // compared here too.
    return a.strFamily == b.strFamily && a.nHeight == b.nHeight &&
           (a.nWeight >= FW_BOLD) == (b.nWeight >= FW_BOLD) && a.bItalic == b.bItalic &&
           a.bUnderline == b.bUnderline && a.bStrikeOut == b.bStrikeOut;
}

} // namespace

void CWxDCBackend::UseFont(const CDeviceFont& font)
{
    if (!m_bFont || !SameWxFont(font, m_font)) {
        m_wxFont = MakeFont(font, m_fontScale);
        m_font = font;
        m_bFont = true;
        m_bMetrics = false;
    } else if (m_pDC->GetFont().GetRefData() == m_wxFont.GetRefData()) {
        return;
    }
    m_pDC->SetFont(m_wxFont);
}

void CWxDCBackend::DrawString(POINT topLeft, const CString& text, const CDeviceFont& font,
                              COLORREF crText, const RECT* lpClip)
{
    UseFont(font);
    m_pDC->SetTextForeground(Colour(crText));
    m_pDC->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (lpClip)
        ApplyClip(lpClip);
    // The escapement is in tenths of a degree and wx takes degrees: 900 becomes 90.0.
    if (font.nEscapement != 0)
        m_pDC->DrawRotatedText(ToWx(text), topLeft.x, topLeft.y, font.nEscapement / 10.0);
    else
        m_pDC->DrawText(ToWx(text), topLeft.x, topLeft.y);
    // Puts the clip from SetClip back, or none if there is none.
    if (lpClip)
        ApplyClip(nullptr);
}

CSize CWxDCBackend::MeasureString(const CString& text, const CDeviceFont& font)
{
    UseFont(font);
    wxCoord w = 0, h = 0;
    m_pDC->GetTextExtent(ToWx(text), &w, &h);
    // An empty string has no extent to give a height, yet callers still get that of a line.
    if (text.IsEmpty())
        h = m_pDC->GetCharHeight();
    return CSize(w, h);
}

void CWxDCBackend::GetFontMetrics(const CDeviceFont& font, TEXTMETRIC* pMetrics)
{
    UseFont(font);
    if (!m_bMetrics) {
        wxFontMetrics fm = m_pDC->GetFontMetrics();
        TEXTMETRIC& m = m_metrics;
        m = TEXTMETRIC{};
        m.tmHeight = fm.height;
        m.tmAscent = fm.ascent;
        m.tmDescent = fm.descent;
        m.tmInternalLeading = fm.internalLeading;
        m.tmExternalLeading = fm.externalLeading;
        m.tmAveCharWidth = fm.averageWidth;
        wxCoord w = 0, h = 0;
        m_pDC->GetTextExtent(wxString::FromUTF8("\xE5\x9B\xBD"), &w, &h); // a full-width character
        m.tmMaxCharWidth = std::max<LONG>(w, fm.averageWidth);
        m.tmDigitizedAspectX = m.tmDigitizedAspectY = 96;
        m_bMetrics = true;
    }
    *pMetrics = m_metrics;
    // Weight and slant come from the caller's font, not the cache: the cached metrics may have
    // been read for weight 400 and be asked for again with 500.
    pMetrics->tmWeight = font.nWeight;
    pMetrics->tmItalic = font.bItalic ? 1 : 0;
}

void CWxDCBackend::DrawBitmap(const CBitmap& bitmap, const RECT& src, const RECT& dst)
{
    int sw = src.right - src.left, sh = src.bottom - src.top;
    // A source reaching outside the bitmap draws nothing; it is not cut down to fit.
    if (sw <= 0 || sh <= 0 || src.left < 0 || src.top < 0 || src.right > bitmap.Width() ||
        src.bottom > bitmap.Height())
        return;
    wxImage image(sw, sh, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            uint32_t p = bitmap.GetPixel(src.left + x, src.top + y);
            *rgb++ = static_cast<unsigned char>(p >> 16);
            *rgb++ = static_cast<unsigned char>(p >> 8);
            *rgb++ = static_cast<unsigned char>(p);
        }
    }
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    // A negative extent mirrors the picture. With left 100 and right 60, dw is -40: the image is
    // flipped, made 40 wide and drawn from x 60.
    if (dw < 0)
        image = image.Mirror(true);
    if (dh < 0)
        image = image.Mirror(false);
    int aw = std::abs(dw), ah = std::abs(dh);
    if (aw == 0 || ah == 0)
        return;
    if (aw != sw || ah != sh)
        image.Rescale(aw, ah, wxIMAGE_QUALITY_NORMAL);
    m_pDC->DrawBitmap(wxBitmap(image), std::min(dst.left, dst.right),
                      std::min(dst.top, dst.bottom));
}

void CWxDCBackend::SetClip(const RECT* lpClip)
{
    m_bClip = lpClip != nullptr;
    if (lpClip)
        m_clip = *lpClip;
    ApplyClip(nullptr);
}

BOOL AfxWxDrawToBitmap(int cx, int cy, const std::function<void(CDC*)>& draw, CBitmap* pOut)
{
    if (cx <= 0 || cy <= 0 || !pOut)
        return FALSE;
    wxBitmap bitmap(cx, cy, 24);
    {
        // The inner block ends the memory DC before the bitmap is converted, which releases the
        // bitmap. Within it the CDC goes first, as its backend points at mem.
        wxMemoryDC mem(bitmap);
        mem.SetBackground(*wxWHITE_BRUSH);
        mem.Clear();
        CDC dc(std::unique_ptr<CDCBackend>(new CWxDCBackend(&mem)));
        draw(&dc);
    }
    wxImage image = bitmap.ConvertToImage();
    if (!pOut->CreateBitmap(cx, cy, 1, 32, nullptr))
        return FALSE;
    const unsigned char* rgb = image.GetData();
    std::vector<uint32_t>& pixels = pOut->Pixels();
    // Three RGB bytes go into each 32-bit pixel, with red highest and the top byte 0.
    for (size_t i = 0; i < pixels.size(); ++i, rgb += 3)
        pixels[i] =
            (static_cast<uint32_t>(rgb[0]) << 16) | (static_cast<uint32_t>(rgb[1]) << 8) | rgb[2];
    return TRUE;
}
