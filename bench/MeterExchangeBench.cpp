// The meter-reading file over the first N buildings of the 1,000/20,000 fixture (a private
// copy, since reading back writes the tenancies): making it in each layout and reading an
// answered one back, beside the plain load of the same buildings with their tenancies (and,
// for the read-back, which writes every tenancy, that load with a plain synced write of each:
// BM_MeterPlainLoad/N/1). The clock stands at 2025-07-16, so that the fixture's tenants (read in even months)
// are read in the reading month, August.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/TavelinApp.h"
#include "bench/DataFolder.h"
#include "ledger/AndroidBuilding.h"
#include "ledger/MeterExchange.h"
#include "ledger/PocketBuilding.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"

namespace {

// A copy of the shared fixture this benchmark may write into; empty when it cannot be made.
const CString& MeterFolder() {
    static CString folder;
    if (!folder.IsEmpty() || bench::DataFolder().IsEmpty())
        return folder;
    const char* tmp = getenv("TMPDIR");
    const std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-meterbench";
    const std::string source = OsPath(bench::DataFolder());
    std::error_code error;
    std::filesystem::remove_all(base, error);
    std::filesystem::create_directories(base + "/DATA", error);
    std::filesystem::copy(source, base + "/DATA", std::filesystem::copy_options::recursive, error);
    if (!error)
        folder = ProgramPath(base + "/DATA");
    return folder;
}

// The store over the first nBuildings buildings, as the program holds it after start-up with
// their tenancies read.
bool LoadStore(CBuildingStore& store, int nBuildings) {
    theApp.m_strDataDir = MeterFolder();
    store.LoadAll();
    store.SortByNumber();
    while (store.m_arrBuildings.GetSize() > nBuildings) {
        delete store.m_arrBuildings[store.m_arrBuildings.GetSize() - 1];
        store.m_arrBuildings.RemoveAt(store.m_arrBuildings.GetSize() - 1);
    }
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
        store.m_arrBuildings[i]->LoadTenants();
    return store.m_arrBuildings.GetSize() == nBuildings;
}

bool Prepare(benchmark::State& state) {
    if (MeterFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be copied");
        return false;
    }
    __time64_t now;
    Clock::ParseLocal("2025-07-16 10:00:00", &now);
    Clock::Freeze(now);
    theApp.m_strOtherDir = MeterFolder();
    // Every metered tenant each time, also those a former run billed for the month.
    theApp.m_env.m_dwOptions2 |= ENV2_EXPORT_BILLED;
    return true;
}

CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}

CMeterExchange::Layout LayoutOf(benchmark::State& state) {
    return state.range(1) ? CMeterExchange::layoutApp : CMeterExchange::layoutTerminal;
}

// What the rounds send back: every meter read 17 more, the bill of the month asked for.
void Answer(CMeterExchange& exchange) {
    for (INT_PTR i = 0; i < exchange.m_arrRecords.GetSize(); ++i) {
        if (exchange.m_nLayout == CMeterExchange::layoutApp) {
            auto* pBuilding = static_cast<CAndroidBuilding*>(exchange.m_arrRecords[i]);
            for (INT_PTR k = 0; k < pBuilding->m_arrCusts.GetSize(); ++k) {
                CAndroidCust& c = *pBuilding->m_arrCusts[k];
                c.m_nFlags = CAndroidCust::flagRead;
                c.m_nPrevReading = c.m_nCurReading;
                c.m_nCurReading = static_cast<short>(c.m_nCurReading + 17);
            }
        } else {
            auto* pBuilding = static_cast<CPocketBuilding*>(exchange.m_arrRecords[i]);
            for (INT_PTR k = 0; k < pBuilding->m_arrCusts.GetSize(); ++k) {
                CPocketCust& c = *pBuilding->m_arrCusts[k];
                c.m_nFlags = CPocketCust::flagIssueBill;
                c.m_dLastReading = c.m_dNewReading;
                c.m_dNewReading += 17;
            }
        }
    }
}

int CountTenants(const CMeterExchange& exchange) {
    int n = 0;
    for (INT_PTR i = 0; i < exchange.m_arrRecords.GetSize(); ++i)
        n += static_cast<int>(
            exchange.m_nLayout == CMeterExchange::layoutApp
                ? static_cast<CAndroidBuilding*>(exchange.m_arrRecords[i])->m_arrCusts.GetSize()
                : static_cast<CPocketBuilding*>(exchange.m_arrRecords[i])->m_arrCusts.GetSize());
    return n;
}

