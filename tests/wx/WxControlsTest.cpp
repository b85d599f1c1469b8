/*
 * Drives tabs, trees, edits, tool bars and lists through their widgets on the screen and checks
 * that widget and model agree. A test either acts as the user through Wx() or changes the model
 * directly, and small recording subclasses note the messages, notices and commands that arrive.
 * Wx().Sync() brings the widgets up to the model and Wx().Pump() runs what is pending, so a direct
 * change to the model is followed by a Sync before the widget is read. The tool bar test instead
 * runs the main loop and acts from timers, because its update handlers run at idle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Ime.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/WinApp.h"
#include "tests/wx/WxFixture.h"
#include "tests/wx/resources/resource.h"

namespace {

class WxControlsTest : public WxTest::WxFixture {};

// A dialog with tabs and a tree that notes what the controls tell it.
class CBrowseDialog : public CDialog {
public:
    CBrowseDialog() : CDialog(IDD_WX_BROWSE) {}

    CTabCtrl m_tabs;
    CTreeCtrl m_tree;
    // Kept from the insertion so the tests can name a row to the tree and its widget without
    // searching for it.
    HTREEITEM m_hHaitsu = nullptr, m_h101 = nullptr, m_h102 = nullptr, m_hEkimae = nullptr;
    // The answer to TCN_SELCHANGING: TRUE refuses to leave the current tab.
    BOOL m_bKeepTab = FALSE;
    // The answer to TVN_ITEMEXPANDING: TRUE keeps the item as it is.
    BOOL m_bKeepClosed = FALSE;
    // The notices in the order they came, until Events() takes them.
    std::vector<CString> m_events;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Ties the members to the dialog's controls; until this has run they have no window to
        // insert into.
        DDX_Control(pDX, IDC_TABS, m_tabs);
        DDX_Control(pDX, IDC_TREE, m_tree);
    }
    BOOL OnInitDialog() override
    {
        // The base call runs DoDataExchange, so it has to come before the first InsertItem on
        // m_tabs and m_tree.
        CDialog::OnInitDialog();
        m_tabs.InsertItem(0, "基本");
        m_tabs.InsertItem(1, "契約");
        m_tabs.InsertItem(2, "口座");
        m_hHaitsu = m_tree.InsertItem("本町ハイツ");
        m_h101 = m_tree.InsertItem("101", m_hHaitsu);
        m_h102 = m_tree.InsertItem("102", m_hHaitsu);
        m_hEkimae = m_tree.InsertItem("駅前ビル");
        m_tree.InsertItem("201", m_hEkimae);
        return TRUE;
    }
    // Adds one entry to m_events, with the number behind it unless it is negative: "TCN_SELCHANGE"
    // with 2 becomes "TCN_SELCHANGE 2", and the default -1 leaves the text alone.
    void Note(LPCSTR lpszWhat, int n = -1)
    {
        CString s(lpszWhat);
        if (n >= 0) {
            CString num;
            num.Format(" %d", n);
            s += num;
        }
        m_events.push_back(s);
    }
    afx_msg void OnTabChanging(NMHDR*, LRESULT* pResult)
    {
        // Noted before the answer is given, so a refused change still leaves this entry, with no
        // TCN_SELCHANGE after it.
        Note("TCN_SELCHANGING");
        *pResult = m_bKeepTab;
    }
    // This notice comes after the change, so the current selection is already the new tab.
    afx_msg void OnTabChange(NMHDR*, LRESULT*) { Note("TCN_SELCHANGE", m_tabs.GetCurSel()); }
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT*)
    {
        // The notice header is the first member of NMTREEVIEW, which is what makes this cast from
        // the header valid.
        NMTREEVIEW* p = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
        // The number is the cause of the change: 1 for the mouse, 2 for the keyboard.
        Note("TVN_SELCHANGED " + m_tree.GetItemText(p->itemNew.hItem), static_cast<int>(p->action));
    }
    afx_msg void OnTreeExpanding(NMHDR* pNMHDR, LRESULT* pResult)
    {
        NMTREEVIEW* p = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
        // The action is 2, TVE_EXPAND, when the item is about to open.
        Note("TVN_ITEMEXPANDING " + m_tree.GetItemText(p->itemNew.hItem), static_cast<int>(p->action));
        *pResult = m_bKeepClosed;
    }
    afx_msg void OnTreeDblClk(NMHDR*, LRESULT*) { Note("NM_DBLCLK"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBrowseDialog, CDialog)
    ON_NOTIFY(TCN_SELCHANGING, IDC_TABS, OnTabChanging)
    ON_NOTIFY(TCN_SELCHANGE, IDC_TABS, OnTabChange)
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, OnTreeSelChanged)
    ON_NOTIFY(TVN_ITEMEXPANDING, IDC_TREE, OnTreeExpanding)
    ON_NOTIFY(NM_DBLCLK, IDC_TREE, OnTreeDblClk)
END_MESSAGE_MAP()

class WxBrowseTest : public WxControlsTest {
protected:
    void SetUp() override
    {
        WxControlsTest::SetUp();
        // The controls exist in the model from here on, but their widgets appear with the Sync
        // after ShowWindow, so the tests start with both sides in place.
        ASSERT_TRUE(dlg.Create(IDD_WX_BROWSE));
        dlg.ShowWindow(SW_SHOW);
        Wx().Sync();
        Wx().Pump();
        hTabs = dlg.m_tabs.GetSafeHwnd();
        hTree = dlg.m_tree.GetSafeHwnd();
    }
    void TearDown() override
    {
        // Guards against a dialog that was never created or is already destroyed. The Sync after
        // it removes the widgets before the base fixture is taken down.
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        Wx().Sync();
        WxControlsTest::TearDown();
    }
    // Hands over the notices and empties the list in one step, so each comparison sees what came
    // since the last call.
    std::vector<CString> Events()
    {
        std::vector<CString> e;
        e.swap(dlg.m_events);
        return e;
    }

    CBrowseDialog dlg;
    HWND hTabs = nullptr;
    HWND hTree = nullptr;
};

// A click on a tab asks the model; the strip shows what the model then holds, also when
// the page refuses to be left or the program changes the tabs.
TEST_F(WxBrowseTest, TabsAreARealStripThatFollowsTheModel)
{
    CString caption;
    ASSERT_TRUE(Wx().HasWidget(hTabs));
    EXPECT_EQ(0, Wx().GetShownTab(hTabs, &caption));
    EXPECT_EQ(CString("基本"), caption);

    ASSERT_TRUE(Wx().SelectTab(hTabs, 2));
    EXPECT_EQ(2, dlg.m_tabs.GetCurSel());
    EXPECT_EQ((std::vector<CString>{"TCN_SELCHANGING", "TCN_SELCHANGE 2"}), Events());
    EXPECT_EQ(2, Wx().GetShownTab(hTabs, &caption));
    EXPECT_EQ(CString("口座"), caption);

    // From here the page refuses to be left: the model stays on tab 2, and after the Sync the
    // strip shows tab 2 as well.
    dlg.m_bKeepTab = TRUE;
    Wx().SelectTab(hTabs, 1);
    EXPECT_EQ(2, dlg.m_tabs.GetCurSel());
    EXPECT_EQ((std::vector<CString>{"TCN_SELCHANGING"}), Events());
    Wx().Sync();
    EXPECT_EQ(2, Wx().GetShownTab(hTabs));

    // The refusal is still switched on, yet SetCurSel(0) succeeds: a change made by the program
    // sends no TCN_SELCHANGING that could be refused.
    dlg.m_tabs.DeleteItem(0);
    dlg.m_tabs.InsertItem(0, "物件");
    dlg.m_tabs.SetCurSel(0);
    Wx().Sync();
    EXPECT_EQ(0, Wx().GetShownTab(hTabs, &caption));
    EXPECT_EQ(CString("物件"), caption);
    EXPECT_TRUE(Events().empty()) << "the program's changes send nothing";
}

// The tree widget opens, selects and double-clicks through the model's user actions, and
// shows the model's own changes.
TEST_F(WxBrowseTest, TreeActionsGoThroughTheModel)
{
    ASSERT_TRUE(Wx().HasWidget(hTree));
    // In the outline a child is indented by two blanks; later an open item carries a leading + and
    // the selected one a trailing *.
    EXPECT_EQ(CString("本町ハイツ\n  101\n  102\n駅前ビル\n  201\n"), Wx().GetTreeOutline(hTree));

    ASSERT_TRUE(Wx().ExpandTreeItem(hTree, dlg.m_hHaitsu, TRUE));
    EXPECT_TRUE(dlg.m_tree.GetItemState(dlg.m_hHaitsu, TVIS_EXPANDED) & TVIS_EXPANDED);
    // The closing 2 is TVE_EXPAND.
    std::vector<CString> expanding{CString("TVN_ITEMEXPANDING 本町ハイツ 2")};
    EXPECT_EQ(expanding, Events());

    // The refused item stays closed in the model, and the outline shows + on the first building
    // alone.
    dlg.m_bKeepClosed = TRUE;
    Wx().ExpandTreeItem(hTree, dlg.m_hEkimae, TRUE);
    EXPECT_FALSE(dlg.m_tree.GetItemState(dlg.m_hEkimae, TVIS_EXPANDED) & TVIS_EXPANDED);
    Wx().Sync();
    EXPECT_EQ(CString("+本町ハイツ\n  101\n  102\n駅前ビル\n  201\n"), Wx().GetTreeOutline(hTree));
    // Throws away the notice of the refused opening so that the click below is compared on its
    // own.
    Events();

    ASSERT_TRUE(Wx().ClickTreeItem(hTree, dlg.m_h101));
    EXPECT_EQ(dlg.m_h101, dlg.m_tree.GetSelectedItem());
    std::vector<CString> clicked{CString("TVN_SELCHANGED 101 1")}; // TVC_BYMOUSE
    EXPECT_EQ(clicked, Events());

    // Down goes from 101 to 102, the next row on view, because their building was opened above.
    Wx().PressTreeKey(hTree, VK_DOWN);
    EXPECT_EQ(dlg.m_h102, dlg.m_tree.GetSelectedItem());
    std::vector<CString> keyed{CString("TVN_SELCHANGED 102 2")}; // TVC_BYKEYBOARD
    EXPECT_EQ(keyed, Events());

    // TRUE makes it a double click. Its first click also moves the selection back from 102 to 101,
    // so only the last notice is compared.
    Wx().ClickTreeItem(hTree, dlg.m_h101, TRUE);
    std::vector<CString> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(CString("NM_DBLCLK"), events.back());
    EXPECT_EQ(dlg.m_h101, dlg.m_tree.GetSelectedItem());

    // Changes made in the model alone: the outline read after the Sync must show the new text, the
    // missing row and the moved selection.
    dlg.m_tree.SetItemText(dlg.m_h101, "101号室");
    dlg.m_tree.DeleteItem(dlg.m_h102);
    dlg.m_tree.SelectItem(dlg.m_hEkimae);
    Wx().Sync();
    EXPECT_EQ(CString("+本町ハイツ\n  101号室\n駅前ビル*\n  201\n"), Wx().GetTreeOutline(hTree));
}

// The input method of the screen reaches the model's edit as the input-method messages,
// with the composition readable through the edit's context.
class CImeEdit : public CEdit {
public:
    // One entry for each input-method message or character, in order of arrival.
    std::vector<CString> seen;

protected:
    // Records the message first and then passes it to CEdit, so the edit still takes the text as
    // usual.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        HIMC h = ImmGetContext(m_hWnd);
        char buf[64] = {};
        if (message == WM_IME_COMPOSITION) {
            // A result wins over a composition when the flags in lParam name both.
            DWORD what = (lParam & GCS_RESULTSTR) ? GCS_RESULTSTR : GCS_COMPSTR;
            // One byte of the zeroed buffer stays free for the terminator. A negative length, the
            // call's sign of an error, is turned into an empty string below.
            LONG n = ImmGetCompositionString(h, what, buf, sizeof buf - 1);
            // An lParam of 0 means the composition was dropped; the entry is then "none " with
            // nothing after the blank.
            CString s = (lParam & GCS_RESULTSTR) ? "result " : lParam ? "comp " : "none ";
            s += CString(buf, n > 0 ? n : 0);
            if (lParam & GCS_RESULTSTR) {
                // The reading is a second string that comes with the result, as in "result
                // 山田/やまだ".
                n = ImmGetCompositionString(h, GCS_RESULTREADSTR, buf, sizeof buf - 1);
                s += "/" + CString(buf, n > 0 ? n : 0);
            }
            seen.push_back(s);
        } else if (message == WM_IME_STARTCOMPOSITION) {
            seen.push_back("start");
        } else if (message == WM_IME_ENDCOMPOSITION) {
            seen.push_back("end");
        } else if (message == WM_CHAR) {
            seen.push_back(CString("char ") + static_cast<char>(wParam));
        }
        // The context is fetched for every message, so it is also released for every message,
        // before the base class handles it.
        ImmReleaseContext(m_hWnd, h);
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

// The same for the entry of a single-line edit and the text view of a multi-line one;
// the text view's Enter is the model's carriage return.
TEST_F(WxBrowseTest, TheInputMethodReachesSingleAndMultiLineEdits)
{
    const struct {
        const char* name;
        UINT nIDDialog;
        UINT nIDEdit;
    } cases[] = {{"entry", IDD_WX_PERSON, IDC_NAME}, {"text view", IDD_WX_NOTE, IDC_NOTE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDialog person(c.nIDDialog);
        ASSERT_TRUE(person.Create(c.nIDDialog));
        CImeEdit name;
        // The recorder takes over the control after the dialog is made and before it is shown, so
        // it is in place when the widget starts sending.
        ASSERT_TRUE(name.SubclassDlgItem(c.nIDEdit, &person));
        person.ShowWindow(SW_SHOW);
        Wx().Sync();
        HWND hName = name.GetSafeHwnd();

        // The first composing text gives "start" as well as its "comp" entry; the later ones
        // replace the text and give "comp" alone.
        ASSERT_TRUE(Wx().FeedPreedit(hName, "やま"));
        Wx().FeedPreedit(hName, "やまだ");
        Wx().FeedPreedit(hName, "山田");
        ASSERT_TRUE(Wx().FeedCommit(hName, "山田"));
        Wx().Pump();
        // The reading is the last kana composed before the conversion to 山田. No "char" entry
        // appears: the result arrives as a composition message.
        EXPECT_EQ((std::vector<CString>{"start", "comp やま", "comp やまだ", "comp 山田",
                                        "result 山田/やまだ", "end"}),
                  name.seen);
        CString text;
        name.GetWindowText(text);
        EXPECT_EQ(CString("山田"), text) << "the widget inserted the result, the model took it";
        EXPECT_EQ(CString("山田"), Wx().GetWidgetText(hName));

        name.seen.clear();
        // Text committed with no composition open arrives as a plain character and goes in behind
        // the 山田 already there.
        Wx().FeedCommit(hName, "a"); // a key without composing
        Wx().FeedPreedit(hName, "か");
        // Emptying the composition cancels it: "none " and "end" follow, and か never reaches the
        // text.
        Wx().FeedPreedit(hName, ""); // Esc
        Wx().Pump();
        EXPECT_EQ((std::vector<CString>{"char a", "start", "comp か", "none ", "end"}), name.seen);
        name.GetWindowText(text);
        EXPECT_EQ(CString("山田a"), text);

        // Enter is tried on the text view alone. The keys go to whatever has the screen's focus,
        // so SetFocus is followed by a Sync before PressKeys.
        if (name.GetStyle() & ES_MULTILINE) {
            name.seen.clear();
            name.SetFocus();
            Wx().Sync();
            ASSERT_TRUE(Wx().PressKeys("\rb"));
            EXPECT_EQ((std::vector<CString>{"char \r", "char b"}), name.seen);
            name.GetWindowText(text);
            // The one character \r is kept as the line break \r\n.
            EXPECT_EQ(CString("山田a\r\nb"), text);
        }
        person.DestroyWindow();
        Wx().Sync();
    }
}

// A character the program's code page has no form for is kept as 〓: the field shows what is
// kept (and so sent or saved), not what was typed, and typing goes on where it left off.
TEST_F(WxBrowseTest, AnEditShowsACharacterWithoutACodePageFormAsTheModelKeepsIt)
{
    const struct {
        const char* name;
        UINT nIDDialog;
        UINT nIDEdit;
    } cases[] = {{"entry", IDD_WX_PERSON, IDC_NAME}, {"text view", IDD_WX_NOTE, IDC_NOTE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDialog dialog(c.nIDDialog);
        ASSERT_TRUE(dialog.Create(c.nIDDialog));
        dialog.ShowWindow(SW_SHOW);
        Wx().Sync();
        HWND hEdit = dialog.GetDlgItem(c.nIDEdit)->GetSafeHwnd();

        // The literal is cut around 100 because a hex escape takes in all hex digits behind it:
        // \xac100 would be read as one escape. The euro and trademark signs are the two characters
        // with no form in the code page.
        ASSERT_TRUE(Wx().FeedCommitUtf8(hEdit, "\xe4\xbe\xa1\xe6\xa0\xbc\xe2\x82\xac" "100" "\xe2\x84\xa2" /* 価格€100™ in UTF-8 */));
        Wx().Pump();
        Wx().Sync();
        CString text;
        dialog.GetDlgItemText(c.nIDEdit, text);
        EXPECT_EQ(CString("価格〓100〓"), text);
        // The widget's text is UTF-8, where 〓 is E3 80 93; it stands in both places, so the typed
        // signs are gone from the screen too.
        EXPECT_EQ(std::string("\xe4\xbe\xa1\xe6\xa0\xbc\xe3\x80\x93" "100" "\xe3\x80\x93"), Wx().GetEditShownUtf8(hEdit));

        // Replacing the widget's text must leave the caret behind the last 〓; a caret put back to
        // the start would place 円 in front.
        ASSERT_TRUE(Wx().FeedCommit(hEdit, "円"));
        Wx().Pump();
        Wx().Sync();
        dialog.GetDlgItemText(c.nIDEdit, text);
        EXPECT_EQ(CString("価格〓100〓円"), text) << "typing goes on at the caret";
        EXPECT_EQ(std::string("\xe4\xbe\xa1\xe6\xa0\xbc\xe3\x80\x93" "100" "\xe3\x80\x93\xe5\x86\x86"), Wx().GetEditShownUtf8(hEdit));
        dialog.DestroyWindow();
        Wx().Sync();
    }
}

