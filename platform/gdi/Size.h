/*
 * A width and height pair with arithmetic and comparison, kept as a class over SIZE that adds no
 * data, so either type can stand on the right of its operators.
 */
#pragma once
#include "platform/gdi/Point.h"

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int initCX, int initCY) : SIZE{initCX, initCY} {}
    CSize(SIZE s) : SIZE(s) {}

    void SetSize(int CX, int CY) { cx = CX; cy = CY; }
    bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const { return !(*this == s); }
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    /* The difference is not clamped and may be negative. */
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize& operator+=(SIZE s) { cx += s.cx; cy += s.cy; return *this; }
    CSize& operator-=(SIZE s) { cx -= s.cx; cy -= s.cy; return *this; }
};
