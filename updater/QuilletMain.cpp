#include <cstdio>

#include "platform/core/Codepage.h"
#include "platform/wx/WxBackend.h"
#include "updater/QuilletApp.h"
#include "updater/QuilletDlg.h"

CQuilletApp theApp;

int main(int argc, char** argv) {
    // The window shows on the desktop the main program ran on. Without one the updater
    // cannot ask or report anything, but the main program must still come back.
    CWxBackend screen;
    CString error;
    if (!screen.Initialize(argc, argv, &error))
        return RunWithoutDisplay(error, 60 * 1000);
    return AfxWinMain(argc, argv);
}