// The frame's tool bar shows its buttons with their pictures, follows the update handlers
// run at idle, and a click sends the button's command.
class CToolFrame : public CFrameWnd {
public:
    CToolBar m_bar;
    // The bar is handed a pointer to this list, so the list is a member and stays alive as long as
    // the frame.
    CImageList m_images;
    // Switched by the lock button and read by both update handlers: it disables the bills button
    // and checks the lock button.
    BOOL m_bLocked = FALSE;
    int m_nBills = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        // Returning -1 from WM_CREATE stops the creation, and LoadFrame in the test then fails.
        if (CFrameWnd::OnCreate(lpcs) == -1 || !m_bar.CreateEx(this))
            return -1;
        static const UINT buttons[] = {ID_PRINT_BILLS, ID_SEPARATOR, ID_TOOL_LOCK};
        // The count of 3 includes the separator, which by MFC's convention uses up no picture; two
        // pictures are therefore enough.
        m_bar.SetButtons(buttons, 3);
        // Two 16 by 15 pictures: red and blue, each with a clear (white) corner.
        CBitmap strip;
        strip.CreateCompatibleBitmap(nullptr, 32, 15);
        // The strip is 32 pixels wide, so pixel (x, y) is at y * 32 + x: columns 0 to 15 are the
        // red picture, 16 to 31 the blue.
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 32; ++x)
                strip.Pixels()[static_cast<size_t>(y) * 32 + x] = x < 16 ? 0xFF0000u : 0x0000FFu;
        }
        // Index 0 is the top left corner of the red picture. White is the mask colour given to
        // Add, so the test finds no colour at (0, 0) and red at (5, 5).
        strip.Pixels()[0] = 0xFFFFFFu;
        m_images.Create(16, 15, ILC_COLOR24 | ILC_MASK, 2, 0);
        m_images.Add(&strip, RGB(255, 255, 255));
        m_bar.GetToolBarCtrl().SetImageList(&m_images);
        // The layout is worked out last, when the bar has its buttons and pictures.
        RecalcLayout();
        return 0;
    }
    afx_msg void OnBills() { ++m_nBills; }
    afx_msg void OnUpdateBills(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bLocked); }
    afx_msg void OnLock() { m_bLocked = !m_bLocked; }
    afx_msg void OnUpdateLock(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bLocked); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CToolFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_PRINT_BILLS, OnBills)
    ON_UPDATE_COMMAND_UI(ID_PRINT_BILLS, OnUpdateBills)
    ON_COMMAND(ID_TOOL_LOCK, OnLock)
    ON_UPDATE_COMMAND_UI(ID_TOOL_LOCK, OnUpdateLock)
