// A large agency's day at the size the environment names: TAVELIN_SCALE_DATA is a data
// folder made by the fixture tool (tavelin-fixture FOLDER BUILDINGS TENANCIES), loaded,
// refreshed and restored as the program does it, each figure beside its plain counterpart
// on the same files: the start with its refresh when there is nothing to write beside
// `cat`; the refresh writing every tenancy beside one plain synced write of each file; the
// restore of a backup of the folder beside `unzip` of the same archive; the load as a
// whole process beside `cat`; the day's first search after the start, which reads the
// tenancies the start gave back, beside a second one. Without the variable every figure is
// skipped. The refreshes write into that folder (the first brings it up to the day).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/Backup.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "bench/DataFolder.h"
#include "bench/ProgramStart.h"
#include "bench/Spawn.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Messages.h"
#include "search/SearchEval.h"

namespace {

using bench::RunQuietly;

std::string OsFolder() {
    const char* folder = getenv("TAVELIN_SCALE_DATA");
    return folder && *folder ? folder : "";
}

bool HasExtension(const std::string& name, const char* ext) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ext) == 0;
}

// The building and tenancy files of the folder (OS paths), buildings first.
std::vector<std::string> DataFiles(int* pnBuildings = nullptr) {
    std::vector<std::string> buildings, tenancies;
    if (DIR* dir = opendir(OsFolder().c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (HasExtension(name, ".BLD"))
                buildings.push_back(OsFolder() + "/" + name);
            else if (HasExtension(name, ".TVL"))
                tenancies.push_back(OsFolder() + "/" + name);
        }
        closedir(dir);
    }
    if (pnBuildings)
        *pnBuildings = static_cast<int>(buildings.size());
    buildings.insert(buildings.end(), tenancies.begin(), tenancies.end());
    return buildings;
}

bool Ready(benchmark::State& state) {
    if (OsFolder().empty()) {
        state.SkipWithError("set TAVELIN_SCALE_DATA to a folder made by tavelin-fixture");
        return false;
    }
    return true;
}

// `cat` of the files, in as few processes as the argument limit allows.
bool CatFiles(const std::vector<std::string>& files) {
    const size_t kPerProcess = 2000;
    for (size_t i = 0; i < files.size(); i += kPerProcess) {
        std::vector<std::string> args = {"cat"};
        args.insert(args.end(), files.begin() + static_cast<std::ptrdiff_t>(i),
                    files.begin() + static_cast<std::ptrdiff_t>(std::min(files.size(), i + kPerProcess)));
        if (RunQuietly(args) != 0)
            return false;
    }
    return true;
}

void BM_ScaleCat(benchmark::State& state) {
    if (!Ready(state))
        return;
    const std::vector<std::string> files = DataFiles();
    for (auto _ : state)
        if (!CatFiles(files)) {
            state.SkipWithError("cat failed");
            return;
        }
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ScaleCat)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the start with its refresh ----

