#include "platform/wx/WxBackend.h"

#include <chrono>
#include <map>
#include <set>
#include <vector>

#include <dlfcn.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/control.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/evtloop.h>
#include <wx/apptrait.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "platform/core/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FontFaces.h"
#include "platform/io/File.h"
#include "platform/shell/FileDialog.h"
#include "platform/shell/FolderDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Ime.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/PaintTarget.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/ScreenPump.h"
#include "platform/ui/Static.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiState.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/WindowObserver.h"
#include "platform/wx/WxDCBackend.h"
#include "platform/wx/WxPainted.h"
#include "platform/wx/WxText.h"

namespace {

class CWxApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Model text keeps CR LF line ends; widgets show LF.
CString ModelLines(const wxString& s)
{
    CString t = FromWx(s);
    t.Replace("\r\n", "\n");
    t.Replace("\n", "\r\n");
    return t;
}

wxString WidgetLines(const CString& s)
{
    CString t = s;
    t.Replace("\r\n", "\n");
    return ToWx(t);
}

bool IsLive(HWND h) { return WxIsLive(h); }

DWORD ButtonKind(HWND h) { return h->dwStyle & BS_TYPEMASK; }

bool IsCheckKind(DWORD k)
{
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}

bool IsRadioKind(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

// The picture a push button shows in place of its caption (BM_SETIMAGE), or NULL.
const CBitmap* ButtonPicture(HWND h)
{
    DWORD k = ButtonKind(h);
    if (!h->IsClass("Button") || (k != BS_PUSHBUTTON && k != BS_DEFPUSHBUTTON))
        return nullptr;
    HBITMAP hBitmap = h->Extra<CButtonState>().hBitmap;
    const CGdiObject* pObject = static_cast<const CGdiObject*>(static_cast<const void*>(hBitmap));
    if (!pObject || pObject->GetKind() != CGdiObject::kindBitmap)
        return nullptr;
    const CBitmap* pBitmap = dynamic_cast<const CBitmap*>(pObject);
    return pBitmap && pBitmap->Width() > 0 && pBitmap->Height() > 0 ? pBitmap : nullptr;
}

wxBitmap WxBitmapOf(const CBitmap& bitmap)
{
    wxImage img(bitmap.Width(), bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            uint32_t c = bitmap.GetPixel(x, y);
            img.SetRGB(x, y, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        }
    }
    return wxBitmap(img);
}

// One image of a model image list as a bitmap; transparent pixels stay clear.
wxBitmap BitmapOf(CImageList* pList, int nImage)
{
    int cx = 0, cy = 0;
    if (!pList || !pList->GetSafeHandle() || nImage < 0 || nImage >= pList->GetImageCount() ||
        !pList->GetIconSize(&cx, &cy))
        return wxNullBitmap;
    wxImage img(cx, cy);
    img.InitAlpha();
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
            COLORREF c = pList->GetPixel(nImage, x, y);
            img.SetRGB(x, y, GetRValue(c), GetGValue(c), GetBValue(c));
            img.SetAlpha(x, y, pList->IsTransparent(nImage, x, y) ? 0 : 255);
        }
    }
    return wxBitmap(img);
}

// What a widget last took of a model image list: rebuilt only when the list changed.
struct ImageListMark {
    HIMAGELIST hList = nullptr;
    int nCount = -1;
    bool operator==(const ImageListMark& o) const { return hList == o.hList && nCount == o.nCount; }
};

ImageListMark MarkOf(CImageList* pList)
{
    ImageListMark m;
    if (pList && pList->GetSafeHandle()) {
        m.hList = pList->GetSafeHandle();
        m.nCount = pList->GetImageCount();
    }
    return m;
}

wxImageList* WxImagesOf(CImageList* pList)
{
    int cx = 0, cy = 0;
    if (!pList || !pList->GetSafeHandle() || !pList->GetIconSize(&cx, &cy))
        return nullptr;
    wxImageList* p = new wxImageList(cx, cy, true, pList->GetImageCount());
    for (int i = 0; i < pList->GetImageCount(); ++i)
        p->Add(BitmapOf(pList, i));
    return p;
}

// The model item a tree widget's item stands for.
class CTreeItemRef : public wxTreeItemData {
public:
    explicit CTreeItemRef(HTREEITEM hItem) : m_hItem(hItem) {}
    HTREEITEM m_hItem;
    // What the widget's item shows now.
    bool m_bShown = false;
    CString m_strText;
    int m_nImage = -1;
    int m_nSelImage = -1;
    bool m_bBold = false;
    bool m_bKids = false;
};

HTREEITEM ModelItem(wxTreeCtrl* t, const wxTreeItemId& id)
{
    CTreeItemRef* ref = id.IsOk() ? static_cast<CTreeItemRef*>(t->GetItemData(id)) : nullptr;
    return ref ? ref->m_hItem : nullptr;
}

// Tool ids of a tool bar widget: the button's index from here.
const int kFirstTool = 100;

// A report list that asks the model for the texts of the rows it paints: a list of
// thousands of rows costs nothing until it is shown, and a change costs one row.
class CModelList : public wxListCtrl {
public:
    CModelList(wxWindow* parent, HWND h, const wxPoint& pos, const wxSize& size)
        : wxListCtrl(parent, wxID_ANY, pos, size, wxLC_REPORT | wxLC_VIRTUAL), m_h(h)
    {
    }

protected:
    wxString OnGetItemText(long item, long column) const override
    {
        CListCtrl* p = IsLive(m_h) ? dynamic_cast<CListCtrl*>(m_h->pWnd) : nullptr;
        if (!p || item < 0 || item >= p->GetItemCount())
            return wxString();
        return ToWx(p->GetItemText(static_cast<int>(item), static_cast<int>(column)));
    }

private:
    HWND m_h;
};

// Two arrows one above the other, as an up-down control shows them.
class CSpinArrows : public wxWindow {
public:
    CSpinArrows(wxWindow* parent, const wxPoint& pos, const wxSize& size)
        : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_NONE)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            wxSize s = GetClientSize();
            dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
            dc.Clear();
            int half = s.y / 2;
            dc.SetPen(wxPen(wxColour(128, 128, 128)));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(0, 0, s.x, half);
            dc.DrawRectangle(0, half, s.x, s.y - half);
            wxColour arrow = IsEnabled() ? *wxBLACK : wxColour(160, 160, 160);
            dc.SetPen(wxPen(arrow));
            dc.SetBrush(wxBrush(arrow));
            int cx = s.x / 2, a = std::max(2, std::min(s.x / 4, half / 3));
            wxPoint up[3] = {{cx - a, half / 2 + a / 2}, {cx + a, half / 2 + a / 2}, {cx, half / 2 - a / 2}};
            int mid = half + (s.y - half) / 2;
            wxPoint down[3] = {{cx - a, mid - a / 2}, {cx + a, mid - a / 2}, {cx, mid + a / 2}};
            dc.DrawPolygon(3, up);
            dc.DrawPolygon(3, down);
        });
    }
};

} // namespace

namespace {

// Without a window manager nobody gives a window the keyboard: ask the X server directly.
void FocusOnDisplay(wxTopLevelWindow* pTop)
{
    typedef void* (*GetWindowFn)(void*);
    typedef void* (*DisplayFn)();
    typedef unsigned long (*XidFn)(void*);
    typedef int (*FocusFn)(void*, unsigned long, int, unsigned long);
    typedef int (*SyncFn)(void*, int);
    auto getWindow = reinterpret_cast<GetWindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    auto display = reinterpret_cast<DisplayFn>(dlsym(RTLD_DEFAULT, "gdk_x11_get_default_xdisplay"));
    auto xid = reinterpret_cast<XidFn>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    auto focus = reinterpret_cast<FocusFn>(dlsym(RTLD_DEFAULT, "XSetInputFocus"));
    auto sync = reinterpret_cast<SyncFn>(dlsym(RTLD_DEFAULT, "XSync"));
    if (!getWindow || !display || !xid || !focus || !sync || !pTop->GetHandle())
        return;
    void* gdk = getWindow(pTop->GetHandle());
    void* dpy = display();
    if (!gdk || !dpy)
        return;
    focus(dpy, xid(gdk), 2 /* RevertToParent */, 0 /* CurrentTime */);
    sync(dpy, 0);
}

} // namespace

