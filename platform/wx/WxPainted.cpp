#include "platform/wx/WxPainted.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/weakref.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/PaintTarget.h"
#include "platform/ui/UiState.h"
#include "platform/ui/View.h"
#include "platform/ui/WinThread.h"
#include "platform/wx/WxDCBackend.h"
#include "platform/wx/WxText.h"

bool WxIsLive(HWND h) {
    return h && AfxGetUiState().live.count(h) != 0;
}

namespace {

// The model's rectangle under a rectangle of the widget, rounded outwards.
CRect ModelRect(const wxRect& r, double sx, double sy) {
    return CRect(static_cast<int>(std::floor(r.x / sx)), static_cast<int>(std::floor(r.y / sy)),
                 static_cast<int>(std::ceil((r.x + r.width) / sx)),
                 static_cast<int>(std::ceil((r.y + r.height) / sy)));
}

wxRect WidgetRect(const CRect& r, double sx, double sy) {
    int x = static_cast<int>(std::floor(r.left * sx)), y = static_cast<int>(std::floor(r.top * sy));
    int x2 = static_cast<int>(std::ceil(r.right * sx)),
        y2 = static_cast<int>(std::ceil(r.bottom * sy));
    return wxRect(x, y, std::max(1, x2 - x), std::max(1, y2 - y));
}

UINT ButtonFlags(const wxMouseEvent& e) {
    UINT n = 0;
    if (e.LeftIsDown())
        n |= MK_LBUTTON;
    if (e.RightIsDown())
        n |= MK_RBUTTON;
    if (e.ShiftDown())
        n |= MK_SHIFT;
    if (e.ControlDown())
        n |= MK_CONTROL;
    return n;
}

} // namespace

double WxFontScale(double sy) {
    // A model pixel of a dialog is smaller on the screen (the model's characters are 16
    // pixels high): text painted in the model's pixels gets its size back, so a table's
    // 12-pixel font reads as large as the dialog's own labels.
    return sy > 0.0 && sy < 1.0 ? 1.0 / sy : 1.0;
}

void WxPaintModel(wxWindow* w, wxDC& dc, HWND h, double sx, double sy) {
    if (!WxIsLive(h) || !h->pWnd)
        return;
    wxRect update = w->GetUpdateClientRect();
    if (update.IsEmpty())
        update = wxRect(w->GetClientSize());
    dc.SetUserScale(sx, sy);
    CDC cdc(std::unique_ptr<CDCBackend>(new CWxDCBackend(&dc, WxFontScale(sy))));
    CWnd* pWnd = h->pWnd;
    if (CView* pView = dynamic_cast<CView*>(pWnd)) {
        pView->OnDraw(&cdc);
        h->bInvalid = FALSE;
        h->rcInvalid.SetRectEmpty();
    } else if (CPaintTarget* pTarget = dynamic_cast<CPaintTarget*>(pWnd)) {
        pTarget->OnPaintDC(&cdc);
        h->bInvalid = FALSE;
        h->rcInvalid.SetRectEmpty();
    } else {
        // A paint the screen asked for (a closing drop-down uncovering a corner) may cover
        // only part of what the model invalidated meanwhile: what it leaves out must still
        // be painted, or a calendar keeps showing the month before.
        CRect pending;
        if (h->bInvalid) {
            pending = h->rcInvalid;
            if (pending.IsRectEmpty())
                pWnd->GetClientRect(&pending);
        }
        const CRect painted = ModelRect(update, sx, sy);
        // The window's CPaintDC takes this as the part to paint.
        h->rcInvalid = painted;
        AfxPaintWindow(pWnd, &cdc);
        CRect left;
        if (!pending.IsRectEmpty() && left.UnionRect(&pending, &painted) && left != painted) {
            h->bInvalid = TRUE;
            h->rcInvalid = pending;
            wxWeakRef<wxWindow> weak(w);
            wxRect r = WidgetRect(pending, sx, sy);
            // Asked for after this paint: GTK drops an area invalidated while it draws.
            if (wxTheApp)
                wxTheApp->CallAfter([weak, r] {
                    if (weak)
                        weak->RefreshRect(r);
                });
        }
    }
    dc.SetUserScale(1.0, 1.0);
}

