// Tabs, trees and tool bars on the screen: built from the model's controls, kept in step
// with them, and the user's clicks, keys and expanding handed to the model.
#include "platform/wx/WxBackend.h"

#include "platform/wx/WxBackendImpl.h"

#include <cmath>

wxWindow* CWxBackend::Impl::MakeTabs(HWND h, wxWindow* pParent, const wxPoint& pos,
                                     const wxSize& size) {
    wxNotebook* nb = new wxNotebook(pParent, wxID_ANY, pos, size);
    // Tabs that do not fit the strip scroll behind arrows, as a one-line tab strip does; the
    // toolkit would otherwise ask for the width of every tab, and be laid out narrower than
    // that and complain whenever the window is sized down.
    typedef void (*ScrollableFn)(void*, int);
    static ScrollableFn scrollable =
        reinterpret_cast<ScrollableFn>(dlsym(RTLD_DEFAULT, "gtk_notebook_set_scrollable"));
    if (scrollable && nb->GetHandle())
        scrollable(nb->GetHandle(), 1);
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

void CWxBackend::Impl::SyncTabs(HWND h, wxNotebook* nb) {
    const CTabState& s = h->Extra<CTabState>();
    ImageListMark mark = MarkOf(s.pImages);
    if (!(imageMarks[h] == mark)) {
        imageMarks[h] = mark;
        nb->AssignImageList(WxImagesOf(s.pImages));
    }
    size_t nItems = s.items.size();
    WxTrimNotebook(nb, nItems);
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
    if (s.nCurSel >= 0 && nb->GetSelection() != s.nCurSel) {
        nb->ChangeSelection(static_cast<size_t>(s.nCurSel));
        // Showing a page of the tab's own raises it above its siblings.
        WxRaiseOverNotebook(nb);
    }
}

void WxRaiseOverNotebook(wxNotebook* nb) {
    // The strip's own (empty) pages come up over its siblings whenever the toolkit shows
    // them (a page chosen, the strip shown again): they go below, and the program's page
    // windows laid over the strip back on top, or those would be covered and take no clicks.
    // A control with no window of its own cannot be raised; lowering the pages uncovers it.
    for (size_t i = 0; i < nb->GetPageCount(); ++i)
        nb->GetPage(i)->Lower();
    const wxRect area = nb->GetRect();
    for (wxWindow* pSibling : nb->GetParent()->GetChildren())
        if (pSibling != nb && pSibling->IsShown() && pSibling->GetRect().Intersects(area))
            pSibling->Raise();
}

namespace {

// A strip's least size as last measured while it showed: a hidden widget measures nothing.
struct CLeastSize : public wxClientData {
    wxSize size;
};

} // namespace

wxSize WxNotebookLeastSize(wxNotebook* nb) {
    typedef void (*SizeFn)(void*, int*, int*);
    typedef void (*SetSizeFn)(void*, int, int);
    static SizeFn width =
        reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
    static SizeFn height =
        reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_height"));
    static SizeFn request =
        reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_size_request"));
    static SetSizeFn setRequest =
        reinterpret_cast<SetSizeFn>(dlsym(RTLD_DEFAULT, "gtk_widget_set_size_request"));
    auto* pKept = static_cast<CLeastSize*>(nb->GetClientObject());
    void* pWidget = nb->GetHandle();
    if (width && height && request && setRequest && pWidget && nb->IsShown()) {
        // wx asks the toolkit for the strip's last size; that request is no least size of
        // the strip's own, so it is set aside while the strip is measured.
        int nAskedX = -1, nAskedY = -1;
        request(pWidget, &nAskedX, &nAskedY);
        setRequest(pWidget, -1, -1);
        int nLeastX = 0, nNaturalX = 0, nLeastY = 0, nNaturalY = 0;
        width(pWidget, &nLeastX, &nNaturalX);
        height(pWidget, &nLeastY, &nNaturalY);
        setRequest(pWidget, nAskedX, nAskedY);
        if (!pKept) {
            pKept = new CLeastSize;
            nb->SetClientObject(pKept);
        }
        pKept->size = wxSize(nLeastX, nLeastY);
    }
    return pKept ? pKept->size : wxSize(0, 0);
}

wxWindow* CWxBackend::Impl::MakeTree(HWND h, wxWindow* pParent, const wxPoint& pos,
                                     const wxSize& size) {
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

void CWxBackend::Impl::SyncTreeLevel(wxTreeCtrl* t, const CTreeState::Node& parentNode,
                                     const wxTreeItemId& parent, bool bImages,
                                     const CTreeState::Node* pSelected, wxTreeItemId& selected) {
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

void CWxBackend::Impl::SyncTree(HWND h, wxTreeCtrl* t) {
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

wxWindow* CWxBackend::Impl::MakeToolBar(HWND h, wxWindow* pParent, const wxPoint& pos,
                                        const wxSize& size) {
    wxToolBar* tb =
        new wxToolBar(pParent, wxID_ANY, pos, size, wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    // A tool under the mouse tells what it does in the frame's status bar.
    tb->Bind(wxEVT_TOOL_ENTER, [this, h](wxCommandEvent& e) {
        CToolBar* p = IsLive(h) ? dynamic_cast<CToolBar*>(h->pWnd) : nullptr;
        CFrameWnd* pFrame = p ? dynamic_cast<CFrameWnd*>(p->GetParentFrame()) : nullptr;
        if (!pFrame)
            return;
        int nIndex = e.GetSelection() - kFirstTool;
        if (e.GetSelection() < 0 || nIndex < 0 || nIndex >= p->GetCount())
            pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
        else
            pFrame->SetMessageText(p->GetButtonStatusText(nIndex));
        ScheduleSync();
    });
    tb->Bind(wxEVT_TOOL, [this, h](wxCommandEvent& e) {
        int nIndex = e.GetId() - kFirstTool;
        Deliver(h, [h, nIndex] {
            if (auto* p = dynamic_cast<CToolBar*>(h->pWnd))
                p->ClickButton(p->GetItemID(nIndex));
        });
    });
    return tb;
}

void CWxBackend::Impl::SyncToolBar(HWND h, wxToolBar* tb) {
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
            // The label is not drawn on the bar (no text style); the desktop lists it in
            // the bar's overflow menu when the window is too narrow for every button.
            CString label = p->GetButtonTip(nIndex);
            if (label.IsEmpty())
                label = p->GetButtonStatusText(nIndex);
            tb->AddTool(kFirstTool + nIndex, ToWx(label), bmp, grey.IsOk() ? grey : wxNullBitmap,
                        (b.nStyle & TBBS_CHECKBOX) ? wxITEM_CHECK : wxITEM_NORMAL,
                        ToWx(p->GetButtonTip(nIndex)), ToWx(p->GetButtonStatusText(nIndex)));
        }
        tb->Realize();
        // The desktop's buttons may be larger than the model's; the model's buttons grow
        // to match, so every button shows, and the frame lays out its view below the bar
        // as the screen shows it.
        wxSize best = tb->GetBestSize();
        CSize model = p->CalcFixedLayout(TRUE, TRUE);
        int nButtons = 0;
        for (const CToolBarState::Button& b : s.buttons)
            nButtons += (b.nStyle & TBBS_SEPARATOR) ? 0 : 1;
        CSize button(s.sizeButton);
        if (best.y > model.cy)
            button.cy += best.y - model.cy;
        if (best.x > model.cx && nButtons > 0)
            button.cx += (best.x - model.cx + nButtons - 1) / nButtons;
        if (button != s.sizeButton) {
            CSize image(s.sizeImage);
            wxTheApp->CallAfter([this, h, button, image] {
                CToolBar* pBar = IsLive(h) ? dynamic_cast<CToolBar*>(h->pWnd) : nullptr;
                if (!pBar)
                    return;
                pBar->SetSizes(button, image);
                if (CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pBar->GetParentFrame()))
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
        if (tb->GetToolEnabled(id) != bEnable) {
            // The desktop draws a disabled tool's picture as it is: the bar's own picture
            // of a disabled button takes its place.
            wxBitmap shown = bEnable ? BitmapOf(s.images[0], b.iImage)
                                     : BitmapOf(s.images[2], b.iImage);
            if (shown.IsOk())
                tb->SetToolNormalBitmap(id, shown);
            tb->EnableTool(id, bEnable);
        }
        if (b.nStyle & TBBS_CHECKBOX) {
            bool bCheck = (b.nStyle & TBBS_CHECKED) != 0;
            if (tb->GetToolState(id) != bCheck)
                tb->ToggleTool(id, bCheck);
        }
    }
}

namespace {

// The frame's status bar, drawn from the model's panes: the message pane's text at the
// left, the indicators in sunken boxes at the right (a disabled one empty).
class CStatusPanel : public wxPanel {
public:
    CStatusPanel(wxWindow* pParent, HWND h, const wxPoint& pos, const wxSize& size)
        : wxPanel(pParent, wxID_ANY, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
          m_h(h) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    }

    // The widths of the panes on the screen: the indicators as their texts need, the
    // stretching panes sharing the rest.
    std::vector<wxRect> PaneRects(wxDC& dc) const {
        std::vector<wxRect> rects;
        CStatusBar* p = IsLive(m_h) ? dynamic_cast<CStatusBar*>(m_h->pWnd) : nullptr;
        if (!p)
            return rects;
        const int n = p->GetCount();
        const wxSize size = GetClientSize();
        std::vector<int> widths(static_cast<size_t>(n), -1);
        int fixed = 0, stretch = 0;
        for (int i = 0; i < n; ++i) {
            if (p->GetPaneStyle(i) & SBPS_STRETCH) {
                ++stretch;
                continue;
            }
            int cx = dc.GetTextExtent(ToWx(p->GetPaneText(i))).x + 12;
            widths[static_cast<size_t>(i)] = cx;
            fixed += cx + 2;
        }
        int free = std::max(0, size.x - fixed - 4);
        int x = 2;
        for (int i = 0; i < n; ++i) {
            int cx = widths[static_cast<size_t>(i)];
            if (cx < 0)
                cx = stretch ? free / stretch : 0;
            rects.push_back(wxRect(x, 2, cx, std::max(0, size.y - 4)));
            x += cx + 2;
        }
        return rects;
    }

    void Paint() {
        wxPaintDC dc(this);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.Clear();
        CStatusBar* p = IsLive(m_h) ? dynamic_cast<CStatusBar*>(m_h->pWnd) : nullptr;
        if (!p)
            return;
        dc.SetFont(GetFont());
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
        const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
        dc.SetPen(wxPen(shadow));
        dc.DrawLine(0, 0, GetClientSize().x, 0);
        std::vector<wxRect> rects = PaneRects(dc);
        for (size_t i = 0; i < rects.size(); ++i) {
            const wxRect& r = rects[i];
            const int n = static_cast<int>(i);
            if (!(p->GetPaneStyle(n) & SBPS_NOBORDERS)) {
                dc.SetPen(wxPen(shadow));
                dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
                dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetLeft(), r.GetBottom());
                dc.SetPen(wxPen(light));
                dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetRight() + 1, r.GetBottom());
                dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
            }
            wxString text = ToWx(p->GetPaneShownText(n));
            if (text.empty())
                continue;
            wxDCClipper clip(dc, r);
            wxSize extent = dc.GetTextExtent(text);
            dc.DrawText(text, r.GetLeft() + 4, r.GetTop() + (r.GetHeight() - extent.y) / 2);
        }
    }

    // The text a pane shows, as drawn (for tests that read the screen).
    wxString PaneText(int nIndex) const {
        CStatusBar* p = IsLive(m_h) ? dynamic_cast<CStatusBar*>(m_h->pWnd) : nullptr;
        return p && nIndex < p->GetCount() ? ToWx(p->GetPaneShownText(nIndex)) : wxString();
    }

private:
    HWND m_h;
};

} // namespace

wxWindow* CWxBackend::Impl::MakeStatusBar(HWND h, wxWindow* pParent, const wxPoint& pos,
                                          const wxSize& size) {
    return new CStatusPanel(pParent, h, pos, size);
}

void CWxBackend::Impl::SyncStatusBar(const Top& t, HWND h, wxWindow* w) {
    // A bar the desktop's font makes taller than the model's makes the model's as tall.
    int nHeight = w->GetCharHeight() + 10;
    if (nHeight > h->rect.Height()) {
        wxTheApp->CallAfter([this, h, nHeight] {
            CStatusBar* pBar = IsLive(h) ? dynamic_cast<CStatusBar*>(h->pWnd) : nullptr;
            if (!pBar)
                return;
            pBar->SetMinHeight(nHeight);
            if (CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pBar->GetParentFrame()))
                pFrame->RecalcLayout();
            ScheduleSync();
        });
    }
    w->Refresh();
}

wxString CWxBackend::Impl::StatusPaneText(wxWindow* w, int nIndex) {
    CStatusPanel* p = dynamic_cast<CStatusPanel*>(w);
    return p ? p->PaneText(nIndex) : wxString();
}

namespace {

// An item wider than the list shows its whole text as a tool tip while the mouse rests on
// it; an item that fits shows none.
void TipCutItems(wxListBox* l) {
    l->Bind(wxEVT_MOTION, [l](wxMouseEvent& e) {
        e.Skip();
        const int n = l->HitTest(e.GetPosition());
        wxString tip;
        if (n != wxNOT_FOUND) {
            const wxString text = l->GetString(static_cast<unsigned>(n));
            wxClientDC dc(l);
            dc.SetFont(l->GetFont());
            int nBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, l);
            // The cell's padding (2 pixels a side) and the scroll bar take from the width.
            if (dc.GetTextExtent(text).x + 4 > l->GetClientSize().x - std::max(0, nBar))
                tip = text;
        }
        if (l->GetToolTipText() == tip)
            return;
        if (tip.empty())
            l->UnsetToolTip();
        else
            l->SetToolTip(tip);
    });
}

} // namespace

void CWxBackend::Impl::FitListRows(const Top& t, HWND h, wxListBox* l, bool bMade) {
    if (bMade)
        TipCutItems(l);
    typedef void* (*ColumnFn)(void*, int);
    typedef void* (*CellsFn)(void*);
    typedef void (*SizeFn)(void*, int, int);
    typedef void (*StyleFn)(void*, const char*, ...);
    typedef void (*FreeFn)(void*);
    static ColumnFn column =
        reinterpret_cast<ColumnFn>(dlsym(RTLD_DEFAULT, "gtk_tree_view_get_column"));
    static CellsFn cells = reinterpret_cast<CellsFn>(dlsym(RTLD_DEFAULT, "gtk_cell_layout_get_cells"));
    static SizeFn padding =
        reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gtk_cell_renderer_set_padding"));
    static SizeFn fixed =
        reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gtk_cell_renderer_set_fixed_size"));
    static StyleFn style = reinterpret_cast<StyleFn>(dlsym(RTLD_DEFAULT, "gtk_widget_style_get"));
    static FreeFn freeList = reinterpret_cast<FreeFn>(dlsym(RTLD_DEFAULT, "g_list_free"));
    if (!l->m_treeview || !column || !cells || !padding || !fixed || !style || !freeList)
        return;
    void* col = column(l->m_treeview, 0);
    if (!col)
        return;
    // The tree view adds its separator to every row's cells.
    // Rows are never lower than the space for a tree's expander, which a list has none of.
    typedef void* (*NewFn)();
    typedef int (*LoadFn)(void*, const char*, long, void*);
    typedef void* (*ContextFn)(void*);
    typedef void (*AddFn)(void*, void*, unsigned);
    static NewFn newCss = reinterpret_cast<NewFn>(dlsym(RTLD_DEFAULT, "gtk_css_provider_new"));
    static LoadFn loadCss =
        reinterpret_cast<LoadFn>(dlsym(RTLD_DEFAULT, "gtk_css_provider_load_from_data"));
    static ContextFn context =
        reinterpret_cast<ContextFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_style_context"));
    static AddFn addProvider =
        reinterpret_cast<AddFn>(dlsym(RTLD_DEFAULT, "gtk_style_context_add_provider"));
    static void* s_pNoExpander = nullptr;
    if (!s_pNoExpander && newCss && loadCss) {
        s_pNoExpander = newCss();
        loadCss(s_pNoExpander, "treeview { -GtkTreeView-expander-size: 0; }", -1, nullptr);
    }
    if (bMade && s_pNoExpander && context && addProvider)
        addProvider(context(l->m_treeview), s_pNoExpander, 800); // APPLICATION priority
    int nSeparator = 0;
    style(l->m_treeview, "vertical-separator", &nSeparator, nullptr);
    // A line of text (8 dialog units), or less when the template's height holds all the
    // items at a lower pitch, as a month list of twelve does; never lower than the font's
    // own height, or the glyphs of a long list's lines overlap.
    int nRow = static_cast<int>(16 * t.sy + 0.5);
    int nCount = static_cast<int>(l->GetCount());
    if (nCount > 0) {
        int nInside = Scaled(t, h->rect).height - 4; // the list's frame
        nRow = std::min(nRow, nInside / nCount);
    }
    const int nDpi = l->GetDPI().y > 0 ? l->GetDPI().y : 96;
    const int nFont = static_cast<int>(std::ceil(l->GetFont().GetFractionalPointSize() * nDpi / 72.0));
    nRow = std::max(nRow, std::max(nFont, l->GetCharHeight() - 2));
    nRow = std::max(1, nRow - nSeparator);
    struct Link {
        void* data;
        Link* next;
        Link* prev;
    };
    Link* first = static_cast<Link*>(cells(col));
    for (Link* p = first; p; p = p->next) {
        padding(p->data, 2, 0);
        fixed(p->data, -1, nRow);
    }
    freeList(first);
    typedef void (*ViewFn)(void*);
    static ViewFn autosize =
        reinterpret_cast<ViewFn>(dlsym(RTLD_DEFAULT, "gtk_tree_view_columns_autosize"));
    if (autosize)
        autosize(l->m_treeview);
}
