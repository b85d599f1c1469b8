// A large agency's day at the size the environment names: TAVELIN_SCALE_DATA is a data
// folder made by the fixture tool (tavelin-fixture FOLDER BUILDINGS TENANCIES), loaded,
// refreshed, searched and restored as the program does it, each figure beside its plain
// counterpart timed in the same run ("x_plain" is the ratio): the start with its refresh
// when there is nothing to write, 最新の状態 and the day's first search beside a plain
// open/read/close of the same files in this process; the load as a whole process beside
// the plain reader as a process (tavelin-plainread); the refresh writing every tenancy
// beside one plain synced write of each file; the restore of a backup of the folder beside
// `unzip` of the same archive; the tables over every building, the billing ledger of each
// building, the tenant search through the program's form and result, 水道料金の集計 and the
// invoice print run, each from the state after the start, beside a plain read. The memory held
// after the start, after 最新の状態, after each of a few searches and after a table or run
// (10 s after each walk) are counters. Without the variable every figure is skipped. The refreshes
// write into that folder (the first brings it up to the day).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/Backup.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "bench/DataFolder.h"
#include "bench/PlainRead.h"
#include "bench/ProgramStart.h"
#include "bench/ScaleStart.h"
#include "bench/Spawn.h"
#include "documents/DocShell.h"
#include "documents/ReplaceDoc.h"
#include "documents/WholeFile.h"
#include "documents/placeholders/StatementTables.h"
#include "ledger/BillDocuments.h"
#include "ledger/BillPrintRun.h"
#include "ledger/WaterUsageStats.h"
#include "model/BuildingStore.h"
#include "model/Env.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "model/TenancyWalk.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Codepage.h"
#include "platform/io/FileSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/main_ids.h"
#include "resources/tavelin/search_ids.h"
#include "resources/tavelin/selectdoc_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "platform/ui/Messages.h"
#include "search/SearchEval.h"
#include "search/SearchForm.h"

