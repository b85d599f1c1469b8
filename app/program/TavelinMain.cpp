// The main program: the application object on the screen back end.
#include "app/TavelinApp.h"
#include "platform/core/Codepage.h"
#include "platform/wx/WxBackend.h"

#include <cstdio>

#ifndef TAVELIN_RELEASE_VERSION
#define TAVELIN_RELEASE_VERSION "2.0.0"
#endif

// The release this program is, stated inside the executable: the updater reads it from the
// file, without starting the program, so that no older release replaces it.
extern "C" __attribute__((used)) const char g_szTavelinReleaseStamp[] =
    "tavelin-release-version " TAVELIN_RELEASE_VERSION "\n";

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