// The floor: the building files read and their tenancies loaded; for a read-back, which
// changes every tenancy, also each tenancy file's bytes read and written over it, synced once,
// as a plain program would save them.
void BM_MeterPlainLoad(benchmark::State& state) {
    if (!Prepare(state))
        return;
    const bool bWrite = state.range(1) != 0;
    for (auto _ : state) {
        CBuildingStore store;
        if (!LoadStore(store, static_cast<int>(state.range(0)))) {
            state.SkipWithError("the store did not load");
            return;
        }
        for (INT_PTR b = 0; bWrite && b < store.m_arrBuildings.GetSize(); ++b) {
            const CBuilding& building = *store.m_arrBuildings[b];
            for (INT_PTR k = 0; k < building.m_arrTenants.GetSize(); ++k) {
                if (!building.m_arrTenants[k])
                    continue;
                const std::string path = OsPath(building.m_arrTenants[k]->GetFilePath());
                if (!bench::WriteSynced(path, bench::ReadWhole(path))) {
                    state.SkipWithError("a plain write failed");
                    return;
                }
            }
        }
        store.RemoveAll();
    }
}

void BM_MeterCreate(benchmark::State& state) {
    if (!Prepare(state))
        return;
    CBuildingStore store;
    if (!LoadStore(store, static_cast<int>(state.range(0)))) {
        state.SkipWithError("the store did not load");
        return;
    }
    const CString strPath = MeterFolder() + "\\MERROW.DAT";
    {
        // The first run also brings the buildings' settlement lists up to date and writes them.
        CMeterExchange settle(store, LayoutOf(state), Today());
        settle.Collect();
    }
    int nRecords = 0;
    for (auto _ : state) {
        CMeterExchange exchange(store, LayoutOf(state), Today());
        exchange.Collect();
        exchange.Save(strPath);
        nRecords = CountTenants(exchange);
    }
    state.counters["records"] = nRecords;
    store.RemoveAll();
}

void BM_MeterReadBack(benchmark::State& state) {
    if (!Prepare(state))
        return;
    CBuildingStore store;
    if (!LoadStore(store, static_cast<int>(state.range(0)))) {
        state.SkipWithError("the store did not load");
        return;
    }
    const CString strPath = MeterFolder() + "\\ANSWER.DAT";
    int nApplied = 0, nSkipped = 0;
    for (auto _ : state) {
        // Each round answers readings 17 higher than the last stored, so that every round
        // writes every tenancy (a file read twice changes nothing the second time).
        state.PauseTiming();
        {
            CMeterExchange exchange(store, LayoutOf(state), Today());
            exchange.Collect();
            Answer(exchange);
            exchange.Save(strPath);
        }
        state.ResumeTiming();
        CMeterExchange exchange(store, LayoutOf(state), Today());
        exchange.Open(strPath);
        exchange.Apply();
        nApplied = exchange.m_nApplied;
        nSkipped = static_cast<int>(exchange.m_arrSkipped.GetSize());
    }
    state.counters["applied"] = nApplied;
    state.counters["skipped"] = nSkipped;
    state.counters["messages"] = static_cast<double>(AfxGetScriptedMessageBox().GetShown().size());
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        fprintf(stderr, "%s\n",
                static_cast<LPCSTR>(AfxGetScriptedMessageBox().GetShown().back().text));
    store.RemoveAll();
}

// The second argument: 0 the load alone, 1 with the synced writes.
void Sizes(benchmark::internal::Benchmark* b) {
    for (int nWrite : {0, 1})
        for (int nBuildings : {250, 500, 1000})
            b->Args({nBuildings, nWrite});
}

void SizesAndLayouts(benchmark::internal::Benchmark* b) {
    for (int nLayout : {0, 1})
        for (int nBuildings : {250, 500, 1000})
            b->Args({nBuildings, nLayout});
}

} // namespace

BENCHMARK(BM_MeterPlainLoad)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MeterCreate)->Apply(SizesAndLayouts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MeterReadBack)->Apply(SizesAndLayouts)->Unit(benchmark::kMillisecond)->UseRealTime();
