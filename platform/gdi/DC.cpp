/*
 * Keeps the state of a Windows device context (mapping, colours, selected objects, position, clip)
 * and turns logical calls into device-pixel drawing on a CDCBackend. A typical drawing call
 * records itself in a CGdiCall, hands that to the backend's OnCall and then draws with mapped
 * coordinates. Selected fonts, pens and brushes are held twice: as pointers to return later, and
 * as descriptions that drawing uses. The clip is held in device pixels and must be pushed to the
 * backend by ApplyClip after a change. With no backend attached, state can still be set but
 * nothing is drawn.
 */
#include "platform/gdi/DC.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/CairoBackend.h"
#include "platform/gdi/LineBreak.h"

IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

// a * b / c rounded half away from zero, as the mapping of Windows rounds.
int MulDivRound(long long a, long long b, long long c)
{
    // A zero divisor gives 0 instead of a crash.
    if (c == 0)
        return 0;
    long long n = a * b;
    // Moves the sign to the numerator, so that adding half the divisor below rounds correctly.
    if (c < 0) {
        n = -n;
        c = -c;
    }
    // Negative values are rounded as positive ones and negated: 5/2 gives 3 and -5/2 gives -3,
    // where plain division would cut both towards zero.
    return static_cast<int>(n >= 0 ? (n + c / 2) / c : -((-n + c / 2) / c));
}

// Logical units per inch of the fixed-scale modes. 0 marks the modes without a fixed scale, which
// SetMapMode treats apart.
int UnitsPerInch(int nMapMode)
{
    switch (nMapMode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
    }
}

// Removes the mnemonic marks of DrawText: "Save && E&xit" becomes "Save & Exit", and a single mark
// at the end is dropped.
CString StripPrefix(const CString& s)
{
    CString out;
    for (int i = 0; i < s.GetLength(); ++i) {
        char c = s[i];
        // A double-byte character is copied as a pair, so its second byte is not tested as a
        // character of its own.
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < s.GetLength()) {
            out += c;
            out += s[++i];
        } else if (c == '&') {
            if (i + 1 < s.GetLength() && s[i + 1] == '&')
                out += s[++i];
        } else {
            out += c;
        }
    }
    return out;
}

// Line breaks of a multi-line text.
std::vector<CString> SplitLines(const CString& s)
{
    std::vector<CString> lines;
    CString cur;
    for (int i = 0; i < s.GetLength(); ++i) {
        char c = s[i];
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < s.GetLength()) {
            cur += c;
            cur += s[++i];
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one break; a CR or LF alone is a break too.
            if (c == '\r' && i + 1 < s.GetLength() && s[i + 1] == '\n')
                ++i;
            lines.push_back(cur);
            cur.Empty();
        } else {
            cur += c;
        }
    }
    // The last line is added even when empty, so an empty text gives one empty line and "a\n"
    // gives "a" and "".
    lines.push_back(cur);
    return lines;
}

} // namespace

CDC::CDC()
{
    ResetState();
}

CDC::CDC(std::unique_ptr<CDCBackend> backend) : m_backend(std::move(backend))
{
    ResetState();
}

CDC::~CDC() = default;

// Takes ownership of the backend and drops the former one. The context stops being a memory
// context, so bitmaps can no longer be selected, and its state starts afresh.
void CDC::AttachBackend(std::unique_ptr<CDCBackend> backend)
{
    m_backend = std::move(backend);
    m_bMemory = false;
    m_pBitmap = nullptr;
    ResetState();
}

BOOL CDC::DeleteDC()
{
    // A second call finds no backend and returns FALSE.
    if (!m_backend)
        return FALSE;
    m_backend.reset();
    m_bMemory = false;
    m_pBitmap = nullptr;
    ResetState();
    return TRUE;
}

// Brings the context to the defaults of a new Windows one. Earlier SaveDC levels are lost, so
// their numbers can no longer be restored.
void CDC::ResetState()
{
    m_nMapMode = MM_TEXT;
    m_windowOrg = m_viewportOrg = CPoint(0, 0);
    // Extents of 1 to 1 make the mapping a plain shift, and they are divisors, so they must not be
    // 0.
    m_windowExt = m_viewportExt = CSize(1, 1);
    m_crText = RGB(0, 0, 0);
    m_crBack = RGB(255, 255, 255);
    m_nBkMode = OPAQUE;
    m_currentPos = CPoint(0, 0);
    SelectStockObject(SYSTEM_FONT);
    SelectStockObject(BLACK_PEN);
    SelectStockObject(WHITE_BRUSH);
    m_bClip = false;
    m_saved.clear();
    if (m_backend)
        m_backend->SetClip(nullptr);
}

