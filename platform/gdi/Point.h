/*
 * Plain structures for points, sizes and rectangles, and a point class that adds arithmetic and
 * comparison to POINT without adding data. Its operators take a POINT by value, so a CPoint or a
 * raw POINT can stand on the right-hand side.
 */
#pragma once
#include "platform/core/Types.h"

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef POINT* LPPOINT;

class CSize;

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int initX, int initY) : POINT{initX, initY} {}
    CPoint(POINT pt) : POINT(pt) {}
    // A packed LPARAM of a mouse message: x in the low word, y in the high word (signed).
    explicit CPoint(LPARAM lParam)
        : POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))} {}

    void Offset(int xOffset, int yOffset) { x += xOffset; y += yOffset; }
    void SetPoint(int X, int Y) { x = X; y = Y; }
    bool operator==(POINT p) const { return x == p.x && y == p.y; }
    bool operator!=(POINT p) const { return !(*this == p); }
    // Sums and differences return a new point and leave both operands as they were: (3, 4) + (1,
    // 1) gives (4, 5).
    CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    CPoint operator-(POINT p) const { return CPoint(x - p.x, y - p.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint& operator+=(POINT p) { x += p.x; y += p.y; return *this; }
    CPoint& operator-=(POINT p) { x -= p.x; y -= p.y; return *this; }
};
