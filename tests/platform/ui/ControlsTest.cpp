/*
 * Drives the standard controls both by code and as a user would, and checks the notifications,
 * return values and state that follow. The controls are children of one recording parent, which
 * turns each command or notify message into a short string in its log. Tests clear the log, act,
 * and compare what was added. Many expectations depend on the steps before them, because focus,
 * selection and item order carry over from one step to the next. The parent can also refuse
 * changes, which tests the controls that ask before they change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// The values count up from 100, so IDC_LV is 104 and IDC_BUDDY 108. The controls that tests create
// with ids 300 and 400 stay clear of them.
enum { IDC_E = 100, IDC_B, IDC_CB, IDC_LB, IDC_LV, IDC_TV, IDC_TAB, IDC_SPIN, IDC_BUDDY };

// A parent that records every notification its controls send, as "<id>:<code>".
class CRecorder : public CWnd {
public:
    std::vector<std::string> log;
    // Returned as the result of each notify message. A nonzero answer to a "changing" notification
    // forbids the change.
    BOOL m_bRefuse = FALSE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // A command message packs the control id into the low word of wParam and the notification
        // code into the high word.
        log.push_back(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
        return TRUE;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        NMHDR* nm = reinterpret_cast<NMHDR*>(lParam);
        // Notify codes are unsigned but stand for negative numbers, so the cast makes them
        // readable: a double click (NM_DBLCLK, -3) in the list control is logged as "104:-3".
        log.push_back(std::to_string(nm->idFrom) + ":" + std::to_string(static_cast<int>(nm->code)));
        *pResult = m_bRefuse;
        return TRUE;
    }
};

// Builds an expected log entry. It must use the same format and the same cast as CRecorder, or the
// comparisons would fail.
std::string N(int id, UINT code) { return std::to_string(id) + ":" + std::to_string(static_cast<int>(code)); }

class ControlsTest : public UiTest::UiFixture {
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        // The parent needs its window before children can be created in it.
        ASSERT_TRUE(parent.CreateEx(0, "Test", "parent", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 400, 300), nullptr, 0));
        DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        edit.Create(child | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &parent, IDC_E);
        button.Create("確認", child | BS_AUTOCHECKBOX, CRect(0, 30, 100, 50), &parent, IDC_B);
        combo.Create(child | CBS_DROPDOWNLIST, CRect(0, 60, 100, 200), &parent, IDC_CB);
        list.Create(child | LBS_NOTIFY, CRect(110, 0, 200, 100), &parent, IDC_LB);
        // The height is a header of 20 pixels plus five rows of 18, which the scrolling and hit
        // tests below rely on.
        lv.Create(child | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 20 + 18 * 5), &parent, IDC_LV);
        tree.Create(child, CRect(0, 0, 200, 18 * 4), &parent, IDC_TV);
        tab.Create(child, CRect(0, 0, 300, 200), &parent, IDC_TAB);
        // Creation is not under test, so whatever it logged is dropped.
        parent.log.clear();
    }
    // Declared before the controls, so it is destroyed after them.
    CRecorder parent;
    CEdit edit;
    CButton button;
    CComboBox combo;
    CListBox list;
    CListCtrl lv;
    CTreeCtrl tree;
    CTabCtrl tab;
};

TEST_F(ControlsTest, NotificationsFollowTheWindowsRules)
{
    // The content is filled in first, so that the cases below start from known items.
    combo.AddString("甲");
    combo.AddString("乙");
    list.AddString("一");
    list.AddString("二");
    lv.InsertColumn(0, "名前", LVCFMT_LEFT, 100);
    lv.InsertItem(0, "A");
    lv.InsertItem(1, "B");
    HTREEITEM root = tree.InsertItem("根");
    HTREEITEM leaf = tree.InsertItem("葉", root);
    tab.InsertItem(0, "一");
    tab.InsertItem(1, "二");

    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // The cases share the controls and must run in this order. For example, the click on the check
    // box logs CBN_KILLFOCUS because the combo still has the focus from the earlier case. In the
    // single-selection list, choosing row 1 gives two LVN_ITEMCHANGED entries, one for row 0
    // losing the selection and one for row 1 gaining it. Setting a state or selection that is
    // already there logs nothing.
    const std::vector<Case> cases = {
        {"SetWindowText on an edit", [&] { edit.SetWindowText("x"); },
         {N(IDC_E, EN_UPDATE), N(IDC_E, EN_CHANGE)}},
        {"ReplaceSel on an edit", [&] { edit.ReplaceSel("y"); },
         {N(IDC_E, EN_UPDATE), N(IDC_E, EN_CHANGE)}},
        {"SetCurSel on a combo", [&] { combo.SetCurSel(1); }, {}},
        {"SelectString on a combo", [&] { combo.SelectString(-1, "甲"); }, {}},
        {"the user leaves an edit to pick in a combo",
         [&] {
             // Gives the edit the focus first, so that the pick in the combo has to take it away.
             edit.SetFocus();
             combo.SelectByUser(1);
         },
         {N(IDC_E, EN_SETFOCUS), N(IDC_E, EN_KILLFOCUS), N(IDC_CB, CBN_SETFOCUS), N(IDC_CB, CBN_DROPDOWN),
          N(IDC_CB, CBN_SELCHANGE), N(IDC_CB, CBN_SELENDOK), N(IDC_CB, CBN_CLOSEUP)}},
        {"SetCheck on a check box", [&] { button.SetCheck(BST_CHECKED); }, {}},
        {"the user clicks a check box", [&] { button.Click(); },
         {N(IDC_CB, CBN_KILLFOCUS), N(IDC_B, BN_CLICKED)}},
        {"SetCurSel on a list box", [&] { list.SetCurSel(0); }, {}},
        {"the user clicks a list box", [&] { list.ClickItem(1); },
         {N(IDC_LB, LBN_SETFOCUS), N(IDC_LB, LBN_SELCHANGE)}},
        {"SetItemState on a list control", [&] { lv.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED); },
         {N(IDC_LV, LVN_ITEMCHANGED)}},
        {"SetItemState to the same state", [&] { lv.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED); },
         {}},
        {"selecting another row of a single-selection list",
         [&] { lv.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); },
         {N(IDC_LV, LVN_ITEMCHANGED), N(IDC_LV, LVN_ITEMCHANGED)}},
        {"SelectItem on a tree", [&] { tree.SelectItem(leaf); },
         {N(IDC_TV, TVN_SELCHANGING), N(IDC_TV, TVN_SELCHANGED)}},
        {"SelectItem of the selected item", [&] { tree.SelectItem(leaf); }, {}},
        {"Expand by code", [&] { tree.Expand(root, TVE_COLLAPSE); }, {}},
        {"SetCurSel on a tab control", [&] { tab.SetCurSel(1); }, {}},
        {"the user clicks a tab", [&] { tab.SelectByUser(0); },
         {N(IDC_TAB, TCN_SELCHANGING), N(IDC_TAB, TCN_SELCHANGE)}},
    };
    for (const Case& c : cases) {
        // Limits the comparison to what this one action sends.
        parent.log.clear();
        c.act();
        EXPECT_EQ(parent.log, c.expected) << c.what;
    }
    // The tab was set to 1 by code and then clicked back to 0.
    EXPECT_EQ(tab.GetCurSel(), 0);
    EXPECT_EQ(lv.GetSelectedCount(), 1u);
    EXPECT_EQ(lv.GetNextItem(-1, LVNI_SELECTED), 1);
}

TEST_F(ControlsTest, RefusedChangesStayUndone)
{
    HTREEITEM a = tree.InsertItem("a");
    HTREEITEM b = tree.InsertItem("b");
    // Selected before refusing starts, so there is a selection to fall back on.
    tree.SelectItem(a);
    tab.InsertItem(0, "一");
    tab.InsertItem(1, "二");
    parent.m_bRefuse = TRUE;
    // The tree asks the parent even when the change comes from code. The tab control asks only for
    // a user's click, so SelectByUser is used for it below.
    EXPECT_FALSE(tree.SelectItem(b));
    EXPECT_EQ(tree.GetSelectedItem(), a);
    EXPECT_FALSE(tab.SelectByUser(1));
    EXPECT_EQ(tab.GetCurSel(), 0);
}

// SetBitmap and SetIcon are the image message: one picture of each kind, the old one
// handed back.
TEST_F(ControlsTest, ButtonPicturesAreTheImageMessages)
{
    CBitmap calendar, clock;
    // Two separate bitmaps, so that the old picture can be told from the new one by its handle.
    ASSERT_TRUE(calendar.CreateCompatibleBitmap(nullptr, 16, 16));
    ASSERT_TRUE(clock.CreateCompatibleBitmap(nullptr, 16, 16));
    HBITMAP hCalendar = static_cast<HBITMAP>(calendar.GetSafeHandle());
    HBITMAP hClock = static_cast<HBITMAP>(clock.GetSafeHandle());
    EXPECT_EQ(nullptr, button.SetBitmap(hCalendar));
    // The method and the message must work on the same stored picture, so one is checked through
    // the other.
    EXPECT_EQ(reinterpret_cast<LRESULT>(hCalendar), button.SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
    EXPECT_EQ(reinterpret_cast<LRESULT>(hCalendar),
              button.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hClock)));
    EXPECT_EQ(hClock, button.GetBitmap());
    EXPECT_EQ(nullptr, button.GetIcon()) << "an icon is a picture of its own";
    // 7 is not an image type. The call returns 0 and must leave the clock in place, as the next
    // line confirms.
    EXPECT_EQ(0, button.SendMessage(BM_SETIMAGE, 7, reinterpret_cast<LPARAM>(hCalendar)));
    // Also detaches the bitmap from the button before the local CBitmap objects are destroyed.
    EXPECT_EQ(hClock, button.SetBitmap(nullptr));
    EXPECT_EQ(nullptr, button.GetBitmap());
    EXPECT_TRUE(parent.log.empty()) << "no notification";
}

TEST_F(ControlsTest, EditSelectionAndLimitCountCp932Bytes)
{
    edit.SetWindowText("あいう"); // 6 bytes
    edit.SetSel(1, 3);            // inside characters: moved back to their starts
    int a, b;
    edit.GetSel(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    // The adjusted selection 0 to 2 covers the first character. Its two bytes are replaced by
    // "AB", and the caret ends up after them at 2.
    edit.ReplaceSel("AB");
    CString s;
    edit.GetWindowText(s);
    EXPECT_EQ(s, "ABいう");
    edit.GetSel(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);

    edit.SetWindowText("");
    edit.LimitText(5);
    // The first entry must come from the typing below, not from SetWindowText.
    parent.log.clear();
    // Each character takes 2 bytes: two of them use 4 of the 5 allowed, and the third would need
    // 6. The part that fits is kept although the call returns FALSE.
    EXPECT_FALSE(edit.TypeText("かきく")); // room for two characters only
    edit.GetWindowText(s);
    EXPECT_EQ(s, "かき");
    EXPECT_EQ(parent.log.front(), N(IDC_E, EN_MAXTEXT));
    // Setting the text by code is not limited, as in the control.
    edit.SetWindowText("さしすせそ");
    // Five characters of 2 bytes, twice the limit of 5 that is still set.
    EXPECT_EQ(edit.GetWindowTextLength(), 10);

    edit.ModifyStyle(0, ES_NUMBER);
    edit.SetWindowText("");
    // Refused as a whole: if the "1" had been kept, the text at the end would be "112" and not
    // "12".
    EXPECT_FALSE(edit.TypeText("1a"));
    EXPECT_TRUE(edit.TypeText("12"));
    edit.SetReadOnly();
    EXPECT_FALSE(edit.TypeText("3"));
    edit.GetWindowText(s);
    EXPECT_EQ(s, "12");
}

TEST_F(ControlsTest, ComboAndListBoxesSortSearchAndKeepItemData)
{
    // Turned on after creation, while the list is still empty, so every AddString below is sorted.
    combo.ModifyStyle(0, CBS_SORT);
    EXPECT_EQ(combo.AddString("beta"), 0);
    // Case is ignored when sorting, so "Alpha" goes in front of "beta". The order is then Alpha,
    // beta, gamma.
    EXPECT_EQ(combo.AddString("Alpha"), 0);
    EXPECT_EQ(combo.AddString("gamma"), 2);
    EXPECT_EQ(combo.InsertString(-1, "aaa"), 3); // inserting never sorts
    // Index 2 is "gamma"; the value is read back below through the selection.
    combo.SetItemData(2, 42);
    // Matches the beginning of an item and ignores case, whereas FindStringExact below needs the
    // whole text.
    EXPECT_EQ(combo.FindString(-1, "ALP"), 0);
    EXPECT_EQ(combo.FindString(0, "a"), 3);      // after the start item, wrapping
    EXPECT_EQ(combo.FindStringExact(-1, "al"), CB_ERR);
    EXPECT_EQ(combo.SelectString(-1, "g"), 2);
    EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), 42u);
    CString s;
    combo.GetWindowText(s);
    EXPECT_EQ(s, "gamma");
    // Returns the number of items left, three of the four.
    EXPECT_EQ(combo.DeleteString(0), 3);
    EXPECT_EQ(combo.GetCurSel(), 1); // the selection follows its item
    combo.ResetContent();
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.GetLBTextLen(0), CB_ERR);

    CListBox multi;
    multi.Create(WS_CHILD | LBS_MULTIPLESEL | LBS_NOTIFY, CRect(0, 0, 50, 50), &parent, 300);
    for (const char* t : {"一", "二", "三"})
        multi.AddString(t);
    // Selects item 0 by code. In a multiple-selection list a click toggles, so the clicks below
    // add item 2 and take item 0 away again, leaving one selected.
    multi.SetSel(0);
    multi.ClickItem(2);
    multi.ClickItem(0);
    int picked[3] = {};
    ASSERT_EQ(multi.GetSelCount(), 1);
    EXPECT_EQ(multi.GetSelItems(3, picked), 1);
    EXPECT_EQ(picked[0], 2);
    int stops[] = {20, 40};
    EXPECT_TRUE(multi.SetTabStops(2, stops));
    EXPECT_EQ(multi.GetTabStops(), (std::vector<int>{20, 40}));
}

TEST_F(ControlsTest, ListControlKeepsSubItemsSortsAndHitTestsRows)
{
    lv.InsertColumn(0, "番号", LVCFMT_LEFT, 50);
    lv.InsertColumn(1, "名前", LVCFMT_RIGHT, 100);
    for (int i = 0; i < 8; ++i) {
        CString t;
        t.Format("%d", i);
        int row = lv.InsertItem(i, t);
        lv.SetItemText(row, 1, "名" + t);
        // The data falls from 10 in row 0 to 3 in row 7, so sorting by it in ascending order turns
        // the rows around.
        lv.SetItemData(row, static_cast<DWORD_PTR>(10 - i));
    }
    EXPECT_EQ(lv.GetItemText(3, 1), "名3");
    // A column that does not exist gives an empty text.
    EXPECT_EQ(lv.GetItemText(3, 5), "");
    // The callback receives the item data of two rows, not their indexes. Row "7" holds the
    // smallest value, 3, and comes first.
    lv.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }, 0);
    EXPECT_EQ(lv.GetItemText(0, 0), "7");

    CRect r;
    ASSERT_TRUE(lv.GetItemRect(2, &r, LVIR_BOUNDS));
    // Row 2 starts after the header and two rows, at 20 + 2 * 18 = 56, and ends at 74. Its width
    // is that of both columns, 50 + 100.
    EXPECT_EQ(r, CRect(0, 20 + 36, 150, 20 + 54));
    EXPECT_EQ(lv.HitTest(CPoint(10, 20 + 40)), 2);
    EXPECT_EQ(lv.HitTest(CPoint(80, 20 + 40)), -1); // second column, no full-row select
    lv.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_EQ(lv.HitTest(CPoint(80, 20 + 40)), 2);
    EXPECT_EQ(lv.HitTest(CPoint(10, 5)), -1); // the header

    // The 110 pixels of height less the header of 20 leave 90, which is five rows of 18.
    EXPECT_EQ(lv.GetCountPerPage(), 5);
    // Scrolls only as far as needed: with five rows visible, row 7 becomes the last one when row 3
    // is at the top.
    lv.EnsureVisible(7, FALSE);
    EXPECT_EQ(lv.GetTopIndex(), 3);
    ASSERT_TRUE(lv.GetItemRect(3, &r, LVIR_BOUNDS));
    EXPECT_EQ(r.top, 20);

    parent.log.clear();
    // The double click also selects the row, and its own notification must be the last one sent.
    lv.DoubleClickItem(4);
    EXPECT_EQ(lv.GetNextItem(-1, LVNI_SELECTED), 4);
    EXPECT_EQ(parent.log.back(), N(IDC_LV, NM_DBLCLK));
    parent.log.clear();
    lv.ClickColumn(1);
    EXPECT_EQ(parent.log, std::vector<std::string>{N(IDC_LV, LVN_COLUMNCLICK)});
}

TEST_F(ControlsTest, ProgressAndSpinKeepThirtyTwoBitRanges)
{
    CProgressCtrl bar;
    bar.Create(WS_CHILD, CRect(0, 0, 100, 10), &parent, 400);
    // 200000 does not fit into 16 bits, so a range cut to that size would be noticed.
    bar.SetRange32(0, 200000);
    bar.SetPos(150000);
    EXPECT_EQ(bar.GetPos(), 150000);
    // A position beyond the range is held at its upper end.
    bar.SetPos(300000);
    EXPECT_EQ(bar.GetPos(), 200000);
    int lo, hi;
    bar.GetRange(lo, hi);
    EXPECT_EQ(hi, 200000);
    // Returns the previous colour, here the value that stands for the default.
    EXPECT_EQ(bar.SetBarColor(0xFF0000), 0xFF000000u);

    CEdit buddy;
    // Created immediately before the spin control, because UDS_AUTOBUDDY takes the preceding
    // window as the buddy.
    buddy.Create(WS_CHILD, CRect(0, 0, 50, 20), &parent, IDC_BUDDY);
    CSpinButtonCtrl spin;
    spin.Create(WS_CHILD | UDS_SETBUDDYINT | UDS_AUTOBUDDY, CRect(50, 0, 60, 20), &parent, IDC_SPIN);
    EXPECT_EQ(spin.GetBuddy(), &buddy);
    spin.SetRange32(0, 100000);
    // UDS_SETBUDDYINT writes the position into the buddy as text.
    spin.SetPos(99999);
    CString s;
    buddy.GetWindowText(s);
    EXPECT_EQ(s, "99999");
    // Goes from 99999 to 100000, the top of the range. The second click still returns TRUE but
    // changes nothing.
    EXPECT_TRUE(spin.ClickUp());
    EXPECT_TRUE(spin.ClickUp()); // stays at the top
    EXPECT_EQ(spin.GetPos32(), 100000);
    // The position is read back from the buddy's text, so a number entered there counts.
    buddy.SetWindowText("123");
    EXPECT_EQ(spin.GetPos32(), 123);
}

} // namespace
