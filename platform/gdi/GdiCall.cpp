/*
 * Gives recorded calls a rectangle view of their points and computes the device answers for a
 * sheet of paper.
 */
#include "platform/gdi/GdiCall.h"

#include "platform/gdi/DCBackend.h"

CRect CGdiCall::LogicalRect() const
{
    // Fewer than two points give an empty rectangle.
    return m_logical.size() >= 2 ? CRect(m_logical[0], m_logical[1]) : CRect();
}

CRect CGdiCall::DeviceRect() const
{
    return m_device.size() >= 2 ? CRect(m_device[0], m_device[1]) : CRect();
}

CDeviceCaps PaperCaps(const CPaperFormat& paper)
{
    auto px = [&](int mm10) {
        // There are 254 tenths of a millimetre to the inch, and adding 127 rounds to nearest: 2100
        // at 600 dpi is 1260127 / 254 = 4961 pixels.
        return static_cast<int>((static_cast<long long>(mm10) * paper.nDpi + 127) / 254);
    };
    CDeviceCaps caps;
    caps.nTechnology = DT_RASPRINTER;
    caps.nLogPixelsX = caps.nLogPixelsY = paper.nDpi;
    caps.nPhysicalWidth = px(paper.nWidthMM10);
    caps.nPhysicalHeight = px(paper.nHeightMM10);
    caps.nPhysicalOffsetX = caps.nPhysicalOffsetY = px(paper.nMarginMM10);
    caps.nHorzRes = caps.nPhysicalWidth - 2 * caps.nPhysicalOffsetX;
    caps.nVertRes = caps.nPhysicalHeight - 2 * caps.nPhysicalOffsetY;
    caps.nBitsPixel = 24;
    return caps;
}
