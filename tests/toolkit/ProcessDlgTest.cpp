/*
 * Runs the toolkit's progress boxes and its short message panel as real windows and checks texts,
 * ranges, bar positions and message handling. The first two tests drive CProcessDlg the way a job
 * does: set its public fields, Create it, then call SetPos, which also dispatches waiting
 * messages. The fields are filled before Create because the checks read their effect straight
 * after it. The boxes are allocated with new and not deleted here, since DestroyWindow ends both
 * window and object.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/toolkit_ids.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/ProcessDlg.h"
#include "toolkit/ShortMessage.h"
#include "toolkit/ShowProcess.h"

namespace {

class ProcessDlgTest : public ToolkitTest::UiFixture {
protected:
    static CString TextOf(CWnd* pDialog, int nID)
    {
        CString text;
        pDialog->GetDlgItemText(nID, text);
        return text;
    }
};

TEST_F(ProcessDlgTest, CancelLeavesTheBoxOpenUntilTheJobEndsIt)
{
    CProcessDlg* pBox = new CProcessDlg(nullptr);
    pBox->m_nMax = 100000; // more steps than a 16-bit range holds
    ASSERT_TRUE(pBox->Create());
    EXPECT_EQ(CString("印刷中です・・・"), TextOf(pBox, IDC_PROCESS_TEXT));
    int lower = -1, upper = -1;
    pBox->m_progress.GetRange(lower, upper);
    EXPECT_EQ(0, lower);
    EXPECT_EQ(100000, upper);
    EXPECT_EQ(0xFF0000u, pBox->m_progress.GetBarColor());

    // The handle is copied because pBox is gone after DestroyWindow, while IsWindow can still be
    // asked about the bare handle.
    HWND hBox = pBox->m_hWnd;
    CWnd* pCancel = pBox->GetDlgItem(IDCANCEL);
    ASSERT_NE(nullptr, pCancel);
    int steps = 0;
    for (int i = 1; i <= 100000; ++i) {
        ++steps;
        // The click is posted, not sent, so it waits in the queue until SetPos(70000) dispatches
        // it. The flag is then seen in the same round, which is why exactly 70000 steps are
        // expected.
        if (i == 70000) // the user presses the button while the job runs
            pBox->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                              reinterpret_cast<LPARAM>(pCancel->m_hWnd));
        pBox->SetPos(i);
        if (pBox->m_bCancel)
            break;
    }
    EXPECT_EQ(70000, steps);
    EXPECT_EQ(70000, pBox->m_progress.GetPos());
    EXPECT_TRUE(::IsWindow(hBox)) << "the box never closes itself";
    EXPECT_TRUE(pBox->IsWindowVisible());
    pBox->DestroyWindow(); // the object deletes itself
    EXPECT_FALSE(::IsWindow(hBox));
}

TEST_F(ProcessDlgTest, AQuitMessageStaysForTheMainLoop)
{
    CProcessDlg* pBox = new CProcessDlg(&parent);
    pBox->m_strText = "請求書を印刷しています";
    pBox->m_nMax = 0;
    ASSERT_TRUE(pBox->Create());
    EXPECT_EQ(CString("請求書を印刷しています"), TextOf(pBox, IDC_PROCESS_TEXT));

    // A second window receives commands on both sides of the quit message. SetPos delivers command
    // 1 and stops at the quit, so the quit and command 2 are the two entries left in the queue.
    ToolkitTest::CCommandRecorder other;
    ASSERT_TRUE(other.CreateEx(0, "Test", "other", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    other.PostMessage(WM_COMMAND, 1);
    PostQuitMessage(3);
    other.PostMessage(WM_COMMAND, 2);
    pBox->SetPos(5);
    ASSERT_EQ(1u, other.commands.size()) << "messages before the quit are dispatched";
    CUiState& ui = AfxGetUiState();
    ASSERT_EQ(2u, ui.queue.size());
    EXPECT_EQ(UINT(WM_QUIT), ui.queue.front().message);
    EXPECT_EQ(0, pBox->m_progress.GetPos()) << "an empty range shows an empty bar";
    pBox->DestroyWindow();
    other.DestroyWindow();
}

TEST_F(ProcessDlgTest, TheOtherBoxesShowTheirTexts)
{
    CShowProcess* pShow = new CShowProcess(&parent);
    pShow->m_nMax = 70000;
    ASSERT_TRUE(pShow->Create());
    EXPECT_EQ(CString("入居者データを更新中です。しばらくお待ちください…"), TextOf(pShow, IDC_PROCESS_TEXT));
    int lower = -1, upper = -1;
    pShow->m_progress.GetRange(lower, upper);
    EXPECT_EQ(70000, upper);
    pShow->m_progress.SetPos(80000);
    EXPECT_EQ(70000, pShow->m_progress.GetPos()) << "beyond the end: a full bar";
    pShow->DestroyWindow();

    CShortMessage* pPanel = new CShortMessage(&parent);
    ASSERT_TRUE(pPanel->Create());
    EXPECT_EQ(CString(""), TextOf(pPanel, IDC_PROCESS_TEXT));
    EXPECT_TRUE(pPanel->GetStyle() & WS_CHILD);
    CRect panel, client;
    pPanel->GetWindowRect(&panel);
    // In client coordinates panel.left is the left margin, and the client width less panel.right
    // is the right one. They may differ by 1 when the spare space is odd.
    parent.ScreenToClient(&panel);
    parent.GetClientRect(&client);
    EXPECT_NEAR(client.Width() - panel.right, panel.left, 1) << "centred in its parent";
    EXPECT_NEAR(client.Height() - panel.bottom, panel.top, 1);
    pPanel->DestroyWindow();
}

} // namespace
