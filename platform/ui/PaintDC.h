#pragma once
// Device contexts of windows. What a window draws lands on the context the window back end
// (or a test) paints it into with AfxPaintWindow; painted any other way (UpdateWindow in
// the headless model) the drawing runs the same but goes nowhere.
#include "platform/gdi/DC.h"

class CWnd;

struct PAINTSTRUCT {
    void* hdc;
    BOOL fErase;
    RECT rcPaint;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override = default;

protected:
    CWnd* m_pWnd;
};

class CClientDC : public CWindowDC {
public:
    explicit CClientDC(CWnd* pWnd) : CWindowDC(pWnd) {}
};

// The context of WM_PAINT: constructing it validates the window, as BeginPaint does.
class CPaintDC : public CWindowDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    PAINTSTRUCT m_ps;
};

// Paints the window (WM_PAINT) into pDC: its OnPaint, the drawing of owner-drawn controls,
// and what the default painting of the model draws. Children are not painted.
void AfxPaintWindow(CWnd* pWnd, CDC* pDC);
// The context a window being painted draws into, or NULL.
CDC* AfxGetPaintTarget();