// Stock objects are made on first request and owned by this context, so the pointers it hands out
// last no longer than the context does.
CGdiObject* CDC::StockObject(int nIndex)
{
    // An index outside the range, or one of the two skipped numbers, gives null, and
    // SelectStockObject then changes nothing.
    if (nIndex < 0 || nIndex > DEFAULT_GUI_FONT || nIndex == 9 || nIndex == 15)
        return nullptr;
    std::unique_ptr<CGdiObject>& slot = m_stock[nIndex];
    if (!slot) {
        // Relies on the order of the stock numbers: brushes up to NULL_BRUSH, then pens up to
        // NULL_PEN, then fonts.
        if (nIndex <= NULL_BRUSH) {
            auto brush = std::make_unique<CBrush>();
            brush->CreateStockObject(nIndex);
            slot = std::move(brush);
        } else if (nIndex <= NULL_PEN) {
            auto pen = std::make_unique<CPen>();
            pen->CreateStockObject(nIndex);
            slot = std::move(pen);
        } else {
            // Stock fonts have no height of their own: the context's default size applies.
            auto font = std::make_unique<CFont>();
            LOGFONT lf{};
            lf.lfWeight = FW_NORMAL;
            lf.lfCharSet = SHIFTJIS_CHARSET;
            font->CreateFontIndirect(&lf);
            slot = std::move(font);
        }
    }
    return slot.get();
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // Takes the resolution of the given context, or 96 dpi when there is none or it has no handle.
    int dpi = pDC && pDC->GetSafeHdc() ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    // As in Windows, a new memory context starts with a bitmap of one pixel, which gives it
    // something to draw into until a real one is selected.
    auto stock = std::make_unique<CBitmap>();
    stock->CreateCompatibleBitmap(this, 1, 1);
    // The backend is replaced before m_stockBitmap, so a former backend is gone before the bitmap
    // it may have drawn into is freed.
    m_backend = CCairoBackend::ForBitmap(stock.get(), dpi);
    m_stockBitmap = std::move(stock);
    m_pBitmap = m_stockBitmap.get();
    m_bMemory = true;
    // Kept because SelectObject builds a new backend for each bitmap and needs the same resolution
    // again.
    m_nMemoryDpi = dpi;
    ResetState();
    return TRUE;
}

// ---- mapping

int CDC::SetMapMode(int nMapMode)
{
    // An unknown mode returns 0 and leaves the mapping as it was.
    if (nMapMode < MM_TEXT || nMapMode > MM_ANISOTROPIC)
        return 0;
    int old = m_nMapMode;
    m_nMapMode = nMapMode;
    int upi = UnitsPerInch(nMapMode);
    if (nMapMode == MM_TEXT) {
        m_windowExt = m_viewportExt = CSize(1, 1);
    } else if (upi) {
        // One inch of logical units is set against one inch of pixels, with y negative because
        // these modes count upwards. MM_LOMETRIC at 600 dpi maps x 254 to 600 and y 254 to -600.
        // The two free modes reach neither branch and keep the current extents.
        m_windowExt = CSize(upi, upi);
        m_viewportExt = CSize(GetDeviceCaps(LOGPIXELSX), -GetDeviceCaps(LOGPIXELSY));
    }
    return old;
}

// The viewport origin is in device pixels: it is the pixel onto which the window origin falls.
CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint old = m_viewportOrg;
    m_viewportOrg = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    return SetViewportOrg(m_viewportOrg.x + nWidth, m_viewportOrg.y + nHeight);
}

