#pragma once
// The inside of the screen back end, shared by its rooms: WxBackend.cpp (start, loop, the
// window model kept in step), WxUserActions.cpp (what a user does, for tests and tools) and
// WxPainted.cpp (windows that paint themselves). Only platform/wx includes it.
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
#include <wx/display.h>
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
#include <wx/tglbtn.h>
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
#include "platform/ui/StatusBar.h"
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

namespace WxImpl {

class CWxApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Model text keeps CR LF line ends; widgets show LF.
inline CString ModelLines(const wxString& s) {
    CString t = FromWx(s);
    t.Replace("\r\n", "\n");
    t.Replace("\n", "\r\n");
    return t;
}

inline wxString WidgetLines(const CString& s) {
    CString t = s;
    t.Replace("\r\n", "\n");
    return ToWx(t);
}

inline bool IsLive(HWND h) {
    return WxIsLive(h);
}

inline DWORD ButtonKind(HWND h) {
    return h->dwStyle & BS_TYPEMASK;
}

inline bool IsCheckKind(DWORD k) {
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}

inline bool IsRadioKind(DWORD k) {
    return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
}

// A window whose own class handles WM_PAINT draws itself, whatever class it was made with.
inline bool PaintsItself(HWND h) {
    return h->pWnd && h->pWnd->FindMessageEntry(WM_PAINT, 0, 0) != nullptr;
}

inline bool IsPushLike(HWND h) {
    DWORD k = ButtonKind(h);
    return (h->dwStyle & BS_PUSHLIKE) && (IsCheckKind(k) || IsRadioKind(k));
}

// Whether a radio button is the first radio of its group in the template: no radio stands
// between it and the WS_GROUP control at or before it (or the first control), in z-order.
inline bool IsFirstRadioOfGroup(HWND h) {
    if (!h->pParent)
        return true;
    const std::vector<HWND>& sib = h->pParent->children;
    size_t i = 0;
    while (i < sib.size() && sib[i] != h)
        ++i;
    if (i == sib.size() || (h->dwStyle & WS_GROUP))
        return true;
    while (i > 0) {
        HWND prev = sib[--i];
        if (prev->IsClass("Button") && IsRadioKind(ButtonKind(prev)) && !IsPushLike(prev))
            return false;
        if (prev->dwStyle & WS_GROUP)
            return true;
    }
    return true;
}

// The picture a push button shows in place of its caption (BM_SETIMAGE), or NULL.
inline const CBitmap* ButtonPicture(HWND h) {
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

inline wxBitmap WxBitmapOf(const CBitmap& bitmap) {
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
inline wxBitmap BitmapOf(CImageList* pList, int nImage) {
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

inline ImageListMark MarkOf(CImageList* pList) {
    ImageListMark m;
    if (pList && pList->GetSafeHandle()) {
        m.hList = pList->GetSafeHandle();
        m.nCount = pList->GetImageCount();
    }
    return m;
}

inline wxImageList* WxImagesOf(CImageList* pList) {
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

inline HTREEITEM ModelItem(wxTreeCtrl* t, const wxTreeItemId& id) {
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
        : wxListCtrl(parent, wxID_ANY, pos, size, wxLC_REPORT | wxLC_VIRTUAL), m_h(h) {}

protected:
    wxString OnGetItemText(long item, long column) const override {
        CListCtrl* p = IsLive(m_h) ? dynamic_cast<CListCtrl*>(m_h->pWnd) : nullptr;
        if (!p || item < 0 || item >= p->GetItemCount())
            return wxString();
        return ToWx(p->GetItemText(static_cast<int>(item), static_cast<int>(column)));
    }

private:
    HWND m_h;
};

// A list box of several columns (LBS_MULTICOLUMN): the items run down a column and on into
// the next, the list scrolls sideways, and a click or a key chooses as in a list box. A
// GTK list box has one column only.
class CColumnList : public wxListCtrl {
public:
    CColumnList(wxWindow* parent, const wxPoint& pos, const wxSize& size)
        : wxListCtrl(parent, wxID_ANY, pos, size,
                     wxLC_LIST | wxLC_SINGLE_SEL | wxBORDER_SUNKEN | wxHSCROLL) {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
        KeepScrollBarsShown(m_widget);
    }

    // GTK shows scroll bars only while the mouse moves over a list; a clerk has to see
    // that there are more columns to the right.
    static void KeepScrollBarsShown(void* pWidget) {
        typedef unsigned long (*TypeFn)();
        typedef int (*IsAFn)(void*, unsigned long);
        typedef void (*SetFn)(void*, int);
        static TypeFn type =
            reinterpret_cast<TypeFn>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_type"));
        static IsAFn isA = reinterpret_cast<IsAFn>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
        static SetFn overlay = reinterpret_cast<SetFn>(
            dlsym(RTLD_DEFAULT, "gtk_scrolled_window_set_overlay_scrolling"));
        if (pWidget && type && isA && overlay && isA(pWidget, type()))
            overlay(pWidget, 0);
    }

    // The model's items and selection; FALSE when nothing had to change.
    void Follow(const CListItems& items, int nCurSel) {
        bool bSame = GetItemCount() == items.Count();
        for (int i = 0; bSame && i < items.Count(); ++i)
            bSame = GetItemText(i) == ToWx(items.At(i).text);
        if (!bSame) {
            DeleteAllItems();
            for (int i = 0; i < items.Count(); ++i)
                InsertItem(i, ToWx(items.At(i).text));
        }
        long nShown = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (nShown != nCurSel) {
            if (nShown >= 0)
                SetItemState(nShown, 0, wxLIST_STATE_SELECTED);
            if (nCurSel >= 0 && nCurSel < GetItemCount()) {
                SetItemState(nCurSel, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                EnsureVisible(nCurSel);
            }
        }
    }
};

// Two arrows one above the other, as an up-down control shows them.
class CSpinArrows : public wxWindow {
public:
    CSpinArrows(wxWindow* parent, const wxPoint& pos, const wxSize& size)
        : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_NONE) {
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
            wxPoint up[3] = {
                {cx - a, half / 2 + a / 2}, {cx + a, half / 2 + a / 2}, {cx, half / 2 - a / 2}};
            int mid = half + (s.y - half) / 2;
            wxPoint down[3] = {{cx - a, mid - a / 2}, {cx + a, mid - a / 2}, {cx, mid + a / 2}};
            dc.DrawPolygon(3, up);
            dc.DrawPolygon(3, down);
        });
    }
};

} // namespace WxImpl

namespace WxImpl {

// Without a window manager nobody gives a window the keyboard: ask the X server directly.
inline void FocusOnDisplay(wxTopLevelWindow* pTop) {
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

} // namespace WxImpl

using namespace WxImpl;

// Empties every tab strip in a window's tree before the window is destroyed.
void WxEmptyNotebooks(wxWindow* w);
// A read-only edit on the dialog's colour, an editable one on the toolkit's own.
void ShowReadOnly(wxTextCtrl* e, bool bReadOnly);
// Takes away the notebook's pages past the first nKeep, with no complaint of the toolkit.
void WxTrimNotebook(wxNotebook* nb, size_t nKeep);
// Puts the program's windows laid over a tab strip back on top of it.
void WxRaiseOverNotebook(wxNotebook* nb);
// The least size the toolkit can lay a tab strip out in (its borders, arrows and one tab).
wxSize WxNotebookLeastSize(wxNotebook* nb);

struct CWxBackend::Impl : public CModalHandler,
                          public CMessageBoxHandler,
                          public CScreenPump,
                          public CPopupMenuHandler,
                          public CWindowObserver {
    struct Top {
        wxTopLevelWindow* pWin = nullptr;
        double sx = 1.0, sy = 1.0;
        bool bModal = false;
        bool bDialog = false;
        bool bMaximizing = false; // asked the desktop to maximise; not done yet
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

    void OnWindowChanged(HWND h, UINT nWhat, int nItem) override {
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

    wxRect Scaled(const Top& t, const CRect& r) const {
        int x = static_cast<int>(r.left * t.sx + 0.5), y = static_cast<int>(r.top * t.sy + 0.5);
        int x2 = static_cast<int>(r.right * t.sx + 0.5),
            y2 = static_cast<int>(r.bottom * t.sy + 0.5);
        return wxRect(x, y, std::max(1, x2 - x), std::max(1, y2 - y));
    }

    // The font and the dialog base units of a dialog's template.
    void DialogFont(HWND h, wxTopLevelWindow* pWin, Top& t);

    // -- building -------------------------------------------------------------------

    // The buttons of the title bar the window's style asks for: no close box without a
    // system menu, minimize and maximize only when asked.
    static long FrameStyle(DWORD st) {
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
    static void NoCloseBoxUnlessAsked(wxTopLevelWindow* pWin, DWORD st) {
        typedef void (*SetBoolFn)(void*, int);
        static SetBoolFn deletable =
            reinterpret_cast<SetBoolFn>(dlsym(RTLD_DEFAULT, "gtk_window_set_deletable"));
        if (!(st & WS_SYSMENU) && deletable && pWin->GetHandle())
            deletable(pWin->GetHandle(), 0);
    }

    // A modeless window opened from a modal one (the address picker of a page in a modal
    // window) takes clicks and keys as on Windows: GTK would send its input to the modal
    // window's grab, unless it is in a window group of its own.
    static void OutsideModalGrab(wxTopLevelWindow* pWin) {
        typedef void* (*NewFn)();
        typedef void (*AddFn)(void*, void*);
        typedef void (*UnrefFn)(void*);
        static NewFn newGroup = reinterpret_cast<NewFn>(dlsym(RTLD_DEFAULT, "gtk_window_group_new"));
        static AddFn add =
            reinterpret_cast<AddFn>(dlsym(RTLD_DEFAULT, "gtk_window_group_add_window"));
        static UnrefFn unref = reinterpret_cast<UnrefFn>(dlsym(RTLD_DEFAULT, "g_object_unref"));
        if (!newGroup || !add || !unref || !pWin->GetHandle())
            return;
        void* group = newGroup();
        add(group, pWin->GetHandle());
        unref(group); // the window holds it
    }

    // Where a pop-up placed by the program shows on the screen, or wxDefaultPosition.
    wxPoint PopupPlace(HWND h);

    // A dialog inside another (a page, a short message): its own border and background, so
    // that it stands apart from what is under it, and its own painting.
    wxWindow* MakeChildDialog(const Top& t, HWND h, wxWindow* pParent, const wxPoint& pos,
                              const wxSize& size);

    // The up-down arrows beside a field: drawn here at the template's size (the desktop's
    // own spin buttons are far larger); a click on an arrow is the model's click.
    wxWindow* MakeSpin(HWND h, wxWindow* pParent, const wxPoint& pos, const wxSize& size);

    wxWindow* ParentWidget(HWND h) {
        auto it = widgets.find(h);
        return it == widgets.end() ? nullptr : it->second;
    }

    Top& MakeTop(HWND h);

    // The program's entries of a window menu, or NULL when it added none.
    static const int kFirstSysCommand = 0x5000;

    static wxMenu* SystemMenuOf(HWND h) {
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

    bool ShowSystemMenu(HWND h) {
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

    int MenuIdFor(UINT nCommand) {
        for (auto& kv : menuCommand) {
            if (kv.second == nCommand)
                return kv.first;
        }
        if (nNextMenuId >= 0x7FFE)
            return wxID_ANY;
        menuCommand[nNextMenuId] = nCommand;
        return nNextMenuId++;
    }

    UINT CommandOf(int nMenuId) const {
        auto it = menuCommand.find(nMenuId);
        return it == menuCommand.end() ? 0 : it->second;
    }

    wxMenu* MakeMenu(const std::vector<CResMenuItem>& items);
    // Whether a frame's kept place lies on a display; the model following the frame the
    // desktop shows (client area on the screen, maximised or not).
    static bool PlaceOnScreen(const CRect& r);
    // The client size of a frame the desktop places itself (no kept place), on a work
    // area of the given size.
    static wxSize FirstFrameSize(const wxSize& asked, const wxSize& work);
    void FollowFrame(HWND h);
    // A dialog with a sizing border that the user resized: the model gets the new size, in
    // its own pixels, and lays its controls out again.
    void FollowDialog(HWND h);
    // A menu of the model's items as they stand (states and checks), wx ids from nFirst up,
    // each id's command kept in commands.
    static wxMenu* MakePopup(HMENU hMenu, int nFirst, std::vector<UINT>& commands);

    void MakeFrameBars(HWND h, CFrameWnd* pModel, wxFrame* pFrame);

    void OnKey(HWND hTop, wxKeyEvent& e);

    wxWindow* MakeWidget(const Top& t, HWND h, wxWindow* pParent);

    // A combo box is as tall as an edit field of its template's row (14 dialog units, at
    // its own top, rounded as the field is; the template's own height is that of the open
    // list), whatever height the theme would give it.
    void FitCombo(const Top& t, HWND h, wxWindow* c, int cx);

    // A list box's rows are as tall as a line of the dialog's text (8 dialog units) with
    // no padding, or lower down to the font's height when that lets the template's height
    // hold every item, so that as many rows show as the template made room for. bMade:
    // the list is new.
    void FitListRows(const Top& t, HWND h, wxListBox* l, bool bMade);

    // -- static texts and pictures --------------------------------------------------------

    // The label as the toolkit takes it: without SS_NOPREFIX an ampersand marks the
    // underlined key, as on Windows; with it every ampersand shows ("B&Bハイツ").
    // The label of a static text, broken into lines that fit nWidth pixels as pMeasure
    // measures (no breaking without it).
    static wxString StaticLabel(HWND h, wxWindow* pMeasure, int nWidth);
    static wxString WrapToWidth(const CString& strText, wxWindow* pMeasure, int nWidth);

    // The caption a button, check box or radio button shows: with BS_MULTILINE wrapped to
    // the control's width less what the widget draws beside its text, since GTK never
    // wraps a button's label by itself.
    wxString ButtonCaption(const Top& t, HWND h, wxWindow* w);

    // SS_CENTERIMAGE centres the text vertically in the control's rectangle: the label is
    // as tall as its lines and sits in the middle.
    void PlaceStatic(const Top& t, HWND h, wxWindow* w);

    // The picture of an icon or bitmap control: the icon the program set (a resource id)
    // or the one its template names ("#128"), fitted into the control; the bitmap handle.
    static wxBitmap StaticPicture(HWND h, const wxSize& size);

    // A resource picture as an icon of the given size (its own size when none is given).
    static wxBitmap IconBitmap(UINT nID, const wxSize& size);

    std::map<HWND, std::pair<HICON, HBITMAP>> shownStatic;

    void SyncStaticPicture(HWND h, wxStaticBitmap* b);

    // The title bar's icon (CWnd::SetIcon), the big one first.
    std::map<HWND, HICON> shownIcon;

    void SyncTopIcon(HWND h, wxTopLevelWindow* pWin);

    // -- tabs, trees and tool bars --------------------------------------------------------

    // The strip of tabs; the pages are the model's own windows above it. A click asks the
    // model, which may refuse to leave the current tab; the strip then follows the model.
    wxWindow* MakeTabs(HWND h, wxWindow* pParent, const wxPoint& pos, const wxSize& size);

    std::map<HWND, ImageListMark> imageMarks;

    void SyncTabs(HWND h, wxNotebook* nb);

    // The tree widget shows the model's items; the user's clicks, keys and expanding go to
    // the model as its user actions, and the widget follows what the model then holds.
    wxWindow* MakeTree(HWND h, wxWindow* pParent, const wxPoint& pos, const wxSize& size);

    // Brings the children of one item in line: the items that still match keep their
    // widgets (and their open state), the rest are made anew.
    // Walks the model's items themselves: the tree of all buildings holds thousands of
    // rooms, and what each item last showed is kept with it, so an unchanged item costs a
    // comparison.
    void SyncTreeLevel(wxTreeCtrl* t, const CTreeState::Node& parentNode,
                       const wxTreeItemId& parent, bool bImages, const CTreeState::Node* pSelected,
                       wxTreeItemId& selected);

    void SyncTree(HWND h, wxTreeCtrl* t);

    // The frame's tool bar: buttons with the pictures of its image lists, enabled and
    // checked as the update handlers left them at idle; a click is the model's click.
    wxWindow* MakeToolBar(HWND h, wxWindow* pParent, const wxPoint& pos, const wxSize& size);

    struct ToolMark {
        std::vector<UINT> ids;
        std::vector<UINT> kinds;
        std::vector<int> images;
        ImageListMark lists[2];
        bool operator==(const ToolMark& o) const {
            return ids == o.ids && kinds == o.kinds && images == o.images &&
                   lists[0] == o.lists[0] && lists[1] == o.lists[1];
        }
    };
    std::map<HWND, ToolMark> toolMarks;

    void SyncToolBar(HWND h, wxToolBar* tb);
    // The frame's status bar: the model's panes, their widths and texts.
    wxWindow* MakeStatusBar(HWND h, wxWindow* pParent, const wxPoint& pos, const wxSize& size);
    void SyncStatusBar(const Top& t, HWND h, wxWindow* w);
    // The text a pane of a status bar widget shows; empty for another widget.
    static wxString StatusPaneText(wxWindow* w, int nIndex);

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

    static void OnPreeditSignal(void*, const char* pszText, void* pData) {
        ImeHook* k = static_cast<ImeHook*>(pData);
        k->p->OnPreedit(k->h, pszText ? pszText : "");
    }

    static void OnInsertTextSignal(void*, const char* pszText, int nLen, int*, void* pData) {
        ImeHook* k = static_cast<ImeHook*>(pData);
        if (pszText)
            k->p->OnInsertText(k->h, nLen < 0 ? std::string(pszText) : std::string(pszText, nLen));
    }

    static void OnBufferInsertSignal(void*, void*, const char* pszText, int nLen, void* pData) {
        OnInsertTextSignal(nullptr, pszText, nLen, nullptr, pData);
    }

    static void FreeHook(void* pData, void*) { delete static_cast<ImeHook*>(pData); }

    // The text view's buffer (NULL for an entry).
    static void* TextBufferOf(wxTextCtrl* e) {
        typedef void* (*BufferFn)(void*);
        static BufferFn buffer =
            reinterpret_cast<BufferFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_get_buffer"));
        return e->IsMultiLine() && buffer && e->GetConnectWidget() ? buffer(e->GetConnectWidget())
                                                                   : nullptr;
    }

    void HookInputMethod(HWND h, wxTextCtrl* e);

    // The model's switch of the input method, told to GTK as the field's purpose: figures
    // (input methods that know purposes type them directly) or a name (they compose).
    std::map<HWND, int> shownImeOpen;

    void SyncInputPurpose(HWND h, wxTextCtrl* e);

    // Tab stops of a multi-line edit (EM_SETTABSTOPS, in dialog units: a model pixel is
    // half of one across), as the text view's tab array.
    std::map<HWND, std::vector<int>> shownTabs;

    void SyncTabStops(const Top& t, HWND h, wxTextCtrl* e);

    // The purpose GTK was told for an edit's widget (-1 when it cannot say).
    static int InputPurposeOf(wxTextCtrl* e);

    void OnPreedit(HWND h, const std::string& utf8);

    void OnInsertText(HWND h, const std::string& utf8);

    // Forgets what was kept for a window whose widget went.
    void ForgetWindow(HWND h) {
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

    WxDeliver Deliverer() {
        return [this](HWND h, std::function<void()> fn) { Deliver(h, fn); };
    }

    // Where a point of a model window is on the screen.
    wxPoint ScreenPoint(HWND h, CPoint pt);

    // The model's point of a window under a point of the screen (the other way round).
    CPoint ModelPoint(HWND h, const wxPoint& screen);

    // Builds the widgets of the model windows below h that have none yet.
    void BuildChildren(const Top& t, HWND hTop, HWND h);
    // The model's focus follows the screen's into the widget of h.
    void FollowFocus(HWND h, wxWindow* w);

    // -- the user's actions reach the model ---------------------------------------------

    static void Click(HWND h) {
        if (CButton* p = dynamic_cast<CButton*>(h->pWnd))
            p->Click();
        else
            h->pWnd->NotifyParent(BN_CLICKED);
    }

    void OnEditText(HWND h, wxTextCtrl* e);

    template <class F> void Deliver(HWND h, F fn) {
        if (!IsLive(h) || nSyncing)
            return;
        // The widget changed itself; should the model not follow, the widget goes back. A
        // list's rows report their own changes.
        OnWindowChanged(
            h, h->IsClass("SysListView32") ? WNDCHG_WINDOW : WNDCHG_WINDOW | WNDCHG_STATE, -1);
        fn();
        DispatchPosted();
        ScheduleSync();
    }

    void ScheduleSync() {
        EndFinishedModals();
        if (bSyncPending || !wxTheApp)
            return;
        bSyncPending = true;
        wxTheApp->CallAfter([this] {
            bSyncPending = false;
            SyncAll();
        });
    }

    void EndFinishedModals() {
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

    static PictureShown PictureMark(const CBitmap* pPicture) {
        PictureShown mark;
        if (pPicture) {
            mark.cx = pPicture->Width();
            mark.pixels = pPicture->Pixels();
        }
        return mark;
    }

    // A new widget in place of the one a window has (a button going from caption to
    // picture or back), in the same place of the tab order.
    wxWindow* RemakeWidget(const Top& t, HWND h);

    void SyncPicture(const Top& t, HWND h, wxWindow*& w);

    void SyncWidget(const Top& t, HWND h, wxWindow* w, const Dirty& d);

    // The keyboard goes where the model's code puts the focus (the editor a click opens in
    // a table cell, the field a check sends the user back to); the user's own moves of
    // the focus stay with the widgets.
    HWND hShownFocus = nullptr;

    void SyncFocus();

    static void SyncItems(wxItemContainer* c, const CListItems& items);

    static void SyncList(HWND h, wxListCtrl* l, const Dirty& d);

    void SyncAll();

    // -- timers, posted messages and idle work ---------------------------------------------

    void Tick();

    void OnIdle(wxIdleEvent& e);

    // -- modal dialogs ----------------------------------------------------------------------

    // GTK matches patterns by case; Windows does not ("*.ZIP" finds "a.zip").
    static wxString CaselessPatterns(const CString& filter);

    // The desktop's chooser; its answer goes through the model's OK (which may refuse it
    // and keep the dialog open: then the chooser comes again).
    INT_PTR RunFileDialog(CFileDialog* pDialog);

    // The desktop's folder chooser; a folder the caller's check refuses is explained and
    // the chooser comes again.
    INT_PTR RunFolderDialog(CFolderDialog* pDialog);

    // Where a chooser opens: the folder asked for when it exists, else the last one chosen
    // in this run, else the home folder; never GTK's recent files, where a typed folder
    // is not taken.
    wxString ChooserFolder(const CString& asked) const;
    wxString lastChooserFolder;

    INT_PTR RunModal(CDialog* pDialog) override;

    // A message box's text: lines with tabs laid out as a table, the others wrapped.
    static wxSizer* MessageText(wxWindow* pParent, const CString& text);

    // -- message boxes ------------------------------------------------------------------------

    int Show(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) override;

    void SetWaitCursor(BOOL bWait) override {
        if (bWait) {
            ++nBusy;
            wxBeginBusyCursor();
        } else if (nBusy > 0) {
            --nBusy;
            wxEndBusyCursor();
        }
    }

    // Long jobs: the screen's events, then the model's posted messages short of a quit.
    // A model pop-up menu shown by the toolkit at the owner's point; the command chosen.
    UINT TrackPopup(HMENU hMenu, POINT pt, HWND hOwner) override;

    // The program's main loop: the toolkit's, unless one runs already (a test's own loop).
    BOOL RunScreenLoop() override {
        if (!bStarted || nPumpDepth > 0 || wxEventLoopBase::GetActive())
            return FALSE;
        pOwner->Run();
        return TRUE;
    }

    void PumpScreen() override {
        ++nPumpDepth;
        pOwner->Pump();
        AfxDispatchPostedUntilQuit();
        SyncAll();
        --nPumpDepth;
    }

    // Inside a long job's pump a quit message waits for the main loop.
    int nPumpDepth = 0;
    void DispatchPosted() {
        if (nPumpDepth > 0)
            AfxDispatchPostedUntilQuit();
        else
            AfxPumpPostedMessages();
    }

    wxDialog* pBox = nullptr;
    std::map<int, wxButton*> boxButtons;
    void ShowingBox(wxDialog* p) { pBox = p; }
};
