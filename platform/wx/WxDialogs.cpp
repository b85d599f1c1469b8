// Modal dialogs, the desktop's file and folder choosers, and message boxes.
#include "platform/wx/WxBackend.h"

#include "platform/wx/WxBackendImpl.h"

#include <cctype>
#include <cstring>

#include <wx/filefn.h>

// A filter alternates descriptions and patterns between bars, and letters are doubled in the
// patterns alone: "Text|*.txt" becomes "Text|*.[tT][xX][tT]". The flag flips at each bar, so the
// text before the first one counts as a description.
wxString CWxBackend::Impl::CaselessPatterns(const CString& filter) {
    wxString in = ToWx(filter), out;
    bool bPattern = false;
    for (wxUniChar c : in) {
        if (c == '|') {
            bPattern = !bPattern;
            out += c;
        } else if (bPattern && c.IsAscii() && isalpha(static_cast<int>(c))) {
            // The ASCII test comes before isalpha, which is undefined for values outside the range
            // of unsigned char.
            out << '[' << static_cast<char>(tolower(static_cast<int>(c)))
                << static_cast<char>(toupper(static_cast<int>(c))) << ']';
        } else {
            out += c;
        }
    }
    return out;
}

// Tries the folder asked for, then the one last chosen in either chooser, then the home directory.
// The first two are checked on disk, so a folder deleted since is passed over.
wxString CWxBackend::Impl::ChooserFolder(const CString& asked) const {
    const wxString folder = asked.IsEmpty() ? wxString() : wxString::FromUTF8(OsPath(asked));
    if (!folder.IsEmpty() && wxDirExists(folder))
        return folder;
    if (!lastChooserFolder.IsEmpty() && wxDirExists(lastChooserFolder))
        return lastChooserFolder;
    return wxGetHomeDir();
}

INT_PTR CWxBackend::Impl::RunFileDialog(CFileDialog* pDialog) {
    wxWindow* pParent = wxTheApp->GetTopWindow();
    CString filter = pDialog->GetFilterText();
    // The chooser's answer is handed to the model's dialog as if typed and confirmed with OK. If
    // its OK handler turns the name down and the dialog stays open, the loop shows the chooser
    // again; it stops once the dialog has ended or lost its window.
    while (!pDialog->IsEnded() && pDialog->GetSafeHwnd()) {
        long style = pDialog->IsOpenDialog() ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST) : wxFD_SAVE;
        CString caption;
        pDialog->GetWindowText(caption);
        wxFileDialog chooser(pParent, ToWx(caption), ChooserFolder(pDialog->GetInitialFolder()),
                             ToWx(pDialog->GetInitialName().Mid(
                                 FindLastPathSeparator(pDialog->GetInitialName()) + 1)),
                             filter.IsEmpty() ? wxString(wxFileSelectorDefaultWildcardStr)
                                              : CaselessPatterns(filter),
                             style);
        // The model counts filters from 1, with 0 for none set, while wx counts from 0: index 2
        // selects filter 1 here, and the choice is written back with 1 added.
        if (pDialog->m_ofn.nFilterIndex > 0)
            chooser.SetFilterIndex(static_cast<int>(pDialog->m_ofn.nFilterIndex) - 1);
        if (chooser.ShowModal() != wxID_OK) {
            pDialog->EndDialog(IDCANCEL);
            break;
        }
        // The path is copied out of a string that lives as long as the copy is made.
        const wxString path = chooser.GetPath();
        lastChooserFolder = chooser.GetDirectory();
        pDialog->m_ofn.nFilterIndex = static_cast<DWORD>(chooser.GetFilterIndex() + 1);
        pDialog->SetDlgItemText(IDC_FILE_NAME, ProgramPath(path.utf8_string()));
        pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    }
    return pDialog->GetEndCode();
}