void WxRefreshInvalid(wxWindow* w, HWND h, double sx, double sy) {
    if (!h->bInvalid)
        return;
    if (h->rcInvalid.IsRectEmpty()) {
        w->Refresh();
        return;
    }
    wxRect r = WidgetRect(h->rcInvalid, sx, sy);
    w->RefreshRect(r);
}

UINT WxVirtualKey(int code) {
    switch (code) {
    case WXK_LEFT:
        return VK_LEFT;
    case WXK_RIGHT:
        return VK_RIGHT;
    case WXK_UP:
        return VK_UP;
    case WXK_DOWN:
        return VK_DOWN;
    case WXK_PAGEUP:
        return VK_PRIOR;
    case WXK_PAGEDOWN:
        return VK_NEXT;
    case WXK_HOME:
        return VK_HOME;
    case WXK_END:
        return VK_END;
    case WXK_INSERT:
        return VK_INSERT;
    case WXK_DELETE:
        return VK_DELETE;
    case WXK_BACK:
        return VK_BACK;
    case WXK_TAB:
        return VK_TAB;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return VK_RETURN;
    case WXK_ESCAPE:
        return VK_ESCAPE;
    case WXK_SPACE:
        return VK_SPACE;
    case WXK_MENU:
    case WXK_WINDOWS_MENU:
        return VK_APPS;
    default:
        break;
    }
    if (code >= WXK_F1 && code <= WXK_F12)
        return VK_F1 + static_cast<UINT>(code - WXK_F1);
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return static_cast<UINT>(code);
    if (code >= 'a' && code <= 'z')
        return static_cast<UINT>(code - 'a' + 'A');
    return 0;
}

void WxBindModelInput(wxWindow* w, HWND h, double sx, double sy, bool bKeys, bool bAllMoves,
                      const WxDeliver& deliver) {
    auto send = [h, sx, sy, deliver, w, bKeys](wxMouseEvent& e, UINT message) {
        e.Skip();
        if (bKeys && (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN))
            w->SetFocus();
        CPoint pt(static_cast<int>(e.GetX() / sx), static_cast<int>(e.GetY() / sy));
        UINT flags = ButtonFlags(e);
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
            flags |= MK_LBUTTON;
        else if (message == WM_RBUTTONDOWN)
            flags |= MK_RBUTTON;
        deliver(h, [h, message, flags, pt] {
            h->pWnd->SendMessage(message, flags, MAKELPARAM(pt.x, pt.y));
        });
    };
    w->Bind(wxEVT_LEFT_DOWN, [send](wxMouseEvent& e) { send(e, WM_LBUTTONDOWN); });
    w->Bind(wxEVT_LEFT_UP, [send](wxMouseEvent& e) { send(e, WM_LBUTTONUP); });
    w->Bind(wxEVT_LEFT_DCLICK, [send](wxMouseEvent& e) { send(e, WM_LBUTTONDBLCLK); });
    w->Bind(wxEVT_RIGHT_DOWN, [send](wxMouseEvent& e) { send(e, WM_RBUTTONDOWN); });
    w->Bind(wxEVT_RIGHT_UP, [send](wxMouseEvent& e) { send(e, WM_RBUTTONUP); });
    w->Bind(wxEVT_MOTION, [send, bAllMoves](wxMouseEvent& e) {
        if (bAllMoves || e.LeftIsDown() || e.RightIsDown())
            send(e, WM_MOUSEMOVE);
        else
            e.Skip();
    });
    w->Bind(wxEVT_MOUSEWHEEL, [h, sx, sy, deliver](wxMouseEvent& e) {
        int nDelta = e.GetWheelDelta() > 0 ? e.GetWheelRotation() * WHEEL_DELTA / e.GetWheelDelta()
                                           : e.GetWheelRotation();
        UINT flags = ButtonFlags(e);
        CPoint pt(static_cast<int>(e.GetX() / sx), static_cast<int>(e.GetY() / sy));
        deliver(h, [h, nDelta, flags, pt] {
            // The wheel's point is on the screen, as Windows gives it.
            CPoint screen = pt;
            h->pWnd->ClientToScreen(&screen);
            h->pWnd->SendMessage(WM_MOUSEWHEEL,
                                 MAKEWPARAM(flags, static_cast<WORD>(static_cast<short>(nDelta))),
                                 MAKELPARAM(screen.x, screen.y));
        });
    });
    if (!bKeys)
        return;
    w->Bind(wxEVT_KEY_DOWN, [h, deliver](wxKeyEvent& e) {
        UINT vk = WxVirtualKey(e.GetKeyCode());
        // Printable keys go on to become characters too.
        bool bChar = e.GetKeyCode() >= ' ' && e.GetKeyCode() < 0x7F && !e.ControlDown();
        if (!vk) {
            e.Skip();
            return;
        }
        bool bCtrl = e.ControlDown(), bShift = e.ShiftDown();
        deliver(h, [h, vk, bCtrl, bShift] {
            AfxSetKeyDown(VK_CONTROL, bCtrl);
            AfxSetKeyDown(VK_SHIFT, bShift);
            AfxSendKey(h->pWnd, vk);
            AfxSetKeyDown(VK_CONTROL, FALSE);
            AfxSetKeyDown(VK_SHIFT, FALSE);
        });
        if (bChar)
            e.Skip();
    });
    w->Bind(wxEVT_CHAR, [h, deliver](wxKeyEvent& e) {
        int c = e.GetKeyCode();
        if (c < ' ' || c >= 0x7F) {
            e.Skip();
            return;
        }
        deliver(h, [h, c] { h->pWnd->SendMessage(WM_CHAR, static_cast<WPARAM>(c), 1); });
    });
}

