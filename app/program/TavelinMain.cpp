// The main program: the application object on the screen back end.
#include "app/TavelinApp.h"
#include "platform/core/Codepage.h"
#include "platform/wx/WxBackend.h"

#include <cstdio>

int main(int argc, char** argv) {
    CWxBackend screen;
    CString error;
    if (!screen.Initialize(argc, argv, &error)) {
        // The terminal reads UTF-8, not the program's own text.
        fprintf(stderr, "%s\n", CStringToUtf8(error).c_str());
        return 1;
    }
    return AfxWinMain(argc, argv);
}
