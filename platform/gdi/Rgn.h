#pragma once
// A rectangular clipping region in device units (the only shape the system clips to).
#include "platform/gdi/GdiObject.h"

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;

    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    int GetRgnBox(LPRECT lpRect) const;
    const CRect& Box() const { return m_rect; }

private:
    CRect m_rect;
};
