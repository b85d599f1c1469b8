/*
 * Draws fills, lines, text and bitmaps in device pixels through cairo and pango, onto a PDF, a run
 * of PNG pages or the memory of a CBitmap. The drawing methods work between BeginDraw and EndDraw,
 * which apply and undo the clip and refuse when no page is open. A file job runs StartDoc,
 * StartPage, drawing, EndPage, EndDoc; the PDF surface lives for the whole job, a PNG surface for
 * one page. For a bitmap the page is open from the start and the job calls just return 1. Text is
 * measured on a separate tiny surface, so measuring also works outside a page.
 */
#include "platform/gdi/CairoBackend.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "platform/core/Codepage.h"
#include "platform/gdi/Bitmap.h"

namespace {

// cairo takes each channel as a fraction from 0 to 1, hence the division of the byte values by
// 255.
void SetColor(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Horizontal stretch that makes the font's half-width advance the asked width.
double WidthScale(const CDeviceFont& font)
{
    // Width 0 asks for the font's natural proportions, so nothing is stretched.
    if (font.nWidth <= 0 || font.nHeight <= 0)
        return 1.0;
    // The natural half-width advance is taken as half the height: at height 40, width 20 gives 1.0
    // and width 10 gives 0.5.
    return font.nWidth * 2.0 / font.nHeight;
}

// The caller owns the returned description and has to free it.
PangoFontDescription* Describe(const CDeviceFont& font)
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.strFamily.c_str());
    // The absolute size is in device units, not points, so no resolution enters into it a second
    // time.
    pango_font_description_set_absolute_size(desc, static_cast<double>(font.nHeight) * PANGO_SCALE);
    // Keeps the weight inside pango's range; a weight of 0 would become 100, which is thin.
    pango_font_description_set_weight(
        desc, static_cast<PangoWeight>(std::clamp(font.nWeight, 100, 1000)));
    pango_font_description_set_style(desc, font.bItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return desc;
}

// Layouts measure the same on every surface: metrics are not hinted to the pixel grid,
// which differs between a PDF at 600 dpi and a bitmap.
PangoLayout* MakeLayout(cairo_t* cr, const CString& text, const CDeviceFont& font)
{
    // The layout takes over the transformation cr has at this moment, so callers set theirs first.
    // The caller unrefs the returned layout.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // The font options were changed behind the layout's back; this makes it drop anything worked
    // out with the old ones.
    pango_layout_context_changed(layout);
    PangoFontDescription* desc = Describe(font);
    pango_layout_set_font_description(layout, desc);
    // The layout has made its own copy of the description, so ours can go.
    pango_font_description_free(desc);
    std::string utf8 = CStringToUtf8(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    if (font.bUnderline || font.bStrikeOut) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (font.bUnderline)
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.bStrikeOut)
            pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attrs);
        // The layout holds its own reference to the list; this gives up ours.
        pango_attr_list_unref(attrs);
    }
    return layout;
}

// cairo reports a failed creation by a surface in an error state rather than by null, so the
// status has to be asked as well.
bool Ok(cairo_surface_t* s) { return s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }

} // namespace

CCairoBackend::CCairoBackend(Kind kind, CDeviceCaps caps) : m_kind(kind), m_caps(caps) {}

CCairoBackend::~CCairoBackend()
{
    // ReleaseSurface leaves the measuring pair alone, because that pair outlives single pages and
    // jobs; it is freed here.
    ReleaseSurface();
    if (m_measureCr)
        cairo_destroy(m_measureCr);
    if (m_measureSurface)
        cairo_surface_destroy(m_measureSurface);
}

std::unique_ptr<CCairoBackend> CCairoBackend::ForPdf(const std::string& osPath,
                                                     const CPaperFormat& paper)
{
    std::unique_ptr<CCairoBackend> b(new CCairoBackend(kindPdf, PaperCaps(paper)));
    // Only the path is noted here; the file is created by StartDoc.
    b->m_strPath = osPath;
    return b;
}

std::unique_ptr<CCairoBackend> CCairoBackend::ForPngPages(const std::string& osPath,
                                                          const CPaperFormat& paper)
{
    std::unique_ptr<CCairoBackend> b(new CCairoBackend(kindPng, PaperCaps(paper)));
    b->m_strPath = osPath;
    return b;
}