struct CWxBackend::Impl : public CModalHandler,
                          public CMessageBoxHandler,
                          public CScreenPump,
                          public CWindowObserver {
    struct Top {
        wxTopLevelWindow* pWin = nullptr;
        double sx = 1.0, sy = 1.0;
        bool bModal = false;
        bool bDialog = false;
    };

    CWxBackend* pOwner = nullptr;
    bool bStarted = false;
    std::map<HWND, Top> tops;
    std::map<HWND, wxWindow*> widgets; // every model window shown, top-levels included
    std::map<HWND, HWND> topOf;
    std::map<HWND, HWND> parentOf;
    int nSyncing = 0;
    bool bSyncPending = false;
    CModalHandler* pPrevModal = nullptr;
    CMessageBoxHandler* pPrevBox = nullptr;
    std::unique_ptr<wxTimer> pTimer;
    std::set<wxTimer*> afterTimers;
    std::map<std::pair<HWND, UINT_PTR>, std::chrono::steady_clock::time_point> timerDue;
    int nBusy = 0;

    // -- what changed since the last sync ---------------------------------------------------

    // The model reports every change; a sync then touches only those windows, and of a list
    // only the rows that changed.
    struct Dirty {
        UINT nWhat = 0;
        bool bAllItems = false;
        std::set<int> items;
    };
    std::map<HWND, Dirty> dirty;
    std::set<HWND> died;
    bool bTreeChanged = true;
    static const size_t kMaxDirtyItems = 256;

    void OnWindowChanged(HWND h, UINT nWhat, int nItem) override
    {
        if (!h)
            return;
        if (nWhat & WNDCHG_TREE) {
            bTreeChanged = true;
            // A window made at the address of one destroyed since the last sync is
            // another window: its widget goes with the old one.
            if (!IsLive(h) && widgets.count(h) && !tops.count(h))
                died.insert(h);
        }
        Dirty& d = dirty[h];
        d.nWhat |= nWhat;
        if (nWhat & (WNDCHG_ITEMS | WNDCHG_STATE)) {
            if (nItem < 0) {
                d.bAllItems = true;
                d.items.clear();
            } else if (!d.bAllItems) {
                d.items.insert(nItem);
                if (d.items.size() > kMaxDirtyItems) {
                    d.bAllItems = true;
                    d.items.clear();
                }
            }
        }
    }

    // -- geometry -------------------------------------------------------------------

    wxRect Scaled(const Top& t, const CRect& r) const
    {
        int x = static_cast<int>(r.left * t.sx + 0.5), y = static_cast<int>(r.top * t.sy + 0.5);
        int x2 = static_cast<int>(r.right * t.sx + 0.5),
            y2 = static_cast<int>(r.bottom * t.sy + 0.5);
        return wxRect(x, y, std::max(1, x2 - x), std::max(1, y2 - y));
    }

    // The font and the dialog base units of a dialog's template.
    void DialogFont(HWND h, wxTopLevelWindow* pWin, Top& t)
    {
        CString face = "ＭＳ Ｐゴシック";
        int nSize = 9;
        if (CDialog* pDlg = dynamic_cast<CDialog*>(h->pWnd)) {
            if (const CResDialog* tmpl = AfxGetResources().FindDialog(pDlg->GetTemplateID())) {
                if (!tmpl->strFont.IsEmpty())
                    face = tmpl->strFont;
                if (tmpl->nFontSize > 0)
                    nSize = tmpl->nFontSize;
            }
        }
        wxFont font(wxFontInfo(nSize).FaceName(wxString::FromUTF8(MapFontFace(face))));
        pWin->SetFont(font);
        wxClientDC dc(pWin);
        dc.SetFont(font);
        wxCoord w = 0, hgt = 0;
        dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &w, &hgt);
        int baseX = (w / 26 + 1) / 2;
        // The model lays dialogs out with 8 by 16 pixel characters.
        t.sx = baseX / 8.0;
        t.sy = hgt / 16.0;
    }

    // -- building -------------------------------------------------------------------

    // The buttons of the title bar the window's style asks for: no close box without a
    // system menu, minimize and maximize only when asked.
    static long FrameStyle(DWORD st)
    {
        long style = wxCAPTION;
        if (st & WS_SYSMENU)
            style |= wxSYSTEM_MENU | wxCLOSE_BOX;
        if (st & WS_MINIMIZEBOX)
            style |= wxMINIMIZE_BOX;
        if (st & WS_MAXIMIZEBOX)
            style |= wxMAXIMIZE_BOX;
        if (st & WS_THICKFRAME)
            style |= wxRESIZE_BORDER;
        return style;
    }

    // The toolkit leaves the desktop's close box on a window without one: take it away.
    static void NoCloseBoxUnlessAsked(wxTopLevelWindow* pWin, DWORD st)
    {
        typedef void (*SetBoolFn)(void*, int);
        static SetBoolFn deletable =
            reinterpret_cast<SetBoolFn>(dlsym(RTLD_DEFAULT, "gtk_window_set_deletable"));
        if (!(st & WS_SYSMENU) && deletable && pWin->GetHandle())
            deletable(pWin->GetHandle(), 0);
    }

    // A dialog inside another (a page, a short message): its own border and background, so
    // that it stands apart from what is under it, and its own painting.
    wxWindow* MakeChildDialog(const Top& t, HWND h, wxWindow* pParent, const wxPoint& pos,
                              const wxSize& size)
    {
        // The border is drawn here: the toolkit draws a child's border on its parent, where
        // whatever lies under the dialog would cover it.
        bool bBorder = (h->dwStyle & (WS_BORDER | WS_DLGFRAME | DS_MODALFRAME)) ||
                       (h->dwExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
        wxPanel* p = new wxPanel(pParent, wxID_ANY, pos, size, wxBORDER_NONE | wxTAB_TRAVERSAL);
        p->SetBackgroundStyle(wxBG_STYLE_PAINT);
        double sx = t.sx, sy = t.sy;
        p->Bind(wxEVT_PAINT, [p, h, sx, sy, bBorder](wxPaintEvent&) {
            wxPaintDC dc(p);
            dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
            dc.Clear();
            WxPaintModel(p, dc, h, sx, sy);
            if (bBorder) {
                wxSize s = p->GetClientSize();
                dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawRectangle(0, 0, s.x, s.y);
            }
        });
        WxBindModelInput(p, h, sx, sy, false, false, Deliverer());
        return p;
    }

    // The up-down arrows beside a field: drawn here at the template's size (the desktop's
    // own spin buttons are far larger); a click on an arrow is the model's click.
    wxWindow* MakeSpin(HWND h, wxWindow* pParent, const wxPoint& pos, const wxSize& size)
    {
        CSpinArrows* w = new CSpinArrows(pParent, pos, size);
        w->Bind(wxEVT_LEFT_DOWN, [this, h, w](wxMouseEvent& e) {
            bool bUp = e.GetY() < w->GetClientSize().y / 2;
            Deliver(h, [h, bUp] {
                if (auto* p = dynamic_cast<CSpinButtonCtrl*>(h->pWnd))
                    bUp ? p->ClickUp() : p->ClickDown();
            });
        });
        w->Bind(wxEVT_LEFT_DCLICK, [w](wxMouseEvent& e) {
            wxMouseEvent down(e);
            down.SetEventType(wxEVT_LEFT_DOWN);
            w->GetEventHandler()->ProcessEvent(down);
        });
        return w;
    }

    wxWindow* ParentWidget(HWND h)
    {
        auto it = widgets.find(h);
        return it == widgets.end() ? nullptr : it->second;
    }

    Top& MakeTop(HWND h)
    {
        Top& t = tops[h];
        wxWindow* pParent = nullptr;
        if (CWnd* pMain = AfxGetMainWnd()) {
            if (pMain->GetSafeHwnd() != h)
                pParent = ParentWidget(pMain->GetSafeHwnd());
        }
        if (h->pOwner && ParentWidget(h->pOwner))
            pParent = ParentWidget(h->pOwner);
        t.bDialog = h->IsClass("#32770");
        if (t.bDialog) {
            wxDialog* pDlg = new wxDialog(pParent, wxID_ANY, ToWx(h->strText), wxDefaultPosition,
                                          wxDefaultSize, FrameStyle(h->dwStyle));
            NoCloseBoxUnlessAsked(pDlg, h->dwStyle);
            DialogFont(h, pDlg, t);
            pDlg->SetClientSize(
                Scaled(t, CRect(0, 0, h->rect.Width(), h->rect.Height())).GetSize());
            pDlg->CentreOnParent();
            t.pWin = pDlg;
            // A dialog with its own painting (a calendar) draws between its controls and
            // takes the clicks there.
            double sx = t.sx, sy = t.sy;
            pDlg->Bind(wxEVT_PAINT, [pDlg, h, sx, sy](wxPaintEvent&) {
                wxPaintDC dc(pDlg);
                WxPaintModel(pDlg, dc, h, sx, sy);
            });
            WxBindModelInput(pDlg, h, sx, sy, false, false, Deliverer());
        } else {
            wxFrame* pFrame = new wxFrame(pParent, wxID_ANY, ToWx(h->strText), wxDefaultPosition,
                                          wxSize(std::max(200, h->rect.Width()),
                                                 std::max(150, h->rect.Height())),
                                          FrameStyle(h->dwStyle));
            NoCloseBoxUnlessAsked(pFrame, h->dwStyle);
            pFrame->Bind(wxEVT_SIZE, [this, h](wxSizeEvent& e) {
                e.Skip();
                if (!IsLive(h) || nSyncing)
                    return;
                wxSize client = tops[h].pWin->GetClientSize();
                CRect r = h->rect;
                if (r.Width() != client.x || r.Height() != client.y) {
                    h->pWnd->MoveWindow(r.left, r.top, client.x, client.y);
                    ScheduleSync();
                }
            });
            t.pWin = pFrame;
            if (CFrameWnd* pModel = dynamic_cast<CFrameWnd*>(h->pWnd))
                MakeFrameBars(h, pModel, pFrame);
            // Once shown, the frame lays out its bars and view in the room it really has
            // (its bars were hidden with it when it laid them out first).
            wxTheApp->CallAfter([this, h] {
                auto it = tops.find(h);
                if (!IsLive(h) || it == tops.end())
                    return;
                wxSize client = it->second.pWin->GetClientSize();
                CRect r = h->rect;
                h->pWnd->MoveWindow(r.left, r.top, client.x, client.y);
                if (CFrameWnd* pModel = dynamic_cast<CFrameWnd*>(h->pWnd))
                    pModel->RecalcLayout();
                ScheduleSync();
            });
        }
        widgets[h] = t.pWin;
        topOf[h] = h;
        bTreeChanged = true;
        OnWindowChanged(h, WNDCHG_WINDOW | WNDCHG_STATE, -1);
        t.pWin->Bind(wxEVT_CLOSE_WINDOW, [this, h](wxCloseEvent& e) {
            // The model decides: a dialog takes it as Cancel, a frame may ask to save.
            if (e.CanVeto())
                e.Veto();
            Deliver(h, [h] { h->pWnd->SendMessage(WM_CLOSE); });
        });
        t.pWin->Bind(wxEVT_CHAR_HOOK, [this, h](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_SPACE && e.AltDown() && ShowSystemMenu(h))
                return;
            OnKey(h, e);
        });
        // What the program added to the window menu: offered on the window's background
        // (the title bar belongs to the desktop); a choice is the model's WM_SYSCOMMAND.
        t.pWin->Bind(wxEVT_RIGHT_UP, [this, h](wxMouseEvent& e) {
            if (!ShowSystemMenu(h))
                e.Skip();
        });
        t.pWin->Bind(wxEVT_MENU, [this, h](wxCommandEvent& e) {
            if (e.GetId() < kFirstSysCommand || e.GetId() >= kFirstSysCommand + 0x1000) {
                e.Skip();
                return;
            }
            UINT nID = static_cast<UINT>(e.GetId() - kFirstSysCommand);
            Deliver(h, [h, nID] { h->pWnd->SendMessage(WM_SYSCOMMAND, nID); });
        });
        return t;
    }

    // The program's entries of a window menu, or NULL when it added none.
    static const int kFirstSysCommand = 0x5000;

    static wxMenu* SystemMenuOf(HWND h)
    {
        CMenu* pModel = IsLive(h) ? h->pSystemMenu.get() : nullptr;
        if (!pModel || pModel->GetMenuItemCount() <= 0)
            return nullptr;
        wxMenu* pMenu = new wxMenu;
        for (int i = 0; i < pModel->GetMenuItemCount(); ++i) {
            UINT nID = pModel->GetMenuItemID(i);
            CString text;
            pModel->GetMenuString(i, text, MF_BYPOSITION);
            if (nID == 0 && text.IsEmpty()) {
                if (pMenu->GetMenuItemCount() > 0)
                    pMenu->AppendSeparator();
                continue;
            }
            if (nID == static_cast<UINT>(-1) || nID >= 0x1000)
                continue; // sub-menus and the desktop's own commands
            pMenu->Append(kFirstSysCommand + static_cast<int>(nID), ToWx(text));
        }
        return pMenu;
    }

    bool ShowSystemMenu(HWND h)
    {
        std::unique_ptr<wxMenu> pMenu(SystemMenuOf(h));
        auto it = tops.find(h);
        if (!pMenu || it == tops.end())
            return false;
        it->second.pWin->PopupMenu(pMenu.get());
        return true;
    }

    // The frame's menu from its resource; commands go to the model's command routing, and
    // each menu asks the model for the state of its items as it opens.
    // Command ids of the program run past what wx takes for a menu item: items get wx ids
    // of their own, mapped back to the command.
    std::map<int, UINT> menuCommand;
    int nNextMenuId = 1000;

    int MenuIdFor(UINT nCommand)
    {
        for (auto& kv : menuCommand) {
            if (kv.second == nCommand)
                return kv.first;
        }
        if (nNextMenuId >= 0x7FFE)
            return wxID_ANY;
        menuCommand[nNextMenuId] = nCommand;
        return nNextMenuId++;
    }

    UINT CommandOf(int nMenuId) const
    {
        auto it = menuCommand.find(nMenuId);
        return it == menuCommand.end() ? 0 : it->second;
    }

    wxMenu* MakeMenu(const std::vector<CResMenuItem>& items)
    {
        wxMenu* pMenu = new wxMenu;
        for (const CResMenuItem& item : items) {
            CString text = item.strText;
            if (item.nFlags & MF_SEPARATOR)
                pMenu->AppendSeparator();
            else if (item.nFlags & MF_POPUP)
                pMenu->AppendSubMenu(MakeMenu(item.items), ToWx(text));
            else
                pMenu->Append(MenuIdFor(item.nID), ToWx(text));
        }
        return pMenu;
    }

    void MakeFrameBars(HWND h, CFrameWnd* pModel, wxFrame* pFrame)
    {
        if (const CResMenu* pRes = AfxGetResources().FindMenu(pModel->GetResourceID())) {
            wxMenuBar* pBar = new wxMenuBar;
            for (const CResMenuItem& item : pRes->items) {
                if (item.nFlags & MF_POPUP)
                    pBar->Append(MakeMenu(item.items), ToWx(item.strText));
            }
            pFrame->SetMenuBar(pBar);
            pFrame->Bind(wxEVT_MENU, [this, h](wxCommandEvent& e) {
                UINT nID = CommandOf(e.GetId());
                if (!nID)
                    return;
                Deliver(h, [h, nID] { h->pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0)); });
            });
            pFrame->Bind(wxEVT_MENU_OPEN, [this, h](wxMenuEvent& e) {
                wxMenu* pMenu = e.GetMenu();
                CFrameWnd* pFrameModel = IsLive(h) ? dynamic_cast<CFrameWnd*>(h->pWnd) : nullptr;
                if (!pMenu || !pFrameModel)
                    return;
                for (wxMenuItem* pItem : pMenu->GetMenuItems()) {
                    if (pItem->IsSeparator() || pItem->IsSubMenu())
                        continue;
                    CCmdUI ui;
                    ui.m_nID = CommandOf(pItem->GetId());
                    ui.DoUpdate(pFrameModel, pFrameModel->m_bAutoMenuEnable);
                    pItem->Enable(ui.m_bEnabled != 0);
                    if (ui.m_bCheckChanged) {
                        if (!pItem->IsCheckable())
                            pItem->SetKind(wxITEM_CHECK);
                        pItem->Check(ui.m_nCheck != 0);
                    }
                    if (ui.m_bTextChanged)
                        pItem->SetItemLabel(ToWx(ui.m_strText));
                }
            });
        }
        pFrame->CreateStatusBar();
    }

    void OnKey(HWND hTop, wxKeyEvent& e)
    {
        int code = e.GetKeyCode();
        if (code != WXK_ESCAPE && code != WXK_RETURN && code != WXK_NUMPAD_ENTER) {
            e.Skip();
            return;
        }
        HWND hTarget = hTop;
        wxWindow* pFocus = wxWindow::FindFocus();
        for (auto& kv : widgets) {
            if (kv.second == pFocus && topOf[kv.first] == hTop)
                hTarget = kv.first;
        }
        if (code != WXK_ESCAPE && hTarget->IsClass("Edit") && (hTarget->dwStyle & ES_MULTILINE) &&
            (hTarget->dwStyle & ES_WANTRETURN)) {
            e.Skip();
            return;
        }
        UINT vk = code == WXK_ESCAPE ? VK_ESCAPE : VK_RETURN;
        Deliver(hTarget, [hTarget, vk] { AfxSendKey(hTarget->pWnd, vk); });
    }

    wxWindow* MakeWidget(const Top& t, HWND h, wxWindow* pParent)
    {
        wxRect r = Scaled(t, h->rect);
        wxPoint pos = r.GetPosition();
        wxSize size = r.GetSize();
        DWORD st = h->dwStyle;
        wxString text = ToWx(h->strText);
        wxWindow* w = nullptr;
        if (h->IsClass("Button")) {
            DWORD k = ButtonKind(h);
            if (k == BS_GROUPBOX) {
                w = new wxStaticBox(pParent, wxID_ANY, text, pos, size);
            } else if (IsCheckKind(k)) {
                long style = (k == BS_3STATE || k == BS_AUTO3STATE) ? wxCHK_3STATE : wxCHK_2STATE;
                w = new wxCheckBox(pParent, wxID_ANY, text, pos, size, style);
                w->Bind(wxEVT_CHECKBOX,
                        [this, h](wxCommandEvent&) { Deliver(h, [h] { Click(h); }); });
            } else if (IsRadioKind(k)) {
                // Groups as the template makes them: a radio with WS_GROUP, or one after a
                // control that is no radio, starts one.
                bool bStart = (st & WS_GROUP) != 0;
                const std::vector<HWND>& sib = h->pParent->children;
                for (size_t i = 0; i < sib.size(); ++i) {
                    if (sib[i] == h)
                        bStart = bStart || i == 0 || !sib[i - 1]->IsClass("Button") ||
                                 !IsRadioKind(ButtonKind(sib[i - 1]));
                }
                w = new wxRadioButton(pParent, wxID_ANY, text, pos, size, bStart ? wxRB_GROUP : 0);
                w->Bind(wxEVT_RADIOBUTTON,
                        [this, h](wxCommandEvent&) { Deliver(h, [h] { Click(h); }); });
            } else {
                // A button with a picture shows it instead of its caption.
                const CBitmap* pPicture = ButtonPicture(h);
                wxButton* b = pPicture ? new wxBitmapButton(pParent, wxID_ANY,
                                                            WxBitmapOf(*pPicture), pos, size)
                                       : new wxButton(pParent, wxID_ANY, text, pos, size);
                shownPictures[h] = PictureMark(pPicture);
                if (k == BS_DEFPUSHBUTTON)
                    b->SetDefault();
                b->Bind(wxEVT_BUTTON,
                        [this, h](wxCommandEvent&) { Deliver(h, [h] { Click(h); }); });
                w = b;
            }
        } else if (h->IsClass("Static")) {
            DWORD kind = st & SS_TYPEMASK;
            if (kind == SS_ETCHEDHORZ || kind == SS_ETCHEDVERT || kind == SS_ETCHEDFRAME) {
                w = new wxStaticLine(pParent, wxID_ANY, pos, size,
                                     kind == SS_ETCHEDVERT ? wxLI_VERTICAL : wxLI_HORIZONTAL);
            } else if (kind == SS_ICON || kind == SS_BITMAP) {
                wxBitmap picture = StaticPicture(h, size);
                // An icon without a size in the template shows at its own.
                wxSize shown = size;
                if (kind == SS_ICON && picture.IsOk() && (h->rect.Width() <= 1 || h->rect.Height() <= 1))
                    shown = picture.GetSize();
                w = new wxStaticBitmap(pParent, wxID_ANY, picture, pos, shown);
            } else {
                long align = kind == SS_CENTER ? wxALIGN_CENTRE_HORIZONTAL
                                               : kind == SS_RIGHT ? wxALIGN_RIGHT : wxALIGN_LEFT;
                wxStaticText* label = new wxStaticText(pParent, wxID_ANY, wxString(), pos, size,
                                                       wxST_NO_AUTORESIZE | align);
                label->SetLabel(StaticLabel(h));
                w = label;
                PlaceStatic(t, h, w);
            }
        } else if (h->IsClass("Edit")) {
            long style = 0;
            if (st & ES_MULTILINE) {
                style |= wxTE_MULTILINE;
                // Lines run on to the right instead of wrapping, as the template asks.
                if (st & (ES_AUTOHSCROLL | WS_HSCROLL))
                    style |= wxTE_DONTWRAP;
            }
            if (st & ES_PASSWORD)
                style |= wxTE_PASSWORD;
            if (st & ES_READONLY)
                style |= wxTE_READONLY;
            if (st & ES_RIGHT)
                style |= wxTE_RIGHT;
            else if (st & ES_CENTER)
                style |= wxTE_CENTRE;
            wxTextCtrl* e =
                new wxTextCtrl(pParent, wxID_ANY, WidgetLines(h->strText), pos, size, style);
            e->Bind(wxEVT_TEXT, [this, h, e](wxCommandEvent&) { OnEditText(h, e); });
            HookInputMethod(h, e);
            w = e;
        } else if (h->IsClass("ComboBox")) {
            if ((st & 0x3u) == CBS_DROPDOWNLIST) {
                wxChoice* c = new wxChoice(pParent, wxID_ANY, pos, wxSize(size.x, -1));
                FitCombo(t, c, size.x);
                c->Bind(wxEVT_CHOICE, [this, h, c](wxCommandEvent&) {
                    int n = c->GetSelection();
                    Deliver(h, [h, n] {
                        if (auto* p = dynamic_cast<CComboBox*>(h->pWnd))
                            p->SelectByUser(n);
                    });
                });
                w = c;
            } else {
                wxComboBox* c = new wxComboBox(pParent, wxID_ANY, text, pos, wxSize(size.x, -1));
                FitCombo(t, c, size.x);
                c->Bind(wxEVT_COMBOBOX, [this, h, c](wxCommandEvent&) {
                    int n = c->GetSelection();
                    Deliver(h, [h, n] {
                        if (auto* p = dynamic_cast<CComboBox*>(h->pWnd))
                            p->SelectByUser(n);
                    });
                });
                c->Bind(wxEVT_TEXT, [this, h, c](wxCommandEvent&) {
                    if (nSyncing)
                        return;
                    CString typed = FromWx(c->GetValue());
                    if (typed == h->strText)
                        return;
                    Deliver(h, [h, typed] {
                        if (auto* p = dynamic_cast<CComboBox*>(h->pWnd))
                            p->TypeText(typed);
                    });
                });
                w = c;
            }
        } else if (h->IsClass("ListBox")) {
            long style = (st & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) ? wxLB_EXTENDED : wxLB_SINGLE;
            wxListBox* l = new wxListBox(pParent, wxID_ANY, pos, size, 0, nullptr, style);
            l->Bind(wxEVT_LISTBOX, [this, h](wxCommandEvent& e) {
                int n = e.GetSelection();
                Deliver(h, [h, n] {
                    if (auto* p = dynamic_cast<CListBox*>(h->pWnd))
                        p->ClickItem(n);
                });
            });
            w = l;
        } else if (h->IsClass("SysListView32") && (st & LVS_OWNERDRAWFIXED)) {
            w = new CDrawnList(pParent, h, pos, size, t.sx, t.sy, Deliverer());
        } else if (h->IsClass("SysListView32")) {
            wxListCtrl* l = new CModelList(pParent, h, pos, size);
            l->Bind(wxEVT_LIST_ITEM_SELECTED, [this, h](wxListEvent& e) {
                if (nSyncing)
                    return;
                int n = static_cast<int>(e.GetIndex());
                OnWindowChanged(h, WNDCHG_STATE, n);
                Deliver(h, [h, n] {
                    if (auto* p = dynamic_cast<CListCtrl*>(h->pWnd))
                        p->ClickItem(n);
                });
            });
            w = l;
        } else if (h->IsClass("SysTabControl32")) {
            w = MakeTabs(h, pParent, pos, size);
        } else if (h->IsClass("SysTreeView32")) {
            w = MakeTree(h, pParent, pos, size);
        } else if (h->IsClass("ToolbarWindow32")) {
            w = MakeToolBar(h, pParent, pos, size);
        } else if (h->IsClass("msctls_progress32")) {
            w = new wxGauge(pParent, wxID_ANY, 100, pos, size);
        } else if (h->IsClass("msctls_updown32")) {
            w = MakeSpin(h, pParent, pos, size);
        } else if (h->IsClass("#32770")) {
            w = MakeChildDialog(t, h, pParent, pos, size);
        } else {
            w = new CPaintedWindow(pParent, h, pos, size, t.sx, t.sy);
            WxBindModelInput(w, h, t.sx, t.sy, true, true, Deliverer());
        }
        return w;
    }

    // A drop-down list is as tall as a field of its template (13 dialog units; the
    // template's own height is that of the open list), never taller.
    void FitCombo(const Top& t, wxWindow* c, int cx)
    {
        int nRow = static_cast<int>(26 * t.sy + 0.5);
        int cy = std::min(c->GetBestSize().y, nRow);
        c->SetMinSize(wxSize(-1, cy));
        c->SetSize(cx, cy);
    }

    // -- static texts and pictures --------------------------------------------------------

    // The label as the toolkit takes it: without SS_NOPREFIX an ampersand marks the
    // underlined key, as on Windows; with it every ampersand shows ("B&Bハイツ").
    static wxString StaticLabel(HWND h)
    {
        wxString text = ToWx(h->strText);
        return (h->dwStyle & SS_NOPREFIX) ? wxControl::EscapeMnemonics(text) : text;
    }

    // SS_CENTERIMAGE centres the text vertically in the control's rectangle: the label is
    // as tall as its lines and sits in the middle.
    void PlaceStatic(const Top& t, HWND h, wxWindow* w)
    {
        wxRect r = Scaled(t, h->rect);
        if (h->dwStyle & SS_CENTERIMAGE) {
            int nLines = 1;
            for (int i = 0; i < h->strText.GetLength(); ++i)
                nLines += h->strText[i] == '\n';
            int cy = std::min(r.height, nLines * w->GetCharHeight() + 2);
            r.y += (r.height - cy) / 2;
            r.height = cy;
        }
        if (w->GetRect() != r)
            w->SetSize(r);
    }

    // The picture of an icon or bitmap control: the icon the program set (a resource id)
    // or the one its template names ("#128"), fitted into the control; the bitmap handle.
    static wxBitmap StaticPicture(HWND h, const wxSize& size)
    {
        const CStaticState& st = h->Extra<CStaticState>();
        if ((h->dwStyle & SS_TYPEMASK) == SS_BITMAP) {
            const CGdiObject* pObject =
                static_cast<const CGdiObject*>(static_cast<const void*>(st.hBitmap));
            const CBitmap* pBitmap = pObject && pObject->GetKind() == CGdiObject::kindBitmap
                                         ? dynamic_cast<const CBitmap*>(pObject)
                                         : nullptr;
            return pBitmap && pBitmap->Width() > 0 ? WxBitmapOf(*pBitmap) : wxBitmap();
        }
        UINT nID = st.hIcon ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(st.hIcon)) : 0;
        if (!nID && h->strText.GetLength() > 1 && h->strText[0] == '#')
            nID = static_cast<UINT>(atoi(static_cast<LPCSTR>(h->strText) + 1));
        return IconBitmap(nID, size);
    }

    // A resource picture as an icon of the given size (its own size when none is given).
    static wxBitmap IconBitmap(UINT nID, const wxSize& size)
    {
        CBitmap picture;
        if (!nID || !AfxLoadBitmapResource(nID, &picture) || picture.Width() <= 0)
            return wxBitmap();
        wxImage img = WxBitmapOf(picture).ConvertToImage();
        if (size.x > 1 && size.y > 1 && (img.GetWidth() != size.x || img.GetHeight() != size.y)) {
            int side = std::min(size.x, size.y);
            img.Rescale(side, side, wxIMAGE_QUALITY_HIGH);
        }
        return wxBitmap(img);
    }

    std::map<HWND, std::pair<HICON, HBITMAP>> shownStatic;

    void SyncStaticPicture(HWND h, wxStaticBitmap* b)
    {
        const CStaticState& st = h->Extra<CStaticState>();
        auto mark = std::make_pair(st.hIcon, st.hBitmap);
        auto it = shownStatic.find(h);
        if (it != shownStatic.end() && it->second == mark)
            return;
        bool bFirst = it == shownStatic.end();
        shownStatic[h] = mark;
        if (!bFirst || st.hIcon || st.hBitmap)
            b->SetBitmap(StaticPicture(h, b->GetSize()));
    }

    // The title bar's icon (CWnd::SetIcon), the big one first.
    std::map<HWND, HICON> shownIcon;

    void SyncTopIcon(HWND h, wxTopLevelWindow* pWin)
    {
        HICON hIcon = h->hIcon[1] ? h->hIcon[1] : h->hIcon[0];
        auto it = shownIcon.find(h);
        if (it != shownIcon.end() && it->second == hIcon)
            return;
        shownIcon[h] = hIcon;
        wxBitmap bmp = IconBitmap(static_cast<UINT>(reinterpret_cast<UINT_PTR>(hIcon)), wxSize(32, 32));
        if (!bmp.IsOk())
            return;
        wxIcon icon;
        icon.CopyFromBitmap(bmp);
        pWin->SetIcon(icon);
    }

    // -- tabs, trees and tool bars --------------------------------------------------------

    // The strip of tabs; the pages are the model's own windows above it. A click asks the
    // model, which may refuse to leave the current tab; the strip then follows the model.
    wxWindow* MakeTabs(HWND h, wxWindow* pParent, const wxPoint& pos, const wxSize& size)
    {
        wxNotebook* nb = new wxNotebook(pParent, wxID_ANY, pos, size);
        nb->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this, h](wxBookCtrlEvent& e) {
            if (nSyncing)
                return;
            e.Veto();
            int n = e.GetSelection();
            Deliver(h, [h, n] {
                if (auto* p = dynamic_cast<CTabCtrl*>(h->pWnd))
                    p->SelectByUser(n);
            });
        });
        return nb;
    }

    std::map<HWND, ImageListMark> imageMarks;

    void SyncTabs(HWND h, wxNotebook* nb)
    {
        const CTabState& s = h->Extra<CTabState>();
        ImageListMark mark = MarkOf(s.pImages);
        if (!(imageMarks[h] == mark)) {
            imageMarks[h] = mark;
            nb->AssignImageList(WxImagesOf(s.pImages));
        }
        size_t nItems = s.items.size();
        while (nb->GetPageCount() > nItems)
            nb->DeletePage(nb->GetPageCount() - 1);
        while (nb->GetPageCount() < nItems)
            nb->AddPage(new wxPanel(nb), wxString(), false);
        bool bImages = nb->GetImageList() != nullptr;
        for (size_t i = 0; i < nItems; ++i) {
            wxString text = ToWx(s.items[i].text);
            if (nb->GetPageText(i) != text)
                nb->SetPageText(i, text);
            int image = bImages ? s.items[i].image : -1;
            if (nb->GetPageImage(i) != image)
                nb->SetPageImage(i, image);
        }
        if (s.nCurSel >= 0 && nb->GetSelection() != s.nCurSel)
            nb->ChangeSelection(static_cast<size_t>(s.nCurSel));
    }

    // The tree widget shows the model's items; the user's clicks, keys and expanding go to
    // the model as its user actions, and the widget follows what the model then holds.
    wxWindow* MakeTree(HWND h, wxWindow* pParent, const wxPoint& pos, const wxSize& size)
    {
        DWORD st = h->dwStyle;
        long style = wxTR_HIDE_ROOT | wxTR_SINGLE;
        style |= (st & TVS_HASBUTTONS) ? wxTR_HAS_BUTTONS : wxTR_NO_BUTTONS;
        if (!(st & TVS_HASLINES))
            style |= wxTR_NO_LINES;
        if (st & TVS_LINESATROOT)
            style |= wxTR_LINES_AT_ROOT;
        if (st & TVS_FULLROWSELECT)
            style |= wxTR_FULL_ROW_HIGHLIGHT;
        wxTreeCtrl* t = new wxTreeCtrl(pParent, wxID_ANY, pos, size, style);
        t->AddRoot(wxString());
        auto tree = [h] { return dynamic_cast<CTreeCtrl*>(h->pWnd); };
        t->Bind(wxEVT_LEFT_DOWN, [this, h, t, tree](wxMouseEvent& e) {
            int flags = 0;
            wxTreeItemId id = t->HitTest(e.GetPosition(), flags);
            if (flags & wxTREE_HITTEST_ONITEMBUTTON) {
                e.Skip(); // expanding asks the model below
                return;
            }
            t->SetFocus();
            HTREEITEM hItem = (flags & wxTREE_HITTEST_ONITEM) ? ModelItem(t, id) : nullptr;
            Deliver(h, [tree, hItem] {
                if (CTreeCtrl* p = tree())
                    p->ClickItem(hItem && p->IsItem(hItem) ? hItem : nullptr);
            });
        });
        t->Bind(wxEVT_LEFT_DCLICK, [this, h, t, tree](wxMouseEvent& e) {
            int flags = 0;
            wxTreeItemId id = t->HitTest(e.GetPosition(), flags);
            if (!(flags & wxTREE_HITTEST_ONITEM)) {
                e.Skip();
                return;
            }
            // The whole double click, as the model knows it: the toolkit's order of the
            // clicks before it is not to be relied on.
            HTREEITEM hItem = ModelItem(t, id);
            Deliver(h, [tree, hItem] {
                if (CTreeCtrl* p = tree()) {
                    if (p->IsItem(hItem))
                        p->DoubleClickItem(hItem);
                }
            });
        });
        t->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, [this, h, t, tree](wxTreeEvent& e) {
            HTREEITEM hItem = ModelItem(t, e.GetItem());
            Deliver(h, [tree, hItem] {
                if (CTreeCtrl* p = tree())
                    p->RightClickItem(p->IsItem(hItem) ? hItem : nullptr);
            });
        });
        // Only the keyboard moves the widget's selection by itself.
        t->Bind(wxEVT_TREE_SEL_CHANGING, [this, h, t, tree](wxTreeEvent& e) {
            if (nSyncing)
                return;
            e.Veto();
            HTREEITEM hItem = ModelItem(t, e.GetItem());
            Deliver(h, [tree, hItem] {
                if (CTreeCtrl* p = tree())
                    p->SelectByKeyboard(hItem);
            });
        });
        auto expand = [this, h, t, tree](wxTreeEvent& e, UINT nCode) {
            if (nSyncing)
                return;
            e.Veto();
            HTREEITEM hItem = ModelItem(t, e.GetItem());
            Deliver(h, [tree, hItem, nCode] {
                if (CTreeCtrl* p = tree()) {
                    if (p->IsItem(hItem))
                        p->ExpandByUser(hItem, nCode);
                }
            });
        };
        t->Bind(wxEVT_TREE_ITEM_EXPANDING, [expand](wxTreeEvent& e) { expand(e, TVE_EXPAND); });
        t->Bind(wxEVT_TREE_ITEM_COLLAPSING, [expand](wxTreeEvent& e) { expand(e, TVE_COLLAPSE); });
        return t;
    }

    // Brings the children of one item in line: the items that still match keep their
    // widgets (and their open state), the rest are made anew.
    // Walks the model's items themselves: the tree of all buildings holds thousands of
    // rooms, and what each item last showed is kept with it, so an unchanged item costs a
    // comparison.
    void SyncTreeLevel(wxTreeCtrl* t, const CTreeState::Node& parentNode, const wxTreeItemId& parent,
                       bool bImages, const CTreeState::Node* pSelected, wxTreeItemId& selected)
    {
        const auto& kids = parentNode.children;
        std::vector<wxTreeItemId> shown;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId id = t->GetFirstChild(parent, cookie); id.IsOk();
             id = t->GetNextChild(parent, cookie))
            shown.push_back(id);
        size_t same = 0;
        while (same < kids.size() && same < shown.size() &&
               ModelItem(t, shown[same]) == reinterpret_cast<HTREEITEM>(kids[same].get()))
            ++same;
        for (size_t i = shown.size(); i > same; --i)
            t->Delete(shown[i - 1]);
        shown.resize(same);
        for (size_t i = same; i < kids.size(); ++i) {
            CTreeItemRef* ref = new CTreeItemRef(reinterpret_cast<HTREEITEM>(kids[i].get()));
            shown.push_back(t->AppendItem(parent, wxString(), -1, -1, ref));
        }
        for (size_t i = 0; i < kids.size(); ++i) {
            const CTreeState::Node& c = *kids[i];
            const wxTreeItemId& id = shown[i];
            CTreeItemRef* ref = static_cast<CTreeItemRef*>(t->GetItemData(id));
            if (!ref->m_bShown || ref->m_strText != c.text) {
                t->SetItemText(id, ToWx(c.text));
                ref->m_strText = c.text;
            }
            int nImage = bImages ? c.image : -1, nSelImage = bImages ? c.selImage : -1;
            if (!ref->m_bShown || ref->m_nImage != nImage || ref->m_nSelImage != nSelImage) {
                t->SetItemImage(id, nImage, wxTreeItemIcon_Normal);
                t->SetItemImage(id, nSelImage, wxTreeItemIcon_Selected);
                ref->m_nImage = nImage;
                ref->m_nSelImage = nSelImage;
            }
            bool bBold = (c.state & TVIS_BOLD) != 0;
            bool bKids = !c.children.empty();
            if (!ref->m_bShown || ref->m_bBold != bBold)
                t->SetItemBold(id, bBold);
            if (!ref->m_bShown || ref->m_bKids != bKids)
                t->SetItemHasChildren(id, bKids);
            ref->m_bBold = bBold;
            ref->m_bKids = bKids;
            ref->m_bShown = true;
            if (&c == pSelected)
                selected = id;
            SyncTreeLevel(t, c, id, bImages, pSelected, selected);
            bool bOpen = bKids && (c.state & TVIS_EXPANDED) != 0;
            if (bKids && t->IsExpanded(id) != bOpen)
                bOpen ? t->Expand(id) : t->Collapse(id);
        }
    }

    void SyncTree(HWND h, wxTreeCtrl* t)
    {
        CTreeCtrl* p = dynamic_cast<CTreeCtrl*>(h->pWnd);
        if (!p)
            return;
        CImageList* pImages = p->GetImageList(TVSIL_NORMAL);
        ImageListMark mark = MarkOf(pImages);
        if (!(imageMarks[h] == mark)) {
            imageMarks[h] = mark;
            t->AssignImageList(WxImagesOf(pImages));
        }
        wxTreeItemId selected;
        const CTreeState& st = h->Extra<CTreeState>();
        SyncTreeLevel(t, st.root, t->GetRootItem(), t->GetImageList() != nullptr, st.selected,
                      selected);
        if (selected.IsOk()) {
            if (t->GetSelection() != selected)
                t->SelectItem(selected);
        } else if (t->GetSelection().IsOk()) {
            t->Unselect();
        }
    }

    // The frame's tool bar: buttons with the pictures of its image lists, enabled and
    // checked as the update handlers left them at idle; a click is the model's click.
    wxWindow* MakeToolBar(HWND h, wxWindow* pParent, const wxPoint& pos, const wxSize& size)
    {
        wxToolBar* tb = new wxToolBar(pParent, wxID_ANY, pos, size,
                                      wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
        tb->Bind(wxEVT_TOOL, [this, h](wxCommandEvent& e) {
            int nIndex = e.GetId() - kFirstTool;
            Deliver(h, [h, nIndex] {
                if (auto* p = dynamic_cast<CToolBar*>(h->pWnd))
                    p->ClickButton(p->GetItemID(nIndex));
            });
        });
        return tb;
    }

    struct ToolMark {
        std::vector<UINT> ids;
        std::vector<UINT> kinds;
        std::vector<int> images;
        ImageListMark lists[2];
        bool operator==(const ToolMark& o) const
        {
            return ids == o.ids && kinds == o.kinds && images == o.images &&
                   lists[0] == o.lists[0] && lists[1] == o.lists[1];
        }
    };
    std::map<HWND, ToolMark> toolMarks;

    void SyncToolBar(HWND h, wxToolBar* tb)
    {
        CToolBar* p = dynamic_cast<CToolBar*>(h->pWnd);
        if (!p)
            return;
        const CToolBarState& s = h->Extra<CToolBarState>();
        ToolMark mark;
        for (const CToolBarState::Button& b : s.buttons) {
            mark.ids.push_back(b.nID);
            mark.kinds.push_back(b.nStyle & (TBBS_SEPARATOR | TBBS_CHECKBOX));
            mark.images.push_back(b.iImage);
        }
        mark.lists[0] = MarkOf(s.images[0]);
        mark.lists[1] = MarkOf(s.images[2]);
        auto it = toolMarks.find(h);
        if (it == toolMarks.end() || !(it->second == mark)) {
            toolMarks[h] = mark;
            tb->ClearTools();
            tb->SetToolBitmapSize(wxSize(s.sizeImage.cx, s.sizeImage.cy));
            for (size_t i = 0; i < s.buttons.size(); ++i) {
                const CToolBarState::Button& b = s.buttons[i];
                if (b.nStyle & TBBS_SEPARATOR) {
                    tb->AddSeparator();
                    continue;
                }
                wxBitmap bmp = BitmapOf(s.images[0], b.iImage);
                if (!bmp.IsOk()) {
                    // A button without a picture still shows where it is.
                    wxImage blank(s.sizeImage.cx, s.sizeImage.cy);
                    blank.InitAlpha();
                    memset(blank.GetAlpha(), 0, static_cast<size_t>(s.sizeImage.cx) * s.sizeImage.cy);
                    bmp = wxBitmap(blank);
                }
                wxBitmap grey = BitmapOf(s.images[2], b.iImage);
                int nIndex = static_cast<int>(i);
                tb->AddTool(kFirstTool + nIndex, wxString(), bmp, grey.IsOk() ? grey : wxNullBitmap,
                            (b.nStyle & TBBS_CHECKBOX) ? wxITEM_CHECK : wxITEM_NORMAL,
                            ToWx(p->GetButtonTip(nIndex)), ToWx(p->GetButtonStatusText(nIndex)));
            }
            tb->Realize();
            // The desktop's buttons may be taller than the model's; the frame then lays
            // out its view below the bar as the screen shows it.
            int nNeeded = tb->GetBestSize().y;
            if (nNeeded > p->CalcFixedLayout(TRUE, TRUE).cy) {
                CSize button(s.sizeButton.cx, s.sizeButton.cy + nNeeded - p->CalcFixedLayout(TRUE, TRUE).cy);
                CSize image(s.sizeImage);
                wxTheApp->CallAfter([this, h, button, image] {
                    CToolBar* pBar = IsLive(h) ? dynamic_cast<CToolBar*>(h->pWnd) : nullptr;
                    if (!pBar)
                        return;
                    pBar->SetSizes(button, image);
                    if (CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pBar->GetParent()))
                        pFrame->RecalcLayout();
                    ScheduleSync();
                });
            }
        }
        for (size_t i = 0; i < s.buttons.size(); ++i) {
            const CToolBarState::Button& b = s.buttons[i];
            if (b.nStyle & TBBS_SEPARATOR)
                continue;
            int id = kFirstTool + static_cast<int>(i);
            bool bEnable = !(b.nStyle & TBBS_DISABLED);
            if (tb->GetToolEnabled(id) != bEnable)
                tb->EnableTool(id, bEnable);
            if (b.nStyle & TBBS_CHECKBOX) {
                bool bCheck = (b.nStyle & TBBS_CHECKED) != 0;
                if (tb->GetToolState(id) != bCheck)
                    tb->ToggleTool(id, bCheck);
            }
        }
    }

    // -- the input method ---------------------------------------------------------------------

    // GTK shows the composition in the entry or text view (their "preedit-changed") and
    // inserts what the input method commits (the entry's or the view's buffer's
    // "insert-text"); the model's edit hears both as the input-method messages. The widget
    // inserts the text itself, so the model takes it from the widget's text as usual.
    struct ImeTrack {
        bool bComposing = false;
    };
    std::map<HWND, ImeTrack> imeTrack;

    struct ImeHook {
        Impl* p;
        HWND h;
    };

    static void OnPreeditSignal(void*, const char* pszText, void* pData)
    {
        ImeHook* k = static_cast<ImeHook*>(pData);
        k->p->OnPreedit(k->h, pszText ? pszText : "");
    }

    static void OnInsertTextSignal(void*, const char* pszText, int nLen, int*, void* pData)
    {
        ImeHook* k = static_cast<ImeHook*>(pData);
        if (pszText)
            k->p->OnInsertText(k->h, nLen < 0 ? std::string(pszText) : std::string(pszText, nLen));
    }

    static void OnBufferInsertSignal(void*, void*, const char* pszText, int nLen, void* pData)
    {
        OnInsertTextSignal(nullptr, pszText, nLen, nullptr, pData);
    }

    static void FreeHook(void* pData, void*) { delete static_cast<ImeHook*>(pData); }

    // The text view's buffer (NULL for an entry).
    static void* TextBufferOf(wxTextCtrl* e)
    {
        typedef void* (*BufferFn)(void*);
        static BufferFn buffer =
            reinterpret_cast<BufferFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_get_buffer"));
        return e->IsMultiLine() && buffer && e->GetConnectWidget() ? buffer(e->GetConnectWidget())
                                                                   : nullptr;
    }

    void HookInputMethod(HWND h, wxTextCtrl* e)
    {
        typedef unsigned long (*ConnectFn)(void*, const char*, void (*)(), void*,
                                           void (*)(void*, void*), int);
        static ConnectFn connect =
            reinterpret_cast<ConnectFn>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
        // The entry itself, or the text view inside its scrolled window.
        void* view = e->GetConnectWidget();
        void* buffer = TextBufferOf(e);
        if (!connect || !view || (e->IsMultiLine() && !buffer))
            return;
        ImeHook* k = new ImeHook{this, h};
        connect(view, "preedit-changed", reinterpret_cast<void (*)()>(&OnPreeditSignal), k,
                nullptr, 0);
        // The entry (or the buffer, which the view keeps to its end) owns the hook: it goes
        // when they do.
        if (buffer)
            connect(buffer, "insert-text", reinterpret_cast<void (*)()>(&OnBufferInsertSignal),
                    k, &FreeHook, 0);
        else
            connect(view, "insert-text", reinterpret_cast<void (*)()>(&OnInsertTextSignal), k,
                    &FreeHook, 0);
    }

    // The model's switch of the input method, told to GTK as the field's purpose: figures
    // (input methods that know purposes type them directly) or a name (they compose).
    std::map<HWND, int> shownImeOpen;

    void SyncInputPurpose(HWND h, wxTextCtrl* e)
    {
        auto it = shownImeOpen.find(h);
        if ((it == shownImeOpen.end() && h->nImeOpen < 0) ||
            (it != shownImeOpen.end() && it->second == h->nImeOpen))
            return;
        shownImeOpen[h] = h->nImeOpen;
        typedef void (*SetIntFn)(void*, int);
        static SetIntFn entryPurpose =
            reinterpret_cast<SetIntFn>(dlsym(RTLD_DEFAULT, "gtk_entry_set_input_purpose"));
        static SetIntFn viewPurpose =
            reinterpret_cast<SetIntFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_set_input_purpose"));
        static SetIntFn entryHints =
            reinterpret_cast<SetIntFn>(dlsym(RTLD_DEFAULT, "gtk_entry_set_input_hints"));
        static SetIntFn viewHints =
            reinterpret_cast<SetIntFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_set_input_hints"));
        void* widget = e->GetConnectWidget();
        if (!widget)
            return;
        // GtkInputPurpose: 0 free form, 2 number, 6 name; GtkInputHints 0x2: no spell
        // checking, for figures.
        int purpose = h->nImeOpen < 0 ? 0 : h->nImeOpen ? 6 : 2;
        int hints = h->nImeOpen == 0 ? 0x2 : 0;
        SetIntFn setPurpose = e->IsMultiLine() ? viewPurpose : entryPurpose;
        SetIntFn setHints = e->IsMultiLine() ? viewHints : entryHints;
        if (setPurpose)
            setPurpose(widget, purpose);
        if (setHints)
            setHints(widget, hints);
    }

    // Tab stops of a multi-line edit (EM_SETTABSTOPS, in dialog units: a model pixel is
    // half of one across), as the text view's tab array.
    std::map<HWND, std::vector<int>> shownTabs;

    void SyncTabStops(const Top& t, HWND h, wxTextCtrl* e)
    {
        const std::vector<int>& stops = h->Extra<CEditState>().tabStops;
        auto it = shownTabs.find(h);
        if (it == shownTabs.end() ? stops.empty() : it->second == stops)
            return;
        shownTabs[h] = stops;
        typedef void* (*NewFn)(int, int);
        typedef void (*SetTabFn)(void*, int, int, int);
        typedef void (*SetTabsFn)(void*, void*);
        typedef void (*FreeFn)(void*);
        static NewFn newTabs = reinterpret_cast<NewFn>(dlsym(RTLD_DEFAULT, "pango_tab_array_new"));
        static SetTabFn setTab =
            reinterpret_cast<SetTabFn>(dlsym(RTLD_DEFAULT, "pango_tab_array_set_tab"));
        static SetTabsFn setTabs =
            reinterpret_cast<SetTabsFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_set_tabs"));
        static FreeFn freeTabs = reinterpret_cast<FreeFn>(dlsym(RTLD_DEFAULT, "pango_tab_array_free"));
        if (!newTabs || !setTab || !setTabs || !freeTabs || !e->GetConnectWidget())
            return;
        // One value is a distance repeated; several are the stops themselves.
        std::vector<int> dlu = stops;
        if (dlu.empty())
            dlu.push_back(32);
        if (dlu.size() == 1) {
            int d = std::max(1, dlu[0]);
            dlu.clear();
            for (int i = 1; i <= 64; ++i)
                dlu.push_back(d * i);
        }
        void* tabs = newTabs(static_cast<int>(dlu.size()), 0);
        for (size_t i = 0; i < dlu.size(); ++i) {
            int px = static_cast<int>(dlu[i] * 2 * t.sx + 0.5);
            setTab(tabs, static_cast<int>(i), 0 /* left */, px * 1024 /* pango units */);
        }
        setTabs(e->GetConnectWidget(), tabs);
        freeTabs(tabs);
    }

    // The purpose GTK was told for an edit's widget (-1 when it cannot say).
    static int InputPurposeOf(wxTextCtrl* e)
    {
        typedef int (*GetIntFn)(void*);
        static GetIntFn entryPurpose =
            reinterpret_cast<GetIntFn>(dlsym(RTLD_DEFAULT, "gtk_entry_get_input_purpose"));
        static GetIntFn viewPurpose =
            reinterpret_cast<GetIntFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_get_input_purpose"));
        GetIntFn get = e->IsMultiLine() ? viewPurpose : entryPurpose;
        return get && e->GetConnectWidget() ? get(e->GetConnectWidget()) : -1;
    }

    void OnPreedit(HWND h, const std::string& utf8)
    {
        if (nSyncing || !IsLive(h))
            return;
        ImeTrack& track = imeTrack[h];
        if (!utf8.empty()) {
            track.bComposing = true;
            CString text = Utf8ToCString(utf8);
            Deliver(h, [h, text] { AfxImeCompose(h, text); });
            return;
        }
        if (!track.bComposing)
            return;
        // An input method may empty the composition just before it commits: wait for the
        // commit before taking this as Esc.
        wxTheApp->CallAfter([this, h] {
            auto it = imeTrack.find(h);
            if (it == imeTrack.end() || !it->second.bComposing)
                return;
            it->second.bComposing = false;
            Deliver(h, [h] { AfxImeCancel(h); });
        });
    }

    void OnInsertText(HWND h, const std::string& utf8)
    {
        if (nSyncing || !IsLive(h) || utf8.empty())
            return;
        ImeTrack& track = imeTrack[h];
        CString text = Utf8ToCString(utf8);
        if (track.bComposing) {
            track.bComposing = false;
            Deliver(h, [h, text] { AfxImeCommit(h, text, FALSE); });
        } else {
            // The Enter key a text view takes is the model's carriage return.
            CString chars = text;
            chars.Replace("\n", "\r");
            Deliver(h, [h, chars] { AfxImeTypeChars(h, chars); });
        }
    }

    // Forgets what was kept for a window whose widget went.
    void ForgetWindow(HWND h)
    {
        dirty.erase(h);
        imageMarks.erase(h);
        toolMarks.erase(h);
        imeTrack.erase(h);
        shownPictures.erase(h);
        shownStatic.erase(h);
        shownIcon.erase(h);
        shownImeOpen.erase(h);
        shownTabs.erase(h);
        // A window made later at the same address is given the keyboard anew.
        if (hShownFocus == h)
            hShownFocus = nullptr;
    }

    WxDeliver Deliverer()
    {
        return [this](HWND h, std::function<void()> fn) { Deliver(h, fn); };
    }

    // Where a point of a model window is on the screen.
    wxPoint ScreenPoint(HWND h, CPoint pt)
    {
        auto it = widgets.find(h);
        if (it == widgets.end())
            return wxDefaultPosition;
        if (CDrawnList* d = dynamic_cast<CDrawnList*>(it->second))
            return d->ClientToScreen(d->WidgetPoint(pt));
        auto t = tops.find(topOf[h]);
        double sx = t == tops.end() ? 1.0 : t->second.sx, sy = t == tops.end() ? 1.0 : t->second.sy;
        return it->second->ClientToScreen(
            wxPoint(static_cast<int>(pt.x * sx + 0.5), static_cast<int>(pt.y * sy + 0.5)));
    }

    // The model's point of a window under a point of the screen (the other way round).
    CPoint ModelPoint(HWND h, const wxPoint& screen)
    {
        wxWindow* w = widgets[h];
        if (CDrawnList* d = dynamic_cast<CDrawnList*>(w))
            return d->ModelPoint(d->ScreenToClient(screen));
        auto t = tops.find(topOf[h]);
        double sx = t == tops.end() ? 1.0 : t->second.sx, sy = t == tops.end() ? 1.0 : t->second.sy;
        wxPoint pt = w->ScreenToClient(screen);
        return CPoint(static_cast<int>(pt.x / sx + 0.5), static_cast<int>(pt.y / sy + 0.5));
    }

    // Builds the widgets of the model windows below h that have none yet.
    void BuildChildren(const Top& t, HWND hTop, HWND h)
    {
        wxWindow* pParent = widgets[h];
        for (HWND c : h->children) {
            // A list's header is drawn by the list's widget.
            if (c->IsClass("SysHeader32") && h->IsClass("SysListView32"))
                continue;
            if (!widgets.count(c)) {
                widgets[c] = MakeWidget(t, c, pParent);
                topOf[c] = hTop;
                parentOf[c] = h;
                OnWindowChanged(c, WNDCHG_WINDOW | WNDCHG_STATE | WNDCHG_ITEMS, -1);
            }
            BuildChildren(t, hTop, c);
        }
    }

    // -- the user's actions reach the model ---------------------------------------------

    static void Click(HWND h)
    {
        if (CButton* p = dynamic_cast<CButton*>(h->pWnd))
            p->Click();
        else
            h->pWnd->NotifyParent(BN_CLICKED);
    }

    void OnEditText(HWND h, wxTextCtrl* e)
    {
        if (nSyncing || !IsLive(h))
            return;
        CString typed = ModelLines(e->GetValue());
        if (typed == h->strText)
            return;
        // The model's rules hold for the keyboard too: the limit in bytes, digits only.
        const CEditState& state = h->Extra<CEditState>();
        bool bRefuse = state.nLimit > 0 && typed.GetLength() > state.nLimit;
        if (h->dwStyle & ES_NUMBER) {
            // Only what was typed must be digits: the program may have put "1,500" there.
            const CString& was = h->strText;
            int nFront = 0;
            while (nFront < typed.GetLength() && nFront < was.GetLength() &&
                   typed[nFront] == was[nFront])
                ++nFront;
            int nBack = 0;
            while (nBack < typed.GetLength() - nFront && nBack < was.GetLength() - nFront &&
                   typed[typed.GetLength() - 1 - nBack] == was[was.GetLength() - 1 - nBack])
                ++nBack;
            for (int i = nFront; i < typed.GetLength() - nBack; ++i) {
                if (typed[i] < '0' || typed[i] > '9')
                    bRefuse = true;
            }
        }
        if (bRefuse) {
            wxBell();
            OnWindowChanged(h, WNDCHG_WINDOW, -1);
            ScheduleSync();
            return;
        }
        Deliver(h, [h, typed] { h->pWnd->SetWindowText(typed); });
    }

    template <class F> void Deliver(HWND h, F fn)
    {
        if (!IsLive(h) || nSyncing)
            return;
        // The widget changed itself; should the model not follow, the widget goes back. A
        // list's rows report their own changes.
        OnWindowChanged(h, h->IsClass("SysListView32") ? WNDCHG_WINDOW : WNDCHG_WINDOW | WNDCHG_STATE,
                        -1);
        fn();
        DispatchPosted();
        ScheduleSync();
    }

    void ScheduleSync()
    {
        EndFinishedModals();
        if (bSyncPending || !wxTheApp)
            return;
        bSyncPending = true;
        wxTheApp->CallAfter([this] {
            bSyncPending = false;
            SyncAll();
        });
    }

    void EndFinishedModals()
    {
        for (auto& kv : tops) {
            if (!kv.second.bModal)
                continue;
            wxDialog* pDlg = static_cast<wxDialog*>(kv.second.pWin);
            CDialog* pModel = IsLive(kv.first) ? dynamic_cast<CDialog*>(kv.first->pWnd) : nullptr;
            if (pDlg->IsModal() && (!pModel || pModel->IsEnded()))
                pDlg->EndModal(pModel ? static_cast<int>(pModel->GetEndCode()) : IDCANCEL);
        }
    }

    // -- the model reaches the widgets ----------------------------------------------------

    // What a push button's widget shows of its picture: rebuilt when the picture changes.
    struct PictureShown {
        int cx = 0;
        std::vector<uint32_t> pixels; // empty: the caption
        bool operator==(const PictureShown& o) const { return cx == o.cx && pixels == o.pixels; }
    };
    std::map<HWND, PictureShown> shownPictures;

    static PictureShown PictureMark(const CBitmap* pPicture)
    {
        PictureShown mark;
        if (pPicture) {
            mark.cx = pPicture->Width();
            mark.pixels = pPicture->Pixels();
        }
        return mark;
    }

    // A new widget in place of the one a window has (a button going from caption to
    // picture or back), in the same place of the tab order.
    wxWindow* RemakeWidget(const Top& t, HWND h)
    {
        wxWindow* pOld = widgets[h];
        bool bFocused = wxWindow::FindFocus() == pOld;
        wxWindow* w = MakeWidget(t, h, pOld->GetParent());
        w->MoveAfterInTabOrder(pOld);
        widgets[h] = w;
        pOld->Destroy();
        if (bFocused)
            w->SetFocus();
        return w;
    }

    void SyncPicture(const Top& t, HWND h, wxWindow*& w)
    {
        const CBitmap* pPicture = ButtonPicture(h);
        PictureShown mark = PictureMark(pPicture);
        PictureShown& shown = shownPictures[h];
        if (mark == shown)
            return;
        if (mark.pixels.empty() != shown.pixels.empty()) {
            w = RemakeWidget(t, h);
            return;
        }
        shown = mark;
        static_cast<wxButton*>(w)->SetBitmapLabel(WxBitmapOf(*pPicture));
    }

    void SyncWidget(const Top& t, HWND h, wxWindow* w, const Dirty& d)
    {
        bool bTop = tops.count(h) != 0;
        if (!bTop && h->IsClass("Button") && dynamic_cast<wxButton*>(w))
            SyncPicture(t, h, w);
        if (!bTop) {
            wxRect r = Scaled(t, h->rect);
            if (h->IsClass("Static") && (h->dwStyle & SS_CENTERIMAGE) && dynamic_cast<wxStaticText*>(w))
                PlaceStatic(t, h, w);
            else if (h->IsClass("Static") && dynamic_cast<wxStaticBitmap*>(w))
                w->Move(r.GetPosition());
            else if (w->GetRect() != r && !h->IsClass("ComboBox"))
                w->SetSize(r);
            else if (h->IsClass("ComboBox") && w->GetPosition() != r.GetPosition())
                w->Move(r.GetPosition());
            bool bShow = (h->dwStyle & WS_VISIBLE) != 0;
            if (w->IsShown() != bShow)
                w->Show(bShow);
        } else {
            if (w->GetLabel() != ToWx(h->strText))
                w->SetLabel(ToWx(h->strText));
            SyncTopIcon(h, static_cast<wxTopLevelWindow*>(w));
        }
        bool bEnable = (h->dwStyle & WS_DISABLED) == 0;
        if (w->IsEnabled() != bEnable && !bTop)
            w->Enable(bEnable);
        if (h->IsClass("Button")) {
            DWORD k = ButtonKind(h);
            bool bPicture = !shownPictures[h].pixels.empty();
            if (!bPicture && w->GetLabel() != ToWx(h->strText))
                w->SetLabel(ToWx(h->strText));
            int nCheck = h->Extra<CButtonState>().nCheck;
            if (IsCheckKind(k)) {
                wxCheckBox* c = static_cast<wxCheckBox*>(w);
                wxCheckBoxState s = nCheck == BST_CHECKED ? wxCHK_CHECKED
                                    : nCheck == BST_INDETERMINATE && c->Is3State()
                                        ? wxCHK_UNDETERMINED
                                        : wxCHK_UNCHECKED;
                if (c->Get3StateValue() != s)
                    c->Set3StateValue(s);
            } else if (IsRadioKind(k)) {
                wxRadioButton* rb = static_cast<wxRadioButton*>(w);
                if (rb->GetValue() != (nCheck == BST_CHECKED))
                    rb->SetValue(nCheck == BST_CHECKED);
            }
        } else if (h->IsClass("Static")) {
            if (wxStaticText* s = dynamic_cast<wxStaticText*>(w)) {
                wxString label = StaticLabel(h);
                if (s->GetLabel() != label) {
                    s->SetLabel(label);
                    PlaceStatic(t, h, w);
                }
            } else if (wxStaticBitmap* b = dynamic_cast<wxStaticBitmap*>(w)) {
                SyncStaticPicture(h, b);
            }
        } else if (h->IsClass("Edit")) {
            wxTextCtrl* e = static_cast<wxTextCtrl*>(w);
            if (ModelLines(e->GetValue()) != h->strText)
                e->ChangeValue(WidgetLines(h->strText));
            bool bReadOnly = (h->dwStyle & ES_READONLY) != 0;
            if (e->IsEditable() == bReadOnly)
                e->SetEditable(!bReadOnly);
            SyncInputPurpose(h, e);
            if (e->IsMultiLine())
                SyncTabStops(t, h, e);
        } else if (h->IsClass("ComboBox")) {
            const CComboState& s = h->Extra<CComboState>();
            wxItemContainer* c = dynamic_cast<wxItemContainer*>(w);
            SyncItems(c, s.items);
            if (wxChoice* ch = dynamic_cast<wxChoice*>(w)) {
                if (ch->GetSelection() != s.nCurSel)
                    ch->SetSelection(s.nCurSel);
            } else if (wxComboBox* cb = dynamic_cast<wxComboBox*>(w)) {
                if (FromWx(cb->GetValue()) != h->strText)
                    cb->ChangeValue(ToWx(h->strText));
            }
        } else if (h->IsClass("ListBox")) {
            const CListBoxState& s = h->Extra<CListBoxState>();
            wxListBox* l = static_cast<wxListBox*>(w);
            SyncItems(l, s.items);
            if (l->HasMultipleSelection()) {
                for (int i = 0; i < s.items.Count(); ++i) {
                    if (l->IsSelected(i) != (s.items.At(i).bSelected != 0))
                        s.items.At(i).bSelected ? l->SetSelection(i) : l->Deselect(i);
                }
            } else if (l->GetSelection() != s.nCurSel) {
                if (s.nCurSel < 0)
                    l->SetSelection(wxNOT_FOUND);
                else
                    l->SetSelection(s.nCurSel);
            }
        } else if (h->IsClass("SysListView32")) {
            if (wxListCtrl* l = dynamic_cast<wxListCtrl*>(w))
                SyncList(h, l, d);
            else if (CDrawnList* dl = dynamic_cast<CDrawnList*>(w)) {
                dl->SyncScrollBar();
                w->Refresh();
            }
        } else if (h->IsClass("SysTabControl32")) {
            if (wxNotebook* nb = dynamic_cast<wxNotebook*>(w))
                SyncTabs(h, nb);
        } else if (h->IsClass("SysTreeView32")) {
            if (wxTreeCtrl* t = dynamic_cast<wxTreeCtrl*>(w))
                SyncTree(h, t);
        } else if (h->IsClass("ToolbarWindow32")) {
            if (wxToolBar* tb = dynamic_cast<wxToolBar*>(w))
                SyncToolBar(h, tb);
        } else if (h->IsClass("msctls_progress32")) {
            const CProgressState& s = h->Extra<CProgressState>();
            wxGauge* g = static_cast<wxGauge*>(w);
            int range = std::max(1, s.nUpper - s.nLower);
            if (g->GetRange() != range)
                g->SetRange(range);
            int v = std::min(range, std::max(0, s.nPos - s.nLower));
            if (g->GetValue() != v)
                g->SetValue(v);
        } else if (h->IsClass("msctls_updown32")) {
            w->Refresh();
        } else if (h->bInvalid) {
            // Windows with their own painting: dialogs, views, custom windows.
            WxRefreshInvalid(w, h, t.sx, t.sy);
        }
    }

    // The keyboard goes where the model's code puts the focus (the editor a click opens in
    // a table cell, the field a check sends the user back to); the user's own moves of
    // the focus stay with the widgets.
    HWND hShownFocus = nullptr;

    void SyncFocus()
    {
        HWND hFocus = AfxGetUiState().hFocus;
        if (hFocus == hShownFocus)
            return;
        auto it = widgets.find(hFocus);
        if (hFocus && (it == widgets.end() || tops.count(hFocus)))
            return; // not on the screen (yet)
        if (hFocus && !wxGetTopLevelParent(it->second)->IsShown())
            return; // a dialog takes it once it shows
        hShownFocus = hFocus;
        if (hFocus && it->second->IsShownOnScreen() && it->second->IsEnabled() &&
            wxWindow::FindFocus() != it->second)
            it->second->SetFocus();
    }

    static void SyncItems(wxItemContainer* c, const CListItems& items)
    {
        bool bSame = static_cast<int>(c->GetCount()) == items.Count();
        for (int i = 0; bSame && i < items.Count(); ++i)
            bSame = c->GetString(static_cast<unsigned>(i)) == ToWx(items.At(i).text);
        if (bSame)
            return;
        c->Clear();
        for (int i = 0; i < items.Count(); ++i)
            c->Append(ToWx(items.At(i).text));
    }

    static void SyncList(HWND h, wxListCtrl* l, const Dirty& d)
    {
        CListCtrl* p = dynamic_cast<CListCtrl*>(h->pWnd);
        if (!p)
            return;
        int nCols = p->GetColumnCount();
        bool bColumns = l->GetColumnCount() != nCols;
        for (int c = 0; c < nCols; ++c) {
            char heading[256] = {};
            LVCOLUMN col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = heading;
            col.cchTextMax = sizeof heading;
            p->GetColumn(c, &col);
            if (bColumns) {
                if (c == 0)
                    l->DeleteAllColumns();
                l->InsertColumn(c, ToWx(heading), wxLIST_FORMAT_LEFT, col.cx);
                continue;
            }
            wxListItem shown;
            shown.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
            l->GetColumn(c, shown);
            if (shown.GetText() != ToWx(heading) || shown.GetWidth() != col.cx) {
                shown.SetText(ToWx(heading));
                shown.SetWidth(col.cx);
                l->SetColumn(c, shown);
            }
        }
        if (bColumns && nCols == 0)
            l->DeleteAllColumns();
        int n = p->GetItemCount();
        bool bAll = d.bAllItems || bColumns || l->GetItemCount() != n;
        if (l->GetItemCount() != n)
            l->SetItemCount(n);
        auto syncSelection = [p, l](int i) {
            bool bSel = (p->GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
            if (((l->GetItemState(i, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) != 0) != bSel)
                l->SetItemState(i, bSel ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        };
        if (bAll) {
            // The rows on the screen are painted again from the model.
            l->Refresh();
            for (int i = 0; i < n; ++i)
                syncSelection(i);
            return;
        }
        for (int i : d.items) {
            if (i >= n)
                continue;
            l->RefreshItem(i);
            syncSelection(i);
        }
    }

    void SyncAll()
    {
        if (!bStarted)
            return;
        ++nSyncing;
        CUiState& ui = AfxGetUiState();
        if (bTreeChanged) {
            // Windows that died: drop their widgets (the outermost one takes its children).
            std::vector<HWND> dead;
            for (auto& kv : widgets) {
                if (!IsLive(kv.first) || died.count(kv.first))
                    dead.push_back(kv.first);
            }
            died.clear();
            std::set<HWND> deadSet(dead.begin(), dead.end());
            for (HWND h : dead) {
                bool bOuter = !parentOf.count(h) || !deadSet.count(parentOf[h]);
                if (bOuter && !tops.count(h))
                    widgets[h]->Destroy();
            }
            for (HWND h : dead) {
                auto t = tops.find(h);
                if (t != tops.end()) {
                    if (!t->second.bModal)
                        t->second.pWin->Destroy();
                    tops.erase(t);
                }
                widgets.erase(h);
                topOf.erase(h);
                parentOf.erase(h);
                ForgetWindow(h);
            }
        }
        // Top-level windows shown in the model get a window on the screen.
        for (HWND h : ui.topLevel) {
            if (!IsLive(h) || tops.count(h))
                continue;
            CDialog* pDlg = dynamic_cast<CDialog*>(h->pWnd);
            if (pDlg && pDlg->IsModal())
                continue; // the modal handler shows those
            if (h->dwStyle & WS_VISIBLE)
                MakeTop(h);
        }
        if (bTreeChanged) {
            bTreeChanged = false;
            for (auto& kv : tops)
                BuildChildren(kv.second, kv.first, kv.first);
        }
        // Only the windows the model reported changed.
        std::map<HWND, Dirty> changed;
        changed.swap(dirty);
        for (auto& kv : changed) {
            auto w = widgets.find(kv.first);
            if (w == widgets.end() || !IsLive(kv.first))
                continue;
            auto t = tops.find(topOf[kv.first]);
            if (t != tops.end())
                SyncWidget(t->second, kv.first, w->second, kv.second);
        }
        for (auto& kv : tops) {
            HWND h = kv.first;
            Top& t = kv.second;
            if (CFrameWnd* pFrameModel = dynamic_cast<CFrameWnd*>(h->pWnd)) {
                wxFrame* pFrame = static_cast<wxFrame*>(t.pWin);
                wxString status = ToWx(pFrameModel->GetMessageText());
                if (pFrame->GetStatusBar() && pFrame->GetStatusBar()->GetStatusText() != status)
                    pFrame->SetStatusText(status);
            }
            bool bShow = (h->dwStyle & WS_VISIBLE) != 0;
            if (!t.bModal && t.pWin->IsShown() != bShow)
                t.pWin->Show(bShow);
        }
        SyncFocus();
        --nSyncing;
        EndFinishedModals();
    }

    // -- timers, posted messages and idle work ---------------------------------------------

    void Tick()
    {
        auto now = std::chrono::steady_clock::now();
        std::vector<std::pair<HWND, UINT_PTR>> due;
        std::set<std::pair<HWND, UINT_PTR>> seen;
        for (HWND h : AfxGetUiState().live) {
            for (auto& t : h->timers) {
                auto key = std::make_pair(h, t.first);
                seen.insert(key);
                auto it = timerDue.find(key);
                if (it == timerDue.end())
                    timerDue[key] = now + std::chrono::milliseconds(t.second);
                else if (now >= it->second) {
                    due.push_back(key);
                    it->second = now + std::chrono::milliseconds(t.second);
                }
            }
        }
        for (auto it = timerDue.begin(); it != timerDue.end();) {
            if (!seen.count(it->first))
                it = timerDue.erase(it);
            else
                ++it;
        }
        for (auto& key : due) {
            if (IsLive(key.first) && key.first->timers.count(key.second))
                key.first->pWnd->FireTimer(key.second);
        }
        if (!due.empty() || CWinThread::HasPendingMessages()) {
            DispatchPosted();
            ScheduleSync();
        } else {
            EndFinishedModals();
        }
        if (AfxGetUiState().bQuit && wxTheApp->IsMainLoopRunning())
            wxTheApp->ExitMainLoop();
    }

    void OnIdle(wxIdleEvent& e)
    {
        e.Skip();
        DispatchPosted();
        if (CWinApp* pApp = AfxGetApp()) {
            static const LONG kMaxIdle = 16;
            for (LONG n = 0; n < kMaxIdle && pApp->OnIdle(n); ++n) {
            }
        }
        SyncAll();
        if (AfxGetUiState().bQuit)
            wxTheApp->ExitMainLoop();
    }

    // -- modal dialogs ----------------------------------------------------------------------

    // GTK matches patterns by case; Windows does not ("*.ZIP" finds "a.zip").
    static wxString CaselessPatterns(const CString& filter)
    {
        wxString in = ToWx(filter), out;
        bool bPattern = false;
        for (wxUniChar c : in) {
            if (c == '|') {
                bPattern = !bPattern;
                out += c;
            } else if (bPattern && c.IsAscii() && isalpha(static_cast<int>(c))) {
                out << '[' << static_cast<char>(tolower(static_cast<int>(c)))
                    << static_cast<char>(toupper(static_cast<int>(c))) << ']';
            } else {
                out += c;
            }
        }
        return out;
    }

    // The desktop's chooser; its answer goes through the model's OK (which may refuse it
    // and keep the dialog open: then the chooser comes again).
    INT_PTR RunFileDialog(CFileDialog* pDialog)
    {
        wxWindow* pParent = wxTheApp->GetTopWindow();
        CString filter = pDialog->GetFilterText();
        while (!pDialog->IsEnded() && pDialog->GetSafeHwnd()) {
            long style = pDialog->IsOpenDialog() ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST) : wxFD_SAVE;
            CString caption;
            pDialog->GetWindowText(caption);
            wxFileDialog chooser(pParent, ToWx(caption),
                                 wxString::FromUTF8(OsPath(pDialog->GetInitialFolder())),
                                 ToWx(pDialog->GetInitialName().Mid(
                                     FindLastPathSeparator(pDialog->GetInitialName()) + 1)),
                                 filter.IsEmpty() ? wxString(wxFileSelectorDefaultWildcardStr)
                                                  : CaselessPatterns(filter),
                                 style);
            if (pDialog->m_ofn.nFilterIndex > 0)
                chooser.SetFilterIndex(static_cast<int>(pDialog->m_ofn.nFilterIndex) - 1);
            if (chooser.ShowModal() != wxID_OK) {
                pDialog->EndDialog(IDCANCEL);
                break;
            }
            wxScopedCharBuffer utf8 = chooser.GetPath().utf8_str();
            pDialog->m_ofn.nFilterIndex = static_cast<DWORD>(chooser.GetFilterIndex() + 1);
            pDialog->SetDlgItemText(IDC_FILE_NAME,
                                    ProgramPath(std::string(utf8.data(), utf8.length())));
            pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        }
        return pDialog->GetEndCode();
    }

    // The desktop's folder chooser; a folder the caller's check refuses is explained and
    // the chooser comes again.
    INT_PTR RunFolderDialog(CFolderDialog* pDialog)
    {
        wxWindow* pParent = wxTheApp->GetTopWindow();
        CString start = pDialog->GetStartFolder();
        while (!pDialog->IsEnded() && pDialog->GetSafeHwnd()) {
            CString caption;
            pDialog->GetWindowText(caption);
            wxDirDialog chooser(pParent, ToWx(caption), wxString::FromUTF8(OsPath(start)),
                                wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
            if (chooser.ShowModal() != wxID_OK) {
                pDialog->EndDialog(IDCANCEL);
                break;
            }
            wxScopedCharBuffer utf8 = chooser.GetPath().utf8_str();
            CString folder = ProgramPath(std::string(utf8.data(), utf8.length()));
            CString status;
            if (!pDialog->Accepts(folder, &status)) {
                Show(status, caption, MB_OK | MB_ICONEXCLAMATION);
                start = folder;
                continue;
            }
            pDialog->SetDlgItemText(IDC_FOLDER_NAME, folder);
            pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        }
        return pDialog->GetEndCode();
    }

    INT_PTR RunModal(CDialog* pDialog) override
    {
        if (CFolderDialog* pFolder = dynamic_cast<CFolderDialog*>(pDialog))
            return RunFolderDialog(pFolder);
        HWND h = pDialog->GetSafeHwnd();
        if (!h)
            return pDialog->GetEndCode();
        if (CFileDialog* pFile = dynamic_cast<CFileDialog*>(pDialog))
            return RunFileDialog(pFile);
        Top& t = MakeTop(h);
        t.bModal = true;
        wxDialog* pDlg = static_cast<wxDialog*>(t.pWin);
        SyncAll();
        if (!pDialog->IsEnded())
            pDlg->ShowModal();
        // The model's window is destroyed by DoModal; the widgets go now.
        for (auto it = widgets.begin(); it != widgets.end();) {
            if (topOf[it->first] == h && it->first != h) {
                topOf.erase(it->first);
                parentOf.erase(it->first);
                ForgetWindow(it->first);
                it = widgets.erase(it);
            } else {
                ++it;
            }
        }
        widgets.erase(h);
        topOf.erase(h);
        tops.erase(h);
        ForgetWindow(h);
        pDlg->Destroy();
        if (!pDialog->IsEnded())
            pDialog->EndDialog(IDCANCEL);
        return pDialog->GetEndCode();
    }

    // -- message boxes ------------------------------------------------------------------------

    int Show(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) override
    {
        struct Choice {
            int id;
            const char* label;
        };
        std::vector<Choice> buttons;
        switch (nType & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons = {{IDOK, "OK"}, {IDCANCEL, "キャンセル"}};
            break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{IDABORT, "中止(&A)"}, {IDRETRY, "再試行(&R)"}, {IDIGNORE, "無視(&I)"}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}, {IDCANCEL, "キャンセル"}};
            break;
        case MB_YESNO:
            buttons = {{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}};
            break;
        case MB_RETRYCANCEL:
            buttons = {{IDRETRY, "再試行(&R)"}, {IDCANCEL, "キャンセル"}};
            break;
        default:
            buttons = {{IDOK, "OK"}};
            break;
        }
        size_t nDefault = (nType & MB_DEFMASK) == MB_DEFBUTTON2 ? 1
                          : (nType & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
        if (nDefault >= buttons.size())
            nDefault = 0;
        // Esc answers Cancel, or OK when that is the only button, as Windows does.
        int nEscape = -1;
        for (const Choice& c : buttons) {
            if (c.id == IDCANCEL)
                nEscape = IDCANCEL;
        }
        if (buttons.size() == 1)
            nEscape = IDOK;

        CString caption = lpszCaption ? CString(lpszCaption) : CString(AfxGetAppName());
        wxWindow* pParent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        for (auto& kv : tops) {
            if (kv.second.bModal && kv.second.pWin->IsShown())
                pParent = kv.second.pWin;
        }
        wxDialog dlg(pParent, wxID_ANY, ToWx(caption));
        dlg.SetFont(wxFont(wxFontInfo(10).FaceName(wxString::FromUTF8(MapFontFace("ＭＳ Ｐゴシック")))));
        wxBoxSizer* pMain = new wxBoxSizer(wxVERTICAL);
        wxBoxSizer* pRow = new wxBoxSizer(wxHORIZONTAL);
        wxArtID art;
        switch (nType & MB_ICONMASK) {
        case MB_ICONHAND:
            art = wxART_ERROR;
            break;
        case MB_ICONQUESTION:
            art = wxART_QUESTION;
            break;
        case MB_ICONEXCLAMATION:
            art = wxART_WARNING;
            break;
        case MB_ICONASTERISK:
            art = wxART_INFORMATION;
            break;
        default:
            break;
        }
        if (!art.empty())
            pRow->Add(new wxStaticBitmap(&dlg, wxID_ANY,
                                         wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX)),
                      0, wxALL, 12);
        CString text = lpszText ? CString(lpszText) : CString();
        text.Replace("\r\n", "\n");
        wxStaticText* pText = new wxStaticText(&dlg, wxID_ANY, ToWx(text));
        pText->Wrap(480);
        pRow->Add(pText, 1, wxALL | wxALIGN_CENTRE_VERTICAL, 12);
        pMain->Add(pRow, 1, wxEXPAND);
        wxBoxSizer* pButtons = new wxBoxSizer(wxHORIZONTAL);
        pButtons->AddStretchSpacer();
        int nAnswer = -1;
        for (size_t i = 0; i < buttons.size(); ++i) {
            wxButton* b =
                new wxButton(&dlg, wxID_ANY, wxString::FromUTF8(CStringToUtf8(buttons[i].label)));
            int id = buttons[i].id;
            b->Bind(wxEVT_BUTTON, [&dlg, &nAnswer, id](wxCommandEvent&) {
                nAnswer = id;
                dlg.EndModal(id);
            });
            boxButtons[id] = b;
            if (i == nDefault) {
                b->SetDefault();
                b->SetFocus();
            }
            pButtons->Add(b, 0, wxALL, 6);
        }
        pMain->Add(pButtons, 0, wxEXPAND | wxALL, 6);
        dlg.Bind(wxEVT_CHAR_HOOK, [&dlg, &nAnswer, nEscape](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_ESCAPE && nEscape > 0) {
                nAnswer = nEscape;
                dlg.EndModal(nEscape);
            } else {
                e.Skip();
            }
        });
        dlg.Bind(wxEVT_CLOSE_WINDOW, [&dlg, &nAnswer, nEscape](wxCloseEvent& e) {
            if (nEscape > 0) {
                nAnswer = nEscape;
                dlg.EndModal(nEscape);
            } else if (e.CanVeto()) {
                e.Veto();
            }
        });
        dlg.SetSizerAndFit(pMain);
        dlg.CentreOnParent();
        ShowingBox(&dlg);
        dlg.ShowModal();
        ShowingBox(nullptr);
        boxButtons.clear();
        return nAnswer > 0 ? nAnswer : buttons[nDefault].id;
    }

    void SetWaitCursor(BOOL bWait) override
    {
        if (bWait) {
            ++nBusy;
            wxBeginBusyCursor();
        } else if (nBusy > 0) {
            --nBusy;
            wxEndBusyCursor();
        }
    }

    // Long jobs: the screen's events, then the model's posted messages short of a quit.
    void PumpScreen() override
    {
        ++nPumpDepth;
        pOwner->Pump();
        AfxDispatchPostedUntilQuit();
        SyncAll();
        --nPumpDepth;
    }

    // Inside a long job's pump a quit message waits for the main loop.
    int nPumpDepth = 0;
    void DispatchPosted()
    {
        if (nPumpDepth > 0)
            AfxDispatchPostedUntilQuit();
        else
            AfxPumpPostedMessages();
    }

    wxDialog* pBox = nullptr;
    std::map<int, wxButton*> boxButtons;
    void ShowingBox(wxDialog* p) { pBox = p; }
};

