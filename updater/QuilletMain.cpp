#include <cstdio>

#include "platform/core/Codepage.h"
#include "platform/wx/WxBackend.h"
#include "updater/QuilletApp.h"

CQuilletApp theApp;

int main(int argc, char** argv) {
    // The window shows on the desktop the main program ran on. Without a display the
    // dialog still runs headless, so the main program is started again in every case.
    CWxBackend screen;
    CString error;
    if (!screen.Initialize(argc, argv, &error))
        fprintf(stderr, "%s\n", CStringToUtf8(error).c_str());
    return AfxWinMain(argc, argv);
}
