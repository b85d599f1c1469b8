// The yearly income tab filled over the 1,000-building fixture with five years of archived
// settlements in "ARCHIVE.DAT" (per building 60 numbered remittances, each closing four
// rooms' owner slips and the month's deduction slip, with the agent's fee slip of the
// month): the archive loaded as the tab's first computation does, then the year's figures
// of every building and the texts of its nine columns. Compare with BM_YearlyArchiveLoad,
// the load alone: the tab should stay within twice of it.
//
// The buildings are copied from the shared data folder into a folder of this benchmark's
// own ($TMPDIR/tavelin-yearlybench/DATA), so the archive never lands beside the others.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/TavelinApp.h"
#include "bench/DataFolder.h"
#include "ledger/YearlyIncome.h"
#include "model/Building.h"
#include "model/BuildingArchive.h"
#include "model/BuildingStore.h"
#include "model/Money.h"
#include "platform/core/MessageBox.h"

namespace {

const int kYears = 5;
const int kRooms = 4;

CBillMonth* Slip(const CString& strNumber, const CString& strTitle, const CDate& month,
                 std::initializer_list<std::pair<const char*, int>> lines) {
    CBillMonth* p = new CBillMonth;
    p->m_strNumber = strNumber;
    p->m_strTitle = strTitle;
    p->m_dateMonth = month;
    for (const auto& l : lines) {
        CBill* pLine = new CBill;
        pLine->m_nKind = CBill::kindMonthly;
        pLine->m_strName = l.first;
        pLine->m_nAmount = l.second;
        p->m_arrLines.Add(pLine);
    }
    p->m_nTotal = p->GetTotal(CBillMonth::totalAll);
    p->m_nState = CBillMonth::statePaid | CBillMonth::stateRemitted;
    return p;
}

// Empty when the folder could not be made.
const CString& YearlyFolder() {
    static CString folder;
    if (!folder.IsEmpty() || bench::DataFolder().IsEmpty())
        return folder;
    const char* tmp = getenv("TMPDIR");
    const std::string base = std::string(tmp && *tmp ? tmp : "/tmp");
    const std::string shared = base + "/tavelin-buildingbench/DATA";
    const std::string own = base + "/tavelin-yearlybench/DATA";
    const std::string done = base + "/tavelin-yearlybench/complete";
    folder = ProgramPath(own);
    if (access(done.c_str(), F_OK) == 0)
        return folder;
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(own, error);
    for (const auto& entry : fs::directory_iterator(shared, error))
        if (entry.path().extension() == ".BLD")
            fs::copy_file(entry.path(), own + "/" + entry.path().filename().string(),
                          fs::copy_options::overwrite_existing, error);
    theApp.m_strDataDir = folder;
    CBuildingArchive archive;
    DWORD nNumber = 90000000;
    auto next = [&nNumber]() {
        CString str;
        str.Format("%08lu", static_cast<unsigned long>(++nNumber));
        return str;
    };
    for (int b = 0; b < bench::kBuildings; ++b) {
        CPayBuilding* p = new CPayBuilding;
        p->m_nBuildingId = 0x60000000 + static_cast<DWORD>(b) * 0x10;
        for (int m = 0; m < kYears * 12; ++m) {
            const int nMonth = (5 + m) % 12 + 1;
            const CDate month(static_cast<short>(2019 + (5 + m) / 12), static_cast<short>(nMonth),
                              1);
            CString strTitle;
            strTitle.Format("%d月分の家賃等", nMonth);
            CObvention* pRemittance = new CObvention;
            pRemittance->m_strBillNumbers = next();
            pRemittance->m_strContent = strTitle;
            pRemittance->m_dateReceived = CDate(month.m_nYear, month.m_nMonth, 25);
            for (int r = 0; r < kRooms; ++r) {
                CBillMonth* pSlip =
                    Slip(next(), strTitle, month, {{"賃貸料", 60000 + r * 1000}, {"共益費", 3000}});
                pRemittance->AddClosedSlip(pSlip->m_strNumber);
                p->m_arrOwnerSlips.Add(pSlip);
            }
            CBillMonth* pDeduction = Slip(next(), "差引", month, {{"清掃費", 5000}});
            pRemittance->AddClosedSlip(pDeduction->m_strNumber);
            p->m_arrSettlements.Add(pDeduction);
            p->m_arrDeductionSlips.Add(
                Slip(next(), "手数料", month, {{"管理手数料", 12000}, {"送金手数料", 440}}));
            pRemittance->m_nAmount = kRooms * 63000 + 6000 - 5000;
            p->m_arrRemittances.Add(pRemittance);
        }
        archive.m_arrBuildings.Add(p);
    }
    if (!archive.Save()) {
        folder.Empty();
        return folder;
    }
    std::ofstream(done) << "";
    return folder;
}

bool Ready(benchmark::State& state) {
    if (YearlyFolder().IsEmpty()) {
        state.SkipWithError("the data folder could not be written");
        return false;
    }
    theApp.m_strDataDir = YearlyFolder();
    return true;
}

void BM_YearlyArchiveLoad(benchmark::State& state) {
    if (!Ready(state))
        return;
    CBuildingArchive archive;
    for (auto _ : state) {
        archive.RemoveAll();
        archive.Load();
        benchmark::DoNotOptimize(archive.m_arrBuildings.GetData());
    }
    state.counters["groups"] = static_cast<double>(archive.m_arrBuildings.GetSize());
}
BENCHMARK(BM_YearlyArchiveLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tab's first computation: the archive loaded, every building's year, the texts shown.
void BM_YearlyTabFill(benchmark::State& state) {
    if (!Ready(state))
        return;
    CBuildingStore store;
    store.LoadAll();
    CBuildingArchive archive;
    size_t nRows = 0;
    long long nTransferred = 0;
    for (auto _ : state) {
        archive.RemoveAll();
        archive.Load();
        CYearlyIncome income(store, archive);
        income.Recalculate(2024);
        CString cells[9];
        for (const CYearlyIncomeRow& row : income.m_arrRows) {
            cells[0] = row.strBuildingName;
            const int values[8] = {row.nIncome,          row.nManagementFee, row.nTransferFee,
                                   row.nOtherDeductions, row.nKeyMoney,      row.nDeposits,
                                   row.nRenewalFees,     row.nTransferred};
            for (int c = 0; c < 8; ++c)
                cells[c + 1] = FormatMoney(values[c]);
            benchmark::DoNotOptimize(cells[8].GetLength());
        }
        nRows = income.m_arrRows.size();
        nTransferred = income.m_total.nTransferred;
    }
    // Every building counts its twelve archived months of 2024, four rooms each.
    if (nRows != static_cast<size_t>(bench::kBuildings) || nTransferred <= 0 ||
        !AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the tab did not count every building cleanly");
    state.counters["rows"] = static_cast<double>(nRows);
}
BENCHMARK(BM_YearlyTabFill)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