namespace {

class CTickTimer : public wxTimer {
public:
    explicit CTickTimer(CWxBackend::Impl* p) : m_p(p) {}
    void Notify() override { m_p->Tick(); }

private:
    CWxBackend::Impl* m_p;
};

} // namespace

CWxBackend::CWxBackend() : m(new Impl) { m->pOwner = this; }

CWxBackend::~CWxBackend()
{
    if (m->bStarted) {
        CancelAfter();
        m->pTimer.reset();
        for (auto& kv : m->tops)
            kv.second.pWin->Destroy();
        m->tops.clear();
        m->widgets.clear();
        AfxSetModalHandler(m->pPrevModal);
        AfxSetMessageBoxHandler(m->pPrevBox);
        AfxSetScreenPump(nullptr);
        AfxSetWindowObserver(nullptr);
        wxTheApp->ProcessPendingEvents();
        wxEntryCleanup();
    }
}

namespace {

// Dialog templates give drop-down lists and list rows the height of a line of the dialog
// font; the desktop theme's padding would make them taller than their place.
void CompactControls()
{
    typedef void* (*NewFn)();
    typedef int (*LoadFn)(void*, const char*, long, void*);
    typedef void* (*ScreenFn)();
    typedef void (*AddFn)(void*, void*, unsigned);
    auto provider = reinterpret_cast<NewFn>(dlsym(RTLD_DEFAULT, "gtk_css_provider_new"));
    auto load = reinterpret_cast<LoadFn>(dlsym(RTLD_DEFAULT, "gtk_css_provider_load_from_data"));
    auto screen = reinterpret_cast<ScreenFn>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
    auto add = reinterpret_cast<AddFn>(
        dlsym(RTLD_DEFAULT, "gtk_style_context_add_provider_for_screen"));
    if (!provider || !load || !screen || !add || !screen())
        return;
    static const char kCss[] =
        "combobox button, combobox entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
        "treeview.view { padding-top: 0; padding-bottom: 0; }\n";
    void* css = provider();
    if (css && load(css, kCss, -1, nullptr))
        add(screen(), css, 800 /* GTK_STYLE_PROVIDER_PRIORITY_USER */);
}

} // namespace

