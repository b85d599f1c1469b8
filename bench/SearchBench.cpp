// A tenant search over 1,000 buildings and 20,000 tenancies: first on a store that has read
// only its building files (every tenancy file is read by the search, as the first search of
// a day does), then again on the same store with every tenancy in memory; and a vacant-room
// search, which uses only memory.
#include <benchmark/benchmark.h>

#include "app/TavelinApp.h"
#include "bench/DataFolder.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "platform/core/MessageBox.h"
#include "search/SearchEval.h"

namespace {

using bench::DataFolder;

CSearchCond TenantsNamed(const char* name) {
    CSearchCond cond;
    cond.m_nKind = CSearchCond::kindTenant;
    cond.m_nSubKind = CSearchCond::tenantName;
    cond.m_strName = name;
    return cond;
}

void Report(benchmark::State& state, const CSearchEval& eval) {
    if (eval.m_arrUnread.GetSize() > 0 || !AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("a tenancy could not be read");
    state.counters["hits"] = static_cast<double>(eval.m_nHits);
}

void BM_TenantSearchReadingEveryTenancy(benchmark::State& state) {
    if (DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    theApp.m_strDataDir = DataFolder();
    const CSearchCond cond = TenantsNamed("山田");
    for (auto _ : state) {
        state.PauseTiming();
        CBuildingStore store;
        store.LoadAll();
        state.ResumeTiming();
        CSearchEval eval(cond, store);
        eval.Prepare();
        eval.Run();
        state.PauseTiming();
        Report(state, eval);
        store.RemoveAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TenantSearchReadingEveryTenancy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchWithTenanciesInMemory(benchmark::State& state) {
    if (DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    theApp.m_strDataDir = DataFolder();
    CBuildingStore store;
    store.LoadAll();
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
        store.m_arrBuildings[i]->LoadTenants();
    CSearchCond cond = TenantsNamed("山田");
    if (state.range(0) == 1) {
        cond = CSearchCond();
        cond.m_strBuildingType = "全て";
        cond.m_nRentCeiling = 100000;
    }
    for (auto _ : state) {
        CSearchEval eval(cond, store);
        eval.Prepare();
        eval.Run();
        state.PauseTiming();
        Report(state, eval);
        state.ResumeTiming();
    }
    store.RemoveAll();
}
// 0: tenants by name, 1: vacant rooms under a rent ceiling.
BENCHMARK(BM_SearchWithTenanciesInMemory)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
