// A large agency's day at the size the environment names: TAVELIN_SCALE_DATA is a data
// folder made by the fixture tool (tavelin-fixture FOLDER BUILDINGS TENANCIES), loaded,
// refreshed, searched and restored as the program does it, each figure beside its plain
// counterpart timed in the same run ("x_plain" is the ratio): the start with its refresh
// when there is nothing to write, 最新の状態 and the day's first search beside a plain
// open/read/close of the same files in this process; the load as a whole process beside
// the plain reader as a process (tavelin-plainread); the refresh writing every tenancy
// beside one plain synced write of each file; the restore of a backup of the folder beside
// `unzip` of the same archive. The memory held after the start, after 最新の状態 and after
// a search (10 s after each walk) are counters. Without the variable every figure is
// skipped. The refreshes write into that folder (the first brings it up to the day).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/Backup.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "bench/DataFolder.h"
#include "bench/PlainRead.h"
#include "bench/ProgramStart.h"
#include "bench/Spawn.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "model/TenancyWalk.h"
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

// The building and tenancy files of the folder (OS paths), buildings first.
std::vector<std::string> DataFiles(int* pnBuildings = nullptr) {
    return bench::RecordFilesOf(OsFolder(), pnBuildings);
}

bool Ready(benchmark::State& state) {
    if (OsFolder().empty()) {
        state.SkipWithError("set TAVELIN_SCALE_DATA to a folder made by tavelin-fixture");
        return false;
    }
    return true;
}

// The plain read of the folder's files in this process, timed with the benchmark paused:
// its seconds are added to *pdPlain.
bool PlainReadPaused(benchmark::State& state, const std::vector<std::string>& files,
                     double* pdPlain) {
    state.PauseTiming();
    const double dSeconds = bench::PlainReadSeconds(files);
    state.ResumeTiming();
    if (dSeconds < 0) {
        state.SkipWithError("a plain read failed");
        return false;
    }
    *pdPlain += dSeconds;
    return true;
}

void SetRatio(benchmark::State& state, const char* lpszName, double dSeconds, double dPlain) {
    if (dPlain > 0)
        state.counters[lpszName] = dSeconds / dPlain;
}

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

// The most the process has held so far, in megabytes.
double PeakMb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The program started on the folder and its one-shot timer's refresh of every tenancy run.
CTavelinView* Start(benchmark::State& state) {
    if (!theApp.InitInstance()) {
        state.SkipWithError("the program did not start");
        return nullptr;
    }
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
    CTavelinView* pView = static_cast<CTavelinView*>(pFrame->GetActiveView());
    pView->SendMessage(WM_TIMER, CTavelinView::kStartTimer, 0);
    return pView;
}

void End() {
    theApp.GetTavelinDoc()->OnCloseDocument();
    theApp.ExitInstance();
}

