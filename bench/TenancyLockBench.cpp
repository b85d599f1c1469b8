// One tenancy locked, changed and written through its lock in the 21,000-file data folder,
// as the start-up refresh does for every tenancy on the first day of a month: once while
// the tenancy has no copy in "BACKUP" yet, once with the copy there to be replaced. Beside
// the time, the folder listings the file layer read per lock and write: each one reads the
// whole folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/TavelinApp.h"
#include "bench/DataFolder.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/io/File.h"

namespace {

const int kLockBuildings = 25; // 500 tenancies
const int kLocks = 500;

// A copy of the shared folder of the load benchmarks, made on first use: the locks write
// their tenancies and leave copies in "BACKUP", and the shared folder is never written.
std::string WritableFolder() {
    static const std::string folder = bench::WritableCopy(bench::DataFolder(), "tavelin-lockbench");
    return folder;
}

struct LockFolder {
    std::vector<CBuilding*> buildings;
    std::vector<std::pair<CBuilding*, int>> rooms;
    ~LockFolder() {
        for (CBuilding* p : buildings)
            delete p;
    }
};

bool Load(benchmark::State& state, LockFolder& data) {
    std::string folder = WritableFolder();
    if (folder.empty()) {
        state.SkipWithError("the data folder could not be copied");
        return false;
    }
    CString strError;
    if (LoadDataFixture(ProgramPath(folder), kLockBuildings, &data.buildings, &strError) < kLocks) {
        state.SkipWithError("the data folder could not be read");
        return false;
    }
    for (CBuilding* pBuilding : data.buildings)
        for (int i = 0; i < pBuilding->m_arrTenants.GetSize(); ++i)
            if (pBuilding->m_arrTenants[i])
                data.rooms.emplace_back(pBuilding, i);
    return true;
}

void RunLocks(benchmark::State& state, LockFolder& data) {
    static int nChange = 0;
    size_t nNext = 0;
    const ULONGLONG nListings = FolderListingsRead();
    for (auto _ : state) {
        auto [pBuilding, nRoom] = data.rooms[nNext++ % data.rooms.size()];
        CCust* pCust = pBuilding->LockTenant(nRoom);
        if (!pCust || pCust->m_bReadOnly) {
            state.SkipWithError("a tenancy could not be locked");
            return;
        }
        pCust->m_strNote.Format("lock %d", ++nChange);
        pCust->m_dwFlags |= RECORD_MODIFIED;
        pBuilding->UnlockTenant(pCust);
        if (pCust->m_dwFlags & RECORD_MODIFIED) {
            state.SkipWithError("a tenancy could not be written");
            return;
        }
    }
    state.counters["listings_per_lock"] =
        static_cast<double>(FolderListingsRead() - nListings) / state.iterations();
}

void BM_TenancyLockFirstCopy(benchmark::State& state) {
    std::string folder = WritableFolder();
    if (!folder.empty() && system(("rm -rf '" + folder + "/BACKUP'").c_str()) != 0) {
        state.SkipWithError("the old copies could not be removed");
        return;
    }
    LockFolder data;
    if (Load(state, data))
        RunLocks(state, data);
}
BENCHMARK(BM_TenancyLockFirstCopy)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kLocks);

void BM_TenancyLockCopyReplaced(benchmark::State& state) {
    LockFolder data;
    if (!Load(state, data))
        return;
    for (const auto& [pBuilding, nRoom] : data.rooms)
        BackupRecordFile(TenancyFilePath(pBuilding->m_arrTenants[nRoom]->m_nCustId));
    RunLocks(state, data);
}
BENCHMARK(BM_TenancyLockCopyReplaced)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kLocks);

} // namespace
