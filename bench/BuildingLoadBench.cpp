// Loading a data folder of 1,000 buildings and 20,000 tenancies as the program does before
// bulk work (each building file read, then CBuilding::LoadTenants), and the store's start-up
// load of the building files, each beside a plain read of the same files' bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/TavelinApp.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"
#include "platform/io/RecordWrite.h"
#include "bench/DataFolder.h"

namespace {

using bench::DataFolder;
using bench::kBuildings;
using bench::kTenancies;

std::vector<CString> BuildingPaths() {
    std::vector<CString> paths;
    for (int b = 0; b < kBuildings; ++b)
        paths.push_back(DataFolder() + "\\" + BuildingFileName(0x60000000 + DWORD(b) * 0x10));
    return paths;
}

// Reads every file whole into memory, nothing decoded: the floor of a load of the same
// files. FALSE, with the benchmark stopped, when a file is missing.
bool ReadWhole(benchmark::State& state, const std::vector<CString>& paths, size_t nBufSize) {
    std::vector<BYTE> buffer(nBufSize);
    int64_t nBytes = 0;
    for (auto _ : state) {
        nBytes = 0;
        for (const CString& path : paths) {
            CFile file;
            if (!file.Open(path, RECORD_OPEN_LOAD)) {
                state.SkipWithError("a file is missing");
                return false;
            }
            UINT n;
            while ((n = file.Read(buffer.data(), static_cast<UINT>(buffer.size()))) > 0)
                nBytes += n;
            file.Close();
        }
        benchmark::DoNotOptimize(nBytes);
    }
    state.counters["bytes"] = static_cast<double>(nBytes);
    return true;
}

void BM_LoadBuildingsAndTenancies(benchmark::State& state) {
    if (DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    theApp.m_strDataDir = DataFolder();
    const std::vector<CString> paths = BuildingPaths();
    int64_t nTenancies = 0;
    for (auto _ : state) {
        nTenancies = 0;
        for (const CString& path : paths) {
            CBuilding building;
            CRecordReader reader;
            if (!reader.Open(path)) {
                state.SkipWithError("a building file is missing");
                return;
            }
            CArchive ar(reader.GetFile(), CArchive::load, RECORD_ARCHIVE_BUFFER);
            building.Serialize(ar);
            ar.Close();
            reader.Close();
            building.LoadTenants();
            nTenancies += building.m_arrTenants.GetSize();
        }
    }
    if (nTenancies != kTenancies || !AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the load did not read every tenancy cleanly");
    state.counters["tenancies"] = static_cast<double>(nTenancies);
}
BENCHMARK(BM_LoadBuildingsAndTenancies)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same files read whole into memory, nothing decoded.
void BM_PlainReadOfTheSameFiles(benchmark::State& state) {
    if (DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    theApp.m_strDataDir = DataFolder();
    std::vector<CString> paths = BuildingPaths();
    for (int t = 0; t < kTenancies; ++t)
        paths.push_back(TenancyFilePath(0x70000000 + DWORD(t)));
    ReadWhole(state, paths, RECORD_BULK_ARCHIVE_BUFFER);
}
BENCHMARK(BM_PlainReadOfTheSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start-up load of the document: every building file through the store (its fallback,
// deletion and repair checks included), no tenancy read.
void BM_StoreLoadAll(benchmark::State& state) {
    if (DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    theApp.m_strDataDir = DataFolder();
    INT_PTR nBuildings = 0;
    for (auto _ : state) {
        CBuildingStore store;
        store.LoadAll();
        nBuildings = store.m_arrBuildings.GetSize();
        store.RemoveAll();
    }
    if (nBuildings != kBuildings || !AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the store did not load every building cleanly");
    state.counters["buildings"] = static_cast<double>(nBuildings);
}
BENCHMARK(BM_StoreLoadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its floor: the same building files read whole into memory, nothing decoded.
void BM_PlainReadOfTheBuildingFiles(benchmark::State& state) {
    if (DataFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    theApp.m_strDataDir = DataFolder();
    ReadWhole(state, BuildingPaths(), RECORD_ARCHIVE_BUFFER);
}
BENCHMARK(BM_PlainReadOfTheBuildingFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