// ---- a child window with its own painting ----------------------------------------------

CPaintedWindow::CPaintedWindow(wxWindow* parent, HWND h, const wxPoint& pos, const wxSize& size,
                               double sx, double sy)
    : wxWindow(parent, wxID_ANY, pos, size, wxWANTS_CHARS), m_h(h), m_sx(sx), m_sy(sy) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPaintedWindow::OnPaint, this);
}

void CPaintedWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC paint(this);
    paint.SetBackground(*wxWHITE_BRUSH);
    paint.Clear();
    WxPaintModel(this, paint, m_h, m_sx, m_sy);
}

// ---- the owner-drawn grid -------------------------------------------------------------

namespace {

// The row the list's keyboard starts from: the focused one, else the first selected.
int KeyRow(CListCtrl* p) {
    int n = p->GetNextItem(-1, LVNI_FOCUSED);
    return n >= 0 ? n : p->GetNextItem(-1, LVNI_SELECTED);
}

// Makes a row the only selected and the focused one, in view, as the desktop's list
// does when its keyboard moves.
void MoveListFocus(CListCtrl* p, int nRow) {
    HWND h = p->GetSafeHwnd();
    for (int i = 0; i < p->GetItemCount() && IsWindow(h); ++i) {
        if (i != nRow && p->GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED))
            p->SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (!IsWindow(h))
        return;
    p->SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (IsWindow(h))
        p->EnsureVisible(nRow, FALSE);
}

// What the list control itself does with a key nothing else took: the moving keys move
// its focused row, Space selects it, the menu key (or Shift+F10) asks for the row's menu.
void ListKey(CListCtrl* p, UINT vk, bool bShift) {
    int nCount = p->GetItemCount();
    if (nCount == 0)
        return;
    int nFrom = KeyRow(p);
    int nPage = std::max(1, p->GetCountPerPage());
    int nTo = -1;
    switch (vk) {
    case VK_HOME:
        nTo = 0;
        break;
    case VK_END:
        nTo = nCount - 1;
        break;
    case VK_UP:
        nTo = nFrom < 0 ? 0 : nFrom - 1;
        break;
    case VK_DOWN:
        nTo = nFrom < 0 ? 0 : nFrom + 1;
        break;
    case VK_PRIOR:
        nTo = nFrom < 0 ? 0 : nFrom - (nPage - 1);
        break;
    case VK_NEXT:
        nTo = nFrom < 0 ? 0 : nFrom + (nPage - 1);
        break;
    case VK_SPACE:
        nTo = nFrom < 0 ? 0 : nFrom;
        break;
    case VK_F10:
        if (!bShift)
            return;
        // Shift+F10 is the menu key.
        [[fallthrough]];
    case VK_APPS:
        p->RightClickItem(nFrom);
        return;
    default:
        return;
    }
    MoveListFocus(p, std::min(nCount - 1, std::max(0, nTo)));
}

// A typed letter or digit moves to the next row whose first column starts with it, from
// the row after the focused one round to it, as the desktop's lists look rows up.
void ListTypeAhead(CListCtrl* p, char c) {
    if (c == ' ')
        return;
    int nCount = p->GetItemCount();
    int nFrom = KeyRow(p);
    for (int i = 1; i <= nCount; ++i) {
        int n = (nFrom + i + nCount) % nCount;
        CString text = p->GetItemText(n, 0);
        if (!text.IsEmpty() && std::tolower(static_cast<unsigned char>(text[0])) ==
                                   std::tolower(static_cast<unsigned char>(c))) {
            MoveListFocus(p, n);
            return;
        }
    }
}

} // namespace

