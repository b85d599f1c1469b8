// Issuing the bills of one month for every tenancy of a data folder of 1,000 buildings and
// 20,000 tenancies, as the bulk billing does after loading them, beside the plain load of the
// same folder and the bill-number counter alone (one guarded open of "BILL.TXT" per bill).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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
#include "tools/fixture/DataFixture.h"

namespace {

using bench::DataFolder;
using bench::kBuildings;
using bench::kTenancies;

// The bill counter lives in a folder of its own, so that the shared fixture stays as written.
const CString& CounterFolder() {
    static CString folder;
    if (folder.IsEmpty()) {
        const char* tmp = getenv("TMPDIR");
        std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-billbench";
        mkdir(dir.c_str(), 0700);
        folder = ProgramPath(dir);
    }
    return folder;
}

// The clock of the fixture's world: its bills run to May 2025, June is the month to bill.
void FreezeAtBillingDay() {
    __time64_t t = 0;
    Clock::ParseLocal("2025-06-16 10:00", &t);
    Clock::Freeze(t);
}


void BM_LoadAllTenancies(benchmark::State& state) {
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
BENCHMARK(BM_LoadAllTenancies)->Unit(benchmark::kMillisecond)->UseRealTime();

// June 2025 billed for every tenancy of the loaded folder (the load itself not timed).
void BM_IssueOneMonthForAllTenancies(benchmark::State& state) {
    if (DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    FreezeAtBillingDay();
    std::vector<std::unique_ptr<CBuilding>> buildings;
    int64_t nBills = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!bench::LoadAllWithTenancies(buildings)) {
            state.SkipWithError("a building file is missing");
            return;
        }
        theApp.m_strDataDir = CounterFolder();
        nBills = 0;
        state.ResumeTiming();
        for (auto& pBuilding : buildings) {
            for (INT_PTR i = 0; i < pBuilding->m_arrTenants.GetSize(); ++i) {
                CCust* pCust = pBuilding->m_arrTenants[i];
                if (!pCust)
                    continue;
                const INT_PTR nBefore = pCust->m_arrBills.GetSize();
                CDate today;
                today.SetToday();
                pCust->IssueMonthlyBill(today, today, TRUE);
                nBills += pCust->m_arrBills.GetSize() - nBefore;
            }
        }
    }
    Clock::Release();
    if (nBills == 0 || !AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the run did not bill cleanly");
    state.counters["bills"] = static_cast<double>(nBills);
}
BENCHMARK(BM_IssueOneMonthForAllTenancies)->Unit(benchmark::kMillisecond)->UseRealTime();

// The counter's share: 20,000 bill numbers, each one guarded open, read and write.
void BM_TwentyThousandBillNumbers(benchmark::State& state) {
    theApp.m_strDataDir = CounterFolder();
    for (auto _ : state) {
        for (int i = 0; i < kTenancies; ++i)
            benchmark::DoNotOptimize(theApp.NextBillNumber());
    }
}
BENCHMARK(BM_TwentyThousandBillNumbers)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
