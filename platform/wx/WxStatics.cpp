// Static texts and pictures: labels with or without key marks, text centred in its box,
// captions of buttons wrapped to their width, icons from the program's resources, the
// title bar's icon.
#include "platform/wx/WxBackend.h"

#include <vector>

#include "platform/gdi/LineBreak.h"
#include "platform/wx/WxBackendImpl.h"

// Only left, centred and right texts without SS_CENTERIMAGE are wrapped, to nWidth in the widget's
// pixels. Every other kind keeps the line breaks it came with.
wxString CWxBackend::Impl::StaticLabel(HWND h, wxWindow* pMeasure, int nWidth) {
    const UINT kind = h->dwStyle & SS_TYPEMASK;
    const bool bWraps = (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT) &&
                        !(h->dwStyle & SS_CENTERIMAGE);
    wxString text = bWraps ? WrapToWidth(h->strText, pMeasure, nWidth) : ToWx(h->strText);
    // Under SS_NOPREFIX an ampersand is plain text, so "A&B" becomes "A&&B" for the toolkit. This
    // comes after wrapping, so the doubled marks are never measured.
    return (h->dwStyle & SS_NOPREFIX) ? wxControl::EscapeMnemonics(text) : text;
}

wxString CWxBackend::Impl::WrapToWidth(const CString& strText, wxWindow* pMeasure, int nWidth) {
    if (!pMeasure || nWidth <= 0)
        return ToWx(strText);
    // GTK would break a Japanese line between any two characters; the lines are made here
    // by the same rules as on paper, a little inside the box so that GTK keeps them.
    auto measure = [pMeasure](const CString& part) {
        return pMeasure->GetTextExtent(ToWx(part)).x;
    };
    CString text = strText;
    text.Replace("\r\n", "\n");
    CString out;
    int start = 0;
    // The test is <= so that a closing line break survives: "a\n" gives "a", then an empty
    // paragraph at start 2, and the result is "a\n" again.
    while (start <= text.GetLength()) {
        int end = text.Find('\n', start);
        if (end < 0)
            end = text.GetLength();
        const CString para = text.Mid(start, end - start);
        if (start > 0)
            out += '\n';
        // With nWidth 100, a paragraph 98 pixels wide stays whole and one of 99 is broken into
        // lines of at most 98.
        if (para.IsEmpty() || measure(para) <= nWidth - 2) {
            out += para;
        } else {
            std::vector<CString> lines = WrapParagraph(para, nWidth - 2, measure);
            for (size_t i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    out += '\n';
                out += lines[i];
            }
        }
        start = end + 1;
    }
    return ToWx(out);
}

// Wraps afresh from the model's text on each call. The widget's present label serves only to
// measure the frame, so breaks from an earlier wrap do not pile up.
wxString CWxBackend::Impl::ButtonCaption(const Top& t, HWND h, wxWindow* w) {
    if (!(h->dwStyle & BS_MULTILINE) || ButtonKind(h) == BS_GROUPBOX)
        return ToWx(h->strText);
    auto measure = [w](const CString& s) {
        return w->GetTextExtent(wxControl::RemoveMnemonics(ToWx(s))).x;
    };
    // What the widget draws beside its text (the box or circle, the button's frame): its
    // best width less that of the widest line it holds now.
    int nWidest = 0;
    wxString shown = w->GetLabel();
    // The '\0' turns off wxSplit's escape character, so a backslash in a caption stays text.
    for (const wxString& line : wxSplit(shown, '\n', '\0'))
        nWidest = std::max(nWidest, w->GetTextExtent(wxControl::RemoveMnemonics(line)).x);
    // wxWidgets caches the best size, and a stale one would not match the label just measured. A
    // best width of 120 with a widest line of 90 makes 30 of frame, so a button 100 wide leaves 70
    // for text.
    w->InvalidateBestSize();
    int nChrome = std::max(0, w->GetBestSize().x - nWidest);
    int nWidth = std::max(1, Scaled(t, h->rect).width - nChrome);
    CString wrapped;
    CString text = h->strText;
    text.Replace("\r\n", "\n");
    int nStart = 0;
    for (;;) {
        int nEnd = text.Find('\n', nStart);
        CString paragraph = text.Mid(nStart, (nEnd < 0 ? text.GetLength() : nEnd) - nStart);
        std::vector<CString> lines = WrapParagraph(paragraph, nWidth, measure);
        // Keeps a blank line in the caption when wrapping an empty paragraph yields nothing.
        if (lines.empty())
            lines.push_back(CString());
        for (size_t i = 0; i < lines.size(); ++i) {
            // nStart > 0 covers a caption that opens with a break: for "\nOK" wrapped is still
            // empty at the second paragraph, yet the break must be added.
            if (!wrapped.IsEmpty() || nStart > 0 || i > 0)
                wrapped += "\n";
            wrapped += lines[i];
        }
        if (nEnd < 0)
            break;
        nStart = nEnd + 1;
    }
    return ToWx(wrapped);
}

