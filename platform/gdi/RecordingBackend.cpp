#include "platform/gdi/RecordingBackend.h"

CSize CRecordingBackend::HeadlessExtent(const CString& text, int nHeight, int nWidth)
{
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
    tm.tmAscent = font.nHeight - font.nHeight / 8;
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmAveCharWidth = font.nWidth > 0 ? font.nWidth : font.nHeight / 2;
    tm.tmMaxCharWidth = 2 * tm.tmAveCharWidth;
    tm.tmWeight = font.nWeight;
    tm.tmCharSet = SHIFTJIS_CHARSET;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = m_caps.nLogPixelsY;
    *pMetrics = tm;
}