BOOL CWxBackend::Initialize(int argc, char** argv, CString* pError)
{
    if (m->bStarted)
        return TRUE;
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        if (pError)
            *pError = "画面（ディスプレイ）がありません。デスクトップから起動するか、"
                      "xvfb-run -a を前に付けて起動してください。";
        return FALSE;
    }
    wxApp::SetInstance(new CWxApp);
    int nArgs = argc;
    if (!wxEntryStart(nArgs, argv) || !wxTheApp->CallOnInit()) {
        if (pError)
            *pError = "画面（ディスプレイ）に接続できません。";
        return FALSE;
    }
    CompactControls();
    wxTheApp->SetExitOnFrameDelete(false);
    wxTheApp->Bind(wxEVT_IDLE, [this](wxIdleEvent& e) { m->OnIdle(e); });
    m->bStarted = true;
    AfxSetWindowObserver(m.get());
    m->pPrevModal = AfxSetModalHandler(m.get());
    m->pPrevBox = AfxSetMessageBoxHandler(m.get());
    AfxSetScreenPump(m.get());
    m->pTimer.reset(new CTickTimer(m.get()));
    m->pTimer->Start(15);
    return TRUE;
}

int CWxBackend::Run()
{
    if (!m->bStarted)
        return -1;
    m->SyncAll();
    if (CWnd* pMain = AfxGetMainWnd()) {
        auto it = m->tops.find(pMain->GetSafeHwnd());
        if (it != m->tops.end())
            wxTheApp->SetTopWindow(it->second.pWin);
    }
    if (!AfxGetUiState().bQuit)
        wxTheApp->OnRun();
    CWinThread* pThread = AfxGetThread();
    return pThread ? pThread->GetExitCode() : AfxGetUiState().nQuitCode;
}

