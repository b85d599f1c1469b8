// 明細表の請求台帳 over every building of the 1,000-building and 20,000-tenancy folder, one
// building after another as a bulk run of the remittance tab makes it (every tenancy locked,
// read and let go once; the first pass also issues the coming month's missing bills, its time
// the counter first_s), beside a plain open, read and close of the same tenancy files. The
// ledger writes, so it runs on a copy of the shared folder.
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
#include "documents/placeholders/StatementTables.h"
#include "model/Building.h"
#include "model/BuildingStore.h"

namespace {

std::string BillingFolder() {
    static const std::string folder =
        bench::WritableCopy(bench::DataFolder(), "tavelin-billingbench");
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

// The ledger of every building; the rows made, all told.
long LedgersOfAll(CReplaceDoc& doc, CBuildingStore& store, size_t& nBytes) {
    long nRows = 0;
    nBytes = 0;
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i) {
        CString strValue;
        GetBuildingStatementTable(doc, "明細表の請求台帳", strValue, store.m_arrBuildings[i]);
        nRows += doc.m_tableItem.m_nRows - 2;
        nBytes += static_cast<size_t>(strValue.GetLength());
    }
    return nRows;
}

void BM_BillingLedgerAllBuildings(benchmark::State& state) {
    const std::string folder = BillingFolder();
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
    doc.m_script.m_dateReport.SetToday();
    size_t nBytes = 0;
    const auto start = std::chrono::steady_clock::now();
    LedgersOfAll(doc, store, nBytes);
    state.counters["first_s"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long nRows = 0;
    for (auto _ : state) {
        nRows = LedgersOfAll(doc, store, nBytes);
        benchmark::DoNotOptimize(nBytes);
    }
    state.counters["rows"] = static_cast<double>(nRows);
    state.counters["bytes"] = static_cast<double>(nBytes);
    theApp.GetTavelinDoc()->OnCloseDocument();
    theApp.ExitInstance();
}
BENCHMARK(BM_BillingLedgerAllBuildings)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BillingLedgerPlainRead(benchmark::State& state) {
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
BENCHMARK(BM_BillingLedgerPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
