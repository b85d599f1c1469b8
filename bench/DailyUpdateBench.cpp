// The main list's refresh: the daily update over every tenancy of a data folder of 1,000
// buildings and 20,000 tenancies, beside the plain load of the same folder. The first run
// of a month makes the month's bills; the runs of the other days find every record up to
// date, which is what a start-up costs on most days.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/TavelinApp.h"
#include "bench/DataFolder.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"
#include "platform/io/RecordWrite.h"

namespace {

using bench::DataFolder;
using bench::kBuildings;

// Bill numbers and archived ledgers go to a folder of their own, so that the shared
// fixture stays as written.
const CString& WorkFolder() {
    static CString folder;
    if (folder.IsEmpty()) {
        const char* tmp = getenv("TMPDIR");
        std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-dailybench";
        mkdir(dir.c_str(), 0700);
        folder = ProgramPath(dir);
    }
    return folder;
}

// A day of the fixture's world: its bills run to May 2025.
void FreezeAt(const char* text) {
    __time64_t t = 0;
    Clock::ParseLocal(text, &t);
    Clock::Freeze(t);
}


struct Counts {
    int64_t nRuns = 0;
    int64_t nChanged = 0;
    int64_t nBills = 0;
};

Counts UpdateAll(std::vector<std::unique_ptr<CBuilding>>& buildings) {
    Counts counts;
    for (auto& pBuilding : buildings) {
        for (INT_PTR i = 0; i < pBuilding->m_arrTenants.GetSize(); ++i) {
            CCust* pCust = pBuilding->m_arrTenants[i];
            if (!pCust)
                continue;
            const INT_PTR nBefore = pCust->m_arrBills.GetSize();
            pCust->m_dwFlags &= ~RECORD_MODIFIED;
            pCust->RunDailyUpdate(&pBuilding->m_strLoadLog);
            ++counts.nRuns;
            if (pCust->m_dwFlags & RECORD_MODIFIED)
                ++counts.nChanged;
            counts.nBills += pCust->m_arrBills.GetSize() - nBefore;
        }
    }
    return counts;
}

void Report(benchmark::State& state, const Counts& counts) {
    Clock::Release();
    if (counts.nRuns == 0 || !AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the run did not update cleanly");
    state.counters["tenancies"] = static_cast<double>(counts.nRuns);
    state.counters["changed"] = static_cast<double>(counts.nChanged);
    state.counters["bills"] = static_cast<double>(counts.nBills);
}

void BM_DailyUpdatePlainLoad(benchmark::State& state) {
    if (DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    std::vector<std::unique_ptr<CBuilding>> buildings;
    for (auto _ : state) {
        if (!bench::LoadAllWithTenancies(buildings)) {
            state.SkipWithError("a building file is missing");
            return;
        }
    }
}
BENCHMARK(BM_DailyUpdatePlainLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first refresh of June: the month's bills are made (the load not timed).
void BM_DailyUpdateFirstOfMonth(benchmark::State& state) {
    if (DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    FreezeAt("2025-06-02 09:00");
    std::vector<std::unique_ptr<CBuilding>> buildings;
    Counts counts;
    for (auto _ : state) {
        state.PauseTiming();
        if (!bench::LoadAllWithTenancies(buildings)) {
            state.SkipWithError("a building file is missing");
            return;
        }
        theApp.m_strDataDir = WorkFolder();
        state.ResumeTiming();
        counts = UpdateAll(buildings);
    }
    Report(state, counts);
}
BENCHMARK(BM_DailyUpdateFirstOfMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

// A later day of the month: every record already up to date.
void BM_DailyUpdateUpToDate(benchmark::State& state) {
    if (DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    std::vector<std::unique_ptr<CBuilding>> buildings;
    Counts counts;
    for (auto _ : state) {
        state.PauseTiming();
        if (!bench::LoadAllWithTenancies(buildings)) {
            state.SkipWithError("a building file is missing");
            return;
        }
        theApp.m_strDataDir = WorkFolder();
        // A contract that ended before the 2nd moves on that day; its bill follows the next.
        FreezeAt("2025-06-02 09:00");
        UpdateAll(buildings);
        FreezeAt("2025-06-03 09:00");
        UpdateAll(buildings);
        FreezeAt("2025-06-04 09:00");
        state.ResumeTiming();
        counts = UpdateAll(buildings);
    }
    Report(state, counts);
}
BENCHMARK(BM_DailyUpdateUpToDate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