void CWxBackend::Pump()
{
    if (!m->bStarted)
        return;
    // A loop of its own when none runs yet, so the toolkit can draw.
    std::unique_ptr<wxEventLoopBase> loop;
    if (!wxEventLoopBase::GetActive())
        loop.reset(wxTheApp->GetTraits()->CreateEventLoop());
    wxEventLoopActivator activate(loop ? loop.get() : wxEventLoopBase::GetActive());
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    for (int i = 0; i < 100 && active->Pending(); ++i)
        active->Dispatch();
    active->YieldFor(wxEVT_CATEGORY_ALL);
    m->SyncAll();
}

void CWxBackend::Sync() { m->SyncAll(); }

void CWxBackend::After(int nMilliseconds, std::function<void()> fn)
{
    wxTimer* pTimer = new wxTimer;
    m->afterTimers.insert(pTimer);
    Impl* p = m.get();
    pTimer->Bind(wxEVT_TIMER, [p, pTimer, fn](wxTimerEvent&) {
        if (!p->afterTimers.erase(pTimer))
            return;
        fn();
        wxTheApp->CallAfter([pTimer] { delete pTimer; });
    });
    pTimer->StartOnce(std::max(1, nMilliseconds));
}

void CWxBackend::CancelAfter()
{
    for (wxTimer* pTimer : m->afterTimers) {
        pTimer->Stop();
        delete pTimer;
    }
    m->afterTimers.clear();
}