END_MESSAGE_MAP()

TEST_F(WxControlsTest, ToolBarFollowsUpdateHandlersAndSendsCommands)
{
    WxTest::CTestApp app;
    // Made on the heap and not deleted here: an MFC frame deletes itself with its window, so its
    // members are read before DestroyWindow and not after.
    CToolFrame* pFrame = new CToolFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_WX_MAIN));
    app->m_pMainWnd = pFrame;
    pFrame->ShowWindow(SW_SHOW);
    HWND hBar = pFrame->m_bar.GetSafeHwnd();
    struct Seen {
        BOOL bHave = FALSE, bEnabled = FALSE, bChecked = TRUE;
    } before, after;
    COLORREF crPicture = 0, crCorner = 0;
    // Starts as TRUE so that the FALSE expected later has to come from the refused click.
    BOOL bClickedLocked = TRUE;
    Wx().After(200, [&] {
        before.bHave = Wx().GetToolState(hBar, ID_PRINT_BILLS, &before.bEnabled, nullptr);
        crPicture = Wx().GetToolPixel(hBar, ID_PRINT_BILLS, 5, 5);
        crCorner = Wx().GetToolPixel(hBar, ID_PRINT_BILLS, 0, 0);
        Wx().ClickTool(hBar, ID_PRINT_BILLS);
        // Locks the bills button, but its new state shows after the update handlers have run at
        // idle.
        Wx().ClickTool(hBar, ID_TOOL_LOCK);
        // The second look is a timer of its own so that control returns to the loop and it can go
        // idle in between.
        Wx().After(300, [&] {
            after.bHave = Wx().GetToolState(hBar, ID_PRINT_BILLS, &after.bEnabled, nullptr);
            Wx().GetToolState(hBar, ID_TOOL_LOCK, nullptr, &after.bChecked);
            // A click on the disabled button must report FALSE and send no command, so the count
            // of bills stays at 1.
            bClickedLocked = Wx().ClickTool(hBar, ID_PRINT_BILLS);
            PostQuitMessage(0);
        });
    });
    // Ends a loop that hangs with -2, which fails the check for 0.
    Wx().After(20000, [] { PostQuitMessage(-2); });
    EXPECT_EQ(0, Wx().Run());
    EXPECT_TRUE(before.bHave);
    EXPECT_TRUE(before.bEnabled);
    EXPECT_EQ(RGB(255, 0, 0), crPicture);
    EXPECT_EQ(CLR_NONE, crCorner) << "the mask colour is clear";
    EXPECT_EQ(1, pFrame->m_nBills);
    EXPECT_TRUE(pFrame->m_bLocked);
    EXPECT_TRUE(after.bHave);
    EXPECT_FALSE(after.bEnabled) << "the update handler disabled it at idle";
    EXPECT_TRUE(after.bChecked);
    EXPECT_FALSE(bClickedLocked);
    EXPECT_EQ(1, pFrame->m_nBills);
    // Cleared first because MFC posts a quit message when the application's main window is
    // destroyed, and the pointer would outlive the frame.
    app->m_pMainWnd = nullptr;
    pFrame->DestroyWindow();
    Wx().Sync();
}

} // namespace

