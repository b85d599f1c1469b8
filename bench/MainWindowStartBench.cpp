// The program's start to a main window whose tree shows every building, on the 1,000-building
// folder of the building-load benchmark, beside the store's plain load and sort of the same
// folder. The window is the headless model: what the screen adds is not counted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "model/BuildingStore.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Profile.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ResourceSet.h"
#include "tools/fixture/DataFixture.h"

namespace {

const int kBuildings = 1000;

// The source tree: where the compiler saw this file when that path is absolute, else the
// current folder (run the benchmark from the checkout).
std::string SourceRoot() {
    std::string file = __FILE__;
    if (!file.empty() && file[0] == '/')
        return file.substr(0, file.rfind("/bench/"));
    return ".";
}

// The building-load benchmark's folder, written on first use.
CString BenchFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-buildingbench";
    std::string data = base + "/DATA";
    std::string done = base + "/complete";
    if (access(done.c_str(), F_OK) != 0) {
        DataFixtureSize size;
        size.nBuildings = kBuildings;
        size.nTenancies = 20000;
        mkdir(base.c_str(), 0700);
        mkdir(data.c_str(), 0700);
        CString strError;
        if (!WriteDataFixture(ProgramPath(data), size, &strError))
            return CString();
        fclose(fopen(done.c_str(), "w"));
    }
    return ProgramPath(data);
}

// A private profile that points the program at the bench folder, and the program's resources.
bool PrepareStart(benchmark::State& state, const CString& folder) {
    static std::string home;
    if (home.empty()) {
        char pattern[] = "/tmp/tavelin-startbench-XXXXXX";
        home = mkdtemp(pattern);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    }
    CProfile profile(CProfile::PathFor("VOR", "Tavelin"));
    profile.WriteInt("env", "VERSION", 2);
    profile.WriteString("env", "DATA", folder);
    profile.WriteString("env", "OTHER", folder);
    AfxGetResources().Clear();
    CString error;
    if (!AfxGetResources().ParseFile(SourceRoot() + "/resources/tavelin/tavelin.rc", &error)) {
        state.SkipWithError("the resources do not parse");
        return false;
    }
    return true;
}

void BM_StartToFilledWindow(benchmark::State& state) {
    CString folder = BenchFolder();
    if (folder.IsEmpty() || !PrepareStart(state, folder)) {
        state.SkipWithError("no bench folder");
        return;
    }
    for (auto _ : state) {
        if (!theApp.InitInstance()) {
            state.SkipWithError("the program did not start");
            break;
        }
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
        CTavelinView* pView = static_cast<CTavelinView*>(pFrame->GetActiveView());
        if (pView->GetListCtrl().GetItemCount() != kBuildings)
            state.SkipWithError("the window does not show every building");
        state.PauseTiming();
        theApp.GetTavelinDoc()->OnCloseDocument();
        theApp.ExitInstance();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFilledWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoreLoadAndSort(benchmark::State& state) {
    CString folder = BenchFolder();
    if (folder.IsEmpty()) {
        state.SkipWithError("no bench folder");
        return;
    }
    CString saved = theApp.m_strDataDir;
    theApp.m_strDataDir = folder;
    for (auto _ : state) {
        CBuildingStore store;
        store.LoadAll();
        store.SortByNumber();
        benchmark::DoNotOptimize(store.m_arrBuildings.GetSize());
    }
    theApp.m_strDataDir = saved;
}
BENCHMARK(BM_StoreLoadAndSort)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