namespace {

// How many of the list's pixels a pixel of its font's height takes on this screen: the
// text is drawn larger than the list's pixels (WxFontScale), with the face's own leading.
double ListTextScale(wxDC& dc, double sy) {
    CDC cdc(std::unique_ptr<CDCBackend>(new CWxDCBackend(&dc, WxFontScale(sy))));
    CFont font;
    font.CreateFont(-100, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                    "ＭＳ ゴシック");
    CFont* pOld = cdc.SelectObject(&font);
    TEXTMETRIC tm{};
    cdc.GetTextMetrics(&tm);
    cdc.SelectObject(pOld);
    return tm.tmHeight > 0 ? tm.tmHeight / 100.0 : WxFontScale(sy);
}

} // namespace

// The list calls of an owner-drawn list window: the control itself, or the list of a
// list view (the view is its list).
static CListCtrl* DrawnListOf(HWND h) {
    if (auto* pList = dynamic_cast<CListCtrl*>(h->pWnd))
        return pList;
    if (auto* pView = dynamic_cast<CListView*>(h->pWnd))
        return &pView->GetListCtrl();
    return nullptr;
}

CDrawnList::CDrawnList(wxWindow* parent, HWND h, const wxPoint& pos, const wxSize& size, double sx,
                       double sy, const WxDeliver& deliver)
    : wxWindow(parent, wxID_ANY, pos, size,
               wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS | wxBORDER_SIMPLE),
      m_h(h), m_sx(sx), m_sy(sy), m_deliver(deliver) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDrawnList::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        LayoutBar();
        // A list made shorter than the bar's least height hides the bar (GTK cannot lay it
        // out there) and shows it again once it has the room.
        SyncScrollBar();
    });
    m_pBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    m_pBar->Hide();
    auto list = [h] { return WxIsLive(h) ? DrawnListOf(h) : nullptr; };
    m_pBar->Bind(wxEVT_SCROLL_CHANGED, [this, list](wxScrollEvent& e) {
        int nWanted = e.GetPosition();
        m_deliver(m_h, [list, nWanted] {
            CListCtrl* p = list();
            if (!p || p->GetItemCount() == 0)
                return;
            int nTop = p->GetTopIndex();
            int nLast = p->GetItemCount() - 1;
            if (nWanted < nTop)
                p->EnsureVisible(std::max(0, nWanted), FALSE);
            else if (nWanted > nTop)
                p->EnsureVisible(std::min(nLast, nWanted + std::max(1, p->GetCountPerPage()) - 1),
                                 FALSE);
        });
    });
    m_pBar->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent& e) {
        wxScrollEvent changed(wxEVT_SCROLL_CHANGED, m_pBar->GetId(), e.GetPosition(), wxVERTICAL);
        changed.SetEventObject(m_pBar);
        m_pBar->GetEventHandler()->ProcessEvent(changed);
    });
    BindInput();
    // The list's rows and header are as tall as its font needs on this screen; the list
    // learns the scale now, once, so that its layout, hit tests and paint agree from the
    // start (a scale learned at the first paint moved rows under rows clicked before it).
    if (CListCtrl* p = list()) {
        wxClientDC dc(this);
        if (dc.IsOk())
            p->SetTextScale(ListTextScale(dc, m_sy));
    }
}

