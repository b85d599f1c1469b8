// A window with a tab strip as the program's large windows have one: the strip spans the
// window and follows its size. Sizing it and closing it leaves the toolkit nothing to
// complain of on stderr.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/TabCtrl.h"
#include "tests/wx/WxFixture.h"
#include "tests/wx/resources/resource.h"

namespace {

// What the toolkit writes to stderr while it is held: the warnings and criticals of GLib,
// GTK and GDK go there and nowhere else.
class CStderrCapture {
public:
    CStderrCapture()
    {
        fflush(stderr);
        m_pFile = tmpfile();
        m_nSaved = dup(2);
        if (m_pFile && m_nSaved >= 0)
            dup2(fileno(m_pFile), 2);
    }
    ~CStderrCapture() { Take(); }

    // The toolkit's complaints among what was written, one a line.
    std::string Complaints()
    {
        std::string text = Take();
        static const std::regex complaint(
            R"(\b(GLib|GLib-GObject|Gtk|Gdk|Pango|Atk)-(WARNING|CRITICAL)\b)");
        std::string found;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (std::regex_search(line, complaint))
                found += line + "\n";
            start = end + 1;
        }
        return found;
    }

private:
    std::string Take()
    {
        if (m_nSaved < 0)
            return m_text;
        fflush(stderr);
        dup2(m_nSaved, 2);
        close(m_nSaved);
        m_nSaved = -1;
        if (m_pFile) {
            rewind(m_pFile);
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, m_pFile)) > 0)
                m_text.append(buf, n);
            fclose(m_pFile);
            m_pFile = nullptr;
        }
        // Shown again, so that a failing run still tells everything.
        fputs(m_text.c_str(), stderr);
        return m_text;
    }

    FILE* m_pFile = nullptr;
    int m_nSaved = -1;
    std::string m_text;
};

// The tab strip keeps its margins to the window's edges, as the bulk window lays it out.
class CTabbedDialog : public CDialog {
public:
    CTabbedDialog() : CDialog(IDD_WX_TABBED) {}
    CTabCtrl m_tabs;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_TABS, m_tabs); }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        GetClientRect(&m_rcStart);
        m_tabs.GetWindowRect(&m_rcTabs);
        ScreenToClient(&m_rcTabs);
        for (int i = 0; i < 5; ++i) {
            static const char* const captions[] = {"請求処理", "入金処理", "差引費用および送金処理",
                                                   "収益計算", "更新処理"};
            m_tabs.InsertItem(i, captions[i]);
        }
        m_bStarted = TRUE;
        return TRUE;
    }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        CDialog::OnSize(nType, cx, cy);
        if (!m_bStarted || cx <= 0 || cy <= 0)
            return;
        const int dx = cx - m_rcStart.Width();
        const int dy = cy - m_rcStart.Height();
        m_tabs.MoveWindow(m_rcTabs.left, m_rcTabs.top, m_rcTabs.Width() + dx,
                          m_rcTabs.Height() + dy, TRUE);
    }
    DECLARE_MESSAGE_MAP()

    CRect m_rcStart, m_rcTabs;
    BOOL m_bStarted = FALSE;
};

BEGIN_MESSAGE_MAP(CTabbedDialog, CDialog)
ON_WM_SIZE()
END_MESSAGE_MAP()

class WxTabStripTest : public WxTest::WxFixture {
protected:
    // The dialog shown modeless and sized by the user to each size in turn.
    void ShowSized(CTabbedDialog& dlg, const std::vector<std::pair<int, int>>& sizes)
    {
        ASSERT_TRUE(dlg.Create(IDD_WX_TABBED));
        dlg.ShowWindow(SW_SHOW);
        Wx().Sync();
        Wx().Pump();
        for (const auto& size : sizes) {
            // A busy desktop may answer after the half second one try waits (a size below
            // the window's least is never reached: those tries only cost their wait).
            for (int i = 0; i < 3; ++i)
                if (Wx().ResizeTop(dlg.GetSafeHwnd(), size.first, size.second))
                    break;
            Wx().Sync();
            Wx().Pump();
        }
    }

