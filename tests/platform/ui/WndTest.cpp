/*
 * Checks how windows receive messages, hand out handles and keep their tree, positions, focus and
 * text. CProbe writes a line to its log for each message it handles, and comparing the whole log
 * checks the order and shows unexpected messages as well. A sent message runs at once, a posted
 * one waits for AfxPumpPostedMessages, and a timer runs only when the test fires it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/ui/Edit.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/Wnd.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// Messages from WM_APP upward are left to the application, so this one cannot clash with a system
// message.
#define WM_APP_PING (WM_APP + 1)

class CProbe : public CWnd {
public:
    std::vector<std::string> log;
    BOOL m_bEatKeys = FALSE;

    // Sees a key before the window's handler does. Returning TRUE ends the message there, so
    // OnKeyDown never logs it.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && m_bEatKeys) {
            log.push_back("translated " + std::to_string(pMsg->wParam));
            return TRUE;
        }
        return FALSE;
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        log.push_back(std::string("create ") + cs->lpszName);
        // Zero lets creation go on; -1 would make it fail.
        return 0;
    }
    afx_msg void OnDestroy() { log.push_back("destroy"); }
    afx_msg void OnTimer(UINT_PTR id) { log.push_back("timer " + std::to_string(id)); }
    afx_msg void OnSize(UINT, int cx, int cy)
    {
        log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    // Returns the sum, so the answer 5 to a ping with 2 and 3 shows that both parameters arrive
    // and the result comes back.
    afx_msg LRESULT OnPing(WPARAM w, LPARAM l)
    {
        log.push_back("ping " + std::to_string(w));
        return static_cast<LRESULT>(w + l);
    }
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { log.push_back("key " + std::to_string(nChar)); }
    afx_msg void OnLButtonDown(UINT, CPoint pt)
    {
        log.push_back("click " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    }
    afx_msg void OnPaint()
    {
        log.push_back("paint");
        // Default handling completes the paint. The test relies on the window no longer being
        // invalid afterwards.
        Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbe, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_MESSAGE(WM_APP_PING, OnPing)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
END_MESSAGE_MAP()

class WndTest : public UiTest::UiFixture {};

TEST_F(WndTest, MessagesReachTheirHandlersSentPostedAndTranslated)
{
    CProbe w;
    ASSERT_TRUE(w.CreateEx(0, "Probe", "probe", WS_POPUP | WS_VISIBLE, CRect(10, 10, 110, 60),
                           nullptr, 0));
    // The size follows from the rectangle: 110 - 10 by 60 - 10 gives 100x50, and it is reported
    // after the create message.
    EXPECT_EQ(w.log, (std::vector<std::string>{"create probe", "size 100x50"}));
    w.log.clear();

    EXPECT_EQ(w.SendMessage(WM_APP_PING, 2, 3), 5);
    w.PostMessage(WM_APP_PING, 7);
    w.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 5));
    // Only the sent ping has run; the two posted messages then follow in the order they were
    // posted.
    EXPECT_EQ(w.log, std::vector<std::string>{"ping 2"});
    EXPECT_TRUE(AfxPumpPostedMessages());
    EXPECT_EQ(w.log, (std::vector<std::string>{"ping 2", "ping 7", "click 4,5"}));

    w.log.clear();
    AfxSendKey(&w, VK_F5);
    w.m_bEatKeys = TRUE;
    AfxSendKey(&w, VK_F6);
    EXPECT_EQ(w.log, (std::vector<std::string>{"key 116", "translated 117"}));

    // Timers are kept with the window and fired by the test.
    w.log.clear();
    EXPECT_EQ(w.SetTimer(1001, 100), 1001u);
    EXPECT_EQ(w.GetTimerElapse(1001), 100u);
    EXPECT_TRUE(w.FireTimer(1001));
    EXPECT_TRUE(w.KillTimer(1001));
    // A killed timer cannot be fired, so the log keeps a single entry.
    EXPECT_FALSE(w.FireTimer(1001));
    EXPECT_EQ(w.log, std::vector<std::string>{"timer 1001"});

    // Painting waits for redraw to be on.
    w.log.clear();
    w.SetRedraw(FALSE);
    w.Invalidate();
    w.UpdateWindow();
    EXPECT_TRUE(w.log.empty());
    w.SetRedraw(TRUE);
    // The area invalidated while redraw was off is remembered, so the paint comes without a second
    // Invalidate.
    w.UpdateWindow();
    EXPECT_EQ(w.log, std::vector<std::string>{"paint"});
    EXPECT_FALSE(w.IsInvalid());

    // A message posted to a window that is then destroyed is dropped with it.
    w.PostMessage(WM_APP_PING, 9);
    // The log is emptied after posting, so a "ping 9" delivered by mistake would show up beside
    // "destroy".
    w.log.clear();
    EXPECT_TRUE(w.DestroyWindow());
    EXPECT_TRUE(AfxPumpPostedMessages());
    EXPECT_EQ(w.log, std::vector<std::string>{"destroy"});
    EXPECT_EQ(w.GetSafeHwnd(), nullptr);
}

// A stale handle must never name a window made later, however many come and go.
TEST_F(WndTest, HandlesAreNeverReused) {
    std::set<HWND> seen;
    for (int i = 0; i < 50; ++i) {
        // The object may get the same stack address in each round, so a handle must not be derived
        // from it.
        CWnd w;
        ASSERT_TRUE(w.CreateEx(0, "Probe", "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        HWND h = w.GetSafeHwnd();
        EXPECT_TRUE(seen.insert(h).second) << "handle reused after " << i << " windows";
        w.DestroyWindow();
        EXPECT_FALSE(IsWindow(h));
    }
}

TEST_F(WndTest, TreeTextAndStateOfChildWindows)
{
    CProbe top;
    top.CreateEx(0, "Probe", "top", WS_POPUP | WS_VISIBLE, CRect(100, 50, 500, 350), nullptr, 0);
    // The order of creation below sets the order among siblings, which GetNextWindow and the tab
    // order follow.
    CEdit a, b, c;
    a.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 30), &top, 1);
    b.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 40, 110, 60), &top, 2);
    c.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 70, 110, 90), &top, 3);

    EXPECT_EQ(top.GetDlgItem(2), &b);
    EXPECT_EQ(b.GetParent(), &top);
    EXPECT_EQ(b.GetTopLevelParent(), &top);
    EXPECT_EQ(top.GetWindow(GW_CHILD), &a);
    EXPECT_EQ(a.GetNextWindow(), &b);

    CRect r;
    b.GetWindowRect(&r);
    // Screen coordinates: the child's (10, 40, 110, 60) moved by the parent's corner at (100, 50).
    EXPECT_EQ(r, CRect(110, 90, 210, 110));
    top.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 40, 110, 60));
    // MoveWindow takes a width and a height, where CRect takes the right and bottom edges.
    b.MoveWindow(20, 40, 50, 20);
    b.GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 50, 20));
    CRect units(0, 0, 40, 12);
    top.MapDialogRect(&units);
    // Dialog units become pixels, here two for one in both directions: 40 to 80 and 12 to 24.
    EXPECT_EQ(units, CRect(0, 0, 80, 24));

    // The tab order skips disabled and hidden controls and wraps.
    EXPECT_EQ(top.GetNextDlgTabItem(&a), &b);
    b.EnableWindow(FALSE);
    EXPECT_EQ(top.GetNextDlgTabItem(&a), &c);
    c.ShowWindow(SW_HIDE);
    // With b disabled and c hidden, the search wraps round to its starting point, and so it does
    // backwards.
    EXPECT_EQ(top.GetNextDlgTabItem(&a), &a);
    EXPECT_EQ(top.GetNextDlgTabItem(&a, TRUE), &a);
    EXPECT_FALSE(c.IsWindowVisible());
    top.ShowWindow(SW_HIDE);
    EXPECT_FALSE(a.IsWindowVisible()); // a child shows only with its parent

    // Disabling the focused control takes the focus away.
    a.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &a);
    a.EnableWindow(FALSE);
    EXPECT_EQ(CWnd::GetFocus(), nullptr);

    struct IntCase {
        const char* text;
        BOOL bSigned;
        UINT value;
        BOOL ok;
    };
    // Blanks around a number are allowed, but letters after it, empty text and full-width digits
    // are not. A minus sign fails when unsigned, and 2147483648 is one more than a signed value
    // can hold. Failure gives 0.
    const IntCase ints[] = {
        {"42", TRUE, 42, TRUE},   {" -7 ", TRUE, static_cast<UINT>(-7), TRUE},
        {"-7", FALSE, 0, FALSE},  {"4294967295", FALSE, 4294967295u, TRUE},
        {"2147483648", TRUE, 0, FALSE}, {"12a", TRUE, 0, FALSE}, {"", TRUE, 0, FALSE},
        {"１２", TRUE, 0, FALSE},
    };
    for (const IntCase& t : ints) {
        top.SetDlgItemText(3, t.text);
        // Neither TRUE nor FALSE, so the check also shows that the call writes its result in both
        // outcomes.
        BOOL ok = -1;
        EXPECT_EQ(top.GetDlgItemInt(3, &ok, t.bSigned), t.value) << t.text;
        EXPECT_EQ(ok, t.ok) << t.text;
    }
    char small[4];
    top.SetDlgItemText(3, "あいう");
    // Three bytes fit beside the terminating null. Each character takes two, so a second one would
    // be cut and is left out whole.
    EXPECT_EQ(top.GetDlgItemText(3, small, sizeof small), 2); // never half a character
    EXPECT_STREQ(small, "あ");

    top.log.clear();
    top.DestroyWindow();
    EXPECT_EQ(a.GetSafeHwnd(), nullptr); // children go with their parent
    EXPECT_EQ(top.log, std::vector<std::string>{"destroy"});
}

} // namespace
