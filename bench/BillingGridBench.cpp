// The monthly billing tab's grid filled from memory on the 1,000-building and 20,000-tenancy
// folder, beside the main view's tree filled with every building open (one row per room as
// well), over the same loaded store: the row states alone, and the rows put into the grid.
#include <benchmark/benchmark.h>

#include "app/MenuPage1.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "bench/DataFolder.h"
#include "bench/ProgramStart.h"
#include "ledger/BillingRows.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "platform/ui/FrameWnd.h"
#include "resources/tavelin/bulk_ids.h"

namespace {

// The program started on the folder for one benchmark, every tenancy loaded first, so that
// the rows are made from memory alone (BulkWindowScaleBench times the window from the state
// after the start); NULL when that could not be done. Ended again by its destructor.
class CStarted {
public:
    explicit CStarted(benchmark::State& state) : m_pView(Start(state)) {}
    ~CStarted() {
        if (!m_pView)
            return;
        theApp.GetTavelinDoc()->OnCloseDocument();
        theApp.ExitInstance();
    }
    CTavelinView* View() const { return m_pView; }

private:
    static CTavelinView* Start(benchmark::State& state);
    CTavelinView* m_pView;
};

CTavelinView* CStarted::Start(benchmark::State& state) {
    const CString& folder = bench::DataFolder();
    if (folder.IsEmpty() || !bench::PrepareStart(state, folder) || !theApp.InitInstance())
        return nullptr;
    CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
    CTavelinView* pView = static_cast<CTavelinView*>(pFrame->GetActiveView());
    CBuildingStore& store = theApp.GetTavelinDoc()->m_buildingStore;
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
        store.m_arrBuildings[i]->LoadTenants();
    return pView;
}

void BM_MainViewTreeFillAllOpen(benchmark::State& state) {
    CStarted started(state);
    CTavelinView* pView = started.View();
    if (!pView) {
        state.SkipWithError("the program did not start on the bench folder");
        return;
    }
    CBuildingStore& store = theApp.GetTavelinDoc()->m_buildingStore;
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
        store.m_arrBuildings[i]->m_dwFlags |= CBuilding::flagSearchMark; // shown open
    for (auto _ : state)
        pView->FillTree();
    state.counters["rows"] = pView->GetListCtrl().GetItemCount();
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
        store.m_arrBuildings[i]->m_dwFlags &= ~CBuilding::flagSearchMark;
}
BENCHMARK(BM_MainViewTreeFillAllOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BillingRowStates(benchmark::State& state) {
    CStarted started(state);
    if (!started.View()) {
        state.SkipWithError("the program did not start on the bench folder");
        return;
    }
    CBuildingStore& store = theApp.GetTavelinDoc()->m_buildingStore;
    CDate today;
    today.SetToday();
    const CDate period = CBillingRows::DefaultPeriod(today);
    CBillingRows rows;
    for (auto _ : state)
        rows.Fill(store, period, today);
    state.counters["rows"] = static_cast<double>(rows.m_rows.size());
}
BENCHMARK(BM_BillingRowStates)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BillingGridFill(benchmark::State& state) {
    CStarted started(state);
    if (!started.View()) {
        state.SkipWithError("the program did not start on the bench folder");
        return;
    }
    CMenuPage1 page(nullptr);
    page.m_pStore = &theApp.GetTavelinDoc()->m_buildingStore;
    if (!page.Create(IDD_MENU_PAGE1, theApp.m_pMainWnd)) {
        state.SkipWithError("the billing tab could not be made");
        return;
    }
    for (auto _ : state)
        page.FillGrid();
    state.counters["rows"] = page.m_grid.m_nRows - 1;
    page.DestroyWindow();
}
BENCHMARK(BM_BillingGridFill)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
