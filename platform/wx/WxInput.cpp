// The input method and the typing of edits: compositions and commits as the model's
// messages, the field's purpose told to GTK, tab stops of multi-line edits.
#include "platform/wx/WxBackend.h"

#include "platform/wx/WxBackendImpl.h"

void CWxBackend::Impl::HookInputMethod(HWND h, wxTextCtrl* e) {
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
    connect(view, "preedit-changed", reinterpret_cast<void (*)()>(&OnPreeditSignal), k, nullptr, 0);
    // The entry (or the buffer, which the view keeps to its end) owns the hook: it goes
    // when they do.
    if (buffer)
        connect(buffer, "insert-text", reinterpret_cast<void (*)()>(&OnBufferInsertSignal), k,
                &FreeHook, 0);
    else
        connect(view, "insert-text", reinterpret_cast<void (*)()>(&OnInsertTextSignal), k,
                &FreeHook, 0);
}

void CWxBackend::Impl::SyncInputPurpose(HWND h, wxTextCtrl* e) {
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

void CWxBackend::Impl::SyncTabStops(const Top& t, HWND h, wxTextCtrl* e) {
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

int CWxBackend::Impl::InputPurposeOf(wxTextCtrl* e) {
    typedef int (*GetIntFn)(void*);
    static GetIntFn entryPurpose =
        reinterpret_cast<GetIntFn>(dlsym(RTLD_DEFAULT, "gtk_entry_get_input_purpose"));
    static GetIntFn viewPurpose =
        reinterpret_cast<GetIntFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_get_input_purpose"));
    GetIntFn get = e->IsMultiLine() ? viewPurpose : entryPurpose;
    return get && e->GetConnectWidget() ? get(e->GetConnectWidget()) : -1;
}

void CWxBackend::Impl::OnPreedit(HWND h, const std::string& utf8) {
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

void CWxBackend::Impl::OnInsertText(HWND h, const std::string& utf8) {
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

void CWxBackend::Impl::OnEditText(HWND h, wxTextCtrl* e) {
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