std::unique_ptr<CCairoBackend> CCairoBackend::ForBitmap(CBitmap* pBitmap, int nDpi)
{
    CDeviceCaps caps;
    caps.nLogPixelsX = caps.nLogPixelsY = nDpi;
    // A bitmap has no unprintable margin, so the drawable size and the physical size are the same.
    caps.nHorzRes = caps.nPhysicalWidth = pBitmap->Width();
    caps.nVertRes = caps.nPhysicalHeight = pBitmap->Height();
    std::unique_ptr<CCairoBackend> b(new CCairoBackend(kindBitmap, caps));
    // cairo's RGB24 is a 32-bit pixel with red in bits 16 to 23, the same as CBitmap's, so the
    // surface uses the vector's memory directly with a row length of Width * 4 bytes. Resizing
    // that vector would leave cairo with a dangling pointer.
    b->m_surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pBitmap->Pixels().data()), CAIRO_FORMAT_RGB24,
        pBitmap->Width(), pBitmap->Height(), pBitmap->Width() * 4);
    b->m_cr = cairo_create(b->m_surface);
    // Lets BeginDraw succeed at once, without StartDoc or StartPage.
    b->m_bInPage = true;
    return b;
}

void CCairoBackend::ReleaseSurface()
{
    if (m_cr)
        cairo_destroy(m_cr);
    if (m_surface)
        cairo_surface_destroy(m_surface);
    // With both pointers null a second release does nothing, and BeginDraw returns null until a
    // new surface is made.
    m_cr = nullptr;
    m_surface = nullptr;
}

CDeviceCaps CCairoBackend::GetCaps() const { return m_caps; }

cairo_t* CCairoBackend::MeasureContext()
{
    // Made on first use and kept until the destructor. One pixel is enough, since layouts are only
    // measured on it.
    if (!m_measureCr) {
        m_measureSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        m_measureCr = cairo_create(m_measureSurface);
    }
    return m_measureCr;
}