INT_PTR CWxBackend::Impl::RunFolderDialog(CFolderDialog* pDialog) {
    wxWindow* pParent = wxTheApp->GetTopWindow();
    CString start = pDialog->GetStartFolder();
    while (!pDialog->IsEnded() && pDialog->GetSafeHwnd()) {
        CString caption;
        pDialog->GetWindowText(caption);
        wxDirDialog chooser(pParent, ToWx(caption), ChooserFolder(start),
                            wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (chooser.ShowModal() != wxID_OK) {
            pDialog->EndDialog(IDCANCEL);
            break;
        }
        const wxString path = chooser.GetPath();
        lastChooserFolder = path;
        CString folder = ProgramPath(path.utf8_string());
        CString status;
        // A refused folder is explained to the user and becomes the next starting point, so the
        // chooser reopens there and not at the first folder. The dialog has not ended, so the loop
        // goes round again.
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

INT_PTR CWxBackend::Impl::RunModal(CDialog* pDialog) {
    // Folder dialogs branch off before the window check; RunFolderDialog tests the handle itself
    // and returns the end code if there is none.
    if (CFolderDialog* pFolder = dynamic_cast<CFolderDialog*>(pDialog))
        return RunFolderDialog(pFolder);
    HWND h = pDialog->GetSafeHwnd();
    if (!h)
        return pDialog->GetEndCode();
    if (CFileDialog* pFile = dynamic_cast<CFileDialog*>(pDialog))
        return RunFileDialog(pFile);
    Top& t = MakeTop(h);
    t.bModal = true;
    // The cast relies on MakeTop having made a wxDialog for this window. The pointer is taken now
    // because t refers into tops, whose entry is erased before pDlg is last used.
    wxDialog* pDlg = static_cast<wxDialog*>(t.pWin);
    SyncAll();
    // Syncing comes first so that the widgets match the model when shown. A dialog that has
    // already ended is not shown at all.
    if (!pDialog->IsEnded())
        pDlg->ShowModal();
    // The model's window is destroyed by DoModal; the widgets go now.
    for (auto it = widgets.begin(); it != widgets.end();) {
        // Drops the records of each widget under this dialog but leaves the dialog's own entry for
        // after the loop. The key is used for the other maps before erase makes the iterator
        // invalid.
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
    WxEmptyNotebooks(pDlg);
    pDlg->Destroy();
    // If the modal loop ended without the model ending the dialog, it counts as cancelled, so the
    // caller gets a real end code.
    if (!pDialog->IsEnded())
        pDialog->EndDialog(IDCANCEL);
    return pDialog->GetEndCode();
}

wxSizer* CWxBackend::Impl::MessageText(wxWindow* pParent, const CString& text) {
    // Lines with tabs are a table, as the desktop the messages were written for lines them
    // up: each run of them a grid, the first column to the left, the others to the right.
    wxBoxSizer* pText = new wxBoxSizer(wxVERTICAL);
    // Lines gather in plain or in table, and a line of one kind first flushes the other. So at
    // most one of them holds anything, and the pieces reach the sizer in the order of the text.
    std::vector<std::vector<wxString>> table;
    CString plain;
    auto addPlain = [&] {
        if (plain.IsEmpty())
            return;
        // The control is made empty first because WrapToWidth takes it as an argument; the wrapped
        // text is set afterwards.
        wxStaticText* p = new wxStaticText(pParent, wxID_ANY, wxString());
        p->SetLabel(Impl::WrapToWidth(plain, p, 480));
        pText->Add(p, 0, wxBOTTOM, 4);
        plain.Empty();
    };
    auto addTable = [&] {
        if (table.empty())
            return;
        size_t nCols = 0;
        for (const auto& row : table)
            nCols = std::max(nCols, row.size());
        // The grid fills row by row, so short rows are padded with blank cells. With rows of 3 and
        // 2 cells, leaving out the sixth would pull the next row's first cell up into its place.
        wxFlexGridSizer* pGrid = new wxFlexGridSizer(static_cast<int>(nCols), 2, 16);
        for (const auto& row : table)
            for (size_t c = 0; c < nCols; ++c)
                pGrid->Add(
                    new wxStaticText(pParent, wxID_ANY, c < row.size() ? row[c] : wxString()), 0,
                    c == 0 ? wxALIGN_LEFT : wxALIGN_RIGHT);
        pText->Add(pGrid, 0, wxLEFT | wxBOTTOM, 4);
        table.clear();
    };
    int nStart = 0;
    // The <= lets an empty text, or the empty line after a final newline, go round once. For
    // "a\nb", of length 3, nStart is 0, then 2, then 4, which ends the loop.
    while (nStart <= text.GetLength()) {
        int nEnd = text.Find('\n', nStart);
        if (nEnd < 0)
            nEnd = text.GetLength();
        const CString line = text.Mid(nStart, nEnd - nStart);
        if (line.Find('\t') >= 0) {
            addPlain();
            std::vector<wxString> cells;
            int nCell = 0;
            // "a\tb" gives the cells "a" and "b"; the last cell runs to the end of the line, so a
            // trailing tab adds an empty one.
            for (;;) {
                const int nTab = line.Find('\t', nCell);
                cells.push_back(
                    ToWx(line.Mid(nCell, (nTab < 0 ? line.GetLength() : nTab) - nCell)));
                if (nTab < 0)
                    break;
                nCell = nTab + 1;
            }
            table.push_back(cells);
        } else {
            addTable();
            plain += plain.IsEmpty() ? line : "\n" + line;
        }
        nStart = nEnd + 1;
    }
    addTable();
    addPlain();
    return pText;
}

int CWxBackend::Impl::Show(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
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
    size_t nDefault = (nType & MB_DEFMASK) == MB_DEFBUTTON2   ? 1
                      : (nType & MB_DEFMASK) == MB_DEFBUTTON3 ? 2
                                                              : 0;
    // A default beyond the last button falls back to the first: MB_DEFBUTTON3 with Yes and No
    // gives index 2 of 2 buttons, so Yes.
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
    // A box raised from a modal dialog must belong to that dialog, not to the main window beneath
    // it. With several shown, the last one met in tops is taken.
    for (auto& kv : tops) {
        if (kv.second.bModal && kv.second.pWin->IsShown())
            pParent = kv.second.pWin;
    }
    wxDialog dlg(pParent, wxID_ANY, ToWx(caption));
    dlg.SetFont(
        wxFont(wxFontInfo(10).FaceName(wxString::FromUTF8(MapFontFace("ＭＳ Ｐゴシック")))));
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
        pRow->Add(
            new wxStaticBitmap(&dlg, wxID_ANY, wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX)), 0,
            wxALL, 12);
    CString text = lpszText ? CString(lpszText) : CString();
    // MessageText splits at "\n" alone, so a "\r" left in would end up in the labels.
    text.Replace("\r\n", "\n");
    pRow->Add(MessageText(&dlg, text), 1, wxALL | wxALIGN_CENTRE_VERTICAL, 12);
    pMain->Add(pRow, 1, wxEXPAND);
    wxBoxSizer* pButtons = new wxBoxSizer(wxHORIZONTAL);
    pButtons->AddStretchSpacer();
    int nAnswer = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        wxButton* b =
            new wxButton(&dlg, wxID_ANY, wxString::FromUTF8(CStringToUtf8(buttons[i].label)));
        int id = buttons[i].id;
        // The id is captured by value since it changes with each turn of the loop. dlg and nAnswer
        // are captured by reference, which holds because ShowModal returns before either goes out
        // of scope.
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
    // The letter of a button's "(&Y)" answers it alone or with Alt, as on Windows.
    std::vector<std::pair<int, int>> mnemonics;
    for (const Choice& c : buttons) {
        const char* pAmp = strchr(c.label, '&');
        // "はい(&Y)" yields the pair Y and IDYES; a label without an ampersand, such as that of
        // Cancel, gets no letter.
        if (pAmp && isalpha(static_cast<unsigned char>(pAmp[1])))
            mnemonics.emplace_back(toupper(static_cast<unsigned char>(pAmp[1])), c.id);
    }
    dlg.Bind(wxEVT_CHAR_HOOK, [&dlg, &nAnswer, nEscape, mnemonics](wxKeyEvent& e) {
        const int nKey = e.GetKeyCode();
        if (nKey == WXK_ESCAPE && nEscape > 0) {
            nAnswer = nEscape;
            dlg.EndModal(nEscape);
            return;
        }
        // The bound of 128 keeps isalpha within its range, as wx gives special keys larger codes.
        // Keys not handled here are skipped on, so that Tab, Enter and the arrows still work the
        // buttons.
        if (!e.ControlDown() && nKey < 128 && isalpha(nKey)) {
            for (const auto& m : mnemonics) {
                if (m.first == toupper(nKey)) {
                    nAnswer = m.second;
                    dlg.EndModal(m.second);
                    return;
                }
            }
        }
        e.Skip();
    });
    // The close box answers as Esc does. Where nEscape is still -1, as with Yes and No alone,
    // closing is vetoed and the user has to choose a button.
    dlg.Bind(wxEVT_CLOSE_WINDOW, [&dlg, &nAnswer, nEscape](wxCloseEvent& e) {
        if (nEscape > 0) {
            nAnswer = nEscape;
            dlg.EndModal(nEscape);
        } else if (e.CanVeto()) {
            e.Veto();
        }
    });
    // Fitting comes after all children are added and before centring, which needs the final size.
    dlg.SetSizerAndFit(pMain);
    dlg.CentreOnParent();
    ShowingBox(&dlg);
    dlg.ShowModal();
    ShowingBox(nullptr);
    // These pointers lead to buttons that are destroyed with dlg on return.
    boxButtons.clear();
    // The default button's id stands in when the box ended without any handler setting an answer.
    return nAnswer > 0 ? nAnswer : buttons[nDefault].id;
}
