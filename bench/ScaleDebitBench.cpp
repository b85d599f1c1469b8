// The bank runs over a large agency's folder from the state the program is in after its
// start: TAVELIN_SCALE_DATA is a folder made by `tavelin-fixture FOLDER BUILDINGS TENANCIES`
// and given debit accounts by `tavelin-fixture --debit`. 0: 引落データ作成 builds the bank file
// of this month; 1: 入金消し込み's tenancy list (the window opened); 2: the index its matching
// reads before any posting (消込実行). Each beside a plain
// open/read/close of the same files in the same run ("x_plain"), with the memory after the
// start, right after the run and 10 s after it, and the tenancy records held then. Reads the
// process's memory: filter it alone. Without the variable it is skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "bank/DebitRun.h"
#include "bank/ReconcileRows.h"
#include "bank/ResultMatcher.h"
#include "bench/PlainRead.h"
#include "bench/ProgramStart.h"
#include "bench/ScaleStart.h"
#include "model/BuildingStore.h"
#include "model/TenancyWalk.h"
#include "platform/core/FixedAlloc.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileSystem.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Messages.h"

namespace {

using bench::End;
using bench::OsFolder;
using bench::ResidentMb;
using bench::Start;

// The agency's account at the bank the fixture's debit tenancies pay through.
CAccount AgencyAccount() {
    CAccount account;
    account.m_strBankCode = "0005";
    account.m_strBankKana = "ﾐﾂﾋﾞｼ";
    account.m_strBranchCode = "001";
    account.m_strBranchKana = "ﾎﾝﾃﾝ";
    account.m_strAccountType = "普通";
    account.m_strAccountNo = "7654321";
    account.m_strHolderKana = "ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ";
    account.m_strCustomerNo = "1234567890";
    return account;
}

void BM_ScaleDebitRun(benchmark::State& state) {
    if (OsFolder().empty()) {
        state.SkipWithError("set TAVELIN_SCALE_DATA to a folder made by tavelin-fixture");
        return;
    }
    if (!bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    const std::vector<std::string> files = bench::RecordFilesOf(OsFolder());
    for (auto _ : state) {
        state.PauseTiming();
        if (!Start(state))
            return;
        CBuildingStore& store = theApp.GetTavelinDoc()->m_buildingStore;
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["rss_start_mb"] = ResidentMb();
        state.counters["held_start"] =
            static_cast<double>(CountTenanciesHeld(store.m_arrBuildings));
        const double dPlain = bench::PlainReadSeconds(files);
        if (dPlain < 0) {
            state.SkipWithError("a plain read failed");
            return;
        }
        CDate month;
        month.SetToday();
        month = CDate(month.m_nYear, month.m_nMonth, 1);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        int nRecords = 0;
        if (state.range(0) == 0) {
            CDebitRun run(store, month, AgencyAccount(), theApp.m_env);
            CFbFile file;
            if (!run.Build(file)) {
                state.SkipWithError("the debit run built nothing");
                return;
            }
            nRecords = static_cast<int>(file.m_arrRecords.GetSize());
        } else if (state.range(0) == 1) {
            std::vector<CReconcileRows::Tenant> rows;
            CReconcileRows::Tenants(store, rows);
            nRecords = static_cast<int>(rows.size());
        } else {
            const CResultMatcher matcher(store);
            std::vector<CResultMatcher::Candidate> found;
            matcher.FindCandidates("ｹｲﾔｸｼｬ 1", "0005", "1", found);
            nRecords = static_cast<int>(found.size());
        }
        // As the command does once its window closes and the file is gone.
        AfxGiveFreePagesBack();
        const double dRun =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        state.counters["rows"] = nRecords;
        state.counters["rss_after_mb"] = ResidentMb();
        state.counters["held_after"] =
            static_cast<double>(CountTenanciesHeld(store.m_arrBuildings));
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["rss_10s_mb"] = ResidentMb();
        state.counters["held_10s"] = static_cast<double>(CountTenanciesHeld(store.m_arrBuildings));
        state.counters["x_rss_10s"] = state.counters["rss_10s_mb"] / state.counters["rss_start_mb"];
        state.counters["run_ms"] = dRun * 1000.0;
        state.counters["plain_ms"] = dPlain * 1000.0;
        if (dPlain > 0)
            state.counters["x_plain"] = dRun / dPlain;
        End();
        state.ResumeTiming();
    }
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the run asked or reported something");
}
BENCHMARK(BM_ScaleDebitRun)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
