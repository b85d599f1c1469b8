/*
 * Builds a frame with a tool bar inside a rebar and a status bar, then checks how the bars follow
 * the frame's command handlers and share its client area. State travels by idle updates: a test
 * changes a frame field or a lock key, calls Idle, and the update handlers then set the buttons
 * and panes. Clicks travel the other way, from a button through the frame's message map into a
 * shared list of names. Nothing on the bars follows a changed field until Idle has run. The layout
 * tests move or resize the frame and compare the rectangles that result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CommandIds.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ReBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/platform/ui/resources/resource.h"

namespace {

// One list for the whole process, written by the frame's handler and read by the tests. It
// outlives each frame, so it has to be cleared before use.
std::vector<std::string>& Ran()
{
    static std::vector<std::string> ran;
    return ran;
}

// The order fixes the pane indexes used in the tests: 0 is the message text, 1 CAP, 2 NUM and 3
// the pane filled by OnUpdateSecond.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_TOOL_SECOND};

// A frame built the way the main frame is: a tool bar in a rebar band and a status bar.
// ID_FILE_NEW has no handler; ID_TOOL_FIRST is enabled and checked by m_nFirst;
// ID_TOOL_SECOND is a pane whose text its handler writes.
class CBarsFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CBarsFrame)
public:
    CToolBar m_wndToolBar;
    CReBar m_wndReBar;
    CStatusBar m_wndStatusBar;
    int m_nFirst = 1; // 0 disabled, 1 enabled, 2 enabled and checked

protected:
    // Returning -1 makes the creation of the frame fail, so a bar that can't be built shows up as
    // a failed Create in SetUp.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // The buttons come from the tool bar resource, which can only be loaded once the bar's
        // window exists.
        if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                                   WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                       CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
            !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
            return -1;
        // The tool bar must already exist, because AddBar takes it into a band and the rebar
        // becomes its parent.
        if (!m_wndReBar.Create(this) || !m_wndReBar.AddBar(&m_wndToolBar))
            return -1;
        if (!m_wndStatusBar.Create(this) ||
            !m_wndStatusBar.SetIndicators(kIndicators, sizeof(kIndicators) / sizeof(UINT)))
            return -1;
        return 0;
    }
    afx_msg void OnFirst() { Ran().push_back("first"); }
    afx_msg void OnUpdateFirst(CCmdUI* pCmdUI)
    {
        // 0 gives disabled and unchecked, 1 enabled and unchecked, 2 enabled and checked.
        pCmdUI->Enable(m_nFirst > 0);
        pCmdUI->SetCheck(m_nFirst == 2);
    }
    afx_msg void OnUpdateSecond(CCmdUI* pCmdUI) { pCmdUI->SetText("2件"); }
    DECLARE_MESSAGE_MAP()
};

// The map is what decides the button states: ID_TOOL_FIRST has a command and an update handler,
// while ID_FILE_NEW has no entry and is therefore disabled by the idle update.
IMPLEMENT_DYNCREATE(CBarsFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CBarsFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_TOOL_FIRST, OnFirst)
    ON_UPDATE_COMMAND_UI(ID_TOOL_FIRST, OnUpdateFirst)
    ON_UPDATE_COMMAND_UI(ID_TOOL_SECOND, OnUpdateSecond)
END_MESSAGE_MAP()

class ControlBarTest : public UiTest::UiFixture {
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        // Drops names left by an earlier test.
        Ran().clear();
        // Not deleted in this class: as usual for a CFrameWnd, the object deletes itself when its
        // window is destroyed.
        m_pFrame = new CBarsFrame;
        // Create runs OnCreate, so all three bars exist when this returns.
        ASSERT_TRUE(m_pFrame->Create(nullptr, "bars"));
        m_pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The window has to go before the base fixture is torn down.
        if (m_pFrame->GetSafeHwnd())
            m_pFrame->DestroyWindow();
        UiTest::UiFixture::TearDown();
    }
    // What the idle time of the message loop does.
    void Idle()
    {
        // The first message reaches the frame alone; the second goes down through all levels,
        // which the tool bar needs because it sits inside the rebar. The TRUE in wParam asks for
        // commands without a handler to be disabled.
        m_pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }
    CBarsFrame* m_pFrame = nullptr;
};

TEST_F(ControlBarTest, ToolBarButtonsFollowUpdateUiAndCarryTheirCommands)
{
    CToolBar& bar = m_pFrame->m_wndToolBar;
    // The separator counts as a button: index 0 is ID_FILE_NEW, 1 the separator and 2
    // ID_TOOL_FIRST.
    ASSERT_EQ(bar.GetCount(), 3);
    EXPECT_EQ(bar.GetItemID(0), static_cast<UINT>(ID_FILE_NEW));
    EXPECT_EQ(bar.GetButtonStyle(1) & TBBS_SEPARATOR, TBBS_SEPARATOR);
    EXPECT_EQ(bar.CommandToIndex(ID_TOOL_FIRST), 2);
    EXPECT_EQ(bar.GetButtonTip(2), "第一");
    EXPECT_EQ(bar.GetButtonStatusText(2), "第一の道具");
    EXPECT_EQ(bar.GetButtonTip(0), "");

    // The rows run in this order on one frame and return to the first state, so unchecking and
    // enabling again are covered as well.
    struct Case {
        int nFirst;
        BOOL bEnabled;
        BOOL bChecked;
    } cases[] = {{1, TRUE, FALSE}, {2, TRUE, TRUE}, {0, FALSE, FALSE}, {1, TRUE, FALSE}};
    for (const Case& c : cases) {
        m_pFrame->m_nFirst = c.nFirst;
        // Carries the new m_nFirst to the button; without it the button would keep the state of
        // the previous row.
        Idle();
        EXPECT_EQ(bar.GetToolBarCtrl().IsButtonEnabled(ID_TOOL_FIRST), c.bEnabled) << c.nFirst;
        EXPECT_EQ(bar.GetToolBarCtrl().IsButtonChecked(ID_TOOL_FIRST), c.bChecked) << c.nFirst;
        // A command nobody handles is disabled.
        EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonEnabled(ID_FILE_NEW));
        Ran().clear();
        // ClickButton reports whether the click was taken. A disabled button must return FALSE and
        // leave the list empty, while an enabled one runs OnFirst exactly once.
        EXPECT_EQ(bar.ClickButton(ID_TOOL_FIRST), c.bEnabled);
        EXPECT_EQ(Ran().size(), c.bEnabled ? 1u : 0u);
    }
    EXPECT_FALSE(bar.ClickButton(ID_FILE_NEW));
    // An id that no button carries is refused like a disabled one.
    EXPECT_FALSE(bar.ClickButton(4711));
}

TEST_F(ControlBarTest, ToolBarTakesItsThreeImageLists)
{
    CImageList normal, hot, disabled;
    ASSERT_TRUE(normal.Create(16, 15, ILC_COLOR24 | ILC_MASK, 3, 0));
    ASSERT_TRUE(hot.Create(16, 15, ILC_COLOR24 | ILC_MASK, 3, 0));
    ASSERT_TRUE(disabled.Create(16, 15, ILC_COLOR24 | ILC_MASK, 3, 0));
    CToolBarCtrl& ctrl = m_pFrame->m_wndToolBar.GetToolBarCtrl();
    ctrl.SetImageList(&normal);
    ctrl.SetHotImageList(&hot);
    // The setter returns the previous list, and none had been set.
    EXPECT_EQ(ctrl.SetDisabledImageList(&disabled), nullptr);
    EXPECT_EQ(ctrl.GetImageList(), &normal);
    EXPECT_EQ(ctrl.GetHotImageList(), &hot);
    EXPECT_EQ(ctrl.GetDisabledImageList(), &disabled);
    EXPECT_EQ(ctrl.GetButtonCount(), 3);
    // The lists are local and end with this function, while the tool bar lives until TearDown, so
    // they are detached first.
    ctrl.SetImageList(nullptr);
    ctrl.SetHotImageList(nullptr);
    ctrl.SetDisabledImageList(nullptr);
}

TEST_F(ControlBarTest, StatusBarPanesFollowUpdateUiAndTheMessageText)
{
    CStatusBar& bar = m_pFrame->m_wndStatusBar;
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetPaneText(0), "レディ");
    EXPECT_EQ(bar.GetPaneText(1), "CAP");
    EXPECT_EQ(bar.GetPaneText(2), "NUM");
    EXPECT_EQ(bar.GetPaneText(3), "") << "a pane id without a string starts empty";

    // Sets the toggle state directly; the panes pick it up at the next Idle.
    AfxSetKeyToggled(VK_CAPITAL, TRUE);
    Idle();
    // GetPaneText gives the text a pane holds, GetPaneShownText what is visible. An indicator
    // whose key is off keeps its text but shows nothing.
    EXPECT_EQ(bar.GetPaneShownText(1), "CAP");
    EXPECT_EQ(bar.GetPaneShownText(2), "") << "NUM lock is off";
    EXPECT_EQ(bar.GetPaneText(3), "2件");
    AfxSetKeyToggled(VK_CAPITAL, FALSE);
    AfxSetKeyToggled(VK_NUMLOCK, TRUE);
    Idle();
    EXPECT_EQ(bar.GetPaneShownText(1), "");
    EXPECT_EQ(bar.GetPaneShownText(2), "NUM");

    // The frame passes its message to pane 0, the separator at the head of kIndicators.
    m_pFrame->SetMessageText("[本町ハイツ]ダブルクリックで展開");
    EXPECT_EQ(bar.GetPaneText(0), "[本町ハイツ]ダブルクリックで展開");
    // The bar has four panes, so index 9 is refused.
    EXPECT_FALSE(bar.SetPaneText(9, "x"));
    EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_NUM), 2);
}

TEST_F(ControlBarTest, BarsTakeTheFrameEdgesAndTheRebarHoldsTheToolBar)
{
    CReBar& rebar = m_pFrame->m_wndReBar;
    ASSERT_EQ(rebar.GetCount(), 1);
    EXPECT_EQ(rebar.GetBandChild(0), &m_pFrame->m_wndToolBar);
    EXPECT_EQ(m_pFrame->m_wndToolBar.GetParent(), &rebar);
    EXPECT_EQ(rebar.GetBandStyle(0), RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);

    // A known size makes the width check on the text pane below meaningful.
    m_pFrame->MoveWindow(0, 0, 640, 480);
    CRect client, top, bottom;
    m_pFrame->GetClientRect(&client);
    rebar.GetWindowRect(&top);
    m_pFrame->m_wndStatusBar.GetWindowRect(&bottom);
    // GetWindowRect gives screen coordinates, so both rectangles are converted before they are
    // compared with the client area.
    m_pFrame->ScreenToClient(&top);
    m_pFrame->ScreenToClient(&bottom);
    EXPECT_EQ(top.top, 0);
    EXPECT_EQ(top.Width(), client.Width());
    EXPECT_GT(top.Height(), 15);
    EXPECT_EQ(bottom.bottom, client.bottom);
    EXPECT_EQ(bottom.Width(), client.Width());
    // The status bar's text pane takes the width the indicators leave.
    CRect pane0, pane3;
    m_pFrame->m_wndStatusBar.GetItemRect(0, &pane0);
    m_pFrame->m_wndStatusBar.GetItemRect(3, &pane3);
    // The last pane must end exactly at the right edge, with no gap after it.
    EXPECT_EQ(pane3.right, client.Width());
    EXPECT_GT(pane0.Width(), 400);
}

TEST_F(ControlBarTest, BarsThatTheScreenDrawsLargerTakeTheRoomTheyNeed)
{
    m_pFrame->MoveWindow(0, 0, 1200, 600);
    CRect bar0, view0, status0;
    m_pFrame->m_wndToolBar.GetWindowRect(&bar0);
    m_pFrame->m_wndStatusBar.GetWindowRect(&status0);
    // Larger buttons (the desktop's padding) widen the tool bar and deepen its band.
    const CToolBarState& state = m_pFrame->m_wndToolBar.GetSafeHwnd()->Extra<CToolBarState>();
    // A copy of the size, because state refers to the live data of the window and SetSizes is
    // about to change it.
    CSize button = state.sizeButton;
    m_pFrame->m_wndToolBar.SetSizes(CSize(button.cx + 8, button.cy + 6), state.sizeImage);
    m_pFrame->m_wndStatusBar.SetMinHeight(30);
    // The new sizes reach the window rectangles through a layout of the frame, so this comes
    // before measuring.
    m_pFrame->RecalcLayout();
    CRect bar1, rebar1, status1, client;
    m_pFrame->m_wndToolBar.GetWindowRect(&bar1);
    m_pFrame->m_wndReBar.GetWindowRect(&rebar1);
    m_pFrame->m_wndStatusBar.GetWindowRect(&status1);
    m_pFrame->GetClientRect(&client);
    EXPECT_GT(bar1.Width(), bar0.Width());
    // The buttons stand in one row, so 6 more pixels per button make the bar exactly 6 higher.
    EXPECT_EQ(bar1.Height(), bar0.Height() + 6);
    EXPECT_GE(rebar1.Height(), bar1.Height());
    EXPECT_EQ(status1.Height(), 30);
    m_pFrame->ScreenToClient(&status1);
    EXPECT_EQ(status1.bottom, client.bottom);
    // A smaller least height leaves the bar at its own.
    m_pFrame->m_wndStatusBar.SetMinHeight(10);
    // Asks the bar for its height directly, without a new layout. 10 is below the bar's own
    // height, so the answer is the height measured at the start.
    EXPECT_EQ(m_pFrame->m_wndStatusBar.CalcFixedLayout(TRUE, TRUE).cy, status0.Height());
}

} // namespace
