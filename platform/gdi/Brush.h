#pragma once
// Solid and hollow brushes (the only kinds the system paints with).
#include "platform/gdi/GdiObject.h"

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }

    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateSysColorBrush(int nIndex);
    BOOL CreateStockObject(int nIndex);
    int GetLogBrush(LOGBRUSH* pLogBrush) const;
    const LOGBRUSH& LogBrush() const { return m_lb; }

private:
    LOGBRUSH m_lb{BS_SOLID, 0xFFFFFF, 0};
};
