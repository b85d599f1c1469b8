#pragma once
// A cosmetic or geometric pen; width 0 draws one device pixel wide whatever the mapping.
#include "platform/gdi/GdiObject.h"

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePenIndirect(const LOGPEN* lpLogPen);
    BOOL CreateStockObject(int nIndex);
    int GetLogPen(LOGPEN* pLogPen) const;
    const LOGPEN& LogPen() const { return m_lp; }

private:
    LOGPEN m_lp{PS_SOLID, {0, 0}, 0};
};
