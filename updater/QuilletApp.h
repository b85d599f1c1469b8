#pragma once
// Quillet, the updater: the main program starts it and ends; it waits until the main
// program has gone, puts the new program in place and starts the main program again.
#include <vector>

#include "platform/ui/WinApp.h"

class CQuilletApp : public CWinApp {
public:
    CQuilletApp();

    // Which download site is used, 1 ... 4.
    BYTE m_nDownloadSite;

    // The site the command line chooses: the last argument that starts with "/" or "-"
    // followed by a digit 1 ... 4; 1 when there is none. args[0] is the program.
    static BYTE DownloadSiteOf(const std::vector<CString>& args);

    BOOL InitInstance() override;
};
