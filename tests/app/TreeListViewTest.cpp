// The tree-list control: its rows follow the tree, it draws each row itself, and the mouse
// and keys come to the derived view as the tree's operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TreeListView.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "tests/model/BuildingStoreFixture.h"

namespace {

// Records what the user asked for; a toggle opens or closes the item, as the main view does.
class CRecordingTreeView : public CTreeListView {
    // The frame builds the view from its runtime class, so this macro and its IMPLEMENT_DYNCREATE
    // partner are what let SetUp name the class in the create context instead of constructing it.
    DECLARE_DYNCREATE(CRecordingTreeView)
public:
    // Entries are appended in call order and not cleared during a test, so a check on back() sees
    // an old entry if the last action recorded nothing.
    std::vector<std::string> m_events;
    void OnToggleItem(CTreeItem* pItem) override {
        m_events.push_back("toggle " + std::string(pItem->m_strText[0]));
        // The handler itself must change the tree. Tests that click the box or press Left or Right
        // rely on the rows appearing or disappearing as a result.
        if (pItem->m_bExpanded)
            Collapse(pItem);
        else
            Expand(pItem);
    }
    void OnOpenItem(CTreeItem* pItem) override {
        m_events.push_back("open " + std::string(pItem->m_strText[0]));
    }
    void OnSelectItem(CTreeItem* pItem) override {
        m_events.push_back("select " + std::string(pItem->m_strText[0]));
    }
    // Records the current row rather than the point, which shows that the row was made current
    // before the handler ran.
    void OnItemMenu(int, int) override { m_events.push_back("menu " + std::to_string(m_nCurRow)); }
    void OnBackgroundMenu(int, int) override { m_events.push_back("background"); }
};
IMPLEMENT_DYNCREATE(CRecordingTreeView, CTreeListView)

int g_data[8];

// Builds a fresh frame, view and four-item tree for each test. Items are identified by the
// addresses of g_data elements; the integers stored there are not read here.
class TreeListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxGetResources().Clear();
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(
            StoreTest::RepoRoot() + "/resources/tavelin/tavelin.rc", &error))
            << error;
        m_pFrame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CRecordingTreeView);
        ASSERT_TRUE(m_pFrame->Create(nullptr, "tree", WS_OVERLAPPEDWINDOW,
                                     CRect(0, 0, 500, 300), nullptr, nullptr, 0, &context));
        m_pFrame->ShowWindow(SW_SHOW);
        // The downcast gives null if the frame created a view of another class, and the assertion
        // then stops the test before the view is used.
        m_pView = DYNAMIC_DOWNCAST(CRecordingTreeView, m_pFrame->GetActiveView());
        ASSERT_NE(nullptr, m_pView);
        CListCtrl& list = m_pView->GetListCtrl();
        // The width of 200 matters elsewhere: TextPoint's x of 150 must fall inside this column,
        // and the sizing test subtracts 200 from the client width.
        list.InsertColumn(0, "物件", LVCFMT_LEFT, 200);
        list.InsertColumn(1, "入居者", LVCFMT_LEFT, 120);
        // Two buildings, the first with two rooms; every room is inserted while its
        // building is collapsed.
        m_pAoba = m_pView->InsertItem("メゾン青葉", 1, &g_data[0], nullptr, 0, FALSE, 0xFFFFFF,
                                      nullptr);
        m_p101 = m_pView->InsertItem("101", 1, &g_data[1], &g_data[0], 1, FALSE, 0xE0FFFF,
                                     m_pAoba);
        m_pView->SetItemText(m_p101, 1, "山田太郎", 7);
        m_p102 = m_pView->InsertItem("102", 1, &g_data[2], &g_data[0], 3, FALSE, 0xFFFFFF,
                                     m_pAoba);
        m_pKeyaki = m_pView->InsertItem("けやき荘", 1, &g_data[3], nullptr, 0, FALSE, 0xFFFFFF,
                                        nullptr);
    }
    void TearDown() override {
        if (m_pFrame->GetSafeHwnd())
            m_pFrame->DestroyWindow();
        // The resource set is shared by the whole process, so it is emptied here as well as at the
        // start of SetUp.
        AfxGetResources().Clear();
    }
    // Reads the list control, not the tree, so it shows what has a row. An empty second column
    // leaves a trailing bar, as in "102|".
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        CListCtrl& list = m_pView->GetListCtrl();
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(std::string(list.GetItemText(i, 0)) + "|" +
                           std::string(list.GetItemText(i, 1)));
        return rows;
    }
    // A point inside a row: in its expand box, or on its text.
    CPoint BoxPoint(int nRow) {
        // The box rectangle depends on the item as well as the row bounds, so the row must exist
        // and hold an item.
        CRect rc;
        m_pView->GetListCtrl().GetItemRect(nRow, &rc, LVIR_BOUNDS);
        return m_pView->ExpandBoxRect(m_pView->GetRowItem(nRow), rc).CenterPoint();
    }
    CPoint TextPoint(int nRow) {
        CRect rc;
        m_pView->GetListCtrl().GetItemRect(nRow, &rc, LVIR_BOUNDS);
        return CPoint(150, rc.top + 3);
    }
    // SendMessage returns only after the view has handled the click, so the events and rows can be
    // checked at once.
    void Click(CPoint pt) {
        m_pView->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(pt.x, pt.y));
    }
    // Expects the view to consume the key even when it changes nothing, such as Up on the first
    // row. A key the view passes on needs its own MSG.
    void Key(UINT nKey) {
        MSG msg{};
        msg.hwnd = m_pView->GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = nKey;
        EXPECT_TRUE(m_pView->PreTranslateMessage(&msg));
    }
    BOOL Selected(int nRow) { return m_pView->GetListCtrl().GetItemState(nRow, LVIS_SELECTED); }

    CFrameWnd* m_pFrame = nullptr;
    CRecordingTreeView* m_pView = nullptr;
    CTreeItem *m_pAoba = nullptr, *m_p101 = nullptr, *m_p102 = nullptr, *m_pKeyaki = nullptr;
};