void CWxBackend::Impl::PlaceStatic(const Top& t, HWND h, wxWindow* w) {
    wxRect r = Scaled(t, h->rect);
    if (h->dwStyle & SS_CENTERIMAGE) {
        int nLines = 1;
        for (int i = 0; i < h->strText.GetLength(); ++i)
            nLines += h->strText[i] == '\n';
        // One line of 16-pixel characters in a box 40 high gives cy 18 and moves the text down 11.
        // The minimum keeps tall text inside its box.
        int cy = std::min(r.height, nLines * w->GetCharHeight() + 2);
        r.y += (r.height - cy) / 2;
        r.height = cy;
    }
    if (w->GetRect() != r)
        w->SetSize(r);
}

wxBitmap CWxBackend::Impl::StaticPicture(HWND h, const wxSize& size) {
    const CStaticState& st = h->Extra<CStaticState>();
    if ((h->dwStyle & SS_TYPEMASK) == SS_BITMAP) {
        // The bitmap handle is used as a pointer to the GDI object itself, so that object must
        // outlive its use here. Its kind is checked before the cast.
        const CGdiObject* pObject =
            static_cast<const CGdiObject*>(static_cast<const void*>(st.hBitmap));
        const CBitmap* pBitmap = pObject && pObject->GetKind() == CGdiObject::kindBitmap
                                     ? dynamic_cast<const CBitmap*>(pObject)
                                     : nullptr;
        return pBitmap && pBitmap->Width() > 0 ? WxBitmapOf(*pBitmap) : wxBitmap();
    }
    // An icon handle holds the resource number, not a pointer. Without one, a text such as "#120"
    // names resource 120; 0 yields an empty bitmap.
    UINT nID = st.hIcon ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(st.hIcon)) : 0;
    if (!nID && h->strText.GetLength() > 1 && h->strText[0] == '#')
        nID = static_cast<UINT>(atoi(static_cast<LPCSTR>(h->strText) + 1));
    return IconBitmap(nID, size);
}

wxBitmap CWxBackend::Impl::IconBitmap(UINT nID, const wxSize& size) {
    CBitmap picture;
    if (!nID || !AfxLoadBitmapResource(nID, &picture) || picture.Width() <= 0)
        return wxBitmap();
    wxImage img = WxBitmapOf(picture).ConvertToImage();
    if (size.x > 1 && size.y > 1 && (img.GetWidth() != size.x || img.GetHeight() != size.y)) {
        // The picture becomes a square of the shorter side: a 48 by 20 box gets 20 by 20. A size
        // of 1 or less in either direction keeps the picture's own size.
        int side = std::min(size.x, size.y);
        img.Rescale(side, side, wxIMAGE_QUALITY_HIGH);
    }
    return wxBitmap(img);
}

// Compares handles, not pixels, with those last shown for h, and sets the bitmap only when one
// differs.
void CWxBackend::Impl::SyncStaticPicture(HWND h, wxStaticBitmap* b) {
    const CStaticState& st = h->Extra<CStaticState>();
    auto mark = std::make_pair(st.hIcon, st.hBitmap);
    auto it = shownStatic.find(h);
    if (it != shownStatic.end() && it->second == mark)
        return;
    bool bFirst = it == shownStatic.end();
    shownStatic[h] = mark;
    // A first call with neither handle set leaves the widget the picture it already has.
    if (!bFirst || st.hIcon || st.hBitmap)
        b->SetBitmap(StaticPicture(h, b->GetSize()));
}

void CWxBackend::Impl::SyncTopIcon(HWND h, wxTopLevelWindow* pWin) {
    HICON hIcon = h->hIcon[1] ? h->hIcon[1] : h->hIcon[0];
    auto it = shownIcon.find(h);
    if (it != shownIcon.end() && it->second == hIcon)
        return;
    // Recorded before loading, so an icon that yields no bitmap is not tried again at each call;
    // the window then keeps its present icon.
    shownIcon[h] = hIcon;
    wxBitmap bmp = IconBitmap(static_cast<UINT>(reinterpret_cast<UINT_PTR>(hIcon)), wxSize(32, 32));
    if (!bmp.IsOk())
        return;
    wxIcon icon;
    icon.CopyFromBitmap(bmp);
    pWin->SetIcon(icon);
}

// The height comes from 14 dialog units, converted to pixels and scaled, whatever the height of
// h->rect; cx is already in the widget's pixels.
void CWxBackend::Impl::FitCombo(const Top& t, HWND h, wxWindow* c, int cx) {
    CRect field(0, 0, 0, 14);
    CWnd::DialogUnitsToPixels(&field);
    field.OffsetRect(h->rect.left, h->rect.top);
    const int cy = Scaled(t, field).height;
    c->SetMinSize(wxSize(-1, cy));
    c->SetSize(cx, cy);
}