void CDrawnList::LayoutBar() {
    wxSize client = GetClientSize();
    int w = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    if (w <= 0)
        w = 12;
    m_pBar->SetSize(client.x - w, 0, w, client.y);
}

void CDrawnList::SyncScrollBar() {
    CListCtrl* p = WxIsLive(m_h) ? DrawnListOf(m_h) : nullptr;
    int n = p ? p->GetItemCount() : 0, page = p ? std::max(1, p->GetCountPerPage()) : 1;
    const wxSize client = GetClientSize();
    const wxSize least = m_pBar->GetBestSize();
    bool bShow = n > page && client.y >= least.y && client.x > least.x;
    if (m_pBar->IsShown() != bShow) {
        LayoutBar();
        m_pBar->Show(bShow);
    }
    if (bShow && (m_pBar->GetThumbPosition() != p->GetTopIndex() || m_pBar->GetRange() != n ||
                  m_pBar->GetThumbSize() != page))
        m_pBar->SetScrollbar(p->GetTopIndex(), page, n, page);
}

void CDrawnList::OnPaint(wxPaintEvent&) {
    wxPaintDC paint(this);
    CListCtrl* p = WxIsLive(m_h) ? DrawnListOf(m_h) : nullptr;
    COLORREF bk = p ? p->GetBkColor() : RGB(255, 255, 255);
    paint.SetBackground(wxBrush(wxColour(GetRValue(bk), GetGValue(bk), GetBValue(bk))));
    paint.Clear();
    if (!p)
        return;
    paint.SetUserScale(m_sx, m_sy);
    {
        CDC dc(std::unique_ptr<CDCBackend>(new CWxDCBackend(&paint, WxFontScale(m_sy))));
        AfxPaintWindow(p, &dc);
    }
    // The header last: the rows' owner may paint the whole client area. It may also
    // have left its own colours (white on a selected cell) in the context.
    paint.DestroyClippingRegion();
    paint.SetFont(GetFont());
    paint.SetTextForeground(*wxBLACK);
    paint.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int nHeader = p->GetHeaderHeight();
    // A list with a font of its own writes its captions in it, as large as its rows' text.
    CFont* pFont = p->GetFont();
    std::unique_ptr<CDC> pCaptions;
    if (pFont) {
        pCaptions.reset(new CDC(std::unique_ptr<CDCBackend>(new CWxDCBackend(&paint, WxFontScale(m_sy)))));
        pCaptions->SelectObject(pFont);
        pCaptions->SetBkMode(TRANSPARENT);
    }
    int x = 0;
    for (int c = 0; c < p->GetColumnCount(); ++c) {
        char heading[256] = {};
        LVCOLUMN col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.pszText = heading;
        col.cchTextMax = sizeof heading;
        p->GetColumn(c, &col);
        COLORREF crBack = RGB(240, 240, 240), crText = RGB(0, 0, 0);
        p->GetHeaderColors(c, &crBack, &crText);
        paint.SetPen(wxPen(wxColour(160, 160, 160)));
        paint.SetBrush(wxBrush(wxColour(GetRValue(crBack), GetGValue(crBack), GetBValue(crBack))));
        paint.SetTextForeground(wxColour(GetRValue(crText), GetGValue(crText), GetBValue(crText)));
        paint.DrawRectangle(x, 0, col.cx + 1, nHeader);
        // The caption stands as the column's format puts it, 4 pixels in from the edges.
        const int nFormat = col.fmt & LVCFMT_JUSTIFYMASK;
        if (pCaptions) {
            CRect rc(x + 4, 0, x + col.cx - 4, nHeader);
            UINT nAlign = nFormat == LVCFMT_RIGHT ? DT_RIGHT : nFormat == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
            pCaptions->SetTextColor(crText);
            pCaptions->DrawText(heading, -1, &rc,
                                DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_END_ELLIPSIS | nAlign);
            x += col.cx;
            continue;
        }
        paint.SetClippingRegion(x, 0, std::max(0, col.cx - 2), nHeader);
        wxString text = ToWx(heading);
        wxCoord tw = 0, th = 0;
        paint.GetTextExtent(text, &tw, &th);
        int tx = x + 4;
        if (nFormat == LVCFMT_RIGHT)
            tx = x + col.cx - 4 - tw;
        else if (nFormat == LVCFMT_CENTER)
            tx = x + (col.cx - tw) / 2;
        paint.DrawText(text, std::max(x + 4, tx), (nHeader - th) / 2);
        paint.DestroyClippingRegion();
        x += col.cx;
    }
}