TEST_F(TreeListViewTest, RowsFollowTheExpandedItemsInTreeOrder) {
    EXPECT_EQ((std::vector<std::string>{"メゾン青葉|", "けやき荘|"}), Rows());
    EXPECT_EQ(-1, m_pView->FindItemRow(m_p101)) << "a child of a collapsed item has no row";
    EXPECT_EQ(2, m_p101->m_nLevel);
    // Only rows are counted: the two hidden rooms lie between the buildings in the tree, yet the
    // second building is at row 1.
    EXPECT_EQ(1, m_pView->FindRowByData(&g_data[3]));

    // Expanding shows the children with every column text kept while they had no row.
    m_pView->Expand(m_pAoba);
    EXPECT_EQ((std::vector<std::string>{"メゾン青葉|", "101|山田太郎", "102|", "けやき荘|"}), Rows());
    EXPECT_EQ(1, m_pView->FindItemRow(m_p101));
    EXPECT_EQ(3, m_pView->FindRowByData(&g_data[3])) << "rows below moved down";

    // A child added under an open item takes the row after its last sibling.
    CTreeItem* p103 = m_pView->InsertItem("103", 1, &g_data[4], &g_data[0], 1, FALSE, 0xFFFFFF,
                                          m_pAoba);
    // The building is row 0 and its rooms 101 and 102 are rows 1 and 2, so the new room gets row 3
    // and pushes the next building to 4.
    EXPECT_EQ(3, m_pView->FindItemRow(p103));
    EXPECT_EQ(4, m_pView->FindItemRow(m_pKeyaki));
    m_pView->SetItemText(p103, 1, "佐藤花子", 0);
    EXPECT_EQ("103|佐藤花子", Rows()[3]);

    m_pView->Collapse(m_pAoba);
    EXPECT_EQ((std::vector<std::string>{"メゾン青葉|", "けやき荘|"}), Rows());
    EXPECT_EQ(-1, m_pView->FindRowByData(&g_data[2]));
    EXPECT_EQ(1, m_pView->FindRowByData(&g_data[3]));
    EXPECT_EQ(-1, m_pView->FindRowByData(&g_data[7]));
}

