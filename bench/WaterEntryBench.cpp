// One reading typed into the water entry's grid on the 1,000-building, 20,000-tenancy
// folder: the click that locks the tenancy, the commit that charges the reading through the
// room's formula and writes the tenancy at once. Beside it the plain save road of one
// tenancy (lock, change, write) on the same rooms, which the commit should stay close to.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/TavelinApp.h"
#include "bench/DataFolder.h"
#include "ledger/WaterEntry.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "platform/io/File.h"

extern CTavelinApp theApp;

namespace {

const int kWaterBuildings = 25; // 500 tenancies
const int kCommits = 500;

// A copy of the shared folder, made on first use: the commits write their tenancies.
std::string WritableFolder() {
    static const std::string folder = bench::WritableCopy(bench::DataFolder(), "tavelin-waterbench");
    return folder;
}

// The fixture's rooms name the formula "水道標準": a quick table of 10 yen a unit here.
void InstallFormula() {
    static bool s_done = false;
    if (s_done)
        return;
    s_done = true;
    theApp.m_calcData.SetFolder("");
    CCalcRule* p = new CCalcRule;
    p->m_strFuncName = "水道標準";
    p->m_dwQuickTable = 1;
    for (int i = 0; i <= 2000; ++i)
        p->m_arrQuickTable.Add(static_cast<DWORD>(i * 10));
    theApp.m_calcData.m_arrRules.Add(p);
}

struct Rooms {
    std::vector<CBuilding*> buildings;
    std::vector<std::pair<CBuilding*, int>> rooms;
    ~Rooms() {
        for (CBuilding* p : buildings)
            delete p;
    }
};

bool Load(benchmark::State& state, Rooms& data) {
    std::string folder = WritableFolder();
    if (folder.empty()) {
        state.SkipWithError("the data folder could not be copied");
        return false;
    }
    InstallFormula();
    CString strError;
    if (LoadDataFixture(ProgramPath(folder), kWaterBuildings, &data.buildings, &strError) <
        kCommits) {
        state.SkipWithError("the data folder could not be read");
        return false;
    }
    for (CBuilding* pBuilding : data.buildings)
        for (int i = 0; i < pBuilding->m_arrTenants.GetSize(); ++i)
            if (pBuilding->m_arrTenants[i] && pBuilding->m_arrTenants[i]->m_bContracted)
                data.rooms.emplace_back(pBuilding, i);
    // Every room has its copy in "BACKUP" already, as after the month's first lock.
    for (const auto& [pBuilding, nRoom] : data.rooms)
        BackupRecordFile(TenancyFilePath(pBuilding->m_arrTenants[nRoom]->m_nCustId));
    return !data.rooms.empty();
}

// July 10th: the readings are for August, an even month, when the fixture's rooms are read.
const CDate kToday(2025, 7, 10);

void BM_WaterCellCommit(benchmark::State& state) {
    Rooms data;
    if (!Load(state, data))
        return;
    size_t nNext = 0;
    for (auto _ : state) {
        auto [pBuilding, nRoom] = data.rooms[nNext++ % data.rooms.size()];
        CWaterEntry entry(*pBuilding, CWaterEntry::kindMonthly, kToday);
        if (entry.Begin(nRoom + 1, CWaterEntry::colNow) != CWaterEntry::beginEditing) {
            state.SkipWithError("a reading cell could not be opened");
            return;
        }
        CString strText = FormatDecimal4(entry.m_pCust->m_dWaterPrev + 17 + (nNext % 5));
        if (!entry.Commit(strText, "2025/7/10")) {
            state.SkipWithError("a reading was refused");
            return;
        }
    }
}
BENCHMARK(BM_WaterCellCommit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kCommits);

void BM_WaterTenancySaveRoad(benchmark::State& state) {
    Rooms data;
    if (!Load(state, data))
        return;
    size_t nNext = 0;
    for (auto _ : state) {
        auto [pBuilding, nRoom] = data.rooms[nNext++ % data.rooms.size()];
        CCust* pCust = pBuilding->LockTenant(nRoom);
        if (!pCust || pCust->m_bReadOnly) {
            state.SkipWithError("a tenancy could not be locked");
            return;
        }
        pCust->m_dWaterNow = pCust->m_dWaterPrev + 17 + (nNext % 5);
        pCust->m_dwFlags |= RECORD_MODIFIED;
        pBuilding->UnlockTenant(pCust);
    }
}
BENCHMARK(BM_WaterTenancySaveRoad)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kCommits);

} // namespace
