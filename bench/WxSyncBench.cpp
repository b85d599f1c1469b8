// How long the window back end takes to bring the screen in line with the model after one
// event, for a report list of 20,000 rows (the tenancies of a large agency).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiState.h"
#include "platform/wx/WxBackend.h"
#include "platform/wx/Xvfb.h"

namespace {

// Without a display the benchmarks run again under xvfb-run.
struct Rerun {
    Rerun() { AfxRerunSelfUnderXvfb(false); }
} rerun;

const int kRows = 20000;
const int kCols = 6;

CWxBackend* Backend()
{
    static CWxBackend* p = [] {
        auto* b = new CWxBackend;
        static char name[] = "tavelin_bench";
        char* argv[] = {name, nullptr};
        return b->Initialize(1, argv) ? b : nullptr;
    }();
    return p;
}

// A window with the list, filled and shown once for all runs.
struct Shown {
    CWnd top;
    CListCtrl list;

    Shown()
    {
        top.CreateEx(0, "Bench", "一覧", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 800, 600),
                     nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 800, 600), &top, 1);
        static const char* heads[kCols] = {"部屋", "入居者", "賃料", "共益費", "契約日", "状態"};
        for (int c = 0; c < kCols; ++c)
            list.InsertColumn(c, heads[c], LVCFMT_LEFT, 120);
        CString text;
        for (int i = 0; i < kRows; ++i) {
            text.Format("%d号室", 100 + i);
            list.InsertItem(i, text);
            for (int c = 1; c < kCols; ++c) {
                text.Format("入居者%d の %d", i, c);
                list.SetItemText(i, c, text);
            }
        }
        Backend()->Sync();
    }
};

Shown* TheList()
{
    static Shown* p = Backend() ? new Shown : nullptr;
    return p;
}

// The user clicks a row: two rows change their selection, then the screen follows.
void BM_WxSyncAfterClick(benchmark::State& state)
{
    Shown* s = TheList();
    if (!s) {
        state.SkipWithError("no display");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        s->list.ClickItem(i);
        i = (i + 7919) % kRows;
        Backend()->Sync();
    }
}
BENCHMARK(BM_WxSyncAfterClick)->Unit(benchmark::kMillisecond);

// The program rewrites one cell (a payment came in).
void BM_WxSyncAfterSetItemText(benchmark::State& state)
{
    Shown* s = TheList();
    if (!s) {
        state.SkipWithError("no display");
        return;
    }
    int i = 0;
    CString text;
    for (auto _ : state) {
        text.Format("入金 %d", i);
        s->list.SetItemText(i, 5, text);
        i = (i + 7919) % kRows;
        Backend()->Sync();
    }
}
BENCHMARK(BM_WxSyncAfterSetItemText)->Unit(benchmark::kMillisecond);

// Nothing changed: what every timer tick and idle pass costs.
void BM_WxSyncUnchanged(benchmark::State& state)
{
    Shown* s = TheList();
    if (!s) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state)
        Backend()->Sync();
}
BENCHMARK(BM_WxSyncUnchanged)->Unit(benchmark::kMillisecond);

// The main tree: 1,000 buildings of 20 rooms each.
struct ShownTree {
    CWnd top;
    CTreeCtrl tree;
    std::vector<HTREEITEM> rooms;

    ShownTree()
    {
        top.CreateEx(0, "Bench", "物件", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 400, 600),
                     nullptr, 0);
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 400, 600),
                    &top, 1);
        CString text;
        for (int b = 0; b < 1000; ++b) {
            text.Format("第%dハイツ", b + 1);
            HTREEITEM hBuilding = tree.InsertItem(text);
            for (int r = 0; r < 20; ++r) {
                text.Format("%d号室", 101 + r);
                rooms.push_back(tree.InsertItem(text, hBuilding));
            }
        }
        Backend()->Sync();
    }
};

ShownTree* TheTree()
{
    static ShownTree* p = Backend() ? new ShownTree : nullptr;
    return p;
}

// The user picks a room: the selection moves (and its building opens).
void BM_WxSyncTreeAfterSelect(benchmark::State& state)
{
    ShownTree* s = TheTree();
    if (!s) {
        state.SkipWithError("no display");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        s->tree.SelectItem(s->rooms[i]);
        i = (i + 7919) % s->rooms.size();
        Backend()->Sync();
    }
}
BENCHMARK(BM_WxSyncTreeAfterSelect)->Unit(benchmark::kMillisecond);

} // namespace
