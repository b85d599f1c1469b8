/*
 * Turns drawing requests into a list of recorded primitives instead of pixels, and answers text
 * measurements from a fixed rule. A primitive carries its device points plus the colours or text
 * that belong to it, appended in drawing order. SetClip sets the state that later fills and
 * strings are tested against.
 */
#include "platform/gdi/RecordingBackend.h"

CSize CRecordingBackend::HeadlessExtent(const CString& text, int nHeight, int nWidth)
{
    // Halves round down: height 15 gives 7. At height 16 with no width, one letter and one
    // double-byte character come to 8 + 16 = 24. A lead byte that ends the string counts as a
    // single.
    int single = nWidth > 0 ? nWidth : nHeight / 2;
    int cx = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.GetLength()) {
            cx += 2 * single;
            ++i;
        } else {
            cx += single;
        }
    }
    return CSize(cx, nHeight);
}

void CRecordingBackend::GetFontMetrics(const CDeviceFont& font, TEXTMETRIC* pMetrics)
{
    TEXTMETRIC tm{};
    tm.tmHeight = font.nHeight;
    // For height 16 the ascent is 14; taking the descent as the rest (2) keeps the two adding up
    // to the height.
    tm.tmAscent = font.nHeight - font.nHeight / 8;
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmAveCharWidth = font.nWidth > 0 ? font.nWidth : font.nHeight / 2;
    tm.tmMaxCharWidth = 2 * tm.tmAveCharWidth;
    tm.tmWeight = font.nWeight;
    tm.tmCharSet = SHIFTJIS_CHARSET;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = m_caps.nLogPixelsY;
    *pMetrics = tm;
}

namespace {

CGdiCall Primitive(const char* name, std::vector<CPoint> device)
{
    CGdiCall out;
    out.m_strName = name;
    out.m_device = std::move(device);
    return out;
}

} // namespace

// Output wholly outside the clip is not kept, as it would not be seen.
void CRecordingBackend::FillRect(const RECT& rc, COLORREF cr)
{
    CRect r(rc), seen;
    // The intersection is a test alone: the whole rectangle is recorded, not its visible part.
    if (m_bClip && !seen.IntersectRect(&r, &m_clip))
        return;
    CGdiCall out = Primitive("Fill", {r.TopLeft(), r.BottomRight()});
    out.m_crFill = cr;
    m_output.push_back(out);
}

void CRecordingBackend::DrawLine(POINT from, POINT to, const CDevicePen& pen)
{
    CGdiCall out = Primitive("Line", {from, to});
    out.m_crPen = pen.crColor;
    out.m_nPenWidth = pen.nWidth;
    m_output.push_back(out);
}

void CRecordingBackend::DrawString(POINT topLeft, const CString& text, const CDeviceFont& font,
                                   COLORREF crText, const RECT* lpClip)
{
    CSize ext = HeadlessExtent(text, font.nHeight, font.nWidth);
    // An empty text gives a box of width 0, so it is dropped while a clip is set and kept when
    // there is none.
    CRect r(topLeft, ext), seen;
    if (m_bClip && !seen.IntersectRect(&r, &m_clip))
        return;
    CGdiCall out = Primitive("String", {r.TopLeft(), r.BottomRight()});
    if (lpClip) {
        out.m_device.push_back(CPoint(lpClip->left, lpClip->top));
        out.m_device.push_back(CPoint(lpClip->right, lpClip->bottom));
    }
    out.m_strText = text;
    out.m_crText = crText;
    out.m_strFace = font.strFace;
    out.m_nFontPixels = font.nHeight;
    m_output.push_back(out);
}

void CRecordingBackend::DrawBitmap(const CBitmap& bitmap, const RECT& src, const RECT& dst)
{
    m_output.push_back(Primitive("Bitmap", {CPoint(dst.left, dst.top),
                                            CPoint(dst.right, dst.bottom),
                                            CPoint(src.left, src.top),
                                            CPoint(src.right, src.bottom)}));
}

void CRecordingBackend::SetClip(const RECT* lpClip)
{
    // Null lifts the clip; m_clip then keeps its old value, which is not read while m_bClip is
    // false.
    m_bClip = lpClip != nullptr;
    if (lpClip)
        m_clip = *lpClip;
}
