// What a user does on the screen, for tests and tools: tabs, trees, tool bars, lists, the
// input method, clicks, keys and what the screen shows of a window.
#include "platform/wx/WxBackend.h"

#include "platform/wx/WxBackendImpl.h"

// ---- tabs, trees, tool bars and the input method, as a user meets them ------------------

namespace {

template <class T> T* WidgetOf(const std::map<HWND, wxWindow*>& widgets, HWND h) {
    auto it = widgets.find(h);
    return it == widgets.end() ? nullptr : dynamic_cast<T*>(it->second);
}

// Searches depth first for the item whose model handle is hItem, testing each child before its own
// children. The parent passed in is not tested itself, and an invalid id means not found.
wxTreeItemId FindTreeItem(wxTreeCtrl* t, const wxTreeItemId& parent, HTREEITEM hItem) {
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

// Writes one line per item: two spaces for each level, + before an expanded item, * after the
// selected one. An expanded A holding a selected B gives "+A" and then "  B*". Items under a
// closed parent are listed too.
void Outline(wxTreeCtrl* t, const wxTreeItemId& parent, int nLevel, CString& out) {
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

// IsLive comes first because a dead handle must not be followed to its pWnd. The callers add
// kFirstTool to the index to get the wx tool id: index 3 is tool kFirstTool + 3.
int ToolIndex(HWND hBar, UINT nID) {
    CToolBar* p = IsLive(hBar) ? dynamic_cast<CToolBar*>(hBar->pWnd) : nullptr;
    return p ? p->CommandToIndex(nID) : -1;
}

} // namespace

// TRUE says that the change was asked for, not that it happened: a handler may veto it, and
// GetShownTab then still gives the old page.
BOOL CWxBackend::SelectTab(HWND hTab, int nItem) {
    wxNotebook* nb = WidgetOf<wxNotebook>(m->widgets, hTab);
    if (!nb || nItem < 0 || static_cast<size_t>(nItem) >= nb->GetPageCount())
        return FALSE;
    // As a click does: the strip asks before it changes (and the model answers).
    nb->SetSelection(static_cast<size_t>(nItem));
    Pump();
    return TRUE;
}

int CWxBackend::GetShownTab(HWND hTab, CString* pCaption) {
    wxNotebook* nb = WidgetOf<wxNotebook>(m->widgets, hTab);
    int n = nb ? nb->GetSelection() : -1;
    if (pCaption)
        *pCaption = n >= 0 ? FromWx(nb->GetPageText(static_cast<size_t>(n))) : CString();
    return n;
}

BOOL CWxBackend::GetTabDisplayRect(HWND hTab, HWND hRelativeTo, CRect* pRect) {
    wxNotebook* nb = WidgetOf<wxNotebook>(m->widgets, hTab);
    if (!pRect || !nb || nb->GetPageCount() == 0 || !m->widgets.count(hRelativeTo))
        return FALSE;
    Pump();
    wxRect r = nb->GetPage(0)->GetScreenRect();
    CPoint a = m->ModelPoint(hRelativeTo, r.GetTopLeft());
    // GetBottomRight is the last pixel inside, while a CRect ends one past it: a page at x 10, 100
    // wide, ends at 109 for wx and is passed on as 110.
    CPoint b = m->ModelPoint(hRelativeTo, r.GetBottomRight() + wxPoint(1, 1));
    pRect->SetRect(a.x, a.y, b.x, b.y);
    return TRUE;
}

// The answer is a BST_ value, or -1 for a widget that is no check box, radio button or toggle
// button. *pPushLike becomes TRUE for a toggle button alone and stays untouched when hButton has
// no widget.
int CWxBackend::GetShownCheck(HWND hButton, BOOL* pPushLike) {
    auto it = m->widgets.find(hButton);
    if (it == m->widgets.end())
        return -1;
    wxWindow* w = it->second;
    if (pPushLike)
        *pPushLike = FALSE;
    if (wxToggleButton* tb = dynamic_cast<wxToggleButton*>(w)) {
        if (pPushLike)
            *pPushLike = TRUE;
        return tb->GetValue() ? BST_CHECKED : BST_UNCHECKED;
    }
    if (wxCheckBox* c = dynamic_cast<wxCheckBox*>(w)) {
        wxCheckBoxState s = c->Get3StateValue();
        return s == wxCHK_CHECKED ? BST_CHECKED : s == wxCHK_UNDETERMINED ? BST_INDETERMINATE
                                                                          : BST_UNCHECKED;
    }
    if (wxRadioButton* rb = dynamic_cast<wxRadioButton*>(w))
        return rb->GetValue() ? BST_CHECKED : BST_UNCHECKED;
    return -1;
}

// Clicks with the real pointer, so the item must have a place on the screen: one under a closed
// parent has no rectangle and gives FALSE.
BOOL CWxBackend::ClickTreeItem(HWND hTree, HTREEITEM hItem, BOOL bDouble) {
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
    // The click comes back through the display as ordinary events, some time later. Ten rounds
    // wait at least 50 ms for them and run their handlers; TRUE means the click was sent, not that
    // it had an effect.
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(5);
        Pump();
    }
    return TRUE;
}

// An item without children is refused. A handler may still veto the change, so TRUE does not prove
// the new state; GetTreeOutline shows it by the + mark.
BOOL CWxBackend::ExpandTreeItem(HWND hTree, HTREEITEM hItem, BOOL bExpand) {
    wxTreeCtrl* t = WidgetOf<wxTreeCtrl>(m->widgets, hTree);
    wxTreeItemId id = t ? FindTreeItem(t, t->GetRootItem(), hItem) : wxTreeItemId();
    if (!id.IsOk() || !t->ItemHasChildren(id))
        return FALSE;
    // The button's own path: the widget asks before it opens or closes.
    bExpand ? t->Expand(id) : t->Collapse(id);
    Pump();
    return TRUE;
}

BOOL CWxBackend::PressTreeKey(HWND hTree, UINT nVirtKey) {
    wxTreeCtrl* t = WidgetOf<wxTreeCtrl>(m->widgets, hTree);
    int nKeyCode = nVirtKey == VK_UP      ? WXK_UP
                   : nVirtKey == VK_DOWN  ? WXK_DOWN
                   : nVirtKey == VK_LEFT  ? WXK_LEFT
                   : nVirtKey == VK_RIGHT ? WXK_RIGHT
                                          : 0;
    if (!t || !nKeyCode)
        return FALSE;
    if (wxTopLevelWindow* pTop = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(t)))
        FocusOnDisplay(pTop);
    // A simulated key goes to whatever has the focus, so the tree has to take it before the key is
    // sent; Pump gives it the chance.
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

CString CWxBackend::GetTreeOutline(HWND hTree) {
    wxTreeCtrl* t = WidgetOf<wxTreeCtrl>(m->widgets, hTree);
    CString out;
    if (t)
        Outline(t, t->GetRootItem(), 0, out);
    return out;
}

BOOL CWxBackend::ClickTool(HWND hBar, UINT nID) {
    wxToolBar* tb = WidgetOf<wxToolBar>(m->widgets, hBar);
    int nIndex = ToolIndex(hBar, nID);
    if (!tb || nIndex < 0 || !tb->FindById(kFirstTool + nIndex) ||
        !tb->GetToolEnabled(kFirstTool + nIndex))
        return FALSE;
    // The event is handed straight to the tool bar without the pointer. Nothing in wx then stops a
    // disabled tool, which is why its state is tested above.
    wxCommandEvent click(wxEVT_TOOL, kFirstTool + nIndex);
    click.SetEventObject(tb);
    tb->ProcessWindowEvent(click);
    Pump();
    return TRUE;
}

BOOL CWxBackend::GetToolState(HWND hBar, UINT nID, BOOL* pEnabled, BOOL* pChecked) {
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

// x and y count from the corner of the tool's normal bitmap, not of the bar. CLR_NONE covers a
// missing tool or bitmap, a point outside and a fully transparent pixel; a partly transparent one
// gives its colour unblended.
COLORREF CWxBackend::GetToolPixel(HWND hBar, UINT nID, int x, int y) {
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

BOOL CWxBackend::FeedPreedit(HWND hEdit, LPCSTR lpszComposition) {
    wxTextCtrl* e = WidgetOf<wxTextCtrl>(m->widgets, hEdit);
    typedef void (*EmitFn)(void*, const char*, ...);
    auto emit = reinterpret_cast<EmitFn>(dlsym(RTLD_DEFAULT, "g_signal_emit_by_name"));
    if (!e || !emit || !e->GetConnectWidget())
        return FALSE;
    std::string utf8 = CStringToUtf8(lpszComposition);
    // This announces the composition and inserts nothing; an empty string announces that it has
    // ended.
    emit(e->GetConnectWidget(), "preedit-changed", utf8.c_str());
    Pump();
    return TRUE;
}

BOOL CWxBackend::FeedCommit(HWND hEdit, LPCSTR lpszResult) {
    return FeedCommitUtf8(hEdit, CStringToUtf8(lpszResult));
}

// Takes UTF-8 directly, so text with no CP932 form can be committed too. FeedCommit joins here
// after converting.
BOOL CWxBackend::FeedCommitUtf8(HWND hEdit, const std::string& utf8) {
    wxTextCtrl* e = WidgetOf<wxTextCtrl>(m->widgets, hEdit);
    if (e && e->IsMultiLine()) {
        // The text view's commit: in at the cursor, as typing puts it.
        typedef int (*InsertFn)(void*, const char*, int, int);
        auto insert = reinterpret_cast<InsertFn>(
            dlsym(RTLD_DEFAULT, "gtk_text_buffer_insert_interactive_at_cursor"));
        void* buffer = Impl::TextBufferOf(e);
        if (!insert || !buffer)
            return FALSE;
        insert(buffer, utf8.c_str(), static_cast<int>(utf8.size()), 1);
        FeedPreedit(hEdit, "");
        Pump();
        return TRUE;
    }
    typedef void (*InsertFn)(void*, const char*, int, int*);
    auto insert = reinterpret_cast<InsertFn>(dlsym(RTLD_DEFAULT, "gtk_editable_insert_text"));
    if (!e || !insert || !e->GetHandle())
        return FALSE;
    // The entry's commit: the text goes in at the caret, then the composition is emptied.
    int nPos = static_cast<int>(e->GetInsertionPoint());
    // The length counts bytes but nPos counts characters, and GTK moves nPos past the new text:
    // two kana at caret 3 are 6 bytes and leave nPos at 5. The caret itself does not follow, hence
    // SetInsertionPoint.
    insert(e->GetHandle(), utf8.c_str(), static_cast<int>(utf8.size()), &nPos);
    e->SetInsertionPoint(nPos);
    FeedPreedit(hEdit, "");
    Pump();
    return TRUE;
}

// -1 means no such list, which keeps it apart from an empty list with 0 rows.
int CWxBackend::GetListRowCount(HWND hList) {
    wxListCtrl* l = WidgetOf<wxListCtrl>(m->widgets, hList);
    return l ? static_cast<int>(l->GetItemCount()) : -1;
}

BOOL CWxBackend::IsListRowSelected(HWND hList, int nItem) {
    wxListCtrl* l = WidgetOf<wxListCtrl>(m->widgets, hList);
    return l && nItem >= 0 && nItem < l->GetItemCount() &&
           (l->GetItemState(nItem, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) != 0;
}

BOOL CWxBackend::ClickListRow(HWND hList, int nItem) {
    wxListCtrl* l = WidgetOf<wxListCtrl>(m->widgets, hList);
    if (!l || nItem < 0 || nItem >= l->GetItemCount())
        return FALSE;
    // Scrolling has to be done before the rectangle is read, or the click would land where the row
    // used to be.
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

BOOL CWxBackend::ClickAt(HWND hWnd, CPoint pt, BOOL bRight) {
    if (!m->widgets.count(hWnd))
        return FALSE;
    wxWindow* w = m->widgets[hWnd];
    if (wxTopLevelWindow* pTop = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(w)))
        FocusOnDisplay(pTop);
    wxUIActionSimulator sim;
    // pt is in the model's coordinates of hWnd, so it is converted first. The move is pumped
    // before the button goes down, so that the widget can see the pointer arrive.
    sim.MouseMove(m->ScreenPoint(hWnd, pt));
    Pump();
    sim.MouseClick(bRight ? wxMOUSE_BTN_RIGHT : wxMOUSE_BTN_LEFT);
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(5);
        Pump();
    }
    return TRUE;
}

// Types into whichever window has the focus now, so the caller sets it beforehand; without one
// nothing is sent.
BOOL CWxBackend::PressKeys(const char* pszAscii) {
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
        // The pause of at least 20 ms lets the handlers of one character run before the next is
        // sent. With the final ten rounds, "ab" takes 4 + 4 + 10 = 18 rounds, 90 ms or more.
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

BOOL CWxBackend::PressKey(HWND hWnd, UINT nVirtKey, UINT nModifiers) {
    auto it = m->widgets.find(hWnd);
    if (it == m->widgets.end())
        return FALSE;
    // The toolkit's code of the key: the one the back end reads back as nVirtKey.
    int nKeyCode = 0;
    // WxVirtualKey maps from wx codes, so the way back is found by trying codes upward from 1; the
    // first match ends the loop. Lower-case letter codes are passed over and cannot be the answer.
    for (int code = 1; !nKeyCode && code <= WXK_WINDOWS_MENU; ++code) {
        if (WxVirtualKey(code) == nVirtKey && (code < 'a' || code > 'z'))
            nKeyCode = code;
    }
    if (!nKeyCode)
        return FALSE;
    wxWindow* w = it->second;
    if (wxTopLevelWindow* pTop = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(w)))
        FocusOnDisplay(pTop);
    w->SetFocus();
    Pump();
    // Control and Shift are the modifiers passed on; other bits of nModifiers have no effect.
    int nMods = ((nModifiers & MK_CONTROL) ? wxMOD_CONTROL : 0) |
                ((nModifiers & MK_SHIFT) ? wxMOD_SHIFT : 0);
    wxUIActionSimulator sim;
    sim.Char(nKeyCode, nMods);
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(5);
        Pump();
    }
    return TRUE;
}

// Works out the edges as GetTabDisplayRect does, but without a Pump: a layout change still waiting
// for events is not yet in the result.
BOOL CWxBackend::GetWidgetRect(HWND hWnd, HWND hRelativeTo, CRect* pRect) {
    if (!pRect || !m->widgets.count(hWnd) || !m->widgets.count(hRelativeTo))
        return FALSE;
    wxRect r = m->widgets[hWnd]->GetScreenRect();
    CPoint a = m->ModelPoint(hRelativeTo, r.GetTopLeft());
    CPoint b = m->ModelPoint(hRelativeTo, r.GetBottomRight() + wxPoint(1, 1));
    pRect->SetRect(a.x, a.y, b.x, b.y);
    return TRUE;
}

BOOL CWxBackend::GrabWidget(HWND hWnd, CBitmap* pBitmap) {
    auto it = m->widgets.find(hWnd);
    if (it == m->widgets.end() || !pBitmap || !it->second->IsShownOnScreen())
        return FALSE;
    wxWindow* w = it->second;
    // Painting is not immediate: ten rounds of repainting and waiting, 100 ms at least, give the
    // latest contents time to reach the screen before it is read.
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
    if (!root || !grab || !pixels || !stride || !channels || !width || !height || !unref || !root())
        return FALSE;
    wxRect r = w->GetScreenRect();
    // Reads by screen position, so another window lying over the widget is in the picture as well.
    void* pixbuf = grab(root(), r.x, r.y, r.width, r.height);
    if (!pixbuf)
        return FALSE;
    int cx = width(pixbuf), cy = height(pixbuf), nStride = stride(pixbuf), n = channels(pixbuf);
    const unsigned char* p = pixels(pixbuf);
    // A failure here skips the copy through ok instead of returning, so that the pixbuf, which
    // this method owns, still reaches unref.
    BOOL ok = n >= 3 && pBitmap->CreateCompatibleBitmap(nullptr, cx, cy);
    for (int y = 0; ok && y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
            // Rows lie nStride bytes apart, which may be more than width times channels: with 5
            // pixels of 3 bytes and a stride of 16, pixel (2, 1) starts at 16 + 6 = 22.
            const unsigned char* px =
                p + static_cast<size_t>(y) * nStride + static_cast<size_t>(x) * n;
            // Red goes into the high byte, the reverse of a COLORREF: bytes 10, 20, 30 hex become
            // 0x102030. The target rows have no padding, and a fourth channel is dropped.
            pBitmap->Pixels()[static_cast<size_t>(y) * cx + x] =
                (static_cast<uint32_t>(px[0]) << 16) | (static_cast<uint32_t>(px[1]) << 8) | px[2];
        }
    }
    unref(pixbuf);
    return ok;
}
