// The main program: the application object on the screen back end.
#include "app/TavelinApp.h"
#include "platform/wx/WxBackend.h"

#include <cstdio>

int main(int argc, char** argv) {
    CWxBackend screen;
    CString error;
    if (!screen.Initialize(argc, argv, &error)) {
        fprintf(stderr, "%s\n", static_cast<LPCSTR>(error));
        return 1;
    }
    return AfxWinMain(argc, argv);
}