cairo_t* CCairoBackend::BeginDraw(const RECT* lpExtraClip)
{
    if (!m_cr || !m_bInPage)
        return nullptr;
    // The pixels may have been written through CBitmap::Pixels since the last drawing; cairo must
    // be told before it draws on top of them.
    if (m_kind == kindBitmap)
        cairo_surface_mark_dirty(m_surface);
    // Paired with the restore in EndDraw, which also drops the clips, dashes and transformations
    // set in between.
    cairo_save(m_cr);
    if (m_bClip) {
        cairo_rectangle(m_cr, m_clip.left, m_clip.top, m_clip.Width(), m_clip.Height());
        cairo_clip(m_cr);
    }
    // cairo_clip intersects with the clip already in force, so text stays inside both the
    // context's clip and this rectangle.
    if (lpExtraClip) {
        CRect r(lpExtraClip);
        // A reversed rectangle has to let nothing through; cairo would accept a negative size and
        // cover the area on the other side.
        cairo_rectangle(m_cr, r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
        cairo_clip(m_cr);
    }
    return m_cr;
}

// Call it only after BeginDraw has returned a context.
void CCairoBackend::EndDraw()
{
    cairo_restore(m_cr);
    // Pushes out drawing cairo may still hold back, so that a reader of the bitmap's pixels sees
    // it.
    if (m_kind == kindBitmap)
        cairo_surface_flush(m_surface);
}

void CCairoBackend::FillRect(const RECT& rc, COLORREF cr)
{
    cairo_t* c = BeginDraw();
    if (!c)
        return;
    SetColor(c, cr);
    // The right and bottom edges are exclusive: left 10 and right 12 fill columns 10 and 11.
    cairo_rectangle(c, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    cairo_fill(c);
    EndDraw();
}

void CCairoBackend::DrawLine(POINT from, POINT to, const CDevicePen& pen)
{
    if (pen.nStyle == PS_NULL || (from.x == to.x && from.y == to.y))
        return;
    cairo_t* c = BeginDraw();
    if (!c)
        return;
    SetColor(c, pen.crColor);
    const int w = std::max(1, pen.nWidth);
    // Dash styles count only for one-pixel pens, as with pens made by CreatePen in Windows; a
    // wider pen draws solid.
    const bool solid = pen.nStyle == PS_SOLID || pen.nStyle == PS_INSIDEFRAME || w > 1;
    if (solid && (from.y == to.y || from.x == to.x)) {
        // Straight lines as pixel-exact bands; the end pixel is left out.
        int lo = -(w - 1) / 2;
        // The offset lo centres the band on the line: width 3 gives -1 and covers y-1 to y+1,
        // while width 4 also gives -1 and covers y-1 to y+2.
        if (from.y == to.y) {
            int x0 = std::min(from.x, to.x + 1), x1 = std::max(from.x + 1, to.x);
            // From 10 to 20 this fills pixels 10 to 19; from 20 to 10 it fills 11 to 20. The start
            // pixel is drawn and the end pixel is not, in either direction.
            if (to.x > from.x) { x0 = from.x; x1 = to.x; }
            else { x0 = to.x + 1; x1 = from.x + 1; }
            cairo_rectangle(c, x0, from.y + lo, x1 - x0, w);
        } else {
            int y0, y1;
            if (to.y > from.y) { y0 = from.y; y1 = to.y; }
            else { y0 = to.y + 1; y1 = from.y + 1; }
            cairo_rectangle(c, from.x + lo, y0, w, y1 - y0);
        }
        cairo_fill(c);
    } else {
        // Lengths of strokes and gaps in turn, in device pixels, because one user unit is one
        // device pixel.
        static const double dash[] = {18, 6};
        static const double dot[] = {3, 3};
        static const double dashDot[] = {9, 6, 3, 6};
        static const double dashDotDot[] = {9, 3, 3, 3, 3, 3};
        switch (solid ? PS_SOLID : pen.nStyle) {
        case PS_DASH: cairo_set_dash(c, dash, 2, 0); break;
        case PS_DOT: cairo_set_dash(c, dot, 2, 0); break;
        case PS_DASHDOT: cairo_set_dash(c, dashDot, 4, 0); break;
        case PS_DASHDOTDOT: cairo_set_dash(c, dashDotDot, 6, 0); break;
        default: break;
        }
        cairo_set_line_width(c, w);
        cairo_set_line_cap(c, CAIRO_LINE_CAP_BUTT);
        // Whole coordinates lie on the border between pixels. Moving by half a pixel makes a line
        // of width 1 cover one full row or column instead of blurring over two.
        cairo_move_to(c, from.x + 0.5, from.y + 0.5);
        cairo_line_to(c, to.x + 0.5, to.y + 0.5);
        cairo_stroke(c);
    }
    EndDraw();
}

void CCairoBackend::DrawString(POINT topLeft, const CString& text, const CDeviceFont& font,
                               COLORREF crText, const RECT* lpClip)
{
    cairo_t* c = BeginDraw(lpClip);
    if (!c)
        return;
    SetColor(c, crText);
    cairo_translate(c, topLeft.x, topLeft.y);
    // Escapement is in tenths of a degree counter-clockwise, while cairo's positive angles turn
    // clockwise on a downward y axis. 900 becomes -pi/2, so the text runs upwards.
    if (font.nEscapement)
        cairo_rotate(c, -font.nEscapement * M_PI / 1800.0);
    // The stretch comes after the rotation, so it acts along the text's own direction and not
    // along the page.
    double sx = WidthScale(font);
    if (sx != 1.0)
        cairo_scale(c, sx, 1.0);
    cairo_move_to(c, 0, 0);
    PangoLayout* layout = MakeLayout(c, text, font);
    pango_cairo_show_layout(c, layout);
    g_object_unref(layout);
    EndDraw();
}

CSize CCairoBackend::MeasureString(const CString& text, const CDeviceFont& font)
{
    PangoLayout* layout = MakeLayout(MeasureContext(), text, font);
    PangoRectangle logical;
    // The logical extents follow the advances and line height rather than the inked area, so
    // trailing spaces count.
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    double w = logical.width / static_cast<double>(PANGO_SCALE) * WidthScale(font);
    double h = logical.height / static_cast<double>(PANGO_SCALE);
    // The width is rounded up so that the text fits into its own measure, but up to a hundredth of
    // a pixel is forgiven: 100.005 gives 100 and 100.2 gives 101.
    return CSize(static_cast<int>(std::ceil(w - 0.01)), static_cast<int>(std::lround(h)));
}

void CCairoBackend::GetFontMetrics(const CDeviceFont& font, TEXTMETRIC* pMetrics)
{
    // The empty layout is needed only for its context, which carries the same unhinted font
    // options as drawn text.
    PangoLayout* layout = MakeLayout(MeasureContext(), CString(), font);
    PangoFontDescription* desc = Describe(font);
    // The language is fixed so that the metrics do not depend on the locale of the process.
    PangoFontMetrics* m = pango_context_get_metrics(pango_layout_get_context(layout), desc,
                                                    pango_language_from_string("ja"));
    double asc = pango_font_metrics_get_ascent(m) / static_cast<double>(PANGO_SCALE);
    double desc_ = pango_font_metrics_get_descent(m) / static_cast<double>(PANGO_SCALE);
    double ave =
        pango_font_metrics_get_approximate_char_width(m) / static_cast<double>(PANGO_SCALE);
    pango_font_metrics_unref(m);
    pango_font_description_free(desc);
    g_object_unref(layout);
    TEXTMETRIC tm{};
    tm.tmAscent = static_cast<LONG>(std::lround(asc));
    // Height is rounded from the sum and descent is what remains, so ascent + descent equals
    // height. With 10.4 and 2.4 the results are 10, 13 and 3.
    tm.tmHeight = std::max<LONG>(1, static_cast<LONG>(std::lround(asc + desc_)));
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - font.nHeight);
    double sx = WidthScale(font);
    tm.tmAveCharWidth = font.nWidth > 0 ? font.nWidth
                                        : static_cast<LONG>(std::lround(ave * sx));
    // A full-width character is taken to be as wide as the font is high, before the stretch.
    tm.tmMaxCharWidth = static_cast<LONG>(std::lround(font.nHeight * sx));
    tm.tmWeight = font.nWeight;
    tm.tmCharSet = SHIFTJIS_CHARSET;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = m_caps.nLogPixelsY;
    *pMetrics = tm;
}

void CCairoBackend::DrawBitmap(const CBitmap& bitmap, const RECT& src, const RECT& dst)
{
    // Only the source must run left to right and top to bottom; a reversed destination is allowed
    // and mirrors the picture.
    CRect s(src);
    if (s.IsRectEmpty() || dst.right == dst.left || dst.bottom == dst.top)
        return;
    cairo_t* c = BeginDraw();
    if (!c)
        return;
    // Wraps the bitmap's pixels without copying them. The const_cast is there because cairo has no
    // read-only variant; the surface serves only as a source.
    cairo_surface_t* img = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bitmap.Pixels().data())),
        CAIRO_FORMAT_RGB24, bitmap.Width(), bitmap.Height(), bitmap.Width() * 4);
    CRect area(dst);
    area.NormalizeRect();
    // cairo_paint fills the whole clip, so without this the parts of the bitmap around the source
    // rectangle would appear too.
    cairo_rectangle(c, area.left, area.top, area.Width(), area.Height());
    cairo_clip(c);
    // The sign is kept: a destination from 40 to 0 for a source 40 wide gives -1 and mirrors the
    // copy.
    double sx = static_cast<double>(dst.right - dst.left) / s.Width();
    double sy = static_cast<double>(dst.bottom - dst.top) / s.Height();
    cairo_translate(c, dst.left, dst.top);
    cairo_scale(c, sx, sy);
    // Puts the source corner on the destination corner. With s.left 10, dst.left 100 and scale 2,
    // bitmap column 10 lands at 100 and column 15 at 110.
    cairo_set_source_surface(c, img, -s.left, -s.top);
    // The filter belongs to the pattern just set, so it has to come after it. Unscaled copies keep
    // their exact pixels; others are smoothed.
    cairo_pattern_set_filter(cairo_get_source(c), (std::fabs(sx) == 1.0 && std::fabs(sy) == 1.0)
                                                      ? CAIRO_FILTER_NEAREST
                                                      : CAIRO_FILTER_GOOD);
    cairo_paint(c);
    EndDraw();
    cairo_surface_destroy(img);
}

