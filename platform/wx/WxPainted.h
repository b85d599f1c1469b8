#pragma once
// Windows the system paints itself: dialogs and windows with their own WM_PAINT, views,
// paint targets and the owner-drawn grid. Their drawing goes through CDC onto the widget,
// at the scale of their dialog, for only the part the screen asks for; the mouse, the wheel
// and the keys over them reach the model as the window's own messages.
#include <functional>

#include <wx/window.h>

#include "platform/core/String.h"
#include "platform/gdi/Point.h"
#include "platform/ui/Messages.h"

class wxDC;
class wxScrollBar;

// Hands a user's action on a window to the model (the back end's Deliver).
typedef std::function<void(HWND, std::function<void()>)> WxDeliver;

bool WxIsLive(HWND h);

// How much larger a font painted at a dialog's scale sy is made (1 at the model's own size).
double WxFontScale(double sy);

// Paints the model window h into dc, a paint context of its widget w: only the toolkit's
// update area, which the window's CPaintDC sees as its rcPaint.
void WxPaintModel(wxWindow* w, wxDC& dc, HWND h, double sx, double sy);

// The part of h the model invalidated, repainted on w (nothing when none is waiting).
void WxRefreshInvalid(wxWindow* w, HWND h, double sx, double sy);

// The mouse over w goes to h as WM_?BUTTON*, WM_MOUSEMOVE and WM_MOUSEWHEEL in the model's
// client pixels; with bKeys the keys too (WM_KEYDOWN through the model's translation, and
// WM_CHAR). bAllMoves sends moves without a button held as well.
void WxBindModelInput(wxWindow* w, HWND h, double sx, double sy, bool bKeys, bool bAllMoves,
                      const WxDeliver& deliver);

#ifndef VK_APPS
#define VK_APPS 0x5D // the context-menu key, which the model's key list lacks
#endif

// The model's virtual key of a toolkit key code (0 for none).
UINT WxVirtualKey(int nKeyCode);

// A child window with its own painting: views through OnDraw, paint targets through
// OnPaintDC, any other window through its WM_PAINT.
class CPaintedWindow : public wxWindow {
public:
    CPaintedWindow(wxWindow* parent, HWND h, const wxPoint& pos, const wxSize& size, double sx,
                   double sy);

private:
    void OnPaint(wxPaintEvent&);
    HWND m_h;
    double m_sx;
    double m_sy;
};

// An owner-drawn report list (the grid of the tables): its rows are painted by their owner
// from the model, as the control has them painted; the header is drawn here from the
// model's columns. The widget shows the model's pixels at the dialog's scale, with a
// vertical scroll bar when the rows do not all fit.
class CDrawnList : public wxWindow {
public:
    CDrawnList(wxWindow* parent, HWND h, const wxPoint& pos, const wxSize& size, double sx,
               double sy, const WxDeliver& deliver);

    // The model's point under a point of the widget, and back.
    CPoint ModelPoint(const wxPoint& pt) const {
        return CPoint(static_cast<int>(pt.x / m_sx), static_cast<int>(pt.y / m_sy));
    }
    wxPoint WidgetPoint(const CPoint& pt) const {
        return wxPoint(static_cast<int>(pt.x * m_sx + 0.5), static_cast<int>(pt.y * m_sy + 0.5));
    }
    // Brings the scroll bar in line with the model's rows.
    void SyncScrollBar();
    // The tool tip at a point of the widget: the whole text of a cell that shows only
    // part of it, none elsewhere.
    void UpdateTip(const wxPoint& at);
    wxScrollBar* GetScrollBar() const { return m_pBar; }

private:
    void OnPaint(wxPaintEvent&);
    void BindInput();
    void LayoutBar();

    HWND m_h;
    double m_sx;
    double m_sy;
    WxDeliver m_deliver;
    wxScrollBar* m_pBar = nullptr;
    CString m_strTip;
};
