// The pickers under an address field close when the user clicks elsewhere: they ask their
// page to close them once they lose the activation, except while they are going away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Activation.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinThread.h"
#include "resources/tavelin/picker_ids.h"
#include "search/AddressChoice.h"

namespace {

// The page's side: it only notes the commands the pickers post to it.
class CPage : public CWnd {
public:
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

class AddressChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string root = __FILE__;
        root = root.substr(0, root.rfind("/tests/"));
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(root + "/resources/tavelin/tavelin.rc", &error))
            << error;
        ASSERT_TRUE(page.CreateEx(0, "Page", "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                  nullptr, 0));
    }
    void TearDown() override {
        page.DestroyWindow();
        AfxGetResources().Clear();
    }
    // The commands the page received for what was sent to the picker.
    std::vector<UINT> After(CWnd& picker, WPARAM nState) {
        page.commands.clear();
        picker.SendMessage(WM_ACTIVATE, nState, 0);
        AfxPumpPostedMessages();
        return page.commands;
    }
    CPage page;
};

TEST_F(AddressChoiceTest, TheListAsksToCloseWhenItGoesToTheBackButNotWhileClosing) {
    CAddressChoice1Dlg* pList = new CAddressChoice1Dlg(&page);
    pList->m_strCandidates = "東京都,,大阪府,";
    ASSERT_TRUE(pList->Create(IDD_ADDRESS_CHOICE1, &page));
    EXPECT_EQ(3, pList->m_listCandidates.GetCount()) << "an empty piece between commas stays";
    EXPECT_TRUE(After(*pList, WA_ACTIVE).empty());
    EXPECT_TRUE(After(*pList, WA_CLICKACTIVE).empty());
    EXPECT_EQ(std::vector<UINT>{IDC_PICK_CLOSE}, After(*pList, WA_INACTIVE));

    // The picker picks: a click on a row appends it and tells the page.
    page.commands.clear();
    pList->m_listCandidates.ClickItem(2);
    AfxPumpPostedMessages();
    EXPECT_EQ(std::vector<UINT>{IDC_PICK_CHOICE}, page.commands);
    EXPECT_EQ(CString("大阪府"), pList->m_strAddressText);

    pList->m_bClosing = TRUE; // as DestroyWindow sets it before the window goes
    EXPECT_TRUE(After(*pList, WA_INACTIVE).empty());
    pList->DestroyWindow(); // deletes itself
}

TEST_F(AddressChoiceTest, TheKeypadAsksToCloseWheneverItGoesToTheBack) {
    CAddressChoice2Dlg* pKeypad = new CAddressChoice2Dlg(&page);
    ASSERT_TRUE(pKeypad->Create(IDD_ADDRESS_CHOICE2, &page));
    EXPECT_TRUE(After(*pKeypad, WA_ACTIVE).empty());
    EXPECT_EQ(std::vector<UINT>{IDC_PICK_CLOSE}, After(*pKeypad, WA_INACTIVE));
    pKeypad->DestroyWindow();
}

} // namespace