// The window origin is in logical units, unlike the viewport origin.
CPoint CDC::SetWindowOrg(int x, int y)
{
    CPoint old = m_windowOrg;
    m_windowOrg = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    return SetWindowOrg(m_windowOrg.x + nWidth, m_windowOrg.y + nHeight);
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    CSize old = m_viewportExt;
    // Modes with a fixed scale ignore the request, and so does a zero extent, which would later be
    // a divisor.
    if ((m_nMapMode != MM_ISOTROPIC && m_nMapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0)
        return old;
    m_viewportExt = CSize(cx, cy);
    if (m_nMapMode == MM_ISOTROPIC) {
        // Equal units both ways: the direction with the smaller scale wins.
        double sx = std::abs(static_cast<double>(cx) / m_windowExt.cx);
        double sy = std::abs(static_cast<double>(cy) / m_windowExt.cy);
        // Shrinks the extent with the larger scale and keeps its sign. A window of 100 by 100 in a
        // viewport of 300 by 200 has scales 3 and 2, so the width becomes 200.
        if (sx < sy)
            m_viewportExt.cy = (cy < 0 ? -1 : 1) *
                               std::abs(MulDivRound(m_windowExt.cy, std::abs(cx), m_windowExt.cx));
        else
            m_viewportExt.cx = (cx < 0 ? -1 : 1) *
                               std::abs(MulDivRound(m_windowExt.cx, std::abs(cy), m_windowExt.cy));
    }
    return old;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    CSize old = m_windowExt;
    if ((m_nMapMode != MM_ISOTROPIC && m_nMapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0)
        return old;
    // The viewport extent is not refitted here, so in MM_ISOTROPIC the window extent has to be set
    // first and the viewport extent after it.
    m_windowExt = CSize(cx, cy);
    return old;
}

// Subtracts the window origin, scales, then adds the viewport origin: with extents 600 over 254
// and a viewport origin of 50, x 127 becomes 300 + 50 = 350. The subtraction is done in 64 bits so
// it cannot overflow an int.
int CDC::MapX(int x) const
{
    return MulDivRound(static_cast<long long>(x) - m_windowOrg.x, m_viewportExt.cx,
                       m_windowExt.cx) + m_viewportOrg.x;
}

int CDC::MapY(int y) const
{
    return MulDivRound(static_cast<long long>(y) - m_windowOrg.y, m_viewportExt.cy,
                       m_windowExt.cy) + m_viewportOrg.y;
}

CPoint CDC::ToDevice(POINT p) const { return CPoint(MapX(p.x), MapY(p.y)); }

CRect CDC::ToDevice(const RECT& r) const
{
    CRect d(MapX(r.left), MapY(r.top), MapX(r.right), MapY(r.bottom));
    // In modes that count upwards top and bottom change places. Without this the rectangle would
    // look empty to the fills.
    d.NormalizeRect();
    return d;
}

// These four convert lengths, so no origin takes part. The sign of the scale stays in the result,
// which is why callers after a plain size take the absolute value.
int CDC::ScaleToDeviceX(int cx) const { return MulDivRound(cx, m_viewportExt.cx, m_windowExt.cx); }
int CDC::ScaleToDeviceY(int cy) const { return MulDivRound(cy, m_viewportExt.cy, m_windowExt.cy); }
int CDC::ScaleToLogicalX(int cx) const { return MulDivRound(cx, m_windowExt.cx, m_viewportExt.cx); }
int CDC::ScaleToLogicalY(int cy) const { return MulDivRound(cy, m_windowExt.cy, m_viewportExt.cy); }

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    for (int i = 0; i < nCount; ++i)
        lpPoints[i] = ToDevice(lpPoints[i]);
}

void CDC::LPtoDP(LPRECT lpRect) const
{
    // Treats the rectangle as two points, left/top and right/bottom. Unlike ToDevice, the result
    // is not put in order.
    LPtoDP(reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CDC::LPtoDP(SIZE* lpSize) const
{
    // Sizes come back positive even where the y axis points up.
    lpSize->cx = std::abs(ScaleToDeviceX(lpSize->cx));
    lpSize->cy = std::abs(ScaleToDeviceY(lpSize->cy));
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    for (int i = 0; i < nCount; ++i) {
        POINT& p = lpPoints[i];
        // The inverse of MapX. Where a logical unit is larger than a pixel, neighbouring pixels
        // fall on the same value: in MM_LOMETRIC at 600 dpi, pixels 0 and 1 both give 0.
        p.x = MulDivRound(static_cast<long long>(p.x) - m_viewportOrg.x, m_windowExt.cx,
                          m_viewportExt.cx) + m_windowOrg.x;
        p.y = MulDivRound(static_cast<long long>(p.y) - m_viewportOrg.y, m_windowExt.cy,
                          m_viewportExt.cy) + m_windowOrg.y;
    }
}

void CDC::DPtoLP(LPRECT lpRect) const
{
    DPtoLP(reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CDC::DPtoLP(SIZE* lpSize) const
{
    lpSize->cx = std::abs(ScaleToLogicalX(lpSize->cx));
    lpSize->cy = std::abs(ScaleToLogicalY(lpSize->cy));
}

int CDC::GetDeviceCaps(int nIndex) const
{
    CDeviceCaps caps;
    // Without a backend the default values of CDeviceCaps are reported.
    if (m_backend)
        caps = m_backend->GetCaps();
    switch (nIndex) {
    case TECHNOLOGY: return caps.nTechnology;
    // Millimetres are pixels * 25.4 / dpi, with both sides times ten to stay in integers: 4800
    // pixels at 600 dpi give 203.
    case HORZSIZE: return MulDivRound(caps.nHorzRes, 254, caps.nLogPixelsX * 10);
    case VERTSIZE: return MulDivRound(caps.nVertRes, 254, caps.nLogPixelsY * 10);
    case HORZRES: return caps.nHorzRes;
    case VERTRES: return caps.nVertRes;
    case BITSPIXEL: return caps.nBitsPixel;
    case PLANES: return 1;
    // The Windows answer for devices with more than 8 bits per pixel.
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX: return caps.nLogPixelsX;
    case LOGPIXELSY: return caps.nLogPixelsY;
    // The physical page measures exist only for printers; other devices answer 0.
    case PHYSICALWIDTH: return caps.nTechnology == DT_RASPRINTER ? caps.nPhysicalWidth : 0;
    case PHYSICALHEIGHT: return caps.nTechnology == DT_RASPRINTER ? caps.nPhysicalHeight : 0;
    case PHYSICALOFFSETX: return caps.nTechnology == DT_RASPRINTER ? caps.nPhysicalOffsetX : 0;
    case PHYSICALOFFSETY: return caps.nTechnology == DT_RASPRINTER ? caps.nPhysicalOffsetY : 0;
    default: return 0;
    }
}

// ---- colours and modes

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    COLORREF old = m_crText;
    m_crText = crColor;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    COLORREF old = m_crBack;
    m_crBack = crColor;
    return old;
}

int CDC::SetBkMode(int nBkMode)
{
    // An unknown mode returns 0 and changes nothing.
    if (nBkMode != TRANSPARENT && nBkMode != OPAQUE)
        return 0;
    int old = m_nBkMode;
    m_nBkMode = nBkMode;
    return old;
}

// ---- objects

CFont* CDC::SelectObject(CFont* pFont)
{
    // A missing object, or one without a handle, leaves the current selection in place, and null
    // tells the caller so.
    if (!pFont || !pFont->GetSafeHandle())
        return nullptr;
    CFont* old = m_pFont;
    m_pFont = pFont;
    // Drawing uses this description and not the object, so a font that is created anew must be
    // selected again to take effect. The pen and the brush work the same way.
    m_font = pFont->LogFont();
    return old;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    if (!pPen || !pPen->GetSafeHandle())
        return nullptr;
    CPen* old = m_pPen;
    m_pPen = pPen;
    m_pen = pPen->LogPen();
    return old;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!pBrush || !pBrush->GetSafeHandle())
        return nullptr;
    CBrush* old = m_pBrush;
    m_pBrush = pBrush;
    m_brush = pBrush->LogBrush();
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    // Only a memory context draws into a bitmap, and only one context holds it at a time.
    if (!m_bMemory || !pBitmap || !pBitmap->GetSafeHandle())
        return nullptr;
    // The caller should select this one back before destroying its own bitmap.
    CBitmap* old = m_pBitmap;
    m_pBitmap = pBitmap;
    // The new backend draws straight into the bitmap's pixels, so the bitmap must stay alive and
    // keep its size while selected. The new backend knows no clip yet, hence the ApplyClip.
    m_backend = CCairoBackend::ForBitmap(pBitmap, m_nMemoryDpi);
    ApplyClip();
    return old;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (!pObject)
        return nullptr;
    switch (pObject->GetKind()) {
    case CGdiObject::kindFont: return SelectObject(static_cast<CFont*>(pObject));
    case CGdiObject::kindPen: return SelectObject(static_cast<CPen*>(pObject));
    case CGdiObject::kindBrush: return SelectObject(static_cast<CBrush*>(pObject));
    case CGdiObject::kindBitmap: return SelectObject(static_cast<CBitmap*>(pObject));
    case CGdiObject::kindRgn:
        // No former region object is kept, so success is reported by returning the region itself.
        return SelectClipRgn(static_cast<CRgn*>(pObject)) == ERROR ? nullptr : pObject;
    default: return nullptr;
    }
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return SelectObject(StockObject(nIndex));
}

// ---- clipping

void CDC::ApplyClip()
{
    // Needed after a change to m_bClip, m_clip or m_backend, because the backend clips by what it
    // was last told.
    if (m_backend)
        m_backend->SetClip(m_bClip ? &m_clip : nullptr);
}

int CDC::SelectClipRgn(CRgn* pRgn)
{
    CGdiCall call = NewCall("SelectClipRgn");
    // A null region removes the clip.
    if (!pRgn) {
        m_bClip = false;
    } else {
        if (!pRgn->GetSafeHandle())
            return ERROR;
        m_bClip = true;
        // Regions are in device pixels already, so the mapping is not applied.
        m_clip = pRgn->Box();
        AddPoint(call, DPtoLPPoint(m_clip.TopLeft()));
        AddPoint(call, DPtoLPPoint(m_clip.BottomRight()));
        // Replaces the device points that AddPoint worked out: going to logical units and back can
        // move them by rounding.
        call.m_device = {m_clip.TopLeft(), m_clip.BottomRight()};
    }
    if (m_backend)
        m_backend->OnCall(call);
    ApplyClip();
    return !m_bClip ? SIMPLEREGION : (m_clip.IsRectEmpty() ? NULLREGION : SIMPLEREGION);
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    CRect r(x1, y1, x2, y2);
    return IntersectClipRect(&r);
}

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    // The rectangle is logical here, unlike the region of SelectClipRgn, and is mapped once; later
    // mapping changes do not move the clip.
    CRect d = ToDevice(*lpRect);
    CGdiCall call = NewCall("IntersectClipRect");
    AddRect(call, *lpRect);
    if (m_backend)
        m_backend->OnCall(call);
    // Without a clip the whole device is open, so the new rectangle becomes the clip. If the two
    // do not meet, the clip stays on as an empty one and lets nothing through.
    if (m_bClip) {
        CRect both;
        both.IntersectRect(&m_clip, &d);
        m_clip = both;
    } else {
        m_clip = d;
        m_bClip = true;
    }
    ApplyClip();
    return m_clip.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    // With no clip set, the box is the whole drawable area of the device.
    CRect d = m_bClip ? m_clip : CRect(0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES));
    if (lpRect) {
        *lpRect = d;
        // Given back in logical units and not put in order, so top is larger than bottom in modes
        // that count upwards.
        DPtoLP(lpRect);
    }
    return d.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

CPoint CDC::DPtoLPPoint(POINT p) const
{
    DPtoLP(&p);
    return p;
}

// ---- saved states

int CDC::SaveDC()
{
    // The values are matched to the members of State by position, so both lists must change
    // together. The selected bitmap is not part of the state.
    State s{m_nMapMode, m_windowOrg, m_viewportOrg, m_windowExt, m_viewportExt, m_crText,
            m_crBack, m_nBkMode, m_currentPos, m_pFont, m_pPen, m_pBrush, m_font, m_pen,
            m_brush, m_bClip, m_clip};
    m_saved.push_back(s);
    // The level counts from 1 and is the number RestoreDC accepts.
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    int n = static_cast<int>(m_saved.size());
    // Negative numbers count back from the newest: with three saved states, -1 gives 3 and -2
    // gives 2. Zero is refused by the check below.
    int target = nSavedDC < 0 ? n + nSavedDC + 1 : nSavedDC;
    if (target < 1 || target > n)
        return FALSE;
    // Copied before the resize, which removes this state together with the later ones.
    const State s = m_saved[static_cast<size_t>(target - 1)];
    m_saved.resize(static_cast<size_t>(target - 1));
    m_nMapMode = s.nMapMode;
    m_windowOrg = s.windowOrg;
    m_viewportOrg = s.viewportOrg;
    m_windowExt = s.windowExt;
    m_viewportExt = s.viewportExt;
    m_crText = s.crText;
    m_crBack = s.crBack;
    m_nBkMode = s.nBkMode;
    m_currentPos = s.currentPos;
    m_pFont = s.pFont;
    m_pPen = s.pPen;
    m_pBrush = s.pBrush;
    m_font = s.font;
    m_pen = s.pen;
    m_brush = s.brush;
    m_bClip = s.bClip;
    m_clip = s.clip;
    // The clip was changed only in this object so far; the backend still holds the other one.
    ApplyClip();
    return TRUE;
}

// ---- device objects and recording

CDeviceFont CDC::DeviceFont() const
{
    CDeviceFont f;
    // The face stays as requested; the family is the mapped name that the backend gives to pango.
    f.strFace = m_font.lfFaceName;
    f.strFamily = MapFontFace(m_font.lfFaceName);
    int dpi = GetDeviceCaps(LOGPIXELSY);
    // Stock fonts (height 0) are 12 points on every device.
    f.nHeight = m_font.lfHeight ? std::abs(ScaleToDeviceY(m_font.lfHeight))
                                : MulDivRound(16, dpi, 96);
    // A small font under a coarse mapping can round to 0 pixels; one pixel is the least.
    if (f.nHeight < 1)
        f.nHeight = 1;
    // 0 is passed on as 0, which leaves the width to the font's own proportions.
    f.nWidth = m_font.lfWidth ? std::abs(ScaleToDeviceX(m_font.lfWidth)) : 0;
    f.nWeight = m_font.lfWeight ? m_font.lfWeight : FW_NORMAL;
    f.nEscapement = m_font.lfEscapement;
    f.bItalic = m_font.lfItalic != 0;
    f.bUnderline = m_font.lfUnderline != 0;
    f.bStrikeOut = m_font.lfStrikeOut != 0;
    return f;
}

CDevicePen CDC::DevicePen() const
{
    CDevicePen p;
    p.nStyle = static_cast<int>(m_pen.lopnStyle);
    // A pen of width 0 is one pixel wide under any mapping. Other widths follow the x scale and do
    // not fall below one pixel.
    p.nWidth = m_pen.lopnWidth.x ? std::abs(ScaleToDeviceX(m_pen.lopnWidth.x)) : 1;
    if (p.nWidth < 1)
        p.nWidth = 1;
    p.crColor = m_pen.lopnColor;
    return p;
}

// Records the colours and objects in force when the call begins, with the font height both in
// logical units and in pixels. Callers build it before they change state and then overwrite what
// differs, such as the fill colour.
CGdiCall CDC::NewCall(const char* name) const
{
    CGdiCall call;
    call.m_strName = name;
    call.m_crText = m_crText;
    call.m_crBack = m_crBack;
    call.m_nBkMode = m_nBkMode;
    call.m_crPen = m_pen.lopnColor;
    call.m_nPenWidth = DevicePen().nWidth;
    call.m_crFill = m_brush.lbColor;
    call.m_bHollow = m_brush.lbStyle == BS_NULL;
    call.m_strFace = m_font.lfFaceName;
    call.m_nFontHeight = m_font.lfHeight;
    call.m_nFontPixels = DeviceFont().nHeight;
    return call;
}

void CDC::AddRect(CGdiCall& call, const RECT& r) const
{
    call.m_logical.push_back(CPoint(r.left, r.top));
    call.m_logical.push_back(CPoint(r.right, r.bottom));
    // The logical corners stay as given while the device corners are put in order, so the two
    // lists need not match corner by corner.
    CRect d = ToDevice(r);
    call.m_device.push_back(d.TopLeft());
    call.m_device.push_back(d.BottomRight());
}

void CDC::AddPoint(CGdiCall& call, POINT p) const
{
    call.m_logical.push_back(p);
    call.m_device.push_back(ToDevice(p));
}

void CDC::DeviceFill(const CRect& rc, COLORREF cr)
{
    // Expects an ordered rectangle: a reversed one counts as empty and is not drawn.
    if (m_backend && !rc.IsRectEmpty())
        m_backend->FillRect(rc, cr);
}

void CDC::DeviceFrame(const CRect& rc, const CDevicePen& pen)
{
    if (!m_backend || pen.nStyle == PS_NULL || rc.IsRectEmpty())
        return;
    // The border must not be thicker than the rectangle: a 5-pixel pen on a box 3 pixels high is
    // cut to 3.
    int w = std::min({pen.nWidth, rc.Width(), rc.Height()});
    if (pen.nStyle == PS_SOLID || pen.nStyle == PS_INSIDEFRAME || w > 1) {
        // The four bands lie fully inside the rectangle. They overlap at the corners, which does
        // no harm as they share one colour.
        DeviceFill(CRect(rc.left, rc.top, rc.right, rc.top + w), pen.crColor);
        DeviceFill(CRect(rc.left, rc.bottom - w, rc.right, rc.bottom), pen.crColor);
        DeviceFill(CRect(rc.left, rc.top, rc.left + w, rc.bottom), pen.crColor);
        DeviceFill(CRect(rc.right - w, rc.top, rc.right, rc.bottom), pen.crColor);
        return;
    }
    // Right and bottom are exclusive, so the lines run along the last pixel inside, hence the -1.
    m_backend->DrawLine(CPoint(rc.left, rc.top), CPoint(rc.right - 1, rc.top), pen);
    m_backend->DrawLine(CPoint(rc.right - 1, rc.top), CPoint(rc.right - 1, rc.bottom - 1), pen);
    m_backend->DrawLine(CPoint(rc.right - 1, rc.bottom - 1), CPoint(rc.left, rc.bottom - 1), pen);
    m_backend->DrawLine(CPoint(rc.left, rc.bottom - 1), CPoint(rc.left, rc.top), pen);
}

void CDC::DeviceText(CPoint topLeft, const CString& text, const CDeviceFont& font,
                     const RECT* lpClip)
{
    if (!m_backend || text.IsEmpty())
        return;
    // In opaque mode the measured box is filled first, so the text ends up on top of it.
    if (m_nBkMode == OPAQUE) {
        CSize ext = m_backend->MeasureString(text, font);
        CRect bk(topLeft, ext);
        // DeviceFill knows only the context's clip, so the limit given for this text is applied to
        // the background by hand.
        if (lpClip) {
            CRect clipped;
            clipped.IntersectRect(&bk, lpClip);
            bk = clipped;
        }
        DeviceFill(bk, m_crBack);
    }
    m_backend->DrawString(topLeft, text, font, m_crText, lpClip);
}

// ---- text

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    CString text(lpszString, nCount);
    CGdiCall call = NewCall("TextOut");
    AddPoint(call, CPoint(x, y));
    call.m_strText = text;
    // Without a backend there is nobody to report to or draw on.
    if (!m_backend)
        return FALSE;
    m_backend->OnCall(call);
    DeviceText(ToDevice(CPoint(x, y)), text, DeviceFont(), nullptr);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return TextOut(x, y, str, str.GetLength());
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    if (!m_backend)
        return CSize(0, 0);
    CSize d = m_backend->MeasureString(CString(lpszString, nCount), DeviceFont());
    // Measured in pixels, then turned into logical units; a negative y scale must not make the
    // height negative.
    return CSize(std::abs(ScaleToLogicalX(d.cx)), std::abs(ScaleToLogicalY(d.cy)));
}

CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(str, str.GetLength());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    if (!m_backend || !lpMetrics)
        return FALSE;
    TEXTMETRIC tm{};
    // The backend answers in pixels. Heights are converted by the y scale and widths by the x
    // scale below.
    m_backend->GetFontMetrics(DeviceFont(), &tm);
    auto y = [&](LONG v) { return std::abs(ScaleToLogicalY(v)); };
    auto x = [&](LONG v) { return std::abs(ScaleToLogicalX(v)); };
    tm.tmHeight = y(tm.tmHeight);
    tm.tmAscent = y(tm.tmAscent);
    tm.tmDescent = y(tm.tmDescent);
    tm.tmInternalLeading = y(tm.tmInternalLeading);
    tm.tmExternalLeading = y(tm.tmExternalLeading);
    tm.tmAveCharWidth = x(tm.tmAveCharWidth);
    tm.tmMaxCharWidth = x(tm.tmMaxCharWidth);
    // From here on the values come from the selected font's description, so the caller sees what
    // was asked for and not what the backend put in its place.
    tm.tmWeight = m_font.lfWeight ? m_font.lfWeight : FW_NORMAL;
    tm.tmItalic = m_font.lfItalic;
    tm.tmUnderlined = m_font.lfUnderline;
    tm.tmStruckOut = m_font.lfStrikeOut;
    tm.tmCharSet = m_font.lfCharSet;
    *lpMetrics = tm;
    return TRUE;
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str, str.GetLength(), lpRect, nFormat);
}

