// The main list's start-up refresh on 1,000 buildings and 20,000 tenancies, a second time on
// the same day, beside a plain read of the same files. The first refresh of the day brings
// every record up to today and writes it; the second finds nothing to do and writes no file,
// so it should cost little more than reading the folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "app/TavelinView.h"
#include "bench/DataFolder.h"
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

void BM_RefreshPlainRead(benchmark::State& state) {
    if (RefreshedFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be copied");
        return;
    }
    std::vector<std::unique_ptr<CBuilding>> buildings;
    for (auto _ : state) {
        // The last round's records go outside the timing: the next load makes no such pass.
        state.PauseTiming();
        buildings.clear();
        state.ResumeTiming();
        if (!bench::LoadAllWithTenancies(buildings, RefreshedFolder())) {
            state.SkipWithError("a building file is missing");
            return;
        }
    }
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
    for (auto _ : state) {
        state.PauseTiming();
        buildings.clear();
        state.ResumeTiming();
        if (!bench::LoadAllWithTenancies(buildings, RefreshedFolder())) {
            state.SkipWithError("a building file is missing");
            return;
        }
        RefreshAll(buildings);
    }
    Clock::Release();
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the refresh asked or reported something");
}
BENCHMARK(BM_RefreshSecondOnTheSameDay)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