    // Whether the strip is shown once the toolkit has laid the window out (its layout
    // pass may come a moment after the new size): asked until it is bShown, 2 s at most.
    bool StripShown(CTabbedDialog& dlg, bool bShown)
    {
        bool bNow = !!Wx().IsWidgetShown(dlg.m_tabs.GetSafeHwnd());
        for (int i = 0; i < 100 && bNow != bShown; ++i) {
            usleep(20000);
            Wx().Sync();
            Wx().Pump();
            bNow = !!Wx().IsWidgetShown(dlg.m_tabs.GetSafeHwnd());
        }
        return bNow;
    }
};

} // namespace

namespace {

// The window sized by the user, larger and then smaller than the strip's tabs need, and
// closed with its button or by the program: nothing on stderr from the toolkit.
TEST_F(WxTabStripTest, SizingAndClosingAWindowWithTabsLeavesTheToolkitQuiet)
{
    struct Case {
        const char* what;
        bool bModal;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {"modal, closed with its button", true, {{900, 600}}},
        {"modal, made narrower than its tabs, ended by the program", true, {{900, 600}, {90, 60}}},
        {"modeless, destroyed by the program", false, {{900, 600}}},
        {"modeless, made narrower than its tabs, destroyed", false, {{900, 600}, {90, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStderrCapture capture;
        CTabbedDialog dlg;
        if (c.bModal) {
            Wx().After(200, [&] {
                for (const auto& size : c.sizes)
                    Wx().ResizeTop(dlg.GetSafeHwnd(), size.first, size.second);
                // Sized down, the button lies outside the window.
                if (c.sizes.size() == 1)
                    Wx().ClickButton(dlg.GetDlgItem(IDCANCEL)->GetSafeHwnd());
                else
                    dlg.EndDialog(IDCANCEL);
            });
            Wx().After(20000, [&] {
                if (dlg.GetSafeHwnd() && !dlg.IsEnded())
                    dlg.EndDialog(-2);
            });
            EXPECT_EQ(IDCANCEL, dlg.DoModal());
        } else {
            ShowSized(dlg, c.sizes);
            if (HasFatalFailure())
                return;
            dlg.DestroyWindow();
            Wx().Sync();
        }
        // The toolkit takes a closed window down when it is next idle.
        for (int i = 0; i < 10; ++i) {
            Wx().Pump();
            usleep(20000);
        }
        Wx().CancelAfter();
        EXPECT_EQ("", capture.Complaints());
    }
}

// The strip hides only when the window leaves it less room than its arrows and one tab: a
// window made smaller yet roomy keeps it, and a window given room again shows it with the
// field laid over it still on top, taking the click.
TEST_F(WxTabStripTest, AStripHidesOnlyWithoutRoomAndComesBackUnderWhatLiesOverIt)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> sizes;
        bool bShown;
    };
    const Case cases[] = {
        {"made larger", {{900, 600}}, true},
        {"made larger, then smaller but roomy", {{900, 600}, {420, 260}}, true},
        {"made narrower than its arrows and one tab", {{900, 600}, {90, 260}}, false},
        {"made lower than its tabs", {{900, 600}, {420, 40}}, false},
        {"squeezed, then given room again", {{900, 600}, {90, 60}, {700, 450}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStderrCapture capture;
        CTabbedDialog dlg;
        ShowSized(dlg, c.sizes);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(c.bShown, StripShown(dlg, c.bShown));
        if (c.bShown) {
            // The field keeps its place over the strip and takes a click there.
            CWnd* pNote = dlg.GetDlgItem(IDC_TAB_NOTE);
            HWND hNote = pNote->GetSafeHwnd();
            CRect rcNote;
            ASSERT_TRUE(Wx().GetWidgetRect(hNote, dlg.GetSafeHwnd(), &rcNote));
            CRect rcModel;
            pNote->GetWindowRect(&rcModel);
            dlg.ScreenToClient(&rcModel);
            EXPECT_LE(std::abs(rcNote.left - rcModel.left), 2);
            EXPECT_LE(std::abs(rcNote.top - rcModel.top), 2);
            ASSERT_TRUE(Wx().ClickAt(hNote, CPoint(rcModel.Width() / 2, rcModel.Height() / 2)));
            EXPECT_TRUE(Wx().HasScreenFocus(hNote));
        }
        dlg.DestroyWindow();
        Wx().Sync();
        for (int i = 0; i < 10; ++i) {
            Wx().Pump();
            usleep(20000);
        }
        EXPECT_EQ("", capture.Complaints());
    }
}

} // namespace