// The start and its refresh, then the program ended (the ending not timed when bTimed). The
// memory it holds once the refresh is over is the "rss_mb" counter.
bool StartAndRefresh(benchmark::State& state, bool bTimed = true) {
    if (!Start(state))
        return false;
    if (bTimed)
        state.PauseTiming();
    state.counters["rss_mb"] = ResidentMb();
    End();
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
    const std::vector<std::string> files = DataFiles();
    double dStart = 0, dPlain = 0;
    for (auto _ : state) {
        if (!PlainReadPaused(state, files, &dPlain))
            return;
        const auto start = std::chrono::steady_clock::now();
        if (!Start(state))
            return;
        dStart += bench::SecondsSince(start);
        state.PauseTiming();
        state.counters["rss_mb"] = ResidentMb();
        End();
        state.ResumeTiming();
    }
    const double dRuns = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = dPlain * 1000.0 / dRuns;
    SetRatio(state, "x_plain", dStart, dPlain);
}
BENCHMARK(BM_ScaleStartWithRefreshNothingToWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// A tenant search over every building of the started program, right after its start-up
// refresh (the day's first search) and then once more. The started program keeps only what
// its window shows, so the first search reads the tenancy files again, and gives them back
// when it ends; "first" and "again" are the two figures, beside a plain read of the files.
void BM_ScaleSearchAfterStart(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    if (!StartAndRefresh(state, false))
        return;
    const std::vector<std::string> files = DataFiles();
    CSearchCond cond;
    cond.m_nKind = CSearchCond::kindTenant;
    cond.m_nSubKind = CSearchCond::tenantName;
    cond.m_strName = "山田";
    double dFirst = 0, dAgain = 0, dPlain = 0;
    int nHits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Start(state))
            return;
        CBuildingStore& store = theApp.GetTavelinDoc()->m_buildingStore;
        state.ResumeTiming();
        if (!PlainReadPaused(state, files, &dPlain))
            return;
        for (int nPass = 0; nPass < 2; ++nPass) {
            const auto start = std::chrono::steady_clock::now();
            CSearchEval eval(cond, store);
            eval.Prepare();
            eval.Run();
            (nPass == 0 ? dFirst : dAgain) += bench::SecondsSince(start);
            nHits = eval.m_nHits;
            if (eval.m_arrUnread.GetSize() > 0)
                state.SkipWithError("a tenancy could not be read");
        }
        state.PauseTiming();
        End();
        state.ResumeTiming();
    }
    state.counters.erase("rss_mb");
    const double dRuns = static_cast<double>(state.iterations());
    state.counters["first_ms"] = dFirst * 1000.0 / dRuns;
    state.counters["again_ms"] = dAgain * 1000.0 / dRuns;
    state.counters["plain_ms"] = dPlain * 1000.0 / dRuns;
    SetRatio(state, "x_plain_first", dFirst, dPlain);
    state.counters["hits"] = nHits;
}
BENCHMARK(BM_ScaleSearchAfterStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// The memory the program holds after its start, after 最新の状態 and after the day's first
// tenant search, each taken 10 s after the walk ended; both walks beside a plain read.
void BM_ScaleMemoryAfterWalks(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    if (!StartAndRefresh(state, false))
        return;
    const std::vector<std::string> files = DataFiles();
    CSearchCond cond;
    cond.m_nKind = CSearchCond::kindTenant;
    cond.m_nSubKind = CSearchCond::tenantName;
    cond.m_strName = "山田";
    for (auto _ : state) {
        CTavelinView* pView = Start(state);
        if (!pView)
            return;
        state.PauseTiming();
        state.counters["rss_start_mb"] = ResidentMb();
        // Run alone, this process has done nothing but start on the folder so far: its
        // peak is the start's, which gives each building back as it goes.
        state.counters["peak_start_mb"] = PeakMb();
        double dPlain = 0;
        state.ResumeTiming();
        if (!PlainReadPaused(state, files, &dPlain))
            return;
        auto start = std::chrono::steady_clock::now();
        pView->OnRefresh();
        const double dRefresh = bench::SecondsSince(start);
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["rss_refresh_mb"] = ResidentMb();
        state.counters["refresh_ms"] = dRefresh * 1000.0;
        SetRatio(state, "x_plain_refresh", dRefresh, dPlain);
        state.ResumeTiming();
        // A search that finds nothing keeps nothing; 山田 is found in most buildings, each
        // then open in the result tree with its rows, as the search command leaves it.
        CSearchCond none = cond;
        none.m_strName = "該当者なし";
        double dSearch = 0;
        for (const CSearchCond* pCond : {&none, &cond}) {
            start = std::chrono::steady_clock::now();
            CSearchEval eval(*pCond, theApp.GetTavelinDoc()->m_buildingStore);
            eval.Prepare();
            eval.Run();
            dSearch = bench::SecondsSince(start);
            state.PauseTiming();
            std::swap(pView->m_searchHits, eval.m_hits);
            theApp.m_env.m_dwOptions = (theApp.m_env.m_dwOptions & ~ENV_LIST_MODE_MASK) | 0x30;
            pView->FillTree();
            std::this_thread::sleep_for(std::chrono::seconds(10));
            const bool bNone = pCond == &none;
            state.counters[bNone ? "rss_search_none_mb" : "rss_search_mb"] = ResidentMb();
            state.counters[bNone ? "search_none_ms" : "search_ms"] = dSearch * 1000.0;
            // Tenancy records still in memory: none once the search is over.
            state.counters[bNone ? "held_search_none" : "held_search"] = static_cast<double>(
                CountTenanciesHeld(theApp.GetTavelinDoc()->m_buildingStore.m_arrBuildings));
            SetRatio(state, bNone ? "x_plain_search_none" : "x_plain_search", dSearch, dPlain);
            state.ResumeTiming();
        }
        state.PauseTiming();
        state.counters["plain_ms"] = dPlain * 1000.0;
        End();
        state.ResumeTiming();
    }
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("a walk asked or reported something");
}
BENCHMARK(BM_ScaleMemoryAfterWalks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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

// Each tenancy file's bytes written over it and synced once, as plain a save as there is;
// negative when one failed.
double PlainSyncedWriteSeconds() {
    int nBuildings = 0;
    std::vector<std::string> files = DataFiles(&nBuildings);
    files.erase(files.begin(), files.begin() + nBuildings);
    std::vector<std::string> images;
    for (const std::string& path : files)
        images.push_back(bench::ReadWhole(path));
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < files.size(); ++i)
        if (!bench::WriteSynced(files[i], images[i]))
            return -1.0;
    return bench::SecondsSince(start);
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
    double dRefresh = 0, dPlain = 0;
    for (auto _ : state) {
        ++g_nRun;
        const auto start = std::chrono::steady_clock::now();
        if (!StartAndRefresh(state))
            break;
        dRefresh += bench::SecondsSince(start);
        state.PauseTiming();
        const double dWrites = PlainSyncedWriteSeconds();
        state.ResumeTiming();
        if (dWrites < 0) {
            state.SkipWithError("a plain write failed");
            break;
        }
        dPlain += dWrites;
    }
    state.counters["plain_ms"] = dPlain * 1000.0 / static_cast<double>(state.iterations());
    SetRatio(state, "x_plain_writes", dRefresh, dPlain);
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

// Each run times the program's load and the plain reader, both as processes of their own.
void BM_ScaleWholeProcessLoad(benchmark::State& state) {
    if (!Ready(state))
        return;
    int nBuildings = 0;
    DataFiles(&nBuildings);
    double dLoad = 0, dPlain = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        const int nPlain = RunQuietly({TAVELIN_PLAINREAD_TOOL, OsFolder()});
        dPlain += bench::SecondsSince(start);
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        long nPeakKb = 0;
        const int nLoad = RunQuietly(
            {TAVELIN_FIXTURE_TOOL, "--load", OsFolder(), std::to_string(nBuildings)}, &nPeakKb);
        dLoad += bench::SecondsSince(start);
        state.counters["peak_mb"] = static_cast<double>(nPeakKb) / 1024.0;
        if (nPlain != 0 || nLoad != 0) {
            state.SkipWithError("the load or the plain read failed");
            return;
        }
    }
    state.counters["plain_ms"] = dPlain * 1000.0 / static_cast<double>(state.iterations());
    SetRatio(state, "x_plain", dLoad, dPlain);
    // The bytes of the files it keeps in memory.
    double dBytes = 0;
    struct stat st;
    for (const std::string& path : DataFiles())
        if (stat(path.c_str(), &st) == 0)
            dBytes += static_cast<double>(st.st_size);
    state.counters["folder_mb"] = dBytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_ScaleWholeProcessLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
