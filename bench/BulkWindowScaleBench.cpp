// 一括処理 at a large agency's size (TAVELIN_SCALE_DATA, a folder made by tavelin-fixture), from
// the state the program is in after its start: the tool bar's command until the billing tab
// shows its rows, then each other tab and the billing tab again, beside a plain
// open/read/close of the folder's files in the same run ("x_plain" is each ratio). The
// memory after the start, right after the window closed and 10 s after, and the tenancy
// records held then (those held after the start: none). Reads the process's memory: filter
// it alone. Without the variable it is skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/BulkMenu.h"
#include "app/MenuPage1.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "bench/PlainRead.h"
#include "bench/ProgramStart.h"
#include "bench/ScaleStart.h"
#include "model/BuildingStore.h"
#include "model/TenancyWalk.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/bulk_ids.h"
#include "resources/tavelin/main_ids.h"
#include "resources/tavelin/menu_ids.h"

namespace {

using bench::End;
using bench::OsFolder;
using bench::ResidentMb;
using bench::Start;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ScaleBulkWindow(benchmark::State& state) {
    if (OsFolder().empty()) {
        state.SkipWithError("set TAVELIN_SCALE_DATA to a folder made by tavelin-fixture");
        return;
    }
    if (!bench::PrepareStart(state, ProgramPath(OsFolder())))
        return;
    const std::vector<std::string> files = bench::RecordFilesOf(OsFolder());
    for (auto _ : state) {
        state.PauseTiming();
        CTavelinView* pView = Start(state);
        if (!pView)
            return;
        CBuildingStore& store = theApp.GetTavelinDoc()->m_buildingStore;
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["rss_start_mb"] = ResidentMb();
        state.counters["held_start"] =
            static_cast<double>(CountTenanciesHeld(store.m_arrBuildings));
        const double dPlain = bench::PlainReadSeconds(files);
        if (dPlain <= 0) {
            state.SkipWithError("a plain read failed");
            return;
        }
        state.ResumeTiming();

        // The tabs in the order a user opens them; each timed from its click to its rows.
        double dTabs[4] = {0, 0, 0, 0};
        double dHeldOpen = 0;
        auto start = std::chrono::steady_clock::now();
        AfxGetDialogDriver().OnDialog(IDD_BULK_MENU, [&](CDialog& d) {
            dTabs[0] = Since(start);
            auto& bulk = static_cast<CBulkMenu&>(d);
            dHeldOpen = static_cast<double>(CountTenanciesHeld(store.m_arrBuildings));
            if (auto* pPage = dynamic_cast<CMenuPage1*>(bulk.GetVisiblePage()))
                state.counters["rows"] = pPage->m_grid.m_nRows - 1;
            const int tabs[3] = {1, 2, 0};
            for (int i = 0; i < 3; ++i) {
                const auto tabStart = std::chrono::steady_clock::now();
                bulk.m_tab.SetCurSel(tabs[i]);
                NMHDR nm{bulk.m_tab.GetSafeHwnd(), IDC_MENU_TAB, static_cast<UINT>(TCN_SELCHANGE)};
                bulk.SendMessage(WM_NOTIFY, IDC_MENU_TAB, reinterpret_cast<LPARAM>(&nm));
                dTabs[i + 1] = Since(tabStart);
                dHeldOpen = std::max(dHeldOpen,
                                     static_cast<double>(CountTenanciesHeld(store.m_arrBuildings)));
            }
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        pView->SendMessage(WM_COMMAND, ID_BATCH, 0);
        const double dAll = Since(start);
        state.PauseTiming();
        state.counters["rss_after_mb"] = ResidentMb();
        state.counters["held_open"] = dHeldOpen;
        state.counters["held_after"] =
            static_cast<double>(CountTenanciesHeld(store.m_arrBuildings));
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["rss_10s_mb"] = ResidentMb();
        state.counters["held_10s"] = static_cast<double>(CountTenanciesHeld(store.m_arrBuildings));
        state.counters["x_rss_10s"] = state.counters["rss_10s_mb"] / state.counters["rss_start_mb"];
        state.counters["plain_ms"] = dPlain * 1000.0;
        const char* names[4] = {"billing", "remit", "yearly", "billing_again"};
        for (int i = 0; i < 4; ++i) {
            state.counters[std::string(names[i]) + "_ms"] = dTabs[i] * 1000.0;
            state.counters[std::string("x_plain_") + names[i]] = dTabs[i] / dPlain;
        }
        state.counters["window_ms"] = dAll * 1000.0;
        theApp.GetTavelinDoc()->OnCloseDocument();
        theApp.ExitInstance();
        state.ResumeTiming();
    }
    if (!AfxGetScriptedMessageBox().GetShown().empty())
        state.SkipWithError("the window asked or reported something");
}
BENCHMARK(BM_ScaleBulkWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
