// tavelin_render: shows dialogs of a resource script in real windows and writes each as a
// PNG, so that layouts can be looked at without running the program.
//   tavelin_render SCRIPT.rc DIALOG OUT.png   one dialog, by id or symbol
//   tavelin_render SCRIPT.rc --all OUTDIR      every dialog, as OUTDIR/<symbol>.png
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Codepage.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/WinApp.h"
#include "platform/wx/WxBackend.h"
#include "platform/wx/Xvfb.h"

namespace {

// Makes one dialog from its template, shows it, saves its picture and destroys it again. False
// means that the window could not be made or the file not written; the reason is then on stderr,
// while a written path goes to stdout.
bool Render(CWxBackend& wx, const CResDialog& tmpl, const std::string& out)
{
    CDialog dlg;
    if (!dlg.CreateIndirect(tmpl, nullptr)) {
        fprintf(stderr, "%s: the dialog cannot be made\n", CStringToUtf8(tmpl.strName).c_str());
        return false;
    }
    dlg.ShowWindow(SW_SHOW);
    wx.Sync();
    bool ok = wx.SaveWindowPng(dlg.GetSafeHwnd(), out);
    // The window goes before dlg leaves scope, and the events this causes are worked off here,
    // before the next dialog of an --all run is made.
    dlg.DestroyWindow();
    wx.Sync();
    wx.Pump();
    if (!ok)
        fprintf(stderr, "%s: cannot write %s\n", CStringToUtf8(tmpl.strName).c_str(), out.c_str());
    else
        printf("%s\n", out.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s SCRIPT.rc DIALOG OUT.png\n"
                        "       %s SCRIPT.rc --all OUTDIR\n", argv[0], argv[0]);
        return 2;
    }
    AfxRerunUnderXvfb(argc, argv, false);
    CWinApp app("tavelin_render");
    CString error;
    if (!AfxGetResources().ParseFile(argv[1], &error)) {
        fprintf(stderr, "%s: %s\n", argv[1], CStringToUtf8(error).c_str());
        return 1;
    }
    CWxBackend wx;
    if (!wx.Initialize(argc, argv, &error)) {
        fprintf(stderr, "%s\n", CStringToUtf8(error).c_str());
        return 1;
    }
    std::string which = argv[2];
    if (which == "--all") {
        // One failed dialog does not stop the others; it only turns the exit status into 1.
        int failed = 0;
        for (const auto& kv : AfxGetResources().GetDialogs()) {
            // A dialog without a name is saved under its number, such as 475.png.
            std::string name = kv.second.strName.IsEmpty() ? std::to_string(kv.first)
                                                           : CStringToUtf8(kv.second.strName);
            if (!Render(wx, kv.second, std::string(argv[3]) + "/" + name + ".png"))
                ++failed;
        }
        return failed ? 1 : 0;
    }
    long id = 0;
    char* end = nullptr;
    // Base 0 accepts decimal and hexadecimal, so "475" and "0x1DB" name the same dialog, but a
    // leading zero means octal: "010" is 8.
    id = strtol(which.c_str(), &end, 0);
    // Characters left over mean the argument is not a plain number, so it is looked up as a
    // symbol, which replaces the partial value in id.
    if (!end || *end) {
        if (!AfxGetResources().LookupSymbol(which.c_str(), id)) {
            fprintf(stderr, "%s: no such dialog\n", which.c_str());
            return 1;
        }
    }
    const CResDialog* tmpl = AfxGetResources().FindDialog(static_cast<UINT>(id));
    if (!tmpl) {
        fprintf(stderr, "%s: no such dialog\n", which.c_str());
        return 1;
    }
    return Render(wx, *tmpl, argv[3]) ? 0 : 1;
}
