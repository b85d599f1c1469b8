// The arrears ledger over the 1,000-building and 20,000-tenancy folder (every tenancy locked,
// read and let go once; the first run also issues the month's missing bills, its time the
// counter first_s), beside a plain read of the same tenancy files' bytes. The ledger writes, so it
// runs on a copy of the shared folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <dirent.h>
#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "bench/DataFolder.h"
#include "bench/ProgramStart.h"
#include "documents/ReplaceDoc.h"
#include "documents/placeholders/LedgerTable.h"
#include "model/Building.h"
#include "model/BuildingStore.h"

namespace {

std::string LedgerFolder() {
    static const std::string folder =
        bench::WritableCopy(bench::DataFolder(), "tavelin-ledgerbench");
    return folder;
}

std::vector<std::string> TenancyFiles(const std::string& folder) {
    std::vector<std::string> files;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".TVL") == 0)
                files.push_back(folder + "/" + name);
        }
        closedir(d);
    }
    return files;
}

void BM_ArrearsLedgerAllBuildings(benchmark::State& state) {
    const std::string folder = LedgerFolder();
    if (folder.empty() || !bench::PrepareStart(state, ProgramPath(folder)) ||
        !theApp.InitInstance()) {
        state.SkipWithError("the program did not start on the bench folder");
        return;
    }
    CBuildingStore& store = theApp.GetTavelinDoc()->m_buildingStore;
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
        store.m_arrBuildings[i]->LoadTenants();
    CReplaceDoc& doc = theApp.GetReplaceDoc();
    doc.m_nOutputKind = CReplaceDoc::kRtf;
    CString strValue;
    // The first ledger of the month also issues and saves every missing bill; the timed
    // runs show the walk a user meets afterwards.
    const auto start = std::chrono::steady_clock::now();
    GetLedgerTable(doc, strValue, "滞納分");
    state.counters["first_s"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state) {
        GetLedgerTable(doc, strValue, "滞納分");
        benchmark::DoNotOptimize(strValue);
    }
    state.counters["rows"] = doc.m_tableItem.m_nRows - 2;
    state.counters["bytes"] = strValue.GetLength();
    theApp.GetTavelinDoc()->OnCloseDocument();
    theApp.ExitInstance();
}
BENCHMARK(BM_ArrearsLedgerAllBuildings)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArrearsLedgerPlainRead(benchmark::State& state) {
    const std::vector<std::string> files = TenancyFiles(OsPath(bench::DataFolder()));
    if (files.empty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    size_t nBytes = 0;
    for (auto _ : state) {
        nBytes = 0;
        for (const std::string& file : files)
            nBytes += bench::ReadWhole(file).size();
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_ArrearsLedgerPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
