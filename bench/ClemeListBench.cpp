// The complaint reception list over 50,000 jobs spread over 1,000 buildings: the rows of
// every job (finished ones too) and a sort by building name, beside loading the buildings
// that hold them, which the list's command finds done. Listing and sorting should stay within
// one and a half loads.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/TavelinApp.h"
#include "maintenance/ClemeRows.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "tools/fixture/DataFixture.h"
#include "tools/fixture/JobFixture.h"

extern CTavelinApp theApp;

namespace {

const int kBuildings = 1000;
const int kJobs = 50000;

// $TMPDIR/tavelin-clemebench/DATA, written once per machine: the buildings without tenancies,
// then their jobs. Empty when it could not be written.
const CString& JobFolder() {
    static CString folder;
    if (!folder.IsEmpty())
        return folder;
    const char* tmp = getenv("TMPDIR");
    const std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-clemebench";
    const std::string data = base + "/DATA";
    const std::string done = base + "/complete";
    folder = ProgramPath(data);
    if (access(done.c_str(), F_OK) == 0)
        return folder;
    mkdir(base.c_str(), 0700);
    mkdir(data.c_str(), 0700);
    DataFixtureSize size;
    size.nBuildings = kBuildings;
    size.nTenancies = 0;
    CString strError;
    if (!WriteDataFixture(folder, size, &strError) ||
        GiveDataFixtureJobs(folder, kBuildings, kJobs, &strError) != kJobs) {
        folder.Empty();
        return folder;
    }
    std::ofstream(done) << "";
    return folder;
}

void BM_LoadBuildingsHoldingTheJobs(benchmark::State& state) {
    if (JobFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    theApp.m_strDataDir = JobFolder();
    INT_PTR nBuildings = 0;
    for (auto _ : state) {
        CBuildingStore store;
        store.LoadAll();
        nBuildings = store.m_arrBuildings.GetSize();
        benchmark::DoNotOptimize(nBuildings);
    }
    state.counters["buildings"] = static_cast<double>(nBuildings);
}
BENCHMARK(BM_LoadBuildingsHoldingTheJobs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListAndSortTheJobs(benchmark::State& state) {
    if (JobFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    theApp.m_strDataDir = JobFolder();
    CBuildingStore store;
    store.LoadAll();
    CClemeFilter filter;
    filter.bShowDone = TRUE;
    CDate today;
    today.SetToday();
    INT_PTR nRows = 0;
    for (auto _ : state) {
        CClemeRows rows;
        rows.Build(store.m_arrBuildings, filter, today);
        rows.Sort(1);
        nRows = rows.m_arrItems.GetSize();
        benchmark::DoNotOptimize(nRows);
    }
    state.counters["jobs"] = static_cast<double>(nRows);
}
BENCHMARK(BM_ListAndSortTheJobs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
