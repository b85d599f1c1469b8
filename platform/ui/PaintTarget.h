#pragma once
// A window that the system paints itself (a grid, a tree-list view) implements this beside
// its CWnd base: the window back end calls it with a device context on the window's client
// area whenever the screen needs the window drawn. Views are painted through OnDraw.
class CDC;

class CPaintTarget {
public:
    virtual ~CPaintTarget() = default;
    virtual void OnPaintDC(CDC* pDC) = 0;
};
