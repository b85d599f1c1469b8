#pragma once
// What the large agency's benchmarks share: the folder they run on, the process's memory, and
// the program started on that folder with its start's refresh, as a user finds it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/FrameWnd.h"

namespace bench {

// TAVELIN_SCALE_DATA: a folder made by tavelin-fixture; empty when not set.
inline std::string OsFolder() {
    const char* folder = getenv("TAVELIN_SCALE_DATA");
    return folder && *folder ? folder : "";
}

// The process's resident memory now, in megabytes.
inline double ResidentMb() {
    long nPages = 0, nResident = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld %ld", &nPages, &nResident) != 2)
            nResident = 0;
        fclose(f);
    }
    return static_cast<double>(nResident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// The program started on the folder (bench::PrepareStart) and its one-shot timer's refresh
// run; NULL, with what the start said, when it did not start.
inline CTavelinView* Start(benchmark::State& state) {
    if (!theApp.InitInstance()) {
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        static std::string error;
        error = "the program did not start";
        if (!shown.empty())
            error += ": " + std::string(shown.back().text);
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
    CTavelinView* pView = static_cast<CTavelinView*>(pFrame->GetActiveView());
    pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
    return pView;
}

inline void End() {
    theApp.GetTavelinDoc()->OnCloseDocument();
    theApp.ExitInstance();
}

} // namespace bench