TEST_F(TreeListViewTest, RemoveItemByDataCountsTheRowAndDeletesTheChild) {
    m_pView->Expand(m_pAoba);
    int nRow = 0;
    // The result is FALSE when the match is a child and TRUE when it is the item passed in.
    // Counting starts from the row given: building 0, room 101 at 1, room 102 at 2.
    EXPECT_FALSE(m_pView->RemoveItemByData(m_pAoba, &g_data[2], nRow));
    ASSERT_EQ(1, m_pView->m_arrRemoveRows.GetSize());
    EXPECT_EQ(2u, m_pView->m_arrRemoveRows[0]);
    EXPECT_EQ(1, m_pAoba->m_listChildren.GetCount());
    // The count is set again to the second building's row before the first removal. The recorded
    // rows pile up across calls, so this one lands at index 1.
    nRow = 3;
    EXPECT_TRUE(m_pView->RemoveItemByData(m_pKeyaki, &g_data[3], nRow));
    EXPECT_EQ(3u, m_pView->m_arrRemoveRows[1]);
}

TEST_F(TreeListViewTest, TheExpandBoxTogglesAndTheRestOfTheRowSelects) {
    Click(BoxPoint(0));
    EXPECT_EQ((std::vector<std::string>{"toggle メゾン青葉"}), m_pView->m_events);
    EXPECT_EQ(0, m_pView->m_nCurRow);
    EXPECT_FALSE(Selected(0)) << "a click in the box never selects";
    EXPECT_EQ(4, m_pView->GetListCtrl().GetItemCount());

    Click(TextPoint(0));
    EXPECT_EQ("select メゾン青葉", m_pView->m_events.back());
    EXPECT_TRUE(Selected(0));

    // A leaf has no box: a click where a box would be selects it.
    Click(BoxPoint(0) + CPoint(16, m_pView->GetListCtrl().GetRowHeight()));
    // The click point is the first building's box centre moved one row down and 16 pixels right,
    // which puts it on room 101.
    EXPECT_EQ("select 101", m_pView->m_events.back());
    EXPECT_EQ(1, m_pView->m_nCurRow);

    // The double-click is sent without a button-down before it, so this message alone must make
    // row 3 current.
    m_pView->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(150, TextPoint(3).y));
    EXPECT_EQ("open けやき荘", m_pView->m_events.back());
    EXPECT_EQ(3, m_pView->m_nCurRow);

    m_pView->GetListCtrl().RightClickItem(2);
    EXPECT_EQ("menu 2", m_pView->m_events.back());
}

TEST_F(TreeListViewTest, ArrowKeysMoveOpenAndCloseAndStopAtTheEnds) {
    m_pView->m_nCurRow = 0;
    Key(VK_UP);
    EXPECT_EQ(0, m_pView->m_nCurRow) << "Up on the first row does nothing";
    Key(VK_RIGHT);
    EXPECT_EQ("toggle メゾン青葉", m_pView->m_events.back());
    EXPECT_TRUE(m_pAoba->m_bExpanded);
    // Comparing the count is needed because back() would still show the earlier toggle, whether or
    // not a second one was added.
    size_t nEvents = m_pView->m_events.size();
    Key(VK_RIGHT);
    EXPECT_EQ(nEvents, m_pView->m_events.size()) << "an open item does not toggle on Right";

    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(2, m_pView->m_nCurRow);
    EXPECT_TRUE(Selected(2));
    EXPECT_FALSE(Selected(1)) << "the row left is deselected";

    // Left on a room goes to its building, which is selected beside the room.
    Key(VK_LEFT);
    // The move is from row 2 straight to row 0, the parent, and not to row 1, the previous
    // sibling.
    EXPECT_EQ(0, m_pView->m_nCurRow);
    EXPECT_TRUE(Selected(0));
    EXPECT_TRUE(Selected(2));
    Key(VK_LEFT);
    EXPECT_FALSE(m_pAoba->m_bExpanded);

    // Collapsing left two rows, so index 1 is now the last one.
    m_pView->m_nCurRow = 1;
    Key(VK_DOWN);
    EXPECT_EQ(1, m_pView->m_nCurRow) << "Down on the last row does nothing";

    MSG other{};
    other.message = WM_KEYDOWN;
    other.wParam = VK_RETURN;
    EXPECT_FALSE(m_pView->PreTranslateMessage(&other));
}