namespace {

using bench::End;
using bench::OsFolder;
using bench::ResidentMb;
using bench::Start;

using bench::RunQuietly;

// The building and tenancy files of the folder (OS paths), buildings first.
std::vector<std::string> DataFiles(int* pnBuildings = nullptr) {
    return bench::RecordFilesOf(OsFolder(), pnBuildings);
}

bool Ready(benchmark::State& state) {
    if (OsFolder().empty()) {
        state.SkipWithError("set TAVELIN_SCALE_DATA to a folder made by tavelin-fixture");
        return false;
    }
    return true;
}

// The plain read of the folder's files in this process, timed with the benchmark paused:
// its seconds are added to *pdPlain.
bool PlainReadPaused(benchmark::State& state, const std::vector<std::string>& files,
                     double* pdPlain) {
    state.PauseTiming();
    const double dSeconds = bench::PlainReadSeconds(files);
    state.ResumeTiming();
    if (dSeconds < 0) {
        state.SkipWithError("a plain read failed");
        return false;
    }
    *pdPlain += dSeconds;
    return true;
}

void SetRatio(benchmark::State& state, const char* lpszName, double dSeconds, double dPlain) {
    if (dPlain > 0)
        state.counters[lpszName] = dSeconds / dPlain;
}

// ---- the start with its refresh ----

// The most the process has held so far, in megabytes.
double PeakMb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The start and its refresh, then the program ended (the ending not timed when bTimed). The
// memory it holds once the refresh is over is the "rss_mb" counter.
bool StartAndRefresh(benchmark::State& state, bool bTimed = true) {
    if (!Start(state))
        return false;
    if (bTimed)
        state.PauseTiming();
    state.counters["rss_mb"] = ResidentMb();
    End();
    if (bTimed)
        state.ResumeTiming();
    return true;
}

void BM_ScaleStartWithRefreshNothingToWrite(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    // The first start of the day brings every tenancy up to it.
    if (!StartAndRefresh(state, false))
        return;
    const std::vector<std::string> files = DataFiles();
    double dStart = 0, dPlain = 0;
    for (auto _ : state) {
        if (!PlainReadPaused(state, files, &dPlain))
            return;
        const auto start = std::chrono::steady_clock::now();
        if (!Start(state))
            return;
        dStart += bench::SecondsSince(start);
        state.PauseTiming();
        state.counters["rss_mb"] = ResidentMb();
        End();
        state.ResumeTiming();
    }
    const double dRuns = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = dPlain * 1000.0 / dRuns;
    SetRatio(state, "x_plain", dStart, dPlain);
}
BENCHMARK(BM_ScaleStartWithRefreshNothingToWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// A tenant search over every building of the started program, right after its start-up
// refresh (the day's first search) and then once more. The started program keeps only what
// its window shows, so the first search reads the tenancy files again, and gives them back
// when it ends; "first" and "again" are the two figures, beside a plain read of the files.
void BM_ScaleSearchAfterStart(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    if (!StartAndRefresh(state, false))
        return;
    const std::vector<std::string> files = DataFiles();
    CSearchCond cond;
    cond.m_nKind = CSearchCond::kindTenant;
    cond.m_nSubKind = CSearchCond::tenantName;
    cond.m_strName = "山田";
    double dFirst = 0, dAgain = 0, dPlain = 0;
    int nHits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Start(state))
            return;
        CBuildingStore& store = theApp.GetTavelinDoc()->m_buildingStore;
        state.ResumeTiming();
        if (!PlainReadPaused(state, files, &dPlain))
            return;
        for (int nPass = 0; nPass < 2; ++nPass) {
            const auto start = std::chrono::steady_clock::now();
            CSearchEval eval(cond, store);
            eval.Prepare();
            eval.Run();
            (nPass == 0 ? dFirst : dAgain) += bench::SecondsSince(start);
            nHits = eval.m_nHits;
            if (eval.m_arrUnread.GetSize() > 0)
                state.SkipWithError("a tenancy could not be read");
        }
        state.PauseTiming();
        End();
        state.ResumeTiming();
    }
    state.counters.erase("rss_mb");
    const double dRuns = static_cast<double>(state.iterations());
    state.counters["first_ms"] = dFirst * 1000.0 / dRuns;
    state.counters["again_ms"] = dAgain * 1000.0 / dRuns;
    state.counters["plain_ms"] = dPlain * 1000.0 / dRuns;
    SetRatio(state, "x_plain_first", dFirst, dPlain);
    SetRatio(state, "x_plain_again", dAgain, dPlain);
    state.counters["hits"] = nHits;
}
BENCHMARK(BM_ScaleSearchAfterStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// The memory the program holds after its start, after 最新の状態 and after each of six
// tenant searches (one that finds nothing, then five names), each taken 10 s after the walk
// ended; every walk beside a plain read.
void BM_ScaleMemoryAfterWalks(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    if (!StartAndRefresh(state, false))
        return;
    const std::vector<std::string> files = DataFiles();
    CSearchCond cond;
    cond.m_nKind = CSearchCond::kindTenant;
    cond.m_nSubKind = CSearchCond::tenantName;
    cond.m_strName = "山田";
    for (auto _ : state) {
        CTavelinView* pView = Start(state);
        if (!pView)
            return;
        state.PauseTiming();
        state.counters["rss_start_mb"] = ResidentMb();
        // Run alone, this process has done nothing but start on the folder so far: its
        // peak is the start's, which gives each building back as it goes.
        state.counters["peak_start_mb"] = PeakMb();
        double dPlain = 0;
        state.ResumeTiming();
        if (!PlainReadPaused(state, files, &dPlain))
            return;
        auto start = std::chrono::steady_clock::now();
        pView->OnRefresh();
        const double dRefresh = bench::SecondsSince(start);
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["rss_refresh_mb"] = ResidentMb();
        state.counters["refresh_ms"] = dRefresh * 1000.0;
        SetRatio(state, "x_plain_refresh", dRefresh, dPlain);
        state.ResumeTiming();
        // A search that finds nothing keeps nothing; then five names, each found in most
        // buildings, which then stand open in the result tree with their rows, as the search
        // command leaves them: the fifth should leave the program about as large as the
        // first ("x_rss_search5" is its memory over the memory after the start).
        std::vector<CSearchCond> conds(1, cond);
        conds[0].m_strName = "該当者なし";
        for (const char* lpszName : {"山田", "佐藤", "鈴木", "高橋", "田中"}) {
            conds.push_back(cond);
            conds.back().m_strName = lpszName;
        }
        for (size_t n = 0; n < conds.size(); ++n) {
            start = std::chrono::steady_clock::now();
            CSearchEval eval(conds[n], theApp.GetTavelinDoc()->m_buildingStore);
            eval.Prepare();
            eval.Run();
            const double dSearch = bench::SecondsSince(start);
            state.PauseTiming();
            std::swap(pView->m_searchHits, eval.m_hits);
            theApp.m_env.m_dwOptions = (theApp.m_env.m_dwOptions & ~ENV_LIST_MODE_MASK) | 0x30;
            pView->FillTree();
            std::this_thread::sleep_for(std::chrono::seconds(10));
            const std::string key = n == 0   ? "search_none"
                                    : n == 1 ? "search"
                                             : "search" + std::to_string(n);
            state.counters["rss_" + key + "_mb"] = ResidentMb();
            state.counters[key + "_ms"] = dSearch * 1000.0;
            // Tenancy records still in memory: none once the search is over.
            state.counters["held_" + key] = static_cast<double>(
                CountTenanciesHeld(theApp.GetTavelinDoc()->m_buildingStore.m_arrBuildings));
            SetRatio(state, ("x_plain_" + key).c_str(), dSearch, dPlain);
            state.ResumeTiming();
        }
        state.counters["x_rss_search5"] =
            state.counters["rss_search5_mb"] / state.counters["rss_start_mb"];
        state.PauseTiming();
        state.counters["plain_ms"] = dPlain * 1000.0;
        End();
        state.ResumeTiming();
    }
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("a walk asked or reported something");
}
BENCHMARK(BM_ScaleMemoryAfterWalks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- the tables over every building, and the billing ledger of each ----

// The desktop the documents are handed to: nothing is opened, the hand-overs are counted.
class QuietDocShell : public IDocShell {
public:
    int Execute(BOOL, LPCSTR, CString&) override {
        ++m_nOpened;
        return 42;
    }
    int RunMyPrint(LPCSTR) override { return 0; }
    BOOL MoveToRecycleBin(LPCSTR lpszPath) override { return DeleteFile(lpszPath); }
    BOOL GetFreeBytes(LPCSTR, ULONGLONG& nFree) override {
        nFree = 1ull << 40;
        return TRUE;
    }
    void Pause(DWORD) override {}
    int m_nOpened = 0;
};

// The pauses a document's saves make for the word processor (500 ms a save and a template
// pass) are counted here instead of slept: they are the same at every size and would hide
// the work beside a plain read.
DWORD g_dwPaused = 0;
void CountPause(DWORD dwMilliseconds) {
    g_dwPaused += dwMilliseconds;
}

// The tool bar's 管理報告書 with one document chosen in its list, as the user makes a table
// over every building; a period asked for is the one offered, any other question is closed.
// FALSE when the document is not offered.
bool MakeManagementReport(const char* lpszRow) {
    bool bOffered = false;
    AfxGetDialogDriver().OnDialog(IDD_SELECT_DOC, [&](CDialog& d) {
        CListBox* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_SELDOC_LIST));
        for (int i = 0; pList && i < pList->GetCount(); ++i) {
            CString strRow;
            pList->GetText(i, strRow);
            if (strRow == lpszRow) {
                pList->ClickItem(i);
                bOffered = true;
            }
        }
        static_cast<CButton*>(d.GetDlgItem(bOffered ? IDOK : IDCANCEL))->Click();
    });
    // The receipts' table asks for its period: the one offered (last month and this).
    if (strcmp(lpszRow, "入金一覧表") == 0)
        AfxGetDialogDriver().OnDialog(
            IDD_GET_TERM, [](CDialog& d) { static_cast<CButton*>(d.GetDlgItem(IDOK))->Click(); });
    theApp.GetTavelinDoc()->OnManagementReport();
    return bOffered;
}

