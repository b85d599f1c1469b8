#include "app/VersionCheck.h"

#include "app/TavelinApp.h"
#include "app/VersionUp.h"
#include "platform/core/MessageBox.h"

#ifndef TAVELIN_BUILD_NUMBER
#define TAVELIN_BUILD_NUMBER 0
#endif

void GetBuildNumber() {
    static_cast<CTavelinApp*>(AfxGetApp())->m_nBuildNumber = TAVELIN_BUILD_NUMBER;
}

void CheckLatestVersion(BOOL bFromMenu) {
    CTavelinApp& app = *static_cast<CTavelinApp*>(AfxGetApp());
    if (app.m_nBuildNumber == 0)
        GetBuildNumber();
    if (app.m_nBuildNumber == 0)
        return;
    CArray<CProgramFileRow> rows;
    CString why;
    CHttpOptions options;
    // A start-up check must not hold the program up for long when the server is away.
    options.nConnectTimeout = 10;
    options.nTotalTimeout = 30;
    if (!FetchProgramFileList(serverVersionCheck, ProgramReleaseKey(), options, rows, why)) {
        if (bFromMenu)
            AfxMessageBox("最新版を確認できませんでした。\n" + why, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A build declined on another PC counts here too.
    app.m_env.ReloadIfChanged();
    int nAbove =
        app.m_nBuildNumber > app.m_env.m_nSkipBuild ? app.m_nBuildNumber : app.m_env.m_nSkipBuild;
    if (NewerListedBuild(rows, nAbove) > 0)
        AfxMessageBox("最新版のVelquistが公開されています。\nバージョンアップを行うには，"
                      "ヘルプメニューから自動バージョンアップを選択してください。",
                      MB_OK | MB_ICONINFORMATION);
}
