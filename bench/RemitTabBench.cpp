// The remittance tab refilled over the 1,000-building fixture (every tenancy loaded, as the
// bulk window has them): the rows with their settlement figures and colours, worked out from
// memory. Compare with BM_StoreLoadAll of BuildingLoadBench, the load of the same building
// files: a refill should stay within one and a half of it.
#include <benchmark/benchmark.h>

#include "app/TavelinApp.h"
#include "bench/DataFolder.h"
#include "ledger/RemitRows.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "platform/core/MessageBox.h"

namespace {

void BM_RemitTabRefill(benchmark::State& state) {
    if (bench::DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    theApp.m_strDataDir = bench::DataFolder();
    CBuildingStore store;
    store.LoadAll();
    for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
        store.m_arrBuildings[b]->LoadTenants();
    CDate today;
    today.SetToday();
    CUIntArray days;
    CStringArray areas;
    CRemitRows::ListFilters(store, today, days, areas);
    size_t nRows = 0;
    for (auto _ : state) {
        CRemitRows rows;
        rows.Fill(store, 0, "全て", today);
        nRows = rows.m_rows.size();
        benchmark::DoNotOptimize(rows.m_rows.data());
    }
    if (nRows != static_cast<size_t>(bench::kBuildings) ||
        !AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the tab did not list every building cleanly");
    state.counters["rows"] = static_cast<double>(nRows);
}
BENCHMARK(BM_RemitTabRefill)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