// A table over every building made from the tool bar right after the start (0: 建物請求一覧表,
// 1: 入金一覧表), beside a plain read of the folder; the memory after the start, right after
// the table and 10 s after it, and the tenancy records held then, which should be none. Reads
// the process's memory: filter it alone.
void BM_ScaleTableOverEveryBuilding(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    if (!StartAndRefresh(state, false))
        return;
    state.counters.erase("rss_mb");
    const char* lpszRow =
        state.range(0) == 0 ? "家賃管理報告書（建物請求一覧表.txt）" : "入金一覧表";
    const std::vector<std::string> files = DataFiles();
    QuietDocShell shell;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Start(state))
            return;
        CBuildingArray& buildings = theApp.GetTavelinDoc()->m_buildingStore.m_arrBuildings;
        theApp.GetReplaceDoc().SetShell(&shell);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["rss_start_mb"] = ResidentMb();
        state.counters["held_start"] = static_cast<double>(CountTenanciesHeld(buildings));
        const size_t nDialogs = AfxGetDialogDriver().GetOpened().size();
        double dPlain = 0;
        state.ResumeTiming();
        if (!PlainReadPaused(state, files, &dPlain))
            return;
        g_dwPaused = 0;
        const DocumentPauseHook pfnSaved = SetDocumentPauseHook(CountPause);
        const auto start = std::chrono::steady_clock::now();
        const bool bOffered = MakeManagementReport(lpszRow);
        const double dTable = bench::SecondsSince(start);
        SetDocumentPauseHook(pfnSaved);
        state.PauseTiming();
        state.counters["rss_after_mb"] = ResidentMb();
        state.counters["held_after"] = static_cast<double>(CountTenanciesHeld(buildings));
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["rss_10s_mb"] = ResidentMb();
        state.counters["held_10s"] = static_cast<double>(CountTenanciesHeld(buildings));
        state.counters["x_rss_10s"] = state.counters["rss_10s_mb"] / state.counters["rss_start_mb"];
        state.counters["table_ms"] = dTable * 1000.0;
        state.counters["paused_ms"] = g_dwPaused; // not slept, not in table_ms
        state.counters["plain_ms"] = dPlain * 1000.0;
        SetRatio(state, "x_plain", dTable, dPlain);
        // The chooser and any question the report asked on its way (closed unanswered).
        state.counters["dialogs"] =
            static_cast<double>(AfxGetDialogDriver().GetOpened().size() - nDialogs);
        state.counters["opened"] = shell.m_nOpened;
        theApp.GetReplaceDoc().SetShell(nullptr);
        End();
        state.ResumeTiming();
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        if (!bOffered || shell.m_nOpened == 0 || !shown.empty()) {
            const std::string error =
                !bOffered ? "the table was not offered"
                : shown.empty()
                    ? "the table was not made; last dialog: " +
                          CStringToUtf8(AfxGetDialogDriver().GetOpened().back().strCaption)
                    : "the table said: " + CStringToUtf8(shown[0].text);
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_ScaleTableOverEveryBuilding)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The counters of a run from the state the program is in after its start: the memory and
// the tenancy records held at the start (taken 10 s after it), right after the run and 10 s
// after it, the run's time beside the plain read ("x_plain"), and the memory 10 s after over
// the memory at the start ("x_rss_10s").
class AfterStartFigures {
public:
    explicit AfterStartFigures(benchmark::State& state) : m_state(state) {}
    // With the benchmark paused.
    void AtStart(const CBuildingArray& buildings) {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        m_state.counters["rss_start_mb"] = ResidentMb();
        m_state.counters["held_start"] = static_cast<double>(CountTenanciesHeld(buildings));
    }
    void AtEnd(const CBuildingArray& buildings, const char* lpszTime, double dRun, double dPlain) {
        m_state.counters["rss_after_mb"] = ResidentMb();
        m_state.counters["held_after"] = static_cast<double>(CountTenanciesHeld(buildings));
        std::this_thread::sleep_for(std::chrono::seconds(10));
        m_state.counters["rss_10s_mb"] = ResidentMb();
        m_state.counters["held_10s"] = static_cast<double>(CountTenanciesHeld(buildings));
        m_state.counters["x_rss_10s"] =
            m_state.counters["rss_10s_mb"] / m_state.counters["rss_start_mb"];
        m_state.counters[lpszTime] = dRun * 1000.0;
        m_state.counters["plain_ms"] = dPlain * 1000.0;
        SetRatio(m_state, "x_plain", dRun, dPlain);
    }

private:
    benchmark::State& m_state;
};

