// The two passes over every loaded tenancy that the all-buildings commands make on 1,000
// buildings and 20,000 tenancies: the water usage statistics, and the text of the Sorvik file
// (built, not written). The load itself is not timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/DataFolder.h"
#include "ledger/WaterUsageStats.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Date.h"
#include "print/SorvikWriter.h"

namespace {

// The store of the shared data folder, loaded once for both benchmarks.
CBuildingStore* LoadedStore() {
    static std::unique_ptr<CBuildingStore> s_store;
    if (s_store)
        return s_store.get();
    std::vector<std::unique_ptr<CBuilding>> buildings;
    if (bench::DataFolder().IsEmpty() || !bench::LoadAllWithTenancies(buildings))
        return nullptr;
    s_store.reset(new CBuildingStore);
    for (auto& pBuilding : buildings)
        s_store->m_arrBuildings.Add(pBuilding.release());
    return s_store.get();
}

void BM_WaterStatistics(benchmark::State& state) {
    CBuildingStore* pStore = LoadedStore();
    if (!pStore) {
        state.SkipWithError("the data folder could not be loaded");
        return;
    }
    size_t nRows = 0;
    for (auto _ : state) {
        CWaterUsageStats stats;
        stats.Compute(*pStore);
        nRows = stats.m_rows.size();
        benchmark::DoNotOptimize(nRows);
    }
    state.counters["tenants"] = static_cast<double>(nRows);
}
BENCHMARK(BM_WaterStatistics)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SorvikText(benchmark::State& state) {
    CBuildingStore* pStore = LoadedStore();
    if (!pStore) {
        state.SkipWithError("the data folder could not be loaded");
        return;
    }
    size_t nBytes = 0;
    for (auto _ : state) {
        const std::string text = CSorvikWriter::Build(*pStore, "abc", CDate(2025, 7, 16));
        nBytes = text.size();
        benchmark::DoNotOptimize(nBytes);
    }
    state.counters["bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_SorvikText)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