void CWxBackend::InstallHandlers()
{
    if (!m->bStarted)
        return;
    if (AfxGetModalHandler() != m.get())
        m->pPrevModal = AfxSetModalHandler(m.get());
    if (AfxGetMessageBoxHandler() != m.get())
        m->pPrevBox = AfxSetMessageBoxHandler(m.get());
    AfxSetScreenPump(m.get());
    AfxSetWindowObserver(m.get());
}

BOOL CWxBackend::HasWidget(HWND hWnd) { return m->widgets.count(hWnd) != 0; }

CString CWxBackend::GetWidgetText(HWND hWnd)
{
    auto it = m->widgets.find(hWnd);
    if (it == m->widgets.end())
        return CString();
    if (wxTextCtrl* e = dynamic_cast<wxTextCtrl*>(it->second))
        return ModelLines(e->GetValue());
    if (wxComboBox* c = dynamic_cast<wxComboBox*>(it->second))
        return FromWx(c->GetValue());
    if (wxChoice* c = dynamic_cast<wxChoice*>(it->second))
        return FromWx(c->GetStringSelection());
    if (dynamic_cast<wxStaticText*>(it->second) && it->second->GetConnectWidget()) {
        // The label's own text, as GTK shows it.
        typedef const char* (*TextFn)(void*);
        static TextFn text = reinterpret_cast<TextFn>(dlsym(RTLD_DEFAULT, "gtk_label_get_text"));
        if (text) {
            const char* shown = text(it->second->GetConnectWidget());
            return Utf8ToCString(shown ? shown : "");
        }
    }
    return FromWx(wxControl::RemoveMnemonics(it->second->GetLabel()));
}

