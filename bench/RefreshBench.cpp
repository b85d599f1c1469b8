// The main list's start-up refresh on 1,000 buildings and 20,000 tenancies, a second time on
// the same day, beside a plain read of the same files. The first refresh of the day brings
// every record up to today and writes it; the second finds nothing to do and writes no file,
// so it should cost little more than reading the folder: "x_plain" is its time over a plain
// open/read/close of the same files, timed in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "app/TavelinView.h"
#include "bench/DataFolder.h"
#include "bench/PlainRead.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/RecordWrite.h"

namespace {

using bench::kBuildings;

// A copy of the shared fixture that the refreshes may write, brought up to the day once.
const CString& RefreshedFolder() {
    static CString folder;
    if (!folder.IsEmpty() || bench::DataFolder().IsEmpty())
        return folder;
    const char* tmp = getenv("TMPDIR");
    const std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-refreshbench";
    std::error_code error;
    std::filesystem::remove_all(base, error);
    std::filesystem::create_directories(base + "/DATA", error);
    std::filesystem::copy(OsPath(bench::DataFolder()), base + "/DATA",
                          std::filesystem::copy_options::recursive, error);
    if (error)
        return folder;
    folder = ProgramPath(base + "/DATA");
    return folder;
}

void FreezeAt(const char* text) {
    __time64_t t = 0;
    Clock::ParseLocal(text, &t);
    Clock::Freeze(t);
}

// The view's refresh of every tenancy, as a start or "最新の状態" runs it.
void RefreshAll(std::vector<std::unique_ptr<CBuilding>>& buildings) {
    CTavelinView view;
    for (auto& pBuilding : buildings)
        for (INT_PTR k = 0; k < pBuilding->m_arrTenants.GetSize(); ++k)
            view.RefreshTenancy(pBuilding.get(), static_cast<int>(k));
}

// The files the load reads (buildings, then tenancies), OS paths.
std::vector<std::string> RefreshedFiles() {
    return bench::RecordFilesOf(OsPath(RefreshedFolder()));
}

// The plain counterpart: each building and tenancy file opened, read whole and closed.
void BM_RefreshPlainRead(benchmark::State& state) {
    if (RefreshedFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be copied");
        return;
    }
    const std::vector<std::string> files = RefreshedFiles();
    for (auto _ : state)
        if (bench::PlainReadSeconds(files) < 0) {
            state.SkipWithError("a file could not be read");
            return;
        }
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_RefreshPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// A start later on the day of the first: the folder read, then every tenancy refreshed.
void BM_RefreshSecondOnTheSameDay(benchmark::State& state) {
    if (RefreshedFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be copied");
        return;
    }
    FreezeAt("2026-12-15 09:00");
    std::vector<std::unique_ptr<CBuilding>> buildings;
    if (!bench::LoadAllWithTenancies(buildings, RefreshedFolder())) {
        state.SkipWithError("a building file is missing");
        return;
    }
    RefreshAll(buildings); // the first start of the day
    FreezeAt("2026-12-15 15:00");
    const std::vector<std::string> files = RefreshedFiles();
    double dRefresh = 0, dPlain = 0;
    for (auto _ : state) {
        state.PauseTiming();
        buildings.clear();
        const double dRead = bench::PlainReadSeconds(files);
        state.ResumeTiming();
        if (dRead < 0) {
            state.SkipWithError("a file could not be read");
            return;
        }
        dPlain += dRead;
        const auto start = std::chrono::steady_clock::now();
        if (!bench::LoadAllWithTenancies(buildings, RefreshedFolder())) {
            state.SkipWithError("a building file is missing");
            return;
        }
        RefreshAll(buildings);
        dRefresh += bench::SecondsSince(start);
    }
    if (dPlain > 0)
        state.counters["x_plain"] = dRefresh / dPlain;
    Clock::Release();
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the refresh asked or reported something");
}
BENCHMARK(BM_RefreshSecondOnTheSameDay)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