namespace {

// A long report list: the widget follows the model's rows and selection after each change,
// and a click on a row is the model's click.
class CRowRecorder : public CWnd {
public:
    // The rows that became selected, in order; rows that lost their selection are left out.
    std::vector<int> changed;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        // The cast is made for any notice, but the list fields are read only after the code has
        // shown that this is a list notice.
        NMLISTVIEW* p = reinterpret_cast<NMLISTVIEW*>(lParam);
        if (p->hdr.code == LVN_ITEMCHANGED && (p->uNewState & LVIS_SELECTED))
            changed.push_back(p->iItem);
        return TRUE;
    }
};

TEST_F(WxControlsTest, LongListFollowsTheModelRowByRow)
{
    CRowRecorder top;
    ASSERT_TRUE(top.CreateEx(0, "Test", "一覧", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                             CRect(0, 0, 400, 300), nullptr, 0));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL,
                            CRect(0, 0, 400, 300), &top, 1));
    list.InsertColumn(0, "部屋", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "入居者", LVCFMT_LEFT, 200);
    CString text;
    for (int i = 0; i < 2000; ++i) {
        text.Format("%d号室", 100 + i);
        list.InsertItem(i, text);
        list.SetItemText(i, 1, "山田");
    }
    Wx().Sync();
    Wx().Pump();
    HWND hList = list.GetSafeHwnd();
    EXPECT_EQ(2000, Wx().GetListRowCount(hList));

    // A row far below the first page, so the selection has to reach the widget for rows out of
    // view too.
    list.SetItemState(1500, LVIS_SELECTED, LVIS_SELECTED);
    Wx().Sync();
    EXPECT_TRUE(Wx().IsListRowSelected(hList, 1500));

    // With row 0 gone the rest move up by one: the selected row 1500 is now 1499, and that is
    // where its selection is taken away.
    list.DeleteItem(0);
    list.SetItemState(1499, 0, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    Wx().Sync();
    EXPECT_EQ(1999, Wx().GetListRowCount(hList));
    EXPECT_FALSE(Wx().IsListRowSelected(hList, 1499));
    EXPECT_TRUE(Wx().IsListRowSelected(hList, 3));

    // Drops the notices of the changes made above, so the click is recorded alone.
    top.changed.clear();
    ASSERT_TRUE(Wx().ClickListRow(hList, 1));
    EXPECT_EQ(LVIS_SELECTED, list.GetItemState(1, LVIS_SELECTED));
    // The list allows a single selection, so the click on row 1 must also clear row 3; that loss
    // is not recorded, which leaves 1 as the one entry.
    EXPECT_EQ(0u, list.GetItemState(3, LVIS_SELECTED));
    EXPECT_EQ(std::vector<int>{1}, top.changed);
    Wx().Sync();
    EXPECT_TRUE(Wx().IsListRowSelected(hList, 1));
    EXPECT_FALSE(Wx().IsListRowSelected(hList, 3));
    top.DestroyWindow();
    Wx().Sync();
}

} // namespace