void CCairoBackend::SetClip(const RECT* lpClip)
{
    // The rectangle is copied, and takes effect at the next BeginDraw.
    m_bClip = lpClip != nullptr;
    if (lpClip)
        m_clip = *lpClip;
}

int CCairoBackend::StartDoc(const CString& strDocName)
{
    if (m_kind == kindBitmap)
        return 1;
    if (m_bInDoc)
        return SP_ERROR;
    m_bFailed = false;
    m_nPage = 0;
    if (m_kind == kindPdf) {
        // PDF sizes are in points of 1/72 inch: 4960 pixels at 600 dpi make 595.2 points.
        double wpt = m_caps.nPhysicalWidth * 72.0 / m_caps.nLogPixelsX;
        double hpt = m_caps.nPhysicalHeight * 72.0 / m_caps.nLogPixelsY;
        m_surface = cairo_pdf_surface_create(m_strPath.c_str(), wpt, hpt);
        if (!Ok(m_surface)) {
            ReleaseSurface();
            return SP_ERROR;
        }
        cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE,
                                       CStringToUtf8(strDocName).c_str());
        cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATOR, "Tavelin");
        m_cr = cairo_create(m_surface);
        // Makes one user unit a device pixel. The shift to the corner of the printable area
        // follows, because its offsets are in device pixels.
        cairo_scale(m_cr, 72.0 / m_caps.nLogPixelsX, 72.0 / m_caps.nLogPixelsY);
        cairo_translate(m_cr, m_caps.nPhysicalOffsetX, m_caps.nPhysicalOffsetY);
    }
    m_bInDoc = true;
    return 1;
}

