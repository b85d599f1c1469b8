#pragma once
// One drawing call as a device context received it, for the recording back end: the call's
// name as the caller wrote it ("TextOut", "DrawText", "FillSolidRect", "Rectangle",
// "LineTo", "Draw3dRect", "DrawEdge", "FillRect", "BitBlt", "StretchBlt", "StartPage" ...),
// its coordinates both as given (logical) and as they land on the device, and the state
// that decides how it looks.
#include <vector>

#include "platform/core/String.h"
#include "platform/gdi/Rect.h"

class CGdiCall {
public:
    CString m_strName;
    // Points as given and on the device. Rectangles are two points: (left, top) and
    // (right, bottom) as given; on the device they are normalised (left <= right, top <= bottom).
    std::vector<CPoint> m_logical;
    std::vector<CPoint> m_device;
    CString m_strText;   // CP932
    UINT m_nFormat = 0;  // DrawText format, DrawEdge edge, raster operation
    UINT m_nFlags = 0;   // DrawEdge flags
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0;  // background colour of the context at the call
    COLORREF m_crFill = 0;  // fill colour (FillSolidRect, FillRect, brush of Rectangle)
    COLORREF m_crFill2 = 0; // second colour (Draw3dRect bottom-right)
    COLORREF m_crPen = 0;
    int m_nPenWidth = 0;    // device pixels
    int m_nBkMode = 0;
    BOOL m_bHollow = FALSE; // Rectangle with the null brush
    CString m_strFace;      // face of the selected font, as given (CP932)
    int m_nFontHeight = 0;  // lfHeight of the selected font (logical)
    int m_nFontPixels = 0;  // its character height on the device

    CRect LogicalRect() const;
    CRect DeviceRect() const;
};