int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    if (!lpRect || !m_backend)
        return 0;
    // A negative count means the text ends at its terminating zero.
    CString text = nCount < 0 ? CString(lpszString) : CString(lpszString, nCount);
    CGdiCall call = NewCall("DrawText");
    AddRect(call, *lpRect);
    call.m_strText = text;
    call.m_nFormat = nFormat;
    // A call that only measures is not reported. The recorded text still has its & marks, since
    // they are stripped afterwards.
    if (!(nFormat & DT_CALCRECT))
        m_backend->OnCall(call);
    if (!(nFormat & DT_NOPREFIX))
        text = StripPrefix(text);

    const CDeviceFont font = DeviceFont();
    TEXTMETRIC tm{};
    m_backend->GetFontMetrics(font, &tm);
    // A line is at least one pixel high, so lines cannot fall on top of each other.
    const int lineHeight = std::max<int>(1, tm.tmHeight);
    const CRect box = ToDevice(*lpRect);

    std::vector<CString> lines;
    // Line breaks are removed and the pieces joined with nothing between them: "a\nb" is drawn as
    // "ab".
    if (nFormat & DT_SINGLELINE) {
        CString one;
        for (const CString& part : SplitLines(text))
            one += part;
        lines.push_back(one);
    } else {
        for (const CString& para : SplitLines(text)) {
            // Without word wrap a paragraph stays one line, however wide it is.
            if (!(nFormat & DT_WORDBREAK)) {
                lines.push_back(para);
                continue;
            }
            // Wrapping measures in device pixels with the very font used for drawing, so the
            // breaks fit what appears on the device.
            for (CString& line : WrapParagraph(para, box.Width(), [&](const CString& part) {
                     return m_backend->MeasureString(part, font).cx;
                 }))
                lines.push_back(line);
            // Gives an empty paragraph its line, so that blank lines take up height.
            if (para.IsEmpty())
                lines.push_back(CString());
        }
    }

    int maxWidth = 0;
    std::vector<int> widths;
    for (const CString& line : lines) {
        // Kept for centring and right alignment below, which saves measuring again.
        widths.push_back(m_backend->MeasureString(line, font).cx);
        maxWidth = std::max(maxWidth, widths.back());
    }
    const int total = lineHeight * static_cast<int>(lines.size());

    if (nFormat & DT_CALCRECT) {
        int cx = (nFormat & DT_WORDBREAK) && !(nFormat & DT_SINGLELINE)
                     ? std::max(maxWidth, 0) : maxWidth;
        // The signed scale is wanted here, so the rectangle grows in the direction of the axes. In
        // MM_LOMETRIC at 600 dpi a text 60 pixels high moves bottom to top - 25, while the
        // returned height is 25.
        lpRect->right = lpRect->left + ScaleToLogicalX(cx);
        lpRect->bottom = lpRect->top + ScaleToLogicalY(total);
        return std::abs(ScaleToLogicalY(total));
    }

    int y = box.top;
    // Only a single line can be placed at the middle or bottom; several lines start at the top. If
    // both flags are set, the middle wins.
    if (nFormat & DT_SINGLELINE) {
        if (nFormat & DT_VCENTER)
            y = box.top + (box.Height() - lineHeight) / 2;
        else if (nFormat & DT_BOTTOM)
            y = box.bottom - lineHeight;
    }
    const RECT* clip = (nFormat & DT_NOCLIP) ? nullptr : &box;
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = box.left;
        if (nFormat & DT_CENTER)
            x = box.left + (box.Width() - widths[i]) / 2;
        else if (nFormat & DT_RIGHT)
            x = box.right - widths[i];
        DeviceText(CPoint(x, y + lineHeight * static_cast<int>(i)), lines[i], font, clip);
    }
    // The height of the whole text, including what the clip cut off.
    return std::abs(ScaleToLogicalY(total));
}