TEST_F(TreeListViewTest, RowsAreDrawnWithIndentBoxColoursAndAlignments) {
    m_pView->Expand(m_pAoba);
    m_pView->GetListCtrl().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    CRecordingDC dc;
    AfxPaintWindow(m_pView, &dc);

    std::vector<CGdiCall> texts = dc.GetCalls("DrawText");
    // Four rows of two columns give eight calls, empty texts included. Text for a row and column
    // is at row * 2 + column, so texts[3] is row 1, column 1.
    ASSERT_GE(texts.size(), 8u);
    // Row 0: a closed branch; its box draws a plus (two strokes) at the first level.
    EXPECT_EQ("メゾン青葉", texts[0].m_strText);
    EXPECT_EQ("101", texts[2].m_strText);
    EXPECT_EQ("山田太郎", texts[3].m_strText);
    EXPECT_EQ(0x826u, texts[3].m_nFormat) << "code 7: right, centred vertically";

    std::vector<CGdiCall> fills = dc.GetOutput("Fill");
    // Tells only whether some fill used the colour, not where it was drawn.
    auto filled = [&](COLORREF cr) {
        for (const CGdiCall& f : fills)
            if (f.m_crFill == cr)
                return true;
        return false;
    };
    // Room 101 is on row 1 and was inserted with 0xE0FFFF; the mask turns that into 0xE0F6F6.
    EXPECT_TRUE(filled(0xE0FFFF & 0xF6F6F6)) << "odd rows are darkened";
    EXPECT_TRUE(filled(0xC56A31)) << "the selected row";
    EXPECT_TRUE(filled(0xFFFFFF));

    // The open branch's box is a minus: one black stroke, five pixels long.
    std::vector<CGdiCall> lines = dc.GetOutput("Line");
    int nMinus = 0, nPlus = 0;
    for (const CGdiCall& l : lines) {
        // Only black strokes with at least two points belong to the count; lines in other pens are
        // skipped.
        if (l.m_crPen != 0 || l.m_device.size() < 2)
            continue;
        if (l.m_device[0].y == l.m_device[1].y)
            ++nMinus;
        else
            ++nPlus;
    }
    // The open building adds one horizontal stroke, the closed one a horizontal and a vertical,
    // which makes two and one. The rooms add none.
    EXPECT_EQ(2, nMinus) << "both buildings";
    EXPECT_EQ(1, nPlus) << "only the closed one";
}

// Codes 0 to 8 are three horizontal choices times three vertical ones. Code 5 is 3 * 1 + 2, so
// 0x820 gains 1 and 8 to give 0x829. Passing FALSE also sets bit 4, giving 0x82D. Codes outside
// the range, here 9 and -1, behave as 0.
TEST_F(TreeListViewTest, AlignmentCodesBecomeTextFormats) {
    const struct {
        int nCode;
        UINT nFirst, nOther;
    } kCases[] = {{0, 0x820, 0x824}, {1, 0x824, 0x824}, {2, 0x828, 0x82C}, {3, 0x821, 0x825},
                  {4, 0x825, 0x825}, {5, 0x829, 0x82D}, {6, 0x822, 0x826}, {7, 0x826, 0x826},
                  {8, 0x82A, 0x82E}, {9, 0x820, 0x824}, {-1, 0x820, 0x824}};
    for (const auto& c : kCases) {
        EXPECT_EQ(c.nFirst, CTreeListView::AlignFormat(c.nCode, TRUE)) << c.nCode;
        EXPECT_EQ(c.nOther, CTreeListView::AlignFormat(c.nCode, FALSE)) << c.nCode;
    }
}

TEST_F(TreeListViewTest, TheLastColumnFillsTheWindowAndTheWheelScrolls) {
    CRect client;
    m_pView->GetClientRect(&client);
    m_pView->SendMessage(WM_SIZE, 0, MAKELPARAM(client.Width(), client.Height()));
    // The first column keeps its 200 pixels and the last takes the rest, replacing the 120 it was
    // created with.
    EXPECT_EQ(client.Width() - 200, m_pView->GetListCtrl().GetColumnWidth(1));

    // Forty more rows make 42, more than the 300-pixel-high frame can show, so there is something
    // to scroll. They all share one data address, which insertion accepts.
    for (int i = 0; i < 40; ++i)
        m_pView->InsertItem("棟", 0, &g_data[5] + 0, nullptr, 2, FALSE, 0xFFFFFF, nullptr);
    // The cast keeps the negative delta in the high word as 0xFF88, which the view has to read
    // back as signed. One notch of -120 moves three rows down.
    m_pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(3, m_pView->GetListCtrl().GetTopIndex());
    // Two notches up would be six rows, but the list is only three down, so it stops at row 0.
    m_pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
    EXPECT_EQ(0, m_pView->GetListCtrl().GetTopIndex());
}

} // namespace
