/*
 * Exercises menus from three sides: as data loaded from the test resources and edited, as a
 * frame's menu bar and accelerators, and as pop-ups that send a command to their owner. Command
 * handlers append a word to the shared Ran() list, so a test proves which commands ran, and in
 * what order, by comparing that list. Pop-up choices are queued on a driver before the menu is
 * tracked, because tracking takes its answer from there. Commands from pop-ups are posted, so a
 * test has to pump the queue before it looks at Ran().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CommandIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinThread.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/platform/ui/resources/resource.h"

namespace {

// One list for the whole process, reached through a function so that handlers in different window
// classes can write to it. It outlives a test, which is why SetUp clears it and several tests
// clear it again between steps.
std::vector<std::string>& Ran()
{
    static std::vector<std::string> ran;
    return ran;
}

// A main frame with the test resources' menu and keys. ID_TOOL_FIRST is checked while
// m_bFirstChecked; ID_TOOL_SECOND (grey in the resources) is enabled by its handler;
// ID_APP_EXIT has no handler; ID_FILE_NEW is enabled only while m_bNewAllowed.
class CMenuFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMenuFrame)
public:
    // The flags are read when the update handlers run, so a change shows in the menu only after
    // the next pop-up opening, choice or key press.
    BOOL m_bFirstChecked = TRUE;
    BOOL m_bNewAllowed = TRUE;

protected:
    afx_msg void OnFileNew() { Ran().push_back("new"); }
    afx_msg void OnFirst() { Ran().push_back("first"); }
    afx_msg void OnSecond() { Ran().push_back("second"); }
    afx_msg void OnUpdateNew(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bNewAllowed); }
    afx_msg void OnUpdateFirst(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bFirstChecked ? 1 : 0); }
    // Enabling without a condition is enough to override the grey state that the resource script
    // gives this item.
    afx_msg void OnUpdateSecond(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CMenuFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CMenuFrame, CFrameWnd)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_TOOL_FIRST, OnFirst)
    ON_COMMAND(ID_TOOL_SECOND, OnSecond)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateNew)
    ON_UPDATE_COMMAND_UI(ID_TOOL_FIRST, OnUpdateFirst)
    ON_UPDATE_COMMAND_UI(ID_TOOL_SECOND, OnUpdateSecond)
END_MESSAGE_MAP()

// A plain window that takes the commands of a context menu.
class CMenuOwner : public CWnd {
public:
    // Has no parent and no menu of its own, so commands can reach it only as the owner passed to
    // TrackPopupMenu.
    BOOL Make() { return CreateEx(0, "Owner", "owner", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0); }

protected:
    afx_msg void OnEdit() { Ran().push_back("edit"); }
    afx_msg void OnAdd() { Ran().push_back("add"); }
    afx_msg void OnDelete() { Ran().push_back("delete"); }
    DECLARE_MESSAGE_MAP()
};

// The numbers are the item IDs that the tests append to their pop-up menus. 1078 is mapped as
// well, so when a grey item yields no "delete", the reason is its state and not a lacking handler.
BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
    ON_COMMAND(1111, OnEdit)
    ON_COMMAND(1112, OnAdd)
    ON_COMMAND(1078, OnDelete)
END_MESSAGE_MAP()

class MenuTest : public UiTest::UiFixture {
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        Ran().clear();
    }
    void TearDown() override
    {
        // Tests that use a CMenuOwner or a bare CMenu never call MakeFrame, so the pointer may
        // still be null here.
        if (m_pFrame && m_pFrame->GetSafeHwnd())
            m_pFrame->DestroyWindow(); // the frame deletes itself
        UiTest::UiFixture::TearDown();
    }
    CMenuFrame* MakeFrame()
    {
        m_pFrame = new CMenuFrame;
        // EXPECT_TRUE rather than ASSERT_TRUE, since the ASSERT macros return without a value and
        // do not compile in a function that returns one.
        EXPECT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
        return m_pFrame;
    }
    CMenuFrame* m_pFrame = nullptr;
};

// Finds the item by command ID, in sub-menus too, and returns its flag bits; callers mask the one
// bit they care about.
UINT StateOf(CWnd* pWnd, UINT nID) { return pWnd->GetMenu()->GetMenuState(nID, MF_BYCOMMAND); }

TEST_F(MenuTest, ResourceMenuIsLoadedWithItsStructure)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetMenuItemID(0), static_cast<UINT>(-1)); // a pop-up
    CString text;
    menu.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text, "ツール(&T)");
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetMenuItemCount(), 3);
    EXPECT_EQ(file->GetMenuItemID(0), static_cast<UINT>(ID_FILE_NEW));
    EXPECT_EQ(file->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(menu.GetMenuState(ID_TOOL_FIRST, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(menu.GetMenuState(ID_TOOL_SECOND, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // An unknown command gives all bits set, so a masked test would wrongly pass for it; the whole
    // value is compared instead.
    EXPECT_EQ(menu.GetMenuState(4711, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_FALSE(CMenu().LoadMenu(4711));
}

TEST_F(MenuTest, ItemsAreChangedByCommandAndByPosition)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    // Inserting before a command of a sub-menu goes into that sub-menu.
    ASSERT_TRUE(menu.InsertMenu(ID_APP_EXIT, MF_BYCOMMAND | MF_STRING, 33000, "保存"));
    // The File pop-up held new, separator, exit at positions 0 to 2. The new item takes position 2
    // and pushes exit to 3.
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(2), 33000u);
    // EnableMenuItem returns the state from before the call: enabled at first, then the grey that
    // the previous line set, and -1 for a command the menu lacks.
    EXPECT_EQ(menu.EnableMenuItem(33000, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.EnableMenuItem(33000, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(menu.EnableMenuItem(4711, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(-1));
    // The modification replaces the ID as well as the text, so from here on the item is found as
    // 33001 and no longer as 33000.
    ASSERT_TRUE(menu.ModifyMenu(33000, MF_BYCOMMAND | MF_STRING, 33001, "名前を付けて保存"));
    CString text;
    menu.GetMenuString(33001, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "名前を付けて保存");
    // A radio check marks one command and clears the others in the range: the first tool, checked
    // in the resources, loses its mark to the second.
    EXPECT_TRUE(menu.CheckMenuRadioItem(ID_TOOL_FIRST, ID_TOOL_SECOND, ID_TOOL_SECOND, MF_BYCOMMAND));
    EXPECT_EQ(menu.GetMenuState(ID_TOOL_FIRST, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(menu.GetMenuState(ID_TOOL_SECOND, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_TRUE(menu.DeleteMenu(33001, MF_BYCOMMAND));
    // Three again: the four items after the insertion, less the one just deleted.
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), 3);
    // A whole pop-up goes with its items.
    EXPECT_TRUE(menu.DeleteMenu(1, MF_BYPOSITION));
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    // One pop-up is left, so position 5 lies past the end and the call fails without changing the
    // menu.
    EXPECT_FALSE(menu.DeleteMenu(5, MF_BYPOSITION));
}

TEST_F(MenuTest, MenuBarItemsFollowTheirUpdateHandlers)
{
    CMenuFrame* frame = MakeFrame();
    ASSERT_NE(frame->GetMenu(), nullptr);
    // The resources load this item checked, so the mark can disappear only if the update handler
    // really runs.
    frame->m_bFirstChecked = FALSE;
    // Opening the pop-up runs the handlers of its items.
    frame->SendMessage(WM_INITMENUPOPUP,
                       reinterpret_cast<WPARAM>(frame->GetMenu()->GetSubMenu(1)->m_hMenu), 1);
    EXPECT_EQ(StateOf(frame, ID_TOOL_FIRST) & MF_CHECKED, 0u);
    EXPECT_EQ(StateOf(frame, ID_TOOL_SECOND) & MF_GRAYED, 0u); // grey in the script, enabled now

    // Choosing: an enabled item runs, a disabled one and one nobody handles do not.
    EXPECT_TRUE(AfxChooseMenuCommand(frame, ID_TOOL_SECOND));
    frame->m_bNewAllowed = FALSE;
    EXPECT_FALSE(AfxChooseMenuCommand(frame, ID_FILE_NEW));
    // The File pop-up was never opened in this test, so the grey state shows that choosing an item
    // first runs its update handler.
    EXPECT_EQ(StateOf(frame, ID_FILE_NEW) & MF_GRAYED, MF_GRAYED);
    // With neither a command handler nor an update handler for it, the item is greyed
    // automatically.
    EXPECT_FALSE(AfxChooseMenuCommand(frame, ID_APP_EXIT));
    EXPECT_EQ(StateOf(frame, ID_APP_EXIT) & MF_GRAYED, MF_GRAYED);
    frame->m_bNewAllowed = TRUE;
    EXPECT_TRUE(AfxChooseMenuCommand(frame, ID_FILE_NEW));
    frame->m_bFirstChecked = TRUE;
    EXPECT_TRUE(AfxChooseMenuCommand(frame, ID_TOOL_FIRST));
    EXPECT_EQ(StateOf(frame, ID_TOOL_FIRST) & MF_CHECKED, MF_CHECKED);
    EXPECT_FALSE(AfxChooseMenuCommand(frame, 4711));
    // Refused choices leave no entry; the list holds just the three accepted ones, in the order
    // they were made.
    EXPECT_EQ(Ran(), (std::vector<std::string>{"second", "new", "first"}));
}

TEST_F(MenuTest, PopupMenuChoiceArrivesAsTheOwnersCommand)
{
    CMenuOwner owner;
    ASSERT_TRUE(owner.Make());
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1111, "修正/詳細...");
    menu.AppendMenu(MF_STRING, 1112, "追加...");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 1078, "削除");

    CPopupMenuDriver& popups = AfxGetPopupMenuDriver();
    // Must come before TrackPopupMenu, which takes the queued ID as the user's choice instead of
    // waiting for a click.
    popups.Choose(1112);
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 40, 50, &owner));
    EXPECT_TRUE(Ran().empty()) << "the command comes through the queue, after the menu closed";
    // Delivers the posted WM_COMMAND; without it the owner's handler would not have run yet.
    AfxPumpPostedMessages();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"add"}));

    ASSERT_EQ(popups.GetShown().size(), 1u);
    const CPopupMenuDriver::Shown& shown = popups.GetShown()[0];
    EXPECT_EQ(shown.pt.x, 40);
    EXPECT_EQ(shown.pt.y, 50);
    ASSERT_EQ(shown.items.size(), 4u);
    EXPECT_EQ(shown.items[0].strText, "修正/詳細...");
    EXPECT_EQ(shown.items[2].nFlags & MF_SEPARATOR, MF_SEPARATOR);
    // The driver keeps a record of each menu it answered: position, items with their flags, and
    // the chosen command.
    EXPECT_EQ(shown.nChosen, 1112u);

    struct Case {
        UINT nChoice;
        UINT nFlags;
        BOOL bResult;
        const char* ran;
    } cases[] = {
        {1078, 0, FALSE, nullptr},             // grey: cannot be chosen
        {0, 0, FALSE, nullptr},                // closed without a choice
        {4711, 0, FALSE, nullptr},             // not in the menu
        {1111, TPM_RETURNCMD, 1111, nullptr},  // returned, not sent
        {1111, 0, TRUE, "edit"},
    };
    // With TPM_RETURNCMD the result is the command ID itself, 1111, and nothing is posted; without
    // it the result is only TRUE or FALSE and an accepted choice arrives through the queue.
    for (const Case& c : cases) {
        Ran().clear();
        popups.Choose(c.nChoice);
        EXPECT_EQ(menu.TrackPopupMenu(c.nFlags, 0, 0, &owner), c.bResult) << c.nChoice;
        AfxPumpPostedMessages();
        EXPECT_EQ(Ran(), c.ran ? std::vector<std::string>{c.ran} : std::vector<std::string>())
            << c.nChoice;
    }
    // Each tracked menu uses up one queued answer, even when that answer is 0, grey or not in the
    // menu. A leftover would be taken by the next menu shown.
    EXPECT_EQ(popups.PendingAnswers(), 0u);
}

TEST_F(MenuTest, ContextMenuOfAFrameFollowsItsUpdateHandlers)
{
    CMenuFrame* frame = MakeFrame();
    frame->m_bNewAllowed = FALSE;
    CMenu menu;
    // A separate copy of the resource menu, not the one on the frame's bar; its items still follow
    // the frame's handlers because the frame is passed as owner.
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    AfxGetPopupMenuDriver().Choose(ID_FILE_NEW);
    EXPECT_FALSE(menu.GetSubMenu(0)->TrackPopupMenu(0, 10, 10, frame));
    // back() is the menu tracked last; its items were recorded after the update handlers ran, so
    // the grey flags are visible here.
    const auto& items = AfxGetPopupMenuDriver().GetShown().back().items;
    EXPECT_EQ(items[0].nFlags & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(items[2].nFlags & MF_GRAYED, MF_GRAYED) << "ID_APP_EXIT has no handler";
    AfxPumpPostedMessages();
    EXPECT_TRUE(Ran().empty());

    // Items of sub-menus follow their handlers too: the second tool, grey in the script.
    AfxGetPopupMenuDriver().Choose(ID_TOOL_SECOND);
    // This tracks the top level, whose two entries are pop-ups, so the queued command has to be
    // found one level down.
    EXPECT_TRUE(menu.TrackPopupMenu(0, 10, 10, frame));
    AfxPumpPostedMessages();
    EXPECT_EQ(Ran(), std::vector<std::string>{"second"});
}

TEST_F(MenuTest, AcceleratorsReachTheCommand)
{
    CMenuFrame* frame = MakeFrame();
    ASSERT_NE(frame->m_hAccelTable, nullptr);
    // A child control stands in for the window with the focus; keys pressed in it have to reach
    // the accelerators of the frame above.
    CWnd child;
    ASSERT_TRUE(child.Create("Static", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 5));

    struct Case {
        UINT vk;
        UINT mods;
        const char* ran;
    } cases[] = {
        {'N', MK_CONTROL, "new"},            // "^N"
        {'N', 0, nullptr},                   // plain N is no accelerator
        {VK_F5, MK_CONTROL, "first"},        // VK_F5, VIRTKEY, CONTROL
        {VK_F5, 0, nullptr},
        {VK_F5, MK_CONTROL | MK_SHIFT, nullptr}, // modifiers must match exactly
    };
    // Runs the whole table twice, once with the key sent to the frame and once to its child, and
    // expects the same commands both times.
    for (CWnd* target : {static_cast<CWnd*>(frame), &child}) {
        for (const Case& c : cases) {
            Ran().clear();
            AfxPressKey(target, c.vk, c.mods);
            EXPECT_EQ(Ran(), c.ran ? std::vector<std::string>{c.ran} : std::vector<std::string>())
                << c.vk << " " << c.mods;
        }
    }
    // GetKeyState is negative while a key is down, so zero or more means that Control has been
    // released.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "the modifiers are let go after the press";

    // A command its update handler disables is not carried out by its key either.
    Ran().clear();
    // Only the update handler consults this flag, so the key press has to run that handler before
    // it sends the command.
    frame->m_bNewAllowed = FALSE;
    AfxPressKey(&child, 'N', MK_CONTROL);
    EXPECT_TRUE(Ran().empty());
}

TEST_F(MenuTest, ModalDialogDoesNotTakeTheFramesAccelerators)
{
    CMenuFrame* frame = MakeFrame();
    frame->ShowWindow(SW_SHOW);
    CDialog dialog(IDD_TEST, frame);
    // The callback is registered first because DoModal does not return until the dialog ends;
    // EndDialog inside the callback is what lets it return.
    AfxGetDialogDriver().OnDialog(IDD_TEST, [](CDialog& d) {
        AfxPressKey(d.GetDlgItem(IDC_NAME), 'N', MK_CONTROL);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Ctrl+N went to a control whose dialog has the frame as parent, so an empty list shows that
    // the search for accelerators stops at the dialog.
    EXPECT_TRUE(Ran().empty());
}

// The screen's pop-up menus: what the window back end installs.
class CRecordingPopups : public CPopupMenuHandler {
public:
    // Notes what it was asked to show and answers at once with the preset m_nChoice, where 0 means
    // closed without a choice.
    UINT TrackPopup(HMENU hMenu, POINT pt, HWND hOwner) override
    {
        m_nShown = hMenu->items.size();
        m_pt = pt;
        m_hOwner = hOwner;
        return m_nChoice;
    }
    UINT m_nChoice = 0;
    size_t m_nShown = 0;
    POINT m_pt = {0, 0};
    HWND m_hOwner = nullptr;
};

TEST_F(MenuTest, APopupMenuGoesToTheScreenUnlessATestQueuedItsAnswer)
{
    CMenuOwner owner;
    ASSERT_TRUE(owner.Make());
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1111, "修正/詳細...");
    menu.AppendMenu(MF_STRING, 1112, "追加...");
    CRecordingPopups screen;
    screen.m_nChoice = 1111;
    // The setter returns the handler it replaces; none was installed before.
    EXPECT_EQ(AfxSetPopupMenuHandler(&screen), nullptr);

    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 40, 50, &owner));
    AfxPumpPostedMessages();
    EXPECT_EQ(Ran(), std::vector<std::string>{"edit"});
    EXPECT_EQ(screen.m_nShown, 2u);
    EXPECT_EQ(screen.m_pt.x, 40);
    EXPECT_EQ(screen.m_hOwner, owner.GetSafeHwnd());
    // The driver had no queued answer, so the menu went to the handler and left no record in the
    // driver.
    EXPECT_TRUE(AfxGetPopupMenuDriver().GetShown().empty());

    // Closed on the screen without a choice: nothing runs.
    Ran().clear();
    screen.m_nChoice = 0;
    EXPECT_FALSE(menu.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &owner));
    AfxPumpPostedMessages();
    EXPECT_TRUE(Ran().empty());

    // A queued answer is the test's: the screen is not asked.
    screen.m_nShown = 0;
    AfxGetPopupMenuDriver().Choose(1112);
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &owner));
    AfxPumpPostedMessages();
    EXPECT_EQ(Ran(), std::vector<std::string>{"add"});
    EXPECT_EQ(screen.m_nShown, 0u);
    // The handler is a local object, so it has to be uninstalled before it goes out of scope; the
    // returned pointer confirms it was still the one in place.
    EXPECT_EQ(AfxSetPopupMenuHandler(nullptr), &screen);
}

} // namespace