// ---- shapes

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor)
{
    CGdiCall call = NewCall("FillSolidRect");
    AddRect(call, *lpRect);
    call.m_crFill = crColor;
    call.m_bHollow = FALSE;
    if (m_backend)
        m_backend->OnCall(call);
    // As in MFC, the fill colour stays behind as the background colour. The call was recorded
    // before this, so it shows the former one.
    m_crBack = crColor;
    DeviceFill(ToDevice(*lpRect), crColor);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor)
{
    // Takes a size rather than a far corner, unlike Rectangle.
    CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, crColor);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!pBrush)
        return;
    CGdiCall call = NewCall("FillRect");
    AddRect(call, *lpRect);
    // The brush passed in decides, not the selected one. A hollow brush is reported but paints
    // nothing.
    call.m_crFill = pBrush->LogBrush().lbColor;
    call.m_bHollow = pBrush->LogBrush().lbStyle == BS_NULL;
    if (m_backend)
        m_backend->OnCall(call);
    if (!call.m_bHollow)
        DeviceFill(ToDevice(*lpRect), call.m_crFill);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!pBrush)
        return;
    CGdiCall call = NewCall("FrameRect");
    AddRect(call, *lpRect);
    call.m_crFill = pBrush->LogBrush().lbColor;
    if (m_backend)
        m_backend->OnCall(call);
    // The border is one device pixel wide whatever the mapping is.
    if (pBrush->LogBrush().lbStyle != BS_NULL)
        DeviceFrame(ToDevice(*lpRect), CDevicePen{PS_SOLID, 1, call.m_crFill});
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    CRect r(x1, y1, x2, y2);
    return Rectangle(&r);
}