// 明細表の請求台帳 of every building, one after another as a bulk run makes it, from the state
// the program is in after its start (the tenancies given back: each ledger reads its
// building's again and gives them back once made), beside a plain read of the tenancy files;
// memory and records held as AfterStartFigures counts them. The first ledgers of the day
// issue the coming month's missing bills: they are made once in a start of their own
// ("first_ms"), and the timed run writes nothing. Reads the process's memory: filter it alone.
void BM_ScaleBillingLedgerEveryBuilding(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    if (!StartAndRefresh(state, false))
        return;
    state.counters.erase("rss_mb");
    int nBuildings = 0;
    std::vector<std::string> files = DataFiles(&nBuildings);
    files.erase(files.begin(), files.begin() + nBuildings);
    auto ledgers = [&]() {
        CBuildingStore& store = theApp.GetTavelinDoc()->m_buildingStore;
        CReplaceDoc& doc = theApp.GetReplaceDoc();
        doc.m_nOutputKind = CReplaceDoc::kRtf;
        doc.m_script.m_dateReport.SetToday();
        long nRows = 0;
        // One run over the buildings, as 書類作成 over every row makes their documents: their
        // tenancies read ahead of it.
        CDocumentRun run(doc);
        std::vector<INT_PTR> indexes;
        for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
            indexes.push_back(i);
        CBuildingRunReads reads(store, indexes);
        for (size_t k = 0; k < indexes.size(); ++k) {
            reads.Reach(k);
            CString strValue;
            GetBuildingStatementTable(doc, "明細表の請求台帳", strValue,
                                      store.m_arrBuildings[indexes[k]]);
            nRows += doc.m_tableItem.m_nRows - 2;
            reads.Pass(k);
        }
        return nRows;
    };
    if (!Start(state))
        return;
    auto start = std::chrono::steady_clock::now();
    ledgers();
    state.counters["first_ms"] = bench::SecondsSince(start) * 1000.0;
    End();
    AfterStartFigures figures(state);
    for (auto _ : state) {
        state.PauseTiming();
        if (!Start(state))
            return;
        const CBuildingArray& buildings = theApp.GetTavelinDoc()->m_buildingStore.m_arrBuildings;
        figures.AtStart(buildings);
        double dPlain = 0;
        state.ResumeTiming();
        if (!PlainReadPaused(state, files, &dPlain))
            return;
        start = std::chrono::steady_clock::now();
        const long nRows = ledgers();
        const double dLedgers = bench::SecondsSince(start);
        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(nRows);
        figures.AtEnd(buildings, "ledgers_ms", dLedgers, dPlain);
        End();
        state.ResumeTiming();
    }
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("a ledger asked or reported something");
}
BENCHMARK(BM_ScaleBillingLedgerEveryBuilding)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The tenant search as the user makes it in the started program: 検索実行 from the menu, the
// form filled on its tenant page with a name, until 検索結果 shows its count (the tree of
// hits filled), from the state after the start, beside a plain read of the folder; memory
// and records held as AfterStartFigures counts them (0: "山田", most buildings' hits; 1: a
// name found nowhere). Reads the process's memory: filter it alone.
void BM_ScaleSearchInTheProgram(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    if (!StartAndRefresh(state, false))
        return;
    state.counters.erase("rss_mb");
    const char* lpszName = state.range(0) == 0 ? "山田" : "該当者なし";
    const std::vector<std::string> files = DataFiles();
    AfterStartFigures figures(state);
    for (auto _ : state) {
        state.PauseTiming();
        CTavelinView* pView = Start(state);
        if (!pView)
            return;
        const CBuildingArray& buildings = theApp.GetTavelinDoc()->m_buildingStore.m_arrBuildings;
        figures.AtStart(buildings);
        double dPlain = 0;
        state.ResumeTiming();
        if (!PlainReadPaused(state, files, &dPlain))
            return;
        std::chrono::steady_clock::time_point shown;
        CString strCount;
        AfxGetDialogDriver().OnDialog(IDD_SEARCH_RESULT, [&](CDialog& d) {
            shown = std::chrono::steady_clock::now();
            d.GetDlgItemText(IDC_RESULT_MESSAGE, strCount);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        AfxGetDialogDriver().OnDialog(IDD_SEARCH_FORM, [&](CDialog& d) {
            static_cast<CTabCtrl*>(d.GetDlgItem(IDC_SEARCH_TAB))->SelectByUser(1);
            static_cast<CSearchForm&>(d).GetPage()->SetDlgItemText(IDC_SEARCH_NAME, lpszName);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        const auto start = std::chrono::steady_clock::now();
        pView->GetParentFrame()->SendMessage(WM_COMMAND, ID_SEARCH, 0);
        state.PauseTiming();
        if (AfxGetDialogDriver().PendingScripts() != 0) {
            state.SkipWithError("the search form or its result did not show");
            return;
        }
        state.counters["rows"] = pView->GetListCtrl().GetItemCount();
        figures.AtEnd(buildings, "search_ms", std::chrono::duration<double>(shown - start).count(),
                      dPlain);
        End();
        state.ResumeTiming();
        state.SetLabel(CStringToUtf8(strCount));
    }
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the search asked or reported something");
}
BENCHMARK(BM_ScaleSearchInTheProgram)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// ---- the runs over all rooms that are not documents ----

// The invoice printer of a run with nothing to print: a tenancy due is counted, not printed.
class CountingBillDocuments : public CBillDocuments {
public:
    int PrintInvoices(CBuilding&, CCust&) override {
        ++m_nAsked;
        return 0;
    }
    int m_nAsked = 0;
};

// A run over every room from the state the program is in after its start (0: 水道料金の集計,
// 1: the invoice print run over every building with the generator refusing, so that it
// stops at the first tenancy due; with nothing due it reads every building once), beside a
// plain read of the folder; the memory after the start, right after the run and 10 s after
// it, and the tenancy records held then, which should be those held at the start. Reads the
// process's memory: filter it alone.
void BM_ScaleRunOverEveryRoom(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    if (!StartAndRefresh(state, false))
        return;
    state.counters.erase("rss_mb");
    const std::vector<std::string> files = DataFiles();
    for (auto _ : state) {
        state.PauseTiming();
        if (!Start(state))
            return;
        CBuildingStore& store = theApp.GetTavelinDoc()->m_buildingStore;
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["rss_start_mb"] = ResidentMb();
        state.counters["held_start"] =
            static_cast<double>(CountTenanciesHeld(store.m_arrBuildings));
        double dPlain = 0;
        state.ResumeTiming();
        if (!PlainReadPaused(state, files, &dPlain))
            return;
        const auto start = std::chrono::steady_clock::now();
        if (state.range(0) == 0) {
            CWaterUsageStats stats;
            stats.Compute(store);
            state.counters["rows"] = static_cast<double>(stats.m_rows.size());
        } else {
            CDate today;
            today.SetToday();
            CountingBillDocuments documents;
            CBillPrintRun run(store, documents, today);
            run.Run();
            state.counters["due"] = documents.m_nAsked;
        }
        const double dRun = bench::SecondsSince(start);
        state.PauseTiming();
        state.counters["rss_after_mb"] = ResidentMb();
        state.counters["held_after"] =
            static_cast<double>(CountTenanciesHeld(store.m_arrBuildings));
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["rss_10s_mb"] = ResidentMb();
        state.counters["held_10s"] = static_cast<double>(CountTenanciesHeld(store.m_arrBuildings));
        state.counters["x_rss_10s"] = state.counters["rss_10s_mb"] / state.counters["rss_start_mb"];
        state.counters["run_ms"] = dRun * 1000.0;
        state.counters["plain_ms"] = dPlain * 1000.0;
        SetRatio(state, "x_plain", dRun, dPlain);
        End();
        state.ResumeTiming();
    }
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("a run asked or reported something");
}
BENCHMARK(BM_ScaleRunOverEveryRoom)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The run's note differs from any earlier process's too, so that every run writes.
int g_nRun = 0;
int ChangeEveryTenancy(CCust& cust) {
    CString note;
    note.Format("scale run %d.%d", static_cast<int>(getpid()), g_nRun);
    if (cust.m_strNote != note) {
        cust.m_strNote = note;
        cust.m_dwFlags |= RECORD_MODIFIED;
    }
    return 1;
}

// Each tenancy file's bytes written over it and synced once, as plain a save as there is;
// negative when one failed.
double PlainSyncedWriteSeconds() {
    int nBuildings = 0;
    std::vector<std::string> files = DataFiles(&nBuildings);
    files.erase(files.begin(), files.begin() + nBuildings);
    std::vector<std::string> images;
    for (const std::string& path : files)
        images.push_back(bench::ReadWhole(path));
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < files.size(); ++i)
        if (!bench::WriteSynced(files[i], images[i]))
            return -1.0;
    return bench::SecondsSince(start);
}

// Every tenancy changes, so each is locked, read, backed up and written. Long at the large
// sizes: only when asked for.
void BM_ScaleStartWithRefreshWritingEvery(benchmark::State& state) {
    if (!Ready(state) || !bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    if (!getenv("TAVELIN_BENCH_HEAVY")) {
        state.SkipWithError("set TAVELIN_BENCH_HEAVY=1 to write every tenancy");
        return;
    }
    int (*pfnSaved)(CCust&) = CTavelinView::s_pfnDailyUpdate;
    CTavelinView::s_pfnDailyUpdate = ChangeEveryTenancy;
    int nTenancies = 0;
    double dRefresh = 0, dPlain = 0;
    for (auto _ : state) {
        ++g_nRun;
        const auto start = std::chrono::steady_clock::now();
        if (!StartAndRefresh(state))
            break;
        dRefresh += bench::SecondsSince(start);
        state.PauseTiming();
        const double dWrites = PlainSyncedWriteSeconds();
        state.ResumeTiming();
        if (dWrites < 0) {
            state.SkipWithError("a plain write failed");
            break;
        }
        dPlain += dWrites;
    }
    state.counters["plain_ms"] = dPlain * 1000.0 / static_cast<double>(state.iterations());
    SetRatio(state, "x_plain_writes", dRefresh, dPlain);
    CTavelinView::s_pfnDailyUpdate = pfnSaved;
    int nBuildings = 0;
    nTenancies = static_cast<int>(DataFiles(&nBuildings).size()) - nBuildings;
    state.counters["tenancies"] = nTenancies;
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the refresh asked or reported something");
}
BENCHMARK(BM_ScaleStartWithRefreshWritingEvery)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// ---- the restore ----

std::string ScratchFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavelin-scalebench";
    mkdir(folder.c_str(), 0700);
    return folder;
}

// A backup of the folder, made once per run of the benchmarks.
const std::string& Archive() {
    static std::string archive;
    if (!archive.empty())
        return archive;
    const CString path = BackupArchivePath(ProgramPath(ScratchFolder()), 1);
    BackupOutcome outcome;
    WriteBackup(ProgramPath(OsFolder()), path, nullptr, outcome);
    if (outcome.bMade && outcome.skipped.GetSize() == 0)
        archive = OsPath(path);
    return archive;
}

// An empty folder to restore into.
std::string EmptyTarget(benchmark::State& state) {
    state.PauseTiming();
    const std::string target = ScratchFolder() + "/restored";
    RunQuietly({"rm", "-rf", target});
    mkdir(target.c_str(), 0700);
    state.ResumeTiming();
    return target;
}

void BM_ScaleRestoreAll(benchmark::State& state) {
    if (!Ready(state) || Archive().empty()) {
        state.SkipWithError("no folder or no archive");
        return;
    }
    for (auto _ : state) {
        const std::string target = EmptyTarget(state);
        if (!RestoreAllFromArchive(ProgramPath(Archive()), ProgramPath(target), nullptr)) {
            state.SkipWithError("the restore failed");
            return;
        }
    }
}
BENCHMARK(BM_ScaleRestoreAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScaleUnzipSameArchive(benchmark::State& state) {
    if (!Ready(state) || Archive().empty()) {
        state.SkipWithError("no folder or no archive");
        return;
    }
    for (auto _ : state) {
        const std::string target = EmptyTarget(state);
        if (RunQuietly({"unzip", "-q", "-o", Archive(), "-d", target}) != 0) {
            state.SkipWithError("unzip failed");
            return;
        }
    }
}
BENCHMARK(BM_ScaleUnzipSameArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the load as a whole process ----

// Each run times the program's load and the plain reader, both as processes of their own.
void BM_ScaleWholeProcessLoad(benchmark::State& state) {
    if (!Ready(state))
        return;
    int nBuildings = 0;
    DataFiles(&nBuildings);
    double dLoad = 0, dPlain = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        const int nPlain = RunQuietly({TAVELIN_PLAINREAD_TOOL, OsFolder()});
        dPlain += bench::SecondsSince(start);
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        long nPeakKb = 0;
        const int nLoad = RunQuietly(
            {TAVELIN_FIXTURE_TOOL, "--load", OsFolder(), std::to_string(nBuildings)}, &nPeakKb);
        dLoad += bench::SecondsSince(start);
        state.counters["peak_mb"] = static_cast<double>(nPeakKb) / 1024.0;
        if (nPlain != 0 || nLoad != 0) {
            state.SkipWithError("the load or the plain read failed");
            return;
        }
    }
    state.counters["plain_ms"] = dPlain * 1000.0 / static_cast<double>(state.iterations());
    SetRatio(state, "x_plain", dLoad, dPlain);
    // The bytes of the files it keeps in memory.
    double dBytes = 0;
    struct stat st;
    for (const std::string& path : DataFiles())
        if (stat(path.c_str(), &st) == 0)
            dBytes += static_cast<double>(st.st_size);
    state.counters["folder_mb"] = dBytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_ScaleWholeProcessLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