namespace {

// An owner-drawn list (the tables' grid) is painted by its owner on the screen, and the
// mouse reaches it as the model's messages in the model's pixels, then as the list's click.
class CDrawnRows : public CListCtrl {
public:
    std::vector<int> drawn;
    // Where the left button went down, in the list's client pixels.
    std::vector<CPoint> downs;
    void DrawItem(LPDRAWITEMSTRUCT p) override
    {
        drawn.push_back(static_cast<int>(p->itemID));
        // In this platform layer the hDC field carries a pointer to the CDC itself, so it is cast
        // and not attached.
        CDC* pDC = static_cast<CDC*>(p->hDC);
        pDC->FillSolidRect(&p->rcItem, p->itemID % 2 ? RGB(255, 255, 192) : RGB(192, 255, 255));
        pDC->TextOut(p->rcItem.left + 2, p->rcItem.top + 2, GetItemText(static_cast<int>(p->itemID), 0));
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The two halves of lParam are read as signed, since a position left of or above the
        // client area is negative. The base class still gets the message and does the selecting.
        if (message == WM_LBUTTONDOWN)
            downs.push_back(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        return CListCtrl::WindowProc(message, wParam, lParam);
    }
};

class CColumnRecorder : public CWnd {
public:
    std::vector<int> columns;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        NMLISTVIEW* p = reinterpret_cast<NMLISTVIEW*>(lParam);
        // For a click on a heading, iSubItem is the column.
        if (p->hdr.code == LVN_COLUMNCLICK)
            columns.push_back(p->iSubItem);
        return TRUE;
    }
};

TEST_F(WxControlsTest, OwnerDrawnListIsPaintedAndClickedThroughTheModel)
{
    CColumnRecorder top;
    ASSERT_TRUE(top.CreateEx(0, "Test", "一覧", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                             CRect(0, 0, 400, 300), nullptr, 0));
    CDrawnRows list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED,
                            CRect(0, 0, 400, 300), &top, 1));
    list.InsertColumn(0, "部屋", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "入居者", LVCFMT_LEFT, 200);
    CString text;
    for (int i = 0; i < 50; ++i) {
        text.Format("%d号室", 101 + i);
        list.InsertItem(i, text);
    }
    Wx().Sync();
    Wx().Pump();
    ASSERT_TRUE(Wx().HasWidget(list.GetSafeHwnd()));
    EXPECT_FALSE(list.drawn.empty()) << "the owner painted the rows on the screen";
    EXPECT_TRUE(std::find(list.drawn.begin(), list.drawn.end(), 0) != list.drawn.end());

    // The middle of row 3: the header, three whole rows and half a row more, in the model's
    // pixels.
    const int kRow3 = CListCtrl::kHeaderHeight + 3 * list.GetRowHeight() + list.GetRowHeight() / 2;
    ASSERT_TRUE(Wx().ClickAt(list.GetSafeHwnd(), CPoint(30, kRow3)));
    ASSERT_FALSE(list.downs.empty());
    EXPECT_EQ(3, list.HitTest(list.downs.back())) << "the owner's handler hit-tests the row";
    EXPECT_EQ(LVIS_SELECTED, list.GetItemState(3, LVIS_SELECTED));

    // The first column is 100 wide and the second 200, so x = 150 halfway down the header lies on
    // column 1.
    Wx().ClickAt(list.GetSafeHwnd(), CPoint(150, CListCtrl::kHeaderHeight / 2));
    EXPECT_EQ(std::vector<int>{1}, top.columns);

    // More rows than fit: a vertical scroll bar, and dragging it brings those rows up;
    // rows that all fit need none.
    EXPECT_TRUE(Wx().IsScrollBarShown(list.GetSafeHwnd()));
    // Emptied before the drag, so finding row 20 afterwards proves a painting that followed it.
    list.drawn.clear();
    ASSERT_TRUE(Wx().DragScrollBar(list.GetSafeHwnd(), 20));
    Wx().Sync();
    Wx().Pump();
    EXPECT_EQ(20, list.GetTopIndex());
    EXPECT_TRUE(std::find(list.drawn.begin(), list.drawn.end(), 20) != list.drawn.end())
        << "the rows brought up were painted";
    // Rows are deleted from the end until three are left, which fit without scrolling.
    while (list.GetItemCount() > 3)
        list.DeleteItem(list.GetItemCount() - 1);
    Wx().Sync();
    Wx().Pump();
    EXPECT_FALSE(Wx().IsScrollBarShown(list.GetSafeHwnd()));
    top.DestroyWindow();
    Wx().Sync();
}

} // namespace