BOOL CDC::Rectangle(LPCRECT lpRect)
{
    CGdiCall call = NewCall("Rectangle");
    AddRect(call, *lpRect);
    if (!m_backend)
        return FALSE;
    m_backend->OnCall(call);
    CRect d = ToDevice(*lpRect);
    // The inside is filled over the full rectangle, so the frame must follow or it would be
    // painted over.
    if (m_brush.lbStyle != BS_NULL)
        DeviceFill(d, m_brush.lbColor);
    DeviceFrame(d, DevicePen());
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y)
{
    CPoint old = m_currentPos;
    // The position is kept in logical units and mapped only by LineTo, so a mapping change in
    // between moves the start of the line as well.
    m_currentPos = CPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int x, int y)
{
    CGdiCall call = NewCall("LineTo");
    AddPoint(call, m_currentPos);
    AddPoint(call, CPoint(x, y));
    if (!m_backend)
        return FALSE;
    m_backend->OnCall(call);
    CDevicePen pen = DevicePen();
    // A null pen draws nothing, but the position still moves to the end point.
    if (pen.nStyle != PS_NULL)
        m_backend->DrawLine(ToDevice(m_currentPos), ToDevice(CPoint(x, y)), pen);
    m_currentPos = CPoint(x, y);
    return TRUE;
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top, clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    CGdiCall call = NewCall("Draw3dRect");
    AddRect(call, CRect(x, y, x + cx, y + cy));
    call.m_crFill = clrTopLeft;
    call.m_crFill2 = clrBottomRight;
    if (m_backend)
        m_backend->OnCall(call);
    // Four fills, as the Windows call makes them: the background colour is left at the
    // bottom-right colour afterwards.
    DeviceFill(ToDevice(CRect(x, y, x + cx - 1, y + 1)), clrTopLeft);
    // The top and left bands stop one unit short, which leaves the top-right and bottom-left
    // corners to the bottom-right colour. Each band is one logical unit thick, so its thickness in
    // pixels depends on the mapping.
    DeviceFill(ToDevice(CRect(x, y, x + 1, y + cy - 1)), clrTopLeft);
    DeviceFill(ToDevice(CRect(x + cx - 1, y, x + cx, y + cy)), clrBottomRight);
    DeviceFill(ToDevice(CRect(x, y + cy - 1, x + cx, y + cy)), clrBottomRight);
    m_crBack = clrBottomRight;
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    if (!lpRect)
        return FALSE;
    CGdiCall call = NewCall("DrawEdge");
    AddRect(call, *lpRect);
    call.m_nFormat = nEdge;
    call.m_nFlags = nFlags;
    if (m_backend)
        m_backend->OnCall(call);
    CRect d = ToDevice(*lpRect);
    // Draws one ring, a device pixel thick, on the sides asked for.
    auto band = [&](COLORREF tl, COLORREF br) {
        if (d.IsRectEmpty())
            return;
        if (nFlags & BF_TOP)
            DeviceFill(CRect(d.left, d.top, d.right - 1, d.top + 1), tl);
        if (nFlags & BF_LEFT)
            DeviceFill(CRect(d.left, d.top, d.left + 1, d.bottom - 1), tl);
        if (nFlags & BF_BOTTOM)
            DeviceFill(CRect(d.left, d.bottom - 1, d.right, d.bottom), br);
        if (nFlags & BF_RIGHT)
            DeviceFill(CRect(d.right - 1, d.top, d.right, d.bottom), br);
        // Shrinks d only on the sides that were drawn, so the next ring or the filling starts
        // directly inside this one.
        d.DeflateRect((nFlags & BF_LEFT) ? 1 : 0, (nFlags & BF_TOP) ? 1 : 0,
                      (nFlags & BF_RIGHT) ? 1 : 0, (nFlags & BF_BOTTOM) ? 1 : 0);
    };
    // The outer ring has to come before the inner one, because it moves d inwards. If raised and
    // sunken are both set, raised wins.
    if (nEdge & BDR_RAISEDOUTER)
        band(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    else if (nEdge & BDR_SUNKENOUTER)
        band(GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
    if (nEdge & BDR_RAISEDINNER)
        band(GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
    else if (nEdge & BDR_SUNKENINNER)
        band(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    // By now d is what the rings have left over, so the filling does not cover them.
    if (nFlags & BF_MIDDLE)
        DeviceFill(d, GetSysColor(COLOR_3DFACE));
    if (nFlags & BF_ADJUST) {
        // The inside of the edge, back in logical units and in the caller's direction.
        CPoint a = DPtoLPPoint(d.TopLeft()), b = DPtoLPPoint(d.BottomRight());
        // A caller in a mode that counts upwards passes top larger than bottom and gets it back
        // that way round.
        bool ltr = lpRect->left <= lpRect->right, ttb = lpRect->top <= lpRect->bottom;
        lpRect->left = ltr ? std::min(a.x, b.x) : std::max(a.x, b.x);
        lpRect->right = ltr ? std::max(a.x, b.x) : std::min(a.x, b.x);
        lpRect->top = ttb ? std::min(a.y, b.y) : std::max(a.y, b.y);
        lpRect->bottom = ttb ? std::max(a.y, b.y) : std::min(a.y, b.y);
    }
    return TRUE;
}

// ---- bitmaps

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop)
{
    // The same size is given for both sides, each in the units of its own context, so two
    // different mappings still scale the copy.
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop, "BitBlt");
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop,
                      "StretchBlt");
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, DWORD dwRop, const char* name)
{
    // The source must be a memory context holding a bitmap, and plain copying is the only raster
    // operation carried out.
    if (!m_backend || !pSrcDC || !pSrcDC->m_bMemory || !pSrcDC->m_pBitmap || dwRop != SRCCOPY)
        return FALSE;
    CGdiCall call = NewCall(name);
    call.m_logical = {CPoint(x, y), CPoint(x + nWidth, y + nHeight)};
    CPoint d1 = ToDevice(CPoint(x, y)), d2 = ToDevice(CPoint(x + nWidth, y + nHeight));
    // Corners are reported in the order given, so a mirrored copy can be recognised in the record.
    call.m_device = {d1, d2};
    call.m_nFormat = dwRop;
    m_backend->OnCall(call);
    // The source points go through the source context's own mapping.
    CPoint s1 = pSrcDC->ToDevice(CPoint(xSrc, ySrc));
    CPoint s2 = pSrcDC->ToDevice(CPoint(xSrc + nSrcWidth, ySrc + nSrcHeight));
    // A source given right to left or bottom up mirrors the copy.
    if (s2.x < s1.x) {
        // Both ends are swapped together so that they stay paired: 50 to 10 onto 0 to 40 becomes
        // 10 to 50 onto 40 to 0, and DrawBitmap mirrors because the destination runs backwards.
        std::swap(s1.x, s2.x);
        std::swap(d1.x, d2.x);
    }
    if (s2.y < s1.y) {
        std::swap(s1.y, s2.y);
        std::swap(d1.y, d2.y);
    }
    CRect src(s1, s2);
    CRect bounds(0, 0, pSrcDC->m_pBitmap->Width(), pSrcDC->m_pBitmap->Height());
    // An empty copy is a success with nothing to draw, and so is a source wholly outside the
    // bitmap.
    if (src.IsRectEmpty() || d1.x == d2.x || d1.y == d2.y)
        return TRUE;
    CRect inside;
    if (!inside.IntersectRect(&src, &bounds))
        return TRUE;
    // With a source of 0 to 100 going to 0 to 200 and a bitmap only 60 wide, 0 to 60 is copied to
    // 0 to 120 and the rest of the destination is left alone.
    if (inside != src) {
        // Only the part that exists is copied, to the matching part of the destination.
        auto mapX = [&](int sx) {
            return d1.x + MulDivRound(sx - src.left, d2.x - d1.x, src.Width());
        };
        auto mapY = [&](int sy) {
            return d1.y + MulDivRound(sy - src.top, d2.y - d1.y, src.Height());
        };
        // Both points are worked out before anything is assigned, because the lambdas read d1, d2
        // and src by reference.
        CPoint n1(mapX(inside.left), mapY(inside.top)), n2(mapX(inside.right), mapY(inside.bottom));
        d1 = n1;
        d2 = n2;
        src = inside;
    }
    // The destination is passed without being put in order, since its direction carries the
    // mirroring.
    m_backend->DrawBitmap(*pSrcDC->m_pBitmap, src, CRect(d1.x, d1.y, d2.x, d2.y));
    return TRUE;
}

// ---- print jobs

int CDC::StartDoc(LPCSTR lpszDocName)
{
    if (!m_backend)
        return SP_ERROR;
    CGdiCall call = NewCall("StartDoc");
    // A job without a name gets an empty one.
    call.m_strText = lpszDocName ? lpszDocName : "";
    m_backend->OnCall(call);
    int r = m_backend->StartDoc(call.m_strText);
    // Only a positive answer means that the job has started; otherwise the printing flag stays as
    // it was.
    if (r > 0)
        m_bPrinting = TRUE;
    return r;
}

int CDC::StartDoc(DOCINFO* lpDocInfo)
{
    return StartDoc(lpDocInfo ? lpDocInfo->lpszDocName : nullptr);
}

int CDC::StartPage()
{
    if (!m_backend)
        return SP_ERROR;
    // Reported before the backend acts, so the record also shows a page that it then refuses.
    m_backend->OnCall(NewCall("StartPage"));
    return m_backend->StartPage();
}

int CDC::EndPage()
{
    if (!m_backend)
        return SP_ERROR;
    m_backend->OnCall(NewCall("EndPage"));
    return m_backend->EndPage();
}

int CDC::EndDoc()
{
    if (!m_backend)
        return SP_ERROR;
    m_backend->OnCall(NewCall("EndDoc"));
    // The printing flag is cleared before the backend answers, so it is off even if finishing the
    // document fails.
    m_bPrinting = FALSE;
    return m_backend->EndDoc();
}

int CDC::AbortDoc()
{
    if (!m_backend)
        return SP_ERROR;
    m_backend->OnCall(NewCall("AbortDoc"));
    // Cancelling ends the printing state as well; what becomes of the output so far is up to the
    // backend.
    m_bPrinting = FALSE;
    return m_backend->AbortDoc();
}
