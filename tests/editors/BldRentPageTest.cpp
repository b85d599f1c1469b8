// The building page "賃料・条件" in the building menu window: its differences from the room
// page (the pet list, the change notice to the window, the menu only for a user with the
// right, the store routine that takes pets and conditions as a pair and does not count a
// raised meter), and the building's terms carried into its rooms after the window closed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/CarryTerms.h"
#include "app/TavelinApp.h"
#include "editors/BldMenu.h"
#include "editors/BldRentPage.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/item_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/rent_ids.h"
#include "tests/support/ProgramResources.h"

// Opens the real building menu window under a scripted dialog driver and checks what its rent page
// shows, stores and reports. Run selects the page, hands it to the test's script and then copies
// the window's change results into the fixture, so the tests can compare them with the state of
// m_building. The script has to end the window itself, through Close or Cancel. Tests that loop
// over cases call SetUp and TearDown by hand in each pass, so that no pass sees the items or flags
// of the one before.
extern CTavelinApp theApp;

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// The item comes from new and goes into a list of bare pointers; Clear is what deletes it.
CItem* Item(LPCSTR name, int nAmount) {
    CItem* p = new CItem(name);
    p->m_nAmount = nAmount;
    return p;
}

// The items are deleted before the pointers are dropped, so the emptied list can be filled again
// without dangling entries.
void Clear(CItemArray& items) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        delete items[i];
    items.RemoveAll();
}

class BldRentPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        m_nRightsSaved = theApp.m_nRights;
        theApp.m_nRights = 0x1;
        theApp.m_nGridPoint = 12;
        CRes& res = m_building.m_res;
        res.m_strBuildingName = "メゾン青葉";
        // SetUp can run several times on the same m_building within one test. Without emptying the
        // lists first, a second run would leave four monthly items instead of two, and the size
        // and row checks would fail.
        Clear(res.m_arrMonthlyItems);
        Clear(res.m_arrMoveInItems);
        Clear(res.m_arrRenewalItems);
        res.m_arrMonthlyItems.Add(Item("賃貸料", 50000));
        res.m_arrMonthlyItems.Add(Item("共益費", 3000));
        res.m_arrMoveInItems.Add(Item("敷金", 100000));
        m_building.m_owner.m_strName = "青葉一郎";
    }
    void TearDown() override {
        theApp.m_nRights = m_nRightsSaved;
        AfxGetResources().Clear();
        AfxResetUiState();
    }

    // Opens the building menu window on the rent page; the script closes it.
    void Run(std::function<void(CBldMenu&, CMenuBldAttribute&)> script) {
        CBldMenu dlg;
        dlg.m_pBuilding = &m_building;
        // The handler is registered before DoModal, which does not return until the script has
        // ended the window.
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& menu = static_cast<CBldMenu&>(d);
            // The tab must change before the page is fetched, because GetVisiblePage gives
            // whichever page is showing. A failed ASSERT leaves this lambda without running the
            // script.
            ASSERT_TRUE(menu.m_pHost->m_tab.SelectByUser(1));
            // The dynamic_cast gives null when another page is showing, so a wrong tab ends in a
            // clean failure and not in a call on the wrong type.
            auto* pPage = dynamic_cast<CMenuBldAttribute*>(menu.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(menu, *pPage);
            EXPECT_TRUE(d.IsEnded());
        });
        dlg.DoModal();
        // The results are copied out here because the window is a local that is gone when Run
        // returns.
        m_bChanged = dlg.m_bChanged;
        m_dwChangeBits = dlg.m_dwChangeBits;
    }
    static void Close(CDialog& d) { static_cast<CButton*>(d.GetDlgItem(IDOK))->Click(); }
    static void Cancel(CDialog& d) { d.SendMessage(WM_CLOSE); }
    // Adds an item as a user would. Both dialog handlers must be in place before the click, since
    // the dialogs open inside it. The kind dialog is accepted with the choice it opens with, which
    // the tests expect to be a monthly item.
    static void AddMonthly(CMenuBldAttribute& page, LPCSTR name, LPCSTR amount) {
        AfxGetDialogDriver().OnDialog(IDD_ITEM_KIND, [](CDialog& d) {
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        // Name and amount are captured as pointers, so the texts must live until the dialog has
        // run; the callers pass literals.
        AfxGetDialogDriver().OnDialog(IDD_ITEM_DETAIL, [=](CDialog& d) {
            d.GetDlgItem(IDC_ITEM_NAME)->SetWindowText(name);
            d.GetDlgItem(IDC_ITEM_AMOUNT)->SetWindowText(amount);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        static_cast<CButton*>(page.GetDlgItem(IDC_RENT_ADD))->Click();
    }

    CBuilding m_building;
    int m_nRightsSaved = 0;
    // Starts at -1, which is neither of the expected results 0 and 1, so a Run that never copied
    // its result cannot pass.
    int m_bChanged = -1;
    DWORD m_dwChangeBits = 0;
};

TEST_F(BldRentPageTest, OpensWithTheBuildingsPetListAndOnlyTheBuildingsControls) {
    m_building.m_res.m_nPets = 2;
    Run([&](CBldMenu& d, CMenuBldAttribute& page) {
        EXPECT_EQ(CString("物件の平均的な家賃等を設定します"), d.m_guide.m_strText);
        auto* pPets = static_cast<CComboBox*>(page.GetDlgItem(IDC_RENT_PETS));
        CString first;
        pPets->GetLBText(0, first);
        EXPECT_EQ(CString("不明"), first);
        EXPECT_TRUE(page.GetDlgItem(IDC_RENT_MAIN_CONDITIONS)->IsWindowEnabled());
        // These controls must be absent from the page, not merely disabled: GetDlgItem has to find
        // nothing.
        for (int id : {IDC_RENT_INSTRUMENTS, IDC_RENT_NO_GARAGE_CERT, IDC_RENT_INSURANCE})
            EXPECT_EQ(nullptr, page.GetDlgItem(id)) << id;
        // Two monthly items, one move-in item and no renewal item from SetUp, plus six further
        // rows, make nine.
        EXPECT_EQ(2 + 1 + 0 + 6, page.m_grid.m_nRows);
        Close(d);
    });
    // Closing with the OK button after no edit must neither report a change nor mark the record.
    EXPECT_EQ(0, m_bChanged);
    EXPECT_EQ(0u, m_building.m_dwFlags & RECORD_MODIFIED);
}

TEST_F(BldRentPageTest, AnAddedItemGivesTheChangeNoticeOnlyWithTheRight) {
    for (int nRights : {0x1, 0x0}) {
        SCOPED_TRACE(nRights);
        SetUp();
        m_building.m_dwFlags = 0;
        // The right is set after SetUp, which would otherwise overwrite it with 0x1.
        theApp.m_nRights = nRights;
        Run([&](CBldMenu& d, CMenuBldAttribute& page) {
            // Without the right the button is clicked with no dialog answers prepared, as no
            // dialog is expected; the list must stay at two items.
            if (nRights)
                AddMonthly(page, "駐輪場", "５００");
            else
                static_cast<CButton*>(page.GetDlgItem(IDC_RENT_ADD))->Click();
            Cancel(d); // the notice stands even when the window is cancelled
        });
        EXPECT_EQ(nRights ? 1 : 0, m_bChanged);
        EXPECT_EQ(nRights ? BLD_CHANGE_TERMS : 0u, m_dwChangeBits);
        EXPECT_EQ(nRights ? RECORD_MODIFIED : 0u, m_building.m_dwFlags & RECORD_MODIFIED);
        EXPECT_EQ(nRights ? 3 : 2, m_building.m_res.m_arrMonthlyItems.GetSize());
        if (nRights) {
            // The amount was typed in full-width digits and must be read as the number 500.
            EXPECT_EQ(500, m_building.m_res.m_arrMonthlyItems[2]->m_nAmount);
        }
        TearDown();
    }
}

TEST_F(BldRentPageTest, TheContextMenuIsOfferedOnlyWithTheRight) {
    for (int nRights : {0x1, 0x0}) {
        SetUp();
        theApp.m_nRights = nRights;
        Run([&](CBldMenu& d, CMenuBldAttribute& page) {
            // No real mouse moves here, so the row under it is set by hand before the right-click
            // command is sent.
            page.m_grid.m_nMouseRow = 1;
            page.SendMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
            Cancel(d);
        });
        const auto& menus = AfxGetPopupMenuDriver().GetShown();
        if (!nRights) {
            EXPECT_TRUE(menus.empty());
        } else {
            ASSERT_EQ(1u, menus.size());
            std::vector<CString> texts;
            for (const auto& item : menus[0].items)
                texts.push_back(item.strText);
            EXPECT_EQ((std::vector<CString>{"修正/詳細...", "追加...", "削除", "", "上へ", "下へ"}),
                      texts);
        }
        TearDown();
    }
}

TEST_F(BldRentPageTest, StoringTakesPetsAndConditionsAsAPairAndARaisedMeterAloneIsNoChange) {
    struct Case {
        const char* name;
        std::function<void(CMenuBldAttribute&)> edit;
        bool bChange;
    } const cases[] = {
        {"a raised water meter alone", [](CMenuBldAttribute&) {}, false},
        {"the conditions text",
         [](CMenuBldAttribute& p) {
             p.GetDlgItem(IDC_RENT_MAIN_CONDITIONS)->SetWindowText("猫は2匹まで");
         },
         true},
        {"women only",
         [](CMenuBldAttribute& p) {
             static_cast<CButton*>(p.GetDlgItem(IDC_RENT_WOMEN_ONLY))->Click();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        m_building.m_dwFlags = 0;
        // Pets start at 3 and no case edits them, so a store that took the conditions but lost the
        // pet choice would show.
        m_building.m_res.m_nPets = 3;
        m_building.m_res.m_strMainConditions = "";
        m_building.m_res.m_nWomenOnly = 0;
        m_building.m_res.m_bWaterItem = TRUE;
        // With mode 1 at the start, storing raises it to 2 in all three cases. The first case
        // edits nothing, so it shows that this raise alone gives no notice, no change bits and no
        // modified flag.
        m_building.m_res.m_nWaterMode = 1;
        Run([&](CBldMenu& d, CMenuBldAttribute& page) {
            c.edit(page);
            Close(d);
        });
        EXPECT_EQ(2, m_building.m_res.m_nWaterMode);
        EXPECT_EQ(c.bChange ? 1 : 0, m_bChanged);
        EXPECT_EQ(c.bChange ? BLD_CHANGE_TERMS : 0u, m_dwChangeBits);
        EXPECT_EQ(c.bChange ? RECORD_MODIFIED : 0u, m_building.m_dwFlags & RECORD_MODIFIED);
        EXPECT_EQ(3, m_building.m_res.m_nPets);
        // The name is a plain char pointer, so it is compared as a std::string to match the text
        // and not the address.
        if (c.name == std::string("the conditions text")) {
            EXPECT_EQ(CString("猫は2匹まで"), m_building.m_res.m_strMainConditions);
        }
        TearDown();
    }
}

TEST_F(BldRentPageTest, TheBuildingsNewItemAndConditionsAreCarriedIntoARoom) {
    // A room that took the building's terms when it was added, and one of its own.
    CCust same, own;
    for (CCust* p : {&same, &own}) {
        Clear(p->m_res.m_arrMonthlyItems);
        Clear(p->m_res.m_arrMoveInItems);
        Clear(p->m_res.m_arrRenewalItems);
        p->m_res.m_arrMonthlyItems.Add(Item("賃貸料", 50000));
        p->m_res.m_arrMonthlyItems.Add(Item("共益費", 3000));
        p->m_res.m_arrMoveInItems.Add(Item("敷金", 100000));
    }
    own.m_res.m_arrMonthlyItems.Add(Item("駐輪場", 300));
    // The counts must be taken before the window adds its item. They record two monthly items,
    // which lets the carrying tell the third as new.
    const CARRY_ITEM_COUNTS counts = CountBuildingItems(m_building);
    m_building.m_res.m_strOtherConditions = "";
    Run([&](CBldMenu& d, CMenuBldAttribute& page) {
        AddMonthly(page, "駐輪場", "500");
        page.GetDlgItem(IDC_RENT_OTHER_CONDITIONS)->SetWindowText("ペット相談");
        Close(d);
    });
    ASSERT_EQ(BLD_CHANGE_TERMS, m_dwChangeBits);
    // The terms travel with the basic page's bit, as the main view carries them.
    const DWORD dwBits = m_dwChangeBits | BLD_CHANGE_BASIC;
    // The room had the building's two monthly items, so it gains the third at 500 together with
    // the new conditions text.
    EXPECT_TRUE(CarryBuildingTerms(m_building, dwBits, counts, same, TRUE));
    ASSERT_EQ(3, same.m_res.m_arrMonthlyItems.GetSize());
    EXPECT_EQ(CString("駐輪場"), same.m_res.m_arrMonthlyItems[2]->m_strName);
    EXPECT_EQ(500, same.m_res.m_arrMonthlyItems[2]->m_nAmount);
    EXPECT_EQ(CString("ペット相談"), same.m_res.m_strOtherConditions);
    CarryBuildingTerms(m_building, dwBits, counts, own, TRUE);
    ASSERT_EQ(3, own.m_res.m_arrMonthlyItems.GetSize()) << "a name the room has is not doubled";
    // The room's own price of 300 stands; the building's 500 for the same name does not replace
    // it.
    EXPECT_EQ(300, own.m_res.m_arrMonthlyItems[2]->m_nAmount);
}

} // namespace
