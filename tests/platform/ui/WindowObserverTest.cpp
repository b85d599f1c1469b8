/*
 * Checks that changes to windows and controls reach the installed observer with the right window,
 * kind of change and row. SetUp builds a parent with seven controls and installs the recorder
 * last, so the building itself is not recorded. During runs one action and returns the notes it
 * caused, and Has searches them. TearDown puts the earlier observer back before the windows are
 * destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/WindowObserver.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// One report. The kind is a set of WNDCHG_ bits; the item is a row number, or -1 when the change
// concerns the whole list.
struct Note {
    HWND h;
    UINT what;
    int item;
};

class CRecorder : public CWindowObserver {
public:
    std::vector<Note> notes;
    void OnWindowChanged(HWND h, UINT nWhat, int nItem) override { notes.push_back({h, nWhat, nItem}); }
};

// The window back end updates only what the model reports: every change a user could see
// must be reported, with the row when only one row of a list changed.
class WindowObserverTest : public UiTest::UiFixture {
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, "Test", "parent", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 1));
        ASSERT_TRUE(check.Create("会員", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                 CRect(0, 20, 100, 40), &parent, 2));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 40, 300, 200),
                                &parent, 3));
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 200, 100, 300),
                                 &parent, 4));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(300, 0, 400, 150), &parent, 5));
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(300, 150, 400, 200), &parent, 6));
        ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(300, 200, 400, 220), &parent, 7));
        list.InsertColumn(0, "部屋");
        list.InsertColumn(1, "氏名");
        // Rows 0 to 4 are in place before recording starts, so the tests can change, select and
        // delete rows without reports of their insertion.
        for (int i = 0; i < 5; ++i)
            list.InsertItem(i, "101");
        previous = AfxSetWindowObserver(&recorder);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture, so leaving it installed would leave the
        // observer pointer dangling after the test. Restoring first also keeps the destruction
        // below out of the notes.
        AfxSetWindowObserver(previous);
        parent.DestroyWindow();
        UiTest::UiFixture::TearDown();
    }
    // What one action reported.
    std::vector<Note> During(const std::function<void()>& action)
    {
        // Clearing first limits the result to this action. The notes are returned as a copy, so a
        // later call does not change them.
        recorder.notes.clear();
        action();
        return recorder.notes;
    }
    // The default item -2 accepts any row, because -1 is itself a reported value. One common bit
    // in the kind is enough, so ITEMS | STATE matches a note of either kind.
    static bool Has(const std::vector<Note>& notes, HWND h, UINT what, int item = -2)
    {
        for (const Note& n : notes) {
            if (n.h == h && (n.what & what) && (item == -2 || n.item == item))
                return true;
        }
        return false;
    }

    CRecorder recorder;
    CWindowObserver* previous = nullptr;
    CWnd parent;
    CEdit edit;
    CButton check;
    CListCtrl list;
    CComboBox combo;
    CTreeCtrl tree;
    CTabCtrl tabs;
    CProgressCtrl progress;
};

TEST_F(WindowObserverTest, EveryVisibleChangeIsReported)
{
    struct Case {
        const char* name;
        std::function<void()> action;
        CWnd* pWnd;
        UINT what;
    };
    // The cases run in this order on the same controls. The combo choice needs the string added
    // just before it, and the check box is already disabled and hidden when its state and picture
    // change, which must be reported all the same. The picture is just a non-null value, the
    // address of the button.
    const Case cases[] = {
        {"text", [&] { edit.SetWindowText("山田"); }, &edit, WNDCHG_WINDOW},
        {"typing", [&] { edit.TypeText("様"); }, &edit, WNDCHG_WINDOW},
        {"disable", [&] { check.EnableWindow(FALSE); }, &check, WNDCHG_WINDOW},
        {"hide", [&] { check.ShowWindow(SW_HIDE); }, &check, WNDCHG_WINDOW},
        {"move", [&] { edit.MoveWindow(5, 5, 80, 20); }, &edit, WNDCHG_WINDOW},
        {"style", [&] { edit.SetReadOnly(TRUE); }, &edit, WNDCHG_WINDOW},
        {"check", [&] { check.SetCheck(BST_CHECKED); }, &check, WNDCHG_STATE},
        {"picture",
         [&] { check.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&check)); },
         &check, WNDCHG_STATE},
        {"combo items", [&] { combo.AddString("東京"); }, &combo, WNDCHG_ITEMS},
        {"combo choice", [&] { combo.SetCurSel(0); }, &combo, WNDCHG_STATE},
        {"tree items", [&] { tree.InsertItem("本町ハイツ"); }, &tree, WNDCHG_ITEMS},
        {"tabs", [&] { tabs.InsertItem(0, "基本"); }, &tabs, WNDCHG_ITEMS},
        {"progress", [&] { progress.SetPos(40); }, &progress, WNDCHG_STATE},
        {"list rows", [&] { list.DeleteItem(4); }, &list, WNDCHG_ITEMS},
        {"list columns", [&] { list.SetColumnWidth(1, 200); }, &list, WNDCHG_ITEMS},
        {"repaint", [&] { parent.Invalidate(); }, &parent, WNDCHG_PAINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Other notes may come along with the expected one; only its absence fails the case.
        EXPECT_TRUE(Has(During(c.action), c.pWnd->GetSafeHwnd(), c.what));
    }
}

TEST_F(WindowObserverTest, OneRowOfAListIsReportedAsThatRow)
{
    std::vector<Note> notes = During([&] { list.SetItemText(3, 1, "山田"); });
    EXPECT_TRUE(Has(notes, list.m_hWnd, WNDCHG_ITEMS, 3));
    // A note for -1 would mean the whole list, and the back end would then update every row for
    // one changed cell.
    EXPECT_FALSE(Has(notes, list.m_hWnd, WNDCHG_ITEMS | WNDCHG_STATE, -1));

    notes = During([&] { list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); });
    EXPECT_TRUE(Has(notes, list.m_hWnd, WNDCHG_STATE, 2));
    EXPECT_FALSE(Has(notes, list.m_hWnd, WNDCHG_ITEMS | WNDCHG_STATE, -1));

    // Row 2 was selected in the step before, so the click on row 1 changes two rows, and both must
    // be reported. Row 0 has no part in it.
    notes = During([&] { list.ClickItem(1); });
    EXPECT_TRUE(Has(notes, list.m_hWnd, WNDCHG_STATE, 1));
    EXPECT_TRUE(Has(notes, list.m_hWnd, WNDCHG_STATE, 2)) << "the row that lost the selection";
    EXPECT_FALSE(Has(notes, list.m_hWnd, WNDCHG_STATE, 0));

    // Row 1 is already selected by the click, so setting the same state again must report nothing
    // at all.
    EXPECT_TRUE(During([&] { list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); }).empty())
        << "a state that stays is no change";
    // Inserting at the top shifts every row below it, so the report is for the whole list and not
    // for row 0.
    EXPECT_TRUE(Has(During([&] { list.InsertItem(0, "100"); }), list.m_hWnd, WNDCHG_ITEMS, -1));
}

TEST_F(WindowObserverTest, WindowsMadeAndDestroyedChangeTheTree)
{
    CEdit extra;
    std::vector<Note> notes =
        During([&] { extra.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 9); });
    // The handle exists only after the window has been created, so it is read after During has
    // returned.
    EXPECT_TRUE(Has(notes, extra.GetSafeHwnd(), WNDCHG_TREE));
    // Kept before the window is destroyed, because GetSafeHwnd gives null afterwards and the note
    // could not be matched.
    HWND h = extra.GetSafeHwnd();
    EXPECT_TRUE(Has(During([&] { extra.DestroyWindow(); }), h, WNDCHG_TREE));
}

} // namespace