namespace {

// A dialog holding an owner-drawn list: the list's keys move its rows, and the dialog
// keeps its own keys (Enter for the default button, Esc, Tab to the next control).
class CRowsDialog : public CDialog {
public:
    CRowsDialog() : CDialog(IDD_WX_ROWS) {}
    int nOK = 0;
    int nCancel = 0;
    std::vector<int> menuRows; // the rows of the list's right-click notices

protected:
    // The base class is not called here or in OnCancel, so the dialog stays open and the keys that
    // follow still have a list to act on.
    void OnOK() override { ++nOK; }
    void OnCancel() override { ++nCancel; }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const NMITEMACTIVATE* p = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        if (p->hdr.code == NM_RCLICK)
            menuRows.push_back(p->iItem);
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
};

TEST_F(WxControlsTest, KeysOnAnOwnerDrawnListMoveItsRowsAndLeaveTheDialogItsOwn)
{
    CRowsDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_WX_ROWS));
    CListCtrl* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_ROWS));
    ASSERT_NE(nullptr, pList);
    pList->InsertColumn(0, "部屋", LVCFMT_LEFT, 150);
    const char* rooms[] = {"101号室", "102号室", "201号室", "202号室", "301号室"};
    for (int i = 0; i < 5; ++i)
        pList->InsertItem(i, rooms[i]);
    dlg.ShowWindow(SW_SHOW);
    Wx().Sync();
    Wx().Pump();
    HWND hList = pList->GetSafeHwnd();
    ASSERT_TRUE(Wx().HasWidget(hList));
    // With all five rows on one page, Page Down must land on the last row, 4, and Page Up on the
    // first, 0.
    ASSERT_GT(pList->GetCountPerPage(), 5) << "every row on one page";
    const int kRow1 = CListCtrl::kHeaderHeight + pList->GetRowHeight() + pList->GetRowHeight() / 2;
    // The click on the middle of row 1 gives the list the keyboard and a first focused row to
    // start from.
    ASSERT_TRUE(Wx().ClickAt(hList, CPoint(30, kRow1)));
    ASSERT_EQ(1, pList->GetNextItem(-1, LVNI_SELECTED));

    // Each key from where the one before left the focused row.
    struct {
        UINT vk;
        // A digit looks for the next row that starts with it, from behind the focused row and
        // round past the end: from row 0, 2 finds 201 at row 2, then 202 at row 3, then row 2
        // again. No room starts with 9, so that key moves nothing; 3 finds row 4.
        int nRow;
    } cases[] = {{VK_END, 4}, {VK_HOME, 0}, {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_UP, 1},
                 {VK_NEXT, 4}, {VK_PRIOR, 0}, {'2', 2}, {'2', 3}, {'2', 2}, {'9', 2},
                 {'3', 4}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Wx().PressKey(hList, c.vk));
        EXPECT_EQ(c.nRow, pList->GetNextItem(-1, LVNI_SELECTED)) << "key " << c.vk;
        // Searching on from the expected row must find nothing, which proves that one row alone is
        // selected.
        EXPECT_EQ(-1, pList->GetNextItem(c.nRow, LVNI_SELECTED)) << "key " << c.vk;
        EXPECT_EQ(c.nRow, pList->GetNextItem(-1, LVNI_FOCUSED)) << "key " << c.vk;
    }

    // The menu key, and Shift+F10, ask for the focused row's menu.
    ASSERT_TRUE(Wx().PressKey(hList, VK_APPS));
    ASSERT_TRUE(Wx().PressKey(hList, VK_F10, MK_SHIFT));
    // F10 without Shift asks for no menu, so three keys leave two entries, both for row 4, where
    // the last digit ended.
    ASSERT_TRUE(Wx().PressKey(hList, VK_F10));
    EXPECT_EQ((std::vector<int>{4, 4}), dlg.menuRows);

    ASSERT_TRUE(Wx().PressKey(hList, VK_RETURN));
    EXPECT_EQ(1, dlg.nOK) << "Enter on the list is the default button's";
    ASSERT_TRUE(Wx().PressKey(hList, VK_ESCAPE));
    EXPECT_EQ(1, dlg.nCancel);
    // Enter and Esc went to the dialog and left the selected row alone.
    EXPECT_EQ(4, pList->GetNextItem(-1, LVNI_SELECTED));
    ASSERT_TRUE(Wx().PressKey(hList, VK_TAB));
    EXPECT_FALSE(Wx().HasScreenFocus(hList)) << "Tab leaves the list";
    // The note field is the next control in tab order.
    EXPECT_TRUE(Wx().HasScreenFocus(dlg.GetDlgItem(IDC_ROW_NOTE)->GetSafeHwnd()));
    EXPECT_EQ(4, pList->GetNextItem(-1, LVNI_SELECTED));
    dlg.DestroyWindow();
    Wx().Sync();
}

} // namespace