int CCairoBackend::StartPage()
{
    if (m_kind == kindBitmap)
        return 1;
    // After a failed page the job takes no more pages, and EndDoc reports the error.
    if (!m_bInDoc || m_bInPage || m_bFailed)
        return SP_ERROR;
    // A PDF needs nothing here, as cairo_show_page has left a blank page on the same surface.
    if (m_kind == kindPng) {
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_caps.nPhysicalWidth,
                                               m_caps.nPhysicalHeight);
        if (!Ok(m_surface)) {
            ReleaseSurface();
            m_bFailed = true;
            return SP_ERROR;
        }
        m_cr = cairo_create(m_surface);
        // A new image surface is zeroed, which is black in RGB24. The white is painted before the
        // shift.
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        cairo_paint(m_cr);
        cairo_translate(m_cr, m_caps.nPhysicalOffsetX, m_caps.nPhysicalOffsetY);
    }
    m_bInPage = true;
    ++m_nPage;
    return 1;
}

int CCairoBackend::EndPage()
{
    if (m_kind == kindBitmap)
        return 1;
    if (!m_bInPage)
        return SP_ERROR;
    m_bInPage = false;
    if (m_kind == kindPdf) {
        // Emits the page and keeps the context, with its scale and shift, for the next one.
        cairo_show_page(m_cr);
        if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS || !Ok(m_surface)) {
            m_bFailed = true;
            return SP_ERROR;
        }
        return 1;
    }
    std::string path = m_strPath;
    std::string::size_type dot = path.rfind('.');
    std::string::size_type slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "out.d/page" has no extension and page 1
    // becomes "out.d/page-1".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        dot = path.size();
    path.insert(dot, "-" + std::to_string(m_nPage));
    cairo_surface_flush(m_surface);
    bool ok = cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    // Released whether or not the write succeeded, since StartPage makes a new surface for the
    // next page.
    ReleaseSurface();
    if (!ok) {
        m_bFailed = true;
        return SP_ERROR;
    }
    m_written.push_back(path);
    return 1;
}

int CCairoBackend::EndDoc()
{
    if (m_kind == kindBitmap)
        return 1;
    if (!m_bInDoc)
        return SP_ERROR;
    // Closes a page the caller left open. The result can be ignored here because a failure stays
    // in m_bFailed.
    if (m_bInPage)
        EndPage();
    m_bInDoc = false;
    if (m_kind == kindPdf) {
        // Finishing writes the rest of the file, so the status is read only afterwards; otherwise
        // a late write error would go unnoticed.
        cairo_surface_finish(m_surface);
        bool ok = Ok(m_surface) && !m_bFailed;
        ReleaseSurface();
        if (!ok)
            return SP_ERROR;
        m_written.push_back(m_strPath);
        return 1;
    }
    ReleaseSurface();
    return m_bFailed ? SP_ERROR : 1;
}

int CCairoBackend::AbortDoc()
{
    if (m_kind == kindBitmap)
        return 1;
    // Has to be read before ReleaseSurface clears m_surface. Once EndDoc has run there is no
    // surface, so a finished PDF is not deleted; PNG pages already written stay too.
    bool pdf = m_kind == kindPdf && m_surface;
    ReleaseSurface();
    // A cancelled job leaves no half-written document behind.
    if (pdf)
        ::unlink(m_strPath.c_str());
    m_bInDoc = m_bInPage = false;
    return 1;
}

// fontconfig keeps its configuration and font cache for the life of the process and
// frees nothing at exit; under the leak checker of the sanitizer builds that is not ours
// to report. (One definition per program: extend this list rather than adding another.)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
