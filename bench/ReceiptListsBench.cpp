// A year of receipts over the 1,000-building and 20,000-tenancy folder: the receipt list by
// date and the receipt ledger of June 2024 to May 2025 over the loaded store, beside a plain
// open, read and close of the same tenancy files. The tables read what is loaded and write
// nothing: the tenancy files are compared byte for byte after the runs (counter changed).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "bench/DataFolder.h"
#include "documents/ReplaceDoc.h"
#include "documents/placeholders/StatementTables.h"
#include "documents/placeholders/StoreReceipts.h"
#include "model/Building.h"
#include "model/BuildingStore.h"

namespace {

// Returns full paths in the order readdir gives them, unsorted. The suffix test is case-sensitive
// and needs at least one character before ".TVL". A folder that cannot be opened gives an empty
// list.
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

// Shared body of the two table benchmarks, which differ only in the phrase that selects the table.
// Loading, the snapshot and the receipt count come before the timed loop, and the comparison comes
// after it.
void RunYear(benchmark::State& state, const char* pszPhrase) {
    std::vector<std::unique_ptr<CBuilding>> loaded;
    if (!bench::LoadAllWithTenancies(loaded)) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    const std::vector<std::string> files = TenancyFiles(OsPath(bench::DataFolder()));
    // The snapshot is taken after the load, so only writes made from here on can count as changes.
    std::map<std::string, std::string> before;
    for (const std::string& file : files)
        before[file] = bench::ReadWhole(file);
    CBuildingStore store;
    // release() leaves null pointers in loaded, so its destructor does not delete buildings the
    // store now points to.
    for (auto& pBuilding : loaded)
        store.m_arrBuildings.Add(pBuilding.release());
    // This document belongs to theApp and outlives the run, so what is set on it here stays set
    // until it is cleared at the end.
    CReplaceDoc& doc = theApp.GetReplaceDoc();
    doc.m_script.m_pStore = &store;
    doc.m_script.m_dateFrom = CDate(2024, 6, 1);
    doc.m_script.m_dateTo = CDate(2025, 5, 31);
    doc.m_nOutputKind = CReplaceDoc::kRtf;
    int nReceipts = 0;
    // Counts through the same document, so the store and the period must be set first.
    ForEachReceiptInPeriod(doc, [&](CBuilding&, CCust&, const CObvention&) { ++nReceipts; });
    CString strValue;
    for (auto _ : state) {
        GetBuildingStatementTable(doc, pszPhrase, strValue, nullptr);
        benchmark::DoNotOptimize(strValue);
    }
    int nChanged = 0;
    for (const std::string& file : files)
        nChanged += bench::ReadWhole(file) != before[file];
    state.counters["receipts"] = nReceipts;
    state.counters["rows"] = doc.m_tableItem.m_nRows;
    state.counters["bytes"] = strValue.GetLength();
    state.counters["changed"] = nChanged;
    // store is local to this function; without this reset the shared document would keep a pointer
    // to a destroyed object.
    doc.m_script.m_pStore = nullptr;
    doc.m_script.m_dateFrom = CDate();
    doc.m_script.m_dateTo = CDate();
}

void BM_ReceiptListByDateYear(benchmark::State& state) {
    RunYear(state, "明細表の入金のタイプ３");
}
BENCHMARK(BM_ReceiptListByDateYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReceiptLedgerYear(benchmark::State& state) {
    RunYear(state, "明細表の入金のタイプ４");
}
BENCHMARK(BM_ReceiptLedgerYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReceiptListsPlainRead(benchmark::State& state) {
    const std::vector<std::string> files = TenancyFiles(OsPath(bench::DataFolder()));
    if (files.empty()) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    size_t nBytes = 0;
    for (auto _ : state) {
        // Reset each round so that the counter reports one pass over the files; otherwise three
        // rounds would report three times the size.
        nBytes = 0;
        for (const std::string& file : files)
            nBytes += bench::ReadWhole(file).size();
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_ReceiptListsPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
