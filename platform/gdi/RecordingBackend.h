#pragma once
// A surface that draws nothing and keeps every call it is told about, for tests and for the
// headless windows, and besides the primitives those calls came down to on the device
// ("Fill", "Line", "String", "Bitmap"), so that a test can see where a text landed.
// Text is measured with a fixed table, so geometry is the same on every machine: a
// single-byte character is half the font's character height wide (or the font's width
// when it asks for one), a double-byte character twice that; a line is the character
// height high.
#include <vector>

#include "platform/gdi/DCBackend.h"
#include "platform/gdi/GdiCall.h"

class CRecordingBackend : public CDCBackend {
public:
    explicit CRecordingBackend(const CDeviceCaps& caps = CDeviceCaps()) : m_caps(caps) {}

    static CSize HeadlessExtent(const CString& text, int nHeight, int nWidth = 0);

    const std::vector<CGdiCall>& Calls() const { return m_calls; }
    const std::vector<CGdiCall>& Output() const { return m_output; }
    void Clear()
    {
        m_calls.clear();
        m_output.clear();
    }

    CDeviceCaps GetCaps() const override { return m_caps; }
    void FillRect(const RECT& rc, COLORREF cr) override;
    void DrawLine(POINT from, POINT to, const CDevicePen& pen) override;
    void DrawString(POINT topLeft, const CString& text, const CDeviceFont& font, COLORREF crText,
                    const RECT* lpClip) override;
    CSize MeasureString(const CString& text, const CDeviceFont& font) override
    {
        return HeadlessExtent(text, font.nHeight, font.nWidth);
    }
    void GetFontMetrics(const CDeviceFont& font, TEXTMETRIC* pMetrics) override;
    void DrawBitmap(const CBitmap& bitmap, const RECT& src, const RECT& dst) override;
    void SetClip(const RECT* lpClip) override;
    void OnCall(const CGdiCall& call) override { m_calls.push_back(call); }

private:
    CDeviceCaps m_caps;
    std::vector<CGdiCall> m_calls;
    std::vector<CGdiCall> m_output;
    bool m_bClip = false;
    CRect m_clip;
};