// The process's resident memory now, in megabytes.
double ResidentMb() {
    long nPages = 0, nResident = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld %ld", &nPages, &nResident) != 2)
            nResident = 0;
        fclose(f);
    }
    return static_cast<double>(nResident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// The program started on the folder, its one-shot timer's refresh of every tenancy run,
// and the program ended (the ending not timed when bTimed). The memory it holds once the
// refresh is over is the "rss_mb" counter.
bool StartAndRefresh(benchmark::State& state, bool bTimed = true) {
    if (!theApp.InitInstance()) {
        state.SkipWithError("the program did not start");
        return false;
    }
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
    CTavelinView* pView = static_cast<CTavelinView*>(pFrame->GetActiveView());
    pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
    if (bTimed)
        state.PauseTiming();
    state.counters["rss_mb"] = ResidentMb();
    theApp.GetTavelinDoc()->OnCloseDocument();
    theApp.ExitInstance();
    if (bTimed)
        state.ResumeTiming();
    return true;
}

void BM_ScaleStartWithRefreshNothingToWrite(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    // The first start of the day brings every tenancy up to it.
    if (!StartAndRefresh(state, false))
        return;
    for (auto _ : state)
        if (!StartAndRefresh(state))
            return;
}
BENCHMARK(BM_ScaleStartWithRefreshNothingToWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// A tenant search over every building of the started program, right after its start-up
// refresh (the day's first search) and then once more (every tenancy then in memory). The
// started program keeps only what its window shows, so the first search reads the tenancy
// files again; "first" and "again" are the two figures, beside BM_ScaleCat.
void BM_ScaleSearchAfterStart(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    if (!StartAndRefresh(state, false))
        return;
    CSearchCond cond;
    cond.m_nKind = CSearchCond::kindTenant;
    cond.m_nSubKind = CSearchCond::tenantName;
    cond.m_strName = "山田";
    double dFirst = 0, dAgain = 0;
    int nHits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!theApp.InitInstance()) {
            state.SkipWithError("the program did not start");
            return;
        }
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
        CTavelinView* pView = static_cast<CTavelinView*>(pFrame->GetActiveView());
        pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
        CBuildingStore& store = theApp.GetTavelinDoc()->m_buildingStore;
        state.ResumeTiming();
        for (int nPass = 0; nPass < 2; ++nPass) {
            const auto start = std::chrono::steady_clock::now();
            CSearchEval eval(cond, store);
            eval.Prepare();
            eval.Run();
            const double dSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (nPass == 0 ? dFirst : dAgain) += dSeconds;
            nHits = eval.m_nHits;
            if (eval.m_arrUnread.GetSize() > 0)
                state.SkipWithError("a tenancy could not be read");
        }
        state.PauseTiming();
        theApp.GetTavelinDoc()->OnCloseDocument();
        theApp.ExitInstance();
        state.ResumeTiming();
    }
    // The start's memory is BM_ScaleStartWithRefreshNothingToWrite's figure; after a search
    // every tenancy is in memory again.
    state.counters.erase("rss_mb");
    const double dRuns = static_cast<double>(state.iterations());
    state.counters["first_ms"] = dFirst * 1000.0 / dRuns;
    state.counters["again_ms"] = dAgain * 1000.0 / dRuns;
    state.counters["hits"] = nHits;
}
BENCHMARK(BM_ScaleSearchAfterStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run's note differs from any earlier process's too, so that every run writes.
int g_nRun = 0;
int ChangeEveryTenancy(CCust& cust) {
    CString note;
    note.Format("scale run %d.%d", static_cast<int>(getpid()), g_nRun);
    if (cust.m_strNote != note) {
        cust.m_strNote = note;
        cust.m_dwFlags |= RECORD_MODIFIED;
    }
    return 1;
}

// Every tenancy changes, so each is locked, read, backed up and written. Long at the large
// sizes: only when asked for.
void BM_ScaleStartWithRefreshWritingEvery(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    if (!getenv("TAVELIN_BENCH_HEAVY")) {
        state.SkipWithError("set TAVELIN_BENCH_HEAVY=1 to write every tenancy");
        return;
    }
    int (*pfnSaved)(CCust&) = CTavelinView::s_pfnDailyUpdate;
    CTavelinView::s_pfnDailyUpdate = ChangeEveryTenancy;
    int nTenancies = 0;
    for (auto _ : state) {
        ++g_nRun;
        if (!StartAndRefresh(state))
            break;
    }
    CTavelinView::s_pfnDailyUpdate = pfnSaved;
    int nBuildings = 0;
    nTenancies = static_cast<int>(DataFiles(&nBuildings).size()) - nBuildings;
    state.counters["tenancies"] = nTenancies;
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the refresh asked or reported something");
}
BENCHMARK(BM_ScaleStartWithRefreshWritingEvery)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Its plain counterpart: each tenancy file's bytes written over it and synced once.
void BM_ScalePlainSyncedWrites(benchmark::State& state) {
    if (!Ready(state))
        return;
    int nBuildings = 0;
    std::vector<std::string> files = DataFiles(&nBuildings);
    files.erase(files.begin(), files.begin() + nBuildings);
    std::vector<std::string> images;
    for (const std::string& path : files)
        images.push_back(bench::ReadWhole(path));
    for (auto _ : state) {
        for (size_t i = 0; i < files.size(); ++i)
            if (!bench::WriteSynced(files[i], images[i])) {
                state.SkipWithError("a plain write failed");
                return;
            }
    }
    state.counters["writes"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ScalePlainSyncedWrites)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- the restore ----

std::string ScratchFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-scalebench";
    mkdir(folder.c_str(), 0700);
    return folder;
}

// A backup of the folder, made once per run of the benchmarks.
const std::string& Archive() {
    static std::string archive;
    if (!archive.empty())
        return archive;
    const CString path = BackupArchivePath(ProgramPath(ScratchFolder()), 1);
    BackupOutcome outcome;
    WriteBackup(ProgramPath(OsFolder()), path, nullptr, outcome);
    if (outcome.bMade && outcome.skipped.GetSize() == 0)
        archive = OsPath(path);
    return archive;
}

// An empty folder to restore into.
std::string EmptyTarget(benchmark::State& state) {
    state.PauseTiming();
    const std::string target = ScratchFolder() + "/restored";
    RunQuietly({"rm", "-rf", target});
    mkdir(target.c_str(), 0700);
    state.ResumeTiming();
    return target;
}

void BM_ScaleRestoreAll(benchmark::State& state) {
    if (!Ready(state) || Archive().empty()) {
        state.SkipWithError("no folder or no archive");
        return;
    }
    for (auto _ : state) {
        const std::string target = EmptyTarget(state);
        if (!RestoreAllFromArchive(ProgramPath(Archive()), ProgramPath(target), nullptr)) {
            state.SkipWithError("the restore failed");
            return;
        }
    }
}
BENCHMARK(BM_ScaleRestoreAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScaleUnzipSameArchive(benchmark::State& state) {
    if (!Ready(state) || Archive().empty()) {
        state.SkipWithError("no folder or no archive");
        return;
    }
    for (auto _ : state) {
        const std::string target = EmptyTarget(state);
        if (RunQuietly({"unzip", "-q", "-o", Archive(), "-d", target}) != 0) {
            state.SkipWithError("unzip failed");
            return;
        }
    }
}
BENCHMARK(BM_ScaleUnzipSameArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the load as a whole process ----

void BM_ScaleWholeProcessLoad(benchmark::State& state) {
    if (!Ready(state))
        return;
    int nBuildings = 0;
    DataFiles(&nBuildings);
    for (auto _ : state)
        if (RunQuietly({TAVELIN_FIXTURE_TOOL, "--load", OsFolder(), std::to_string(nBuildings)}) !=
            0) {
            state.SkipWithError("the load failed");
            return;
        }
}
BENCHMARK(BM_ScaleWholeProcessLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
