#include "platform/wx/WxBackend.h"

#include "platform/wx/WxBackendImpl.h"

#include <clocale>

#include "platform/ui/Keyboard.h"

#include "platform/ui/Activation.h"

// ---- the model's windows built and kept in step on the screen ------------------------

void CWxBackend::Impl::DialogFont(HWND h, wxTopLevelWindow* pWin, Top& t) {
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

CWxBackend::Impl::Top& CWxBackend::Impl::MakeTop(HWND h) {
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
        // A pop-up without a caption (a picker under a field) has no title bar at all.
        const bool bPopup = (h->dwStyle & WS_CAPTION) != WS_CAPTION;
        long style = FrameStyle(h->dwStyle);
        if (bPopup)
            style = (h->dwStyle & WS_BORDER) ? long(wxBORDER_SIMPLE) : long(wxBORDER_NONE);
        wxDialog* pDlg = new wxDialog(pParent, wxID_ANY, ToWx(h->strText), wxDefaultPosition,
                                      wxDefaultSize, style);
        NoCloseBoxUnlessAsked(pDlg, h->dwStyle);
        DialogFont(h, pDlg, t);
        pDlg->SetClientSize(Scaled(t, CRect(0, 0, h->rect.Width(), h->rect.Height())).GetSize());
        wxPoint at = bPopup ? PopupPlace(h) : wxDefaultPosition;
        const CRect& place = h->rcDesktopPlace;
        if (!place.IsRectEmpty()) {
            pDlg->SetSize(place.left, place.top, place.Width(), place.Height());
            // The desktop places a dialog itself when it maps it: the place is given again
            // once it shows, and whenever the desktop puts it elsewhere in its first seconds
            // (a busy desktop maps it after the first try).
            const wxPoint corner(place.left, place.top);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            pDlg->Bind(wxEVT_MOVE, [pDlg, corner, until](wxMoveEvent& e) {
                e.Skip();
                if (std::chrono::steady_clock::now() < until && pDlg->GetPosition() != corner)
                    pDlg->Move(corner);
            });
            wxTheApp->CallAfter([this, h, corner] {
                auto it = tops.find(h);
                if (IsLive(h) && it != tops.end() && it->second.pWin->IsShown())
                    it->second.pWin->Move(corner);
            });
        } else if (at != wxDefaultPosition)
            pDlg->Move(at);
        else
            pDlg->CentreOnParent();
        t.pWin = pDlg;
        if (h->dwStyle & WS_THICKFRAME) {
            pDlg->Bind(wxEVT_SIZE, [this, h](wxSizeEvent& e) {
                e.Skip();
                FollowDialog(h);
            });
        }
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
                                      wxDefaultSize, FrameStyle(h->dwStyle));
        NoCloseBoxUnlessAsked(pFrame, h->dwStyle);
        t.pWin = pFrame;
        if (CFrameWnd* pModel = dynamic_cast<CFrameWnd*>(h->pWnd))
            MakeFrameBars(h, pModel, pFrame);
        // The model's rectangle of a frame is where the desktop has put the frame, with
        // the size of its client area (below the menu bar): a place kept at exit comes
        // back the same at the next start.
        wxSize client(std::max(200, h->rect.Width()), std::max(150, h->rect.Height()));
        const bool bPlaced = PlaceOnScreen(h->rect);
        if (!bPlaced) {
            int n = wxDisplay::GetFromPoint(wxPoint(0, 0));
            client = FirstFrameSize(
                client, wxDisplay(n == wxNOT_FOUND ? 0u : unsigned(n)).GetClientArea().GetSize());
        }
        pFrame->SetClientSize(client);
        if (bPlaced)
            pFrame->Move(h->rect.left, h->rect.top);
        else
            pFrame->Centre();
        if (h->dwStyle & WS_MAXIMIZE) {
            t.bMaximizing = true;
            pFrame->Maximize(true);
        }
        pFrame->Bind(wxEVT_SIZE, [this, h](wxSizeEvent& e) {
            e.Skip();
            FollowFrame(h);
        });
        pFrame->Bind(wxEVT_MOVE, [this, h](wxMoveEvent& e) {
            e.Skip();
            FollowFrame(h);
        });
        pFrame->Bind(wxEVT_MAXIMIZE, [this, h](wxMaximizeEvent& e) {
            e.Skip();
            FollowFrame(h);
        });
        // Once shown, the frame lays out its bars and view in the room it really has
        // (its bars were hidden with it when it laid them out first).
        wxTheApp->CallAfter([this, h] {
            auto it = tops.find(h);
            if (!IsLive(h) || it == tops.end())
                return;
            // Shown maximised when the program asked (the desktop may have ignored the
            // wish of a window not yet mapped).
            if ((h->dwStyle & WS_MAXIMIZE) && !it->second.pWin->IsMaximized()) {
                it->second.bMaximizing = true;
                it->second.pWin->Maximize(true);
            }
            FollowFrame(h);
            if (CFrameWnd* pModel = dynamic_cast<CFrameWnd*>(h->pWnd)) {
                pModel->RecalcLayout();
                // The keyboard goes to the view, as a frame that shows gives it, unless
                // something else holds it already (a box shown over the frame).
                HWND hFocus = AfxGetUiState().hFocus;
                CView* pView = pModel->GetActiveView();
                if (pView && pView->GetSafeHwnd() && (!hFocus || hFocus == h))
                    pView->SetFocus();
            }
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
    // A window that goes to the back is told, as a picker that closes then needs.
    t.pWin->Bind(wxEVT_ACTIVATE, [this, h](wxActivateEvent& e) {
        e.Skip();
        const WPARAM nState = e.GetActive() ? WA_ACTIVE : WA_INACTIVE;
        Deliver(h, [h, nState] { h->pWnd->SendMessage(WM_ACTIVATE, nState, 0); });
    });
    t.pWin->Bind(wxEVT_CHAR_HOOK, [this, h](wxKeyEvent& e) {
        // A menu of the bar open with no item chosen yet hands its keys to the bar: they are
        // the menu's own (Escape closes it), never the window's.
        if (dynamic_cast<wxMenuBar*>(e.GetEventObject())) {
            e.Skip();
            return;
        }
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

bool CWxBackend::Impl::PlaceOnScreen(const CRect& r) {
    // A kept place is taken while the window's top left corner (where the title bar
    // starts) lies on a display, else the desktop places the window. A frame made without
    // a place stands at the corner of the screen.
    if (r.Width() <= 0 || r.Height() <= 0 || (r.left == 0 && r.top == 0))
        return false;
    return wxDisplay::GetFromPoint(wxPoint(r.left + 8, r.top + 8)) != wxNOT_FOUND;
}

wxSize CWxBackend::Impl::FirstFrameSize(const wxSize& asked, const wxSize& work) {
    // A frame with no kept place opens as large as the desktop makes a new main window,
    // three quarters of the work area, so that the wide main list fits at a first start;
    // never smaller than asked, never larger than the work area.
    if (work.x <= 0 || work.y <= 0)
        return asked;
    return wxSize(std::min(work.x, std::max(asked.x, work.x * 3 / 4)),
                  std::min(work.y, std::max(asked.y, work.y * 3 / 4)));
}

void CWxBackend::Impl::FollowFrame(HWND h) {
    auto it = tops.find(h);
    if (!IsLive(h) || nSyncing || it == tops.end())
        return;
    wxTopLevelWindow* pWin = it->second.pWin;
    if (!pWin->IsShown())
        return;
    // While the desktop has yet to maximise the frame as asked, the model keeps the wish.
    if (it->second.bMaximizing && !pWin->IsMaximized())
        return;
    it->second.bMaximizing = false;
    DWORD style = h->dwStyle & ~(WS_MAXIMIZE | WS_MINIMIZE);
    if (pWin->IsMaximized())
        style |= WS_MAXIMIZE;
    else if (pWin->IsIconized())
        style |= WS_MINIMIZE;
    h->dwStyle = style;
    wxSize client = pWin->GetClientSize();
    wxPoint origin = pWin->GetPosition();
    CRect r = h->rect;
    if (r.left != origin.x || r.top != origin.y || r.Width() != client.x ||
        r.Height() != client.y) {
        h->pWnd->MoveWindow(origin.x, origin.y, client.x, client.y);
        ScheduleSync();
    }
}

void CWxBackend::Impl::FollowDialog(HWND h) {
    auto it = tops.find(h);
    if (!IsLive(h) || nSyncing || it == tops.end())
        return;
    const Top& t = it->second;
    wxSize client = t.pWin->GetClientSize();
    // The model's size as shown already: nothing to follow (the size the model asked for at
    // creation, or a size that rounds back to the model's own).
    if (Scaled(t, CRect(0, 0, h->rect.Width(), h->rect.Height())).GetSize() == client)
        return;
    int cx = std::max(1, static_cast<int>(client.x / t.sx + 0.5));
    int cy = std::max(1, static_cast<int>(client.y / t.sy + 0.5));
    if (cx == h->rect.Width() && cy == h->rect.Height())
        return;
    h->pWnd->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
    ScheduleSync();
}

wxMenu* CWxBackend::Impl::MakeMenu(const std::vector<CResMenuItem>& items) {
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

wxMenu* CWxBackend::Impl::MakePopup(HMENU hMenu, int nFirst, std::vector<UINT>& commands) {
    wxMenu* pMenu = new wxMenu;
    for (const CMenuItem& item : hMenu->items) {
        bool bEnabled = !(item.nFlags & (MF_GRAYED | MF_DISABLED));
        if (item.nFlags & MF_SEPARATOR) {
            pMenu->AppendSeparator();
        } else if (item.hSubMenu) {
            wxMenuItem* pItem = pMenu->AppendSubMenu(MakePopup(item.hSubMenu, nFirst, commands),
                                                     ToWx(item.strText));
            pItem->Enable(bEnabled);
        } else {
            int nId = nFirst + static_cast<int>(commands.size());
            commands.push_back(item.nID);
            wxMenuItem* pItem =
                pMenu->Append(nId, ToWx(item.strText), wxEmptyString,
                              item.nFlags & MF_CHECKED ? wxITEM_CHECK : wxITEM_NORMAL);
            if (item.nFlags & MF_CHECKED)
                pItem->Check(true);
            pItem->Enable(bEnabled);
        }
    }
    return pMenu;
}

UINT CWxBackend::Impl::TrackPopup(HMENU hMenu, POINT pt, HWND hOwner) {
    if (!hMenu || !IsLive(hOwner))
        return 0;
    HWND hTop = tops.count(hOwner) ? hOwner : topOf[hOwner];
    auto t = tops.find(hTop);
    if (t == tops.end())
        return 0;
    static const int kFirstPopupId = 0x6000;
    std::vector<UINT> commands;
    std::unique_ptr<wxMenu> pMenu(MakePopup(hMenu, kFirstPopupId, commands));
    // At the mouse when it is over the window (a right click); else at the model's point
    // where the owner's widget shows it (the menu key).
    wxPoint at = wxDefaultPosition;
    const bool bMouseOver = t->second.pWin->GetScreenRect().Contains(wxGetMousePosition());
    if (!bMouseOver && widgets.count(hOwner) && hOwner->pWnd) {
        CPoint client(pt);
        hOwner->pWnd->ScreenToClient(&client);
        wxPoint screen = ScreenPoint(hOwner, client);
        if (screen != wxDefaultPosition)
            at = t->second.pWin->ScreenToClient(screen);
    }
    ++nPumpDepth;
    int nChosen = t->second.pWin->GetPopupMenuSelectionFromUser(*pMenu, at);
    --nPumpDepth;
    if (nChosen < kFirstPopupId || nChosen >= kFirstPopupId + static_cast<int>(commands.size()))
        return 0;
    return commands[nChosen - kFirstPopupId];
}

void CWxBackend::Impl::MakeFrameBars(HWND h, CFrameWnd* pModel, wxFrame* pFrame) {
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
        // The status bar tells what the highlighted command does, and goes back to its
        // idle text when the menu closes.
        pFrame->Bind(wxEVT_MENU_HIGHLIGHT, [this, h](wxMenuEvent& e) {
            UINT nID = CommandOf(e.GetMenuId());
            CFrameWnd* pFrameModel = IsLive(h) ? dynamic_cast<CFrameWnd*>(h->pWnd) : nullptr;
            if (!pFrameModel)
                return;
            CString prompt;
            if (nID)
                pFrameModel->GetMessageString(nID, prompt);
            pFrameModel->SetMessageText(prompt);
            ScheduleSync();
        });
        pFrame->Bind(wxEVT_MENU_CLOSE, [this, h](wxMenuEvent& e) {
            e.Skip();
            if (CFrameWnd* pFrameModel = IsLive(h) ? dynamic_cast<CFrameWnd*>(h->pWnd) : nullptr)
                pFrameModel->SetMessageText(AFX_IDS_IDLEMESSAGE);
            ScheduleSync();
        });
        pFrame->Bind(wxEVT_MENU_OPEN, [this, h](wxMenuEvent& e) {
            wxMenu* pMenu = e.GetMenu();
            CFrameWnd* pFrameModel = IsLive(h) ? dynamic_cast<CFrameWnd*>(h->pWnd) : nullptr;
            if (!pMenu || !pFrameModel)
                return;
            // A copy: an item that turns into a check item is made anew in its place.
            const wxMenuItemList& list = pMenu->GetMenuItems();
            const std::vector<wxMenuItem*> items(list.begin(), list.end());
            for (wxMenuItem* pItem : items) {
                if (pItem->IsSeparator() || pItem->IsSubMenu())
                    continue;
                // Items of a pop-up menu come ready from the model (they have no command
                // of the menu bar); only the bar's own items are asked here.
                if (!CommandOf(pItem->GetId()))
                    continue;
                CCmdUI ui;
                ui.m_nID = CommandOf(pItem->GetId());
                ui.DoUpdate(pFrameModel, pFrameModel->m_bAutoMenuEnable);
                pItem->Enable(ui.m_bEnabled != 0);
                if (ui.m_bCheckChanged) {
                    // The toolkit draws a mark only on an item made as a check item; a
                    // plain one cannot become one, so it is replaced at the same place.
                    if (!pItem->IsCheckable()) {
                        size_t nPos = 0;
                        if (!pMenu->FindChildItem(pItem->GetId(), &nPos))
                            continue;
                        const int nId = pItem->GetId();
                        const wxString label = pItem->GetItemLabel();
                        pMenu->Destroy(pItem);
                        pItem = pMenu->InsertCheckItem(nPos, nId, label);
                        pItem->Enable(ui.m_bEnabled != 0);
                    }
                    pItem->Check(ui.m_nCheck != 0);
                }
                if (ui.m_bTextChanged)
                    pItem->SetItemLabel(ToWx(ui.m_strText));
            }
        });
    }
}

void CWxBackend::Impl::OnKey(HWND hTop, wxKeyEvent& e) {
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

wxWindow* CWxBackend::Impl::MakeWidget(const Top& t, HWND h, wxWindow* pParent) {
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
        } else if (IsPushLike(h)) {
            // A push-like check or radio is a button that stays pressed. The model keeps
            // the group's one pressed button: a click only tells it, and the next sync
            // presses and releases the buttons as the model has them.
            w = new wxToggleButton(pParent, wxID_ANY, text, pos, size);
            w->Bind(wxEVT_TOGGLEBUTTON,
                    [this, h](wxCommandEvent&) { Deliver(h, [h] { Click(h); }); });
        } else if (IsCheckKind(k)) {
            long style = (k == BS_3STATE || k == BS_AUTO3STATE) ? wxCHK_3STATE : wxCHK_2STATE;
            w = new wxCheckBox(pParent, wxID_ANY, text, pos, size, style);
            w->Bind(wxEVT_CHECKBOX, [this, h](wxCommandEvent&) { Deliver(h, [h] { Click(h); }); });
        } else if (IsRadioKind(k)) {
            // The toolkit puts a radio into the group of the last radio made before it
            // unless told to start a new one: the first radio of a template's group (from a
            // WS_GROUP control up to the next) starts it, so that other controls between
            // its radios leave the group whole and the next WS_GROUP ends it.
            const bool bStart = IsFirstRadioOfGroup(h);
            w = new wxRadioButton(pParent, wxID_ANY, text, pos, size, bStart ? wxRB_GROUP : 0);
            w->Bind(wxEVT_RADIOBUTTON,
                    [this, h](wxCommandEvent&) { Deliver(h, [h] { Click(h); }); });
        } else {
            // A button with a picture shows it instead of its caption.
            const CBitmap* pPicture = ButtonPicture(h);
            wxButton* b =
                pPicture ? new wxBitmapButton(pParent, wxID_ANY, WxBitmapOf(*pPicture), pos, size)
                         : new wxButton(pParent, wxID_ANY, text, pos, size);
            shownPictures[h] = PictureMark(pPicture);
            if (k == BS_DEFPUSHBUTTON)
                b->SetDefault();
            // Ctrl held as a button is pressed changes what some buttons do (a document
            // button then always shows its list): the program reads it through GetKeyState.
            b->Bind(wxEVT_BUTTON, [this, h](wxCommandEvent&) {
                const BOOL bCtrl = wxGetKeyState(WXK_CONTROL) ? TRUE : FALSE;
                Deliver(h, [h, bCtrl] {
                    const BOOL bWasDown = GetKeyState(VK_CONTROL) < 0;
                    if (bCtrl && !bWasDown)
                        AfxSetKeyDown(VK_CONTROL, TRUE);
                    Click(h);
                    if (bCtrl && !bWasDown)
                        AfxSetKeyDown(VK_CONTROL, FALSE);
                });
            });
            w = b;
        }
    } else if (h->IsClass("Static") && PaintsItself(h)) {
        // A static the program subclassed to draw itself (a guide line, a picture box)
        // shows what its paint handler draws, not a label.
        w = new CPaintedWindow(pParent, h, pos, size, t.sx, t.sy);
        WxBindModelInput(w, h, t.sx, t.sy, true, true, Deliverer());
    } else if (h->IsClass("Static")) {
        DWORD kind = st & SS_TYPEMASK;
        if (kind == SS_ETCHEDHORZ || kind == SS_ETCHEDVERT || kind == SS_ETCHEDFRAME) {
            w = new wxStaticLine(pParent, wxID_ANY, pos, size,
                                 kind == SS_ETCHEDVERT ? wxLI_VERTICAL : wxLI_HORIZONTAL);
        } else if (kind == SS_ICON || kind == SS_BITMAP) {
            wxBitmap picture = StaticPicture(h, size);
            // An icon without a size in the template shows at its own.
            wxSize shown = size;
            if (kind == SS_ICON && picture.IsOk() &&
                (h->rect.Width() <= 1 || h->rect.Height() <= 1))
                shown = picture.GetSize();
            w = new wxStaticBitmap(pParent, wxID_ANY, picture, pos, shown);
        } else {
            long align = kind == SS_CENTER  ? wxALIGN_CENTRE_HORIZONTAL
                         : kind == SS_RIGHT ? wxALIGN_RIGHT
                                            : wxALIGN_LEFT;
            wxStaticText* label = new wxStaticText(pParent, wxID_ANY, wxString(), pos, size,
                                                   wxST_NO_AUTORESIZE | align);
            label->SetLabel(StaticLabel(h, label, size.x));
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
        if (st & ES_READONLY)
            ShowReadOnly(e, true);
        HookInputMethod(h, e);
        w = e;
    } else if (h->IsClass("ComboBox")) {
        if ((st & 0x3u) == CBS_DROPDOWNLIST) {
            wxChoice* c = new wxChoice(pParent, wxID_ANY, pos, wxSize(size.x, -1));
            FitCombo(t, h, c, size.x);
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
            FitCombo(t, h, c, size.x);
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
    } else if (h->IsClass("ListBox") && (st & LBS_MULTICOLUMN)) {
        CColumnList* l = new CColumnList(pParent, pos, size);
        l->Bind(wxEVT_LIST_ITEM_SELECTED, [this, h](wxListEvent& e) {
            if (nSyncing)
                return;
            int n = static_cast<int>(e.GetIndex());
            Deliver(h, [h, n] {
                if (auto* p = dynamic_cast<CListBox*>(h->pWnd))
                    p->ClickItem(n);
            });
        });
        w = l;
    } else if (h->IsClass("ListBox")) {
        long style = (st & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) ? wxLB_EXTENDED : wxLB_SINGLE;
        wxListBox* l = new wxListBox(pParent, wxID_ANY, pos, size, 0, nullptr, style);
        FitListRows(t, h, l, true);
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
    } else if (h->IsClass("msctls_statusbar32")) {
        w = MakeStatusBar(h, pParent, pos, size);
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

wxWindow* CWxBackend::Impl::MakeChildDialog(const Top& t, HWND h, wxWindow* pParent,
                                            const wxPoint& pos, const wxSize& size) {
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

wxWindow* CWxBackend::Impl::MakeSpin(HWND h, wxWindow* pParent, const wxPoint& pos,
                                     const wxSize& size) {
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

wxPoint CWxBackend::Impl::PopupPlace(HWND h) {
    // The program placed the pop-up in its own screen coordinates, next to a control of the
    // owner: the same point of the owner's client area is found on the real screen.
    HWND hOwner = h->pOwner ? h->pOwner : h->pParent;
    if (!IsLive(hOwner) || !widgets.count(hOwner))
        return wxDefaultPosition;
    CPoint pt(h->rect.left, h->rect.top);
    hOwner->pWnd->ScreenToClient(&pt);
    return ScreenPoint(hOwner, pt);
}

wxPoint CWxBackend::Impl::ScreenPoint(HWND h, CPoint pt) {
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

CPoint CWxBackend::Impl::ModelPoint(HWND h, const wxPoint& screen) {
    wxWindow* w = widgets[h];
    if (CDrawnList* d = dynamic_cast<CDrawnList*>(w))
        return d->ModelPoint(d->ScreenToClient(screen));
    auto t = tops.find(topOf[h]);
    double sx = t == tops.end() ? 1.0 : t->second.sx, sy = t == tops.end() ? 1.0 : t->second.sy;
    wxPoint pt = w->ScreenToClient(screen);
    return CPoint(static_cast<int>(pt.x / sx + 0.5), static_cast<int>(pt.y / sy + 0.5));
}

void CWxBackend::Impl::BuildChildren(const Top& t, HWND hTop, HWND h) {
    wxWindow* pParent = widgets[h];
    for (HWND c : h->children) {
        // A list's header is drawn by the list's widget.
        if (c->IsClass("SysHeader32") && h->IsClass("SysListView32"))
            continue;
        if (!widgets.count(c)) {
            widgets[c] = MakeWidget(t, c, pParent);
            FollowFocus(c, widgets[c]);
            topOf[c] = hTop;
            parentOf[c] = h;
            OnWindowChanged(c, WNDCHG_WINDOW | WNDCHG_STATE | WNDCHG_ITEMS, -1);
        }
        BuildChildren(t, hTop, c);
    }
}

wxWindow* CWxBackend::Impl::RemakeWidget(const Top& t, HWND h) {
    wxWindow* pOld = widgets[h];
    bool bFocused = wxWindow::FindFocus() == pOld;
    wxWindow* w = MakeWidget(t, h, pOld->GetParent());
    FollowFocus(h, w);
    w->MoveAfterInTabOrder(pOld);
    widgets[h] = w;
    pOld->Destroy();
    if (bFocused)
        w->SetFocus();
    return w;
}

void CWxBackend::Impl::SyncPicture(const Top& t, HWND h, wxWindow*& w) {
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

void CWxBackend::Impl::SyncWidget(const Top& t, HWND h, wxWindow* w, const Dirty& d) {
    bool bTop = tops.count(h) != 0;
    if (!bTop && h->IsClass("Button") && dynamic_cast<wxButton*>(w))
        SyncPicture(t, h, w);
    if (!bTop) {
        wxRect r = Scaled(t, h->rect);
        // A tab strip laid out to less than its borders, arrows and one tab (a window sized
        // down past the strip's margins) shows nothing: the toolkit cannot lay it out so
        // small, so it keeps its last size and stays hidden until the model gives it room.
        // A strip with room shows whatever its size was before.
        wxNotebook* pStrip = dynamic_cast<wxNotebook*>(w);
        const wxSize least = pStrip ? WxNotebookLeastSize(pStrip) : wxSize();
        const bool bNoRoom = pStrip && (r.width <= 0 || r.height <= 0 || r.width < least.x ||
                                        r.height < least.y);
        if (bNoRoom)
            ;
        else if (h->IsClass("Static") && (h->dwStyle & SS_CENTERIMAGE) && dynamic_cast<wxStaticText*>(w))
            PlaceStatic(t, h, w);
        else if (h->IsClass("Static") && dynamic_cast<wxStaticBitmap*>(w))
            w->Move(r.GetPosition());
        else if (w->GetRect() != r && !h->IsClass("ComboBox"))
            w->SetSize(r);
        else if (h->IsClass("ComboBox") && w->GetPosition() != r.GetPosition())
            w->Move(r.GetPosition());
        bool bShow = (h->dwStyle & WS_VISIBLE) != 0 && !bNoRoom;
        if (w->IsShown() != bShow) {
            w->Show(bShow);
            if (bShow && pStrip)
                WxRaiseOverNotebook(pStrip);
        }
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
        if (!bPicture) {
            wxString caption = ButtonCaption(t, h, w);
            if (w->GetLabel() != caption)
                w->SetLabel(caption);
        }
        int nCheck = h->Extra<CButtonState>().nCheck;
        if (wxToggleButton* tb = dynamic_cast<wxToggleButton*>(w)) {
            if (tb->GetValue() != (nCheck == BST_CHECKED))
                tb->SetValue(nCheck == BST_CHECKED);
        } else if (IsCheckKind(k)) {
            wxCheckBox* c = static_cast<wxCheckBox*>(w);
            wxCheckBoxState s = nCheck == BST_CHECKED                          ? wxCHK_CHECKED
                                : nCheck == BST_INDETERMINATE && c->Is3State() ? wxCHK_UNDETERMINED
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
            wxString label = StaticLabel(h, s, Scaled(t, h->rect).width);
            if (s->GetLabel() != label) {
                s->SetLabel(label);
                PlaceStatic(t, h, w);
            }
        } else if (wxStaticBitmap* b = dynamic_cast<wxStaticBitmap*>(w)) {
            SyncStaticPicture(h, b);
        } else if (dynamic_cast<CPaintedWindow*>(w)) {
            // A static that paints itself (a picture box given a new picture) shows what it
            // invalidated.
            WxRefreshInvalid(w, h, t.sx, t.sy);
        }
    } else if (h->IsClass("Edit")) {
        wxTextCtrl* e = static_cast<wxTextCtrl*>(w);
        // Compared as the widget holds it: a character typed that the program's code page has
        // no form for is kept as 〓, and the field shows what is kept, where it was typed.
        const wxString shown = WidgetLines(h->strText);
        if (e->GetValue() != shown) {
            const long nAt = e->GetInsertionPoint();
            const bool bSameLength = e->GetValue().length() == shown.length();
            e->ChangeValue(shown);
            if (bSameLength)
                e->SetInsertionPoint(nAt);
        }
        bool bReadOnly = (h->dwStyle & ES_READONLY) != 0;
        if (e->IsEditable() == bReadOnly) {
            e->SetEditable(!bReadOnly);
            ShowReadOnly(e, bReadOnly);
        }
        SyncInputPurpose(h, e);
        if (e->IsMultiLine())
            SyncTabStops(t, h, e);
    } else if (h->IsClass("ComboBox")) {
        const CComboState& s = h->Extra<CComboState>();
        wxItemContainer* c = dynamic_cast<wxItemContainer*>(w);
        SyncItems(c, s.items);
        // GTK's combo box is a kind of choice: ask for it first, or its text would be
        // replaced by the (empty) selection.
        if (wxComboBox* cb = dynamic_cast<wxComboBox*>(w)) {
            if (FromWx(cb->GetValue()) != h->strText)
                cb->ChangeValue(ToWx(h->strText));
        } else if (wxChoice* ch = dynamic_cast<wxChoice*>(w)) {
            if (ch->GetSelection() != s.nCurSel)
                ch->SetSelection(s.nCurSel);
        }
    } else if (CColumnList* cl = h->IsClass("ListBox") ? dynamic_cast<CColumnList*>(w) : nullptr) {
        const CListBoxState& s = h->Extra<CListBoxState>();
        cl->Follow(s.items, s.nCurSel);
    } else if (h->IsClass("ListBox")) {
        const CListBoxState& s = h->Extra<CListBoxState>();
        wxListBox* l = static_cast<wxListBox*>(w);
        SyncItems(l, s.items);
        FitListRows(t, h, l, false);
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
    } else if (h->IsClass("msctls_statusbar32")) {
        SyncStatusBar(t, h, w);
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

void CWxBackend::Impl::FollowFocus(HWND h, wxWindow* w) {
    // The keyboard moved on the screen (a click, Tab): the model's focus follows, so the
    // window that lost it runs its leaving logic and the new one its arriving logic.
    // Windows that never hold the keyboard (bars, labels, frames of groups, the ground of
    // a page) pass what the toolkit gives them on.
    if (h->IsClass("ReBarWindow32") || h->IsClass("ToolbarWindow32") ||
        h->IsClass("msctls_statusbar32") || h->IsClass("Static") || h->IsClass("#32770") ||
        (h->IsClass("Button") && ButtonKind(h) == BS_GROUPBOX))
        return;
    auto follow = [this, h](wxFocusEvent& e) {
        e.Skip();
        if (nSyncing || !IsLive(h) || AfxGetUiState().hFocus == h)
            return;
        hShownFocus = h;
        Deliver(h, [h] {
            if (h->pWnd)
                h->pWnd->SetFocus();
        });
    };
    w->Bind(wxEVT_SET_FOCUS, follow);
    for (wxWindow* pChild : w->GetChildren())
        pChild->Bind(wxEVT_SET_FOCUS, follow);
}

void CWxBackend::Impl::SyncFocus() {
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

void CWxBackend::Impl::SyncItems(wxItemContainer* c, const CListItems& items) {
    bool bSame = static_cast<int>(c->GetCount()) == items.Count();
    for (int i = 0; bSame && i < items.Count(); ++i)
        bSame = c->GetString(static_cast<unsigned>(i)) == ToWx(items.At(i).text);
    if (bSame)
        return;
    c->Clear();
    for (int i = 0; i < items.Count(); ++i)
        c->Append(ToWx(items.At(i).text));
}

void CWxBackend::Impl::SyncList(HWND h, wxListCtrl* l, const Dirty& d) {
    CListCtrl* p = dynamic_cast<CListCtrl*>(h->pWnd);
    if (!p)
        return;
    int nCols = p->GetColumnCount();
    bool bColumns = l->GetColumnCount() != nCols;
    for (int c = 0; c < nCols; ++c) {
        char heading[256] = {};
        LVCOLUMN col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.pszText = heading;
        col.cchTextMax = sizeof heading;
        p->GetColumn(c, &col);
        const int nFormat = col.fmt & LVCFMT_JUSTIFYMASK;
        const wxListColumnFormat align = nFormat == LVCFMT_RIGHT    ? wxLIST_FORMAT_RIGHT
                                         : nFormat == LVCFMT_CENTER ? wxLIST_FORMAT_CENTRE
                                                                    : wxLIST_FORMAT_LEFT;
        if (bColumns) {
            if (c == 0)
                l->DeleteAllColumns();
            l->InsertColumn(c, ToWx(heading), align, col.cx);
            continue;
        }
        wxListItem shown;
        shown.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
        l->GetColumn(c, shown);
        if (shown.GetText() != ToWx(heading) || shown.GetWidth() != col.cx ||
            shown.GetAlign() != align) {
            shown.SetText(ToWx(heading));
            shown.SetWidth(col.cx);
            shown.SetAlign(align);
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

void ShowReadOnly(wxTextCtrl* e, bool bReadOnly) {
    // A field the user cannot type into looks it, on the dialog's own colour as the desktop
    // the program was made for shows it: the way in is the button beside it.
    e->SetBackgroundColour(bReadOnly ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)
                                     : wxNullColour);
    e->Refresh();
}

void WxTrimNotebook(wxNotebook* nb, size_t nKeep) {
    if (nb->GetPageCount() <= nKeep)
        return;
    // A page taken away makes its accessible object ask for the tab label of a page already
    // gone (a Gtk-CRITICAL whenever a screen reader or the test's accessibility bus
    // listens), unless the notebook shows no tabs for the while.
    typedef void (*ShowTabsFn)(void*, int);
    static ShowTabsFn showTabs =
        reinterpret_cast<ShowTabsFn>(dlsym(RTLD_DEFAULT, "gtk_notebook_set_show_tabs"));
    if (showTabs && nb->GetHandle())
        showTabs(nb->GetHandle(), 0);
    // Taking the selected page while others remain makes the toolkit switch pages, and the
    // notebook's own switch handlers unblock one another out of turn ("handler ... is not
    // blocked"): the selection moves first without events, or goes last when all go.
    if (nKeep > 0 && nb->GetSelection() >= static_cast<int>(nKeep))
        nb->ChangeSelection(0);
    for (size_t i = nb->GetPageCount(); i-- > nKeep;)
        if (nKeep > 0 || static_cast<int>(i) != nb->GetSelection())
            nb->DeletePage(i);
    if (nKeep == 0 && nb->GetPageCount() > 0)
        nb->DeletePage(0);
    // A notebook emptied before it goes keeps its tabs hidden: showing them again would lay
    // out a window already taken down.
    if (showTabs && nb->GetHandle() && nKeep > 0)
        showTabs(nb->GetHandle(), 1);
}

void WxEmptyNotebooks(wxWindow* w) {
    // A tab strip gives up its pages before it goes: the toolkit would otherwise look for
    // the tab labels of pages it has already taken down with their window.
    if (!w)
        return;
    if (wxNotebook* nb = dynamic_cast<wxNotebook*>(w)) {
        WxTrimNotebook(nb, 0);
        return;
    }
    for (wxWindow* c : w->GetChildren())
        WxEmptyNotebooks(c);
}

void CWxBackend::Impl::SyncAll() {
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
            if (bOuter && !tops.count(h)) {
                WxEmptyNotebooks(widgets[h]);
                widgets[h]->Destroy();
            }
        }
        for (HWND h : dead) {
            auto t = tops.find(h);
            if (t != tops.end()) {
                if (!t->second.bModal) {
                    WxEmptyNotebooks(t->second.pWin);
                    t->second.pWin->Destroy();
                }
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
        if (h->dwStyle & WS_VISIBLE) {
            Top& t = MakeTop(h);
            if (t.bDialog)
                OutsideModalGrab(t.pWin);
        }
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
        bool bShow = (h->dwStyle & WS_VISIBLE) != 0;
        if (!t.bModal && t.pWin->IsShown() != bShow) {
            if (bShow && (h->dwStyle & WS_MAXIMIZE) && !t.bDialog) {
                t.bMaximizing = true;
                t.pWin->Maximize(true);
            }
            t.pWin->Show(bShow);
        }
    }
    SyncFocus();
    --nSyncing;
    EndFinishedModals();
}

void CWxBackend::Impl::Tick() {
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

void CWxBackend::Impl::OnIdle(wxIdleEvent& e) {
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
        AfxSetPopupMenuHandler(nullptr);
        AfxSetWindowObserver(nullptr);
        AfxGetUiState().rcWorkArea = {0, 0, 0, 0};
        wxTheApp->ProcessPendingEvents();
        wxEntryCleanup();
    }
}

namespace {

// Dialog templates give drop-down lists and list rows the height of a line of the dialog
// font, and tab strips the height of a tab control's captions; the desktop theme's padding
// would make them taller than their place.
void CompactControls() {
    typedef void* (*NewFn)();
    typedef int (*LoadFn)(void*, const char*, long, void*);
    typedef void* (*ScreenFn)();
    typedef void (*AddFn)(void*, void*, unsigned);
    auto provider = reinterpret_cast<NewFn>(dlsym(RTLD_DEFAULT, "gtk_css_provider_new"));
    auto load = reinterpret_cast<LoadFn>(dlsym(RTLD_DEFAULT, "gtk_css_provider_load_from_data"));
    auto screen = reinterpret_cast<ScreenFn>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
    auto add =
        reinterpret_cast<AddFn>(dlsym(RTLD_DEFAULT, "gtk_style_context_add_provider_for_screen"));
    if (!provider || !load || !screen || !add || !screen())
        return;
    static const char kCss[] =
        "combobox button, combobox entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
        "treeview.view { padding-top: 0; padding-bottom: 0; "
        "-GtkTreeView-vertical-separator: 0; }\n"
        "notebook > header > tabs > tab { min-height: 0; padding-top: 2px; "
        "padding-bottom: 2px; }\n"
        // A check box of a template's height (10 units) is smaller than the theme's mark.
        "checkbutton, radiobutton { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
        "checkbutton check, radiobutton radio { min-width: 11px; min-height: 11px; "
        "margin-top: 0; margin-bottom: 0; }\n";
    void* css = provider();
    if (css && load(css, kCss, -1, nullptr))
        add(screen(), css, 800 /* GTK_STYLE_PROVIDER_PRIORITY_USER */);
}

// The toolkit's own dialogs (file and folder choosers, colours, printing) speak the
// program's language when a Japanese locale is installed, whatever the session's language.
// Only the messages change: numbers, dates and text stay as the program formats them.
void SpeakJapanese() {
    for (const char* name : {"ja_JP.UTF-8", "ja_JP.utf8"})
        if (setlocale(LC_MESSAGES, name))
            return;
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
    SpeakJapanese();
    wxTheApp->SetExitOnFrameDelete(false);
    wxTheApp->Bind(wxEVT_IDLE, [this](wxIdleEvent& e) { m->OnIdle(e); });
    m->bStarted = true;
    {
        const int n = wxDisplay::GetFromPoint(wxPoint(0, 0));
        const wxRect work = wxDisplay(n == wxNOT_FOUND ? 0u : unsigned(n)).GetClientArea();
        AfxGetUiState().rcWorkArea = {work.GetLeft(), work.GetTop(), work.GetRight() + 1,
                                      work.GetBottom() + 1};
    }
    AfxSetWindowObserver(m.get());
    m->pPrevModal = AfxSetModalHandler(m.get());
    m->pPrevBox = AfxSetMessageBoxHandler(m.get());
    AfxSetScreenPump(m.get());
    AfxSetPopupMenuHandler(m.get());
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
    AfxSetPopupMenuHandler(m.get());
    AfxSetWindowObserver(m.get());
}

BOOL CWxBackend::HasWidget(HWND hWnd) { return m->widgets.count(hWnd) != 0; }

BOOL CWxBackend::IsWidgetShown(HWND hWnd) {
    auto it = m->widgets.find(hWnd);
    return it != m->widgets.end() && it->second->IsShownOnScreen();
}

BOOL CWxBackend::HasScreenFocus(HWND hWnd) {
    auto it = m->widgets.find(hWnd);
    wxWindow* pFocus = wxWindow::FindFocus();
    // A control may give the keyboard to a part of its own (an entry's inner field).
    for (wxWindow* w = pFocus; it != m->widgets.end() && w; w = w->GetParent()) {
        if (w == it->second)
            return TRUE;
        if (w->IsTopLevel())
            break;
    }
    return FALSE;
}

std::string CWxBackend::GetEditShownUtf8(HWND hEdit)
{
    auto it = m->widgets.find(hEdit);
    wxTextCtrl* e = it == m->widgets.end() ? nullptr : dynamic_cast<wxTextCtrl*>(it->second);
    return e ? std::string(e->GetValue().utf8_str()) : std::string();
}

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
    if (it->second->GetHandle() &&
        (dynamic_cast<wxAnyButton*>(it->second) || dynamic_cast<wxCheckBox*>(it->second) ||
         dynamic_cast<wxRadioButton*>(it->second))) {
        // The text of the label GTK puts inside the button, line breaks and all.
        typedef const char* (*TextFn)(void*);
        typedef void* (*ChildFn)(void*);
        typedef unsigned long (*TypeFn)();
        typedef int (*IsAFn)(void*, unsigned long);
        static TextFn text = reinterpret_cast<TextFn>(dlsym(RTLD_DEFAULT, "gtk_label_get_text"));
        static ChildFn child = reinterpret_cast<ChildFn>(dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
        static TypeFn labelType = reinterpret_cast<TypeFn>(dlsym(RTLD_DEFAULT, "gtk_label_get_type"));
        static TypeFn binType = reinterpret_cast<TypeFn>(dlsym(RTLD_DEFAULT, "gtk_bin_get_type"));
        static IsAFn isA =
            reinterpret_cast<IsAFn>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
        if (text && child && labelType && binType && isA) {
            void* p = it->second->GetHandle();
            while (p && !isA(p, labelType()) && isA(p, binType()))
                p = child(p);
            if (p && isA(p, labelType())) {
                const char* shown = text(p);
                return Utf8ToCString(shown ? shown : "");
            }
        }
    }
    return FromWx(wxControl::RemoveMnemonics(it->second->GetLabel()));
}

CString CWxBackend::GetSystemMenuItems(HWND hTop) {
    std::unique_ptr<wxMenu> pMenu(Impl::SystemMenuOf(hTop));
    CString items;
    for (wxMenuItem* pItem : pMenu ? pMenu->GetMenuItems() : wxMenuItemList()) {
        if (!pItem->IsSeparator())
            items += FromWx(pItem->GetItemLabelText()) + "\n";
    }
    return items;
}

BOOL CWxBackend::ChooseSystemMenu(HWND hTop, UINT nID) {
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

BOOL CWxBackend::TurnWheel(HWND hWnd, CPoint pt, int nNotches) {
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

BOOL CWxBackend::ResizeTop(HWND hTop, int cx, int cy) {
    auto it = m->tops.find(hTop);
    if (it == m->tops.end() || !it->second.pWin->IsShown())
        return FALSE;
    wxTopLevelWindow* pWin = it->second.pWin;
    pWin->SetClientSize(cx, cy);
    // The desktop answers with the new size a moment later.
    for (int i = 0; i < 50 && pWin->GetClientSize() != wxSize(cx, cy); ++i) {
        Pump();
        wxMilliSleep(10);
    }
    Pump();
    return pWin->GetClientSize() == wxSize(cx, cy);
}

int CWxBackend::GetVisibleListRows(HWND hList) {
    auto it = m->widgets.find(hList);
    wxListBox* l = it == m->widgets.end() ? nullptr : dynamic_cast<wxListBox*>(it->second);
    typedef int (*PathFn)(void*, int, int, void**, void**, int*, int*);
    typedef void (*AreaFn)(void*, void*, void*, int*);
    typedef void (*VisibleFn)(void*, int*);
    typedef void (*FreeFn)(void*);
    static PathFn pathAt = reinterpret_cast<PathFn>(dlsym(RTLD_DEFAULT, "gtk_tree_view_get_path_at_pos"));
    static AreaFn area =
        reinterpret_cast<AreaFn>(dlsym(RTLD_DEFAULT, "gtk_tree_view_get_background_area"));
    static VisibleFn visible =
        reinterpret_cast<VisibleFn>(dlsym(RTLD_DEFAULT, "gtk_tree_view_get_visible_rect"));
    static FreeFn freePath = reinterpret_cast<FreeFn>(dlsym(RTLD_DEFAULT, "gtk_tree_path_free"));
    if (!l || !l->m_treeview || !pathAt || !area || !visible || !freePath || !l->GetCount())
        return -1;
    void* path = nullptr;
    void* col = nullptr;
    if (!pathAt(l->m_treeview, 0, 0, &path, &col, nullptr, nullptr) || !path)
        return -1;
    int row[4] = {0, 0, 0, 0}; // GdkRectangle: x, y, width, height
    area(l->m_treeview, path, col, row);
    freePath(path);
    int vis[4] = {0, 0, 0, 0};
    visible(l->m_treeview, vis);
    // Whole rows only: a row cut at the bottom is not seen.
    return row[3] > 0 ? std::min<int>(vis[3] / row[3], static_cast<int>(l->GetCount())) : -1;
}

BOOL CWxBackend::IsScrollBarShown(HWND hList) {
    auto it = m->widgets.find(hList);
    CDrawnList* d = it == m->widgets.end() ? nullptr : dynamic_cast<CDrawnList*>(it->second);
    return d && d->GetScrollBar()->IsShownOnScreen();
}

BOOL CWxBackend::DragScrollBar(HWND hList, int nPos) {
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

int CWxBackend::GetInputPurpose(HWND hEdit) {
    auto it = m->widgets.find(hEdit);
    wxTextCtrl* e = it == m->widgets.end() ? nullptr : dynamic_cast<wxTextCtrl*>(it->second);
    return e ? Impl::InputPurposeOf(e) : -1;
}

BOOL CWxBackend::IsWrapping(HWND hEdit) {
    auto it = m->widgets.find(hEdit);
    wxTextCtrl* e = it == m->widgets.end() ? nullptr : dynamic_cast<wxTextCtrl*>(it->second);
    typedef int (*GetIntFn)(void*);
    static GetIntFn wrap =
        reinterpret_cast<GetIntFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_get_wrap_mode"));
    if (!e || !e->IsMultiLine() || !wrap || !e->GetConnectWidget())
        return FALSE;
    return wrap(e->GetConnectWidget()) != 0; // GTK_WRAP_NONE
}

int CWxBackend::GetFirstTabStop(HWND hEdit) {
    auto it = m->widgets.find(hEdit);
    wxTextCtrl* e = it == m->widgets.end() ? nullptr : dynamic_cast<wxTextCtrl*>(it->second);
    typedef void* (*GetTabsFn)(void*);
    typedef void (*GetTabFn)(void*, int, int*, int*);
    typedef int (*SizeFn)(void*);
    typedef void (*FreeFn)(void*);
    static GetTabsFn tabs =
        reinterpret_cast<GetTabsFn>(dlsym(RTLD_DEFAULT, "gtk_text_view_get_tabs"));
    static GetTabFn tab =
        reinterpret_cast<GetTabFn>(dlsym(RTLD_DEFAULT, "pango_tab_array_get_tab"));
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

UINT CWxBackend::GetTitleButtons(HWND hTop) {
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

BOOL CWxBackend::GetTitleIcon(HWND hTop, CBitmap* pBitmap) {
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
    // Opening may have made the item anew as a check item.
    pItem = pBar->FindItem(nMenuId);
    if (!pItem || !pItem->IsEnabled())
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
    // The first pane of the frame's status bar, as its widget shows it.
    if (!IsLive(hFrame))
        return CString();
    for (HWND c : hFrame->children) {
        auto it = m->widgets.find(c);
        if (it != m->widgets.end() && c->IsClass("msctls_statusbar32"))
            return FromWx(Impl::StatusPaneText(it->second, 0));
    }
    return CString();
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