void CDrawnList::UpdateTip(const wxPoint& at) {
    CListCtrl* p = WxIsLive(m_h) ? DrawnListOf(m_h) : nullptr;
    CString text;
    if (p) {
        // Measured as the rows are painted: at the list's scale, with its font enlarged.
        wxClientDC client(this);
        client.SetUserScale(m_sx, m_sy);
        CDC dc(std::unique_ptr<CDCBackend>(new CWxDCBackend(&client, WxFontScale(m_sy))));
        if (!p->GetCutCellText(&dc, ModelPoint(at), text))
            text.Empty();
    }
    if (text == m_strTip)
        return;
    m_strTip = text;
    if (text.IsEmpty())
        UnsetToolTip();
    else
        SetToolTip(ToWx(text));
}

// The grid takes the mouse and the keys as the model's messages (its owner's handlers
// hit-test in the model's pixels), followed by the list's own click.
void CDrawnList::BindInput() {
    HWND h = m_h;
    CDrawnList* d = this;
    WxDeliver deliver = m_deliver;
    auto list = [h] { return WxIsLive(h) ? DrawnListOf(h) : nullptr; };
    auto hit = [list](CPoint pt) {
        LVHITTESTINFO info{pt, 0, -1, -1};
        if (CListCtrl* p = list())
            p->SubItemHitTest(&info);
        return info;
    };
    auto mouse = [h, d, list, hit, deliver](wxMouseEvent& e, UINT message) {
        CPoint pt = d->ModelPoint(e.GetPosition());
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_LBUTTONDBLCLK)
            d->SetFocus();
        // Ctrl and Shift held with a click mean something to the rows' owners (a forced
        // receipt, a multiple choice): the model reads them while it handles the click.
        bool bCtrl = e.ControlDown(), bShift = e.ShiftDown();
        deliver(h, [h, list, hit, pt, message, bCtrl, bShift] {
            CListCtrl* p = list();
            if (!p)
                return;
            AfxSetKeyDown(VK_CONTROL, bCtrl);
            AfxSetKeyDown(VK_SHIFT, bShift);
            struct Release {
                ~Release() {
                    AfxSetKeyDown(VK_CONTROL, FALSE);
                    AfxSetKeyDown(VK_SHIFT, FALSE);
                }
            } release;
            if (pt.y < p->GetHeaderHeight()) {
                // The header: a left click on a column.
                int x = 0;
                for (int c = 0; message == WM_LBUTTONDOWN && c < p->GetColumnCount(); ++c) {
                    int w = p->GetColumnWidth(c);
                    if (pt.x >= x && pt.x < x + w) {
                        p->ClickColumn(c);
                        break;
                    }
                    x += w;
                }
                return;
            }
            UINT flags =
                message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK
                    ? MK_LBUTTON
                : message == WM_RBUTTONDOWN ? MK_RBUTTON
                                            : 0;
            p->SendMessage(message, flags, MAKELPARAM(pt.x, pt.y));
            if (!IsWindow(h))
                return;
            LVHITTESTINFO info = hit(pt);
            int nSub = std::max(0, info.iSubItem);
            if (message == WM_LBUTTONDOWN)
                p->ClickItem(info.iItem, nSub,
                             (bCtrl ? MK_CONTROL : 0) | (bShift ? MK_SHIFT : 0));
            else if (message == WM_LBUTTONDBLCLK)
                p->DoubleClickItem(info.iItem, nSub);
            else if (message == WM_RBUTTONDOWN)
                p->RightClickItem(info.iItem, nSub);
        });
    };
    d->Bind(wxEVT_LEFT_DOWN, [mouse](wxMouseEvent& e) { mouse(e, WM_LBUTTONDOWN); });
    d->Bind(wxEVT_LEFT_UP, [mouse](wxMouseEvent& e) { mouse(e, WM_LBUTTONUP); });
    d->Bind(wxEVT_LEFT_DCLICK, [mouse](wxMouseEvent& e) { mouse(e, WM_LBUTTONDBLCLK); });
    d->Bind(wxEVT_RIGHT_DOWN, [mouse](wxMouseEvent& e) { mouse(e, WM_RBUTTONDOWN); });
    d->Bind(wxEVT_MOTION, [mouse, d](wxMouseEvent& e) {
        if (e.LeftIsDown())
            mouse(e, WM_MOUSEMOVE);
        else
            d->UpdateTip(e.GetPosition());
    });
    d->Bind(wxEVT_LEAVE_WINDOW, [d](wxMouseEvent& e) {
        e.Skip();
        d->UpdateTip(wxPoint(-1, -1));
    });
    d->Bind(wxEVT_MOUSEWHEEL, [h, list, deliver](wxMouseEvent& e) {
        int nDown = e.GetWheelRotation() < 0 ? 3 : -3;
        deliver(h, [list, nDown] {
            CListCtrl* p = list();
            if (!p || p->GetItemCount() == 0)
                return;
            int nTop = p->GetTopIndex();
            int nTarget = nDown > 0 ? nTop + p->GetCountPerPage() - 1 + nDown : nTop + nDown;
            p->EnsureVisible(std::min(p->GetItemCount() - 1, std::max(0, nTarget)), FALSE);
        });
    });
    // Every key the model's window can take goes to it as WM_KEYDOWN (its owners'
    // pre-translation first, as the message loop does), then to the list's own keyboard
    // when nothing took it. Tab stays the toolkit's, for the dialog's navigation; Esc and
    // Enter came through the window's key hook (a dialog's default button, or the view).
    d->Bind(wxEVT_KEY_DOWN, [list, h, deliver](wxKeyEvent& e) {
        int code = e.GetKeyCode();
        // Alt with a key is the dialog's mnemonics and the window menu: the toolkit's.
        UINT vk = code == WXK_TAB || e.AltDown() ? 0 : WxVirtualKey(code);
        bool bChar = code >= ' ' && code < 0x7F && !e.ControlDown();
        if (!vk) {
            e.Skip();
            return;
        }
        bool bCtrl = e.ControlDown(), bShift = e.ShiftDown();
        deliver(h, [h, list, vk, bCtrl, bShift] {
            AfxSetKeyDown(VK_CONTROL, bCtrl);
            AfxSetKeyDown(VK_SHIFT, bShift);
            MSG msg{h, WM_KEYDOWN, vk, 1, 0, {0, 0}};
            CWinThread* pThread = AfxGetThread();
            BOOL bTaken =
                pThread ? pThread->PreTranslateMessage(&msg) : AfxPreTranslateMessage(&msg);
            if (!bTaken && IsWindow(h))
                AfxDispatchMessage(msg);
            if (!bTaken && IsWindow(h)) {
                if (CListCtrl* p = list())
                    ListKey(p, vk, bShift);
            }
            AfxSetKeyDown(VK_CONTROL, FALSE);
            AfxSetKeyDown(VK_SHIFT, FALSE);
        });
        // A printable key goes on to become its character.
        if (bChar)
            e.Skip();
    });
    d->Bind(wxEVT_CHAR, [list, h, deliver](wxKeyEvent& e) {
        int c = e.GetKeyCode();
        if (c < ' ' || c >= 0x7F || e.ControlDown() || e.AltDown()) {
            e.Skip();
            return;
        }
        deliver(h, [h, list, c] {
            h->pWnd->SendMessage(WM_CHAR, static_cast<WPARAM>(c), 1);
            if (!IsWindow(h))
                return;
            if (CListCtrl* p = list())
                ListTypeAhead(p, static_cast<char>(c));
        });
    });
}
