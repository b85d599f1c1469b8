// The program's start to a main window whose tree shows every building, on the 1,000-building
// and 20,000-tenancy folder of the load benchmarks: without the start-up refresh, with it (as
// the daily update stands, and with every tenancy changed and written, as on the first day of
// a month), beside the store's plain load and sort of the same folder. The window is the
// headless model: what the screen adds is not counted.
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
#include "bench/DataFolder.h"
#include "bench/ProgramStart.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/ui/Messages.h"
#include "tools/fixture/DataFixture.h"

namespace {

const int kBuildings = bench::kBuildings;

// The shared folder of the load benchmarks; never written here.
CString BenchFolder() {
    return bench::DataFolder();
}

// A copy of the shared folder that the refresh may write into, made on first use.
CString WritableFolder() {
    static const std::string folder = bench::WritableCopy(BenchFolder(), "tavelin-refreshbench");
    return folder.empty() ? CString() : ProgramPath(folder);
}

using bench::PrepareStart;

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

// The start, then the one-shot timer's refresh of every tenancy and the tree built again.
void RunStartWithRefresh(benchmark::State& state, const CString& folder) {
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
        pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
        if (pView->GetListCtrl().GetItemCount() != kBuildings)
            state.SkipWithError("the window does not show every building");
        state.PauseTiming();
        theApp.GetTavelinDoc()->OnCloseDocument();
        theApp.ExitInstance();
        state.ResumeTiming();
    }
}

void BM_StartWithRefresh(benchmark::State& state) {
    RunStartWithRefresh(state, BenchFolder());
}
BENCHMARK(BM_StartWithRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every tenancy changes (a new note each run), so each is locked, read again, backed up and
// written.
int g_nRun = 0;
int ChangeEveryTenancy(CCust& cust) {
    CString note;
    note.Format("run %d", g_nRun);
    if (cust.m_strNote != note) {
        cust.m_strNote = note;
        cust.m_dwFlags |= RECORD_MODIFIED;
    }
    return 1;
}

void BM_StartWithRefreshWritingAll(benchmark::State& state) {
    // About twenty minutes on a busy machine (a lock, a backup copy and two flushed writes
    // per tenancy): only when asked for.
    if (!getenv("TAVELIN_BENCH_HEAVY")) {
        state.SkipWithError("set TAVELIN_BENCH_HEAVY=1 to write every tenancy");
        return;
    }
    int (*pfnSaved)(CCust&) = CTavelinView::s_pfnDailyUpdate;
    CTavelinView::s_pfnDailyUpdate = ChangeEveryTenancy;
    ++g_nRun;
    RunStartWithRefresh(state, WritableFolder());
    CTavelinView::s_pfnDailyUpdate = pfnSaved;
}
BENCHMARK(BM_StartWithRefreshWritingAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