CString CWxBackend::GetSystemMenuItems(HWND hTop)
{
    std::unique_ptr<wxMenu> pMenu(Impl::SystemMenuOf(hTop));
    CString items;
    for (wxMenuItem* pItem : pMenu ? pMenu->GetMenuItems() : wxMenuItemList()) {
        if (!pItem->IsSeparator())
            items += FromWx(pItem->GetItemLabelText()) + "\n";
    }
    return items;
}

BOOL CWxBackend::ChooseSystemMenu(HWND hTop, UINT nID)
{
    std::unique_ptr<wxMenu> pMenu(Impl::SystemMenuOf(hTop));
    auto it = m->tops.find(hTop);
    int id = Impl::kFirstSysCommand + static_cast<int>(nID);
    if (!pMenu || it == m->tops.end() || !pMenu->FindItem(id))
        return FALSE;
    wxCommandEvent e(wxEVT_MENU, id);
    e.SetEventObject(it->second.pWin);
    it->second.pWin->GetEventHandler()->ProcessEvent(e);
    Pump();
    return TRUE;
}

BOOL CWxBackend::TurnWheel(HWND hWnd, CPoint pt, int nNotches)
{
    auto it = m->widgets.find(hWnd);
    if (it == m->widgets.end())
        return FALSE;
    wxWindow* w = it->second;
    wxMouseEvent e(wxEVT_MOUSEWHEEL);
    wxPoint at = w->ScreenToClient(m->ScreenPoint(hWnd, pt));
    e.SetPosition(at);
    e.m_wheelRotation = nNotches * 120;
    e.m_wheelDelta = 120;
    e.m_linesPerAction = 3;
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
    Pump();
    return TRUE;
}

BOOL CWxBackend::IsScrollBarShown(HWND hList)
{
    auto it = m->widgets.find(hList);
    CDrawnList* d = it == m->widgets.end() ? nullptr : dynamic_cast<CDrawnList*>(it->second);
    return d && d->GetScrollBar()->IsShownOnScreen();
}

BOOL CWxBackend::DragScrollBar(HWND hList, int nPos)
{
    auto it = m->widgets.find(hList);
    CDrawnList* d = it == m->widgets.end() ? nullptr : dynamic_cast<CDrawnList*>(it->second);
    if (!d || !d->GetScrollBar()->IsShown())
        return FALSE;
    wxScrollBar* bar = d->GetScrollBar();
    bar->SetThumbPosition(nPos);
    wxScrollEvent e(wxEVT_SCROLL_THUMBTRACK, bar->GetId(), bar->GetThumbPosition(), wxVERTICAL);
    e.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(e);
    Pump();
    return TRUE;
}

int CWxBackend::GetInputPurpose(HWND hEdit)
{
    auto it = m->widgets.find(hEdit);
    wxTextCtrl* e = it == m->widgets.end() ? nullptr : dynamic_cast<wxTextCtrl*>(it->second);
    return e ? Impl::InputPurposeOf(e) : -1;
}

BOOL CWxBackend::IsWrapping(HWND hEdit)
{
    auto it = m->widgets.find(hEdit);
    wxTextCtrl* e = it == m->widgets.end() ? nullptr : dynamic_cast<wxTextCtrl*>(it->second);
    typedef int (*GetIntFn)(void*);
    static GetIntFn wrap =
        reinterpret_cast<GetIntFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_get_wrap_mode"));
    if (!e || !e->IsMultiLine() || !wrap || !e->GetConnectWidget())
        return FALSE;
    return wrap(e->GetConnectWidget()) != 0; // GTK_WRAP_NONE
}

int CWxBackend::GetFirstTabStop(HWND hEdit)
{
    auto it = m->widgets.find(hEdit);
    wxTextCtrl* e = it == m->widgets.end() ? nullptr : dynamic_cast<wxTextCtrl*>(it->second);
    typedef void* (*GetTabsFn)(void*);
    typedef void (*GetTabFn)(void*, int, int*, int*);
    typedef int (*SizeFn)(void*);
    typedef void (*FreeFn)(void*);
    static GetTabsFn tabs = reinterpret_cast<GetTabsFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_get_tabs"));
    static GetTabFn tab = reinterpret_cast<GetTabFn>(dlsym(RTLD_DEFAULT, "pango_tab_array_get_tab"));
    static SizeFn size = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "pango_tab_array_get_size"));
    static FreeFn freeTabs = reinterpret_cast<FreeFn>(dlsym(RTLD_DEFAULT, "pango_tab_array_free"));
    if (!e || !e->IsMultiLine() || !tabs || !tab || !size || !freeTabs || !e->GetConnectWidget())
        return -1;
    void* array = tabs(e->GetConnectWidget());
    if (!array)
        return -1;
    int align = 0, location = -1;
    if (size(array) > 0)
        tab(array, 0, &align, &location);
    freeTabs(array);
    return location < 0 ? -1 : location / 1024;
}

UINT CWxBackend::GetTitleButtons(HWND hTop)
{
    auto it = m->tops.find(hTop);
    if (it == m->tops.end())
        return 0;
    wxTopLevelWindow* w = it->second.pWin;
    typedef int (*GetBoolFn)(void*);
    static GetBoolFn deletable =
        reinterpret_cast<GetBoolFn>(dlsym(RTLD_DEFAULT, "gtk_window_get_deletable"));
    UINT n = 0;
    if (deletable && w->GetHandle() ? deletable(w->GetHandle()) : w->HasFlag(wxCLOSE_BOX))
        n |= TITLE_CLOSE;
    if (w->HasFlag(wxMINIMIZE_BOX))
        n |= TITLE_MINIMIZE;
    if (w->HasFlag(wxMAXIMIZE_BOX))
        n |= TITLE_MAXIMIZE;
    return n;
}

BOOL CWxBackend::GetTitleIcon(HWND hTop, CBitmap* pBitmap)
{
    auto it = m->tops.find(hTop);
    if (it == m->tops.end() || !pBitmap)
        return FALSE;
    wxIcon icon = it->second.pWin->GetIcon();
    if (!icon.IsOk())
        return FALSE;
    wxBitmap bmp;
    bmp.CopyFromIcon(icon);
    wxImage img = bmp.ConvertToImage();
    if (!img.IsOk() || !pBitmap->CreateCompatibleBitmap(nullptr, img.GetWidth(), img.GetHeight()))
        return FALSE;
    for (int y = 0; y < img.GetHeight(); ++y) {
        for (int x = 0; x < img.GetWidth(); ++x) {
            pBitmap->Pixels()[static_cast<size_t>(y) * img.GetWidth() + x] =
                (static_cast<uint32_t>(img.GetRed(x, y)) << 16) |
                (static_cast<uint32_t>(img.GetGreen(x, y)) << 8) | img.GetBlue(x, y);
        }
    }
    return TRUE;
}


BOOL CWxBackend::TypeKeys(HWND hWnd, const char* pszAscii)
{
    auto it = m->widgets.find(hWnd);
    if (it == m->widgets.end())
        return FALSE;
    wxWindow* w = it->second;
    wxTopLevelWindow* pTop = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(w));
    if (pTop) {
        pTop->Raise();
        FocusOnDisplay(pTop);
    }
    w->SetFocus();
    Pump();
    // The pointer over the window gives it the keyboard on a display without a window
    // manager.
    wxUIActionSimulator sim;
    sim.MouseMove(w->GetScreenRect().GetPosition() + wxPoint(4, 4));
    Pump();
    sim.MouseClick();
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(5);
        Pump();
    }
    sim.Text(pszAscii);
    for (int i = 0; i < 20; ++i) {
        wxMilliSleep(5);
        Pump();
    }
    return TRUE;
}

BOOL CWxBackend::InsertText(HWND hWnd, LPCSTR lpszText)
{
    auto it = m->widgets.find(hWnd);
    if (it == m->widgets.end())
        return FALSE;
    wxTextCtrl* e = dynamic_cast<wxTextCtrl*>(it->second);
    if (!e)
        return FALSE;
    // Focusing an entry selects all of it; the new text goes after what is there.
    e->SetFocus();
    e->SetInsertionPointEnd();
    e->WriteText(WidgetLines(lpszText));
    Pump();
    return TRUE;
}

BOOL CWxBackend::ClickButton(HWND hWnd)
{
    auto it = m->widgets.find(hWnd);
    if (it == m->widgets.end())
        return FALSE;
    wxWindow* w = it->second;
    wxUIActionSimulator sim;
    sim.MouseMove(w->GetScreenRect().GetPosition() + w->GetSize() / 2);
    Pump();
    sim.MouseClick();
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(5);
        Pump();
    }
    return TRUE;
}

BOOL CWxBackend::ChooseMenu(HWND hFrame, UINT nID)
{
    auto it = m->tops.find(hFrame);
    wxFrame* pFrame = it == m->tops.end() ? nullptr : dynamic_cast<wxFrame*>(it->second.pWin);
    wxMenuBar* pBar = pFrame ? pFrame->GetMenuBar() : nullptr;
    int nMenuId = wxID_NONE;
    for (auto& kv : m->menuCommand) {
        if (kv.second == nID)
            nMenuId = kv.first;
    }
    wxMenuItem* pItem = pBar && nMenuId != wxID_NONE ? pBar->FindItem(nMenuId) : nullptr;
    if (!pItem)
        return FALSE;
    // The menu asks the model for its items' state as it opens.
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, pItem->GetMenu());
    pFrame->GetEventHandler()->ProcessEvent(open);
    if (!pItem->IsEnabled())
        return FALSE;
    wxCommandEvent choose(wxEVT_MENU, nMenuId);
    choose.SetEventObject(pFrame);
    pFrame->GetEventHandler()->ProcessEvent(choose);
    Pump();
    return TRUE;
}

CString CWxBackend::GetMessageBoxButton(int nID)
{
    auto it = m->boxButtons.find(nID);
    return it == m->boxButtons.end() ? CString() : FromWx(it->second->GetLabel());
}

BOOL CWxBackend::AnswerMessageBox(int nID)
{
    auto it = m->boxButtons.find(nID);
    if (it == m->boxButtons.end() || !m->pBox)
        return FALSE;
    wxWindow* b = it->second;
    FocusOnDisplay(m->pBox);
    wxUIActionSimulator sim;
    sim.MouseMove(b->GetScreenRect().GetPosition() + b->GetSize() / 2);
    Pump();
    sim.MouseClick();
    for (int i = 0; i < 10 && m->pBox; ++i) {
        wxMilliSleep(5);
        Pump();
    }
    return TRUE;
}

CString CWxBackend::GetStatusText(HWND hFrame)
{
    auto it = m->tops.find(hFrame);
    wxFrame* pFrame = it == m->tops.end() ? nullptr : dynamic_cast<wxFrame*>(it->second.pWin);
    if (!pFrame || !pFrame->GetStatusBar())
        return CString();
    return FromWx(pFrame->GetStatusBar()->GetStatusText());
}

BOOL CWxBackend::SaveWindowPng(HWND hWnd, const std::string& osPath)
{
    auto it = m->tops.find(hWnd);
    if (it == m->tops.end())
        return FALSE;
    wxTopLevelWindow* pWin = it->second.pWin;
    for (int i = 0; i < 30; ++i) {
        pWin->Update();
        Pump();
        wxMilliSleep(10);
    }
    // The toolkit's own screen grab, looked up in the toolkit wx already loaded (no GTK
    // headers needed to build this).
    typedef void* (*GetWindowFn)(void*);
    typedef int (*SizeFn)(void*);
    typedef void* (*GrabFn)(void*, int, int, int, int);
    typedef int (*SaveFn)(void*, const char*, const char*, void**, ...);
    typedef void (*UnrefFn)(void*);
    auto getWindow = reinterpret_cast<GetWindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    auto width = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gdk_window_get_width"));
    auto height = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gdk_window_get_height"));
    auto grab = reinterpret_cast<GrabFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    auto save = reinterpret_cast<SaveFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_save"));
    auto unref = reinterpret_cast<UnrefFn>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    if (!getWindow || !width || !height || !grab || !save || !unref)
        return FALSE;
    void* gdk = pWin->GetHandle() ? getWindow(pWin->GetHandle()) : nullptr;
    if (!gdk)
        return FALSE;
    void* pixbuf = grab(gdk, 0, 0, width(gdk), height(gdk));
    if (!pixbuf)
        return FALSE;
    int ok = save(pixbuf, osPath.c_str(), "png", nullptr, nullptr);
    unref(pixbuf);
    return ok ? TRUE : FALSE;
}

// ---- tabs, trees, tool bars and the input method, as a user meets them ------------------

namespace {

template <class T> T* WidgetOf(const std::map<HWND, wxWindow*>& widgets, HWND h)
{
    auto it = widgets.find(h);
    return it == widgets.end() ? nullptr : dynamic_cast<T*>(it->second);
}

wxTreeItemId FindTreeItem(wxTreeCtrl* t, const wxTreeItemId& parent, HTREEITEM hItem)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId id = t->GetFirstChild(parent, cookie); id.IsOk();
         id = t->GetNextChild(parent, cookie)) {
        if (ModelItem(t, id) == hItem)
            return id;
        wxTreeItemId found = FindTreeItem(t, id, hItem);
        if (found.IsOk())
            return found;
    }
    return wxTreeItemId();
}

void Outline(wxTreeCtrl* t, const wxTreeItemId& parent, int nLevel, CString& out)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId id = t->GetFirstChild(parent, cookie); id.IsOk();
         id = t->GetNextChild(parent, cookie)) {
        for (int i = 0; i < nLevel; ++i)
            out += "  ";
        if (t->ItemHasChildren(id) && t->IsExpanded(id))
            out += "+";
        out += FromWx(t->GetItemText(id));
        if (t->GetSelection() == id)
            out += "*";
        out += "\n";
        Outline(t, id, nLevel + 1, out);
    }
}

int ToolIndex(HWND hBar, UINT nID)
{
    CToolBar* p = IsLive(hBar) ? dynamic_cast<CToolBar*>(hBar->pWnd) : nullptr;
    return p ? p->CommandToIndex(nID) : -1;
}

} // namespace

BOOL CWxBackend::SelectTab(HWND hTab, int nItem)
{
    wxNotebook* nb = WidgetOf<wxNotebook>(m->widgets, hTab);
    if (!nb || nItem < 0 || static_cast<size_t>(nItem) >= nb->GetPageCount())
        return FALSE;
    // As a click does: the strip asks before it changes (and the model answers).
    nb->SetSelection(static_cast<size_t>(nItem));
    Pump();
    return TRUE;
}

int CWxBackend::GetShownTab(HWND hTab, CString* pCaption)
{
    wxNotebook* nb = WidgetOf<wxNotebook>(m->widgets, hTab);
    int n = nb ? nb->GetSelection() : -1;
    if (pCaption)
        *pCaption = n >= 0 ? FromWx(nb->GetPageText(static_cast<size_t>(n))) : CString();
    return n;
}

BOOL CWxBackend::ClickTreeItem(HWND hTree, HTREEITEM hItem, BOOL bDouble)
{
    wxTreeCtrl* t = WidgetOf<wxTreeCtrl>(m->widgets, hTree);
    wxTreeItemId id = t ? FindTreeItem(t, t->GetRootItem(), hItem) : wxTreeItemId();
    wxRect r;
    if (!id.IsOk() || !t->GetBoundingRect(id, r, true))
        return FALSE;
    wxTopLevelWindow* pTop = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(t));
    if (pTop)
        FocusOnDisplay(pTop);
    wxUIActionSimulator sim;
    sim.MouseMove(t->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, r.height / 2)));
    Pump();
    bDouble ? sim.MouseDblClick() : sim.MouseClick();
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(5);
        Pump();
    }
    return TRUE;
}

BOOL CWxBackend::ExpandTreeItem(HWND hTree, HTREEITEM hItem, BOOL bExpand)
{
    wxTreeCtrl* t = WidgetOf<wxTreeCtrl>(m->widgets, hTree);
    wxTreeItemId id = t ? FindTreeItem(t, t->GetRootItem(), hItem) : wxTreeItemId();
    if (!id.IsOk() || !t->ItemHasChildren(id))
        return FALSE;
    // The button's own path: the widget asks before it opens or closes.
    bExpand ? t->Expand(id) : t->Collapse(id);
    Pump();
    return TRUE;
}

BOOL CWxBackend::PressTreeKey(HWND hTree, UINT nVirtKey)
{
    wxTreeCtrl* t = WidgetOf<wxTreeCtrl>(m->widgets, hTree);
    int nKeyCode = nVirtKey == VK_UP ? WXK_UP : nVirtKey == VK_DOWN ? WXK_DOWN
                 : nVirtKey == VK_LEFT ? WXK_LEFT : nVirtKey == VK_RIGHT ? WXK_RIGHT : 0;
    if (!t || !nKeyCode)
        return FALSE;
    if (wxTopLevelWindow* pTop = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(t)))
        FocusOnDisplay(pTop);
    t->SetFocus();
    Pump();
    wxUIActionSimulator sim;
    sim.Char(nKeyCode);
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(5);
        Pump();
    }
    return TRUE;
}

CString CWxBackend::GetTreeOutline(HWND hTree)
{
    wxTreeCtrl* t = WidgetOf<wxTreeCtrl>(m->widgets, hTree);
    CString out;
    if (t)
        Outline(t, t->GetRootItem(), 0, out);
    return out;
}

BOOL CWxBackend::ClickTool(HWND hBar, UINT nID)
{
    wxToolBar* tb = WidgetOf<wxToolBar>(m->widgets, hBar);
    int nIndex = ToolIndex(hBar, nID);
    if (!tb || nIndex < 0 || !tb->FindById(kFirstTool + nIndex) ||
        !tb->GetToolEnabled(kFirstTool + nIndex))
        return FALSE;
    wxCommandEvent click(wxEVT_TOOL, kFirstTool + nIndex);
    click.SetEventObject(tb);
    tb->ProcessWindowEvent(click);
    Pump();
    return TRUE;
}

BOOL CWxBackend::GetToolState(HWND hBar, UINT nID, BOOL* pEnabled, BOOL* pChecked)
{
    wxToolBar* tb = WidgetOf<wxToolBar>(m->widgets, hBar);
    int nIndex = ToolIndex(hBar, nID);
    if (!tb || nIndex < 0 || !tb->FindById(kFirstTool + nIndex))
        return FALSE;
    if (pEnabled)
        *pEnabled = tb->GetToolEnabled(kFirstTool + nIndex);
    if (pChecked)
        *pChecked = tb->GetToolState(kFirstTool + nIndex);
    return TRUE;
}

COLORREF CWxBackend::GetToolPixel(HWND hBar, UINT nID, int x, int y)
{
    wxToolBar* tb = WidgetOf<wxToolBar>(m->widgets, hBar);
    int nIndex = ToolIndex(hBar, nID);
    wxToolBarToolBase* pTool = tb && nIndex >= 0 ? tb->FindById(kFirstTool + nIndex) : nullptr;
    if (!pTool || !pTool->GetNormalBitmap().IsOk())
        return CLR_NONE;
    wxImage img = pTool->GetNormalBitmap().ConvertToImage();
    if (x < 0 || y < 0 || x >= img.GetWidth() || y >= img.GetHeight())
        return CLR_NONE;
    if (img.HasAlpha() && img.GetAlpha(x, y) == 0)
        return CLR_NONE;
    return RGB(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}

BOOL CWxBackend::FeedPreedit(HWND hEdit, LPCSTR lpszComposition)
{
    wxTextCtrl* e = WidgetOf<wxTextCtrl>(m->widgets, hEdit);
    typedef void (*EmitFn)(void*, const char*, ...);
    auto emit = reinterpret_cast<EmitFn>(dlsym(RTLD_DEFAULT, "g_signal_emit_by_name"));
    if (!e || !emit || !e->GetConnectWidget())
        return FALSE;
    std::string utf8 = CStringToUtf8(lpszComposition);
    emit(e->GetConnectWidget(), "preedit-changed", utf8.c_str());
    Pump();
    return TRUE;
}

BOOL CWxBackend::FeedCommit(HWND hEdit, LPCSTR lpszResult)
{
    wxTextCtrl* e = WidgetOf<wxTextCtrl>(m->widgets, hEdit);
    if (e && e->IsMultiLine()) {
        // The text view's commit: in at the cursor, as typing puts it.
        typedef int (*InsertFn)(void*, const char*, int, int);
        auto insert = reinterpret_cast<InsertFn>(
            dlsym(RTLD_DEFAULT, "gtk_text_buffer_insert_interactive_at_cursor"));
        void* buffer = Impl::TextBufferOf(e);
        if (!insert || !buffer)
            return FALSE;
        std::string utf8 = CStringToUtf8(lpszResult);
        insert(buffer, utf8.c_str(), static_cast<int>(utf8.size()), 1);
        FeedPreedit(hEdit, "");
        Pump();
        return TRUE;
    }
    typedef void (*InsertFn)(void*, const char*, int, int*);
    auto insert = reinterpret_cast<InsertFn>(dlsym(RTLD_DEFAULT, "gtk_editable_insert_text"));
    if (!e || !insert || !e->GetHandle())
        return FALSE;
    std::string utf8 = CStringToUtf8(lpszResult);
    // The entry's commit: the text goes in at the caret, then the composition is emptied.
    int nPos = static_cast<int>(e->GetInsertionPoint());
    insert(e->GetHandle(), utf8.c_str(), static_cast<int>(utf8.size()), &nPos);
    e->SetInsertionPoint(nPos);
    FeedPreedit(hEdit, "");
    Pump();
    return TRUE;
}

int CWxBackend::GetListRowCount(HWND hList)
{
    wxListCtrl* l = WidgetOf<wxListCtrl>(m->widgets, hList);
    return l ? static_cast<int>(l->GetItemCount()) : -1;
}

BOOL CWxBackend::IsListRowSelected(HWND hList, int nItem)
{
    wxListCtrl* l = WidgetOf<wxListCtrl>(m->widgets, hList);
    return l && nItem >= 0 && nItem < l->GetItemCount() &&
           (l->GetItemState(nItem, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) != 0;
}

BOOL CWxBackend::ClickListRow(HWND hList, int nItem)
{
    wxListCtrl* l = WidgetOf<wxListCtrl>(m->widgets, hList);
    if (!l || nItem < 0 || nItem >= l->GetItemCount())
        return FALSE;
    l->EnsureVisible(nItem);
    Pump();
    wxRect r;
    if (!l->GetItemRect(nItem, r))
        return FALSE;
    if (wxTopLevelWindow* pTop = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(l)))
        FocusOnDisplay(pTop);
    wxUIActionSimulator sim;
    sim.MouseMove(l->ClientToScreen(wxPoint(r.x + 10, r.y + r.height / 2)));
    Pump();
    sim.MouseClick();
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(5);
        Pump();
    }
    return TRUE;
}

BOOL CWxBackend::ClickAt(HWND hWnd, CPoint pt, BOOL bRight)
{
    if (!m->widgets.count(hWnd))
        return FALSE;
    wxWindow* w = m->widgets[hWnd];
    if (wxTopLevelWindow* pTop = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(w)))
        FocusOnDisplay(pTop);
    wxUIActionSimulator sim;
    sim.MouseMove(m->ScreenPoint(hWnd, pt));
    Pump();
    sim.MouseClick(bRight ? wxMOUSE_BTN_RIGHT : wxMOUSE_BTN_LEFT);
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(5);
        Pump();
    }
    return TRUE;
}

BOOL CWxBackend::PressKeys(const char* pszAscii)
{
    wxWindow* pFocus = wxWindow::FindFocus();
    if (!pFocus || !pszAscii)
        return FALSE;
    if (wxTopLevelWindow* pTop = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(pFocus)))
        FocusOnDisplay(pTop);
    Pump();
    wxUIActionSimulator sim;
    for (const char* p = pszAscii; *p; ++p) {
        if (*p == '\r')
            sim.Char(WXK_RETURN);
        else
            sim.Text(std::string(1, *p).c_str());
        for (int i = 0; i < 4; ++i) {
            wxMilliSleep(5);
            Pump();
        }
    }
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(5);
        Pump();
    }
    return TRUE;
}

BOOL CWxBackend::GetWidgetRect(HWND hWnd, HWND hRelativeTo, CRect* pRect)
{
    if (!pRect || !m->widgets.count(hWnd) || !m->widgets.count(hRelativeTo))
        return FALSE;
    wxRect r = m->widgets[hWnd]->GetScreenRect();
    CPoint a = m->ModelPoint(hRelativeTo, r.GetTopLeft());
    CPoint b = m->ModelPoint(hRelativeTo, r.GetBottomRight() + wxPoint(1, 1));
    pRect->SetRect(a.x, a.y, b.x, b.y);
    return TRUE;
}

BOOL CWxBackend::GrabWidget(HWND hWnd, CBitmap* pBitmap)
{
    auto it = m->widgets.find(hWnd);
    if (it == m->widgets.end() || !pBitmap || !it->second->IsShownOnScreen())
        return FALSE;
    wxWindow* w = it->second;
    for (int i = 0; i < 10; ++i) {
        wxGetTopLevelParent(w)->Update();
        Pump();
        wxMilliSleep(10);
    }
    // The screen itself (the root window holds what every window shows there), read
    // through the toolkit wx already loaded.
    typedef void* (*RootFn)();
    typedef void* (*GrabFn)(void*, int, int, int, int);
    typedef unsigned char* (*PixelsFn)(void*);
    typedef int (*IntFn)(void*);
    typedef void (*UnrefFn)(void*);
    auto root = reinterpret_cast<RootFn>(dlsym(RTLD_DEFAULT, "gdk_get_default_root_window"));
    auto grab = reinterpret_cast<GrabFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    auto pixels = reinterpret_cast<PixelsFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels"));
    auto stride = reinterpret_cast<IntFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_rowstride"));
    auto channels = reinterpret_cast<IntFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_n_channels"));
    auto width = reinterpret_cast<IntFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_width"));
    auto height = reinterpret_cast<IntFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_height"));
    auto unref = reinterpret_cast<UnrefFn>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    if (!root || !grab || !pixels || !stride || !channels || !width || !height || !unref ||
        !root())
        return FALSE;
    wxRect r = w->GetScreenRect();
    void* pixbuf = grab(root(), r.x, r.y, r.width, r.height);
    if (!pixbuf)
        return FALSE;
    int cx = width(pixbuf), cy = height(pixbuf), nStride = stride(pixbuf), n = channels(pixbuf);
    const unsigned char* p = pixels(pixbuf);
    BOOL ok = n >= 3 && pBitmap->CreateCompatibleBitmap(nullptr, cx, cy);
    for (int y = 0; ok && y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
            const unsigned char* px =
                p + static_cast<size_t>(y) * nStride + static_cast<size_t>(x) * n;
            pBitmap->Pixels()[static_cast<size_t>(y) * cx + x] =
                (static_cast<uint32_t>(px[0]) << 16) | (static_cast<uint32_t>(px[1]) << 8) | px[2];
        }
    }
    unref(pixbuf);
    return ok;
}
